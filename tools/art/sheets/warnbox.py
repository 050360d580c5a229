"""The warning box: "WarnBoxLayer/warnboxlayer" (board, yes/no/close buttons, coin)."""
from kit import icons, palette as P, sheet, ui
from kit.canvas import Art

BOARD = (640, 400)
TITLE_Y = 42  # picture y of the title's middle (the layout's TextTitle sits there)


def board():
    """The board with a title band across its top, where the layout writes the title."""
    w, h = BOARD
    base = ui.board(w, h, "board")
    a = Art(w, h)
    a.paste(base, (0, 0))
    a.rrect((22, TITLE_Y - 24, w - 22, TITLE_Y + 24), 12, P.GOLD_DARK, shade=0.2, line=1.2)
    a.rrect((25, TITLE_Y - 21, w - 25, TITLE_Y + 21), 10, (30, 38, 70), shade=0.15, kind="vert")
    a.rrect((28, TITLE_Y - 19, w - 28, TITLE_Y - 8), 6, P.BOARD_LIGHT, shade=0, opacity=80)
    for x in (60, w - 60):
        a.poly([(x - 8, TITLE_Y), (x, TITLE_Y - 8), (x + 8, TITLE_Y), (x, TITLE_Y + 8)], P.GOLD, shade=0.3, line=0.8)
    return a.finish()


@sheet.sheet("WarnBoxLayer/warnboxlayer")
def warnbox():
    return {
        "warnboxlayer_board.png": board,
        "warnboxlayer_yes_normal.png": lambda: ui.button(220, 80, "green", "normal"),
        "warnboxlayer_yes_pressed.png": lambda: ui.button(220, 80, "green", "pressed"),
        "warnboxlayer_no_normal.png": lambda: ui.button(220, 80, "grey", "normal"),
        "warnboxlayer_no_pressed.png": lambda: ui.button(220, 80, "grey", "pressed"),
        "warnboxlayer_close_normal.png": lambda: ui.round_button("close", "normal"),
        "warnboxlayer_close_pressed.png": lambda: ui.round_button("close", "pressed"),
        "warnboxlayer_coin.png": lambda: icons.coin_pile(72),
    }
