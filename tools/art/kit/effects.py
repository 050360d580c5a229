"""Effect frames: sparks, glows, fire, frost, lightning, horn blasts, blade lights, heals and shadows. Each
function draws frame `i` of `n` of one effect as a finished picture; the game's effect trees show the frames in
turn (and may move, scale and fade them). Effects are bright, drawn without outlines, and read at a glance.
"""
import math
import random

from PIL import Image, ImageChops, ImageDraw

from . import palette as P
from .canvas import Art, smooth


def _t(i, n):
    return i / max(1, n - 1)


def _glow(a, cx, cy, rx, ry, colour, opacity, blur=None, fit=0):
    """A soft glow; with `fit` (target pixels) it fades out that far inside the picture's border, so that a glow
    wider than its frame never ends in the frame's straight edge."""
    g = Art(a.w, a.h)
    g.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), colour, shade=0, opacity=int(max(0, min(255, opacity))))
    g.blur(blur if blur is not None else max(1.0, min(rx, ry) * 0.35))
    if fit:
        _fade_border(g, fit)
    a.layer(g)


def _fade_border(art, margin):
    w, h = art.im.size
    steps = max(1, int(margin * art.ss))
    mask = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(mask)
    for k in range(steps + 1):
        draw.rectangle((k, k, w - 1 - k, h - 1 - k), fill=int(255 * k / steps))
    art.im.putalpha(ImageChops.multiply(art.im.getchannel("A"), mask))


def spark(i, n, size=64, colour=(255, 214, 90), seed=1):
    """An impact: a white core and rays flying out, fading."""
    a = Art(size, size)
    t = _t(i, n)
    c = size / 2
    rng = random.Random(seed)
    _glow(a, c, c, size * (0.18 + 0.2 * t), size * (0.18 + 0.2 * t), colour, 200 * (1 - t) ** 1.5)
    for k in range(9):
        ang = 2 * math.pi * k / 9 + rng.uniform(-0.2, 0.2)
        r0 = size * (0.08 + 0.3 * t)
        r1 = r0 + size * (0.22 * (1 - t) + 0.04)
        w = max(0.8, 3.2 * (1 - t))
        a.stroke([(c + math.cos(ang) * r0, c + math.sin(ang) * r0), (c + math.cos(ang) * r1, c + math.sin(ang) * r1)],
                 w, P.lighten(colour, 0.4), opacity=int(255 * (1 - t) ** 0.8))
    if t < 0.5:
        a.circle(c, c, size * 0.12 * (1 - t * 1.6), P.WHITE, shade=0, opacity=230)
    return a.finish()


def pulse(i, n, size=64, colour=(120, 200, 255)):
    """A soft glow swelling and fading (looping effects, pick-ups)."""
    a = Art(size, size)
    t = _t(i, n)
    c = size / 2
    s = math.sin(math.pi * t)
    _glow(a, c, c, size * (0.2 + 0.18 * s), size * (0.2 + 0.18 * s), colour, 90 + 120 * s)
    _glow(a, c, c, size * 0.1, size * 0.1, P.WHITE, 120 + 100 * s, blur=2)
    return a.finish()


def ring(i, n, w=96, h=48, colour=(255, 236, 150)):
    """An expanding flat ring on the ground."""
    a = Art(w, h)
    t = _t(i, n)
    rx, ry = w * (0.12 + 0.36 * t), h * (0.12 + 0.36 * t)
    op = int(255 * (1 - t))
    a.ellipse((w / 2 - rx, h / 2 - ry, w / 2 + rx, h / 2 + ry), colour, shade=0, opacity=op)
    a.ellipse((w / 2 - rx + 3, h / 2 - ry + 2, w / 2 + rx - 3, h / 2 + ry - 2), (0, 0, 0, 0), shade=0)
    a.blur(0.6)
    return a.finish()


def sparkle(i, n, size=48, colour=(255, 240, 170)):
    """A four-pointed twinkle growing and shrinking."""
    a = Art(size, size)
    t = _t(i, n)
    s = math.sin(math.pi * t)
    c = size / 2
    r = size * 0.45 * s + 1
    _glow(a, c, c, r * 0.6, r * 0.6, colour, 160 * s)
    a.poly([(c, c - r), (c + r * 0.16, c - r * 0.16), (c + r, c), (c + r * 0.16, c + r * 0.16), (c, c + r),
            (c - r * 0.16, c + r * 0.16), (c - r, c), (c - r * 0.16, c - r * 0.16)], P.WHITE, shade=0,
           opacity=int(255 * min(1.0, s * 1.5)))
    return a.finish()


