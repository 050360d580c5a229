"""The battle's pictures still drawn from plain shapes (soldiers, the battle layer's sheet, the shared effect
sheet); they move to the kit one by one."""
import math

from PIL import Image, ImageDraw

from kit import sheet

SIDES = [
    # prefix, main colour, dark colour, shape
    ("me", (52, 120, 230), (20, 50, 120), "circle"),
    ("ai", (220, 60, 50), (110, 20, 20), "square"),
    ("third", (150, 150, 150), (70, 70, 70), "hexagon"),
    ("fourth", (60, 180, 80), (20, 90, 35), "triangle"),
]
# Soldier kinds: (walk frames, death frames)
SOLDIER_KINDS = {100: (2, 4), 101: (2, 4), 102: (4, 3), 103: (2, 3), 104: (3, 3), 105: (2, 3),
                 106: (2, 4), 107: (2, 4), 108: (2, 4)}


def polygon(cx, cy, r, sides, rotation=0.0):
    return [(cx + r * math.cos(rotation + 2 * math.pi * i / sides),
             cy + r * math.sin(rotation + 2 * math.pi * i / sides)) for i in range(sides)]


def side_shape(draw, shape, box, fill, outline, width=3):
    x0, y0, x1, y1 = box
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, min(x1 - x0, y1 - y0) / 2
    if shape == "circle":
        draw.ellipse(box, fill=fill, outline=outline, width=width)
    elif shape == "square":
        draw.rectangle(box, fill=fill, outline=outline, width=width)
    elif shape == "hexagon":
        draw.polygon(polygon(cx, cy, r, 6), fill=fill, outline=outline, width=width)
    else:
        draw.polygon([(cx, y0), (x1, y1), (x0, y1)], fill=fill, outline=outline, width=width)


def lighter(colour, amount=60):
    return tuple(min(255, c + amount) for c in colour)


def canvas(w, h):
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


# ---- soldiers -----------------------------------------------------------------------------------------

def soldier(side, kind, facing, action, index, count):
    _, colour, dark, shape = SIDES[side]
    image, d = canvas(48, 56)
    if action == "move":
        stride = (index % 2) * 2 - 1 if count > 1 else 0
        d.line((18, 40, 18 + 5 * stride, 54), fill=dark, width=4)
        d.line((30, 40, 30 - 5 * stride, 54), fill=dark, width=4)
        side_shape(d, shape, (10, 14, 38, 44), colour, dark)
        head = (16, 0, 32, 16)
        d.ellipse(head, fill=(240, 210, 170), outline=dark, width=2)
        if facing == "back":
            d.ellipse(head, fill=lighter(dark, 30), outline=dark, width=2)
        mark = (kind - 100) % 9  # a kind mark on the chest: 0-8 dots
        for i in range(mark):
            d.point((14 + 3 * i, 30), fill=(255, 255, 255, 255))
    else:
        fade = int(255 * (1 - index / max(1, count)))
        tilt = 90 * (index + 1) / count
        body, bd = canvas(48, 56)
        side_shape(bd, shape, (10, 14, 38, 44), colour + (fade,), dark + (fade,))
        image = body.rotate(-tilt if facing == "face" else tilt, center=(24, 44))
    return image


# ---- battle layer, effects, widgets -------------------------------------------------------------------

def ellipse_ring(w, h, colour):
    image, d = canvas(w, h)
    d.ellipse((2, 2, w - 3, h - 3), fill=colour[:3] + (60,), outline=colour, width=4)
    return image


def star(filled, size=40):
    image, d = canvas(size, size)
    points = []
    for i in range(10):
        r = size / 2 - 2 if i % 2 == 0 else size / 5
        a = -math.pi / 2 + i * math.pi / 5
        points.append((size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)))
    d.polygon(points, fill=(255, 210, 40) if filled else (90, 90, 90), outline=(120, 80, 0), width=2)
    return image


def icon(colour, shape, size=72, mark=None):
    image, d = canvas(size, size)
    d.rounded_rectangle((1, 1, size - 2, size - 2), radius=12, fill=(40, 40, 60), outline=(230, 230, 230), width=3)
    side_shape(d, shape, (16, 16, size - 17, size - 17), colour, (20, 20, 20))
    if mark:
        d.text((6, 4), mark, fill=(255, 255, 255))
    return image


