"""The battle's popups: the level banner "GameLayer/leveltiplayer", the pause dialog "GameLayer/pauselayer", the
rate prompt "GameLayer/ratelayer", the result screen "GameLayer/resultlayer" (star plaque, counters, reward cards
and their faces, video card, free hero, guide tip) and the loose pictures of the luck box's chest and effects.

The sizes that the layouts must agree with (tools/trees/make_battle_popups.py imports them) stand at the top.
Pictures carry no words: the game writes every text itself, so one picture serves both languages.
"""
import math

from PIL import Image, ImageChops

from kit import buildings, icons, palette as P, sheet, ui
from kit.canvas import Art

from . import _menu as M

# ---- sizes the layouts use (design units) ------------------------------------------------------------------

BANNER_BOARD = (620, 210)
PAUSE_BOARD = (540, 300)
PAUSE_BUTTON = (136, 120)
RATE_BOARD = (640, 400)
CARD = (196, 256)          # a reward card's button (card back with its frame)
FACE = (180, 240)          # a card's face, drawn over the button; the settle guide's hole has this size
COUNT_BG = (220, 56)
TIPS_BG = (330, 58)
BAR_BG = (460, 30)
VIDEO_BOARD = (600, 280)
GUIDE_BG = (400, 104)
STAR_BG = (600, 190)
HERO_LIGHT = 480
CHEST = (240, 150)         # the chest's body; the lid sits on it

FAMILY = "battlepopups"


# ---- shared pieces -----------------------------------------------------------------------------------------

def _symbol(a, kind, cx, cy, s, colour=P.WHITE):
    """A white symbol of size s (about its height) centred at (cx, cy): play, replay, map, video."""
    line = max(0.8, s * 0.045)
    if kind == "play":
        a.poly([(cx - s * 0.32, cy - s * 0.42), (cx + s * 0.44, cy), (cx - s * 0.32, cy + s * 0.42)], colour,
               shade=0.12, line=line)
    elif kind == "replay":
        r = s * 0.36
        pts = [(cx + r * math.cos(math.radians(d)), cy + r * math.sin(math.radians(d))) for d in range(-50, 231, 10)]
        a.stroke(pts, s * 0.15, colour, line=line, shade=0.1)
        ex, ey = pts[0]
        a.poly([(ex - s * 0.2, ey - s * 0.02), (ex + s * 0.16, ey - s * 0.2), (ex + s * 0.12, ey + s * 0.2)], colour,
               shade=0.1, line=line)
    elif kind == "map":
        w, h = s * 0.86, s * 0.66
        x0, y0 = cx - w / 2, cy - h / 2
        panels = [(x0, y0 + h * 0.06), (x0 + w / 3, y0 - h * 0.04), (x0 + 2 * w / 3, y0 + h * 0.06), (x0 + w, y0 - h * 0.04)]
        for i in range(3):
            (ax, ay), (bx, by) = panels[i], panels[i + 1]
            a.poly([(ax, ay), (bx, by), (bx, by + h), (ax, ay + h)], P.PAPER if i != 1 else P.PAPER_DARK,
                   shade=0.15, line=line)
        a.line([(x0 + w * 0.12, cy + h * 0.25), (cx - w * 0.05, cy), (cx + w * 0.2, cy + h * 0.12)], s * 0.05,
               (196, 60, 48))
        a.circle(cx + w * 0.28, cy - h * 0.08, s * 0.09, (214, 56, 46), shade=0.3, line=line * 0.7)
    elif kind == "video":
        w, h = s * 0.9, s * 0.64
        a.rrect((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), s * 0.12, colour, shade=0.12, line=line)
        for k in range(4):
            x = cx - w / 2 + w * (0.14 + 0.24 * k)
            for y in (cy - h / 2 + s * 0.08, cy + h / 2 - s * 0.08):
                a.rrect((x - s * 0.05, y - s * 0.035, x + s * 0.05, y + s * 0.035), s * 0.01, P.INK_SOFT, shade=0)
        a.poly([(cx - s * 0.12, cy - s * 0.17), (cx + s * 0.2, cy), (cx - s * 0.12, cy + s * 0.17)],
               (220, 60, 50), shade=0.2)