def dust(i, n, w=96, h=64, seed=3):
    """A puff of dust on the ground: a tower changing hands."""
    a = Art(w, h)
    t = _t(i, n)
    rng = random.Random(seed)
    for k in range(9):
        ang = math.pi * (0.05 + 0.9 * k / 8)
        d = w * (0.12 + 0.32 * t)
        x, y = w / 2 - math.cos(ang) * d, h * 0.75 - math.sin(ang) * d * 0.45
        r = w * (0.08 + 0.06 * t) * rng.uniform(0.8, 1.2)
        a.circle(x, y, r, (214, 196, 160), shade=0.25, opacity=int(220 * (1 - t)))
    a.blur(0.8)
    return a.finish()


def light_pillar(i, n, w=72, h=160, colour=(255, 244, 190)):
    """A pillar of light from the sky: a hero arriving."""
    a = Art(w, h)
    t = _t(i, n)
    s = math.sin(math.pi * t)
    width = w * (0.15 + 0.25 * s)
    g = Art(w, h)
    g.rrect((w / 2 - width / 2, 0, w / 2 + width / 2, h - 8), width / 2, colour, shade=0, opacity=int(60 + 150 * s))
    g.blur(4)
    a.layer(g)
    a.rrect((w / 2 - width / 5, 0, w / 2 + width / 5, h - 10), width / 5, P.WHITE, shade=0, opacity=int(180 * s))
    _glow(a, w / 2, h - 14, w * 0.45, 10, colour, 200 * s)
    return a.finish()


def gem(colour, size=40, shine=0.0):
    """The main tower's gem: a faceted jewel; `shine` 0..1 moves a glint across it."""
    a = Art(size, size)
    c = size / 2
    _glow(a, c, c, size * 0.42, size * 0.42, P.lighten(colour, 0.3), 90 + 60 * math.sin(math.pi * shine))
    r = size * 0.3
    pts = [(c, c - r * 1.2), (c + r, c - r * 0.2), (c + r * 0.6, c + r), (c - r * 0.6, c + r), (c - r, c - r * 0.2)]
    a.poly(pts, colour, shade=0.35, line=1.0)
    a.poly([(c, c - r * 1.2), (c + r * 0.45, c - r * 0.1), (c, c + r * 0.4), (c - r * 0.45, c - r * 0.1)],
           P.lighten(colour, 0.35), shade=0.1)
    gx = c - r + 2 * r * shine
    a.poly([(gx - 2, c - r * 0.7), (gx + 1, c - r * 0.7), (gx - 1, c + r * 0.3), (gx - 4, c + r * 0.3)], P.WHITE,
           shade=0, opacity=int(200 * math.sin(math.pi * shine)) if 0 < shine < 1 else 0)
    return a.finish()


# ---- props ------------------------------------------------------------------------------------------------

def _flame_pts(cx, cy, r, t, seed, tongues=5):
    rng = random.Random(seed)
    pts = []
    for k in range(tongues * 2 + 1):
        u = k / (tongues * 2)
        ang = math.pi * (1 + u)  # upper half: from the left round to the right
        rr = r * (1.0 + (0.55 + 0.25 * math.sin(t * 9 + k * 1.7)) * (k % 2 == 1)) * rng.uniform(0.92, 1.08)
        pts.append((cx + math.cos(ang) * r, cy + math.sin(ang) * rr * 1.3))
    for k in range(9):
        ang = math.pi * k / 8
        pts.append((cx + math.cos(ang) * r, cy + math.sin(ang) * r * 0.75))
    return smooth(pts, 2)


