"""The roads of one map: straight dirt roads along its links with a stone plaza at every road node, drawn smooth
over the whole map and cut into 40-point tiles (each distinct tile once) for the map's "roads" layer."""
from PIL import Image, ImageDraw

import tileset

SUPERSAMPLE = 2  # drawn at twice the size and scaled down, for smooth edges
EDGE_WIDTH = 26
DIRT_WIDTH = 18
PLAZA_RADIUS = 22


def draw_roads(width, height, nodes, links, module, rng):
    """An RGBA picture of the map's size; `nodes` are y-up design points, `links` pairs of node indexes."""
    look = tileset.LOOKS[module]
    k = SUPERSAMPLE
    image = Image.new("RGBA", (width * k, height * k), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    def at(p):
        return p[0] * k, (height - p[1]) * k

    def band(a, b, w, colour):
        draw.line([at(a), at(b)], fill=colour, width=w * k)
        for p in (a, b):
            x, y = at(p)
            draw.ellipse([x - w * k / 2, y - w * k / 2, x + w * k / 2, y + w * k / 2], fill=colour)

    pairs = sorted(tuple(sorted(e)) for e in links)
    for a, b in pairs:
        band(nodes[a], nodes[b], EDGE_WIDTH, look["edge"] + (255,))
    for a, b in pairs:
        band(nodes[a], nodes[b], DIRT_WIDTH, look["dirt"] + (255,))
    # Wheel ruts and pebbles along each road.
    for a, b in pairs:
        (x0, y0), (x1, y1) = nodes[a], nodes[b]
        length = max(1.0, ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5)
        for step in range(int(length // 9)):
            t = (step + rng.random()) * 9 / length
            side = rng.uniform(-6, 6)
            px = x0 + (x1 - x0) * t - (y1 - y0) / length * side
            py = y0 + (y1 - y0) * t + (x1 - x0) / length * side
            x, y = at((px, py))
            draw.ellipse([x - k, y - k, x + k, y + k], fill=look["edge"] + (255,))
    for p in nodes:
        x, y = at(p)
        r = PLAZA_RADIUS * k
        draw.ellipse([x - r, y - r * 0.8, x + r, y + r * 0.8], fill=(112, 110, 104, 255))
        draw.ellipse([x - r + 3 * k, y - r * 0.8 + 3 * k, x + r - 3 * k, y + r * 0.8 - 3 * k],
                     fill=(172, 168, 158, 255))
        for dx, dy in ((-9, -4), (3, -7), (-3, 4), (8, 3)):
            cx, cy = x + dx * k, y + dy * k
            draw.rectangle([cx, cy, cx + 6 * k, cy + 3 * k], outline=(140, 136, 128, 255), width=k)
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