def icon_button(w, h, colour, state, kind, symbol_scale=0.62):
    """A kit button with a symbol on its face instead of a title."""
    base = ui.button(w, h, colour, state)
    a = Art(w, h)
    a.paste(base, (0, 0))
    depth = max(3.0, h * 0.09)
    face_mid = (1 + (depth * 0.8 if state == "pressed" else 0) + h - ui.SHADOW_DROP - 1 - (
        depth * 0.2 if state == "pressed" else depth)) / 2
    sym = Art(w, h)
    _symbol(sym, kind, w / 2, face_mid, h * symbol_scale, P.WHITE if state != "disabled" else P.STONE_LIGHT)
    sym.drop_shadow(dy=1.2, blur=0.8, strength=110)
    a.layer(sym)
    return a.finish()


def crossed_swords(size):
    a = Art(size, size)
    c = size / 2
    for s in (-1, 1):
        tip = (c + s * size * 0.36, size * 0.12)
        hilt = (c - s * size * 0.26, size * 0.74)
        a.stroke([hilt, tip], size * 0.075, P.STEEL, shade=0.3, line=size * 0.02)
        a.stroke([(hilt[0] + s * size * 0.04, hilt[1] - size * 0.05), tip], size * 0.02, P.WHITE, line=0)
        dx, dy = tip[0] - hilt[0], tip[1] - hilt[1]
        length = math.hypot(dx, dy)
        px, py = -dy / length * size * 0.12, dx / length * size * 0.12
        gx, gy = hilt[0] + dx * 0.12, hilt[1] + dy * 0.12
        a.stroke([(gx - px, gy - py), (gx + px, gy + py)], size * 0.06, P.GOLD, shade=0.3, line=size * 0.018)
        end = (hilt[0] - (tip[0] - hilt[0]) * 0.16, hilt[1] - (tip[1] - hilt[1]) * 0.16)
        a.stroke([hilt, end], size * 0.07, P.LEATHER, shade=0.2, line=size * 0.018)
        a.circle(end[0], end[1], size * 0.05, P.GOLD, shade=0.3, line=size * 0.015)
    a.drop_shadow(dy=size * 0.03, blur=size * 0.02)
    return a.finish()


