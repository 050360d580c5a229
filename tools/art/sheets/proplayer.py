"""The prop screen: "PropLayer/proplayer" (the card, the four prop pictures, the description and count plates,
the buy button and the count flash)."""
from kit import icons, palette as P, sheet, ui
from kit.canvas import Art

from . import _progress as G


def card(w=272, h=450):
    """A card: a slate board with a name band at the top."""
    base = ui.board(w, h, "board")
    a = Art(w, h)
    a.paste(base, (0, 0))
    a.rrect((16, 18, w - 16, 62), 10, P.GOLD_DARK, shade=0.2, line=1.1)
    a.rrect((19, 21, w - 19, 59), 8, (30, 38, 70), shade=0.15, kind="vert")
    a.circle(w / 2, 134, 74, (255, 226, 140), shade=0, opacity=30)
    return a.finish()


def count_plate(w=156, h=44):
    """The owned count: a sunk box with a satchel on its left."""
    a = Art(w, h)
    a.paste(ui.inset(w, h), (0, 0))
    bx, by = 24, h / 2
    a.rrect((bx - 13, by - 8, bx + 13, by + 13), 5, P.WOOD, shade=0.35, line=1.0)
    a.pie((bx - 13, by - 16, bx + 13, by + 2), 180, 360, P.WOOD_DARK, shade=0.3, line=0.9)
    a.circle(bx, by + 2, 3, P.GOLD, shade=0.3, line=0.5)
    return a.finish()


@sheet.sheet("PropLayer/proplayer")
def proplayer():
    f = {
        "proplayer_card.png": card,
        "proplayer_descbg.png": lambda: ui.board(236, 118, "paper", studs=False),
        "proplayer_countbg.png": count_plate,
        "proplayer_flash.png": lambda: G.flash(120),
    }
    f.update(G.coin_button_frames("proplayer_buy", "m", "orange"))
    for prop in range(4):
        f["proplayer_itemicon%d.png" % prop] = lambda p=prop: icons.prop_icon(p, 128)
    return f
