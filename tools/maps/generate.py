#!/usr/bin/python3
"""Generates the 45 battle maps from content/campaign.json.

    tools/maps/generate.py [--out resources/GameLayer/tiledmaps]

Deterministic: the same campaign file always gives byte-identical files. Per map it places the towers (every
tower stands on a road node of the same id), links them into a connected road network whose straight roads keep
clear of other towers, picks the sides and main cities that the campaign lists (where the second computer side
stands and which tower is the player's main city, see tools/maps/README.md), and paints the field: grass,
roads along the links, a plaza under every tower and decoration away from the roads.

Geometry (all in design units, y up, map height 720): a tower's road node is at (nx, ny); its art box (the
tower object) spans x nx-40..nx+40 and y ny-40..ny+60, and every side's hit box holds the node.
"""
import argparse
import concurrent.futures
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import roads  # noqa: E402
import tileset  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HEIGHT = 720
TILE = tileset.TILE
TOWER_W, TOWER_H = 80, 100
NODE_IN_ART = (40, 40)  # the node's place inside the tower art, from the art's lower-left corner

# Per side: the hit box drawn as if the side's art sat in the map's top-left corner (x, y down, w, h).
SIDE_BOXES = {0: (12, 18, 56, 72), 1: (10, 20, 60, 70), 2: (14, 24, 52, 64), 3: (10, 16, 60, 74)}
BOX_GROUPS = {0: "me_tower", 1: "ai_tower", 2: "third_tower", 3: "fourth_tower"}
Y_MIN, Y_MAX = 130, 560  # where road nodes may stand: keeps the art clear of the screen's top and bottom bars


def hit_box(node, side):
    """The tower's hit box on the field (x0, y0, x1, y1), y up."""
    ox, oy = node[0] - NODE_IN_ART[0], node[1] - NODE_IN_ART[1]
    bx, by, bw, bh = SIDE_BOXES[side]
    y0 = oy + TOWER_H - by - bh
    return ox + bx, y0, ox + bx + bw, y0 + bh


def segment_hits_box(a, b, box, margin=8):
    """Whether the segment a-b passes through the box grown by `margin` (Liang-Barsky clipping)."""
    x0, y0, x1, y1 = box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin
    dx, dy = b[0] - a[0], b[1] - a[1]
    t0, t1 = 0.0, 1.0
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
        if p == 0:
            if q < 0:
                return False
        else:
            t = q / p
            if p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
            if t0 > t1:
                return False
    return True


def segments_cross(a, b, c, d):
    """Proper crossing of a-b and c-d (sharing an end point does not count)."""
    if a in (c, d) or b in (c, d):
        return False

    def orient(p, q, r):
        v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        return (v > 0) - (v < 0)

    return orient(a, b, c) * orient(a, b, d) < 0 and orient(c, d, a) * orient(c, d, b) < 0


class Layout:
    """Towers of one map: positions, sides, links, main cities and stars."""

    def __init__(self, width):
        self.width = width
        self.nodes = []  # (x, y) per tower id
        self.sides = []
        self.links = set()  # frozenset({a, b})
        self.main = set()
        self.stars = {}

    def add(self, x, y, side):
        self.nodes.append((float(x), float(y)))
        self.sides.append(side)
        return len(self.nodes) - 1

    def link(self, a, b):
        self.links.add(frozenset((a, b)))

    def neighbours(self, a):
        return sorted(next(iter(e - {a})) for e in self.links if a in e)

    def road_is_clear(self, a, b):
        for t in range(len(self.nodes)):
            if t not in (a, b) and segment_hits_box(self.nodes[a], self.nodes[b], hit_box(self.nodes[t],
                                                                                      self.sides[t])):
                return False
        return True

    def crosses_a_road(self, a, b):
        pa, pb = self.nodes[a], self.nodes[b]
        return any(segments_cross(pa, pb, self.nodes[min(e)], self.nodes[max(e)]) for e in self.links)


# ---- the five guided maps, laid out by hand -----------------------------------------------------------------


