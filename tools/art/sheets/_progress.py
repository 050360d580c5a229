"""Drawing helpers shared by the progression screens' sheets (tasks, heroes, talents, towers, props): the screen
board, plates and medallions, buttons that carry a coin for their price, flashes, and the hero figures. Not a
sheet module itself (its name starts with "_"); the screen modules import it."""
import math

from PIL import Image, ImageChops

from kit import buildings, icons, palette as P, ui
from kit.canvas import SS, Art, smooth

CN_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# The big board every progression screen stands on (BoardBg), and the title banner above it.
BOARD = (1264, 604)

HERO_PURPLE = (140, 92, 210)
TOWER_BLUE = (56, 112, 200)
PROP_ORANGE = (214, 120, 44)
CATEGORY_DISCS = [HERO_PURPLE, TOWER_BLUE, PROP_ORANGE]


def screen_board():
    return ui.board(BOARD[0], BOARD[1], "board")


def backdrop(w=1280, h=720):
    """A dark slate wall behind the board, lighter towards the middle, with faint stone courses."""
    a = Art(w, h, ss=1)
    steps = 24
    for i in range(steps):
        t = i / (steps - 1)
        col = P.mix((16, 20, 36), (34, 42, 70), 1 - abs(t - 0.45) * 1.6 if abs(t - 0.45) < 0.62 else 0)
        a.rrect((0, h * i / steps, w, h * (i + 1) / steps + 1), 0, col, shade=0)
    for row in range(0, h, 48):
        a.line([(0, row), (w, row)], 1.0, (10, 12, 24), opacity=90)
        off = 0 if (row // 48) % 2 else 60
        for x in range(off, w, 120):
            a.line([(x, row), (x, row + 48)], 1.0, (10, 12, 24), opacity=70)
    return a.finish()


def plate(w, h, face=P.BOARD_DARK, rim=P.GOLD_DARK, radius=None, alpha=255):
    """A small framed plate: behind a level number, a price, a requirement text."""
    a = Art(w, h)
    r = radius if radius is not None else min(h / 2, 14)
    a.rrect((1, 1, w - 1, h - 2), r, rim, shade=0.35, line=1.1)
    a.rrect((3.5, 3.5, w - 3.5, h - 4.5), max(1, r - 2.5), P.alpha(face, alpha), shade=0.15, kind="vert")
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def ring(size, colour=P.GOLD, width=None, glow=False):
    """A round frame (empty middle): item frames, the icon frame of a panel."""
    a = Art(size, size)
    c = size / 2
    wdt = width or size * 0.09
    if glow:
        a.circle(c, c, size * 0.49, (255, 226, 120), shade=0, opacity=90)
    a.circle(c, c, size * 0.46, colour, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.46 - wdt, (0, 0, 0, 0), shade=0)
    return a.finish()


def disc_plate(size, colour=P.BOARD_DARK, rim=P.GOLD):
    """A round plate with a rim: what an icon sits on."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.47, rim, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.40, P.darken(colour, 0.25), shade=-0.2)
    a.circle(c, c, size * 0.37, colour, shade=0.3)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def coin_button(w, h, colour, state):
    """A button with a coin on its left end: the game writes the price on it."""
    base = ui.button(w, h, colour, state)
    a = Art(w, h)
    a.paste(base, (0, 0))
    sink = 3 if state == "pressed" else 0
    coin = icons.coin(int(h * 0.5))
    a.paste(coin if state != "disabled" else coin.convert("LA").convert("RGBA"), (h * 0.32, (h - 3) / 2 - h * 0.25 + sink))
    return a.finish()


def coin_button_frames(prefix, size, colour):
    w, h = ui.BUTTON_SIZES[size]
    return {"%s_%s.png" % (prefix, s): (lambda s=s: coin_button(w, h, colour, s)) for s in ui.STATES}


def flash(size, colour=(255, 236, 150)):
    """A bright burst: a soft glow and eight rays. The effects scale and fade it."""
    a = Art(size, size)
    c = size / 2
    for k, op in ((0.5, 40), (0.36, 70), (0.22, 120)):
        a.circle(c, c, size * k, colour, shade=0, opacity=op)
    for i in range(8):
        ang = i * math.pi / 4
        long = size * (0.48 if i % 2 == 0 else 0.32)
        w = size * 0.035
        pts = [(c + math.cos(ang) * long, c + math.sin(ang) * long),
               (c + math.cos(ang + 1.57) * w, c + math.sin(ang + 1.57) * w),
               (c - math.cos(ang) * size * 0.05, c - math.sin(ang) * size * 0.05),
               (c + math.cos(ang - 1.57) * w, c + math.sin(ang - 1.57) * w)]
        a.poly(pts, P.HIGHLIGHT, shade=0, opacity=220)
    a.circle(c, c, size * 0.1, P.WHITE, shade=0)
    a.blur(0.6)
    return a.finish()


def glint(w, h):
    """A slanted band of light that sweeps over a button."""
    a = Art(w, h)
    a.poly([(w * 0.35, 0), (w * 0.62, 0), (w * 0.45, h), (w * 0.18, h)], P.HIGHLIGHT, shade=0, opacity=150)
    a.poly([(w * 0.66, 0), (w * 0.74, 0), (w * 0.57, h), (w * 0.49, h)], P.HIGHLIGHT, shade=0, opacity=110)
    a.blur(1.2)
    return a.finish()


def panel(w, h, tone="paper"):
    return ui.board(w, h, tone)


def stamp(text, w, h, chinese=False, colour=(64, 150, 72)):
    """A slanted stamp with a word on it (the task done marks, one per language)."""
    a = Art(w, h)
    box = (6, 6, w - 6, h - 6)
    a.rrect(box, 10, P.alpha(colour, 40), shade=0, line=2.2, line_colour=colour)
    a.rrect((11, 11, w - 11, h - 11), 7, (0, 0, 0, 0), shade=0, line=1.2, line_colour=colour)
    a.text((w / 2, h / 2 + 1), text, h * 0.42, colour, path=CN_FONT if chinese else None)
    return a.transformed(angle=8).finish()


def check_mark(a, cx, cy, r, colour=(96, 206, 80)):
    a.stroke([(cx - r * 0.7, cy), (cx - r * 0.2, cy + r * 0.5), (cx + r * 0.8, cy - r * 0.6)], r * 0.34, colour,
             line=r * 0.08)


# ---- hero figures -----------------------------------------------------------------------------------------

SKIN = (238, 194, 156)
STEEL = (176, 186, 200)
STEEL_DARK = (104, 112, 128)


def _knight(a, s):
    blue = P.SIDES[0].main
    a.ground_shadow(140 * s, 306 * s, 70 * s, 10 * s)
    # Legs and boots.
    for x in (108, 146):
        a.rrect((x * s, 228 * s, (x + 26) * s, 292 * s), 6 * s, STEEL, shade=0.35, line=1.2, kind="horz")
        a.rrect(((x - 3) * s, 282 * s, (x + 30) * s, 304 * s), 6 * s, P.WOOD_DARK, shade=0.3, line=1.2)
    # Cape behind.
    a.poly([(92 * s, 120 * s), (188 * s, 120 * s), (210 * s, 268 * s), (70 * s, 268 * s)], (150, 36, 40), shade=0.3,
           line=1.2, kind="horz")
    # Body armour and the blue tabard with the circle cue.
    a.poly([(98 * s, 118 * s), (182 * s, 118 * s), (176 * s, 236 * s), (104 * s, 236 * s)], STEEL, shade=0.4,
           line=1.3, kind="horz")
    a.poly([(112 * s, 136 * s), (168 * s, 136 * s), (172 * s, 246 * s), (140 * s, 260 * s), (108 * s, 246 * s)],
           blue, shade=0.35, line=1.1, kind="vert")
    a.circle(140 * s, 186 * s, 13 * s, P.GOLD, shade=0.3, line=0.9)
    a.circle(140 * s, 186 * s, 7 * s, P.SIDES[0].light, shade=0.2)
    a.rrect((104 * s, 226 * s, 176 * s, 236 * s), 3 * s, P.WOOD_DARK, shade=0.2, line=0.9)
    # Sword arm raised, the sword up.
    a.stroke([(178 * s, 130 * s), (206 * s, 118 * s), (214 * s, 92 * s)], 18 * s, STEEL, shade=0.3, line=1.2)
    a.poly([(211 * s, 12 * s), (221 * s, 12 * s), (222 * s, 84 * s), (210 * s, 84 * s)], (226, 232, 242),
           shade=0.35, line=1.1, kind="horz")
    a.poly([(216 * s, 2 * s), (222 * s, 14 * s), (210 * s, 14 * s)], (226, 232, 242), shade=0.2, line=1.0)
    a.rrect((196 * s, 82 * s, 236 * s, 90 * s), 3 * s, P.GOLD, shade=0.3, line=1.0)
    a.rrect((211 * s, 90 * s, 221 * s, 108 * s), 3 * s, P.WOOD_DARK, shade=0.2, line=1.0)
    # Shield arm with the heater shield.
    a.poly([(58 * s, 142 * s), (122 * s, 142 * s), (120 * s, 200 * s), (90 * s, 236 * s), (60 * s, 200 * s)],
           P.GOLD, shade=0.35, line=1.3)
    a.poly([(64 * s, 148 * s), (116 * s, 148 * s), (114 * s, 197 * s), (90 * s, 228 * s), (66 * s, 197 * s)],
           blue, shade=0.4, line=0.9, kind="vert")
    a.shape_cue("circle", 90 * s, 182 * s, 14 * s, P.lighten(P.SIDES[0].light, 0.4), shade=0.1, line=0.9)
    # Helmet with plume and visor.
    a.stroke([(150 * s, 52 * s), (176 * s, 30 * s), (196 * s, 44 * s)], 12 * s, (200, 40, 44), shade=0.3, line=1.0)
    a.rrect((108 * s, 50 * s, 172 * s, 118 * s), 26 * s, STEEL, shade=0.45, line=1.3, kind="sphere")
    a.rrect((116 * s, 78 * s, 164 * s, 86 * s), 3 * s, P.INK, shade=0)
    a.line([(140 * s, 88 * s), (140 * s, 112 * s)], 1.2 * s, STEEL_DARK)


def _berserker(a, s):
    red = (186, 70, 44)
    a.ground_shadow(140 * s, 306 * s, 76 * s, 11 * s)
    for x in (102, 148):
        a.rrect((x * s, 226 * s, (x + 30) * s, 290 * s), 8 * s, (86, 60, 46), shade=0.35, line=1.2, kind="horz")
        a.rrect(((x - 4) * s, 280 * s, (x + 34) * s, 304 * s), 7 * s, (120, 84, 56), shade=0.3, line=1.2)
    # The axe behind, held across the body.
    a.stroke([(64 * s, 296 * s), (226 * s, 46 * s)], 10 * s, P.WOOD, shade=0.3, line=1.1)
    a.poly(smooth([(200 * s, 20 * s), (262 * s, 40 * s), (258 * s, 104 * s), (214 * s, 82 * s), (226 * s, 56 * s)],
                  1), STEEL, shade=0.45, line=1.3)
    a.line([(246 * s, 40 * s), (242 * s, 96 * s)], 1.4 * s, (236, 240, 248))
    # Broad body: fur vest over bare arms.
    a.poly([(86 * s, 124 * s), (194 * s, 124 * s), (184 * s, 236 * s), (96 * s, 236 * s)], SKIN, shade=0.4,
           line=1.3, kind="horz")
    a.poly(smooth([(92 * s, 126 * s), (132 * s, 120 * s), (126 * s, 240 * s), (98 * s, 236 * s)], 1), (124, 86, 56),
           shade=0.3, line=1.0)
    a.poly(smooth([(188 * s, 126 * s), (148 * s, 120 * s), (154 * s, 240 * s), (182 * s, 236 * s)], 1),
           (124, 86, 56), shade=0.3, line=1.0)
    a.rrect((94 * s, 222 * s, 186 * s, 236 * s), 4 * s, red, shade=0.3, line=1.0)
    a.rrect((130 * s, 220 * s, 150 * s, 238 * s), 3 * s, P.GOLD, shade=0.3, line=0.9)
    # Arms gripping the axe.
    a.stroke([(92 * s, 132 * s), (74 * s, 190 * s), (108 * s, 214 * s)], 22 * s, SKIN, shade=0.35, line=1.2)
    a.stroke([(188 * s, 132 * s), (200 * s, 112 * s), (192 * s, 96 * s)], 22 * s, SKIN, shade=0.35, line=1.2)
    a.circle(110 * s, 214 * s, 12 * s, SKIN, shade=0.3, line=1.0)
    a.circle(190 * s, 94 * s, 12 * s, SKIN, shade=0.3, line=1.0)
    # Head: beard and a horned helmet.
    a.ellipse((112 * s, 58 * s, 168 * s, 122 * s), SKIN, shade=0.35, line=1.2)
    a.poly(smooth([(110 * s, 92 * s), (170 * s, 92 * s), (162 * s, 136 * s), (140 * s, 148 * s), (118 * s, 136 * s)],
                  1), (214, 116, 44), shade=0.35, line=1.1)
    a.rrect((124 * s, 84 * s, 136 * s, 90 * s), 2 * s, P.INK, shade=0)
    a.rrect((144 * s, 84 * s, 156 * s, 90 * s), 2 * s, P.INK, shade=0)
    a.pie((106 * s, 44 * s, 174 * s, 112 * s), 180, 360, STEEL, shade=0.4, line=1.2)
    for sign in (-1, 1):
        x = 140 + sign * 32
        a.stroke([(x * s, 74 * s), ((x + sign * 22) * s, 58 * s), ((x + sign * 26) * s, 30 * s)], 9 * s,
                 icons.IVORY, shade=0.3, line=1.0)


def _assassin(a, s):
    cloak = (70, 50, 104)
    a.ground_shadow(140 * s, 306 * s, 64 * s, 9 * s)
    for x in (114, 146):
        a.rrect((x * s, 230 * s, (x + 20) * s, 296 * s), 6 * s, (46, 40, 60), shade=0.35, line=1.2, kind="horz")
        a.rrect(((x - 3) * s, 286 * s, (x + 24) * s, 304 * s), 6 * s, (34, 28, 44), shade=0.3, line=1.1)
    # The cloak flaring behind.
    a.poly(smooth([(104 * s, 104 * s), (176 * s, 104 * s), (220 * s, 276 * s), (140 * s, 262 * s),
                   (60 * s, 276 * s)], 1), cloak, shade=0.35, line=1.3, kind="horz")
    a.poly([(112 * s, 128 * s), (168 * s, 128 * s), (164 * s, 236 * s), (116 * s, 236 * s)], (56, 44, 76),
           shade=0.4, line=1.1, kind="horz")
    a.stroke([(116 * s, 140 * s), (164 * s, 220 * s)], 6 * s, (150, 40, 60), line=0.8)
    a.rrect((114 * s, 222 * s, 166 * s, 232 * s), 3 * s, P.darken(cloak, 0.3), shade=0.2, line=0.9)
    # Both arms out, a dagger in each hand.
    for sign in (-1, 1):
        sx = 140 + sign * 26
        hx, hy = 140 + sign * 78, 176
        a.stroke([(sx * s, 132 * s), ((140 + sign * 56) * s, 160 * s), (hx * s, hy * s)], 14 * s, (56, 44, 76),
                 shade=0.3, line=1.1)
        a.circle(hx * s, hy * s, 8 * s, SKIN, shade=0.3, line=0.9)
        tip = (hx + sign * 34, hy - 40)
        a.poly([((hx + sign * 4) * s, (hy - 8) * s), (tip[0] * s, tip[1] * s), ((hx + sign * 10) * s, (hy + 2) * s)],
               (230, 236, 246), shade=0.3, line=1.0)
        a.stroke([((hx - sign * 8) * s, (hy - 8) * s), ((hx + sign * 10) * s, (hy + 8) * s)], 4 * s, P.GOLD,
                 line=0.6)
    # The hood, a dark face with glowing eyes.
    a.poly(smooth([(104 * s, 120 * s), (112 * s, 58 * s), (140 * s, 36 * s), (168 * s, 58 * s), (176 * s, 120 * s)],
                  2), cloak, shade=0.45, line=1.3)
    a.ellipse((118 * s, 66 * s, 162 * s, 116 * s), (24, 18, 34), shade=0)
    a.rrect((118 * s, 96 * s, 162 * s, 116 * s), 8 * s, (150, 40, 60), shade=0.3, line=0.8)
    for x in (131, 149):
        a.ellipse(((x - 4) * s, 84 * s, (x + 4) * s, 90 * s), (255, 220, 90), shade=0)


def _stranger(a, s):
    cloak = (104, 100, 96)
    a.ground_shadow(140 * s, 306 * s, 62 * s, 9 * s)
    a.stroke([(200 * s, 40 * s), (196 * s, 300 * s)], 8 * s, P.WOOD, shade=0.3, line=1.1)
    a.circle(200 * s, 36 * s, 10 * s, (120, 170, 220), shade=0.4, line=1.0)
    a.poly(smooth([(100 * s, 110 * s), (180 * s, 110 * s), (206 * s, 300 * s), (74 * s, 300 * s)], 1), cloak,
           shade=0.4, line=1.3, kind="horz")
    a.stroke([(176 * s, 140 * s), (196 * s, 170 * s)], 16 * s, cloak, shade=0.3, line=1.1)
    a.poly(smooth([(100 * s, 126 * s), (108 * s, 56 * s), (140 * s, 30 * s), (172 * s, 56 * s), (180 * s, 126 * s)],
                  2), P.darken(cloak, 0.1), shade=0.45, line=1.3)
    a.ellipse((116 * s, 64 * s, 164 * s, 118 * s), (22, 20, 26), shade=0)
    a.text((140 * s, 92 * s), "?", 40 * s, (200, 196, 188))


FIGURES = {1: _knight, 2: _berserker, 3: _assassin, 4: _stranger}
ROLE = (280, 320)


def hero_role(hero_id, scale=1.0):
    w, h = int(ROLE[0] * scale), int(ROLE[1] * scale)
    a = Art(w, h)
    FIGURES[hero_id](a, scale)
    a.outline(1.0)
    a.drop_shadow(dy=2, blur=1.5)
    return a.finish()


def hero_head(hero_id, size=96):
    """The hero's head and shoulders on a round plate (the list cells)."""
    big = hero_role(hero_id, 1.0)
    crop = big.crop((60, 10, 220, 170)).resize((int(size * 0.86), int(size * 0.86)), 1)
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.47, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.41, (52, 70, 116), shade=0.3)
    inner = Art(size, size)
    inner.paste(crop, (size * 0.07, size * 0.07))
    mask = Art(size, size)
    mask.circle(c, c, size * 0.41, (255, 255, 255), shade=0)
    clipped = inner.finish()
    clipped.putalpha(ImageChops.multiply(clipped.getchannel("A"), mask.finish().getchannel("A")))
    a.paste(clipped, (0, 0))
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


