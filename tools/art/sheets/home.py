"""The home hub: "HomeLayer/homelayer" (the background, the six navigation tiles, the settings and offer-wall
buttons, and the frames of the four looping decorations over the background)."""
import math
import random

from PIL import Image

from kit import buildings, palette as P, scenery, sheet
from kit.canvas import Art

from . import _menu as M

W, H = 1280, 720
BATTLE_TILE = (300, 236)
TILE = (196, 176)

# Tile colours: the ribbon and the glow behind each picture.
COLOURS = {
    "battle": (206, 70, 52),
    "towers": (62, 128, 214),
    "heroes": (140, 84, 196),
    "talents": (52, 150, 160),
    "props": (236, 146, 44),
    "tasks": (76, 160, 78),
}


def background():
    """A castle town at dusk above a stone terrace: the gate of the campaign stands in the middle, the terrace
    in front carries the row of tiles."""
    ss = 2
    a = scenery.sky(W, H, [(0.0, (30, 46, 92)), (0.4, (70, 98, 160)), (0.62, (232, 170, 126)),
                           (0.7, (246, 206, 150)), (1.0, (246, 206, 150))], ss)
    glow = Art(W, H, ss)
    glow.ellipse((440, 200, 840, 520), (255, 236, 190), shade=0, opacity=120)
    glow.blur(60)
    a.layer(glow)
    clouds = Art(W, H, ss)
    rng = random.Random(11)
    for cx, cy, s in ((180, 150, 1.0), (470, 100, 0.7), (930, 120, 0.9), (1160, 190, 0.6)):
        for _ in range(6):
            dx, dy = rng.uniform(-70, 70) * s, rng.uniform(-14, 14) * s
            r = rng.uniform(24, 40) * s
            clouds.ellipse((cx + dx - r * 1.6, cy + dy - r * 0.6, cx + dx + r * 1.6, cy + dy + r * 0.6),
                           (250, 232, 226), shade=0, opacity=70)
    clouds.blur(6)
    a.layer(clouds)
    a.poly(scenery.hill_outline(-10, W + 10, 360, 50, 31, H, 4), (120, 118, 170), shade=0.12, kind="vert")
    a.poly(scenery.hill_outline(-10, W + 10, 400, 36, 32, H, 3), (98, 124, 140), shade=0.12, kind="vert")
    # The castle on the hill: a keep flanked by towers, blue banners of the player.
    for side, kind, x, y, scale in ((0, 2, 450, 410, 1.5), (0, 3, 640, 372, 2.4), (0, 2, 830, 410, 1.5),
                                    (0, 1, 330, 436, 1.1), (0, 1, 950, 436, 1.1)):
        pic = buildings.tower(side, kind)
        w, h = int(pic.width * scale), int(pic.height * scale)
        a.paste(pic.resize((w, h), Image.LANCZOS), (x - w / 2, y - buildings.FOOT_Y * scale))
    a.poly(scenery.hill_outline(-10, W + 10, 440, 24, 33, H, 3), (86, 142, 74), shade=0.2, kind="vert")
    a.poly(scenery.hill_outline(-10, W + 10, 470, 18, 34, H, 3), (66, 122, 60), shade=0.22, kind="vert")
    rng = random.Random(5)
    for _ in range(26):
        x = rng.uniform(0, W)
        if 300 < x < 980:
            continue
        y = 470 + rng.uniform(-6, 20)
        if rng.random() < 0.6:
            scenery.conifer(a, x, y, rng.uniform(24, 40), line=0.6, shadow=False)
        else:
            scenery.round_tree(a, x, y, rng.uniform(22, 34), line=0.6, shadow=False, seed=int(x))
    # The stone terrace in front (the tiles stand on it).
    top = 520
    a.rrect((-10, top, W + 10, H + 10), 0, P.STONE_DARK, shade=0.2, kind="vert")
    a.rrect((-10, top, W + 10, top + 14), 0, P.STONE_LIGHT, shade=0.3, line=1.2)
    rng = random.Random(7)
    for row in range(6):
        y0 = top + 14 + row * 32
        off = 0 if row % 2 == 0 else 40
        for col in range(-1, 17):
            x0 = col * 80 + off + rng.uniform(-3, 3)
            a.rrect((x0 + 2, y0 + 2, x0 + 78, y0 + 30), 4, P.mix(P.STONE, P.STONE_DARK, rng.uniform(0.1, 0.5)),
                    shade=0.25, line=0.8)
    fade = Art(W, H, ss)
    fade.rrect((-10, top + 10, W + 10, top + 60), 0, P.SHADOW, shade=0, opacity=90)
    fade.blur(14)
    a.layer(fade)
    return a.finish()


# ---- tile pictures --------------------------------------------------------------------------------------------

def battle_icon(a, cx, cy, r):
    M.draw_shield(a, cx, cy + r * 0.05, r * 1.0, r * 1.2, (190, 44, 40))
    a.shape_cue("circle", cx, cy - r * 0.05, r * 0.22, P.SIDES[0].light, shade=0.2, line=1.0)
    M.draw_sword(a, cx - r * 1.05, cy + r * 0.85, cx + r * 0.95, cy - r * 0.95, r * 0.16)
    M.draw_sword(a, cx + r * 1.05, cy + r * 0.85, cx - r * 0.95, cy - r * 0.95, r * 0.16)