def guided_layout(map_id, width):
    L = Layout(width)
    P, E, N = 0, 1, 2
    if map_id == 0:  # own tower, an enemy tower linked to it, the enemy's main city behind
        a = L.add(250, 330, P)
        b = L.add(660, 420, E)
        c = L.add(1040, 320, E)
        L.link(a, b), L.link(b, c)
        L.main |= {a, c}
        L.stars = {a: 3}
    elif map_id == 1:  # own tower - neutral - enemy tower - enemy main city
        a = L.add(200, 300, P)
        b = L.add(520, 420, N)
        c = L.add(880, 500, E)  # right of the neutral and a little up: the way the guide's hand drags from it
        d = L.add(1090, 440, E)
        L.link(a, b), L.link(b, c), L.link(c, d)
        L.main |= {a, d}
        L.stars = {a: 2, b: 1}
    elif map_id == 2:  # two neutrals beside the own tower, the enemy behind them
        a = L.add(220, 340, P)
        b = L.add(560, 500, N)
        c = L.add(560, 190, N)
        d = L.add(1040, 350, E)
        L.link(a, b), L.link(a, c), L.link(b, d), L.link(c, d)
        L.main |= {a, d}
        L.stars = {b: 1, c: 1, d: 1}  # the guide shows the stars of the towers there are to take
    elif map_id == 3:  # three neutrals around the own tower (the third one linked to it), one enemy main city
        a = L.add(200, 350, P)
        b = L.add(480, 520, N)
        c = L.add(480, 180, N)
        d = L.add(640, 350, N)
        e = L.add(1060, 350, E)
        L.link(a, b), L.link(a, c), L.link(a, d), L.link(b, e), L.link(c, e), L.link(d, e)
        L.main |= {a, e}
        L.stars = {a: 1, b: 1, c: 1}
    elif map_id == 4:  # the hero guide: a road from the own main city to the enemy's beyond the window
        a = L.add(170, 340, P)
        b = L.add(470, 480, P)
        c = L.add(780, 220, E)
        d = L.add(1010, 460, E)
        e = L.add(1345, 320, E)  # beyond the window: the hero guide scrolls to it
        L.link(a, b), L.link(a, c), L.link(b, c), L.link(b, d), L.link(c, d), L.link(c, e), L.link(d, e)
        L.main |= {a, e}
        L.stars = {a: 1, b: 2}
    return L


# ---- the campaign maps, laid out by rule --------------------------------------------------------------------


def side_counts(entry):
    """Towers per side: neutrals first, the player and the computer sides share the rest, the enemy ahead."""
    total, sides = entry["towers"], entry["sides"]
    computers = [s for s in sides if s in (1, 3)]
    neutrals = max(1, round(total * 0.3)) if 2 in sides else 0
    rest = total - neutrals
    if len(computers) == 2 and second_side_behind(entry):
        # Two fronts: the player holds the middle with the most towers, the second side a few behind it.
        player = round(rest * 0.4)
        counts = {0: player, 2: neutrals, 3: entry.get("secondSideTowers", max(2, round(rest * 0.2)))}
        counts[1] = rest - player - counts[3]
        return counts
    if len(computers) == 2:
        player = max(2, round(rest / 3))
    elif entry["module"] == 0:
        player = (rest + 1) // 2  # the first module is gentle: the player starts with as many towers or more
    else:
        player = rest // 2
    counts = {0: player, 2: neutrals}
    left = rest - player
    for i, s in enumerate(computers):
        counts[s] = left // len(computers) + (1 if i < left % len(computers) else 0)
    return counts


