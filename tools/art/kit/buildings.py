"""Towers of the battle: three tower types (1 watchtower, 2 stone keep, 3 citadel) for the four sides. Each has a
base, walls or a keep, a roof or battlements, and flags and a shield in the side's colour carrying the side's
shape cue (circle, square, hexagon, triangle).

The standard picture is 80 x 100 (the tower box of the battle maps); the battle anchors it at its lower-left
corner. The tower's foot (the middle of its base on the ground) is at (40, FOOT_Y); the road node lies 40
points above the picture's bottom edge, on the tower's front.
"""
import functools
import random

from . import palette as P
from .canvas import Art
from .ui import draw_flag

W, H = 80, 100
FOOT_Y = 92  # picture y of the ground line under the tower

TYPE_NAMES = {1: "watchtower", 2: "keep", 3: "citadel"}


def type_of(tower_id):
    """The look of a tower id: ids 1-3 are the three tower types; other ids are read as a tower level, whose
    band of ten levels is its type (levels 1-10 type 1, 11-20 type 2, 21-30 type 3; 0 is type 1)."""
    if tower_id in (1, 2, 3):
        return tower_id
    if tower_id <= 0:
        return 1
    return min(3, (tower_id - 1) // 10 + 1)


def _blocks(a, box, stone, seed, rows=5, cols=3, curve=0.0):
    """Courses of stone blocks over the wall box: seams, and a few lighter or darker blocks."""
    x0, y0, x1, y1 = box
    rng = random.Random(seed)
    hgt = (y1 - y0) / rows
    for r in range(1, rows):
        y = y0 + r * hgt
        a.line([(x0 + 0.8, y), (x1 - 0.8, y)], 0.55, P.darken(stone, 0.45), opacity=170)
    for r in range(rows):
        wdt = (x1 - x0) / cols
        off = (wdt / 2) if r % 2 else 0
        for c in range(cols + 1):
            x = x0 + off + c * wdt
            if x0 + 1 < x < x1 - 1:
                a.line([(x, y0 + r * hgt + 0.5), (x, y0 + (r + 1) * hgt - 0.5)], 0.55, P.darken(stone, 0.45),
                       opacity=170)
        for c in range(cols):
            if rng.random() < 0.3:
                bx = x0 + off + c * wdt
                bx0, bx1 = max(x0 + 0.8, bx + 0.8), min(x1 - 0.8, bx + wdt - 0.8)
                if bx1 - bx0 > 2:
                    tint = P.lighten(stone, 0.18) if rng.random() < 0.5 else P.darken(stone, 0.12)
                    a.rrect((bx0, y0 + r * hgt + 0.8, bx1, y0 + (r + 1) * hgt - 0.8), 0.6, tint, shade=0,
                            opacity=120)


def _planks(a, box, wood, seed):
    x0, y0, x1, y1 = box
    rng = random.Random(seed)
    n = max(3, int((x1 - x0) / 5))
    for i in range(1, n):
        x = x0 + (x1 - x0) * i / n
        a.line([(x, y0 + 0.5), (x, y1 - 0.5)], 0.6, P.darken(wood, 0.45), opacity=180)
    for i in range(n):
        if rng.random() < 0.5:
            x = x0 + (x1 - x0) * (i + 0.5) / n
            y = rng.uniform(y0 + 3, y1 - 3)
            a.circle(x, y, 0.5, P.darken(wood, 0.5), shade=0, opacity=160)


def _window(a, cx, cy, w, h, lit=True):
    a.rrect((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), w / 2, (40, 30, 36), shade=0, line=0.6,
            line_colour=P.INK)
    if lit:
        a.rrect((cx - w / 2 + 0.8, cy - h / 2 + h * 0.45, cx + w / 2 - 0.8, cy + h / 2 - 0.8), w / 3,
                (255, 206, 110), shade=0.2, opacity=200)


def _door(a, cx, bottom, w, h):
    a.rrect((cx - w / 2 - 1.2, bottom - h - 1.2, cx + w / 2 + 1.2, bottom), w / 2 + 1, P.STONE_DARK, shade=0.2,
            line=0.7)
    a.rrect((cx - w / 2, bottom - h, cx + w / 2, bottom), w / 2, P.WOOD_DARK, shade=0.3)
    a.line([(cx, bottom - h + 1.5), (cx, bottom)], 0.6, P.INK, opacity=160)
    a.circle(cx + w * 0.22, bottom - h * 0.4, 0.6, P.GOLD, shade=0)


def _shield(a, cx, cy, r, side):
    sd = P.SIDES[side]
    pts = [(cx - r, cy - r * 0.9), (cx + r, cy - r * 0.9), (cx + r, cy), (cx, cy + r * 1.1), (cx - r, cy)]
    a.poly(pts, P.GOLD, shade=0.3, line=0.8)
    inner = [(cx - r * 0.78, cy - r * 0.72), (cx + r * 0.78, cy - r * 0.72), (cx + r * 0.78, cy - r * 0.02),
             (cx, cy + r * 0.84), (cx - r * 0.78, cy - r * 0.02)]
    a.poly(inner, sd.main, shade=0.3)
    a.shape_cue(sd.shape, cx, cy - r * 0.08, r * 0.5, P.lighten(sd.light, 0.5), shade=0.1, line=0.5)


def _cone_roof(a, cx, base_y, half, height, colour, seed=0):
    tip = (cx, base_y - height)
    a.poly([(cx - half - 1.5, base_y), tip, (cx + half + 1.5, base_y)], colour, shade=0.35, line=1.0, kind="horz")
    # Shingle rows: arcs across the cone.
    for k in range(1, 4):
        t = k / 4
        y = base_y - height * (1 - t)
        hw = (half + 1.5) * t
        a.line([(cx - hw + 0.6, y), (cx, y + 1.2 * t), (cx + hw - 0.6, y)], 0.55, P.darken(colour, 0.45),
               opacity=150)
    a.poly([(cx - half * 0.55, base_y - height * 0.35), tip, (cx - half * 0.1, base_y - height * 0.2)],
           P.lighten(colour, 0.35), shade=0, opacity=80)
    # Eaves.
    a.rrect((cx - half - 2.5, base_y - 1.2, cx + half + 2.5, base_y + 1.6), 1.2, P.darken(colour, 0.35), shade=0.2,
            line=0.7)


def _battlements(a, x0, x1, y, stone, merlons=4, mh=5.0):
    a.rrect((x0 - 1.5, y - 1, x1 + 1.5, y + 3.2), 0.8, P.lighten(stone, 0.1), shade=0.3, line=0.8)
    wdt = (x1 - x0 + 3) / (2 * merlons - 1)
    for i in range(merlons):
        mx = x0 - 1.5 + i * 2 * wdt
        a.rrect((mx, y - mh, mx + wdt, y), 0.6, stone, shade=0.3, line=0.8)


def _round_tower(a, cx, top, bottom, half, stone, roof, seed, roof_h=None, side=None, flag=True, wave=0.0):
    a.rrect((cx - half, top, cx + half, bottom), 1.0, stone, shade=0.35, line=1.0, kind="horz")
    _blocks(a, (cx - half, top + 1, cx + half, bottom), stone, seed, rows=max(2, int((bottom - top) / 5)), cols=2)
    _window(a, cx, top + (bottom - top) * 0.35, 2.6, 4.2)
    rh = roof_h or half * 2.6
    _cone_roof(a, cx, top + 1, half, rh, roof, seed)
    if flag and side is not None:
        draw_flag(a, cx, top - rh + 2, 12, side, cloth_w=9, wave=wave)


@functools.lru_cache(maxsize=64)
def tower(side, kind, w=W, h=H, wave=0.0):
    """The picture of a tower of the given type (1-3) for the side (0-3). Do not change the returned picture:
    it is shared."""
    sd = P.SIDES[side]
    a = Art(w, h)
    sx, sy = w / W, h / H
    if sx != 1 or sy != 1:
        big = tower(side, kind, W, H, wave)
        return big.resize((w, h), resample=3)
    cx = 40
    roof = sd.main
    stone = P.STONE
    seed = kind * 10 + side
    a.ground_shadow(cx + 3, FOOT_Y, 30 if kind == 3 else 24, 5)
    if kind == 1:
        # Watchtower: a stone footing, a timber shaft, a gallery and a tall pointed roof.
        a.rrect((24, 74, 56, FOOT_Y + 1), 2, stone, shade=0.35, line=1.1, kind="horz")
        _blocks(a, (24, 75, 56, FOOT_Y), stone, seed, rows=3, cols=4)
        a.poly([(27, 76), (29, 46), (51, 46), (53, 76)], P.WOOD, shade=0.35, line=1.1, kind="horz")
        _planks(a, (28, 47, 52, 75), P.WOOD, seed)
        for y in (55, 66):
            a.stroke([(28.5, y), (51.5, y)], 1.6, P.WOOD_DARK, line=0.5)
        _door(a, cx, FOOT_Y - 1, 9, 13)
        # The gallery.
        a.rrect((21, 41, 59, 47), 1.2, P.WOOD_DARK, shade=0.3, line=1.0)
        for x in range(23, 59, 4):
            a.line([(x, 41.5), (x, 46.5)], 0.6, P.INK, opacity=140)
        _cone_roof(a, cx, 41, 17, 26, roof, seed)
        _window(a, cx, 52, 3.2, 4.5)
        _shield(a, cx, 63, 6.2, side)
        draw_flag(a, cx, 17, 12, side, cloth_w=11, wave=wave)
    elif kind == 2:
        # Stone keep: a square keep with a side face, battlements, a hanging banner and a flag on top.
        a.poly([(58, 32), (64, 28), (64, 86), (58, FOOT_Y)], P.darken(stone, 0.3), shade=0.2, line=1.1)
        a.rrect((16, 32, 58, FOOT_Y), 1.5, stone, shade=0.32, line=1.1)
        _blocks(a, (16, 33, 58, FOOT_Y), stone, seed, rows=9, cols=4)
        a.rrect((14, FOOT_Y - 6, 60, FOOT_Y + 1), 1.5, P.STONE_DARK, shade=0.3, line=1.0)
        _battlements(a, 15, 59, 31, stone, merlons=5, mh=6)
        a.poly([(59, 25), (65, 22), (65, 27), (59, 30)], P.darken(stone, 0.25), shade=0.1, line=0.8)
        _window(a, 27, 44, 3.4, 6)
        _window(a, 47, 44, 3.4, 6)
        # The hanging banner with the side's shape cue.
        a.poly([(30, 36), (44, 36), (44, 60), (37, 56), (30, 60)], sd.main, shade=0.3, line=0.9, kind="vert")
        a.stroke([(29, 36), (45, 36)], 1.6, P.GOLD, line=0.5)
        a.shape_cue(sd.shape, 37, 46, 4.6, P.lighten(sd.light, 0.5), shade=0.1, line=0.6)
        _door(a, cx - 3, FOOT_Y - 6, 11, 15)
        a.stroke([(cx - 3, 22), (cx - 3, 6)], 1.4, P.WOOD_DARK, line=0.5)
        draw_flag(a, cx - 3, 22, 17, side, cloth_w=14, wave=wave, pole=False)
        a.circle(cx - 3, 5.5, 1.4, P.GOLD, shade=0.2, line=0.5)
    else:
        # Citadel: a tall central keep between two round towers, a curtain wall with a gate.
        _round_tower(a, 15, 40, 86, 8.5, stone, roof, seed + 1, roof_h=20, side=side, flag=False)
        _round_tower(a, 65, 40, 86, 8.5, stone, roof, seed + 2, roof_h=20, side=side, flag=False)
        a.rrect((28, 22, 52, 70), 1.2, P.lighten(stone, 0.06), shade=0.32, line=1.1)
        _blocks(a, (28, 23, 52, 70), stone, seed + 3, rows=8, cols=3)
        _battlements(a, 28, 52, 21, stone, merlons=4, mh=5)
        _window(a, 34, 34, 3, 5.5)
        _window(a, 46, 34, 3, 5.5)
        draw_flag(a, 40, 15, 14, side, cloth_w=13, wave=wave)
        # The curtain wall and gate.
        a.rrect((10, 62, 70, FOOT_Y), 1.2, stone, shade=0.3, line=1.1)
        _blocks(a, (10, 63, 70, FOOT_Y), stone, seed + 4, rows=4, cols=7)
        _battlements(a, 11, 69, 61, stone, merlons=7, mh=4)
        _door(a, cx, FOOT_Y, 12, 17)
        _shield(a, cx, 50, 6.5, side)
        for x in (15, 65):
            draw_flag(a, x, 21, 10, side, cloth_w=9, wave=wave + 0.3)
    a.outline(0.9)
    return a.finish()


def mini_tower(side, kind, scale):
    """A tower picture scaled for scenery (the start-up screen)."""
    big = tower(side, kind)
    return big.resize((max(1, int(big.width * scale)), max(1, int(big.height * scale))), resample=1)
