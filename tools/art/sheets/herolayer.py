"""The hero screen: "HeroLayer/herolayer" (hero heads, the stand, the panel, the buy button, the battle mark, the
purchase flash), the hero pictures "HeroLayer/herolayer_herorole<id>.png", and the skill popup
"SkillLayer/skilllayer" (board, slots, the six skill icons)."""
import math

from kit import icons, palette as P, sheet, ui
from kit.canvas import Art, smooth

from . import _progress as G

HEROES = (1, 2, 3, 4)


def floor():
    """The stand under the hero picture: a round stone dais."""
    w, h = 320, 96
    a = Art(w, h)
    a.ellipse((6, 20, w - 6, h - 6), P.STONE_DARK, shade=0.3, line=1.3)
    a.ellipse((14, 12, w - 14, h - 22), P.STONE, shade=0.35, line=1.1)
    a.ellipse((40, 22, w - 40, h - 34), P.STONE_LIGHT, shade=0.2, opacity=120)
    a.ellipse((60, 26, w - 60, h - 40), (120, 170, 255), shade=0, opacity=60)
    a.drop_shadow(dy=2, blur=1.5)
    return a.finish()


def battle_mark(size=48):
    """Crossed swords on a gold disc: the battle hero."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.46, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.38, (150, 40, 44), shade=0.3)
    r = size * 0.3
    for sign in (-1, 1):
        a.stroke([(c - sign * r, c + r), (c + sign * r, c - r)], size * 0.08, (236, 240, 248), line=0.6)
        a.stroke([(c - sign * r * 1.05, c + r * 0.45), (c - sign * r * 0.45, c + r * 1.05)], size * 0.07, P.GOLD,
                 line=0.5)
    a.drop_shadow(dy=1.2, blur=0.8)
    return a.finish()


@sheet.sheet("HeroLayer/herolayer")
def herolayer():
    f = {
        "herolayer_floor.png": floor,
        "herolayer_infobg.png": lambda: G.panel(560, 500),
        "herolayer_battle.png": battle_mark,
        "herolayer_flash.png": lambda: G.flash(160),
        "herolayer_cell_normal.png": lambda: ui.cell(282, 116),
        "herolayer_cell_select.png": lambda: ui.cell(282, 116, True),
    }
    f.update(G.coin_button_frames("herolayer_buy", "m", "orange"))
    for hero in HEROES:
        f["herolayer_herohead%d.png" % hero] = lambda h=hero: G.hero_head(h)
    return f


for _hero in HEROES:
    sheet.picture("HeroLayer/herolayer_herorole%d.png" % _hero)(lambda h=_hero: G.hero_role(h))


def skill_icon(skill, size=96):
    """Skills by id: 1 sweeping blade, 2 second breath, 3 ground breaker, 4 iron skin, 5 shadow cut,
    6 blade frenzy; each on the disc of its hero's colour."""
    discs = {1: (56, 104, 196), 2: (56, 104, 196), 3: (186, 70, 44), 4: (186, 70, 44), 5: (104, 72, 150),
             6: (104, 72, 150)}
    a = Art(size, size)
    c = size / 2
    icons.draw_medallion(a, c, c, size * 0.46, discs[skill])
    r = size * 0.26
    blade = (232, 238, 248)
    if skill == 1:
        a.stroke([(c - r * 1.1, c + r * 0.3), (c - r * 0.2, c - r * 0.75), (c + r * 1.1, c - r * 0.4)], size * 0.06,
                 P.HIGHLIGHT, line=0, opacity=200)
        a.stroke([(c - r * 0.6, c + r), (c + r * 0.8, c - r * 0.8)], size * 0.08, blade, line=0.8)
        a.stroke([(c - r * 0.85, c + r * 0.45), (c - r * 0.2, c + r * 1.05)], size * 0.06, P.GOLD, line=0.6)
    elif skill == 2:
        heart = smooth([(c, c + r), (c - r, c - r * 0.1), (c - r * 0.55, c - r * 0.8), (c, c - r * 0.45),
                        (c + r * 0.55, c - r * 0.8), (c + r, c - r * 0.1)], 2)
        a.poly(heart, (226, 60, 70), shade=0.35, line=1.0)
        a.stroke([(c, c - r * 0.3), (c, c + r * 0.4)], size * 0.05, P.WHITE, line=0)
        a.stroke([(c - r * 0.35, c + r * 0.05), (c + r * 0.35, c + r * 0.05)], size * 0.05, P.WHITE, line=0)
    elif skill == 3:
        a.rrect((c - r * 1.1, c + r * 0.5, c + r * 1.1, c + r * 0.8), 2, P.STONE_DARK, shade=0.2, line=0.8)
        for i in range(-2, 3):
            a.stroke([(c + i * r * 0.35, c + r * 0.5), (c + i * r * 0.5, c - r * 0.2)], size * 0.025, P.GOLD_LIGHT,
                     line=0)
        a.poly(smooth([(c - r * 0.6, c - r * 1.1), (c + r * 0.7, c - r * 0.9), (c + r * 0.5, c - r * 0.2),
                       (c - r * 0.3, c - r * 0.3)], 1), P.STEEL, shade=0.4, line=1.0)
    elif skill == 4:
        a.poly([(c - r, c - r * 0.8), (c + r, c - r * 0.8), (c + r * 0.9, c + r * 0.2), (c, c + r * 1.05),
                (c - r * 0.9, c + r * 0.2)], P.STEEL, shade=0.45, line=1.1)
        a.poly([(c - r * 0.6, c - r * 0.55), (c + r * 0.6, c - r * 0.55), (c + r * 0.55, c + r * 0.1),
                (c, c + r * 0.7), (c - r * 0.55, c + r * 0.1)], (140, 150, 170), shade=0.3)
    elif skill == 5:
        a.poly(smooth([(c - r * 1.1, c + r * 0.2), (c, c - r * 0.9), (c + r * 1.1, c - r * 0.2), (c, c + r * 0.5)], 1),
               (40, 30, 60), shade=0.2, opacity=200)
        a.stroke([(c - r * 0.8, c + r * 0.8), (c + r * 0.9, c - r * 0.9)], size * 0.07, blade, line=0.8)
    else:
        for k in range(3):
            ang = -0.9 + k * 0.9
            y1 = c - math.sin(ang + 1.2) * r * 0.2 - r * 0.6 + k * r * 0.6
            a.stroke([(c - r * 0.9, y1 + r * 0.3), (c + r * 0.9, y1 - r * 0.3)], size * 0.05, blade, line=0.7)
        a.stroke([(c - r * 1.1, c + r * 1.0), (c + r * 1.1, c + r * 1.0)], size * 0.03, P.GOLD_LIGHT, line=0)
    a.ellipse((c - size * 0.26, c - size * 0.34, c + size * 0.02, c - size * 0.16), P.HIGHLIGHT, shade=0, opacity=60)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


@sheet.sheet("SkillLayer/skilllayer")
def skilllayer():
    f = {
        "skilllayer_board.png": lambda: ui.board(760, 440, "board"),
        "skilllayer_slot.png": lambda: G.disc_plate(124),
    }
    for skill in range(1, 7):
        f["skilllayer_icon%d.png" % skill] = lambda s=skill: skill_icon(s)
    return f