def slots(width, count, rng):
    """`count` spread places: columns no more than about 420 apart, the fullest columns at the two ends,
    each column's towers spread over the field's height, all jittered a little."""
    margin = 130
    span = width - 2 * margin
    columns = min(count, max(math.ceil(count / 3), math.ceil(span / 420) + 1))
    if columns < count and math.ceil(count / 3) < columns + 1 and span / columns >= 260 and rng.random() < 0.4:
        columns += 1  # now and then a denser field
    per_column = [1] * columns
    if rng.random() < 0.5:
        fill_order = sorted(range(columns), key=lambda c: (min(c, columns - 1 - c), c))  # ends first
    else:
        fill_order = list(range(columns))
        rng.shuffle(fill_order)
        fill_order.sort(key=lambda c: min(c, columns - 1 - c) > 0)  # the ends still before the middle
    k = 0
    while sum(per_column) < count:
        c = fill_order[k % columns]
        if per_column[c] < 3:
            per_column[c] += 1
        k += 1
    mirror = rng.random() < 0.5
    places = []
    step = span / (columns - 1) if columns > 1 else 0
    for c, k in enumerate(per_column):
        x = margin + c * step if columns > 1 else width / 2
        shift = rng.uniform(-45, 45) if k < 3 else 0
        if k == 1:  # lone towers alternate above and below the middle
            ys = [345 + (70 if c % 2 else -70) * (1 if 0 < c < columns - 1 else 0)]
        else:
            ys = [Y_MIN + 20 + (Y_MAX - Y_MIN - 40) * r / (k - 1) for r in range(k)]
            if k == 2:
                ys = [ys[0] + 50, ys[1] - 50]
        for y in ys:
            jx = rng.uniform(-0.18, 0.18) * min(step or 300, 300)
            jy = rng.uniform(-30, 30) + shift
            y = min(Y_MAX, max(Y_MIN, y + jy))
            if mirror:
                y = Y_MIN + Y_MAX - y
            places.append((round(min(width - 110, max(110, x + jx))), round(y)))
    return places


def second_side_behind(entry):
    """Whether the campaign puts the second computer side behind the player ("secondSide": "behind")."""
    return entry.get("secondSide", "front") == "behind"


def assign_sides(places, counts, behind=False):
    """Player on the left, the first computer side on the right, the second computer side (when there is one)
    between them, neutrals between the player and the computer sides. The second side stands in front of the
    first, so the first side's main city at the far right is not next door to it: were it taken by the second
    side, the battle would end between the two of them. Behind: the second side stands behind the player instead,
    at the left edge, and the player fights on two fronts."""
    by_x = sorted(range(len(places)), key=lambda i: (places[i][0], places[i][1]))
    sides = [None] * len(places)
    start = counts.get(3, 0) if behind else 0
    for i in by_x[:start]:
        sides[i] = 3
    for i in by_x[start:start + counts[0]]:
        sides[i] = 0
    at = len(places)
    for s in (1, 3):
        if counts.get(s) and not (s == 3 and behind):
            for i in by_x[at - counts[s]:at]:
                sides[i] = s
            at -= counts[s]
    for i in range(len(places)):
        if sides[i] is None:
            sides[i] = 2
    return sides


def connect(L, rng, max_degree=4):
    """Shortest clear roads first: a spanning tree, then loops until about 1.4 roads per tower."""
    n = len(L.nodes)
    pairs = []
    for a in range(n):
        for b in range(a + 1, n):
            d = math.dist(L.nodes[a], L.nodes[b])
            if d <= 620:
                pairs.append((d + rng.uniform(0, 25), a, b))
    pairs.sort()
    parent = list(range(n))

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    def degree(a):
        return sum(1 for e in L.links if a in e)

    def usable(a, b):
        return degree(a) < max_degree and degree(b) < max_degree and L.road_is_clear(a, b) and \
            not L.crosses_a_road(a, b)

    for _, a, b in pairs:
        if find(a) != find(b) and usable(a, b):
            L.link(a, b)
            parent[find(a)] = find(b)
    if len({find(i) for i in range(n)}) != 1:
        return False
    target = round(n * 1.4)
    for _, a, b in pairs:
        if len(L.links) >= target:
            break
        if frozenset((a, b)) not in L.links and usable(a, b):
            L.link(a, b)
    return True