def sparkle(size, colour=(255, 240, 170)):
    """A four-pointed twinkle with a soft glow."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.3, colour, shade=0, opacity=70)
    a.blur(size * 0.06)
    for ang in (0, 90):
        pts = []
        for k in range(4):
            t = math.radians(ang + 90 * k)
            pts.append((c + size * 0.48 * math.cos(t), c + size * 0.48 * math.sin(t)))
            t2 = t + math.radians(45)
            pts.append((c + size * 0.1 * math.cos(t2), c + size * 0.1 * math.sin(t2)))
        a.poly(pts, colour if ang == 0 else P.WHITE, shade=0, opacity=255 if ang == 0 else 0)
    a.circle(c, c, size * 0.09, P.WHITE, shade=0)
    return a.finish()


def rays(size, count, colour, alpha=150, inner=0.06, width=0.5):
    """A sunburst: `count` wedges around the middle, fading smoothly towards their tips."""
    a = Art(size, size)
    c = size / 2
    for k in range(count):
        t0 = 2 * math.pi * k / count
        t1 = t0 + 2 * math.pi / count * width
        pts = [(c + size * inner * math.cos(t0), c + size * inner * math.sin(t0))]
        for j in range(9):
            t = t0 + (t1 - t0) * j / 8
            pts.append((c + size * 0.5 * math.cos(t), c + size * 0.5 * math.sin(t)))
        pts.append((c + size * inner * math.cos(t1), c + size * inner * math.sin(t1)))
        a.poly(pts, P.alpha(colour, alpha), shade=0)
    a.blur(size * 0.004)
    # Radial fade: full strength in the middle, nothing at the rim.
    falloff = Image.radial_gradient("L").resize(a.im.size, Image.BILINEAR).point(
        lambda v: int(255 * max(0.0, 1 - v / 128) ** 1.3))
    a.im.putalpha(ImageChops.multiply(a.im.getchannel("A"), falloff))
    return a.finish()


def glow(size, colour, strength=220):
    """A soft round glow, brightest in the middle."""
    a = Art(size, size)
    a.rrect((0, 0, size, size), 0, colour, shade=0)
    falloff = Image.radial_gradient("L").resize(a.im.size, Image.BILINEAR).point(
        lambda v: int(strength * max(0.0, 1 - v / 128) ** 2))
    a.im.putalpha(falloff)
    return a.finish()


def title_plaque(w, h, colour=(150, 40, 40)):
    """A red ribbon across the top of a board with gold studs: where a caption is written."""
    return ui.banner(w, h, colour)


# ---- the level banner --------------------------------------------------------------------------------------

def banner_board():
    w, h = BANNER_BOARD
    a = Art(w, h)
    a.paste(ui.board(w, h - 24, "board"), (0, 24))
    ribbon = ui.banner(w - 120, 58, (176, 46, 42))
    a.paste(ribbon, (60, 0))
    return a.finish()


def tower_icon(side):
    pic = buildings.tower(side, 2)
    return pic.resize((int(pic.width * 0.66), int(pic.height * 0.66)), 1)


@sheet.sheet("GameLayer/leveltiplayer", family=FAMILY)
def leveltiplayer():
    return {
        "leveltiplayer_board.png": banner_board,
        "leveltiplayer_metower.png": lambda: tower_icon(0),
        "leveltiplayer_aitower.png": lambda: tower_icon(1),
        "leveltiplayer_swords.png": lambda: crossed_swords(84),
    }


# ---- the pause dialog --------------------------------------------------------------------------------------

def pause_board():
    """The board with a title band across its top (the game writes the title on it) and a small pause sign at
    the band's left end."""
    w, h = PAUSE_BOARD
    a = Art(w, h)
    a.paste(M.titled_board(w, h, band=True), (0, 0))
    c, y = 60, 40
    a.circle(c, y, 17, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, y, 13, P.BOARD_LIGHT, shade=0.3)
    for dx in (-4, 4):
        a.rrect((c + dx - 2.2, y - 7, c + dx + 2.2, y + 7), 1.2, P.WHITE, shade=0.15, line=0.6)
    return a.finish()


@sheet.sheet("GameLayer/pauselayer", family=FAMILY)
def pauselayer():
    w, h = PAUSE_BUTTON
    frames = {"pauselayer_board.png": pause_board}
    for name, colour, kind in (("return", "blue", "map"), ("replay", "orange", "replay"), ("play", "green", "play")):
        for state in ("normal", "pressed"):
            frames["pauselayer_%s_%s.png" % (name, state)] = (
                lambda c=colour, k=kind, s=state: icon_button(w, h, c, s, k, 0.6))
    return frames


# ---- the rate prompt ---------------------------------------------------------------------------------------

def rate_stars():
    w, h = 330, 96
    a = Art(w, h)
    for k in range(5):
        off = k - 2
        r = 30 if off == 0 else (26 if abs(off) == 1 else 22)
        icons.draw_star(a, w / 2 + off * 62, 52 + abs(off) * 8 - (4 if off == 0 else 0), r, True)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


@sheet.sheet("GameLayer/ratelayer", family=FAMILY)
def ratelayer():
    frames = {
        "ratelayer_board.png": lambda: ui.board(*RATE_BOARD, "board"),
        "ratelayer_stars.png": rate_stars,
        "ratelayer_coins.png": lambda: icons.coin_pile(64),
        "ratelayer_close_normal.png": lambda: ui.round_button("close", "normal"),
        "ratelayer_close_pressed.png": lambda: ui.round_button("close", "pressed"),
    }
    frames.update(ui.button_frames("ratelayer_later", "m", "grey", states=("normal", "pressed")))
    frames.update(ui.button_frames("ratelayer_rate", "m", "green", states=("normal", "pressed")))
    return frames


# ---- the result screen -------------------------------------------------------------------------------------

