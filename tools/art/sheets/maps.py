"""The campaign map selection: "MapLayer/maplayer" (the map cards in their looks, the stars, the hero tip, the
screen's buttons) and the three page pictures "MapLayer/maplayer_page0.png" to "_page2.png" (1920 x 720): a
landscape per module (meadows, autumn hills, snow) with the road that links the fifteen maps."""
import math
import random

from PIL import Image

from kit import buildings, icons, palette as P, scenery, sheet, ui
from kit.canvas import Art, smooth

from . import _menu as M
from . import _mappaths

PW, PH = _mappaths.PAGE
CARD = 96
BOSS = 116

# Per module: sky stops, hill colours (far to near), ground, road, tree kind and colour, accent.
THEMES = [
    {"sky": [(0.0, (74, 140, 214)), (0.6, (170, 214, 240)), (1.0, (206, 232, 240))],
     "hills": [(126, 170, 120), (98, 158, 86), (80, 144, 70)], "ground": (92, 160, 76),
     "road": (206, 172, 116), "trees": (scenery.CANOPY, scenery.CONIFER), "water": (86, 160, 220)},
    {"sky": [(0.0, (120, 96, 170)), (0.6, (238, 170, 120)), (1.0, (250, 210, 150))],
     "hills": [(168, 126, 110), (190, 136, 76), (174, 120, 62)], "ground": (186, 140, 78),
     "road": (222, 190, 130), "trees": ((214, 120, 46), (180, 86, 40)), "water": (110, 150, 190)},
    {"sky": [(0.0, (60, 80, 140)), (0.6, (160, 186, 220)), (1.0, (214, 226, 240))],
     "hills": [(170, 184, 214), (200, 212, 232), (226, 234, 246)], "ground": (232, 238, 246),
     "road": (170, 160, 150), "trees": ((70, 120, 110), (50, 96, 96)), "water": (120, 170, 220)},
]


def _page_points(module):
    """The card places in picture coordinates (y down)."""
    return [(x, PH - y) for x, y in _mappaths.positions(module)]


def page(module):
    theme = THEMES[module]
    ss = 2
    a = scenery.sky(PW, PH, theme["sky"], ss)
    # Distant hills, then the ground that fills most of the page.
    a.poly(scenery.hill_outline(-10, PW + 10, 150, 40, 50 + module, PH, 5), theme["hills"][0], shade=0.12,
           kind="vert")
    a.poly(scenery.hill_outline(-10, PW + 10, 200, 30, 60 + module, PH, 5), theme["hills"][1], shade=0.18,
           kind="vert")
    a.poly(scenery.hill_outline(-10, PW + 10, 240, 20, 70 + module, PH, 5), theme["ground"], shade=0.2, kind="vert")
    rng = random.Random(100 + module)
    # Patches of lighter and darker ground.
    for _ in range(40):
        x, y = rng.uniform(0, PW), rng.uniform(280, PH)
        r = rng.uniform(40, 120)
        a.ellipse((x - r * 1.6, y - r * 0.5, x + r * 1.6, y + r * 0.5),
                  P.lighten(theme["ground"], 0.12) if rng.random() < 0.5 else P.darken(theme["ground"], 0.08),
                  shade=0, opacity=70)
    # A river across the page.
    river = [(-20, 640), (300, 600), (700, 650), (1100, 590), (1500, 640), (1940, 600)]
    river = smooth(river, 3, closed=False)
    a.poly(scenery.ribbon(river, (44, 60)), P.darken(theme["water"], 0.2), shade=0)
    a.poly(scenery.ribbon(river, (32, 48)), theme["water"], shade=0.15, kind="vert")
    points = _page_points(module)
    road = smooth([(-30, points[0][1] + 40)] + points + [(PW + 30, points[-1][1] + 30)], 3, closed=False)
    a.poly(scenery.ribbon(road, (54, 54)), P.darken(theme["road"], 0.35), shade=0)
    a.poly(scenery.ribbon(road, (42, 42)), theme["road"], shade=0.12, kind="vert")
    # Dashes along the road.
    for i in range(0, len(road) - 1, 3):
        a.line([road[i], road[i + 1]], 2.0, P.lighten(theme["road"], 0.35), opacity=170)
    # Trees and rocks, kept off the road and the card places.
    def clear(x, y):
        if any(math.hypot(x - px, y - py) < 95 for px, py in points):
            return False
        return all(math.hypot(x - rx, y - ry) > 48 for rx, ry in road[::2])
    for _ in range(230):
        x, y = rng.uniform(0, PW), rng.uniform(250, PH - 6)
        if not clear(x, y):
            continue
        size = 24 + (y - 250) / (PH - 250) * 26
        kind = rng.random()
        if kind < 0.45:
            scenery.conifer(a, x, y, size * 1.2, theme["trees"][1], line=0.7)
        elif kind < 0.85:
            scenery.round_tree(a, x, y, size * 1.1, theme["trees"][0], line=0.7, seed=int(x))
        else:
            scenery.rock(a, x, y, size * 0.45, line=0.7, seed=int(y))
    # Small towers of the enemy along the way, a castle at the end of the page.
    for k, (x, y) in enumerate(points[1:-1:3]):
        pic = buildings.tower(1 if k % 2 == 0 else 2, 1)
        sc = 0.55
        w, h = int(pic.width * sc), int(pic.height * sc)
        a.paste(pic.resize((w, h), Image.LANCZOS), (x + 60 - w / 2, y - 40 - buildings.FOOT_Y * sc))
    pic = buildings.tower(1, 3)
    sc = 1.1
    w, h = int(pic.width * sc), int(pic.height * sc)
    ex, ey = points[-1]
    a.paste(pic.resize((w, h), Image.LANCZOS), (ex + 70 - w / 2, ey - 20 - buildings.FOOT_Y * sc))
    return a.finish()


