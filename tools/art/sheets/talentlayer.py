"""The talent screen: "TalentLayer/talentlayer" (the sixteen talent pictures in two families, the item frames,
the category icons and bars, the detail panel, the learn button and the flash). The family
"talentlayer_<hero|tower|prop>talenticon<id>" is the talent screen's, "talentlayer_<hero|tower|prop>icon<id>"
the achievement popup's (the same pictures, smaller)."""
from kit import buildings, icons, palette as P, sheet, ui
from kit.canvas import Art, smooth

from . import _progress as G

CATEGORY = {**{t: 0 for t in range(1, 7)}, **{t: 1 for t in range(7, 11)}, **{t: 2 for t in range(11, 17)}}
FAMILY = ["hero", "tower", "prop"]


def _heart(a, cx, cy, r, colour=(226, 60, 70)):
    a.poly(smooth([(cx, cy + r), (cx - r, cy - r * 0.1), (cx - r * 0.55, cy - r * 0.8), (cx, cy - r * 0.45),
                   (cx + r * 0.55, cy - r * 0.8), (cx + r, cy - r * 0.1)], 2), colour, shade=0.35, line=1.0)


def _speed_lines(a, cx, cy, r):
    for i, dy in enumerate((-0.4, 0, 0.4)):
        a.stroke([(cx - r * (1.2 - i * 0.1), cy + r * dy), (cx - r * 0.5, cy + r * dy)], r * 0.12, P.HIGHLIGHT,
                 line=0, opacity=200)


def _hourglass(a, cx, cy, r):
    a.rrect((cx - r * 0.7, cy - r, cx + r * 0.7, cy - r * 0.82), 2, P.WOOD, shade=0.3, line=0.8)
    a.rrect((cx - r * 0.7, cy + r * 0.82, cx + r * 0.7, cy + r), 2, P.WOOD, shade=0.3, line=0.8)
    a.poly([(cx - r * 0.55, cy - r * 0.82), (cx + r * 0.55, cy - r * 0.82), (cx + r * 0.08, cy),
            (cx + r * 0.55, cy + r * 0.82), (cx - r * 0.55, cy + r * 0.82), (cx - r * 0.08, cy)], (210, 230, 250),
           shade=0.2, line=0.9, opacity=230)
    a.poly([(cx - r * 0.3, cy + r * 0.82), (cx + r * 0.3, cy + r * 0.82), (cx, cy + r * 0.4)], (236, 196, 100),
           shade=0.2)


def _symbol(a, talent, cx, cy, r):
    steel = (232, 238, 248)
    if talent == 1:
        a.stroke([(cx - r * 0.3, cy + r * 0.8), (cx + r * 0.8, cy - r * 0.8)], r * 0.2, steel, line=0.8)
        a.stroke([(cx - r * 0.55, cy + r * 0.45), (cx + r * 0.0, cy + r * 0.9)], r * 0.16, P.GOLD, line=0.6)
        _speed_lines(a, cx, cy, r)
    elif talent == 2:
        icons.draw_star(a, cx, cy + r * 0.05, r * 0.8)
        a.stroke([(cx + r * 0.55, cy - r * 0.95), (cx + r * 0.55, cy - r * 0.35)], r * 0.16, P.WHITE, line=0.5)
        a.stroke([(cx + r * 0.25, cy - r * 0.65), (cx + r * 0.85, cy - r * 0.65)], r * 0.16, P.WHITE, line=0.5)
    elif talent == 3:
        _heart(a, cx, cy, r * 0.9)
    elif talent == 4:
        _heart(a, cx - r * 0.15, cy + r * 0.1, r * 0.72)
        a.circle(cx + r * 0.5, cy - r * 0.45, r * 0.42, P.PAPER, shade=0.2, line=0.8)
        a.stroke([(cx + r * 0.5, cy - r * 0.45), (cx + r * 0.5, cy - r * 0.72)], r * 0.08, P.INK, line=0)
        a.stroke([(cx + r * 0.5, cy - r * 0.45), (cx + r * 0.7, cy - r * 0.38)], r * 0.08, P.INK, line=0)
    elif talent == 5:
        a.poly(smooth([(cx, cy - r), (cx + r * 0.6, cy + r * 0.1), (cx + r * 0.45, cy + r * 0.7), (cx, cy + r * 0.9),
                       (cx - r * 0.45, cy + r * 0.7), (cx - r * 0.6, cy + r * 0.1)], 2), (90, 200, 110), shade=0.35,
               line=1.0)
        a.stroke([(cx, cy - r * 0.05), (cx, cy + r * 0.6)], r * 0.14, P.WHITE, line=0)
        a.stroke([(cx - r * 0.3, cy + r * 0.28), (cx + r * 0.3, cy + r * 0.28)], r * 0.14, P.WHITE, line=0)
    elif talent == 6:
        for sign in (-1, 1):
            a.poly(smooth([(cx, cy + r * 0.2), (cx + sign * r * 1.0, cy - r * 0.7), (cx + sign * r * 0.8, cy + r * 0.1),
                           (cx + sign * r * 0.4, cy + r * 0.6)], 1), (255, 190, 90), shade=0.35, line=0.9)
        a.circle(cx, cy + r * 0.3, r * 0.28, (255, 120, 60), shade=0.3, line=0.8)
    elif talent == 7:
        a.poly([(cx - r * 0.8, cy - r * 0.7), (cx + r * 0.8, cy - r * 0.7), (cx + r * 0.7, cy + r * 0.2),
                (cx, cy + r), (cx - r * 0.7, cy + r * 0.2)], P.STEEL, shade=0.45, line=1.0)
        a.stroke([(cx, cy - r * 0.45), (cx, cy + r * 0.45)], r * 0.2, (70, 170, 80), line=0.5)
        a.stroke([(cx - r * 0.42, cy), (cx + r * 0.42, cy)], r * 0.2, (70, 170, 80), line=0.5)
    elif talent == 8:
        a.ellipse((cx - r * 0.8, cy - r * 0.3, cx + r * 0.8, cy + r * 0.9), (170, 60, 50), shade=0.35, line=1.0)
        a.ellipse((cx - r * 0.8, cy - r * 0.6, cx + r * 0.8, cy + r * 0.1), P.PAPER, shade=0.2, line=1.0)
        for sign in (-1, 1):
            a.stroke([(cx + sign * r * 0.2, cy - r * 0.3), (cx + sign * r * 0.9, cy - r * 1.0)], r * 0.1, P.WOOD,
                     line=0.6)
    elif talent == 9:
        a.poly([(cx - r * 0.3, cy - r * 0.9), (cx + r * 0.15, cy - r * 0.9), (cx + r * 0.2, cy + r * 0.35),
                (cx + r * 0.95, cy + r * 0.45), (cx + r * 0.95, cy + r * 0.85), (cx - r * 0.35, cy + r * 0.85)],
               (150, 100, 60), shade=0.35, line=1.0)
        _speed_lines(a, cx + r * 0.1, cy, r * 0.9)
    elif talent == 10:
        ui.draw_flag(a, cx - r * 0.3, cy + r * 0.95, r * 1.9, 0, cloth_w=r * 1.2)
    elif talent == 11:
        _hourglass(a, cx, cy, r * 0.9)
    elif talent == 12:
        icons.draw_flame(a, cx, cy, r * 0.9)
    elif talent == 13:
        icons.draw_snowflake(a, cx, cy, r * 0.9)
    elif talent == 14:
        icons.draw_bolt(a, cx, cy, r * 0.9)
    elif talent == 15:
        icons.draw_horn(a, cx, cy, r * 0.9)
    else:
        for dx, dy in ((0, -0.45), (0.45, 0), (0, 0.45), (-0.45, 0)):
            a.circle(cx + dx * r, cy + dy * r, r * 0.42, (80, 180, 80), shade=0.35, line=0.8)
        a.stroke([(cx, cy), (cx + r * 0.3, cy + r * 1.0)], r * 0.12, (60, 130, 60), line=0.5)


