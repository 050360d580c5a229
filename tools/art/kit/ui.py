"""Screen pieces: boards (nine-slice panels with a border), buttons in three states and three sizes, round
close and back buttons, banners, flags, tabs, list cells, progress bars and the screen header pieces.

Every function returns a finished picture (PIL RGBA image). Sizes are in target pixels, which are the game's
design units (the screen is 1280 x 720). The sizes below are the kit's standard ones; use them unless a screen
really needs another.
"""
import math
import random

from . import palette as P
from .canvas import Art

# Button sizes (w, h): the title is drawn by the game in the middle of the face.
BUTTON_SIZES = {"s": (150, 56), "m": (220, 80), "l": (300, 96)}
# Round icon buttons (close, back): diameter.
ROUND_BUTTON = 64
# The standard nine-slice board: a 96 x 96 picture, cap insets (28, 28, 40, 40) = x, y, w, h of the middle.
BOARD_SLICE = (96, 96, (28, 28, 40, 40))
STATES = ("normal", "pressed", "disabled")

SHADOW_DROP = 3  # pixels kept free under boards and buttons for their drop shadow


# ---- boards -----------------------------------------------------------------------------------------------

TONES = {
    # face colour, trim colour, groove colour
    "board": (P.BOARD, P.GOLD, P.BOARD_DARK),
    "paper": (P.PAPER, P.BRONZE, P.PAPER_DARK),
    "wood": (P.WOOD, P.GOLD, P.WOOD_DARK),
    "dark": ((30, 34, 52), (120, 130, 160), (16, 18, 30)),
}


def _grain(art, box, colour, seed, count, length, opacity=40, band=None):
    """Faint strokes: the texture of paper, wood or slate. With `band`, only within that distance of the box's
    edges: the middle, where texts are written, stays plain (strokes under a text read as crossing it out)."""
    rng = random.Random(seed)
    x0, y0, x1, y1 = box
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        ln = rng.uniform(0.4, 1.0) * length
        if band is not None and x0 + band < x and x + ln < x1 - band and y0 + band < y < y1 - band:
            continue
        art.line([(x, y), (min(x1, x + ln), y + rng.uniform(-0.6, 0.6))], 0.6, colour, opacity=opacity)


def board(w, h, tone="board", radius=None, trim=None, studs=True, shadow=True, texture=True):
    """A board with a bevelled trim, a groove and a face lit from above. Works as a whole picture of any size or
    as a nine-slice (draw it at BOARD_SLICE's size and use its cap insets)."""
    face, trim_colour, groove = TONES[tone]
    trim_colour = trim or trim_colour
    a = Art(w, h)
    bottom = h - (SHADOW_DROP if shadow else 0)
    r = radius if radius is not None else min(22, w / 4, h / 4)
    t = max(4.0, min(9.0, min(w, h) * 0.07))  # trim width
    a.rrect((1, 1, w - 1, bottom - 1), r, trim_colour, shade=0.4, line=1.3)
    a.rrect((1 + t * 0.35, 1 + t * 0.3, w - 1 - t * 0.35, 1 + t * 0.65), r * 0.5, P.lighten(trim_colour, 0.45),
            shade=0, opacity=90)
    a.rrect((1 + t, 1 + t, w - 1 - t, bottom - 1 - t), max(2, r - t * 0.6), groove, shade=0)
    inner = (2 + t, 2.5 + t, w - 2 - t, bottom - 2 - t)
    a.rrect(inner, max(2, r - t * 0.7), face, shade=0.18, kind="vert")
    if texture and tone == "wood":
        _grain(a, (inner[0] + 3, inner[1] + 3, inner[2] - 3, inner[3] - 3), P.darken(face, 0.3),
               seed=w * 31 + h, count=int((w * h) / 900), length=min(30, w * 0.2), opacity=22)
    elif texture and tone == "paper":
        # Paper carries writing: its fibres keep to a narrow band along the edges.
        _grain(a, (inner[0] + 3, inner[1] + 3, inner[2] - 3, inner[3] - 3), P.darken(face, 0.3),
               seed=w * 31 + h, count=int((w * h) / 900), length=min(18, w * 0.12), opacity=18,
               band=min(10, (inner[3] - inner[1]) * 0.12))
    # A soft inner shadow under the top edge of the face.
    a.rrect((inner[0], inner[1], inner[2], inner[1] + min(8, h * 0.06)), max(2, r - t * 0.7), P.SHADOW, shade=0,
            opacity=50)
    if studs and min(w, h) >= 48:
        sr = max(2.0, t * 0.32)
        for cx, cy in ((t * 0.5 + 2, t * 0.5 + 2), (w - t * 0.5 - 2, t * 0.5 + 2), (t * 0.5 + 2, bottom - t * 0.5 - 2),
                       (w - t * 0.5 - 2, bottom - t * 0.5 - 2)):
            a.circle(cx + (r * 0.18 if cx < w / 2 else -r * 0.18), cy + (r * 0.18 if cy < h / 2 else -r * 0.18), sr,
                     P.lighten(trim_colour, 0.2), shade=0.4, line=0.6)
    if shadow:
        a.drop_shadow(dy=2.0, blur=1.2, strength=140)
    return a.finish()


