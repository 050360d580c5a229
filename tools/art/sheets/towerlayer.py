"""The tower upgrade screen: "TowerLayer/towerlayer" (the tower's frame, the soldier icons, the level ribbon,
the panel and its bars, the upgrade button, the top-level sign, the flashes) and the tower pictures
"TowerLayer/towerlayer_towericon<type>.png" (the player's three tower types, drawn large)."""
from kit import icons, palette as P, sheet, ui
from kit.canvas import Art

from . import _progress as G


def icon_frame():
    """The arch the tower picture stands in: a dark board with a lit floor."""
    w, h = 360, 440
    base = ui.board(w, h, "dark")
    a = Art(w, h)
    a.paste(base, (0, 0))
    a.ellipse((50, h - 118, w - 50, h - 52), P.STONE_DARK, shade=0.3, line=1.0)
    a.ellipse((62, h - 112, w - 62, h - 64), P.STONE, shade=0.3)
    a.ellipse((80, h - 104, w - 80, h - 74), (120, 170, 255), shade=0, opacity=50)
    return a.finish()


def ribbon(w=280, h=60):
    a = Art(w, h)
    for sign in (-1, 1):
        x = w / 2 + sign * (w / 2 - 24)
        a.poly([(x - 22, 14), (x + 22, 14), (x + 22 * sign + (0 if sign > 0 else 0), h - 8), (x, h - 18),
                (x - 22, h - 8)], P.darken((178, 48, 50), 0.25), shade=0.2, line=1.0)
    a.rrect((20, 4, w - 20, h - 14), 8, (178, 48, 50), shade=0.35, line=1.2, kind="vert")
    a.stroke([(28, 9), (w - 28, 9)], 1.2, P.GOLD, line=0)
    a.stroke([(28, h - 19), (w - 28, h - 19)], 1.2, P.GOLD, line=0)
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def max_sign(w=300, h=92):
    """The top level: a gold crown between stars on a ribbon (no words)."""
    a = Art(w, h)
    a.paste(ribbon(w, 60), (0, h - 60))
    cx = w / 2
    a.poly([(cx - 40, 52), (cx - 44, 14), (cx - 20, 34), (cx, 6), (cx + 20, 34), (cx + 44, 14), (cx + 40, 52)],
           P.GOLD, shade=0.4, line=1.2)
    for x in (cx - 26, cx, cx + 26):
        a.circle(x, 44, 4, (200, 50, 60), shade=0.3, line=0.6)
    for x in (cx - 100, cx + 100):
        icons.draw_star(a, x, h - 32, 14)
    return a.finish()


def bar_next(w, h):
    """The next level's share of a bar: a light band behind the current one."""
    a = Art(w, h)
    a.rrect((0.3, 0.3, w - 0.3, h - 0.3), h / 2, (250, 230, 140), shade=0.2, kind="vert", opacity=170)
    return a.finish()


@sheet.sheet("TowerLayer/towerlayer")
def towerlayer():
    f = {
        "towerlayer_iconbg.png": icon_frame,
        "towerlayer_levelbg.png": ribbon,
        "towerlayer_infobg.png": lambda: G.panel(700, 440),
        "towerlayer_barbg.png": lambda: ui.bar_frame(590, 30),
        "towerlayer_barnow.png": lambda: ui.bar_fill(584, 24, (98, 206, 88)),
        "towerlayer_barnext.png": lambda: bar_next(584, 24),
        "towerlayer_maxlevel.png": max_sign,
        "towerlayer_lockbg.png": lambda: G.plate(540, 56, (120, 32, 40), P.GOLD_DARK),
        "towerlayer_flash.png": lambda: G.flash(180),
        "towerlayer_glint.png": lambda: G.glint(80, 96),
    }
    f.update(G.coin_button_frames("towerlayer_upgrade", "l", "orange"))
    for soldier in (100, 101, 102):
        f["towerlayer_soldiericon%d.png" % soldier] = lambda s=soldier: G.soldier_bust(s)
    return f


for _kind in (1, 2, 3):
    sheet.picture("TowerLayer/towerlayer_towericon%d.png" % _kind)(lambda k=_kind: G.big_tower(k))