def fireball(i, n, w=48, h=96):
    """A fireball falling from the sky (the trail points up)."""
    a = Art(w, h)
    t = _t(i, n)
    c = w / 2
    head_y = h - w * 0.45
    trail = [(c + math.sin(t * 7 + k) * 2, head_y - k * h * 0.12) for k in range(7)]
    for k, (x, y) in enumerate(trail[1:], 1):
        r = w * 0.28 * (1 - k / 7)
        a.circle(x, y, r, P.FIRE[2 if k > 2 else 1], shade=0, opacity=int(200 * (1 - k / 7)))
    a.blur(1.5)
    _glow(a, c, head_y, w * 0.45, w * 0.45, P.FIRE[1], 160, fit=8)
    a.poly(_flame_pts(c, head_y + 2, w * 0.28, t * 5, 4), P.FIRE[2], shade=0.2)
    a.poly(_flame_pts(c, head_y + 4, w * 0.18, t * 5 + 1, 5), P.FIRE[1], shade=0.1)
    a.circle(c, head_y + 5, w * 0.1, P.FIRE[0], shade=0)
    return a.finish()


def fire_burst(i, n, size=128, seed=7):
    """The fire's explosion on a tower: a flash, a ball of flame, tongues of fire, then smoke."""
    a = Art(size, size)
    t = _t(i, n)
    c = size / 2
    base = size * 0.72
    rng = random.Random(seed)
    if t < 0.25:
        _glow(a, c, base - size * 0.2, size * (0.2 + 0.5 * t), size * (0.16 + 0.4 * t), P.FIRE[0], 240 - 400 * t)
    grow = min(1.0, t * 3)
    fade = 1 - max(0.0, (t - 0.55) / 0.45)
    # Smoke, rising as the fire dies.
    for k in range(6):
        sx = c + rng.uniform(-0.25, 0.25) * size
        sy = base - size * (0.25 + 0.35 * t) - k * 4
        r = size * (0.08 + 0.1 * t) * rng.uniform(0.8, 1.2)
        a.circle(sx, sy, r, (96, 86, 90), shade=0.2, opacity=int(170 * t * (1.2 - t)))
    # Flames.
    for k in range(5):
        dx = (k - 2) * size * 0.13 * grow
        r = size * (0.09 + 0.07 * (2 - abs(k - 2)) / 2) * (0.4 + 0.6 * grow) * (0.4 + 0.6 * fade)
        if r < 1:
            continue
        cy = base - r * 0.8
        a.poly(_flame_pts(c + dx, cy, r, t * 6 + k, seed + k), P.FIRE[2], shade=0.2, opacity=int(255 * fade))
        a.poly(_flame_pts(c + dx, cy + r * 0.25, r * 0.62, t * 6 + k + 2, seed + 10 + k), P.FIRE[1], shade=0.1,
               opacity=int(255 * fade))
        a.poly(_flame_pts(c + dx, cy + r * 0.45, r * 0.32, t * 6 + k + 4, seed + 20 + k), P.FIRE[0], shade=0,
               opacity=int(255 * fade))
    # Embers.
    for k in range(8):
        ang = rng.uniform(math.pi * 1.1, math.pi * 1.9)
        d = size * (0.1 + 0.4 * t) * rng.uniform(0.7, 1.1)
        a.circle(c + math.cos(ang) * d, base - size * 0.2 + math.sin(ang) * d, 1.6, P.FIRE[1], shade=0,
                 opacity=int(255 * fade))
    return a.finish()


def _shard(cx, cy, length, width, angle):
    ang = math.radians(angle)
    dx, dy = math.sin(ang), -math.cos(ang)
    nx, ny = -dy, dx
    return [(cx + nx * width, cy + ny * width), (cx + dx * length * 0.8 + nx * width * 0.7,
                                                  cy + dy * length * 0.8 + ny * width * 0.7),
            (cx + dx * length, cy + dy * length), (cx + dx * length * 0.8 - nx * width * 0.7,
                                                   cy + dy * length * 0.8 - ny * width * 0.7),
            (cx - nx * width, cy - ny * width)]


ICE_SHARDS = [(-0.30, 44, 0.30), (-0.18, 70, -20), (-0.05, 86, 8), (0.1, 78, 18), (0.24, 60, 30), (0.34, 40, 45),
              (-0.38, 30, -48), (0.0, 52, -6)]


