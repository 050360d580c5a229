"""Icons: coin, achievement point, the four props, stars, red point, tip bubble, achievement rank badges.
Each returns a finished picture (PIL RGBA image) of the size asked for; shapes scale with the size.
"""
import math

from . import palette as P
from .canvas import Art, smooth

PROP_NAMES = ["fire", "freeze", "lightning", "horn"]
# Medallion colours of the four props (0 fire, 1 freeze, 2 lightning, 3 horn).
PROP_DISCS = [(196, 64, 36), (54, 120, 196), (104, 72, 190), (64, 140, 74)]


def _star_points(cx, cy, r_out, r_in, n=5, rotation=-math.pi / 2):
    return [(cx + (r_out if i % 2 == 0 else r_in) * math.cos(rotation + i * math.pi / n),
             cy + (r_out if i % 2 == 0 else r_in) * math.sin(rotation + i * math.pi / n)) for i in range(2 * n)]


STAR_GOLD = (252, 194, 40)


def draw_star(art, cx, cy, r, full=True, line=None):
    line = max(0.8, r * 0.09) if line is None else line
    pts = _star_points(cx, cy, r, r * 0.48)
    if full:
        art.poly(pts, STAR_GOLD, shade=0.3, line=line, gloss=0.7)
        inner = _star_points(cx - r * 0.03, cy - r * 0.03, r * 0.5, r * 0.24)
        art.poly(inner, P.GOLD_LIGHT, shade=0.1, opacity=90)
    else:
        art.poly(pts, (92, 106, 146), shade=0.2, line=line)
        art.poly(_star_points(cx, cy + r * 0.05, r * 0.74, r * 0.35), (30, 38, 64), shade=-0.3)


def star(size=40, full=True):
    a = Art(size, size)
    draw_star(a, size / 2, size / 2 + size * 0.03, size * 0.46, full)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.03)
    return a.finish()


def draw_coin(art, cx, cy, r):
    line = max(0.8, r * 0.07)
    art.circle(cx, cy + r * 0.1, r, P.GOLD_DARK, shade=0.1, line=line)            # the coin's edge (thickness)
    art.circle(cx, cy, r, P.GOLD, shade=0.3, line=line)                           # its face
    art.circle(cx, cy, r * 0.74, P.darken(P.GOLD, 0.12), shade=-0.2)              # the sunk field
    art.poly(_star_points(cx, cy, r * 0.46, r * 0.2), P.GOLD_LIGHT, shade=0.25, line=max(0.6, r * 0.04),
             line_colour=P.GOLD_DARK)
    art.ellipse((cx - r * 0.62, cy - r * 0.78, cx - r * 0.05, cy - r * 0.38), P.HIGHLIGHT, shade=0, opacity=120)


def coin(size=40):
    a = Art(size, size)
    draw_coin(a, size / 2, size * 0.47, size * 0.42)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.03)
    return a.finish()


def coin_pile(size=72):
    """Three stacked coins: the coin shop, rewards."""
    a = Art(size, size)
    for dx, dy in ((-0.16, 0.1), (0.16, 0.1), (0.0, -0.1)):
        draw_coin(a, size * (0.5 + dx), size * (0.5 + dy), size * 0.3)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.03)
    return a.finish()


def draw_gem(art, cx, cy, r, colour=(120, 90, 230)):
    line = max(0.8, r * 0.07)
    top, mid, bot = cy - r * 0.8, cy - r * 0.2, cy + r * 0.95
    outer = [(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r, mid), (cx, bot), (cx - r, mid)]
    art.poly(outer, colour, shade=0.3, line=line)
    art.poly([(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r * 0.3, mid), (cx - r * 0.3, mid)],
             P.lighten(colour, 0.35), shade=0.1)
    art.poly([(cx - r * 0.3, mid), (cx + r * 0.3, mid), (cx, bot)], P.lighten(colour, 0.15), shade=0.2)
    art.poly([(cx - r, mid), (cx - r * 0.3, mid), (cx, bot)], P.darken(colour, 0.15), shade=0.1)
    art.poly([(cx - r * 0.42, top + r * 0.1), (cx - r * 0.1, top + r * 0.1), (cx - r * 0.28, mid - r * 0.08)],
             P.HIGHLIGHT, shade=0, opacity=170)


