"""The battlefield tileset: 40-point tiles of ground and decoration drawn from simple shapes, three looks (one per
campaign module). Roads are drawn per map (see roads.py).

Local tile index = row * COLUMNS + column; the map's gid is index + 1.
"""
import random

from PIL import Image, ImageDraw

TILE = 40
COLUMNS = 8
ROWS = 4

# Index of each kind of tile; per-module kinds are lists indexed by module 0..2.
GRASS = [[m * 4 + v for v in range(4)] for m in range(3)]  # 0..11, four variants each
FLOWERS = [12, 13, 14]
ROCK = 15
BUSH = [16, 17, 18]
TREE = [19, 20, 21]
TREE2 = [22, 23, 24]
STUMP = 25
MUSHROOMS = 26

# Per module: grass, darker grass, road dirt, road edge, canopy, canopy shade, flower colours.
LOOKS = [
    dict(grass=(98, 170, 74), dark=(80, 148, 60), dirt=(206, 172, 116), edge=(150, 118, 72),
         canopy=(52, 128, 56), shade=(34, 96, 42), flowers=[(250, 236, 90), (240, 120, 150), (255, 255, 255)]),
    dict(grass=(150, 162, 74), dark=(128, 140, 60), dirt=(200, 160, 104), edge=(140, 104, 62),
         canopy=(214, 122, 44), shade=(168, 82, 30), flowers=[(250, 200, 60), (200, 80, 50), (250, 240, 200)]),
    dict(grass=(118, 150, 116), dark=(98, 128, 98), dirt=(184, 172, 150), edge=(120, 110, 96),
         canopy=(48, 96, 80), shade=(30, 68, 58), flowers=[(230, 240, 255), (170, 150, 230), (255, 255, 255)]),
]


def _origin(index):
    return (index % COLUMNS) * TILE, (index // COLUMNS) * TILE


def _grass(draw, index, look, variant, rng):
    x0, y0 = _origin(index)
    draw.rectangle([x0, y0, x0 + TILE - 1, y0 + TILE - 1], fill=look["grass"])
    # Tufts: short darker strokes, more of them on the later variants.
    for _ in range(6 + variant * 4):
        x, y = x0 + rng.randrange(2, TILE - 3), y0 + rng.randrange(3, TILE - 2)
        draw.line([x, y, x + rng.choice([-1, 0, 1]), y - 3], fill=look["dark"])
    if variant == 3:
        for _ in range(3):
            x, y = x0 + rng.randrange(4, TILE - 4), y0 + rng.randrange(4, TILE - 4)
            draw.point([x, y], fill=look["flowers"][rng.randrange(3)])


def _tree(draw, index, look, tall):
    x0, y0 = _origin(index)
    draw.ellipse([x0 + 8, y0 + 30, x0 + 32, y0 + 38], fill=(40, 60, 30))  # shadow
    draw.rectangle([x0 + 18, y0 + 24, x0 + 22, y0 + 34], fill=(110, 74, 40))
    if tall:  # a conifer: three stacked triangles
        for top, bottom, half in ((2, 16, 9), (8, 24, 12), (14, 30, 15)):
            draw.polygon([(x0 + 20, y0 + top), (x0 + 20 - half, y0 + bottom), (x0 + 20 + half, y0 + bottom)],
                         fill=look["shade"])
            draw.polygon([(x0 + 20, y0 + top), (x0 + 20 - half + 3, y0 + bottom - 2), (x0 + 20, y0 + bottom - 2)],
                         fill=look["canopy"])
    else:
        draw.ellipse([x0 + 4, y0 + 3, x0 + 36, y0 + 30], fill=look["shade"])
        draw.ellipse([x0 + 7, y0 + 4, x0 + 30, y0 + 24], fill=look["canopy"])
        draw.ellipse([x0 + 12, y0 + 7, x0 + 20, y0 + 13], fill=tuple(min(255, v + 40) for v in look["canopy"]))


def _bush(draw, index, look):
    x0, y0 = _origin(index)
    for cx, cy, r in ((13, 24, 9), (25, 23, 10), (19, 17, 9)):
        draw.ellipse([x0 + cx - r, y0 + cy - r, x0 + cx + r, y0 + cy + r], fill=look["shade"])
    for cx, cy, r in ((14, 22, 6), (24, 21, 7), (19, 15, 6)):
        draw.ellipse([x0 + cx - r, y0 + cy - r, x0 + cx + r, y0 + cy + r], fill=look["canopy"])


def _flowers(draw, index, look, rng):
    x0, y0 = _origin(index)
    for _ in range(9):
        x, y = x0 + rng.randrange(5, 35), y0 + rng.randrange(5, 35)
        colour = look["flowers"][rng.randrange(3)]
        draw.line([x, y + 1, x, y + 4], fill=look["shade"])
        draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=colour)


def _rock(draw, index):
    x0, y0 = _origin(index)
    draw.ellipse([x0 + 8, y0 + 26, x0 + 34, y0 + 36], fill=(50, 60, 40))
    draw.polygon([(x0 + 8, y0 + 30), (x0 + 12, y0 + 14), (x0 + 22, y0 + 9), (x0 + 32, y0 + 16), (x0 + 34, y0 + 30)],
                 fill=(128, 126, 120))
    draw.polygon([(x0 + 12, y0 + 15), (x0 + 22, y0 + 10), (x0 + 24, y0 + 20), (x0 + 14, y0 + 24)],
                 fill=(168, 166, 160))


def _stump(draw, index):
    x0, y0 = _origin(index)
    draw.rectangle([x0 + 13, y0 + 20, x0 + 27, y0 + 32], fill=(120, 80, 44))
    draw.ellipse([x0 + 13, y0 + 16, x0 + 27, y0 + 24], fill=(196, 160, 110))
    draw.ellipse([x0 + 17, y0 + 18, x0 + 23, y0 + 22], outline=(150, 110, 70))


def _mushrooms(draw, index):
    x0, y0 = _origin(index)
    for cx, cy in ((14, 26), (24, 22), (28, 30)):
        draw.rectangle([x0 + cx - 1, y0 + cy, x0 + cx + 1, y0 + cy + 5], fill=(240, 230, 210))
        draw.pieslice([x0 + cx - 5, y0 + cy - 4, x0 + cx + 5, y0 + cy + 4], 180, 360, fill=(200, 40, 40))


def draw_tileset(path):
    image = Image.new("RGBA", (COLUMNS * TILE, ROWS * TILE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    rng = random.Random(2024)
    for module, look in enumerate(LOOKS):
        for variant, index in enumerate(GRASS[module]):
            _grass(draw, index, look, variant, rng)
        _flowers(draw, FLOWERS[module], look, rng)
        _bush(draw, BUSH[module], look)
        _tree(draw, TREE[module], look, tall=module == 2)
        _tree(draw, TREE2[module], look, tall=module != 2)
    _rock(draw, ROCK)
    _stump(draw, STUMP)
    _mushrooms(draw, MUSHROOMS)
    image.save(path)
    return image.size
