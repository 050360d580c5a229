"""The battlefield tileset: 40-point tiles of ground and decoration, three looks (one per campaign module),
drawn with the art kit (tools/art/kit). Roads are drawn per map (see roads.py).

The ground tiles of a look share one ground texture that wraps around at the tile's edges, and their own
features (tufts, flowers, stones) keep clear of the edges, so any arrangement of them shows no seams.

Local tile index = row * COLUMNS + column; the map's gid is index + 1.
"""
import math
import os
import random
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
from kit import palette as P, scenery  # noqa: E402
from kit.canvas import Art  # noqa: E402
from kit.sheet import save_png  # noqa: E402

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
    dict(grass=(104, 170, 78), dark=(78, 140, 60), light=(140, 198, 96), dirt=(212, 178, 122), edge=(150, 116, 72),
         canopy=(70, 146, 64), shade=(44, 104, 50), conifer=(40, 110, 66),
         flowers=[(250, 236, 90), (240, 120, 150), (255, 255, 255)]),
    dict(grass=(152, 162, 78), dark=(124, 134, 60), light=(184, 190, 104), dirt=(206, 166, 110),
         edge=(140, 104, 62), canopy=(222, 128, 48), shade=(170, 84, 32), conifer=(196, 104, 40),
         flowers=[(250, 200, 60), (210, 84, 52), (250, 240, 200)]),
    dict(grass=(120, 154, 120), dark=(96, 128, 100), light=(156, 184, 150), dirt=(190, 176, 152),
         edge=(122, 110, 96), canopy=(64, 114, 96), shade=(40, 80, 66), conifer=(40, 92, 78),
         flowers=[(230, 240, 255), (170, 150, 230), (255, 255, 255)]),
]

MARGIN = 4  # features keep this far from a tile's edges


def ground_texture(look, seed):
    """A 40 x 40 ground picture that wraps: soft waves of lighter and darker grass with whole periods across the
    tile, and a fine dither."""
    rng = random.Random(seed)
    waves = [(rng.randint(1, 2), rng.randint(-1, 1), rng.uniform(0, 2 * math.pi), rng.uniform(0.12, 0.3))
             for _ in range(5)]
    image = Image.new("RGBA", (TILE, TILE))
    px = image.load()
    base, dark, light = look["grass"], look["dark"], look["light"]
    for y in range(TILE):
        for x in range(TILE):
            v = sum(amp * math.cos(2 * math.pi * (fx * x + fy * y) / TILE + ph) for fx, fy, ph, amp in waves)
            v = v / 1.2 + rng.uniform(-0.22, 0.22)
            colour = P.mix(base, light, v * 0.5) if v > 0 else P.mix(base, dark, -v * 0.5)
            px[x, y] = tuple(colour) + (255,)
    return image


def _tufts(a, look, rng, count, flowers=0):
    for _ in range(count):
        x, y = rng.uniform(MARGIN + 1, TILE - MARGIN - 1), rng.uniform(MARGIN + 3, TILE - MARGIN)
        colour = look["dark"] if rng.random() < 0.65 else look["light"]
        for dx in (-1.2, 0, 1.2):
            a.stroke([(x + dx, y), (x + dx * 1.8 + rng.uniform(-0.4, 0.4), y - rng.uniform(2.2, 3.6))], 0.7, colour,
                     opacity=200)
    for _ in range(flowers):
        x, y = rng.uniform(MARGIN + 1, TILE - MARGIN - 1), rng.uniform(MARGIN + 1, TILE - MARGIN - 1)
        a.circle(x, y, 1.2, look["flowers"][rng.randrange(3)], shade=0.2, line=0.35)


def grass_tile(look, texture, variant, rng):
    """The shared texture with this variant's features drawn over it, clear of the edges."""
    a = Art(TILE, TILE)
    _tufts(a, look, rng, 3 + variant * 3, flowers=2 if variant == 3 else 0)
    if variant == 2:
        for _ in range(2):
            x, y = rng.uniform(MARGIN + 2, TILE - MARGIN - 2), rng.uniform(MARGIN + 2, TILE - MARGIN - 2)
            a.ellipse((x - 1.6, y - 1.1, x + 1.6, y + 1.1), P.STONE_LIGHT, shade=0.3, line=0.35)
    tile = texture.copy()
    tile.alpha_composite(a.finish())
    return tile


