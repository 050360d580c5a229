#!/usr/bin/python3
"""Writes the node trees of the tutorial overlay (docs/csb-format.md) under resources/GameAnimation/:

- the 18 guide trees "CN_yindao_<name>.csb" and "EN_yindao_<name>.csb": the herald and the speech panel with one
  text per clip, and the clips the overlay plays ("appear", the step clips, "disappear");
- the 12 pointer trees "yindao_*.csb" (one for both languages), each looping over the frame range the overlay
  plays: the continue marker, the tapping hands, the four drag hands, the stop gesture and the four prop drags.

The texts come from tools/strings/texts_guide.py, the pictures from the sheet "GuideLayer/guidelayer" drawn by
tools/art/sheets/guide.py (whose sizes and anchor points this tool reads). Run with /usr/bin/python3 after
changing either; the output is deterministic and committed, and a test compares it with a fresh run:

    /usr/bin/python3 tools/trees/make_guide_trees.py [RESOURCE_ROOT]

How a guide tree is laid out: the overlay puts the tree's middle on the window's bottom edge, at (640, 0) (the
map selection's at (720, 0)). Each guide tree's root is 1280 x 1440, so its middle is (640, 720) and a point
(x, y) of the window is (x, y + 720) in the tree.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
sys.path.insert(0, os.path.join(ROOT, "tools", "strings"))

from sheets import guide as art  # noqa: E402
from texts_guide import TEXTS  # noqa: E402

W, H = 1280, 720
TREE_SIZE = (W, 2 * H)

# Where the pieces stand, in window coordinates (origin lower left, y up).
PANEL_AT = (660, 84)        # the speech panel's middle: it spans x 220-1100, y 16-152
HERALD_AT = (188, 108)      # the herald's medallion, over the panel's left end
TEXT_AT = (462, 68)         # the text box's middle in the panel's own space (its lower left corner is 0, 0)
TEXT_BOX = (720, 104)       # wraps inside it: window x 305-1025, clear of the herald and the continue marker
FONTS = {"EN": ("fonts/English.ttf", 28), "CN": ("fonts/Chinese.ttf", 29)}
TEXT_COLOUR = [58, 40, 30]  # dark ink on paper

APPEAR = 24          # frames of "appear"
STEP = 18            # frames of a step clip
DISAPPEAR_QUICK = 20  # "disappear" of the home, map and result guides
DISAPPEAR_SAY = 56   # "disappear" of a battle guide: its closing line first, then the fade

# The guide trees: name -> (the text key's stem, step clips, whether "disappear" says a closing line).
GUIDES = {
    "main": ("MAIN", [], False),
    "checkpoint": ("CHECKPOINT", [], False),
    "battle_1": ("BATTLE1", ["step%04d" % n for n in range(101, 107)], True),
    "battle_2": ("BATTLE2", ["step%04d" % n for n in range(201, 205)], True),
    "battle_3": ("BATTLE3", ["step%04d" % n for n in range(301, 304)], True),
    "battle_4": ("BATTLE4", ["step%04d" % n for n in range(401, 407)], True),
    "battle_5": ("BATTLE5", ["step0501"], True),
    "settlement_win": ("SETTLEMENTWIN", [], False),
    "settlement_fail": ("SETTLEMENTFAIL", [], False),
}

# The pointer trees and the frames the overlay loops over (0 to the last).
POINTER_FRAMES = {
    "yindao_arrow": 30,
    "yindao_hand": 20,
    "yindao_hand_checkpoint": 20,
    "yindao_battle_arrow1": 40,
    "yindao_battle_arrow2": 40,
    "yindao_battle_arrow3": 42,
    "yindao_battle_arrow4": 42,
    "yindao_battle_stopattack": 75,
    "yindao_battle_firespell": 70,
    "yindao_battle_freezespell": 70,
    "yindao_battle_flashspell": 70,
    "yindao_battle_roarspell": 73,
}

# Drag directions of the four battle hands (design units from the tower the drag starts on): 1 to the right and
# a little up, 2 down to the right, 3 up to the right, 4 straight to the right; the guided maps put the target
# towers that way.
DRAGS = {1: (370, 80), 2: (330, -150), 3: (330, 150), 4: (430, 0)}
PROP_SPELLS = {"firespell": 0, "freezespell": 1, "flashspell": 2, "roarspell": 3}
# The prop icons stand in the top bar; each prop's drag goes down from its icon to the tower the fourth guide casts
# it on in map 3 (fire and freeze the enemy tower, lightning the third neutral tower, the horn the own tower).
PROP_DRAGS = {0: (300, -310), 1: (200, -310), 2: (-320, -310), 3: (-860, -310)}
HAND_SCALE, HAND_PRESSED = 1.25, 1.12  # the hand picture's scale, lifted and pressed


def window(x, y):
    """A window point in a guide tree's space."""
    return [x, y + H]


