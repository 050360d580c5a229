"""The daily login gift: "LoginGiftLayer/LoginGiftLayer" (the board, the title banner, the day cards and their
looks, the reward pictures and the glowing border of the card that can be claimed)."""
from kit import icons, palette as P, sheet, ui
from kit.canvas import Art

from . import _menu as M

BOARD = (1000, 400)
CARD = (124, 200)
BORDER = (148, 224)


def board():
    w, h = BOARD
    a = Art(w, h)
    a.paste(ui.board(w, h, "board"), (0, 0))
    # A sunk shelf that the seven cards stand on.
    a.rrect((18, 80, w - 18, h - 36), 16, P.BOARD_DARK, shade=-0.15, line=1.0, line_colour=P.GOLD_DARK)
    return a.finish()


def card(state):
    w, h = CARD
    a = Art(w, h)
    tone = P.PAPER if state != "disabled" else P.mix(P.PAPER, P.DISABLED, 0.6)
    pressed = state == "pressed"
    a.rrect((2, 2, w - 2, h - 4), 14, P.BRONZE, shade=0.3, line=1.3)
    a.rrect((5, 5, w - 5, h - 7), 12, P.darken(tone, 0.12) if pressed else tone, shade=0.15, kind="vert")
    a.rrect((12, 44, w - 12, h - 16), 10, P.alpha(P.PAPER_DARK, 110), shade=0)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def day_ribbon(colour):
    a = Art(116, 38)
    a.rrect((2, 2, 114, 34), 10, P.darken(colour, 0.35), shade=0.2, line=1.2)
    a.rrect((4, 4, 112, 31), 9, colour, shade=0.3, kind="vert")
    a.rrect((8, 6, 108, 14), 5, P.lighten(colour, 0.45), shade=0, opacity=90)
    return a.finish()


def props_picture(count):
    """The props of a gift: fire and freeze, or all four."""
    if count == 2:
        a = Art(108, 72)
        a.paste(icons.prop_icon(0, 60), (0, 8))
        a.paste(icons.prop_icon(1, 60), (48, 8))
    else:
        a = Art(108, 104)
        for k, (x, y) in enumerate(((4, 0), (52, 0), (4, 48), (52, 48))):
            a.paste(icons.prop_icon(k, 54), (x, y))
    return a.finish()


def mask():
    w, h = CARD
    a = Art(w, h)
    a.rrect((2, 2, w - 2, h - 4), 14, P.alpha((40, 40, 48), 140), shade=0)
    return a.finish()


def stamp():
    """The claimed stamp: a green seal with a tick."""
    a = Art(84, 84)
    a.circle(42, 42, 36, (52, 140, 62), shade=0.3, line=1.4)
    a.circle(42, 42, 30, (0, 0, 0, 0), shade=0, line=2.0, line_colour=(190, 240, 180))
    a.paste(icons.check(46, (230, 255, 220)), (19, 19))
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish().rotate(-14, resample=3, expand=False)


@sheet.sheet("LoginGiftLayer/LoginGiftLayer")
def logingiftlayer():
    return {
        "logingiftlayer_board.png": board,
        "logingiftlayer_titlebg.png": lambda: ui.banner(440, 76, (196, 52, 48)),
        "logingiftlayer_card_normal.png": lambda: card("normal"),
        "logingiftlayer_card_pressed.png": lambda: card("pressed"),
        "logingiftlayer_card_disabled.png": lambda: card("disabled"),
        "logingiftlayer_daynumred.png": lambda: day_ribbon((206, 62, 52)),
        "logingiftlayer_daynumblue.png": lambda: day_ribbon((62, 128, 214)),
        "logingiftlayer_coinpile.png": lambda: icons.coin_pile(72),
        "logingiftlayer_coin.png": lambda: icons.coin(40),
        "logingiftlayer_exp.png": lambda: icons.point(40),
        "logingiftlayer_props2.png": lambda: props_picture(2),
        "logingiftlayer_props4.png": lambda: props_picture(4),
        "logingiftlayer_mask.png": mask,
        "logingiftlayer_finish.png": stamp,
        "logingiftlayer_border.png": lambda: M.glow_frame(*BORDER, width=8, radius=18),
    }
