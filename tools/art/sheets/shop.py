"""The coin shop: "ShopLayer/shoplayer" (the background, the board, the five pack cards with their coin heaps,
the buy buttons, the flags and the buying notes in English and Chinese)."""
import random

from kit import icons, palette as P, sheet, ui
from kit.canvas import SS, Art, font

from . import _menu as M

W, H = 1280, 720
BOARD = (1200, 540)
ITEM = (204, 330)
NOTE = (860, 40)
NOTES = {
    "en": "Coins are bought through the store and arrive once the payment is done.",
    "cn": "金币通过商店购买，付款完成后即刻到账。",
}


def background():
    """A treasury: a warm stone wall with banners and lamps behind the board."""
    a = Art(W, H, 2)
    a.rrect((0, 0, W, H), 0, (70, 50, 44), shade=0.3, kind="vert")
    rng = random.Random(3)
    for row in range(16):
        y0 = row * 46
        off = 0 if row % 2 == 0 else 60
        for col in range(-1, 12):
            x0 = col * 120 + off
            a.rrect((x0 + 3, y0 + 3, x0 + 117, y0 + 43), 5,
                    P.mix((112, 82, 66), (86, 62, 52), rng.uniform(0, 1)), shade=0.25, line=0.8,
                    line_colour=(46, 32, 28))
    shade = Art(W, H, 2)
    shade.rrect((0, 0, W, H), 0, P.SHADOW, shade=0, opacity=80)
    a.layer(shade)
    return a.finish()


def coin_heap(slot):
    """Coin heaps that grow from a pouch of coins (slot 0) to a hoard (slot 4)."""
    w, h = 150, 120
    a = Art(w, h)
    rng = random.Random(slot * 7 + 1)
    count = [3, 6, 10, 15, 22][slot]
    coins = []
    for k in range(count):
        layer = k / max(1, count - 1)
        x = w / 2 + rng.uniform(-1, 1) * (52 - layer * 30)
        y = h - 26 - layer * (20 + slot * 12) - rng.uniform(0, 6)
        coins.append((y, x))
    for y, x in sorted(coins):
        icons.draw_coin(a, x, y, 19)
    if slot >= 3:  # a chest behind the larger hoards
        back = Art(w, h)
        M.draw_chest(back, w / 2, h * 0.62, w * 0.78, h * 0.58)
        back.layer(a)
        a = back
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def item_card():
    w, h = ITEM
    a = Art(w, h)
    a.paste(ui.board(w, h, "paper", radius=16), (0, 0))
    a.rrect((16, 18, w - 16, 170), 12, P.alpha(P.PAPER_DARK, 120), shade=0)
    return a.finish()


def dollar():
    a = Art(30, 40)
    a.text((15, 21), "$", 32, P.WHITE, stroke=2.2, stroke_colour=P.INK)
    return a.finish()


def reward_flag():
    """The gift flag on the first pack: a red ribbon with a present."""
    a = Art(86, 86)
    a.poly([(0, 0), (86, 0), (86, 86), (58, 66), (30, 86), (30, 0)], (200, 52, 48), shade=0.3, line=1.3)
    a.rrect((40, 14, 76, 44), 3, (250, 210, 80), shade=0.3, line=1.0)
    a.rrect((55, 14, 61, 44), 0, (200, 52, 48), shade=0)
    a.rrect((36, 10, 80, 20), 3, (250, 210, 80), shade=0.3, line=1.0)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def note(language):
    w, h = NOTE
    a = Art(w, h)
    a.rrect((1, 1, w - 1, h - 1), h / 2, P.alpha((14, 16, 30), 170), shade=0)
    path = P.FONT_CJK if language == "cn" else None
    # The largest size up to 20 at which the note keeps 24 units clear of the band's ends.
    size = 20
    while size > 10 and font(int(size * SS), language != "cn", path).getlength(NOTES[language]) / SS > w - 48:
        size -= 1
    a.text((w / 2, h / 2 + 1), NOTES[language], size, P.TEXT_LIGHT, path=path, bold=language != "cn")
    return a.finish()


@sheet.sheet("ShopLayer/shoplayer")
def shoplayer():
    frames = {
        "shoplayer_bg.png": background,
        "shoplayer_board.png": lambda: ui.board(*BOARD, "board"),
        "shoplayer_title.png": lambda: ui.banner(440, 76, (206, 150, 40)),
        "shoplayer_item.png": item_card,
        "shoplayer_countbg.png": lambda: ui.inset(170, 46),
        "shoplayer_dollar.png": dollar,
        "shoplayer_rewardflag.png": reward_flag,
        "shoplayer_popularbg.png": lambda: ui.banner(240, 50, (62, 150, 70)),
        "shoplayer_buytip_en.png": lambda: note("en"),
        "shoplayer_buytip_cn.png": lambda: note("cn"),
        **ui.button_frames("shoplayer_buy", w=176, h=70, colour="orange"),
        **ui.round_button_frames("shoplayer_close", "close"),
    }
    for slot in range(5):
        frames["shoplayer_coins%d.png" % slot] = (lambda s=slot: coin_heap(s))
    return frames