def board_slice(tone="board"):
    """The standard nine-slice board picture (BOARD_SLICE's size)."""
    w, h, _ = BOARD_SLICE
    return board(w, h, tone)


def inset(w, h, colour=(18, 22, 40), radius=None, alpha=200, rim=P.GOLD_DARK):
    """A sunk box on a board: where counts and values are written (the header's coin count, a price)."""
    a = Art(w, h)
    r = radius if radius is not None else h / 2
    a.rrect((1, 1, w - 1, h - 1), r, rim, shade=0.3, line=1.0)
    a.rrect((2.5, 2.5, w - 2.5, h - 2.5), max(1, r - 1.5), P.alpha(colour, alpha), shade=0)
    a.rrect((2.5, 2.5, w - 2.5, 2.5 + h * 0.28), max(1, r - 1.5), P.SHADOW, shade=0, opacity=70)
    return a.finish()


def toast(w=480, h=120):
    """The background of short messages (the toast): a dark translucent band with gold hairlines."""
    a = Art(w, h)
    a.rrect((2, 2, w - 2, h - 2), h * 0.3, P.alpha((14, 16, 30), 205), shade=0)
    a.rrect((6, 6, w - 6, h - 6), h * 0.26, P.alpha((40, 48, 80), 120), shade=0)
    for y in (5, h - 6):
        a.stroke([(h * 0.35, y), (w - h * 0.35, y)], 1.3, P.GOLD, line=0)
    return a.finish()


def dim(w=64, h=64, a_=150):
    """A flat translucent black square: the screen dimmer behind popups (stretch it to the window)."""
    a = Art(w, h)
    a.rrect((0, 0, w, h), 0, P.alpha((0, 0, 0), a_), shade=0)
    return a.finish()


# ---- buttons ----------------------------------------------------------------------------------------------

def button(w, h, colour="green", state="normal", radius=None):
    """A raised button: a face over a darker lip. Pressed, the face sinks onto the lip; disabled, it turns grey.
    `colour` is a name of palette.BUTTONS or an (r, g, b) colour."""
    col = P.BUTTONS.get(colour, colour) if isinstance(colour, str) else colour
    if state == "disabled":
        col = P.grey(col)
        col = P.mix(col, P.DISABLED, 0.5)
    a = Art(w, h)
    depth = max(3.0, h * 0.09)
    bottom = h - SHADOW_DROP
    r = radius if radius is not None else min(h * 0.32, 22)
    pressed = state == "pressed"
    top = 1 + (depth * 0.8 if pressed else 0)
    lip_top = 1 + depth
    a.rrect((1, lip_top, w - 1, bottom - 1), r, P.darken(col, 0.45), shade=0.1, line=1.4)
    face = (1, top, w - 1, bottom - 1 - (depth * 0.2 if pressed else depth))
    face_col = P.darken(col, 0.12) if pressed else col
    a.rrect(face, r, face_col, shade=0.28, line=1.4, kind="vert")
    fh = face[3] - face[1]
    if state != "disabled":
        a.rrect((face[0] + 5, face[1] + 3, face[2] - 5, face[1] + fh * 0.46), r * 0.75,
                P.lighten(face_col, 0.5), shade=0, opacity=70 if pressed else 100)
    a.stroke([(face[0] + r * 0.8, face[1] + 2.2), (face[2] - r * 0.8, face[1] + 2.2)], 1.2,
             P.lighten(face_col, 0.6), opacity=150 if state != "disabled" else 60)
    if not pressed:
        a.drop_shadow(dy=2.0, blur=1.0, strength=130)
    return a.finish()


