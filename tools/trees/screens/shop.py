"""The coin shop: "ShopScene.csb". Five pack cards side by side on the board, the header above it (without the
buy-coins button), the title banner at the board's top and the buying note of the language at its foot."""
from nodes import atlas, button, header, mask, screen, sprite, text
from registry import layout

BOARD_AT = (640, 334)
SLOT_Y = 330
SLOT_DX = 224


@layout("ShopScene.csb")
def shop_scene():
    children = [sprite("ShopBg", frame="shoplayer_bg.png", anchor=(0, 0), at=(0, 0)),
                sprite("BoardBg", frame="shoplayer_board.png", at=BOARD_AT)]
    for n in range(5):
        x = 640 + (n - 2) * SLOT_DX
        children += [
            sprite("ItemBg%d" % n, frame="shoplayer_item.png", at=(x, SLOT_Y)),
            sprite("ItemCoinIcon%d" % n, frame="shoplayer_coins%d.png" % n, at=(x, SLOT_Y + 78)),
            sprite("ItemCoinCountBg%d" % n, frame="shoplayer_countbg.png", at=(x, SLOT_Y - 22)),
            atlas("ItemCoinCount%d" % n, "", scale=0.9, at=(x, SLOT_Y - 21)),
            button("ButtonBuyItemCoin%d" % n, "shoplayer_buy_normal.png", "shoplayer_buy_pressed.png",
                   "shoplayer_buy_disabled.png", at=(x, SLOT_Y - 104)),
            sprite("ItemDollarSign%d" % n, frame="shoplayer_dollar.png", at=(x - 46, SLOT_Y - 102), z=2),
            atlas("ItemCoinPrice%d" % n, "", scale=0.85, at=(x - 28, SLOT_Y - 102), anchor=(0, 0.5), z=2),
            sprite("ItemRewardFlag%d" % n, frame="shoplayer_rewardflag.png", at=(x + 67, SLOT_Y + 129), z=3),
        ]
    children += [
        sprite("MostPopularBg", frame="shoplayer_popularbg.png", at=(640, SLOT_Y + 168), z=3, children=[
            text("MostPopular", "", 24, [255, 250, 236], at=(120, 30), outline=([20, 40, 20, 255], 1))]),
        sprite("Title", frame="shoplayer_title.png", at=(640, 600), z=4, children=[
            text("SceneTitle", "", 36, [255, 246, 224], at=(220, 44), outline=([80, 40, 6, 255], 2))]),
        button("ButtonClose", "shoplayer_close_normal.png", "shoplayer_close_pressed.png", at=(1214, 584), z=4),
        sprite("BuyTipCN", frame="shoplayer_buytip_cn.png", at=(640, 96)),
        sprite("BuyTipEN", frame="shoplayer_buytip_en.png", at=(640, 96)),
    ]
    children += header(buy_coin=False)
    children.append(mask())
    return screen("ShopScene", children)