def bar(colour, w=300, h=28):
    image, d = canvas(w, h)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=h // 2, fill=colour)
    return image


def spark(i, count, colour):
    image, d = canvas(64, 64)
    r = 6 + 24 * (i + 1) / count
    alpha = int(255 * (1 - i / count))
    d.ellipse((32 - r, 32 - r, 32 + r, 32 + r), outline=colour + (alpha,), width=4)
    for k in range(8):
        a = k * math.pi / 4 + i * 0.2
        d.line((32 + r * 0.5 * math.cos(a), 32 + r * 0.5 * math.sin(a),
                32 + r * math.cos(a), 32 + r * math.sin(a)), fill=(255, 255, 255, alpha), width=2)
    return image


def soldier_sheet(kind):
    walk, death = SOLDIER_KINDS[kind]
    frames = {}
    for side, (prefix, _, _, _) in enumerate(SIDES):
        for facing in ("face", "back"):
            for i in range(walk):
                frames["%ssoldier_%smove_%02d.png" % (prefix, facing, i)] = \
                    (lambda s=side, f=facing, i=i: soldier(s, kind, f, "move", i, walk))
            for i in range(death):
                frames["%ssoldier_%sdead_%02d.png" % (prefix, facing, i)] = \
                    (lambda s=side, f=facing, i=i: soldier(s, kind, f, "dead", i, death))
    return frames


def gamelayer_sheet():
    frames = {
        "gamelayer_heroshadow.png": lambda: ellipse_ring(72, 28, (0, 0, 0, 140)),
        "gamelayer_heroselected.png": lambda: ellipse_ring(88, 36, (255, 230, 60, 255)),
        "gamelayer_soldiercountbg.png": lambda: bar((20, 20, 20, 200), 52, 26),
        "gamelayer_attackarrow1.png": lambda: arrow(),
        "gamelayer_flag.png": lambda: flag(),
        "gamelayer_unknow.png": lambda: icon((200, 200, 200), "circle", 48, "?"),
    }
    for i in range(1, 4):
        frames["gamelayer_star%02d.png" % i] = lambda i=i: star(True, 20 + 4 * i)
    for i, radius in enumerate((300, 340, 380, 420)):
        frames["gamelayer_attackrange%d.png" % i] = lambda r=radius: ellipse_ring(r, r * 3 // 5, (255, 80, 40, 220))
    for i in range(4):
        frames["gamelayer_heroicon_%02d.png" % i] = lambda i=i: icon((240, 200, 80) if i else (90, 90, 90),
                                                                     ["circle", "square", "hexagon", "triangle"][i])
        for look, colour in (("normal", (80, 160, 255)), ("disable", (110, 110, 110)), ("select", (255, 220, 60))):
            frames["gamelayer_propicon%d_%s.png" % (i, look)] = \
                lambda c=colour, i=i: icon(c, ["circle", "square", "hexagon", "triangle"][i], 80)
    return frames


def arrow():
    image, d = canvas(64, 32)
    d.polygon([(0, 10), (44, 10), (44, 0), (63, 16), (44, 31), (44, 22), (0, 22)], fill=(255, 240, 80),
              outline=(120, 80, 0), width=2)
    return image


def flag():
    image, d = canvas(40, 56)
    d.line((6, 2, 6, 55), fill=(80, 60, 40), width=4)
    d.polygon([(8, 4), (38, 14), (8, 26)], fill=(240, 240, 240), outline=(60, 60, 60))
    return image


def effect_sheet():
    frames = {}
    for i in range(8):
        frames["effect1_hit_%02d.png" % i] = lambda i=i: spark(i, 8, (255, 200, 60))
        frames["effect1_glow_%02d.png" % i] = lambda i=i: spark(i, 8, (120, 200, 255))
    frames["effect1_gem_blue.png"] = lambda: icon((60, 120, 255), "hexagon", 40)
    frames["effect1_gem_red.png"] = lambda: icon((255, 60, 60), "hexagon", 40)
    return frames


for _kind in SOLDIER_KINDS:
    sheet.sheet("GameLayer/soldier_%03d" % _kind, family="soldiers", alternative=True)(lambda k=_kind: soldier_sheet(k))
sheet.sheet("GameLayer/gamelayer", family="battle")(gamelayer_sheet)
sheet.sheet("GameEffect/Images/effect1", family="effects")(effect_sheet)