def button_frames(prefix, size="m", colour="green", w=None, h=None, states=STATES):
    """Frame name -> drawing function for "<prefix>_normal.png", "_pressed.png", "_disabled.png"."""
    bw, bh = BUTTON_SIZES[size] if w is None else (w, h)
    return {"%s_%s.png" % (prefix, s): (lambda s=s: button(bw, bh, colour, s)) for s in states}


def round_button(symbol, state="normal", size=ROUND_BUTTON, colour=None):
    """A round button with a white symbol: "close" (red, a cross), "back" (blue, an arrow), "plus" (green),
    "info" (blue, an i)."""
    default = {"close": "red", "back": "blue", "plus": "green", "info": "blue"}[symbol]
    col = P.BUTTONS[colour or default]
    if state == "disabled":
        col = P.mix(P.grey(col), P.DISABLED, 0.5)
    pressed = state == "pressed"
    a = Art(size, size)
    c = size / 2
    r = size * 0.44
    dy = size * 0.04 if pressed else 0
    a.circle(c, c + size * 0.05, r, P.darken(col, 0.45), shade=0.1, line=1.4)
    a.circle(c, c + dy, r * 0.98, P.GOLD if state != "disabled" else P.grey(P.GOLD), shade=0.35, line=1.4)
    a.circle(c, c + dy, r * 0.8, P.darken(col, 0.12) if pressed else col, shade=0.35, gloss=0.0 if pressed else 0.8)
    s = size * 0.2
    cy = c + dy
    wline = size * 0.1
    if symbol == "close":
        for (x0, y0, x1, y1) in ((c - s, cy - s, c + s, cy + s), (c + s, cy - s, c - s, cy + s)):
            a.stroke([(x0, y0), (x1, y1)], wline, P.WHITE, line=size * 0.022, shade=0.1)
    elif symbol == "back":
        a.stroke([(c + s * 0.9, cy), (c - s * 0.5, cy)], wline, P.WHITE, line=size * 0.022)
        a.stroke([(c + s * 0.05, cy - s * 0.75), (c - s * 0.8, cy), (c + s * 0.05, cy + s * 0.75)], wline, P.WHITE,
                 line=size * 0.022)
    elif symbol == "plus":
        a.stroke([(c - s, cy), (c + s, cy)], wline, P.WHITE, line=size * 0.022)
        a.stroke([(c, cy - s), (c, cy + s)], wline, P.WHITE, line=size * 0.022)
    else:
        a.circle(c, cy - s * 0.75, wline * 0.6, P.WHITE, shade=0, line=size * 0.02)
        a.stroke([(c, cy - s * 0.15), (c, cy + s)], wline, P.WHITE, line=size * 0.022)
    if not pressed:
        a.drop_shadow(dy=2.0, blur=1.0, strength=130)
    return a.finish()


def round_button_frames(prefix, symbol, size=ROUND_BUTTON, states=("normal", "pressed")):
    return {"%s_%s.png" % (prefix, s): (lambda s=s: round_button(symbol, s, size)) for s in states}


# ---- banners and flags ------------------------------------------------------------------------------------