class Tracks:
    """Keys of a timeline, by node path and property."""

    def __init__(self):
        self.tracks = {}

    def key(self, node, prop, frame, value):
        self.tracks.setdefault((node, prop), {})[frame] = value

    def out(self):
        result = []
        for (node, prop), keys in self.tracks.items():
            result.append({"node": node, "property": prop,
                           "keys": [{"frame": f, "value": keys[f]} for f in sorted(keys)]})
        return result


def text_key(stem, clip):
    return "STR_GUIDE_%s_%s" % (stem, clip.upper())


# ---- guide trees ------------------------------------------------------------------------------------------

def guide_tree(name, lang):
    stem, steps, says_done = GUIDES[name]
    font, size = FONTS[lang]
    lang_index = 0 if lang == "EN" else 1
    # Clips in timeline order, each with the text it shows.
    first_text = steps[0] if steps else "appear"
    clips = [("appear", APPEAR, first_text)] + [(s, STEP, s) for s in steps]
    clips.append(("disappear", DISAPPEAR_SAY if says_done else DISAPPEAR_QUICK, "done" if says_done else first_text))
    texts = []
    for _, _, t in clips:
        if t not in texts:
            texts.append(t)
    for t in texts:
        if text_key(stem, t) not in TEXTS:
            raise SystemExit("tools/strings/texts_guide.py has no text %s" % text_key(stem, t))

    pw, ph = art.PANEL
    children = [
        {"type": "Sprite", "name": "Panel", "frame": "guidelayer_panel.png", "position": window(*PANEL_AT),
         "children": [
             {"type": "Text", "name": "Text_" + t, "position": list(TEXT_AT), "size": list(TEXT_BOX),
              "text": TEXTS[text_key(stem, t)][lang_index], "font": font, "fontSize": size,
              "textColor": TEXT_COLOUR, "hAlign": 0, "vAlign": 1, "visible": t == first_text}
             for t in texts]},
        {"type": "Sprite", "name": "Herald", "frame": "guidelayer_herald.png", "position": window(*HERALD_AT)},
    ]

    tr = Tracks()
    hx, hy = window(*HERALD_AT)
    clip_list = []
    frame = 0
    for clip, length, shown in clips:
        start, end = frame, frame + length - 1
        clip_list.append({"name": clip, "start": start, "end": end})
        # Every track has keys at every clip's first and last frame, so each clip looks the same whatever
        # clip played before it.
        # The shown text rises into place, except in a quick "disappear", which keeps the text it had.
        pops = not (clip == "disappear" and not says_done)
        for t in texts:
            path = "Panel/Text_" + t
            rises = t == shown and pops
            tr.key(path, "visible", start, t == shown)
            tr.key(path, "opacity", start, 0 if rises else 255)
            tr.key(path, "opacity", end, 255)
            tr.key(path, "position", start, [TEXT_AT[0], TEXT_AT[1] - 6] if rises else list(TEXT_AT))
            tr.key(path, "position", end, list(TEXT_AT))
        if clip == "appear":
            for t in texts:
                if t == shown:
                    tr.key("Panel/Text_" + t, "opacity", start + 6, 0)
                    tr.key("Panel/Text_" + t, "opacity", start + 16, 255)
                    tr.key("Panel/Text_" + t, "position", start + 6, [TEXT_AT[0], TEXT_AT[1] - 6])
                    tr.key("Panel/Text_" + t, "position", start + 16, list(TEXT_AT))
            tr.key("Panel", "scale", start, [0.6, 0.6])
            tr.key("Panel", "scale", start + 12, [1.04, 1.04])
            tr.key("Panel", "scale", start + 16, [1.0, 1.0])
            tr.key("Panel", "opacity", start, 0)
            tr.key("Panel", "opacity", start + 8, 255)
            tr.key("Herald", "position", start, [hx - 150, hy])
            tr.key("Herald", "position", start + 14, [hx + 6, hy])
            tr.key("Herald", "position", start + 18, [hx, hy])
            tr.key("Herald", "opacity", start, 0)
            tr.key("Herald", "opacity", start + 10, 255)
            tr.key("Herald", "scale", start, [1.0, 1.0])
        elif clip == "disappear":
            for t in texts:
                if t == shown and pops:
                    tr.key("Panel/Text_" + t, "opacity", start + 8, 255)
                    tr.key("Panel/Text_" + t, "position", start + 8, list(TEXT_AT))
            fade = start + (length - 18 if says_done else 2)
            tr.key("Panel", "scale", start, [1.0, 1.0])
            tr.key("Panel", "scale", fade, [1.0, 1.0])
            tr.key("Panel", "scale", end, [0.9, 0.9])
            tr.key("Panel", "opacity", start, 255)
            tr.key("Panel", "opacity", fade, 255)
            tr.key("Panel", "opacity", end, 0)
            tr.key("Herald", "position", start, [hx, hy])
            tr.key("Herald", "position", fade, [hx, hy])
            tr.key("Herald", "position", end, [hx - 120, hy])
            tr.key("Herald", "opacity", start, 255)
            tr.key("Herald", "opacity", fade, 255)
            tr.key("Herald", "opacity", end, 0)
            tr.key("Herald", "scale", start, [1.0, 1.0])
            if says_done:
                tr.key("Herald", "scale", start + 5, [1.08, 1.08])
                tr.key("Herald", "scale", start + 10, [1.0, 1.0])
        else:
            # A step: the herald nods, the new text rises into place.
            tr.key("Panel", "scale", start, [1.0, 1.0])
            tr.key("Panel", "opacity", start, 255)
            tr.key("Herald", "position", start, [hx, hy])
            tr.key("Herald", "opacity", start, 255)
            tr.key("Herald", "scale", start, [1.0, 1.0])
            tr.key("Herald", "scale", start + 5, [1.08, 1.08])
            tr.key("Herald", "scale", start + 10, [1.0, 1.0])
            for t in texts:
                if t == shown:
                    tr.key("Panel/Text_" + t, "opacity", start + 8, 255)
                    tr.key("Panel/Text_" + t, "position", start + 8, list(TEXT_AT))
        for node, props in (("Panel", ("scale", "opacity")), ("Herald", ("position", "opacity", "scale"))):
            for prop in props:
                keys = tr.tracks[(node, prop)]
                if end not in keys:
                    keys[end] = keys[max(f for f in keys if f <= end)]
        frame = end + 2
    return {
        "root": {"type": "Node", "name": "yindao_" + name, "size": list(TREE_SIZE), "children": children},
        "timeline": {"lastFrame": frame - 2, "clips": clip_list, "tracks": tr.out()},
    }