def _leaf(a, x, y, angle, length, colour):
    """A pointed leaf from (x, y) along `angle` (radians)."""
    dx, dy = math.cos(angle), math.sin(angle)
    px, py = -dy, dx
    w = length * 0.32
    tip = (x + dx * length, y + dy * length)
    mid = (x + dx * length * 0.45, y + dy * length * 0.45)
    a.poly([(x, y), (mid[0] + px * w, mid[1] + py * w), tip, (mid[0] - px * w, mid[1] - py * w)], colour,
           shade=0.25, line=0.9)
    a.line([(x, y), (x + dx * length * 0.8, y + dy * length * 0.8)], 0.8, P.darken(colour, 0.35), opacity=160)


def star_plaque():
    """A red ribbon with a laurel branch at each end: the three star places stand on it."""
    w, h = STAR_BG
    a = Art(w, h)
    a.paste(ui.banner(w - 40, 74, (170, 44, 42)), (20, h - 84))
    green = (92, 160, 72)
    for s in (-1, 1):
        # A branch curving up and outwards from the ribbon's end, leaves on both sides.
        bx, by = w / 2 + s * (w / 2 - 120), h - 62
        pts = []
        for k in range(7):
            t = k / 6
            pts.append((bx + s * 85 * t, by - 80 * math.sin(math.pi * 0.5 * t) + 8 * t))
        a.stroke(pts, 3.2, (120, 84, 40), line=0.8)
        for k in range(1, 7):
            x, y = pts[k]
            tx, ty = pts[k][0] - pts[k - 1][0], pts[k][1] - pts[k - 1][1]
            along = math.atan2(ty, tx)
            for side in (-1, 1):
                _leaf(a, x, y, along + side * 0.9, 20 - k, P.lighten(green, 0.1 * (k % 2)))
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def count_bg():
    w, h = COUNT_BG
    return ui.inset(w, h, colour=(14, 18, 36), alpha=215)


def small_tower():
    pic = buildings.tower(0, 2)
    return pic.resize((int(pic.width * 0.5), int(pic.height * 0.5)), 1)


def tips_bg():
    return ui.banner(*TIPS_BG, (56, 104, 196))


def card_back(state):
    """The back of a reward card with its frame: the button of a face-down card. Pressed, the frame glows."""
    w, h = CARD
    a = Art(w, h)
    if state == "pressed":
        a.rrect((0, 0, w, h), 16, (255, 224, 110), shade=0, opacity=200)
        a.blur(2.5)
    rim = P.GOLD if state != "disabled" else P.grey(P.GOLD)
    a.rrect((5, 5, w - 5, h - 6), 13, rim, shade=0.35, line=1.4)
    face = (120, 38, 44) if state != "disabled" else (90, 84, 88)
    a.rrect((11, 11, w - 11, h - 12), 9, face, shade=0.25, kind="vert")
    _card_pattern(a, 11, 11, w - 11, h - 12, rim)
    if state != "pressed":
        a.drop_shadow(dy=2.5, blur=1.4)
    return a.finish()


def _card_pattern(a, x0, y0, x1, y1, rim):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    a.line([(x0 + 8, y0 + 8), (x1 - 8, y0 + 8), (x1 - 8, y1 - 8), (x0 + 8, y1 - 8), (x0 + 8, y0 + 8)], 1.2,
           P.lighten(rim, 0.1), opacity=170)
    for k in range(-3, 4):
        a.line([(x0 + 12, cy + k * 22 - 20), (x1 - 12, cy + k * 22 + 20)], 0.8, P.lighten(rim, 0.2), opacity=60)
        a.line([(x0 + 12, cy + k * 22 + 20), (x1 - 12, cy + k * 22 - 20)], 0.8, P.lighten(rim, 0.2), opacity=60)
    a.poly([(cx, cy - 30), (cx + 22, cy), (cx, cy + 30), (cx - 22, cy)], rim, shade=0.35, line=1.2)
    a.poly([(cx, cy - 18), (cx + 12, cy), (cx, cy + 18), (cx - 12, cy)], P.lighten(rim, 0.4), shade=0.2)