def banner(w, h, colour=(196, 52, 48), stitches=True):
    """A ribbon banner with folded tails: titles of boards and popups (the text goes on the middle band)."""
    a = Art(w, h)
    tail = h * 0.75
    drop = h * 0.22
    band_h = h - drop - 2
    dark = P.darken(colour, 0.35)
    for s in (-1, 1):  # the tails behind, with a swallow-tail notch
        x_in = w / 2 + s * (w / 2 - tail * 1.1)
        x_out = w / 2 + s * (w / 2 - 1)
        y0, y1 = drop + 1, h - 1
        a.poly([(x_in, y0), (x_out, y0), (x_out - s * tail * 0.35, (y0 + y1) / 2), (x_out, y1), (x_in, y1)], dark,
               shade=0.2, line=1.2)
    for s in (-1, 1):  # the folds
        x = w / 2 + s * (w / 2 - tail * 1.1)
        a.poly([(x, 1 + band_h), (x + s * tail * 0.45, 1 + band_h), (x + s * tail * 0.45, drop + band_h * 0.5)],
               P.darken(colour, 0.6), shade=0, line=1.0)
    body = [(tail * 0.65, 1), (w - tail * 0.65, 1), (w - tail * 0.65, 1 + band_h), (tail * 0.65, 1 + band_h)]
    a.poly(body, colour, shade=0.25, line=1.3, kind="vert")
    a.rrect((tail * 0.65 + 2, 3, w - tail * 0.65 - 2, 3 + band_h * 0.3), 2, P.lighten(colour, 0.4), shade=0,
            opacity=80)
    if stitches:
        for y in (4.5, band_h - 2.5):
            x = tail * 0.65 + 6
            while x < w - tail * 0.65 - 10:
                a.line([(x, y), (x + 5, y)], 0.9, P.lighten(colour, 0.45), opacity=170)
                x += 9
    a.drop_shadow(dy=2.0, blur=1.2)
    return a.finish()


def draw_flag(a, x, y, height, side, cloth_w=None, wave=0.0, pole=True):
    """A flag on a pole whose foot is at (x, y): the cloth in the side's colour with its shape cue on it.
    `wave` (0..1) shifts the cloth's ripple, for animation."""
    sd = P.SIDES[side]
    cw = cloth_w or height * 0.62
    ch = cw * 0.7
    top = y - height
    if pole:
        a.stroke([(x, y), (x, top)], max(1.4, height * 0.05), P.WOOD_DARK, shade=0.2, line=max(0.6, height * 0.018))
        a.circle(x, top, max(1.4, height * 0.045), P.GOLD, shade=0.3, line=max(0.5, height * 0.015))
    n = 10
    upper, lower = [], []
    for i in range(n + 1):
        t = i / n
        ripple = math.sin((t * 1.6 + wave) * 2 * math.pi) * ch * 0.08 * t
        upper.append((x + cw * t, top + ch * 0.1 + ripple))
        lower.append((x + cw * t, top + ch * 1.1 + ripple - ch * 0.12 * t))
    a.poly(upper + lower[::-1], sd.main, shade=0.3, line=max(0.6, height * 0.02))
    mid = n // 2 + 1
    cx = (upper[mid][0] + lower[mid][0]) / 2
    cy = (upper[mid][1] + lower[mid][1]) / 2
    a.shape_cue(sd.shape, cx, cy, ch * 0.3, P.lighten(sd.light, 0.4), shade=0.15, line=max(0.5, height * 0.016))


def flag(side, w=40, h=56, wave=0.0):
    """A standing flag picture; its pole's foot is at (0.15 w, h - 3), the frame's anchor (0.15, ~0)."""
    a = Art(w, h)
    x, y = w * 0.15, h - 3
    a.ground_shadow(x + 2, y, w * 0.16, 2.2)
    draw_flag(a, x, y, h - 6, side, cloth_w=w * 0.78, wave=wave)
    return a.finish()


# ---- tabs, cells, bars ------------------------------------------------------------------------------------

def tab(w, h, selected=False, colour=P.BOARD_LIGHT):
    """A tab with a rounded top; the selected one stands taller and brighter and carries a gold top."""
    a = Art(w, h)
    top = 1 if selected else h * 0.14
    col = colour if selected else P.darken(colour, 0.3)
    r = min(16, w * 0.2)
    a.rrect((1, top, w - 1, h + r), r, P.GOLD if selected else P.darken(P.GOLD_DARK, 0.2), shade=0.3, line=1.3)
    a.rrect((4, top + 3.5, w - 4, h + r), r - 3, col, shade=0.2, kind="vert")
    a.rrect((7, top + 5, w - 7, top + 5 + (h - top) * 0.3), r - 5, P.lighten(col, 0.4), shade=0, opacity=70)
    return a.finish()


