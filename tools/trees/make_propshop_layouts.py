#!/usr/bin/python3
"""Writes the node trees (".csb", our JSON format, docs/csb-format.md) of the battle's prop shop: the shop with
its board and header, the card carousel with its panel, and one card. Deterministic; the output is committed and
a test compares it with a fresh run. The flash over the count of a prop just bought
("GameEffect/effect_UI_daujugoumai_shuzishanguang.csb") is the prop screen's, made by make_progress_layouts.py.

    /usr/bin/python3 tools/trees/make_propshop_layouts.py [RESOURCE_ROOT]

Pictures come from "GameLayer/propshoplayer.plist" (tools/art/sheets/propshop.py), the kit's common sheet
"UI/widgets.plist" and loose files; the shop loads both sheets. Coordinates: design units, origin lower left,
y up. The shop and the carousel cover the window from its origin, so the carousel's panel is placed in window
coordinates (the carousel compares touches with the panel's box).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# Node builders shared with the progression screens' tool (the same to the letter), and its screen header.
from make_progress_layouts import node, render, sprite, tree  # noqa: E402
from make_progress_layouts import header as progress_header  # noqa: E402


FONT = "fonts/English.ttf"
DIGITS = {"atlasFile": "UI/digits.png", "itemWidth": 24, "itemHeight": 32, "startChar": "+"}

TEXT_LIGHT = [255, 244, 214]
TEXT_DARK = [58, 40, 30]
GOLD = [240, 196, 82]
INK = [36, 26, 40, 255]

# The card (the ItemBg picture) and the carousel: four cards side by side at the card's width; the panel shows
# the left, centre and right places (s0, s1, s2) and clips the back place, so the centre card stands at the
# window's middle.
CARD = (280, 420)
PANEL = (3 * CARD[0], CARD[1])
PANEL_AT = (640 - PANEL[0] / 2, 92)  # lower left corner
CARD_MIDDLE_Y = PANEL_AT[1] + CARD[1] / 2
BOARD_AT, BOARD = (640, 330), (1110, 556)
TITLE_AT = (640, 606)
CLOSE_AT = (1166, 580)


# ---- node helpers ----------------------------------------------------------------------------------------

def text(name, pos, size, colour, box=None, outline=False, **keys):
    k = {"text": "", "font": FONT, "fontSize": size, "textColor": colour, "hAlign": 1, "vAlign": 1}
    if box:
        k["size"] = list(box)
    if outline:
        k["outlineColor"] = INK
        k["outlineWidth"] = 2
    k.update(keys)
    return node("Text", name, pos, **k)


def atlas(name, pos, scale=1.0, text_="0", **keys):
    k = dict(DIGITS)
    k["text"] = text_
    if scale != 1.0:
        k["scale"] = [scale, scale]
    k.update(keys)
    return node("GlyphText", name, pos, **k)


def button(name, pos, normal, pressed=None, disabled=None, **keys):
    k = {"normal": normal}
    if pressed:
        k["pressed"] = pressed
    if disabled:
        k["disabled"] = disabled
    k.update(keys)
    return node("Button", name, pos, **k)


# ---- the shop ---------------------------------------------------------------------------------------------


def header():
    """The screen header of the progression screens, without the buy-coins button."""
    return progress_header(buys_coins=False)


def prop_shop_layer():
    """The board the carousel stands on (the carousel itself is added over this tree by the game), the light
    behind the centre card and the stage under the cards, the title banner, the close button and the header."""
    children = [
        node("ImageView", "BoardBg", BOARD_AT, frame="ui_board_board.png", scale9=True, capInsets=[28, 28, 40, 40],
             size=list(BOARD)),
        sprite("StageBg", (640, PANEL_AT[1] + 18), "propshoplayer_stage.png"),
        sprite("LightBg", (640, CARD_MIDDLE_Y + 24), "propshoplayer_light.png"),
        sprite("TitleBg", TITLE_AT, "ui_banner_blue.png"),
        text("TitleText", (TITLE_AT[0], TITLE_AT[1] + 6), 34, TEXT_LIGHT, outline=True),
        button("ButtonClose", CLOSE_AT, "ui_close_normal.png", "ui_close_pressed.png"),
    ]
    return tree("PropShopLayer", (1280, 720), children + header())


def prop_shop_view_layer():
    """The panel that holds the cards, and a column over each of its ends: the panel clips the back place, so a
    card leaving a side slides behind the column out of view."""
    return tree("PropShopViewLayer", (1280, 720), [
        node("Layout", "pLayout", PANEL_AT, anchor=[0, 0], size=list(PANEL), clipping=True),
        sprite("PillarLeft", (PANEL_AT[0], CARD_MIDDLE_Y), "propshoplayer_pillar.png"),
        sprite("PillarRight", (PANEL_AT[0] + PANEL[0], CARD_MIDDLE_Y), "propshoplayer_pillar.png", flipX=True),
    ])


def prop_shop_item_layer():
    """One card, every node on the board ItemBg (so the purchase flash, added to ItemBg, lands on the count)."""
    w, h = CARD
    on_card = [
        text("ItemName", (w / 2, h - 37), 28, GOLD, box=(220, 40), outline=True),
        sprite("ItemIcon", (w / 2, 280), "propshoplayer_itemicon0.png"),
        sprite("ItemCountBg", (208, 222), "propshoplayer_countbg.png"),
        atlas("ItemCount", (208, 222), 0.62),
        sprite("ItemDescBg", (w / 2, 150), "propshoplayer_descbg.png"),
        text("ItemDesc", (w / 2, 150), 17, TEXT_DARK, box=(216, 92)),
        button("ButtonBuyItem", (w / 2, 56), "propshoplayer_buy_normal.png", "propshoplayer_buy_pressed.png",
               "propshoplayer_buy_disabled.png"),
        atlas("ItemPrice", (w / 2 + 18, 60), 0.8),
    ]
    return tree("PropShopItemLayer", CARD, [sprite("ItemBg", (w / 2, h / 2), "propshoplayer_card.png",
                                                   children=on_card)])


# ---- writing ----------------------------------------------------------------------------------------------

TREES = {
    "PropShopLayer.csb": prop_shop_layer,
    "PropShopViewLayer.csb": prop_shop_view_layer,
    "PropShopItemLayer.csb": prop_shop_item_layer,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "resources")
    for name, make in TREES.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(render(make()))
    print("wrote %d node trees under %s" % (len(TREES), root))


if __name__ == "__main__":
    main()