def card_hidden():
    """A face-down card in the size of a face (the faces of the cards before the reveal)."""
    w, h = FACE
    a = Art(w, h)
    a.rrect((1, 1, w - 1, h - 1), 10, P.GOLD, shade=0.35, line=1.2)
    a.rrect((6, 6, w - 6, h - 6), 7, (120, 38, 44), shade=0.25, kind="vert")
    _card_pattern(a, 6, 6, w - 6, h - 6, P.GOLD)
    return a.finish()


def reward_face(reward_id):
    """The front of a card: parchment with the reward's picture; the game writes the amount near the bottom.
    Ids 1-4: the props fire, freeze, lightning and horn; 5 coins; 6 glory (achievement points)."""
    w, h = FACE
    a = Art(w, h)
    a.rrect((1, 1, w - 1, h - 1), 10, P.GOLD, shade=0.35, line=1.2)
    a.rrect((6, 6, w - 6, h - 6), 7, P.PAPER, shade=0.12, kind="vert")
    a.rrect((12, 12, w - 12, h - 60), 6, P.lighten(P.PAPER_DARK, 0.2), shade=-0.1)
    a.rrect((16, h - 52, w - 16, h - 14), 8, (46, 36, 40), shade=0, opacity=200)
    cx, cy = w / 2, (12 + h - 60) / 2
    halo = Art(w, h)
    halo.circle(cx, cy, 66, (255, 236, 160), shade=0, opacity=120)
    halo.blur(8)
    a.layer(halo)
    if 1 <= reward_id <= 4:
        a.paste(icons.prop_icon(reward_id - 1, 120), (cx - 60, cy - 60))
    elif reward_id == 5:
        a.paste(icons.coin_pile(128), (cx - 64, cy - 64))
    else:
        a.paste(icons.point(116), (cx - 58, cy - 58))
    return a.finish()


def times_sign(size=30):
    a = Art(size, size)
    c = size / 2
    for d in (1, -1):
        a.stroke([(c - size * 0.28, c - d * size * 0.28), (c + size * 0.28, c + d * size * 0.28)], size * 0.16,
                 P.WHITE, line=size * 0.06)
    return a.finish()


def card_glow():
    """The glowing frame of the video card once it is turned (behind its face)."""
    w, h = CARD
    a = Art(w, h)
    a.rrect((0, 0, w, h), 16, (255, 224, 110), shade=0, opacity=220)
    a.blur(3)
    a.rrect((5, 5, w - 5, h - 6), 13, P.GOLD, shade=0.35, line=1.4)
    return a.finish()


def video_card():
    """The face-down video card: a card back with a film and a play sign."""
    w, h = FACE
    base = card_hidden()
    a = Art(w, h)
    a.paste(base, (0, 0))
    a.circle(w / 2, h / 2, 46, (30, 26, 40), shade=0, opacity=200)
    _symbol(a, "video", w / 2, h / 2, 72)
    return a.finish()


def flash(size=220):
    """The burst of light of a card being turned."""
    a = Art(size, size)
    a.paste(rays(size, 12, (255, 236, 150), 190, 0.05, 0.35), (0, 0))
    a.paste(glow(int(size * 0.7), (255, 250, 220), 255), (size * 0.15, size * 0.15))
    return a.finish()