# ---- map cards ---------------------------------------------------------------------------------------------

def card(state, boss=False):
    """A round stone marker with a banner in the player's colour; the last map of a module is a bigger castle
    shield. Disabled: grey with a padlock."""
    size = BOSS if boss else CARD
    a = Art(size, size)
    c = size / 2
    off = state == "disabled"
    rim = P.GOLD if not off else P.grey(P.GOLD)
    face = (P.SIDES[0].main if not boss else (196, 52, 48)) if not off else (120, 120, 128)
    if state == "select":
        face = P.lighten(face, 0.2)
    a.ground_shadow(c, size * 0.86, size * 0.36, size * 0.08)
    if boss:
        M.draw_shield(a, c, c, size * 0.82, size * 0.86, face, rim)
    else:
        a.circle(c, c, size * 0.42, P.darken(face, 0.45), shade=0.2, line=1.4)
        a.circle(c, c - size * 0.02, size * 0.4, rim, shade=0.35, line=1.3)
        a.circle(c, c - size * 0.02, size * 0.32, face, shade=0.35, gloss=0.0 if off else 0.6)
    if off:
        a.paste(icons.lock(int(size * 0.36)), (size * 0.6, size * 0.56))
    if state != "select":
        a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def stars(count):
    a = Art(96, 34)
    for k in range(3):
        full = k < count
        icons.draw_star(a, 18 + k * 30, 17 + (0 if k == 1 else 3), 13, full)
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def hero_head(size=64):
    """The knight who waits on map 3: a face under a helmet."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c + size * 0.08, size * 0.3, P.SKIN, shade=0.3, line=1.2)
    M.draw_helmet(a, c, c - size * 0.06, size * 0.32)
    a.circle(c - size * 0.1, c + size * 0.14, size * 0.03, P.INK, shade=0)
    a.circle(c + size * 0.1, c + size * 0.14, size * 0.03, P.INK, shade=0)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def marker():
    """The hidden place of a card, as large as the card: its box is where the card stands (the first-visit
    guide's highlight takes it). Never shown."""
    a = Art(CARD, CARD)
    a.circle(CARD / 2, CARD / 2, CARD * 0.42, P.alpha(P.GOLD, 90), shade=0)
    return a.finish()


@sheet.sheet("MapLayer/maplayer")
def maplayer():
    return {
        "maplayer_item_normal.png": lambda: card("normal"),
        "maplayer_item_select.png": lambda: card("select"),
        "maplayer_item_disable.png": lambda: card("disabled"),
        "maplayer_item_normal2.png": lambda: card("normal", boss=True),
        "maplayer_item_disable2.png": lambda: card("disabled", boss=True),
        "maplayer_star1.png": lambda: stars(1),
        "maplayer_star2.png": lambda: stars(2),
        "maplayer_star3.png": lambda: stars(3),
        "maplayer_bubble.png": lambda: icons.tip_bubble(220, 96),
        "maplayer_hero.png": hero_head,
        "maplayer_slot.png": marker,
        **ui.round_button_frames("maplayer_return", "back"),
        "maplayer_set_normal.png": lambda: M.round_symbol_button(
            lambda a, cx, cy, r: M.draw_gear(a, cx, cy, r * 1.1, P.WHITE), "blue", "normal"),
        "maplayer_set_pressed.png": lambda: M.round_symbol_button(
            lambda a, cx, cy, r: M.draw_gear(a, cx, cy, r * 1.1, P.WHITE), "blue", "pressed"),
    }


for _module in range(3):
    sheet.picture("MapLayer/maplayer_page%d.png" % _module)(lambda m=_module: page(m))