def ice_grow(i, n, w=112, h=128):
    """Ice growing over a tower: crystals rising from the ground until they lock it in a block of frost."""
    a = Art(w, h)
    t = _t(i, n)
    base = h - 10
    _glow(a, w / 2, base - 30, w * 0.45 * t + 4, 50 * t + 4, P.FROST[1], 110 * t, fit=14)
    a.ellipse((w * 0.1, base - 8, w * 0.9, base + 6), P.FROST[0], shade=0.2, opacity=int(200 * min(1, t * 2)))
    for k, (dx, length, angle) in enumerate(ICE_SHARDS):
        grow = max(0.0, min(1.0, t * 1.6 - k * 0.07))
        if grow <= 0:
            continue
        pts = _shard(w / 2 + dx * w, base, length * grow, 7 + 3 * (k % 3), angle)
        a.poly(pts, P.FROST[1], shade=0.35, line=1.0, line_colour=P.FROST[3], opacity=200)
        a.poly(pts[:3] + [((pts[0][0] + pts[4][0]) / 2, (pts[0][1] + pts[4][1]) / 2)], P.FROST[0], shade=0,
               opacity=140)
    if t > 0.8:  # frost sparkles on the finished block
        for x, y in ((0.3, 0.4), (0.62, 0.3), (0.5, 0.62)):
            a.poly([(w * x, h * y - 4), (w * x + 1, h * y - 1), (w * x + 4, h * y), (w * x + 1, h * y + 1),
                    (w * x, h * y + 4), (w * x - 1, h * y + 1), (w * x - 4, h * y), (w * x - 1, h * y - 1)],
                   P.WHITE, shade=0, opacity=int(255 * (t - 0.8) * 5))
    return a.finish()


def ice_shatter(i, n, w=128, h=128, seed=11):
    """The ice bursting apart: shards flying out and falling, frost mist."""
    a = Art(w, h)
    t = _t(i, n)
    base = h - 14
    rng = random.Random(seed)
    _glow(a, w / 2, base - 30, w * (0.25 + 0.25 * t), 40 + 20 * t, P.FROST[0], 180 * (1 - t))
    for k in range(14):
        ang = rng.uniform(-math.pi * 0.9, -math.pi * 0.1)
        speed = rng.uniform(0.25, 0.5) * w
        x = w / 2 + math.cos(ang) * speed * t
        y = base - 30 + math.sin(ang) * speed * t + 60 * t * t
        pts = _shard(x, y, rng.uniform(8, 16) * (1 - 0.4 * t), rng.uniform(2.5, 4), rng.uniform(0, 360))
        a.poly(pts, P.FROST[1], shade=0.3, line=0.8, line_colour=P.FROST[3], opacity=int(255 * (1 - t ** 2)))
    return a.finish()


def _bolt_points(x0, y0, x1, y1, seed, jag=0.18, steps=9):
    rng = random.Random(seed)
    pts = [(x0, y0)]
    for k in range(1, steps):
        u = k / steps
        off = rng.uniform(-1, 1) * jag * abs(y1 - y0) * (1 - abs(0.5 - u))
        pts.append((x0 + (x1 - x0) * u + off * 0.5, y0 + (y1 - y0) * u))
    pts.append((x1, y1))
    return pts