def guide_icon(kind, size=64):
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.46, P.GOLD, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.39, P.BOARD, shade=0.25)
    if kind == "task":
        a.rrect((c - 14, c - 18, c + 14, c + 18), 3, P.PAPER, shade=0.15, line=1.1)
        for k in range(3):
            a.line([(c - 8, c - 9 + 8 * k), (c + 8, c - 9 + 8 * k)], 1.6, P.INK_SOFT)
        a.stroke([(c + 2, c + 12), (c + 7, c + 17), (c + 17, c + 4)], 4.5, (96, 206, 80), line=1.1)
    elif kind == "hero":
        a.pie((c - 16, c - 18, c + 16, c + 14), 180, 360, P.STEEL, shade=0.35, line=1.2)
        a.rrect((c - 16, c - 3, c + 16, c + 14), 4, P.STEEL, shade=0.3, line=1.2)
        a.rrect((c - 10, c + 1, c + 10, c + 5), 1.5, P.INK, shade=0)
        a.poly([(c - 3, c - 24), (c + 3, c - 24), (c + 2, c - 16), (c - 2, c - 16)], (214, 56, 46), shade=0.2,
               line=0.8)
    elif kind == "tower":
        pic = buildings.tower(0, 3)
        small = pic.resize((int(pic.width * 0.4), int(pic.height * 0.4)), 1)
        a.paste(small, (c - small.width / 2, c - small.height / 2 - 2))
    else:
        a.rrect((c - 16, c - 14, c + 16, c + 16), 3, (140, 84, 196), shade=0.3, line=1.2)
        a.rrect((c - 12, c - 12, c + 14, c + 12), 2, P.PAPER, shade=0.1)
        icons.draw_star(a, c + 1, c, 9, True)
    a.drop_shadow(dy=1.5, blur=1)
    return a.finish()


def guide_bg():
    w, h = GUIDE_BG
    return ui.board(w, h, "paper", radius=18)


def hero_light():
    # Sixteen rays: the picture looks the same turned by half a turn, so its spin can restart unseen.
    return rays(HERO_LIGHT, 16, (255, 226, 130), 170, 0.04, 0.45)


def hero_portrait():
    """Sir Aldric, the knight who joins for free: helmet with plume, blue tabard with the player's circle, shield
    and sword."""
    w, h = 240, 280
    a = Art(w, h)
    cx = w / 2
    a.ground_shadow(cx, h - 12, 80, 9)
    # Legs and body.
    for s in (-1, 1):
        a.rrect((cx + s * 24 - 13, 200, cx + s * 24 + 13, h - 14), 6, P.STEEL_DARK, shade=0.3, line=1.3)
        a.rrect((cx + s * 24 - 16, h - 30, cx + s * 24 + 16, h - 12), 6, P.LEATHER, shade=0.3, line=1.3)
    a.rrect((cx - 56, 112, cx + 56, 214), 24, P.STEEL, shade=0.35, line=1.5)
    a.poly([(cx - 40, 118), (cx + 40, 118), (cx + 46, 222), (cx - 46, 222)], P.SIDES[0].main, shade=0.3, line=1.4)
    a.shape_cue("circle", cx, 160, 18, P.lighten(P.SIDES[0].light, 0.3), shade=0.2, line=1.0)
    a.rrect((cx - 50, 196, cx + 50, 206), 3, P.LEATHER, shade=0.2, line=1.1)
    a.circle(cx, 201, 7, P.GOLD, shade=0.3, line=0.9)
    # Shoulders.
    for s in (-1, 1):
        a.ellipse((cx + s * 58 - 26, 104, cx + s * 58 + 26, 140), P.STEEL, shade=0.35, line=1.4)
    # Sword arm raised on the right.
    a.stroke([(cx + 70, 130), (cx + 92, 96)], 20, P.STEEL, shade=0.3, line=1.3)
    a.stroke([(cx + 96, 92), (cx + 112, 10)], 9, P.WHITE, shade=0.25, line=1.2)
    a.stroke([(cx + 80, 96), (cx + 112, 102)], 8, P.GOLD, shade=0.3, line=1.1)
    a.circle(cx + 94, 96, 9, P.LEATHER, shade=0.3, line=1.1)
    # Shield on the left.
    shield = [(cx - 116, 126), (cx - 54, 126), (cx - 56, 190), (cx - 85, 222), (cx - 114, 190)]
    a.poly(shield, P.SIDES[0].main, shade=0.35, line=1.5)
    a.poly([(cx - 108, 132), (cx - 62, 132), (cx - 64, 186), (cx - 85, 210), (cx - 106, 186)], P.SIDES[0].dark,
           shade=-0.1, line=0)
    a.shape_cue("circle", cx - 85, 168, 16, P.GOLD, shade=0.3, line=1.0)
    # Head: helmet with visor and a red plume.
    a.poly([(cx - 6, 22), (cx + 30, 8), (cx + 42, 40), (cx + 8, 52)], (206, 56, 48), shade=0.3, line=1.2)
    a.pie((cx - 36, 30, cx + 36, 100), 180, 360, P.STEEL, shade=0.35, line=1.4)
    a.rrect((cx - 36, 62, cx + 36, 112), 10, P.STEEL, shade=0.3, line=1.4)
    a.rrect((cx - 28, 70, cx + 28, 80), 3, P.INK, shade=0)
    a.line([(cx, 40), (cx, 110)], 1.6, P.STEEL_DARK)
    for y in (88, 96):
        a.line([(cx - 18, y), (cx - 6, y)], 1.4, P.INK_SOFT)
        a.line([(cx + 6, y), (cx + 18, y)], 1.4, P.INK_SOFT)
    a.drop_shadow(dy=3, blur=2)
    return a.finish()


