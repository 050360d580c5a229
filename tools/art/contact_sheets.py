#!/usr/bin/python3
"""Contact sheets of the art: one PNG per sheet family (the sheet module that registers it, or the family it
names), showing every frame and picture as committed under the resource root, labelled with its name.

    tools/art/contact_sheets.py [--resources resources] [--out docs/art]

Frames named alike up to a trailing number (walk cycles, effect frames) share one label. The battle maps'
tilesets are drawn too, as the family "tiles".
"""
import argparse
import os
import plistlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

from kit import palette as P, sheet  # noqa: E402
import sheets  # noqa: E402

WIDTH = 1600
PAD = 8
LABEL = ImageFont.truetype(P.FONT, 11)
TITLE = ImageFont.truetype(P.FONT_BOLD, 20)
HEADING = ImageFont.truetype(P.FONT_BOLD, 14)
BACKGROUND = (58, 66, 84)
CHECKER = [(92, 100, 118), (80, 88, 106)]


def read_sheet(root, name):
    with open(os.path.join(root, name + ".plist"), "rb") as f:
        data = plistlib.load(f)
    texture = Image.open(os.path.join(root, os.path.dirname(name), data["metadata"]["texture"])).convert("RGBA")
    frames = {}
    for frame, r in data["frames"].items():
        frames[frame] = texture.crop((r["x"], r["y"], r["x"] + r["width"], r["y"] + r["height"]))
    return frames


def natural(name):
    """Sort key with numbers compared as numbers (icon_2 before icon_10)."""
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", name)]


def groups_of(pictures):
    """[(label, [pictures])]: names equal up to a trailing frame number form one group, in name order."""
    out = {}
    for name in sorted(pictures, key=natural):
        key = re.sub(r"_?\d+\.png$", "_NN.png", name)
        out.setdefault(key, []).append(name)
    return [(key if len(names) > 1 else names[0], [pictures[n] for n in names]) for key, names in out.items()]


def checker(w, h, cell=8):
    im = Image.new("RGB", (w, h), CHECKER[0])
    d = ImageDraw.Draw(im)
    for y in range(0, h, cell):
        for x in range((y // cell % 2) * cell, w, 2 * cell):
            d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=CHECKER[1])
    return im


def _lines(images, scale, limit):
    """The group's pictures in lines no wider than `limit`: [(x, y, image)], width, height."""
    x = y = line_h = width = 0
    places = []
    for im in images:
        w, h = int(im.width * scale), int(im.height * scale)
        if x and x + w > limit:
            x, y, line_h = 0, y + line_h + 2, 0
        places.append((x, y, im))
        x += w + 2
        width = max(width, x)
        line_h = max(line_h, h)
    return places, width, y + line_h


def lay_out(sections):
    """sections: [(heading, [(label, [images])])] -> one picture."""
    placements = []
    y = PAD
    measure = ImageDraw.Draw(Image.new("RGB", (1, 1)))
    limit = WIDTH - 3 * PAD
    for heading, groups in sections:
        placements.append(("heading", heading, (PAD, y)))
        y += 24
        x, row_h = PAD, 0
        for label, images in groups:
            # Wide pictures (backgrounds) are shown at half size.
            scale = 0.5 if max(im.width for im in images) > WIDTH / 2 else 1.0
            places, frames_w, frames_h = _lines(images, scale, limit)
            label_w = int(measure.textlength(label, font=LABEL))
            w = max(frames_w, min(label_w, 260)) + PAD
            h = frames_h + 16
            if x + w > WIDTH - PAD and x > PAD:
                x, y, row_h = PAD, y + row_h + PAD, 0
            placements.append(("group", (label, places, scale), (x, y)))
            x += w + PAD
            row_h = max(row_h, h)
        y += row_h + 2 * PAD
    sheet_im = Image.new("RGB", (WIDTH, y), BACKGROUND)
    d = ImageDraw.Draw(sheet_im)
    for kind, what, (x, y) in placements:
        if kind == "heading":
            d.text((x, y), what, font=HEADING, fill=(255, 236, 180))
            continue
        label, places, scale = what
        d.text((x, y), label if len(label) < 44 else label[:41] + "...", font=LABEL, fill=(230, 230, 236))
        for fx, fy, im in places:
            shown = im if scale == 1.0 else im.resize((int(im.width * scale), int(im.height * scale)),
                                                      Image.LANCZOS)
            back = checker(shown.width, shown.height)
            back.paste(shown, (0, 0), shown)
            sheet_im.paste(back, (x + fx, y + 14 + fy))
    return sheet_im


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", default=os.path.join(ROOT, "resources"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "art"))
    args = parser.parse_args()
    sheets.load_all()
    os.makedirs(args.out, exist_ok=True)
    families = sheet.REGISTRY.families()
    written = []
    for family, items in families.items():
        sections = []
        for name in items["sheets"]:
            sections.append(("%s.plist" % name, groups_of(read_sheet(args.resources, name))))
        if items["pictures"]:
            pics = {p: Image.open(os.path.join(args.resources, p)).convert("RGBA") for p in items["pictures"]}
            sections.append(("loose pictures", groups_of(pics)))
        picture = lay_out(sections)
        title = Image.new("RGB", (WIDTH, 36), (30, 34, 50))
        ImageDraw.Draw(title).text((PAD, 6), "Ostrovel art: %s" % family, font=TITLE, fill=(255, 220, 130))
        full = Image.new("RGB", (WIDTH, title.height + picture.height))
        full.paste(title, (0, 0))
        full.paste(picture, (0, title.height))
        path = os.path.join(args.out, "%s.png" % family)
        sheet.save_png(full, path)
        written.append(path)
    tiles_dir = os.path.join(args.resources, "GameLayer", "tiledmaps")
    if os.path.isdir(tiles_dir):
        pics = {n: Image.open(os.path.join(tiles_dir, n)).convert("RGBA")
                for n in ("battlefield.png", "roads_000.png", "roads_022.png", "roads_044.png")
                if os.path.exists(os.path.join(tiles_dir, n))}
        sections = [("GameLayer/tiledmaps (40-point tiles; roads are cut per map)",
                     [(n, [pics[n].resize((pics[n].width * 2, pics[n].height * 2), Image.NEAREST)
                           if n == "battlefield.png" else pics[n]]) for n in sorted(pics)])]
        picture = lay_out(sections)
        path = os.path.join(args.out, "tiles.png")
        sheet.save_png(picture, path)
        written.append(path)
    for p in written:
        print(os.path.relpath(p, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