def bolt_strike(i, n, w=96, h=240):
    """Lightning striking a tower from the sky: the bolt, its branches, the burst of light where it lands."""
    a = Art(w, h)
    t = _t(i, n)
    ground = h - 14
    on = [1.0, 0.55, 1.0, 0.8, 0.45, 0.25, 0.1, 0.0][min(7, int(t * 7.99))]
    seed = 20 + (i // 2)
    pts = _bolt_points(w / 2 + 8, 0, w / 2, ground - 6, seed)
    if on > 0:
        g = Art(w, h)
        g.stroke(pts, 14, P.BOLT[2], opacity=int(150 * on))
        g.blur(4)
        a.layer(g)
        a.stroke(pts, 5, P.BOLT[1], opacity=int(255 * on))
        a.stroke(pts, 2, P.WHITE, opacity=int(255 * on))
        for b in (3, 6):
            bx, by = pts[b]
            branch = _bolt_points(bx, by, bx + (22 if b == 3 else -20), by + 40, seed + b, steps=4)
            a.stroke(branch, 2.5, P.BOLT[1], opacity=int(220 * on))
            a.stroke(branch, 1, P.WHITE, opacity=int(220 * on))
    burst = math.sin(math.pi * min(1.0, t * 1.6))
    _glow(a, w / 2, ground - 6, w * 0.42 * burst + 2, 18 * burst + 2, P.BOLT[0], 230 * burst)
    for k in range(6):
        ang = math.pi * (1.05 + 0.9 * k / 5)
        d = w * 0.2 + w * 0.25 * t
        a.stroke([(w / 2 + math.cos(ang) * d * 0.5, ground - 6 + math.sin(ang) * d * 0.3),
                  (w / 2 + math.cos(ang) * d, ground - 6 + math.sin(ang) * d * 0.6)], 2, P.BOLT[1],
                 opacity=int(255 * (1 - t)))
    return a.finish()


def bolt_flash(i, n, size=128):
    """The sky flashing as lightning is called: a bright glow to be scaled over the screen."""
    a = Art(size, size)
    t = _t(i, n)
    s = [1.0, 0.4, 0.9, 0.3][min(3, int(t * 3.99))]
    _glow(a, size / 2, size / 2, size * 0.3, size * 0.3, (230, 226, 255), 230 * s, blur=size * 0.09)
    return a.finish()


def horn_blast(i, n, size=128):
    """The horn sounding over a tower: golden waves spreading and rising marks of speed."""
    a = Art(size, size)
    t = _t(i, n)
    c = size / 2
    for k in range(3):
        u = (t + k / 3) % 1.0
        rx, ry = size * (0.15 + 0.33 * u), size * (0.08 + 0.17 * u)
        op = int(255 * (1 - u) ** 0.7)
        a.ellipse((c - rx, c + 20 - ry, c + rx, c + 20 + ry), P.HORN[1], shade=0, line=1.0, line_colour=P.HORN[3],
                  opacity=op)
        a.ellipse((c - rx + 4.5, c + 20 - ry + 3, c + rx - 4.5, c + 20 + ry - 3), (0, 0, 0, 0), shade=0)
    for k, x in enumerate((0.28, 0.5, 0.72)):  # chevrons rising: faster
        u = (t + k * 0.33) % 1.0
        y = size * (0.75 - 0.55 * u)
        op = int(255 * math.sin(math.pi * u))
        a.stroke([(size * x - 7, y + 5), (size * x, y - 2), (size * x + 7, y + 5)], 3.2, P.HORN[0], line=1.0,
                 line_colour=P.HORN[3], opacity=op)
    return a.finish()


# ---- hero effects ---------------------------------------------------------------------------------------

def slash(i, n, w=128, h=96, colour=(220, 236, 255), start=-60, sweep=140, radius=0.4, thickness=0.26,
          core=P.WHITE):
    """A blade light: a crescent sweeping through `sweep` degrees from `start` (0 = up, clockwise), fading."""
    a = Art(w, h)
    t = _t(i, n)
    c = (w * 0.42, h * 0.55)
    head = start + sweep * (0.3 + 0.7 * min(1.0, t * 1.6))
    tail = start + sweep * max(0.0, t * 1.5 - 0.5)
    fade = 1 - max(0.0, (t - 0.6) / 0.4)
    if abs(head - tail) < 2:
        return a.finish()
    steps = 16
    outer, inner = [], []
    R = min(w, h) * radius * 1.5
    for k in range(steps + 1):
        u = k / steps
        ang = math.radians(tail + (head - tail) * u)
        th = thickness * R * math.sin(math.pi * u) ** 0.6
        x, y = math.sin(ang), -math.cos(ang)
        outer.append((c[0] + x * R, c[1] + y * R * 0.75))
        inner.append((c[0] + x * (R - th), c[1] + y * (R - th) * 0.75))
    g = Art(w, h)
    g.poly(outer + inner[::-1], colour, shade=0, opacity=int(200 * fade))
    g.blur(3)
    a.layer(g)
    a.poly(outer + inner[::-1], colour, shade=0, opacity=int(240 * fade))
    mid = [((o[0] * 3 + q[0]) / 4, (o[1] * 3 + q[1]) / 4) for o, q in zip(outer, inner)]
    a.stroke(mid[2:-2], 2.6, core, opacity=int(255 * fade))
    return a.finish()


def heal_ring(i, n, w=128, h=64):
    """The ground part of a heal: a green circle of light with runes turning in it."""
    a = Art(w, h)
    t = _t(i, n)
    s = math.sin(math.pi * t)
    cx, cy = w / 2, h / 2
    _glow(a, cx, cy, w * 0.46 * (0.6 + 0.4 * s), h * 0.42 * (0.6 + 0.4 * s), P.HEAL[1], 150 * s)
    a.ellipse((cx - w * 0.4, cy - h * 0.36, cx + w * 0.4, cy + h * 0.36), P.HEAL[0], shade=0, opacity=int(230 * s))
    a.ellipse((cx - w * 0.37, cy - h * 0.31, cx + w * 0.37, cy + h * 0.31), (0, 0, 0, 0), shade=0)
    for k in range(6):
        ang = 2 * math.pi * (k / 6 + t * 0.25)
        x, y = cx + math.cos(ang) * w * 0.3, cy + math.sin(ang) * h * 0.25
        a.stroke([(x - 3, y), (x + 3, y)], 1.6, P.HEAL[0], opacity=int(255 * s))
        a.stroke([(x, y - 3), (x, y + 3)], 1.6, P.HEAL[0], opacity=int(255 * s))
    return a.finish()


def heal_rise(i, n, w=96, h=128, seed=31):
    """The upper part of a heal: green crosses and sparks rising around the hero."""
    a = Art(w, h)
    t = _t(i, n)
    rng = random.Random(seed)
    _glow(a, w / 2, h * 0.6, w * 0.35, h * 0.38, P.HEAL[1], 90 * math.sin(math.pi * t))
    for k in range(8):
        x = w * rng.uniform(0.18, 0.82)
        phase = rng.uniform(0, 0.5)
        u = (t + phase) % 1.0
        y = h * (0.92 - 0.8 * u)
        size = rng.uniform(3.5, 6)
        op = int(255 * math.sin(math.pi * u))
        a.stroke([(x - size, y), (x + size, y)], size * 0.55, P.HEAL[0], line=0.8, line_colour=P.HEAL[2], opacity=op)
        a.stroke([(x, y - size), (x, y + size)], size * 0.55, P.HEAL[0], line=0.8, line_colour=P.HEAL[2], opacity=op)
    return a.finish()


def quake(i, n, w=192, h=96, seed=41):
    """A blow that shakes the road: a shock ring, cracks in the ground and flying rocks."""
    a = Art(w, h)
    t = _t(i, n)
    cx, cy = w / 2, h * 0.62
    rng = random.Random(seed)
    fade = 1 - t
    for k in range(7):  # cracks
        ang = math.pi * 2 * k / 7 + 0.3
        length = w * 0.42 * min(1.0, t * 3)
        pts = [(cx, cy)]
        for s in range(1, 5):
            d = length * s / 4
            pts.append((cx + math.cos(ang) * d + rng.uniform(-4, 4), cy + math.sin(ang) * d * 0.45 + rng.uniform(-2, 2)))
        a.stroke(pts, 2.2, (70, 50, 36), opacity=int(230 * fade))
        a.stroke(pts, 0.8, (255, 160, 80), opacity=int(200 * fade * (1 - t)))
    rx, ry = w * (0.1 + 0.4 * t), h * (0.08 + 0.3 * t)
    a.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), (236, 200, 150), shade=0, opacity=int(200 * fade))
    a.ellipse((cx - rx + 4, cy - ry + 2.5, cx + rx - 4, cy + ry - 2.5), (0, 0, 0, 0), shade=0)
    for k in range(8):  # rocks thrown up and falling
        ang = rng.uniform(math.pi * 1.1, math.pi * 1.9)
        sp = rng.uniform(0.2, 0.45) * w
        x = cx + math.cos(ang) * sp * t
        y = cy + math.sin(ang) * sp * t * 0.7 + 70 * t * t
        r = rng.uniform(2.5, 4.5)
        if y < h - r:
            a.circle(x, y, r, P.STONE, shade=0.35, line=0.8, opacity=int(255 * fade))
    return a.finish()


