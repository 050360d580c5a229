"""Sprite sheets and loose pictures: the registry that sheet modules fill, the packer and the writers.

A sheet module (tools/art/sheets/<screen>.py) registers what it draws:

    from kit import sheet, ui

    @sheet.sheet("HomeLayer/homelayer")              # writes HomeLayer/homelayer.plist + .png
    def home():
        return {"homelayer_bg.png": lambda: ..., **ui.button_frames("homelayer_play", "l", "orange")}

    @sheet.picture("HomeLayer/homelayer_title.png")   # a loose picture (loaded as a file, not a frame)
    def title():
        return ui.banner(400, 80)

A frame value is a function that returns the picture (PIL RGBA image); the writer calls it. Frame names are
global in the game's frame cache, so the same name in two sheets is refused.
"""
import os
import sys
from xml.sax.saxutils import escape

from PIL import Image

MAX_SIDE = 2048  # no sheet picture grows beyond this on either side


class Registry:
    def __init__(self):
        self.sheets = {}    # sheet name (resource path without extension) -> (family, function)
        self.alternatives = set()  # sheets whose frame names stand in for those of their family's other sheets
        self.pictures = {}  # resource path -> (family, function)

    def add_sheet(self, name, family, fn):
        if name in self.sheets:
            raise ValueError("sheet %s is registered twice (%s)" % (name, family))
        self.sheets[name] = (family, fn)

    def add_picture(self, path, family, fn):
        if path in self.pictures:
            raise ValueError("picture %s is registered twice (%s)" % (path, family))
        self.pictures[path] = (family, fn)

    def families(self):
        out = {}
        for name, (family, _) in self.sheets.items():
            out.setdefault(family, {"sheets": [], "pictures": []})["sheets"].append(name)
        for path, (family, _) in self.pictures.items():
            out.setdefault(family, {"sheets": [], "pictures": []})["pictures"].append(path)
        for v in out.values():
            v["sheets"].sort()
            v["pictures"].sort()
        return dict(sorted(out.items()))


REGISTRY = Registry()


def _family_of_caller(depth=2):
    """The short name of the module that registers: the default family of its sheets."""
    return sys._getframe(depth).f_globals.get("__name__", "misc").rsplit(".", 1)[-1]


def sheet(name, family=None, alternative=False):
    """Registers a function returning {frame name: drawing function} as the sheet `name` (".plist"/".png").
    `alternative`: the sheet holds the same frame names as the other alternative sheets of its family, of which
    the game loads one at a time (the soldier sheets, one per soldier kind)."""
    fam = family or _family_of_caller()

    def register(fn):
        REGISTRY.add_sheet(name, fam, fn)
        if alternative:
            REGISTRY.alternatives.add(name)
        return fn
    return register


def picture(path, family=None):
    """Registers a function returning one picture as the loose file `path` under the resource root."""
    fam = family or _family_of_caller()

    def register(fn):
        REGISTRY.add_picture(path, fam, fn)
        return fn
    return register


def check_frame_names(frames_by_sheet, registry=None):
    """Frame names are global in the game's cache: a name drawn by two sheets is a mistake, unless both are
    alternative sheets of one family."""
    registry = registry or REGISTRY
    owner = {}
    for sheet_name, names in sorted(frames_by_sheet.items()):
        for n in names:
            if not n.endswith(".png"):
                raise ValueError("%s: frame name %r does not end in .png" % (sheet_name, n))
            other = owner.get(n)
            if other and not (other in registry.alternatives and sheet_name in registry.alternatives and
                              registry.sheets[other][0] == registry.sheets[sheet_name][0]):
                raise ValueError("frame %s is in both %s and %s" % (n, other, sheet_name))
            owner.setdefault(n, sheet_name)


# ---- packing and writing ----------------------------------------------------------------------------------

def pack(sizes, padding=2):
    """Shelf packing: pictures sorted by height (tallest first) then name, placed in rows. The width is the
    smallest of 512, 1024 and 2048 that keeps the sheet no taller than it is wide (or MAX_SIDE)."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], n))
    widest = max(w for w, _ in sizes.values())
    for width in (512, 1024, 2048):
        if widest > width:
            continue
        x = y = shelf = 0
        places = {}
        for name in order:
            w, h = sizes[name]
            if x + w > width:
                x, y, shelf = 0, y + shelf + padding, 0
            places[name] = (x, y)
            x += w + padding
            shelf = max(shelf, h)
        height = y + shelf
        if height <= width or width == MAX_SIDE:
            if height > MAX_SIDE:
                raise ValueError("pictures do not fit in a %d x %d sheet" % (MAX_SIDE, MAX_SIDE))
            used = max(places[n][0] + sizes[n][0] for n in places)
            return places, used, height
    raise ValueError("a picture is wider than %d" % MAX_SIDE)


def save_png(image, path):
    """PNG with fixed options and no time stamp: the same picture always gives the same bytes."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    image.save(path, format="PNG", optimize=False, compress_level=9)


def write_plist(path, texture, rects):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines.append("    <key>%s</key>" % escape(name))
        lines.append("    <dict><key>x</key><integer>%d</integer><key>y</key><integer>%d</integer>"
                     "<key>width</key><integer>%d</integer><key>height</key><integer>%d</integer></dict>"
                     % (x, y, w, h))
    lines += ["  </dict>", "  <key>metadata</key>",
              "  <dict><key>texture</key><string>%s</string></dict>" % escape(texture), "</dict>", "</plist>", ""]
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


def build_sheet(root, name, frames):
    """Draws the frames and writes root/name.png and root/name.plist. Frames whose pictures are identical
    share one place in the sheet."""
    pictures = {}
    for frame in sorted(frames):
        value = frames[frame]
        image = value() if callable(value) else value
        if image.mode != "RGBA":
            image = image.convert("RGBA")
        pictures[frame] = image
    unique, alias = {}, {}
    for frame in sorted(pictures):
        key = (pictures[frame].size, pictures[frame].tobytes())
        if key in unique:
            alias[frame] = unique[key]
        else:
            unique[key] = frame
    owners = sorted(set(unique.values()))
    places, width, height = pack({f: pictures[f].size for f in owners})
    texture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for frame in owners:
        texture.paste(pictures[frame], places[frame])
    rects = {}
    for frame, image in pictures.items():
        x, y = places[alias.get(frame, frame)]
        rects[frame] = (x, y, image.width, image.height)
    base = os.path.join(root, name)
    save_png(texture, base + ".png")
    write_plist(base + ".plist", os.path.basename(name) + ".png", rects)
    return rects