def dim_square():
    return ui.dim(16, 16, 170)


@sheet.sheet("GameLayer/resultlayer", family=FAMILY)
def resultlayer():
    frames = {
        "resultlayer_panel.png": lambda: ui.board_slice("board"),
        "resultlayer_starbg.png": star_plaque,
        "resultlayer_star_empty.png": lambda: icons.star(88, False),
        "resultlayer_star_full.png": lambda: icons.star(100, True),
        "resultlayer_sparkle.png": lambda: sparkle(48),
        "resultlayer_flash.png": flash,
        "resultlayer_countbg.png": count_bg,
        "resultlayer_icon_tower.png": small_tower,
        "resultlayer_icon_coin.png": lambda: icons.coin(50),
        "resultlayer_icon_kill.png": lambda: crossed_swords(54),
        "resultlayer_tipsbg.png": tips_bg,
        "resultlayer_bar_bg.png": lambda: ui.bar_frame(*BAR_BG),
        "resultlayer_bar.png": lambda: ui.bar_fill(BAR_BG[0] - 2 * ui.BAR_INSET, BAR_BG[1] - 2 * ui.BAR_INSET,
                                                   (246, 196, 60)),
        "resultlayer_card_hidden.png": card_hidden,
        "resultlayer_card_video.png": video_card,
        "resultlayer_card_glow.png": card_glow,
        "resultlayer_x.png": lambda: times_sign(24),
        "resultlayer_videobg.png": lambda: ui.board(*VIDEO_BOARD, "dark"),
        "resultlayer_guidebg.png": guide_bg,
        "resultlayer_dim.png": dim_square,
        "resultlayer_herolight.png": hero_light,
        "resultlayer_hero.png": hero_portrait,
        "resultlayer_ribbon.png": lambda: ui.banner(480, 84, (176, 46, 42)),
    }
    for state in ("normal", "pressed", "disabled"):
        frames["resultlayer_card_%s.png" % state] = lambda s=state: card_back(s)
    for reward in range(1, 7):
        frames["resultlayer_reward_%d.png" % reward] = lambda r=reward: reward_face(r)
    for kind in ("task", "hero", "tower", "talent"):
        frames["resultlayer_%sicon.png" % kind] = lambda k=kind: guide_icon(k)
    frames.update(ui.button_frames("resultlayer_back", "m", "blue"))
    frames.update(ui.button_frames("resultlayer_again", "m", "orange"))
    frames.update(ui.button_frames("resultlayer_next", "m", "green"))
    frames.update(ui.button_frames("resultlayer_go", "s", "green", w=120, h=54, states=("normal", "pressed")))
    for state in ("normal", "pressed", "disabled"):
        frames["resultlayer_video_%s.png" % state] = lambda s=state: icon_button(210, 74, "green", s, "video", 0.62)
    return frames


# ---- the luck box (loose pictures: the chest is also shown on the battle's HUD, which loads no sheet of ours) --