# ---- pointer trees ----------------------------------------------------------------------------------------

def hand_anchor():
    """The hand picture's anchor at its fingertip, as fractions (origin lower left, y up)."""
    w, h = art.HAND
    return [round(art.HAND_TIP[0] / w, 4), round(1 - art.HAND_TIP[1] / h, 4)]


def sprite(name, frame, at, **more):
    node = {"type": "Sprite", "name": name, "frame": frame, "position": list(at)}
    node.update(more)
    return node


def pointer(name, size, children, tr, last):
    return {"root": {"type": "Node", "name": name, "size": list(size), "children": children},
            "timeline": {"lastFrame": last, "tracks": tr.out()}}


def tap(name, last, rings):
    """A hand that presses on the middle of the tree and lifts again, with ripples where it presses."""
    size = (220, 220)
    c = (size[0] / 2, size[1] / 2)
    up = [c[0] + 16, c[1] - 16]
    tr = Tracks()
    children = []
    for k in range(rings):
        ring = "Ring%d" % (k + 1)
        children.append(sprite(ring, "guidelayer_ring.png", c, opacity=0))
        at = 7 + 3 * k
        tr.key(ring, "scale", 0, [0.2, 0.2])
        tr.key(ring, "scale", at, [0.25, 0.25])
        tr.key(ring, "scale", last, [1.1 + 0.3 * k, 1.1 + 0.3 * k])
        tr.key(ring, "opacity", 0, 0)
        tr.key(ring, "opacity", at, 255)
        tr.key(ring, "opacity", last, 0)
    children.append(sprite("Hand", "guidelayer_hand.png", up, anchor=hand_anchor()))
    tr.key("Hand", "position", 0, up)
    tr.key("Hand", "position", 7, list(c))
    tr.key("Hand", "position", 11, list(c))
    tr.key("Hand", "position", last, up)
    tr.key("Hand", "scale", 0, [HAND_SCALE, HAND_SCALE])
    tr.key("Hand", "scale", 7, [HAND_PRESSED, HAND_PRESSED])
    tr.key("Hand", "scale", 11, [HAND_PRESSED, HAND_PRESSED])
    tr.key("Hand", "scale", last, [HAND_SCALE, HAND_SCALE])
    return pointer(name, size, children, tr, last)


