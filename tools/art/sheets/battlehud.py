"""The battle's head-up display, sheet "GameLayer/gamescene" (the layout "GameScene.csb" draws from it): the top
panel, the hero's portrait frame, shade and level plate, the blood and experience bars, the prop slots' cooldown
cover, count disc and buy button, the soldier counter box, the pause and chest buttons and the popup dimmer.
The portraits and prop medallions themselves are the battle layer's ("GameLayer/gamelayer")."""
from kit import palette as P, sheet, ui
from kit.canvas import Art

BAR = (236, 22)  # the bars' trough; the fill is ui.BAR_INSET smaller on every side


def portrait_frame(size=92):
    """The button behind the hero's portrait: a gold square frame on a dark socket."""
    a = Art(size, size)
    a.rrect((2, 2, size - 2, size - 2), 16, P.GOLD, shade=0.35, line=1.3)
    a.rrect((7, 7, size - 7, size - 7), 12, P.BOARD_DARK, shade=-0.2)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def shade(size=84):
    """The dark cover over the portrait while the hero waits to revive."""
    a = Art(size, size)
    a.rrect((1, 1, size - 1, size - 1), 12, P.alpha((8, 10, 20), 175), shade=0)
    return a.finish()


def cooldown(size=80):
    """The cover over a prop medallion while it cools down (a bar that empties)."""
    a = Art(size, size)
    a.circle(size / 2, size / 2, size * 0.46, P.alpha((8, 10, 20), 160), shade=0)
    return a.finish()


def count_disc(size=30):
    a = Art(size, size)
    a.circle(size / 2, size / 2, size * 0.45, P.GOLD, shade=0.35, line=1.2)
    a.circle(size / 2, size / 2, size * 0.34, P.BOARD_DARK, shade=0.1)
    return a.finish()


def pause_button(size=64):
    """A round blue button with the two bars of a pause sign."""
    col = P.BUTTONS["blue"]
    a = Art(size, size)
    c = size / 2
    a.circle(c, c + size * 0.05, size * 0.44, P.darken(col, 0.45), shade=0.1, line=1.4)
    a.circle(c, c, size * 0.43, P.GOLD, shade=0.35, line=1.4)
    a.circle(c, c, size * 0.35, col, shade=0.35, gloss=0.8)
    for x in (c - size * 0.11, c + size * 0.11):
        a.rrect((x - size * 0.055, c - size * 0.17, x + size * 0.055, c + size * 0.17), 2, P.WHITE, shade=0,
                line=size * 0.022)
    a.drop_shadow(dy=2.0, blur=1.0, strength=130)
    return a.finish()


def chest(w=64, h=56):
    """The luck box's button: a small chest with a gold lock."""
    a = Art(w, h)
    a.rrect((5, 22, w - 5, h - 4), 5, P.WOOD, shade=0.35, line=1.3)
    a.poly([(5, 24), (9, 8), (w - 9, 8), (w - 5, 24)], P.lighten(P.WOOD, 0.15), shade=0.35, line=1.3)
    for x in (16, w - 16):
        a.rrect((x - 3, 8, x + 3, h - 4), 1.5, P.GOLD_DARK, shade=0.2, line=0.8)
    a.rrect((w / 2 - 6, 18, w / 2 + 6, 32), 3, P.GOLD, shade=0.3, line=1.0)
    a.drop_shadow(dy=2, blur=1.0)
    return a.finish()


@sheet.sheet("GameLayer/gamescene")
def gamescene():
    inner = (BAR[0] - 2 * ui.BAR_INSET, BAR[1] - 2 * ui.BAR_INSET)
    return {
        "gamescene_panel.png": lambda: ui.board_slice("dark"),
        "gamescene_barbg.png": lambda: ui.bar_frame(*BAR),
        "gamescene_bloodbar.png": lambda: ui.bar_fill(*inner, colour=(214, 58, 52)),
        "gamescene_expbar.png": lambda: ui.bar_fill(*inner, colour=(240, 190, 60)),
        "gamescene_portrait.png": portrait_frame,
        "gamescene_shade.png": shade,
        "gamescene_levelplate.png": lambda: ui.level_plate(44, 26),
        "gamescene_cooldown.png": cooldown,
        "gamescene_countdisc.png": count_disc,
        "gamescene_buy.png": lambda: ui.round_button("plus", "normal", 40),
        "gamescene_soldierbox.png": lambda: ui.inset(170, 46),
        "gamescene_pause.png": pause_button,
        "gamescene_chest.png": chest,
        "gamescene_dim.png": lambda: ui.dim(64, 64),
    }