def chest_body():
    w, h = CHEST
    a = Art(w, h)
    a.rrect((6, 4, w - 6, h - 8), 14, P.WOOD, shade=0.3, line=1.6, kind="vert")
    for x in (52, w - 52):
        a.rrect((x - 10, 4, x + 10, h - 8), 3, P.GOLD, shade=0.35, line=1.2)
    a.rrect((6, h - 30, w - 6, h - 12), 4, P.GOLD_DARK, shade=0.3, line=1.2)
    for k in range(4):
        a.line([(20, 30 + k * 22), (w - 20, 30 + k * 22)], 1.0, P.WOOD_DARK, opacity=120)
    # The lock plate.
    a.rrect((w / 2 - 22, 6, w / 2 + 22, 56), 6, P.GOLD, shade=0.4, line=1.3, gloss=0.6)
    a.circle(w / 2, 26, 7, P.INK, shade=0)
    a.stroke([(w / 2, 28), (w / 2, 44)], 6, P.INK)
    a.drop_shadow(dy=3, blur=2)
    return a.finish()


def chest_lid(open_=False):
    w, h = CHEST[0] + 10, 110
    a = Art(w, h)
    if not open_:
        a.pie((5, 6, w - 5, h * 2 - 18), 180, 360, P.WOOD, shade=0.35, line=1.6)
        a.rrect((5, h - 24, w - 5, h - 4), 4, P.GOLD_DARK, shade=0.3, line=1.2)
        for x in (57, w - 57):
            a.rrect((x - 10, 14, x + 10, h - 4), 3, P.GOLD, shade=0.35, line=1.2)
        a.rrect((w / 2 - 16, h - 30, w / 2 + 16, h), 5, P.GOLD, shade=0.4, line=1.2)
    else:
        # The lid thrown back: its inside faces us, dark, with light spilling from below.
        a.pie((5, 30, w - 5, h * 2 - 6), 180, 360, P.WOOD_DARK, shade=0.2, line=1.6)
        a.pie((20, 46, w - 20, h * 2 - 20), 180, 360, (60, 36, 20), shade=-0.2)
        a.rrect((5, h - 14, w - 5, h - 2), 4, P.GOLD_DARK, shade=0.3, line=1.2)
        a.ellipse((30, h - 40, w - 30, h + 10), (255, 230, 140), shade=0, opacity=150)
    a.drop_shadow(dy=2, blur=1.5)
    return a.finish()


def chest_light():
    w, h = 300, 320
    a = Art(w, h)
    a.poly([(w / 2 - 70, h), (w / 2 + 70, h), (w - 10, 0), (10, 0)], (255, 236, 160), shade=0, opacity=120)
    a.poly([(w / 2 - 40, h), (w / 2 + 40, h), (w * 0.72, 0), (w * 0.28, 0)], (255, 250, 220), shade=0, opacity=140)
    a.blur(10)
    # Fade out towards the top, where the beam ends in the air.
    fade = Image.linear_gradient("L").resize(a.im.size, Image.BILINEAR).point(lambda v: int(255 * (v / 255) ** 1.5))
    a.im.putalpha(ImageChops.multiply(a.im.getchannel("A"), fade))
    return a.finish()


@sheet.picture("GameAnimation/baoxiang/chest_body.png", family=FAMILY)
def _chest_body():
    return chest_body()


@sheet.picture("GameAnimation/baoxiang/chest_lid.png", family=FAMILY)
def _chest_lid():
    return chest_lid(False)


@sheet.picture("GameAnimation/baoxiang/chest_lid_open.png", family=FAMILY)
def _chest_lid_open():
    return chest_lid(True)


@sheet.picture("GameAnimation/baoxiang/chest_light.png", family=FAMILY)
def _chest_light():
    return chest_light()


@sheet.picture("GameEffect/Images/luckychest_rays.png", family=FAMILY)
def _luck_rays():
    # Fifteen rays: turned by a fifteenth of a turn the picture is the same, so the loop is seamless.
    return rays(640, 15, (255, 214, 110), 120, 0.05, 0.5)


@sheet.picture("GameEffect/Images/luckychest_glow.png", family=FAMILY)
def _luck_glow():
    return glow(360, (255, 240, 180))


@sheet.picture("GameEffect/Images/luckychest_sparkle.png", family=FAMILY)
def _luck_sparkle():
    return sparkle(48)