def hops(L, start):
    dist = {start: 0}
    todo = [start]
    while todo:
        a = todo.pop(0)
        for b in L.neighbours(a):
            if b not in dist:
                dist[b] = dist[a] + 1
                todo.append(b)
    return dist


def choose_main_cities(L, entry):
    """The player's main city ("mainCity": "rear", its rearmost tower, the default; "front", its tower nearest to
    an enemy; "inner", its tower farthest from both enemies, the default with the second side behind), then side
    1's and (when it fields a hero) side 3's tower farthest from it."""
    player = [i for i, s in enumerate(L.sides) if s == 0]
    where = entry.get("mainCity", "inner" if second_side_behind(entry) else "rear")
    if where == "front":
        # The main city stands in the front line: the player holds it under fire from the start.
        enemies = [i for i, s in enumerate(L.sides) if s in (1, 3)]
        pm = min(player, key=lambda i: (min(hops(L, i).get(e, 99) for e in enemies), -L.nodes[i][0],
                                        abs(L.nodes[i][1] - 345)))
    elif where == "inner":
        enemies = [i for i, s in enumerate(L.sides) if s in (1, 3)]
        cx = sum(L.nodes[i][0] for i in player) / len(player)
        pm = max(player, key=lambda i: (min(hops(L, i).get(e, 99) for e in enemies), -abs(L.nodes[i][0] - cx),
                                        -abs(L.nodes[i][1] - 345)))
    else:
        pm = min(player, key=lambda i: (L.nodes[i][0], abs(L.nodes[i][1] - 345)))
    L.main.add(pm)
    far = hops(L, pm)
    for s in (1, 3):
        own = [i for i, side in enumerate(L.sides) if side == s]
        if own and (s == 1 or str(s) in entry["heroes"]):
            L.main.add(max(own, key=lambda i: (far[i], L.nodes[i][0], i)))
    return pm


def place_stars(L, pm):
    """Three stars on the player's start: keep the main city and the towers near it to earn them all."""
    player = sorted((i for i, s in enumerate(L.sides) if s == 0), key=lambda i: (i != pm, math.dist(
        L.nodes[i], L.nodes[pm])))
    if len(player) == 1:
        L.stars[pm] = 2
        # The third star waits on the nearest tower that is no main city.
        others = [i for i in range(len(L.nodes)) if L.sides[i] != 0 and i not in L.main]
        if others:
            L.stars[min(others, key=lambda i: math.dist(L.nodes[i], L.nodes[pm]))] = 1
        else:
            L.stars[pm] = 3
    elif len(player) == 2:
        L.stars[player[0]], L.stars[player[1]] = 2, 1
    else:
        for i in player[:3]:
            L.stars[i] = 1


def campaign_layout(entry):
    counts = side_counts(entry)
    for attempt in range(200):
        rng = random.Random(entry["id"] * 1000 + attempt)
        places = slots(entry["width"], entry["towers"], rng)
        L = Layout(entry["width"])
        for (x, y), side in zip(places, assign_sides(places, counts, second_side_behind(entry))):
            L.add(x, y, side)
        if not connect(L, rng):
            continue
        pm = choose_main_cities(L, entry)
        enemy_mains = [i for i in L.main if L.sides[i] != 0]
        far = hops(L, pm)
        # Fair starts: the enemy's main city is never next door to the player's, nor to the second computer side.
        if any(far[i] < 2 for i in enemy_mains):
            continue
        first_mains = [i for i in enemy_mains if L.sides[i] == 1]
        if any(hops(L, i).get(t, 0) < 2 for i in first_mains for t, side in enumerate(L.sides) if side == 3):
            continue
        place_stars(L, pm)
        return renumber(L)
    raise SystemExit("map %d: no layout found" % entry["id"])


