#!/usr/bin/python3
"""One picture of all battle maps, for a look at the campaign.

    tools/maps/contact_sheet.py [--maps resources/GameLayer/tiledmaps] [--out build/maps/contact_sheet.png]

Each map's tile layers are drawn by the tiled-map editor's own renderer (tmxrasterizer, Debian package tiled);
on top go the towers as the battle places them (art box above the road node, coloured by side; a flag on a
main city; one dot per star) and the tower ids.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OBJECT_GROUPS = ["nodeLayer", "towerLayer", "me_tower", "ai_tower", "third_tower", "fourth_tower"]
SIDE_COLOURS = {0: (40, 110, 230), 1: (215, 50, 40), 2: (150, 150, 150), 3: (150, 70, 200)}
SCALE = 0.25
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def towers_of(path):
    root = ET.parse(path).getroot()
    height = int(root.get("height")) * int(root.get("tileheight"))
    groups = {g.get("name"): g for g in root.iter("objectgroup")}

    def props(o):
        return {p.get("name"): p.get("value") for p in o.iter("property")}

    nodes = {}
    for o in groups["nodeLayer"].iter("object"):
        p = props(o)
        nodes.setdefault(int(p["strId"]), (float(o.get("x")), height - float(o.get("y"))))
    towers = []
    for o in groups["towerLayer"].iter("object"):
        p = props(o)
        w, h = float(o.get("width")), float(o.get("height"))
        # The battle's rect origin: the object's upper edge in y-up terms; the art stands above it.
        origin = (float(o.get("x")), height - float(o.get("y")))
        towers.append(dict(id=int(p["strId"]), side=int(p["strUserId"]), stars=int(p.get("nStarNum", "0")),
                           main=p.get("isMainCity") not in (None, "0", "false"), origin=origin, size=(w, h),
                           node=nodes.get(int(p["strId"]))))
    return height, towers


def draw_towers(image, height, towers, font):
    draw = ImageDraw.Draw(image)

    def at(x, y):  # y-up design units to picture pixels
        return x * SCALE, (height - y) * SCALE

    for t in towers:
        (ox, oy), (w, h) = t["origin"], t["size"]
        colour = SIDE_COLOURS.get(t["side"], (0, 0, 0))
        x0, y1 = at(ox + w * 0.2, oy)
        x1, y0 = at(ox + w * 0.8, oy + h * 0.75)
        draw.rectangle([x0, y0, x1, y1], fill=colour, outline=(20, 20, 20))
        # Battlements.
        for k in range(3):
            bx = x0 + (x1 - x0) * k / 2.5
            draw.rectangle([bx, y0 - 3, bx + (x1 - x0) / 5, y0], fill=colour, outline=(20, 20, 20))
        if t["main"]:
            fx, fy = (x0 + x1) / 2, y0 - 3
            draw.line([fx, fy, fx, fy - 9], fill=(20, 20, 20), width=1)
            draw.polygon([(fx, fy - 9), (fx + 7, fy - 7), (fx, fy - 5)], fill=(255, 215, 0))
        for s in range(t["stars"]):
            sx = x0 + 2 + s * 5
            draw.ellipse([sx, y1 + 1, sx + 3, y1 + 4], fill=(255, 230, 40), outline=(90, 70, 0))
        draw.text(((x0 + x1) / 2, (y0 + y1) / 2), str(t["id"]), fill=(255, 255, 255), font=font, anchor="mm")


def render(path, scratch):
    png = os.path.join(scratch, os.path.basename(path) + ".png")
    command = ["tmxrasterizer", "--scale", str(SCALE)]
    for g in OBJECT_GROUPS:
        command += ["--hide-layer", g]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=scratch)
    subprocess.run(command + [path, png], check=True, env=env, stderr=subprocess.DEVNULL)
    return Image.open(png).convert("RGB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--maps", default=os.path.join(ROOT, "resources", "GameLayer", "tiledmaps"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "maps", "contact_sheet.png"))
    parser.add_argument("--sheet-width", type=int, default=2000)
    args = parser.parse_args()
    files = sorted(glob.glob(os.path.join(args.maps, "tiledmap_*.tmx")))
    if not files:
        sys.exit("no maps in " + args.maps)
    font = ImageFont.truetype(FONT, 9)
    title = ImageFont.truetype(FONT, 14)
    pictures = []
    with tempfile.TemporaryDirectory() as scratch:
        os.chmod(scratch, 0o700)
        for path in files:
            image = render(path, scratch)
            height, towers = towers_of(path)
            image = image.crop((0, 0, image.width, round(height * SCALE)))
            draw_towers(image, height, towers, font)
            sides = sorted({t["side"] for t in towers} - {0})
            label = "map %s  %d towers  sides %s" % (os.path.basename(path)[9:12], len(towers),
                                                 ",".join(map(str, sides)))
            pictures.append((label, image))
    gap, label_h = 10, 20
    rows, row, width = [], [], gap
    for label, image in pictures:
        if row and width + image.width + gap > args.sheet_width:
            rows.append(row)
            row, width = [], gap
        row.append((label, image))
        width += image.width + gap
    rows.append(row)
    cell_h = max(image.height for _, image in pictures) + label_h + gap
    sheet = Image.new("RGB", (args.sheet_width, gap + cell_h * len(rows)), (32, 32, 40))
    draw = ImageDraw.Draw(sheet)
    y = gap
    for row in rows:
        x = gap
        for label, image in row:
            draw.text((x, y), label, fill=(230, 230, 230), font=title)
            sheet.paste(image, (x, y + label_h))
            x += image.width + gap
        y += cell_h
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    sheet.save(args.out)
    print("wrote " + args.out)


if __name__ == "__main__":
    main()
