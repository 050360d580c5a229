"""Scenery drawn onto an Art: trees, bushes, rocks, hills and skies, for backgrounds and the battle field's
decoration tiles. Each function draws at (x, y) = the foot of the thing on the ground."""
import math
import random

from PIL import ImageDraw

from . import palette as P
from .canvas import Art, smooth

CANOPY = (64, 140, 62)
CONIFER = (38, 104, 64)
TRUNK = (112, 74, 42)


def conifer(a, x, y, h, colour=CONIFER, line=0.8, shadow=True):
    if shadow:
        a.ground_shadow(x + h * 0.12, y, h * 0.28, h * 0.07)
    a.rrect((x - h * 0.05, y - h * 0.22, x + h * 0.05, y), h * 0.02, TRUNK, shade=0.3, line=line)
    for k, (top, bottom, half) in enumerate(((0.0, 0.42, 0.22), (0.2, 0.66, 0.3), (0.4, 0.86, 0.38))):
        pts = [(x, y - h + top * h), (x + half * h, y - h + bottom * h), (x - half * h, y - h + bottom * h)]
        a.poly(pts, P.darken(colour, 0.06 * k), shade=0.35, line=line, kind="horz")


def round_tree(a, x, y, h, colour=CANOPY, line=0.8, shadow=True, seed=0):
    rng = random.Random(seed)
    if shadow:
        a.ground_shadow(x + h * 0.12, y, h * 0.36, h * 0.08)
    a.stroke([(x, y), (x, y - h * 0.4)], h * 0.1, TRUNK, shade=0.3, line=line)
    r = h * 0.3
    cy = y - h * 0.62
    for dx, dy, rr in ((-0.55, 0.25, 0.7), (0.55, 0.25, 0.7), (0.0, -0.2, 0.85), (0, 0.3, 0.7)):
        jx, jy = rng.uniform(-0.05, 0.05), rng.uniform(-0.05, 0.05)
        a.circle(x + (dx + jx) * r, cy + (dy + jy) * r, rr * r, colour, shade=0.4, line=line)
    a.circle(x - r * 0.35, cy - r * 0.35, r * 0.32, P.lighten(colour, 0.25), shade=0, opacity=110)


def bush(a, x, y, h, colour=CANOPY, line=0.8, shadow=True):
    if shadow:
        a.ground_shadow(x + h * 0.1, y, h * 0.6, h * 0.16)
    for dx, dy, rr in ((-0.35, -0.3, 0.38), (0.35, -0.3, 0.38), (0.0, -0.52, 0.42)):
        a.circle(x + dx * h, y + dy * h, rr * h, colour, shade=0.4, line=line)
    a.circle(x - h * 0.15, y - h * 0.7, h * 0.14, P.lighten(colour, 0.3), shade=0, opacity=110)


def rock(a, x, y, h, colour=P.STONE, line=0.8, shadow=True, seed=0):
    rng = random.Random(seed)
    if shadow:
        a.ground_shadow(x + h * 0.1, y, h * 0.7, h * 0.18)
    pts = []
    for i in range(7):
        ang = math.pi + math.pi * i / 6
        r = h * (0.62 + rng.uniform(-0.1, 0.08))
        pts.append((x + math.cos(ang) * r * 1.05, y + math.sin(ang) * r * 0.95))
    a.poly(smooth(pts, 1), colour, shade=0.4, line=line)
    a.poly([(x - h * 0.35, y - h * 0.3), (x - h * 0.05, y - h * 0.52), (x + h * 0.05, y - h * 0.3)],
           P.lighten(colour, 0.3), shade=0, opacity=120)


def hill_outline(x0, x1, base, amplitude, seed, bottom, waves=3):
    """A rolling hill line from x0 to x1 around height `base`, closed down to `bottom`."""
    rng = random.Random(seed)
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(waves)]
    freqs = [rng.uniform(0.6, 1.4) * (k + 1) for k in range(waves)]
    pts = []
    n = 64
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        t = (x - x0) / (x1 - x0)
        y = base + sum(amplitude / (k + 1) * math.sin(freqs[k] * t * 2 * math.pi + phases[k]) for k in range(waves))
        pts.append((x, y))
    return pts + [(x1, bottom), (x0, bottom)]


def sky(w, h, stops, ss=1):
    """A vertical gradient of colour stops [(t, colour), ...] as an Art."""
    a = Art(w, h, ss)
    d = ImageDraw.Draw(a.im)
    rows = h * ss
    for y in range(rows):
        t = y / max(1, rows - 1)
        col = stops[-1][1]
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                col = P.mix(c0, c1, (t - t0) / max(1e-6, t1 - t0))
                break
        d.line([(0, y), (w * ss, y)], fill=tuple(col) + (255,))
    return a


def ribbon(points, widths):
    """The outline of a band along `points` whose width goes from widths[0] to widths[1]: roads, rivers."""
    left, right = [], []
    n = len(points)
    for i, (x, y) in enumerate(points):
        (xa, ya), (xb, yb) = points[max(0, i - 1)], points[min(n - 1, i + 1)]
        dx, dy = xb - xa, yb - ya
        ln = math.hypot(dx, dy) or 1.0
        half = (widths[0] + (widths[1] - widths[0]) * i / max(1, n - 1)) / 2
        left.append((x - dy / ln * half, y + dx / ln * half))
        right.append((x + dy / ln * half, y - dx / ln * half))
    return left + right[::-1]
