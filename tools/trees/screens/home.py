"""The home hub: "HomeScene.csb". The background picture stands at the layout's origin, so its space is the
buttons' space too (the decorations placed over it at the buttons' places line up)."""
from nodes import button, header, mask, screen, sprite
from registry import layout

BATTLE_AT = (640, 326)
DOCK_Y = 108
# The dock of five tiles on the terrace, left to right.
DOCK = [("ButtonHero", "heroes", "HeroRedPoint"), ("ButtonTalent", "talents", "TalentRedPoint"),
        ("ButtonMain", "towers", "TowerRedPoint"), ("ButtonProp", "props", None), ("ButtonTask", "tasks", "TaskRedPoint")]
DOCK_X = [176, 408, 640, 872, 1104]
TILE_HALF = (98, 88)


def tile(name, picture, at):
    return button(name, "homelayer_%s_normal.png" % picture, "homelayer_%s_pressed.png" % picture, at=at,
                  title={"text": "", "font": "fonts/English.ttf", "fontSize": 30, "textColor": [255, 248, 230]})


@layout("HomeScene.csb")
def home_scene():
    children = [sprite("Bg", frame="homelayer_bg.png", anchor=(0, 0), at=(0, 0)),
                tile("ButtonBattle", "battle", BATTLE_AT)]
    holders = []
    for (name, picture, holder), x in zip(DOCK, DOCK_X):
        children.append(tile(name, picture, (x, DOCK_Y)))
        if holder:
            holders.append(sprite(holder, frame="ui_redpoint.png", at=(x + TILE_HALF[0] - 16, DOCK_Y + TILE_HALF[1] - 14),
                                  z=5, visible=False))
    # The battle tile's red point is not used; its place would be at its own corner.
    children += holders
    children += [
        button("ButtonSet", "homelayer_set_normal.png", "homelayer_set_pressed.png", at=(1228, 598)),
        button("ButtonIntegralWall", "homelayer_offer_normal.png", "homelayer_offer_pressed.png", at=(1224, 512)),
    ]
    children += header(buy_coin=True)
    children.append(mask())
    return screen("HomeScene", children)
