"""The settings popup: "SetLayer/setlayer" (the board, the music and sound pictures, the switch tracks in their
on and off looks, the knob and the close button)."""
from kit import palette as P, sheet, ui
from kit.canvas import Art

from . import _menu as M

BOARD = (560, 340)
TRACK = (200, 64)
KNOB = (96, 58)


def board():
    """The board with its title band (the game writes the title on it; a small gear at the band's left end) and
    two sunk rows, one per switch."""
    w, h = BOARD
    a = Art(w, h)
    a.paste(M.titled_board(w, h), (0, 0))
    a.circle(60, 40, 17, P.GOLD_DARK, shade=0.3, line=1.0)
    M.draw_gear(a, 60, 40, 12, P.GOLD_LIGHT)
    # Two sunk rows, one per switch.
    for y in (128, 236):
        a.rrect((40, y - 40, w - 40, y + 40), 20, P.BOARD_DARK, shade=-0.15, line=1.0, line_colour=P.GOLD_DARK)
    return a.finish()


def track(on):
    """The switch's track: green with a bright groove when on, grey when off; the knob slides along it."""
    w, h = TRACK
    a = Art(w, h)
    col = (86, 182, 80) if on else (112, 112, 122)
    a.rrect((1, 1, w - 1, h - 3), (h - 4) / 2, P.darken(col, 0.45), shade=0.1, line=1.3)
    a.rrect((4, 4, w - 4, h - 6), (h - 10) / 2, col, shade=-0.3)
    a.rrect((10, 8, w - 10, 18), 5, P.SHADOW, shade=0, opacity=70)
    # A light dot on the side the knob leaves free: "I" when on (left), "O" when off (right).
    if on:
        a.rrect((34, h / 2 - 12, 40, h / 2 + 10), 3, P.WHITE, shade=0, opacity=220)
    else:
        a.circle(w - 38, h / 2 - 1, 10, (0, 0, 0, 0), shade=0, line=3.2, line_colour=(230, 230, 236))
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def knob(state):
    w, h = KNOB
    a = Art(w, h)
    pressed = state == "pressed"
    col = P.lighten(P.STEEL, 0.35)
    dy = 2 if pressed else 0
    a.rrect((2, 2 + dy, w - 2, h - 4 + dy), (h - 8) / 2, P.darken(col, 0.3), shade=0.2, line=1.3)
    a.rrect((3, 2 + dy, w - 3, h - 8 + dy), (h - 10) / 2, P.darken(col, 0.1) if pressed else col, shade=0.3,
            kind="vert", gloss=0.6)
    for k in (-12, 0, 12):
        a.rrect((w / 2 + k - 2, h * 0.3 + dy, w / 2 + k + 2, h * 0.62 + dy), 2, P.STEEL_DARK, shade=0)
    if not pressed:
        a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def row_icon(draw, colour):
    a = Art(72, 72)
    a.circle(36, 36, 32, P.darken(colour, 0.4), shade=0.2, line=1.3)
    a.circle(36, 36, 28, colour, shade=0.35, gloss=0.7)
    draw(a, 36, 37, 18)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


@sheet.sheet("SetLayer/setlayer")
def setlayer():
    return {
        "setlayer_board.png": board,
        "setlayer_on.png": lambda: track(True),
        "setlayer_off.png": lambda: track(False),
        "setlayer_knob_normal.png": lambda: knob("normal"),
        "setlayer_knob_pressed.png": lambda: knob("pressed"),
        "setlayer_music.png": lambda: row_icon(M.draw_note, (140, 84, 196)),
        "setlayer_sound.png": lambda: row_icon(M.draw_speaker, (62, 128, 214)),
        **ui.round_button_frames("setlayer_close", "close"),
    }
