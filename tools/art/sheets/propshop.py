"""The battle's prop shop: "GameLayer/propshoplayer" (the card, the four prop pictures with their glow, the
description plate, the count badge, the buy button with its coin, the stage the cards stand on,, the light
behind the centre card and the columns at the carousel's ends) and the loose flash of a purchase.

The card is 280 x 420; the carousel puts the cards side by side at 280 units and scales them 1.0 in the centre,
0.8 at the sides and 0.6 at the back (tools/trees/make_propshop_layouts.py places everything)."""
import math

from kit import icons, palette as P, sheet, ui
from kit.canvas import Art

CARD = (280, 420)
NAME_BAND = (18, 16, 262, 58)  # the band across the card's top where the game writes the prop's name
ICON = 150
STAGE = (1000, 150)
LIGHT = (460, 520)
PILLAR = (44, 452)


def card(w=CARD[0], h=CARD[1]):
    """A slate card with gold trim, a name band along the top and a soft pool of light behind the icon."""
    a = Art(w, h)
    a.paste(ui.board(w, h, "board"), (0, 0))
    glow = Art(w, h)
    glow.ellipse((w / 2 - 92, 54, w / 2 + 92, 230), P.lighten(P.BOARD_LIGHT, 0.2), shade=0, opacity=150)
    glow.blur(20)
    a.layer(glow)
    x0, y0, x1, y1 = NAME_BAND
    a.rrect((x0, y0, x1, y1), 10, P.GOLD_DARK, shade=0.2, line=1.1)
    a.rrect((x0 + 3, y0 + 3, x1 - 3, y1 - 3), 8, (30, 38, 70), shade=0.15, kind="vert")
    a.rrect((x0 + 6, y0 + 5, x1 - 6, y0 + 14), 5, P.BOARD_LIGHT, shade=0, opacity=70)
    for x in (x0 + 16, x1 - 16):
        a.poly([(x - 6, (y0 + y1) / 2), (x, (y0 + y1) / 2 - 6), (x + 6, (y0 + y1) / 2), (x, (y0 + y1) / 2 + 6)],
               P.GOLD, shade=0.3, line=0.8)
    return a.finish()


def item_icon(prop, size=ICON):
    """The prop's medallion on a glow of its own colour."""
    a = Art(size, size)
    halo = Art(size, size)
    halo.circle(size / 2, size / 2, size * 0.44, P.lighten(icons.PROP_DISCS[prop], 0.35), shade=0, opacity=150)
    halo.blur(size * 0.07)
    a.layer(halo)
    a.paste(icons.prop_icon(prop, int(size * 0.82)), (size * 0.09, size * 0.08))
    return a.finish()