def point(size=40):
    """The achievement point: a violet gem."""
    a = Art(size, size)
    draw_gem(a, size / 2, size / 2, size * 0.44)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.03)
    return a.finish()


# ---- the four props ---------------------------------------------------------------------------------------

FLAME = [(0.0, -1.0), (0.2, -0.5), (0.42, -0.72), (0.44, -0.22), (0.66, -0.34), (0.72, 0.2), (0.6, 0.64),
         (0.3, 0.94), (0.0, 1.0), (-0.32, 0.92), (-0.62, 0.6), (-0.72, 0.12), (-0.56, -0.4), (-0.38, -0.1),
         (-0.26, -0.66)]


def flame_outline(cx, cy, r, scale=1.0, dy=0.0, sway=0.0):
    """A flame of height 2r around (cx, cy): tongues above, round below; `sway` bends the tips sideways."""
    pts = [(cx + (x + sway * (1 - y) * 0.25) * r * scale * 0.8, cy + dy + y * r * scale) for x, y in FLAME]
    return smooth(pts, 2)


def draw_flame(art, cx, cy, r, sway=0.0):
    art.poly(flame_outline(cx, cy, r, 1.0, 0, sway), P.FIRE[2], shade=0.25, line=max(0.7, r * 0.07))
    art.poly(flame_outline(cx, cy, r, 0.7, r * 0.3, sway), P.FIRE[1], shade=0.15)
    art.poly(flame_outline(cx, cy, r, 0.4, r * 0.58, sway), P.FIRE[0], shade=0.0)


def draw_snowflake(art, cx, cy, r, colour=P.FROST[0]):
    w = max(1.0, r * 0.16)
    for k in range(6):
        a = math.pi / 3 * k - math.pi / 2
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        art.stroke([(cx, cy), (ex, ey)], w, colour, line=max(0.6, r * 0.05))
        for t in (0.55,):
            bx, by = cx + r * t * math.cos(a), cy + r * t * math.sin(a)
            for s in (-1, 1):
                b = a + s * math.pi / 4
                art.stroke([(bx, by), (bx + r * 0.32 * math.cos(b), by + r * 0.32 * math.sin(b))], w * 0.8, colour,
                           line=max(0.6, r * 0.05))
    art.poly([(cx + r * 0.22 * math.cos(math.pi / 3 * i), cy + r * 0.22 * math.sin(math.pi / 3 * i))
              for i in range(6)], P.FROST[1], shade=0.1)


def draw_bolt(art, cx, cy, r, colour=(255, 222, 64)):
    pts = [(0.18, -1.0), (-0.5, 0.12), (-0.04, 0.12), (-0.28, 1.0), (0.52, -0.22), (0.06, -0.22), (0.36, -1.0)]
    art.poly([(cx + x * r * 0.9, cy + y * r) for x, y in pts], colour, shade=0.25, line=max(0.7, r * 0.07),
             gloss=0.6)


IVORY = (244, 230, 196)