def renumber(L):
    """Ids by side (player, then 1, 2, 3), then left to right: the file reads in a sensible order."""
    order = sorted(range(len(L.nodes)), key=lambda i: ({0: 0, 1: 1, 2: 2, 3: 3}[L.sides[i]], L.nodes[i][0]))
    new = {old: k for k, old in enumerate(order)}
    R = Layout(L.width)
    for old in order:
        R.add(*L.nodes[old], L.sides[old])
    R.links = {frozenset(new[x] for x in e) for e in L.links}
    R.main = {new[i] for i in L.main}
    R.stars = {new[i]: v for i, v in L.stars.items()}
    return R


# ---- painting ---------------------------------------------------------------------------------------------


def cell_of(point):
    return int(point[0] // TILE), int((HEIGHT - point[1]) // TILE)


def paint(L, module, rng):
    """The three tile layers (rows of gids) and the road tiles: grass, the roads and decoration off the roads."""
    cols, rows = L.width // TILE, HEIGHT // TILE
    ground = [[0] * cols for _ in range(rows)]
    decor = [[0] * cols for _ in range(rows)]
    for r in range(rows):
        for c in range(cols):
            v = rng.random()
            variant = 0 if v < 0.45 else 1 if v < 0.75 else 2 if v < 0.93 else 3
            ground[r][c] = tileset.GRASS[module][variant] + 1
    picture = roads.draw_roads(L.width, HEIGHT, L.nodes, L.links, module, rng)
    road_tiles, road_cells = roads.cut_tiles(picture)
    # Cells kept free of decoration: the roads and their neighbours, and the towers' art with a border.
    busy = set()
    for r in range(rows):
        for c in range(cols):
            if road_cells[r][c]:
                busy.update((c + dc, r + dr) for dc in (-1, 0, 1) for dr in (-1, 0, 1))
    for node in L.nodes:
        c, r = cell_of(node)
        busy.update((c + dc, r + dr) for dc in range(-2, 3) for dr in range(-3, 2))
    for r in range(rows):
        edge = min(r, rows - 1 - r)  # trees gather at the top and bottom edges
        for c in range(cols):
            if (c, r) in busy:
                continue
            v = rng.random()
            if v < (0.55 if edge == 0 else 0.28 if edge == 1 else 0.09):
                decor[r][c] = rng.choice([tileset.TREE[module], tileset.TREE[module], tileset.TREE2[module],
                                          tileset.BUSH[module]]) + 1
            elif v < (0.62 if edge == 0 else 0.36 if edge == 1 else 0.17):
                decor[r][c] = rng.choice([tileset.FLOWERS[module], tileset.FLOWERS[module], tileset.ROCK,
                                          tileset.STUMP, tileset.MUSHROOMS]) + 1
    return ground, road_cells, decor, road_tiles


# ---- the file ---------------------------------------------------------------------------------------------


def csv(layer):
    return ",\n".join(",".join(str(v) for v in row) for row in layer)


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def write_tmx(path, L, map_id, module, tileset_size):
    rng = random.Random(7919 * map_id + 1)
    ground, road_cells, decor, road_tiles = paint(L, module, rng)
    road_gid = tileset.COLUMNS * tileset.ROWS + 1
    road_cells = [[g and g + road_gid - 1 for g in row] for row in road_cells]
    road_file = "roads_%03d.png" % map_id
    road_picture = roads.tiles_picture(road_tiles)
    tileset.save_png(road_picture, os.path.join(os.path.dirname(path), road_file))
    cols, rows = L.width // TILE, HEIGHT // TILE
    # Drawing order: higher on screen first, so lower towers are drawn over them.
    rank = sorted(range(len(L.nodes)), key=lambda i: (-L.nodes[i][1], L.nodes[i][0]))
    order = {i: 10 * (k + 1) for k, i in enumerate(rank)}
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="UTF-8"?>')
    w('<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="%d" '
      'height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="10" nextobjectid="%d">'
      % (cols, rows, TILE, TILE, 2 * len(L.nodes) + 5))
    w(' <tileset firstgid="1" name="battlefield" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">'
      % (TILE, TILE, tileset.COLUMNS * tileset.ROWS, tileset.COLUMNS))
    w('  <image source="battlefield.png" width="%d" height="%d"/>' % tileset_size)
    w(' </tileset>')
    w(' <tileset firstgid="%d" name="roads" tilewidth="%d" tileheight="%d" tilecount="%d" columns="16">'
      % (road_gid, TILE, TILE, len(road_tiles)))
    w('  <image source="%s" width="%d" height="%d"/>' % ((road_file,) + road_picture.size))
    w(' </tileset>')
    for layer_id, (name, layer) in enumerate((("ground", ground), ("roads", road_cells), ("decoration", decor)), 1):
        w(' <layer id="%d" name="%s" width="%d" height="%d">' % (layer_id, name, cols, rows))
        w('  <data encoding="csv">')
        w(csv(layer))
        w('</data>')
        w(' </layer>')
    object_id = 1
    w(' <objectgroup id="4" name="nodeLayer">')
    for i, (x, y) in enumerate(L.nodes):
        links = "|".join(str(n) for n in L.neighbours(i))
        w('  <object id="%d" name="node_%d" x="%s" y="%s">' % (object_id, i, fmt(x), fmt(HEIGHT - y)))
        w('   <properties>')
        w('    <property name="strConnId" value="%s"/>' % links)
        w('    <property name="strId" value="%d"/>' % i)
        w('    <property name="strOrderId" value="%d"/>' % order[i])
        w('   </properties>')
        w('   <point/>')
        w('  </object>')
        object_id += 1
    w(' </objectgroup>')
    w(' <objectgroup id="5" name="towerLayer">')
    for i, (x, y) in enumerate(L.nodes):
        ox, oy = x - NODE_IN_ART[0], y - NODE_IN_ART[1]
        w('  <object id="%d" name="tower_%d" x="%s" y="%s" width="%d" height="%d">'
          % (object_id, i, fmt(ox), fmt(HEIGHT - oy), TOWER_W, TOWER_H))
        w('   <properties>')
        w('    <property name="isMainCity" value="%d"/>' % (1 if i in L.main else 0))
        w('    <property name="nStarNum" value="%d"/>' % L.stars.get(i, 0))
        w('    <property name="strId" value="%d"/>' % i)
        w('    <property name="strUserId" value="%d"/>' % L.sides[i])
        w('   </properties>')
        w('  </object>')
        object_id += 1
    w(' </objectgroup>')
    for group_id, side in enumerate(sorted(BOX_GROUPS), 6):
        bx, by, bw, bh = SIDE_BOXES[side]
        w(' <objectgroup id="%d" name="%s">' % (group_id, BOX_GROUPS[side]))
        w('  <object id="%d" name="box" x="%d" y="%d" width="%d" height="%d"/>' % (object_id, bx, by, bw, bh))
        w(' </objectgroup>')
        object_id += 1
    w('</map>')
    text = "\n".join(out) + "\n"
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--campaign", default=os.path.join(ROOT, "content", "campaign.json"))
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "GameLayer", "tiledmaps"))
    args = parser.parse_args()
    with open(args.campaign, encoding="utf-8") as f:
        campaign = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    size = tileset.draw_tileset(os.path.join(args.out, "battlefield.png"))
    # Each map depends only on its own entry, so the maps are written in parallel; the files are the same.
    jobs = [(entry, args.out, size) for entry in campaign["maps"]]
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        list(pool.map(write_map, jobs))
    print("wrote %d maps to %s" % (len(campaign["maps"]), args.out))


def write_map(job):
    entry, out, size = job
    map_id = entry["id"]
    L = guided_layout(map_id, entry["width"]) if map_id <= 4 else campaign_layout(entry)
    # A win is worth at most three stars: holding every starred tower must earn all three.
    if sum(L.stars.values()) != 3:
        raise SystemExit("map %d: its towers carry %d stars in all, not 3" % (map_id, sum(L.stars.values())))
    write_tmx(os.path.join(out, "tiledmap_%03d.tmx" % map_id), L, map_id, entry["module"], size)


if __name__ == "__main__":
    main()