def drag(name, last, vector, picture=None, glow=False):
    """A hand that presses on the middle of the tree and drags to `vector` away, leaving a dotted trail with an
    arrowhead; with `picture` (a prop icon) the dragged thing rides under the finger."""
    vx, vy = vector
    reach = math.hypot(vx, vy)
    pad = 120
    size = (2 * (abs(vx) + pad), 2 * (abs(vy) + pad))
    cx, cy = size[0] / 2, size[1] / 2
    tr = Tracks()
    children = []
    press, leave, arrive, gone = 8, 12, last - 12, last - 2
    if glow:
        children.append(sprite("Glow", "guidelayer_glow.png", (cx, cy), opacity=0))
        tr.key("Glow", "opacity", 0, 0)
        tr.key("Glow", "opacity", 6, 255)
        tr.key("Glow", "opacity", arrive, 200)
        tr.key("Glow", "opacity", last, 0)
        tr.key("Glow", "scale", 0, [0.85, 0.85])
        tr.key("Glow", "scale", press, [1.05, 1.05])
        tr.key("Glow", "scale", last, [0.95, 0.95])
    dots = max(4, int(reach / 44))
    for k in range(1, dots + 1):
        t = k / (dots + 1)
        dot = "Dot%d" % k
        children.append(sprite(dot, "guidelayer_dot.png", (cx + vx * t, cy + vy * t), opacity=0))
        seen = leave + int((arrive - leave) * t)
        tr.key(dot, "opacity", 0, 0)
        tr.key(dot, "opacity", seen, 0)
        tr.key(dot, "opacity", seen + 2, 255)
        tr.key(dot, "opacity", arrive + 4, 255)
        tr.key(dot, "opacity", last, 0)
    angle = -math.degrees(math.atan2(vy, vx))  # clockwise degrees, the head is drawn pointing right
    children.append(sprite("Head", "guidelayer_arrowhead.png", (cx + vx, cy + vy), rotation=round(angle, 2),
                           opacity=0))
    tr.key("Head", "opacity", 0, 0)
    tr.key("Head", "opacity", arrive - 2, 0)
    tr.key("Head", "opacity", arrive + 2, 255)
    tr.key("Head", "opacity", last, 0)
    tr.key("Head", "scale", arrive - 2, [0.6, 0.6])
    tr.key("Head", "scale", arrive + 4, [1.15, 1.15])
    tr.key("Head", "scale", arrive + 8, [1.0, 1.0])
    children.append(sprite("Ring", "guidelayer_ring.png", (cx, cy), opacity=0))
    tr.key("Ring", "opacity", 0, 0)
    tr.key("Ring", "opacity", press, 255)
    tr.key("Ring", "opacity", press + 12, 0)
    tr.key("Ring", "scale", 0, [0.25, 0.25])
    tr.key("Ring", "scale", press, [0.3, 0.3])
    tr.key("Ring", "scale", press + 12, [1.0, 1.0])
    start, end = [cx, cy], [cx + vx, cy + vy]
    if picture:
        children.append({"type": "Sprite", "name": "Carried", "file": picture, "position": start, "opacity": 0,
                         "scale": [0.62, 0.62]})
        tr.key("Carried", "position", 0, start)
        tr.key("Carried", "position", leave, start)
        tr.key("Carried", "position", arrive, end)
        tr.key("Carried", "opacity", 0, 0)
        tr.key("Carried", "opacity", leave, 0)
        tr.key("Carried", "opacity", leave + 3, 230)
        tr.key("Carried", "opacity", arrive, 230)
        tr.key("Carried", "opacity", gone, 0)
    hand_from = [cx + 18, cy - 18]
    children.append(sprite("Hand", "guidelayer_hand.png", hand_from, anchor=hand_anchor(), opacity=0))
    tr.key("Hand", "position", 0, hand_from)
    tr.key("Hand", "position", press, start)
    tr.key("Hand", "position", leave, start)
    tr.key("Hand", "position", arrive, end)
    tr.key("Hand", "position", last, end)
    tr.key("Hand", "scale", 0, [HAND_SCALE, HAND_SCALE])
    tr.key("Hand", "scale", press, [HAND_PRESSED, HAND_PRESSED])
    tr.key("Hand", "scale", arrive, [HAND_PRESSED, HAND_PRESSED])
    tr.key("Hand", "scale", arrive + 4, [HAND_SCALE, HAND_SCALE])
    tr.key("Hand", "opacity", 0, 0)
    tr.key("Hand", "opacity", 4, 255)
    tr.key("Hand", "opacity", arrive + 4, 255)
    tr.key("Hand", "opacity", gone, 0)
    return pointer(name, size, children, tr, last)