def whirl(i, n, size=128, colour=(255, 170, 90)):
    """A spinning sweep of a great axe: arcs of light all round the hero."""
    a = Art(size, size)
    t = _t(i, n)
    c = size / 2
    fade = math.sin(math.pi * t)
    for k in range(2):
        start = 360 * t * 1.5 + 180 * k
        pts_o, pts_i = [], []
        for s in range(13):
            ang = math.radians(start + 150 * s / 12)
            R = size * 0.42
            th = size * 0.1 * math.sin(math.pi * s / 12)
            pts_o.append((c + math.sin(ang) * R, c * 1.1 - math.cos(ang) * R * 0.5))
            pts_i.append((c + math.sin(ang) * (R - th), c * 1.1 - math.cos(ang) * (R - th) * 0.5))
        a.poly(pts_o + pts_i[::-1], colour, shade=0, opacity=int(220 * fade))
    a.blur(0.8)
    return a.finish()


def iron_skin(size=112):
    """The berserker's iron skin: a steel-grey shell of light around him."""
    a = Art(size, size)
    c = size / 2
    _glow(a, c, c + 6, size * 0.36, size * 0.44, (210, 220, 236), 110)
    a.ellipse((c - size * 0.34, c + 6 - size * 0.42, c + size * 0.34, c + 6 + size * 0.42), (230, 236, 248),
              shade=0, opacity=170)
    a.ellipse((c - size * 0.31, c + 6 - size * 0.39, c + size * 0.31, c + 6 + size * 0.39), (0, 0, 0, 0), shade=0)
    for k in range(6):
        ang = 2 * math.pi * k / 6
        x, y = c + math.cos(ang) * size * 0.22, c + 6 + math.sin(ang) * size * 0.3
        a.poly([(x, y - 5), (x + 4, y - 2), (x + 4, y + 3), (x, y + 6), (x - 4, y + 3), (x - 4, y - 2)],
               (200, 210, 226), shade=0.3, line=0.8, opacity=180)
    return a.finish()


