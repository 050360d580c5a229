"""The campaign map selection: "MapScene.csb" (a full-window scroll view at the layer's origin, the header, the
Return and settings buttons), the pages "MapViewLayer0.csb" to "MapViewLayer2.csb" (the page picture with the
fifteen hidden card places as its children) and the card "MapViewItemLayer.csb" (its origin is the face's
middle)."""
import os
import sys

from nodes import TEXT_DARK, atlas, button, header, image, mask, node, screen, scroll_view, sprite, text
from registry import layout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "sheets"))
import _mappaths  # noqa: E402


@layout("MapScene.csb")
def map_scene():
    children = [
        scroll_view("ScrollView", "horizontal", (1280, 720), at=(0, 0), anchor=(0, 0), size=(1280, 720)),
        button("ButtonReturn", "maplayer_return_normal.png", "maplayer_return_pressed.png", at=(54, 54), z=5),
        button("ButtonSet", "maplayer_set_normal.png", "maplayer_set_pressed.png", at=(1226, 54), z=5),
    ]
    children += header(buy_coin=True)
    children.append(mask())
    return screen("MapScene", children)


def _page(module):
    places = [sprite("Tower%d" % (i + 1), frame="maplayer_slot.png", at=p, visible=False)
              for i, p in enumerate(_mappaths.positions(module))]
    return {"root": node("MapViewLayer%d" % module, size=_mappaths.PAGE, anchor=(0, 0), children=[
        sprite("Bg", file="MapLayer/maplayer_page%d.png" % module, anchor=(0, 0), at=(0, 0), children=places)])}


for _module in range(3):
    layout("MapViewLayer%d.csb" % _module)(lambda m=_module: _page(m))


@layout("MapViewItemLayer.csb")
def map_view_item():
    return {"root": node("MapViewItemLayer", children=[
        button("ViewItem", "maplayer_item_normal.png", "maplayer_item_select.png", "maplayer_item_disable.png"),
        atlas("Index", "1", scale=0.9, at=(0, 2)),
        sprite("Star", frame="maplayer_star3.png", at=(0, -58)),
        image("Image_BubbleBg", frame="maplayer_bubble.png", at=(56, 104), visible=False, children=[
            text("Text_HeroTip", "", 22, TEXT_DARK, at=(110, 56))]),
        sprite("Sprite_HeroIcon", frame="maplayer_hero.png", at=(-88, 100), visible=False),
    ])}