def count_badge(size=58):
    """The count owned: a round dark plate with a gold rim, at the icon's lower right."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.46, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.37, P.BOARD_DARK, shade=0.2)
    a.ellipse((c - size * 0.24, c - size * 0.33, c + size * 0.24, c - size * 0.1), P.BOARD_LIGHT, shade=0, opacity=90)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def buy_button(state, w=220, h=76):
    """The orange buy button with a coin on its left end; the game writes the price beside the coin."""
    a = Art(w, h)
    a.paste(ui.button(w, h, "orange", state), (0, 0))
    sink = 3 if state == "pressed" else 0
    coin = icons.coin(40)
    if state == "disabled":
        coin = Art(40, 40)
        coin.paste(icons.coin(40), (0, 0))
        coin.im = coin.im.convert("LA").convert("RGBA")
        coin = coin.finish()
    a.paste(coin, (28, (h - 6) / 2 - 20 + sink))
    return a.finish()


def stage(w=STAGE[0], h=STAGE[1]):
    """The floor the cards stand on: a dark oval with a gold rim, lit in the middle and fading to its ends."""
    a = Art(w, h)
    a.ground_shadow(w / 2, h * 0.56, w * 0.46, h * 0.3, strength=150)
    a.ellipse((w * 0.04, h * 0.18, w * 0.96, h * 0.86), P.BOARD_DARK, shade=0, opacity=200)
    a.ellipse((w * 0.05, h * 0.2, w * 0.95, h * 0.82), P.darken(P.BOARD, 0.25), shade=0.2, kind="vert")
    lit = Art(w, h)
    lit.ellipse((w * 0.3, h * 0.26, w * 0.7, h * 0.72), P.lighten(P.BOARD_LIGHT, 0.25), shade=0, opacity=170)
    lit.blur(h * 0.12)
    a.layer(lit)
    rim = Art(w, h)
    rim.ellipse((w * 0.05, h * 0.2, w * 0.95, h * 0.82), (0, 0, 0, 0), shade=0, line=1.6, line_colour=P.GOLD_DARK)
    a.layer(rim, opacity=200)
    return a.finish()


def light(w=LIGHT[0], h=LIGHT[1]):
    """A soft shaft of warm light behind the centre card, brightest at its foot."""
    a = Art(w, h)
    a.poly([(w * 0.32, 0), (w * 0.68, 0), (w * 0.96, h * 0.92), (w * 0.04, h * 0.92)], (255, 230, 160), shade=0,
           opacity=60)
    a.ellipse((w * 0.1, h * 0.72, w * 0.9, h * 0.98), (255, 236, 176), shade=0, opacity=90)
    a.blur(22)
    return a.finish()


def pillar(w=PILLAR[0], h=PILLAR[1]):
    """A slim fluted slate column with a gold capital and base: the carousel's two ends, behind which the cards
    leaving the sides disappear."""
    a = Art(w, h)
    cap = 30
    shaft = (w * 0.2, cap - 6, w * 0.8, h - cap + 6)
    a.rrect(shaft, 3, P.BOARD_DARK, shade=0.4, line=1.1, kind="horz")
    for x in (w * 0.34, w * 0.5, w * 0.66):  # the flutes, lit on their left edge
        a.line([(x, cap), (x, h - cap)], 1.4, P.INK_SOFT, opacity=170)
        a.line([(x - 1.4, cap), (x - 1.4, h - cap)], 0.8, P.BOARD_LIGHT, opacity=140)
    for top in (True, False):
        y0 = 0 if top else h - cap
        # A wide slab at the end and a narrower collar towards the shaft, with a gem on the slab.
        slab = (1, y0 + (1 if top else cap - 13), w - 1, y0 + (13 if top else cap - 1))
        collar = (w * 0.12, y0 + (12 if top else 4), w * 0.88, y0 + (cap - 4 if top else cap - 12))
        a.rrect(collar, 3, P.GOLD_DARK, shade=0.35, line=1.0, kind="vert")
        a.rrect(slab, 4, P.GOLD, shade=0.4, line=1.1, kind="vert")
        a.rrect((slab[0] + 4, slab[1] + 2, slab[2] - 4, slab[1] + 5), 2, P.GOLD_LIGHT, shade=0, opacity=150)
        gy = (slab[1] + slab[3]) / 2
        a.poly([(w / 2 - 5, gy), (w / 2, gy - 5), (w / 2 + 5, gy), (w / 2, gy + 5)], (90, 150, 230), shade=0.3,
               line=0.8)
    a.drop_shadow(dx=1.5, dy=2.0, blur=2.0, strength=150)
    return a.finish()


@sheet.sheet("GameLayer/propshoplayer")
def propshoplayer():
    f = {
        "propshoplayer_card.png": card,
        "propshoplayer_descbg.png": lambda: ui.board(240, 104, "paper", studs=False, texture=False),
        "propshoplayer_countbg.png": count_badge,
        "propshoplayer_stage.png": stage,
        "propshoplayer_light.png": light,
        "propshoplayer_pillar.png": pillar,
    }
    for state in ui.STATES:
        f["propshoplayer_buy_%s.png" % state] = lambda s=state: buy_button(s)
    for prop in range(4):
        f["propshoplayer_itemicon%d.png" % prop] = lambda p=prop: item_icon(p)
    return f


@sheet.picture("GameEffect/Images/buyflash.png")
def buy_flash(size=120):
    """The flash over the count of a prop just bought: a white-gold star of light. A loose picture, so that the
    purchase effect shows on every screen that sells props, whatever sheets it has loaded."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.3, (255, 236, 170), shade=0, opacity=150)
    a.blur(size * 0.06)
    for k in range(4):
        ang = k * math.pi / 4
        dx, dy = math.cos(ang) * size * 0.46, math.sin(ang) * size * 0.46
        a.poly([(c - dx, c - dy), (c - dy * 0.08, c + dx * 0.08), (c + dx, c + dy), (c + dy * 0.08, c - dx * 0.08)],
               (255, 250, 220), shade=0, opacity=230 if k % 2 == 0 else 150)
    a.circle(c, c, size * 0.1, P.WHITE, shade=0)
    return a.finish()