def talent_icon(talent, size=96):
    a = Art(size, size)
    c = size / 2
    icons.draw_medallion(a, c, c, size * 0.46, G.CATEGORY_DISCS[CATEGORY[talent]])
    sym = Art(size, size)
    _symbol(sym, talent, c, c, size * 0.26)
    a.layer(sym)
    a.ellipse((c - size * 0.26, c - size * 0.34, c + size * 0.02, c - size * 0.16), P.HIGHLIGHT, shade=0, opacity=60)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def category_icon(kind, size=60):
    a = Art(size, size)
    c = size / 2
    if kind == 0:
        a.rrect((c - size * 0.3, c - size * 0.36, c + size * 0.3, c + size * 0.34), size * 0.26, P.STEEL, shade=0.45,
                line=1.1, kind="sphere")
        a.rrect((c - size * 0.22, c - size * 0.02, c + size * 0.22, c + size * 0.06), 1.5, P.INK, shade=0)
        a.stroke([(c + size * 0.05, c - size * 0.34), (c + size * 0.3, c - size * 0.46)], size * 0.1, (200, 40, 44),
                 line=0.6)
    elif kind == 1:
        a.paste(buildings.mini_tower(0, 2, size * 0.9 / 100), (size * 0.14, size * 0.04))
    else:
        a.paste(icons.prop_symbol(0, int(size * 0.9)), (size * 0.05, size * 0.05))
    return a.finish()



@sheet.sheet("TalentLayer/talentlayer")
def talentlayer():
    f = {
        "talentlayer_itemframe1.png": lambda: G.ring(84, P.GOLD, glow=True),
        "talentlayer_itemframe2.png": lambda: G.ring(84, (120, 126, 150)),
        "talentlayer_itembg.png": lambda: G.flash(104, (255, 220, 120)),
        "talentlayer_catbg.png": lambda: G.disc_plate(84),
        "talentlayer_barbg.png": lambda: ui.bar_frame(250, 26),
        "talentlayer_bar.png": lambda: ui.bar_fill(250 - 2 * ui.BAR_INSET, 26 - 2 * ui.BAR_INSET, (246, 196, 60)),
        "talentlayer_infobg.png": lambda: G.panel(1216, 240),
        "talentlayer_iconbg.png": lambda: G.disc_plate(150),
        "talentlayer_unlockbg.png": lambda: G.plate(420, 42, (250, 224, 196), (180, 60, 50)),
        "talentlayer_flash.png": lambda: G.flash(160),
    }
    f.update(G.coin_button_frames("talentlayer_learn", "l", "orange"))
    for kind in range(3):
        f["talentlayer_cat%s.png" % FAMILY[kind]] = lambda k=kind: category_icon(k)
    for talent in range(1, 17):
        family = FAMILY[CATEGORY[talent]]
        f["talentlayer_%stalenticon%d.png" % (family, talent)] = lambda t=talent: talent_icon(t)
        f["talentlayer_%sicon%d.png" % (family, talent)] = lambda t=talent: talent_icon(t, 64)
    return f