def shadow_pool(i, n, w=128, h=64, seed=51):
    """The assassin's shadow spreading on the ground, with wisps turning in it."""
    a = Art(w, h)
    t = _t(i, n)
    s = math.sin(math.pi * min(1.0, t * 1.2))
    cx, cy = w / 2, h / 2
    _glow(a, cx, cy, w * 0.45 * s + 2, h * 0.38 * s + 2, (70, 30, 110), 220 * s)
    a.ellipse((cx - w * 0.32 * s, cy - h * 0.26 * s, cx + w * 0.32 * s, cy + h * 0.26 * s), (24, 12, 40), shade=0,
              opacity=int(200 * s))
    for k in range(5):
        ang = 2 * math.pi * (k / 5 + t * 0.6)
        pts = []
        for u in range(6):
            a2 = ang + u * 0.25
            r = (0.1 + 0.05 * u) * w * s
            pts.append((cx + math.cos(a2) * r, cy + math.sin(a2) * r * 0.45))
        a.stroke(pts, 1.6, (180, 120, 255), opacity=int(220 * s))
    return a.finish()


def shadow_strike(i, n, w=144, h=112, seed=61):
    """The assassin's strike from nowhere: crossing cuts of violet light."""
    a = Art(w, h)
    t = _t(i, n)
    rng = random.Random(seed)
    for k in range(4):
        appear = k * 0.18
        u = (t - appear) / 0.45
        if u <= 0 or u >= 1.4:
            continue
        fade = 1 - max(0.0, (u - 0.6) / 0.8)
        ang = rng.uniform(-50, 50) + (90 if k % 2 else 0)
        length = w * 0.7 * min(1.0, u * 1.5)
        cx, cy = w * rng.uniform(0.38, 0.62), h * rng.uniform(0.4, 0.6)
        dx, dy = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        p0 = (cx - dx * length / 2, cy - dy * length / 2)
        p1 = (cx + dx * length / 2, cy + dy * length / 2)
        g = Art(w, h)
        g.stroke([p0, p1], 7, (170, 100, 255), opacity=int(160 * fade))
        g.blur(2)
        a.layer(g)
        a.stroke([p0, p1], 2.2, (236, 214, 255), opacity=int(255 * fade))
    return a.finish()


def smoke_puff(size=112, seed=71):
    """The assassin's haste: a ring of violet smoke at the feet."""
    a = Art(size, size)
    rng = random.Random(seed)
    c = size / 2
    for k in range(10):
        ang = 2 * math.pi * k / 10
        x, y = c + math.cos(ang) * size * 0.3, size * 0.72 + math.sin(ang) * size * 0.12
        r = size * rng.uniform(0.09, 0.13)
        a.circle(x, y, r, (120, 100, 150), shade=0.3, opacity=190)
    for k in range(4):
        a.circle(c + rng.uniform(-0.2, 0.2) * size, size * (0.45 - 0.1 * k), size * 0.07, (150, 130, 180), shade=0.3,
                 opacity=120)
    a.blur(1)
    return a.finish()


def empty(size=4):
    return Image.new("RGBA", (size, size), (0, 0, 0, 0))