# ---- towers and soldiers for the tower screen -------------------------------------------------------------

class _BigArt(Art):
    """An Art that keeps `k` times its target size when finished (the kit's tower drawn large and sharp)."""
    k = 3

    def __init__(self, w, h, ss=SS):
        super().__init__(w, h, ss=ss * self.k)

    def finish(self):
        im = self.im if self.under is None else Image.alpha_composite(self.under, self.im)
        return im.convert("RGBa").reduce(SS).convert("RGBA")


def big_tower(kind, k=3):
    """The player's tower of a type at k times its battle size."""
    saved = buildings.Art
    _BigArt.k = k
    buildings.Art = _BigArt
    try:
        return buildings.tower(0, kind)
    finally:
        buildings.Art = saved


def soldier_bust(kind, size=90):
    """The head and shoulders of the soldier a tower trains: militia (100), guard (101), knight (102)."""
    a = Art(size, size)
    s = size / 90.0
    c = size / 2
    a.circle(c, c, size * 0.47, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.41, (60, 84, 128), shade=0.3)
    blue = P.SIDES[0].main
    body = {100: (150, 110, 70), 101: STEEL_DARK, 102: STEEL}[kind]
    a.poly([(22 * s, 86 * s), (26 * s, 62 * s), (64 * s, 62 * s), (68 * s, 86 * s)], body, shade=0.35, line=1.0)
    a.poly([(36 * s, 64 * s), (54 * s, 64 * s), (50 * s, 86 * s), (40 * s, 86 * s)], blue, shade=0.3, line=0.8)
    if kind == 100:
        a.stroke([(70 * s, 84 * s), (72 * s, 10 * s)], 3 * s, P.WOOD, line=0.6)
        a.poly([(72 * s, 2 * s), (77 * s, 14 * s), (67 * s, 14 * s)], STEEL, shade=0.3, line=0.8)
    a.ellipse((31 * s, 30 * s, 59 * s, 62 * s), SKIN, shade=0.35, line=1.0)
    if kind == 100:
        a.pie((29 * s, 24 * s, 61 * s, 52 * s), 180, 360, (130, 90, 56), shade=0.3, line=1.0)
    elif kind == 101:
        a.pie((27 * s, 22 * s, 63 * s, 56 * s), 180, 360, STEEL, shade=0.4, line=1.0)
        a.rrect((24 * s, 37 * s, 66 * s, 42 * s), 2 * s, STEEL_DARK, shade=0.2, line=0.8)
    else:
        a.rrect((29 * s, 24 * s, 61 * s, 62 * s), 10 * s, STEEL, shade=0.45, line=1.0, kind="sphere")
        a.rrect((33 * s, 40 * s, 57 * s, 44 * s), 1.5 * s, P.INK, shade=0)
        a.stroke([(48 * s, 26 * s), (58 * s, 10 * s), (68 * s, 18 * s)], 6 * s, (200, 40, 44), line=0.7)
    for x in (40, 50):
        if kind != 102:
            a.circle(x * s, 47 * s, 1.8 * s, P.INK, shade=0)
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()