def draw_horn(art, cx, cy, r):
    """A curved war horn: a thin mouthpiece at the lower left sweeping up to a wide bell at the upper right."""
    ox, oy, R = cx + r * 0.05, cy + r * 0.62, r * 0.95
    outer, inner = [], []
    n = 16
    for i in range(n + 1):
        t = i / n
        th = math.radians(172 - 128 * t)
        half = r * (0.07 + 0.3 * t ** 1.5)
        x, y = ox + R * math.cos(th), oy - R * math.sin(th) * 0.9
        nx, ny = math.cos(th), -math.sin(th)
        outer.append((x + nx * half, y + ny * half))
        inner.append((x - nx * half, y - ny * half))
    art.poly(outer + inner[::-1], IVORY, shade=0.35, line=max(0.8, r * 0.08))
    for t in (0.3, 0.62):
        i = int(round(t * n))
        art.stroke([outer[i], inner[i]], max(1.2, r * 0.13), P.GOLD, shade=0.2, line=max(0.5, r * 0.04))
    (x0, y0), (x1, y1) = outer[-1], inner[-1]
    bx, by = (x0 + x1) / 2, (y0 + y1) / 2
    rr = math.dist((x0, y0), (x1, y1)) / 2 + r * 0.05
    art.ellipse((bx - rr * 0.5, by - rr, bx + rr * 0.5, by + rr), P.GOLD, shade=0.3, line=max(0.7, r * 0.07))
    art.ellipse((bx - rr * 0.28, by - rr * 0.7, bx + rr * 0.28, by + rr * 0.7), P.HORN[3], shade=-0.2)
    art.circle(outer[0][0] * 0.5 + inner[0][0] * 0.5, outer[0][1] * 0.5 + inner[0][1] * 0.5, r * 0.1, P.GOLD,
               shade=0.2, line=max(0.5, r * 0.05))


PROP_DRAWERS = [draw_flame, draw_snowflake, draw_bolt, draw_horn]


def draw_medallion(art, cx, cy, r, disc, rim=P.GOLD, state="normal"):
    line = max(0.9, r * 0.06)
    if state == "select":  # chosen: a bright halo and a light rim
        halo = Art(art.w, art.h, art.ss)
        halo.circle(cx, cy, r * 1.04, (255, 240, 120), shade=0, opacity=255)
        halo.blur(max(1.0, r * 0.06))
        art.layer(halo)
        rim = P.GOLD_LIGHT
        disc = P.lighten(disc, 0.18)
    if state == "disable":
        disc, rim = P.grey(P.darken(disc, 0.1)), P.grey(rim)
    art.circle(cx, cy, r * 0.92, rim, shade=0.35, line=line)
    art.circle(cx, cy, r * 0.76, P.darken(disc, 0.35), shade=-0.2)
    art.circle(cx, cy, r * 0.7, disc, shade=0.35, kind="sphere")


def prop_icon(prop, size=96, state="normal"):
    """The prop's medallion: 0 fire, 1 freeze, 2 lightning, 3 horn; state "normal", "disable" or "select"."""
    a = Art(size, size)
    c = size / 2
    draw_medallion(a, c, c - size * 0.01, size * 0.46, PROP_DISCS[prop], state=state)
    sym = Art(size, size)
    PROP_DRAWERS[prop](sym, c, c, size * 0.27)
    if state == "disable":
        sym.im = sym.im.convert("LA").convert("RGBA")
        sym.fade(170)
    a.layer(sym)
    a.ellipse((c - size * 0.28, c - size * 0.36, c + size * 0.05, c - size * 0.16), P.HIGHLIGHT, shade=0,
              opacity=70 if state != "disable" else 30)
    a.drop_shadow(dy=size * 0.025, blur=size * 0.02)
    return a.finish()


def prop_symbol(prop, size=64):
    """The prop's symbol alone (no medallion), for cards and effects."""
    a = Art(size, size)
    PROP_DRAWERS[prop](a, size / 2, size / 2, size * 0.42)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.02)
    return a.finish()


# ---- markers ----------------------------------------------------------------------------------------------