def flowers_tile(look, rng):
    a = Art(TILE, TILE)
    for _ in range(9):
        x, y = rng.uniform(6, 34), rng.uniform(8, 35)
        colour = look["flowers"][rng.randrange(3)]
        a.stroke([(x, y + 1), (x + rng.uniform(-0.6, 0.6), y + 4.5)], 0.7, look["shade"])
        a.ellipse((x - 1.3, y + 3.2, x + 1.3, y + 4.6), look["shade"], shade=0, opacity=160)
        for k in range(5):
            ang = 2 * math.pi * k / 5
            a.circle(x + math.cos(ang) * 1.3, y + math.sin(ang) * 1.3, 1.0, colour, shade=0.2, line=0.3)
        a.circle(x, y, 0.7, (250, 210, 60), shade=0)
    return a.finish()


def decoration(index, look, module, rng):
    a = Art(TILE, TILE)
    if index in BUSH:
        scenery.bush(a, 20, 35, 13, look["canopy"], line=0.8)
    elif index in TREE:
        if module == 2:
            scenery.conifer(a, 20, 37, 34, look["conifer"], line=0.8)
        else:
            scenery.round_tree(a, 20, 37, 34, look["canopy"], line=0.8, seed=index)
    elif index in TREE2:
        if module == 2:
            scenery.round_tree(a, 20, 37, 33, look["canopy"], line=0.8, seed=index)
        else:
            scenery.conifer(a, 20, 37, 35, look["conifer"], line=0.8)
    elif index == ROCK:
        scenery.rock(a, 19, 33, 13, P.STONE, line=0.8, seed=3)
        scenery.rock(a, 29, 35, 6, P.STONE_LIGHT, line=0.7, seed=4)
    elif index == STUMP:
        a.ground_shadow(22, 33, 10, 3)
        a.rrect((13, 22, 27, 33), 2, (120, 80, 44), shade=0.35, line=0.8, kind="horz")
        a.ellipse((13, 19, 27, 25), (204, 168, 116), shade=0.2, line=0.8)
        a.ellipse((17, 20.5, 23, 23.5), (170, 128, 80), shade=0, opacity=160)
        a.stroke([(27, 31), (31, 33)], 2, (120, 80, 44), line=0.6)
    elif index == MUSHROOMS:
        for cx, cy, r in ((15, 28, 4.2), (25, 25, 5.0), (28, 32, 3.2)):
            a.ground_shadow(cx + 1, cy + r + 1.5, r, 1.2)
            a.rrect((cx - r * 0.3, cy, cx + r * 0.3, cy + r + 1.5), 1, (240, 230, 210), shade=0.2, line=0.6)
            a.pie((cx - r, cy - r * 0.9, cx + r, cy + r * 0.9), 180, 360, (206, 44, 40), shade=0.35, line=0.7)
            a.circle(cx - r * 0.35, cy - r * 0.45, r * 0.18, P.WHITE, shade=0)
            a.circle(cx + r * 0.3, cy - r * 0.3, r * 0.14, P.WHITE, shade=0)
    return a.finish()


def draw_tileset(path):
    image = Image.new("RGBA", (COLUMNS * TILE, ROWS * TILE), (0, 0, 0, 0))
    rng = random.Random(2024)

    def put(index, tile):
        image.paste(tile, ((index % COLUMNS) * TILE, (index // COLUMNS) * TILE))
    for module, look in enumerate(LOOKS):
        texture = ground_texture(look, 100 + module)
        for variant, index in enumerate(GRASS[module]):
            put(index, grass_tile(look, texture, variant, rng))
        put(FLOWERS[module], flowers_tile(look, rng))
        for index in (BUSH[module], TREE[module], TREE2[module]):
            put(index, decoration(index, look, module, rng))
    for index in (ROCK, STUMP, MUSHROOMS):
        put(index, decoration(index, LOOKS[0], 0, rng))
    save_png(image, path)
    return image.size
