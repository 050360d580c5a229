"""The daily login gift: "LoginGiftLayer.csb" (board, title, the seven day places) and "LoginGiftItemLayer.csb"
(one day card). The day places are children of the board and mark each card's lower-left corner; a card's
nodes stand in the card's own space (124 x 200, origin lower left)."""
from nodes import button, node, screen, sprite, text, atlas
from registry import layout

BOARD = (1000, 400)
CARD = (124, 200)
GAP = 14


@layout("LoginGiftLayer.csb")
def login_gift_layer():
    w, h = BOARD
    first_x = (w - (7 * CARD[0] + 6 * GAP)) / 2
    days = [node("Node_Day%d" % (i + 1), at=(first_x + i * (CARD[0] + GAP), 78), visible=False) for i in range(7)]
    board = sprite("Sprite_BoardBg", frame="logingiftlayer_board.png", at=(640, 330), children=days + [
        sprite("Sprite_TitleBg", frame="logingiftlayer_titlebg.png", at=(w / 2, h - 2), z=2, children=[
            text("Text_Title", "", 34, [255, 246, 224], at=(220, 44), outline=([60, 14, 12, 255], 2))]),
        # Under the cards: what to do with them.
        text("Text_ClaimHint", "", 24, [255, 246, 224], at=(w / 2, 44), size=(w - 80, 34)),
    ])
    return screen("LoginGiftLayer", [board])


@layout("LoginGiftItemLayer.csb")
def login_gift_item_layer():
    w, h = CARD
    cx = w / 2
    return {"root": node("LoginGiftItemLayer", size=CARD, anchor=(0, 0), children=[
        button("Button_Item", "logingiftlayer_card_normal.png", "logingiftlayer_card_pressed.png",
               "logingiftlayer_card_disabled.png", at=(cx, h / 2)),
        node("Node_Reward1", at=(cx, 104), children=[
            sprite("Sprite_RewardCoin1", frame="logingiftlayer_coinpile.png", at=(0, 14)),
            atlas("AtlasLabel_RewardCoinNum1", "0", scale=0.78, at=(0, -42)),
        ]),
        node("Node_Reward2", at=(cx, 104), children=[
            sprite("Sprite_RewardCoin2", frame="logingiftlayer_coin.png", at=(-30, 24)),
            atlas("AtlasLabel_RewardCoinNum2", "0", scale=0.66, at=(16, 24)),
            sprite("Sprite_RewardExp2", frame="logingiftlayer_exp.png", at=(-30, -26)),
            atlas("AtlasLabel_RewardExpNum2", "0", scale=0.66, at=(16, -26)),
        ]),
        sprite("Sprite_Reward3", frame="logingiftlayer_props2.png", at=(cx, 100)),
        sprite("Sprite_Reward4", frame="logingiftlayer_props4.png", at=(cx, 96)),
        sprite("Sprite_DayNumBg", frame="logingiftlayer_daynumblue.png", at=(cx, h - 26), children=[
            text("Text_DayNum", "", 24, [255, 250, 236], at=(58, 20), outline=([20, 16, 28, 255], 1))]),
        sprite("Sprite_RewardMask", frame="logingiftlayer_mask.png", at=(cx, h / 2), z=5),
        # The claimed stamp in the lower right corner, clear of the reward's numbers.
        sprite("Sprite_RewardFinish", frame="logingiftlayer_finish.png", at=(w - 26, 26), scale=(0.55, 0.55), z=6),
        node("Node_Effect", at=(cx, h / 2), z=7),
    ])}
