"""The battle layer's sheet "GameLayer/gamelayer": hero shadow and selection ring, the towers' badges (soldier
count, stars), the prop range markers, the drag arrow, the destination flag and the unknown-position sign,
the HUD's hero and prop icons, and the pictures of the cancel-dispatch popup (its board with a pointer to the
tower, the stop button, the close button): the popup draws from the battle's sheet and loads none of its own."""
import math

from kit import heroes, icons, palette as P, sheet, ui
from kit.canvas import Art

# Range marker per prop (0 fire, 1 freeze, 2 lightning, 3 horn): picture size and colour. The player's hit
# area is the ellipse of half-axes 0.3 x width and 0.27 x height in the middle of the picture.
RANGES = {0: ((300, 170), (255, 120, 40)), 1: ((300, 170), (120, 204, 255)), 2: ((280, 160), (196, 170, 255)),
          3: ((360, 200), (250, 212, 90))}


def hero_shadow(w=72, h=28):
    a = Art(w, h)
    a.ellipse((4, 4, w - 4, h - 4), P.SHADOW, shade=0, opacity=130)
    a.blur(2.2)
    return a.finish()


def hero_selected(w=88, h=36):
    """The ring under the player's selected hero: gold, with a soft glow and four arrow marks."""
    a = Art(w, h)
    a.ellipse((2, 2, w - 2, h - 2), (255, 226, 110), shade=0, opacity=70)
    a.blur(1.5)
    ring = Art(w, h)
    ring.ellipse((4, 4, w - 4, h - 4), (255, 216, 80), shade=0, line=1.0)
    ring.ellipse((7.5, 7, w - 7.5, h - 7), (0, 0, 0, 0), shade=0)
    a.layer(ring)
    for x, y, s in ((w / 2, 3.5, 1), (w / 2, h - 3.5, -1)):
        a.poly([(x - 4, y - s * 2), (x + 4, y - s * 2), (x, y + s * 3)], P.GOLD_LIGHT, shade=0, line=0.8)
    return a.finish()


def soldier_count_bg(w=46, h=30):
    """A parchment plaque for the count (written in black by the game at 2/3 of its height), with a pointer to
    its tower at the lower left."""
    a = Art(w, h)
    a.poly([(6, 18), (16, 18), (5, h - 2)], P.BRONZE, shade=0.2, line=1.0)
    a.rrect((1.5, 1.5, w - 1.5, 21), 6, P.BRONZE, shade=0.35, line=1.2)
    a.rrect((3.5, 3.5, w - 3.5, 19), 4.5, P.PAPER, shade=0.12, kind="vert")
    a.drop_shadow(dy=1.5, blur=0.8)
    return a.finish()


