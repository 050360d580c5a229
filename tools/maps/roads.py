"""The roads of one map: dirt paths along its links with a cobbled plaza at every road node, drawn smooth over
the whole map and cut into 40-point tiles (each distinct tile once) for the map's "roads" layer. Cut from one
picture, the road tiles meet without seams.

A road is an earth bank EDGE_WIDTH wide with a dirt track DIRT_WIDTH wide on it: worn ruts, a lighter crown,
pebbles; a plaza is a ring of kerb stones with cobbles inside."""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import tileset

SUPERSAMPLE = 2  # drawn at twice the size and scaled down, for smooth edges
EDGE_WIDTH = 26
DIRT_WIDTH = 18
PLAZA_RADIUS = 22


def _mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def draw_roads(width, height, nodes, links, module, rng):
    """An RGBA picture of the map's size; `nodes` are y-up design points, `links` pairs of node indexes.
    Draws from `rng` exactly as many numbers as there are pebble places along the roads."""
    look = tileset.LOOKS[module]
    k = SUPERSAMPLE
    size = (width * k, height * k)
    dirt, edge = look["dirt"], look["edge"]
    bank = Image.new("L", size, 0)      # where the earth bank is
    track = Image.new("L", size, 0)     # where the dirt track is
    crown = Image.new("L", size, 0)     # the lighter middle of the track
    bd, td, cd = ImageDraw.Draw(bank), ImageDraw.Draw(track), ImageDraw.Draw(crown)

    def at(p):
        return p[0] * k, (height - p[1]) * k

    def band(draw, a, b, w):
        draw.line([at(a), at(b)], fill=255, width=int(w * k))
        for p in (a, b):
            x, y = at(p)
            draw.ellipse([x - w * k / 2, y - w * k / 2, x + w * k / 2, y + w * k / 2], fill=255)

    pairs = sorted(tuple(sorted(e)) for e in links)
    for a, b in pairs:
        band(bd, nodes[a], nodes[b], EDGE_WIDTH)
        band(td, nodes[a], nodes[b], DIRT_WIDTH)
        band(cd, nodes[a], nodes[b], DIRT_WIDTH * 0.4)
    crown = crown.filter(ImageFilter.GaussianBlur(2 * k))
    track_soft = track.filter(ImageFilter.GaussianBlur(0.8 * k))
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    # The bank: darker earth, half transparent at its outer rim so the grass shows through.
    # The rim fades inside the bank's own outline, so the road covers exactly the cells it always covered.
    bank_alpha = ImageChops.multiply(bank.filter(ImageFilter.GaussianBlur(1.2 * k)).point(lambda v: min(255, v * 2)),
                                     bank).point(lambda v: v * 215 // 255)
    image.paste(Image.new("RGBA", size, edge + (255,)), (0, 0), bank_alpha)
    image.paste(Image.new("RGBA", size, _mix(dirt, edge, 0.25) + (255,)), (0, 0), track_soft)
    image.paste(Image.new("RGBA", size, _mix(dirt, (255, 248, 228), 0.18) + (255,)), (0, 0),
                crown.point(lambda v: v * 150 // 255))
    draw = ImageDraw.Draw(image, "RGBA")  # blending: translucent strokes darken, they do not cut holes
    # Wheel ruts: two darker lines along each road; pebbles where the numbers of `rng` put them.
    detail = random.Random(len(pairs) * 7919 + module)
    for a, b in pairs:
        (x0, y0), (x1, y1) = nodes[a], nodes[b]
        length = max(1.0, ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        for side in (-4.2, 4.2):
            p0 = at((x0 + nx * side, y0 + ny * side))
            p1 = at((x1 + nx * side, y1 + ny * side))
            draw.line([p0, p1], fill=_mix(dirt, edge, 0.55) + (150,), width=int(1.6 * k))
        for step in range(int(length // 9)):
            t = (step + rng.random()) * 9 / length
            side = rng.uniform(-6, 6)
            px = x0 + (x1 - x0) * t + nx * side
            py = y0 + (y1 - y0) * t + ny * side
            if detail.random() < 0.55:
                continue
            x, y = at((px, py))
            r = detail.uniform(0.7, 1.4) * k
            stone = _mix((150, 146, 138), dirt, detail.uniform(0, 0.4))
            draw.ellipse([x - r, y - r * 0.8 + k * 0.4, x + r, y + r * 0.8 + k * 0.4], fill=_mix(edge, (0, 0, 0), 0.3)
                         + (120,))
            draw.ellipse([x - r, y - r * 0.8, x + r, y + r * 0.8], fill=stone + (255,))
    # Plazas: a kerb of stones and cobbles inside, lit from the upper left.
    for p in nodes:
        x, y = at(p)
        r = PLAZA_RADIUS * k
        ry = r * 0.8
        draw.ellipse([x - r, y - ry, x + r, y + ry], fill=(104, 100, 96, 255))
        draw.ellipse([x - r + 2.5 * k, y - ry + 2.5 * k, x + r - 2.5 * k, y + ry - 2.5 * k], fill=(170, 164, 152, 255))
        for ring_r, count in ((0.55, 9), (0.85, 15)):
            for c in range(count):
                ang = 2 * math.pi * (c + 0.5 * (ring_r > 0.6)) / count
                cx, cy = x + math.cos(ang) * r * ring_r * 0.82, y + math.sin(ang) * ry * ring_r * 0.82
                s = (2.3 if ring_r > 0.6 else 2.6) * k
                draw.ellipse([cx - s, cy - s * 0.75, cx + s, cy + s * 0.75], fill=(196, 190, 178, 255),
                             outline=(132, 126, 118, 255), width=max(1, k // 2))
        draw.ellipse([x - 2.6 * k, y - 2.0 * k, x + 2.6 * k, y + 2.0 * k], fill=(196, 190, 178, 255),
                     outline=(132, 126, 118, 255), width=max(1, k // 2))
        # Kerb stones around the rim.
        for c in range(20):
            ang = 2 * math.pi * c / 20
            cx, cy = x + math.cos(ang) * (r - 1.3 * k), y + math.sin(ang) * (ry - 1.3 * k)
            shade = 0.5 + 0.5 * math.cos(ang + math.pi * 0.75)  # lighter towards the upper left
            colour = _mix((96, 92, 88), (160, 154, 146), shade)
            draw.ellipse([cx - 1.6 * k, cy - 1.2 * k, cx + 1.6 * k, cy + 1.2 * k], fill=colour + (255,))
    return image.resize((width, height), Image.LANCZOS)


def cut_tiles(picture):
    """The picture's 40-point tiles: (distinct non-empty tiles, rows of local index + 1 or 0 for empty)."""
    size = tileset.TILE
    tiles, index, cells = [], {}, []
    for r in range(picture.height // size):
        row = []
        for c in range(picture.width // size):
            tile = picture.crop((c * size, r * size, (c + 1) * size, (r + 1) * size))
            if tile.getchannel("A").getbbox() is None:
                row.append(0)
                continue
            key = tile.tobytes()
            if key not in index:
                index[key] = len(tiles)
                tiles.append(tile)
            row.append(index[key] + 1)
        cells.append(row)
    return tiles, cells


def tiles_picture(tiles, columns=16):
    size = tileset.TILE
    rows = max(1, -(-len(tiles) // columns))
    picture = Image.new("RGBA", (columns * size, rows * size), (0, 0, 0, 0))
    for i, tile in enumerate(tiles):
        picture.paste(tile, ((i % columns) * size, (i // columns) * size))
    return picture
