"""Drawing helpers shared by the progression screens' sheets (tasks, heroes, talents, towers, props): the screen
board, plates and medallions, buttons that carry a coin for their price, flashes, and the hero figures. Not a
sheet module itself (its name starts with "_"); the screen modules import it."""
import math

from PIL import Image

from kit import buildings, figures, heroes, icons, palette as P, ui
from kit.canvas import SS, Art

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



# ---- hero figures -----------------------------------------------------------------------------------------

ROLE = (330, 320)
ROLE_FEET = (150, 306)
ROLE_SCALE = 3.5  # the battle's hero picture drawn at this many times its size
STRANGER_TINT = (70, 72, 86)


def _battle_hero(kind, k):
    """The battle's hero of the kind (kit.heroes) at rest, drawn k times its size."""
    saved = heroes.Art
    _BigArt.k = k
    heroes.Art = _BigArt
    try:
        draw = getattr(heroes.hero_picture, "__wrapped__", heroes.hero_picture)  # past any cache of the kit
        return draw(kind, "z", heroes.clip_poses(kind, "stood_1")[0])
    finally:
        heroes.Art = saved


def _silhouette(picture, tint=STRANGER_TINT):
    """A figure as a dark shape: the hero not open yet."""
    grey = picture.convert("LA").convert("RGBA")
    flat = Image.new("RGBA", picture.size, tuple(tint) + (255,))
    flat = Image.blend(flat, grey, 0.25)
    flat.putalpha(picture.getchannel("A"))
    return flat


def hero_role(hero_id):
    """The hero screen's picture of a hero: the battle's figure, large; hero 4 (not open) as a dark shape."""
    kind = hero_id if hero_id in (1, 2, 3) else 1
    big = _battle_hero(kind, ROLE_SCALE)
    if hero_id not in (1, 2, 3):
        big = _silhouette(big)
    a = Art(*ROLE)
    feet = (heroes.FEET[0] * ROLE_SCALE, heroes.FEET[1] * ROLE_SCALE)
    a.paste(big, (ROLE_FEET[0] - feet[0], ROLE_FEET[1] - feet[1]))
    if hero_id not in (1, 2, 3):
        a.text((ROLE_FEET[0] - 10, ROLE_FEET[1] - 196), "?", 60, (214, 210, 200), stroke=2)
    return a.finish()


def hero_head(hero_id, size=96):
    """The hero's head and shoulders in a round frame (the list cells): the kit's portrait."""
    if hero_id in (1, 2, 3):
        return heroes.portrait(hero_id, size)
    a = Art(size, size)
    a.paste(_silhouette(heroes.portrait(1, size), (120, 124, 140)), (0, 0))
    a.text((size / 2, size / 2 + 2), "?", size * 0.42, (230, 226, 216), stroke=1.5)
    return a.finish()


# ---- towers and soldiers for the tower screen -------------------------------------------------------------

class _BigArt(Art):
    """An Art that keeps `k` times its target size when finished (the kit's tower drawn large and sharp)."""
    k = 3

    def __init__(self, w, h, ss=SS):
        super().__init__(w, h, ss=int(round(ss * self.k)))

    def finish(self):
        im = self.im if self.under is None else Image.alpha_composite(self.under, self.im)
        return im.convert("RGBa").reduce(SS).convert("RGBA")


def big_tower(kind, k=3):
    """The player's tower of a type at k times its battle size."""
    saved = buildings.Art
    _BigArt.k = k
    buildings.Art = _BigArt
    try:
        draw = getattr(buildings.tower, "__wrapped__", buildings.tower)  # past the kit's cache of battle towers
        return draw(0, kind)
    finally:
        buildings.Art = saved


def soldier_bust(kind, size=90):
    """The soldier a tower trains (the battle's figure, kit.figures) standing in a round frame."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.47, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.41, (60, 84, 128), shade=0.3)
    scale = size / 52.0
    frame = (int(48 * scale), int(48 * scale))
    figure = figures.soldier(0, kind, "face", scale=scale, frame=frame,
                             feet=(frame[0] / 2, frame[1] * 0.9)).finish()
    a.paste(figure, (c - frame[0] / 2, size * 0.92 - frame[1] * 0.9))
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()