def red_point(size=28):
    """The red dot that marks news on a button."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.42, P.WHITE, shade=0.1, line=max(0.8, size * 0.05))
    a.circle(c, c, size * 0.32, (226, 40, 36), shade=0.35, gloss=0.9)
    a.drop_shadow(dy=size * 0.04, blur=size * 0.03)
    return a.finish()


def tip_bubble(w=240, h=120, tail="left"):
    """A speech bubble of paper with its tail at the lower left (or right)."""
    a = Art(w, h)
    tail_h = h * 0.2
    body = (2, 2, w - 2, h - tail_h - 2)
    tx = w * 0.22 if tail == "left" else w * 0.78
    s = -1 if tail == "left" else 1
    tip = (tx + s * 14, h - 3)
    bottom = P.darken(P.PAPER, 0.1)
    a.poly([(tx - 13, body[3] - 10), (tx + 13, body[3] - 10), tip], bottom, shade=0, line=1.3)
    a.rrect(body, min(22, h * 0.22), P.PAPER, shade=0.1, line=1.3, kind="vert")
    a.poly([(tx - 11, body[3] - 6), (tx + 11, body[3] - 6), (tip[0] - s * 1.5, tip[1] - 3)], bottom, shade=0)
    a.rrect((body[0] + 8, body[1] + 5, body[2] - 8, body[1] + 11), 3, P.WHITE, shade=0, opacity=110)
    a.drop_shadow(dy=2.5, blur=1.5)
    return a.finish()


def question_sign(size=48):
    """The unknown-position sign: a question mark on a white disc with a red rim."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.44, (214, 56, 46), shade=0.3, line=max(0.9, size * 0.04))
    a.circle(c, c, size * 0.34, P.WHITE, shade=0.12)
    a.text((c, c + size * 0.02), "?", size * 0.5, (196, 44, 38), stroke=size * 0.012, stroke_colour=P.INK)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.03)
    return a.finish()


def _shield(cx, cy, w, h):
    pts = []
    for i in range(9):
        t = i / 8
        pts.append((cx - w / 2 + w * t, cy - h / 2 + h * 0.05 * math.sin(math.pi * t)))
    for i in range(13):
        t = i / 12
        ang = math.pi * t
        pts.append((cx + w / 2 * math.cos(ang), cy + h * 0.05 + h * 0.45 * math.sin(ang) ** 0.8))
    return pts


def achieve_badge(level, size=72):
    """The achievement rank badge of level 1 to 15: a shield in bronze (1-5), silver (6-10) or gold (11-15),
    with chevrons (1-5), stars (6-10) or a crown and stars (11-15)."""
    a = Art(size, size)
    band = (level - 1) // 5
    step = (level - 1) % 5 + 1
    metal = [(196, 120, 64), (196, 204, 218), P.GOLD][band]
    field = [(118, 54, 40), (48, 74, 132), (120, 32, 48)][band]
    c = size / 2
    if band >= 1:  # laurel wings behind the higher ranks
        for s in (-1, 1):
            for k in range(4):
                ang = math.radians(200 + 28 * k) if s < 0 else math.radians(-20 - 28 * k)
                lx, ly = c + s * 0 + size * 0.36 * math.cos(ang), c + size * 0.06 - size * 0.34 * math.sin(ang)
                a.ellipse((lx - size * 0.07, ly - size * 0.04, lx + size * 0.07, ly + size * 0.04),
                          (86, 150, 70) if band == 1 else P.GOLD_DARK, shade=0.2, line=size * 0.012)
    a.poly(_shield(c, c + size * 0.02, size * 0.66, size * 0.76), metal, shade=0.35, line=max(1, size * 0.025))
    a.poly(_shield(c, c + size * 0.03, size * 0.52, size * 0.62), field, shade=0.3)
    if band == 0:
        for k in range(step):
            y = c - size * 0.12 + k * size * 0.085 - (step - 1) * size * 0.03
            a.stroke([(c - size * 0.15, y), (c, y + size * 0.07), (c + size * 0.15, y)], size * 0.05, metal,
                     line=size * 0.012, shade=0.1)
    else:
        if band == 2:
            cy = c - size * 0.13
            a.poly([(c - size * 0.14, cy + size * 0.06), (c - size * 0.14, cy - size * 0.04),
                    (c - size * 0.07, cy + size * 0.01), (c, cy - size * 0.07), (c + size * 0.07, cy + size * 0.01),
                    (c + size * 0.14, cy - size * 0.04), (c + size * 0.14, cy + size * 0.06)], P.GOLD_LIGHT,
                   shade=0.2, line=size * 0.012)
        rows = [[0], [-1, 1], [-1, 0, 1], [-1, 1, -1, 1], [-1, 0, 1, -0.5, 0.5]][step - 1]
        for k, dx in enumerate(rows):
            row = 0 if len(rows) <= 3 or k < (3 if len(rows) == 5 else 2) else 1
            y = c + size * (0.04 if band == 2 else -0.02) + row * size * 0.14
            if len(rows) <= 3:
                y = c + size * (0.06 if band == 2 else 0.02)
            draw_star(a, c + dx * size * 0.13, y, size * 0.075, True, line=size * 0.01)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.025)
    return a.finish()