def towers_icon(a, cx, cy, r):
    pic = buildings.tower(0, 3)
    scale = r * 2.2 / pic.height
    w, h = pic.width * scale, pic.height * scale
    a.paste(pic.resize((int(w), int(h)), Image.LANCZOS), (cx - w / 2, cy - h * 0.5))


def heroes_icon(a, cx, cy, r):
    M.draw_helmet(a, cx, cy + r * 0.15, r * 0.95)


def talents_icon(a, cx, cy, r):
    for k, (dx, dy, rr, col) in enumerate(((-0.7, 0.35, 0.5, (80, 190, 200)), (0.7, 0.35, 0.5, (236, 96, 120)),
                                            (0.0, -0.05, 0.8, (150, 96, 236)))):
        M.draw_gem(a, cx + dx * r, cy + dy * r, rr * r, col)


def props_icon(a, cx, cy, r):
    M.draw_potion(a, cx - r * 0.45, cy + r * 0.2, r * 0.62, (226, 76, 46))
    M.draw_potion(a, cx + r * 0.5, cy + r * 0.25, r * 0.55, (70, 150, 236))


def tasks_icon(a, cx, cy, r):
    M.draw_scroll(a, cx, cy, r * 1.5, r * 1.8)


ICONS = {"battle": battle_icon, "towers": towers_icon, "heroes": heroes_icon, "talents": talents_icon,
         "props": props_icon, "tasks": tasks_icon}


def nav_tile(name, state):
    w, h = BATTLE_TILE if name == "battle" else TILE
    return M.tile(w, h, ICONS[name], COLOURS[name], state)


# ---- decorations ------------------------------------------------------------------------------------------------

def portal_ring(w=420, h=340):
    """A glowing ring of nine rays behind the gate of the campaign; turned by 40 degrees it looks the same."""
    a = Art(w, h)
    cx, cy = w / 2, h / 2
    glow = Art(w, h)
    glow.ellipse((w * 0.08, h * 0.08, w * 0.92, h * 0.92), (255, 214, 120), shade=0, opacity=90)
    glow.blur(18)
    a.layer(glow)
    for k in range(9):
        ang = 2 * math.pi * k / 9
        pts = [(cx + math.cos(ang - 0.07) * w * 0.3, cy + math.sin(ang - 0.07) * h * 0.3),
               (cx + math.cos(ang) * w * 0.49, cy + math.sin(ang) * h * 0.49),
               (cx + math.cos(ang + 0.07) * w * 0.3, cy + math.sin(ang + 0.07) * h * 0.3)]
        a.poly(pts, (255, 238, 170), shade=0, opacity=150)
    a.blur(1.5)
    return a.finish()


def rune(k, size=40):
    """A glowing rune, one of three."""
    a = Art(size, size)
    c = size / 2
    glow = Art(size, size)
    glow.circle(c, c, size * 0.4, (150, 255, 170), shade=0, opacity=120)
    glow.blur(size * 0.12)
    a.layer(glow)
    strokes = [
        [[(0.5, 0.15), (0.5, 0.85)], [(0.5, 0.35), (0.75, 0.2)], [(0.5, 0.55), (0.25, 0.4)]],
        [[(0.3, 0.15), (0.3, 0.85)], [(0.3, 0.15), (0.7, 0.4), (0.3, 0.6)], [(0.3, 0.6), (0.72, 0.85)]],
        [[(0.25, 0.8), (0.5, 0.15), (0.75, 0.8)], [(0.35, 0.55), (0.65, 0.55)]],
    ][k]
    for line in strokes:
        a.stroke([(x * size, y * size) for x, y in line], size * 0.09, (220, 255, 226), line=0)
    return a.finish()


@sheet.sheet("HomeLayer/homelayer")
def homelayer():
    frames = {"homelayer_bg.png": background}
    for name in ICONS:
        for state in ("normal", "pressed"):
            frames["homelayer_%s_%s.png" % (name, state)] = (lambda n=name, s=state: nav_tile(n, s))
    for state in ("normal", "pressed"):
        frames["homelayer_set_%s.png" % state] = (lambda s=state: M.round_symbol_button(
            lambda a, cx, cy, r: M.draw_gear(a, cx, cy, r * 1.1, P.WHITE), "blue", s))
        frames["homelayer_offer_%s.png" % state] = (lambda s=state: M.round_symbol_button(
            lambda a, cx, cy, r: M.draw_chest(a, cx, cy + r * 0.1, r * 1.9, r * 1.5), "green", s, size=72))
    frames.update({
        "homelayer_fx_portal.png": portal_ring,
        "homelayer_fx_spark.png": lambda: M.sparkle(40),
        "homelayer_fx_smoke.png": lambda: M.puff(48),
        "homelayer_fx_rune1.png": lambda: rune(0),
        "homelayer_fx_rune2.png": lambda: rune(1),
        "homelayer_fx_rune3.png": lambda: rune(2),
    })
    return frames
