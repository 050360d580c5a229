"""Builders of node-tree files (docs/csb-format.md) for the layout modules in screens/: one function per node
type, each returning the node as a dict in the order the file lists its keys, and the screen header that every
menu screen carries at the same place.

    from nodes import node, sprite, button, header
    root = node("Root", size=(1280, 720), anchor=(0, 0), children=[sprite("Bg", frame="x.png", at=(640, 360))])

Positions are design units (1280 x 720, origin lower left, y up), in the parent's space.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
sys.path.insert(0, HERE)
import make_progress_layouts as progress_layouts  # noqa: E402  (the header every screen shares)

W, H = 1280, 720
FONT = "fonts/English.ttf"  # the game sets each text's font by the language before its text
DIGITS = {"atlasFile": "UI/digits.png", "itemWidth": 24, "itemHeight": 32, "startChar": "+"}
TEXT_LIGHT = [255, 244, 214]
TEXT_DARK = [58, 40, 30]
INK = [20, 16, 28, 255]


def _common(out, name, at=None, anchor=None, size=None, scale=None, rotation=None, z=None, visible=None,
            opacity=None, color=None, tag=None):
    out["name"] = name
    if tag is not None:
        out["tag"] = tag
    if at is not None:
        out["position"] = [round(float(at[0]), 2), round(float(at[1]), 2)]
    if anchor is not None:
        out["anchor"] = list(anchor)
    if size is not None:
        out["size"] = list(size)
    if scale is not None:
        out["scale"] = [scale, scale] if isinstance(scale, (int, float)) else list(scale)
    if rotation is not None:
        out["rotation"] = rotation
    if z is not None:
        out["z"] = z
    if visible is not None:
        out["visible"] = visible
    if opacity is not None:
        out["opacity"] = opacity
    if color is not None:
        out["color"] = list(color)
    return out


def _finish(out, children):
    if children:
        out["children"] = list(children)
    return out


def node(name, children=(), **common):
    return _finish(_common({"type": "Node"}, name, **common), children)


def sprite(name, frame=None, file=None, children=(), **common):
    out = {"type": "Sprite"}
    _common(out, name, **common)
    if frame:
        out["frame"] = frame
    if file:
        out["file"] = file
    return _finish(out, children)


def text_style(text="", font_size=28, color=TEXT_LIGHT, h_align=1, v_align=1, outline=None, shadow=None):
    out = {"text": text, "font": FONT, "fontSize": font_size, "textColor": list(color), "hAlign": h_align,
           "vAlign": v_align}
    if outline:
        out["outlineColor"] = list(outline[0])
        out["outlineWidth"] = outline[1]
    if shadow:
        out["shadowColor"] = list(shadow[0])
        out["shadowOffset"] = list(shadow[1])
    return out


def text(name, text="", font_size=28, color=TEXT_LIGHT, h_align=1, v_align=1, outline=None, shadow=None,
         children=(), **common):
    out = {"type": "Text"}
    _common(out, name, **common)
    out.update(text_style(text, font_size, color, h_align, v_align, outline, shadow))
    return _finish(out, children)


def atlas(name, text="0", scale=1.0, children=(), **common):
    out = {"type": "GlyphText"}
    _common(out, name, scale=scale if scale != 1.0 else None, **common)
    out["text"] = text
    out.update(DIGITS)
    return _finish(out, children)


def button(name, normal, pressed=None, disabled=None, title=None, children=(), **common):
    out = {"type": "Button"}
    _common(out, name, **common)
    out["normal"] = normal
    if pressed:
        out["pressed"] = pressed
    if disabled:
        out["disabled"] = disabled
    if title is not None:
        out["title"] = title
    return _finish(out, children)


def image(name, frame=None, file=None, scale9=False, cap_insets=None, children=(), **common):
    out = {"type": "ImageView"}
    _common(out, name, **common)
    if frame:
        out["frame"] = frame
    if file:
        out["file"] = file
    if scale9:
        out["scale9"] = True
    if cap_insets:
        out["capInsets"] = list(cap_insets)
    return _finish(out, children)


def bar(name, frame, percent=0, direction="left", children=(), **common):
    out = {"type": "LoadingBar"}
    _common(out, name, **common)
    out.update({"frame": frame, "percent": percent, "direction": direction})
    return _finish(out, children)


def scroll_view(name, direction, inner_size, bounce=False, scroll_bar=False, clipping=True, children=(), **common):
    out = {"type": "ScrollView"}
    _common(out, name, **common)
    out.update({"direction": direction, "innerSize": list(inner_size), "bounce": bounce, "scrollBar": scroll_bar,
                "clipping": clipping})
    return _finish(out, children)


def screen(name, children, size=(W, H)):
    """The root of a full-screen or popup layout: a plain node of the window's size at the layer's origin."""
    return {"root": node(name, size=size, anchor=(0, 0), children=children)}


def mask():
    """The dim backdrop behind an open popup ("MaskBg"), hidden until a popup opens."""
    return image("MaskBg", frame="ui_dim.png", scale9=True, cap_insets=(4, 4, 8, 8), size=(W, H), anchor=(0, 0),
                 at=(0, 0), z=900, visible=False)


def header(buy_coin=True):
    """The screen header: the achievement block on the left, the coin block on the right, on a dark band along
    the top edge; the progression screens' own header (make_progress_layouts.py), so that it stands the
    same on every screen. `buy_coin` False leaves out the buy-coins button (the coin shop)."""
    return progress_layouts.header(buys_coins=buy_coin)


def timeline(last_frame, tracks, clips=(), events=()):
    out = {"lastFrame": last_frame}
    if clips:
        out["clips"] = [{"name": n, "start": s, "end": e} for n, s, e in clips]
    if events:
        out["events"] = [{"frame": f, "name": n} for f, n in events]
    out["tracks"] = tracks
    return out


def track(node_path, prop, keys):
    """An animated property of one node: keys are (frame, value) pairs."""
    return {"node": node_path, "property": prop, "keys": [{"frame": f, "value": v} for f, v in keys]}