def lock(size=48):
    """A padlock: something not yet open (a map, a hero, a talent)."""
    a = Art(size, size)
    c = size / 2
    a.stroke([(c - size * 0.2, size * 0.48), (c - size * 0.2, size * 0.3)], size * 0.09, P.STEEL_DARK,
             line=size * 0.025, caps=False)
    a.stroke([(c + size * 0.2, size * 0.48), (c + size * 0.2, size * 0.3)], size * 0.09, P.STEEL_DARK,
             line=size * 0.025, caps=False)
    a.pie((c - size * 0.245, size * 0.1, c + size * 0.245, size * 0.52), 180, 360, P.STEEL_DARK, line=size * 0.025)
    a.pie((c - size * 0.155, size * 0.19, c + size * 0.155, size * 0.43), 180, 360, (0, 0, 0, 0), shade=0)
    a.rrect((c - size * 0.33, size * 0.42, c + size * 0.33, size * 0.9), size * 0.08, P.GOLD, shade=0.35,
            line=size * 0.03, gloss=0.5)
    a.circle(c, size * 0.6, size * 0.07, P.INK, shade=0)
    a.stroke([(c, size * 0.62), (c, size * 0.76)], size * 0.06, P.INK, caps=True)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.02)
    return a.finish()


def check(size=40, colour=(96, 206, 80)):
    """A tick: done, chosen."""
    a = Art(size, size)
    a.stroke([(size * 0.18, size * 0.52), (size * 0.42, size * 0.76), (size * 0.84, size * 0.22)], size * 0.16,
             colour, shade=0.2, line=size * 0.045)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.02)
    return a.finish()


def arrow_button(direction="right", state="normal", w=56, h=72, colour=P.GOLD):
    """A big chevron for paging left or right through cards."""
    a = Art(w, h)
    s = 1 if direction == "right" else -1
    col = P.darken(colour, 0.15) if state == "pressed" else colour
    if state == "disabled":
        col = P.grey(col)
    dy = 2 if state == "pressed" else 0
    cx = w / 2
    pts = [(cx - s * w * 0.28, h * 0.12 + dy), (cx + s * w * 0.34, h * 0.5 + dy), (cx - s * w * 0.28, h * 0.88 + dy),
           (cx - s * w * 0.28, h * 0.66 + dy), (cx + s * w * 0.02, h * 0.5 + dy), (cx - s * w * 0.28, h * 0.34 + dy)]
    a.poly(pts, col, shade=0.35, line=1.4, gloss=0.5 if state == "normal" else 0)
    if state != "pressed":
        a.drop_shadow(dy=2, blur=1)
    return a.finish()


def toggle(on=True, w=96, h=44):
    """A sliding switch (music, sound): green and knob right when on, grey and knob left when off."""
    a = Art(w, h)
    col = (86, 182, 80) if on else (110, 110, 118)
    a.rrect((1, 1, w - 1, h - 3), (h - 4) / 2, P.darken(col, 0.4), shade=0.1, line=1.3)
    a.rrect((3.5, 3.5, w - 3.5, h - 5.5), (h - 9) / 2, col, shade=-0.25)
    r = (h - 8) / 2
    cx = w - 4 - r if on else 4 + r
    a.circle(cx, (h - 2) / 2, r, P.lighten(P.STONE_LIGHT, 0.4), shade=0.3, line=1.3, gloss=0.6)
    a.drop_shadow(dy=1.5, blur=1)
    return a.finish()