def range_marker(prop):
    (w, h), colour = RANGES[prop]
    a = Art(w, h)
    cx, cy = w / 2, h / 2
    ax, ay = 0.3 * w, 0.27 * h
    a.ellipse((cx - 0.44 * w, cy - 0.42 * h, cx + 0.44 * w, cy + 0.42 * h), colour, shade=0, opacity=36)
    a.blur(6)
    a.ellipse((cx - ax, cy - ay, cx + ax, cy + ay), colour, shade=0, opacity=80)
    ring = Art(w, h)
    ring.ellipse((cx - ax - 2, cy - ay - 2, cx + ax + 2, cy + ay + 2), P.lighten(colour, 0.45), shade=0,
                 line=1.0, line_colour=P.darken(colour, 0.45))
    ring.ellipse((cx - ax + 2, cy - ay + 2, cx + ax - 2, cy + ay - 2), (0, 0, 0, 0), shade=0)
    a.layer(ring)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):  # marks at the four ends of the axes
        x, y = cx + dx * ax, cy + dy * ay
        size = 7
        a.poly([(x + dx * size + dy * size * 0.6, y + dy * size + dx * size * 0.6),
                (x + dx * size - dy * size * 0.6, y + dy * size - dx * size * 0.6),
                (x - dx * 2, y - dy * 2)], P.lighten(colour, 0.5), shade=0.1, line=1.0)
    symbol = icons.prop_symbol(prop, int(h * 0.34))
    symbol.putalpha(symbol.getchannel("A").point(lambda v: v * 170 // 255))
    a.paste(symbol, (cx - symbol.width / 2, cy - symbol.height / 2))
    return a.finish()


def drag_arrow(w=96, h=40):
    """The drag arrow. The game stretches the first 65 % of its width (the shaft) to the drag's length, so the
    shaft is the same all along; the head is the last 35 %."""
    a = Art(w, h)
    shaft_end = 0.65 * w
    c = h / 2
    half = h * 0.2
    col = (255, 206, 64)
    a.poly([(0, c - half), (shaft_end + 2, c - half), (shaft_end + 2, c + half), (0, c + half)], col, shade=0.3,
           line=1.4, kind="vert")
    a.rrect((0, c - half + 1.8, shaft_end + 2, c - half + 4.2), 0, P.lighten(col, 0.6), shade=0, opacity=200)
    a.poly([(shaft_end - 1, 3), (w - 3, c), (shaft_end - 1, h - 3), (shaft_end + 5, c)], col, shade=0.35,
           line=1.4, gloss=0.5)
    return a.finish()


def hero_icon(kind, size=84):
    if kind == 0:  # no hero: an empty socket with a faint helmet
        a = Art(size, size)
        c = size / 2
        a.circle(c, c, size * 0.46, P.grey(P.GOLD), shade=0.35, line=1.3)
        a.circle(c, c, size * 0.4, P.BOARD_DARK, shade=-0.2)
        a.pie((c - size * 0.18, c - size * 0.2, c + size * 0.18, c + size * 0.18), 180, 360, (70, 84, 120),
              shade=0.2)
        a.rrect((c - size * 0.18, c - size * 0.02, c + size * 0.18, c + size * 0.16), 3, (70, 84, 120), shade=0.2)
        a.drop_shadow(dy=2, blur=1.2)
        return a.finish()
    return heroes.portrait(kind, size)


# The cancel-dispatch popup (tools/trees/make_battle_play_layouts.py follows these sizes): the board with its
# pointer below, the stop button and the round close button.
CANCEL_BOARD = (236, 104)
CANCEL_POINTER = 16
CANCEL_STOP = (132, 60)
CANCEL_CLOSE = 48


def cancel_board(w=CANCEL_BOARD[0], h=CANCEL_BOARD[1], tail=CANCEL_POINTER):
    """The popup's board: a slate board with a pointer at the middle of its lower edge, aimed at the tower."""
    body = ui.board(w, h - tail + ui.SHADOW_DROP, "board", studs=False)
    a = Art(w, h)
    c, top = w / 2, h - tail - ui.SHADOW_DROP - 6
    a.poly([(c - 17, top), (c + 17, top), (c, h - 2)], P.GOLD, shade=0.35, line=1.3)
    a.poly([(c - 10, top), (c + 10, top), (c, h - 9)], P.BOARD_DARK, shade=0)
    a.paste(body, (0, 0))
    a.drop_shadow(dy=1.5, blur=1.0, strength=90)
    return a.finish()


def stop_sign(a, cx, cy, r):
    """A red octagon with a white rim and a white bar: stop."""
    pts = [(cx + r * math.cos(math.radians(22.5 + 45 * k)), cy + r * math.sin(math.radians(22.5 + 45 * k)))
           for k in range(8)]
    a.poly(pts, P.WHITE, shade=0.1, line=1.2)
    inner = [(cx + (x - cx) * 0.82, cy + (y - cy) * 0.82) for x, y in pts]
    a.poly(inner, P.BUTTONS["red"], shade=0.3, gloss=0.4)
    a.rrect((cx - r * 0.52, cy - r * 0.15, cx + r * 0.52, cy + r * 0.15), r * 0.06, P.WHITE, shade=0.1, line=0.9)


def cancel_stop_button(state, w=CANCEL_STOP[0], h=CANCEL_STOP[1]):
    """The stop button: the orange action face with a stop sign and two marching chevrons held back by it."""
    a = Art(w, h)
    a.paste(ui.button(w, h, "orange", state), (0, 0))
    dy = 2.5 if state == "pressed" else 0
    cy = (h - ui.SHADOW_DROP) * 0.45 + dy
    for k, x in enumerate((w * 0.2, w * 0.32)):
        a.stroke([(x - 7, cy - 10), (x + 3, cy), (x - 7, cy + 10)], 5.2, P.lighten(P.BUTTONS["orange"], 0.7)
                 if k else P.WHITE, line=1.0)
    stop_sign(a, w * 0.64, cy, h * 0.3)
    return a.finish()


@sheet.sheet("GameLayer/gamelayer")
def gamelayer():
    f = {
        "gamelayer_heroshadow.png": hero_shadow,
        "gamelayer_heroselected.png": hero_selected,
        "gamelayer_soldiercountbg.png": soldier_count_bg,
        # The star badge shows stars 1 and 3 for two stars, 2 alone for one: the middle one stands higher.
        "gamelayer_star01.png": lambda: icons.star(18, True),
        "gamelayer_star02.png": lambda: icons.star(22, True),
        "gamelayer_star03.png": lambda: icons.star(18, True),
        "gamelayer_attackarrow1.png": drag_arrow,
        "gamelayer_flag.png": lambda: ui.flag(0, 40, 56),
        "gamelayer_unknow.png": lambda: icons.question_sign(48),
    }
    for prop in range(4):
        f["gamelayer_attackrange%d.png" % prop] = lambda p=prop: range_marker(p)
        for state in ("normal", "disable", "select"):
            f["gamelayer_propicon%d_%s.png" % (prop, state)] = lambda p=prop, s=state: icons.prop_icon(p, 80, s)
    for kind in range(4):
        f["gamelayer_heroicon_%02d.png" % kind] = lambda k=kind: hero_icon(k)
    f["gamelayer_cancledispatch_board.png"] = cancel_board
    for state in ("normal", "pressed"):
        f["gamelayer_cancledispatch_stop_%s.png" % state] = lambda s=state: cancel_stop_button(s)
        f["gamelayer_cancledispatch_close_%s.png" % state] = lambda s=state: ui.round_button("close", s, CANCEL_CLOSE)
    return f