def stop_gesture(name, last):
    """A tap on the tower that sends soldiers, then the stop sign over it: the stream can be called off."""
    size = (300, 360)
    c = (size[0] / 2, size[1] / 2)
    sign = (c[0], c[1] + 120)
    up = [c[0] + 18, c[1] - 18]
    tr = Tracks()
    children = [
        sprite("Ring", "guidelayer_ring.png", c, opacity=0),
        sprite("Stop", "guidelayer_stop.png", sign, opacity=0),
        sprite("Hand", "guidelayer_hand.png", up, anchor=hand_anchor(), opacity=0),
    ]
    tr.key("Hand", "position", 0, up)
    tr.key("Hand", "position", 14, list(c))
    tr.key("Hand", "position", 24, list(c))
    tr.key("Hand", "position", 34, up)
    tr.key("Hand", "position", last, up)
    tr.key("Hand", "scale", 0, [HAND_SCALE, HAND_SCALE])
    tr.key("Hand", "scale", 14, [HAND_PRESSED, HAND_PRESSED])
    tr.key("Hand", "scale", 24, [HAND_PRESSED, HAND_PRESSED])
    tr.key("Hand", "scale", 30, [HAND_SCALE, HAND_SCALE])
    tr.key("Hand", "opacity", 0, 0)
    tr.key("Hand", "opacity", 6, 255)
    tr.key("Hand", "opacity", 60, 255)
    tr.key("Hand", "opacity", last - 4, 0)
    tr.key("Ring", "opacity", 0, 0)
    tr.key("Ring", "opacity", 24, 0)
    tr.key("Ring", "opacity", 25, 255)
    tr.key("Ring", "opacity", 40, 0)
    tr.key("Ring", "scale", 24, [0.3, 0.3])
    tr.key("Ring", "scale", 40, [1.2, 1.2])
    tr.key("Stop", "opacity", 0, 0)
    tr.key("Stop", "opacity", 30, 0)
    tr.key("Stop", "opacity", 34, 255)
    tr.key("Stop", "opacity", 64, 255)
    tr.key("Stop", "opacity", last, 0)
    tr.key("Stop", "scale", 30, [0.3, 0.3])
    tr.key("Stop", "scale", 38, [1.15, 1.15])
    tr.key("Stop", "scale", 42, [1.0, 1.0])
    tr.key("Stop", "scale", 50, [1.08, 1.08])
    tr.key("Stop", "scale", 58, [1.0, 1.0])
    return pointer(name, size, children, tr, last)


def continue_marker(name, last):
    size = (80, 80)
    c = [40, 40]
    tr = Tracks()
    tr.key("Next", "position", 0, [40, 44])
    tr.key("Next", "position", last // 2, [40, 34])
    tr.key("Next", "position", last, [40, 44])
    tr.key("Next", "opacity", 0, 255)
    tr.key("Next", "opacity", last // 2, 170)
    tr.key("Next", "opacity", last, 255)
    return pointer(name, size, [sprite("Next", "guidelayer_next.png", c)], tr, last)


def pointer_tree(name):
    last = POINTER_FRAMES[name]
    if name == "yindao_arrow":
        return continue_marker(name, last)
    if name == "yindao_hand":
        return tap(name, last, rings=1)
    if name == "yindao_hand_checkpoint":
        return tap(name, last, rings=2)
    if name == "yindao_battle_stopattack":
        return stop_gesture(name, last)
    if name.startswith("yindao_battle_arrow"):
        return drag(name, last, DRAGS[int(name[-1])])
    prop = PROP_SPELLS[name[len("yindao_battle_"):]]
    return drag(name, last, PROP_DRAGS[prop], picture="common/common_prop_%d.png" % prop, glow=True)


# ---- writing ----------------------------------------------------------------------------------------------

def dumps(value, indent=0):
    """JSON with every object or list that fits on one line of 116 characters kept on one line."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if indent + len(flat) <= 116 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), dumps(v, indent + 2)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(dumps(tree) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")
    folder = os.path.join(root, "GameAnimation")
    count = 0
    for name in GUIDES:
        for lang in ("CN", "EN"):
            write(os.path.join(folder, "%s_yindao_%s.csb" % (lang, name)), guide_tree(name, lang))
            count += 1
    for name in POINTER_FRAMES:
        write(os.path.join(folder, name + ".csb"), pointer_tree(name))
        count += 1
    print("wrote %d node trees into %s" % (count, folder))


if __name__ == "__main__":
    main()