def cell(w, h, selected=False, tone="paper"):
    """A list cell: a light card with a border; the selected one gets a glowing gold border."""
    a = Art(w, h)
    face = P.PAPER if tone == "paper" else P.BOARD_LIGHT
    rim = P.GOLD if selected else (P.BRONZE if tone == "paper" else P.BOARD_DARK)
    r = min(14, h * 0.2)
    if selected:
        a.rrect((0.5, 0.5, w - 0.5, h - 2.5), r + 1, (255, 226, 120), shade=0, opacity=140)
    a.rrect((2, 2, w - 2, h - 4), r, rim, shade=0.3, line=1.2)
    a.rrect((4.5, 4.5, w - 4.5, h - 6.5), r - 2, face, shade=0.12, kind="vert")
    if tone == "paper":
        _grain(a, (8, 8, w - 8, h - 10), P.darken(face, 0.25), seed=w + 7 * h, count=int(w * h / 1100),
               length=min(18, w * 0.12), opacity=18, band=min(8, h * 0.1))
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def bar_frame(w, h):
    """The trough of a progress bar; the fill (bar_fill) is BAR_INSET smaller on every side."""
    a = Art(w, h)
    r = h / 2
    a.rrect((1, 1, w - 1, h - 1), r, P.GOLD_DARK, shade=0.35, line=1.2)
    a.rrect((2.5, 2.5, w - 2.5, h - 2.5), r - 1.5, (18, 20, 34), shade=0)
    a.rrect((2.5, 2.5, w - 2.5, 2.5 + h * 0.3), r - 1.5, (0, 0, 0), shade=0, opacity=90)
    return a.finish()


BAR_INSET = 3


def bar_fill(w, h, colour=(98, 206, 88)):
    """The fill of a progress bar, with a gloss on its upper half."""
    a = Art(w, h)
    r = h / 2
    a.rrect((0.3, 0.3, w - 0.3, h - 0.3), r, colour, shade=0.3, kind="vert")
    a.rrect((2, 1.2, w - 2, h * 0.45), r * 0.6, P.lighten(colour, 0.55), shade=0, opacity=140)
    return a.finish()


# ---- the screen header ------------------------------------------------------------------------------------

# Where every screen puts the header pieces: centres in design units (origin lower left, y up); see README.md.
HEADER_BAND_AT = (640, 720)      # ui_header_bg.png, anchor (0.5, 1)
LEVEL_BADGE_AT = (60, 684)       # ui_header_levelbadge.png with common/achieveicon_<level>.png on it
LEVEL_PLATE_AT = (60, 650)       # ui_header_levelplate.png, the level number on it
EXP_BAR_AT = (190, 684)          # ui_header_expbar_bg.png with ui_header_expbar.png
COIN_BOX_AT = (1130, 684)        # ui_header_coinbox.png, the coin count in it
COIN_ICON_AT = (1045, 684)       # ui_coin.png
COIN_PLUS_AT = (1235, 684)       # ui_plus_normal.png at scale 0.75, where the screen sells coins
COUNT_BOX = (190, 46)
LEVEL_BADGE = 72
EXP_BAR = (170, 22)


def header_strip(w=1280, h=80):
    """The band behind the header: dark at the top, fading out downwards."""
    a = Art(w, h)
    steps = 16
    for i in range(steps):
        y0 = h * i / steps
        a.rrect((0, y0, w, y0 + h / steps + 0.5), 0, P.alpha(P.BOARD_DARK, int(215 * (1 - i / steps) ** 1.4)),
                shade=0)
    a.stroke([(0, 1), (w, 1)], 1.2, P.GOLD_DARK, opacity=200)
    return a.finish()


def count_box(w=COUNT_BOX[0], h=COUNT_BOX[1]):
    """The box the coin count is written in; the coin icon overlaps its left end."""
    return inset(w, h)


def level_badge(size=LEVEL_BADGE):
    """The round frame of the achievement level: the rank badge or the level number sits in it."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.46, P.GOLD, shade=0.35, line=1.3)
    a.circle(c, c, size * 0.38, P.BOARD_DARK, shade=-0.2)
    a.circle(c, c, size * 0.34, P.BOARD, shade=0.25)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def level_plate(w=44, h=26):
    """A small plate under the level badge for the level number."""
    a = Art(w, h)
    a.rrect((1, 1, w - 1, h - 1), 6, P.GOLD, shade=0.35, line=1.2)
    a.rrect((3.5, 3.5, w - 3.5, h - 3.5), 4, (120, 32, 40), shade=0.25)
    return a.finish()


def coin_button(size=52):
    """The plus beside the coin count that opens the coin shop."""
    return round_button("plus", "normal", size)
