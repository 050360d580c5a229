"""Drawing helpers shared by the menu screens (home, map selection, loading, settings, achievement popup, login
gift, coin shop): navigation tiles, round icon buttons, the symbols on them and a few panels. Not a sheet module
itself (the name starts with "_", so make_art.py does not load it); the screen modules import it."""
import math
import random

from kit import icons, palette as P, ui
from kit.canvas import Art, smooth

RIBBON_H = 42  # the band at the foot of a tile where the game writes the tile's title (at y = 21 from below)


# ---- symbols ------------------------------------------------------------------------------------------------

def draw_sword(a, x0, y0, x1, y1, w, blade=P.STEEL, hilt=P.GOLD):
    """A sword from its pommel (x0, y0) to its tip (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    px, py = -uy, ux
    guard = (x0 + ux * ln * 0.22, y0 + uy * ln * 0.22)
    tip = (x1, y1)
    base_l = (guard[0] + px * w * 0.5, guard[1] + py * w * 0.5)
    base_r = (guard[0] - px * w * 0.5, guard[1] - py * w * 0.5)
    near_l = (x1 - ux * w * 1.4 + px * w * 0.5, y1 - uy * w * 1.4 + py * w * 0.5)
    near_r = (x1 - ux * w * 1.4 - px * w * 0.5, y1 - uy * w * 1.4 - py * w * 0.5)
    a.poly([base_l, near_l, tip, near_r, base_r], blade, shade=0.35, line=1.2, gloss=0.4)
    a.stroke([(guard[0] + px * w * 0.15, guard[1] + py * w * 0.15), (x1 - ux * w * 2, y1 - uy * w * 2)], w * 0.18,
             P.lighten(blade, 0.5), opacity=160)
    a.stroke([(guard[0] + px * w * 1.5, guard[1] + py * w * 1.5), (guard[0] - px * w * 1.5, guard[1] - py * w * 1.5)],
             w * 0.7, hilt, shade=0.3, line=1.1)
    a.stroke([(x0 + ux * w * 0.6, y0 + uy * w * 0.6), guard], w * 0.55, P.LEATHER, shade=0.3, line=1.0)
    a.circle(x0, y0, w * 0.55, hilt, shade=0.35, line=1.0)


def draw_shield(a, cx, cy, w, h, colour, rim=P.GOLD):
    pts = [(cx - w / 2, cy - h / 2), (cx + w / 2, cy - h / 2), (cx + w / 2, cy), (cx, cy + h / 2), (cx - w / 2, cy)]
    a.poly(smooth(pts, 2), rim, shade=0.35, line=1.4)
    inner = [(cx - w * 0.4, cy - h * 0.4), (cx + w * 0.4, cy - h * 0.4), (cx + w * 0.4, cy - h * 0.02),
             (cx, cy + h * 0.4), (cx - w * 0.4, cy - h * 0.02)]
    a.poly(smooth(inner, 2), colour, shade=0.3)


def draw_helmet(a, cx, cy, r):
    """A knight's helmet with a plume: the heroes."""
    a.poly(smooth([(cx - r * 0.1, cy - r * 0.9), (cx + r * 0.7, cy - r * 1.25), (cx + r * 1.0, cy - r * 0.7),
                   (cx + r * 0.35, cy - r * 0.55)], 2), (214, 56, 46), shade=0.35, line=1.1)
    a.pie((cx - r * 0.82, cy - r * 0.95, cx + r * 0.82, cy + r * 0.7), 180, 360, P.STEEL, line=1.3, shade=0.35)
    a.rrect((cx - r * 0.82, cy - r * 0.15, cx + r * 0.82, cy + r * 0.75), r * 0.2, P.STEEL, shade=0.35, line=1.3,
            kind="horz")
    a.rrect((cx - r * 0.6, cy + r * 0.02, cx + r * 0.6, cy + r * 0.18), r * 0.05, P.INK, shade=0)
    for k in range(-2, 3):
        a.rrect((cx + k * r * 0.2 - r * 0.04, cy + r * 0.28, cx + k * r * 0.2 + r * 0.04, cy + r * 0.62), r * 0.03,
                P.STEEL_DARK, shade=0)
    a.stroke([(cx, cy - r * 0.9), (cx, cy - r * 0.2)], r * 0.14, P.GOLD, shade=0.2, line=0.8)


def draw_gem(a, cx, cy, r, colour=(150, 96, 236)):
    """A cut gem: the talents."""
    top = [(cx - r, cy - r * 0.2), (cx - r * 0.55, cy - r * 0.75), (cx + r * 0.55, cy - r * 0.75), (cx + r, cy - r * 0.2)]
    a.poly(top + [(cx, cy + r)], colour, shade=0.3, line=1.4)
    a.poly([(cx - r * 0.55, cy - r * 0.75), (cx + r * 0.55, cy - r * 0.75), (cx + r * 0.3, cy - r * 0.2),
            (cx - r * 0.3, cy - r * 0.2)], P.lighten(colour, 0.45), shade=0.1)
    a.poly([(cx - r, cy - r * 0.2), (cx - r * 0.3, cy - r * 0.2), (cx, cy + r)], P.darken(colour, 0.2), shade=0.1)
    a.poly([(cx + r, cy - r * 0.2), (cx + r * 0.3, cy - r * 0.2), (cx, cy + r)], P.darken(colour, 0.35), shade=0.1)
    a.poly([(cx - r * 0.3, cy - r * 0.2), (cx + r * 0.3, cy - r * 0.2), (cx, cy + r)], colour, shade=0.2)
    a.poly([(cx - r * 0.35, cy - r * 0.62), (cx - r * 0.12, cy - r * 0.62), (cx - r * 0.25, cy - r * 0.35)],
           P.WHITE, shade=0, opacity=200)


def draw_scroll(a, cx, cy, w, h):
    """A scroll with a seal and a tick: the tasks."""
    a.rrect((cx - w / 2, cy - h / 2 + h * 0.08, cx + w / 2, cy + h / 2 - h * 0.08), w * 0.06, P.PAPER, shade=0.25,
            line=1.3, kind="vert")
    for y in (cy - h / 2 + h * 0.06, cy + h / 2 - h * 0.06):
        a.rrect((cx - w / 2 - w * 0.08, y - h * 0.07, cx + w / 2 + w * 0.08, y + h * 0.07), h * 0.07, P.PAPER_DARK,
                shade=0.35, line=1.2, kind="vert")
    for k in range(3):
        y = cy - h * 0.2 + k * h * 0.15
        a.line([(cx - w * 0.32, y), (cx + w * (0.1 if k == 2 else 0.3), y)], 1.6, P.darken(P.PAPER_DARK, 0.3))
    a.stroke([(cx + w * 0.05, cy + h * 0.17), (cx + w * 0.17, cy + h * 0.28), (cx + w * 0.38, cy + h * 0.04)],
             w * 0.09, (96, 190, 80), line=0.9, shade=0.2)
    a.circle(cx - w * 0.22, cy + h * 0.22, w * 0.12, (196, 48, 44), shade=0.35, line=1.0)


def draw_potion(a, cx, cy, r, liquid):
    """A round flask with a cork: the props."""
    a.rrect((cx - r * 0.28, cy - r * 1.15, cx + r * 0.28, cy - r * 0.55), r * 0.08, P.lighten(P.STEEL, 0.3),
            shade=0.3, line=1.1)
    a.rrect((cx - r * 0.24, cy - r * 1.35, cx + r * 0.24, cy - r * 1.05), r * 0.08, P.WOOD, shade=0.3, line=1.0)
    a.circle(cx, cy, r * 0.8, (210, 226, 240), shade=0.2, line=1.3)
    a.pie((cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7), 0, 180, liquid, shade=0.3)
    a.ellipse((cx - r * 0.7, cy - r * 0.12, cx + r * 0.7, cy + r * 0.12), P.lighten(liquid, 0.35), shade=0)
    a.ellipse((cx - r * 0.5, cy - r * 0.6, cx - r * 0.1, cy - r * 0.25), P.WHITE, shade=0, opacity=170)


def draw_gear(a, cx, cy, r, colour=P.STEEL):
    """A cog wheel: the settings."""
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        ang = 2 * math.pi * i / (teeth * 4)
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts.append((cx + rr * math.cos(ang + math.pi / teeth / 4), cy + rr * math.sin(ang + math.pi / teeth / 4)))
    a.poly(pts, colour, shade=0.35, line=1.2)
    a.circle(cx, cy, r * 0.52, P.darken(colour, 0.15), shade=-0.2)
    a.circle(cx, cy, r * 0.25, P.INK, shade=0)


def draw_note(a, cx, cy, r, colour=P.WHITE):
    """A pair of quavers: the music."""
    a.stroke([(cx - r * 0.35, cy + r * 0.55), (cx - r * 0.35, cy - r * 0.65), (cx + r * 0.55, cy - r * 0.85),
              (cx + r * 0.55, cy + r * 0.35)], r * 0.16, colour, line=r * 0.05)
    a.ellipse((cx - r * 0.75, cy + r * 0.35, cx - r * 0.22, cy + r * 0.8), colour, shade=0.1, line=r * 0.05)
    a.ellipse((cx + r * 0.15, cy + r * 0.15, cx + r * 0.68, cy + r * 0.6), colour, shade=0.1, line=r * 0.05)


def draw_speaker(a, cx, cy, r, colour=P.WHITE):
    """A loudspeaker with sound waves: the sound effects."""
    a.poly([(cx - r * 0.8, cy - r * 0.28), (cx - r * 0.4, cy - r * 0.28), (cx + r * 0.1, cy - r * 0.72),
            (cx + r * 0.1, cy + r * 0.72), (cx - r * 0.4, cy + r * 0.28), (cx - r * 0.8, cy + r * 0.28)], colour,
           shade=0.15, line=r * 0.06)
    for k, rr in enumerate((0.45, 0.8)):
        pts = [(cx + r * 0.25 + rr * r * math.cos(t), cy + rr * r * math.sin(t))
               for t in [math.radians(a_) for a_ in range(-50, 51, 10)]]
        a.stroke(pts, r * 0.12, colour, line=r * 0.04)


def draw_chest(a, cx, cy, w, h):
    """An open chest spilling coins: free coins from the offer wall."""
    a.rrect((cx - w / 2, cy - h * 0.05, cx + w / 2, cy + h / 2), h * 0.08, P.WOOD, shade=0.35, line=1.3, kind="vert")
    a.rrect((cx - w / 2, cy - h * 0.05, cx + w / 2, cy + h * 0.08), h * 0.04, P.GOLD, shade=0.3, line=1.0)
    a.poly([(cx - w / 2, cy - h * 0.05), (cx - w * 0.42, cy - h * 0.45), (cx + w * 0.42, cy - h * 0.45),
            (cx + w / 2, cy - h * 0.05)], P.darken(P.WOOD, 0.15), shade=0.3, line=1.2)
    for dx, dy in ((-0.22, -0.1), (0.0, -0.2), (0.22, -0.1), (-0.1, -0.02), (0.12, -0.02)):
        icons.draw_coin(a, cx + dx * w, cy + dy * h, h * 0.14)
    a.rrect((cx - w * 0.08, cy + h * 0.05, cx + w * 0.08, cy + h * 0.25), 2, P.GOLD, shade=0.3, line=1.0)


# ---- buttons and tiles ----------------------------------------------------------------------------------------

def round_symbol_button(draw, colour="blue", state="normal", size=64):
    """A round button (the kit's look) with a symbol drawn by `draw(art, cx, cy, r)`."""
    col = P.BUTTONS[colour] if isinstance(colour, str) else colour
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
    draw(a, c, c + dy, r * 0.5)
    if not pressed:
        a.drop_shadow(dy=2.0, blur=1.0, strength=130)
    return a.finish()


def tile(w, h, draw_icon, colour, state="normal", tone="board"):
    """A navigation tile of the home hub: a framed board with a picture in its upper part and a ribbon band
    along its foot, RIBBON_H high, where the game writes the title. Pressed, the face darkens and sinks."""
    pressed = state == "pressed"
    a = Art(w, h)
    base = ui.board(w, h, tone, radius=18)
    a.paste(base, (0, 2 if pressed else 0))
    sink = 2 if pressed else 0
    # The picture's window: a soft glow of the tile's colour behind the icon.
    win = (14, 14 + sink, w - 14, h - RIBBON_H - 6 + sink)
    a.rrect(win, 12, P.alpha(P.darken(colour, 0.55), 210), shade=0)
    glow = Art(w, h)
    glow.ellipse((w * 0.2, win[1] + 4, w * 0.8, win[3] + 10), P.lighten(colour, 0.2), shade=0, opacity=150)
    glow.blur(10)
    a.layer(glow)
    draw_icon(a, w / 2, (win[1] + win[3]) / 2 + 2, min(win[2] - win[0], win[3] - win[1]) * 0.42)
    # The ribbon band at the foot.
    band_top = h - RIBBON_H - 4 + sink
    a.rrect((6, band_top, w - 6, h - 7 + sink), 10, P.darken(colour, 0.35), shade=0.2, line=1.2, kind="vert")
    a.rrect((9, band_top + 3, w - 9, h - 10 + sink), 8, colour, shade=0.25, kind="vert")
    a.rrect((12, band_top + 5, w - 12, band_top + 14), 5, P.lighten(colour, 0.45), shade=0, opacity=90)
    if pressed:
        a.rrect((2, 2, w - 2, h - 4), 16, P.SHADOW, shade=0, opacity=60)
    return a.finish()


def glow_frame(w, h, colour=(255, 220, 110), width=6, radius=14):
    """A soft glowing frame of the given outer size (the border of a chosen card)."""
    a = Art(w, h)
    a.rrect((width, width, w - width, h - width), radius, (0, 0, 0, 0), shade=0, line=width * 0.7,
            line_colour=colour)
    a.blur(width * 0.35)
    a.rrect((width, width, w - width, h - width), radius, (0, 0, 0, 0), shade=0, line=width * 0.35,
            line_colour=P.lighten(colour, 0.6))
    return a.finish()


def titled_board(w, h, tone="board", band=True):
    """A board with a dark title band across its top (the title goes on the band)."""
    base = ui.board(w, h, tone)
    a = Art(w, h)
    a.paste(base, (0, 0))
    if band:
        y = 40
        a.rrect((22, y - 24, w - 22, y + 24), 12, P.GOLD_DARK, shade=0.2, line=1.2)
        a.rrect((25, y - 21, w - 25, y + 21), 10, (30, 38, 70), shade=0.15, kind="vert")
        a.rrect((28, y - 19, w - 28, y - 8), 6, P.BOARD_LIGHT, shade=0, opacity=80)
        for x in (60, w - 60):
            a.poly([(x - 8, y), (x, y - 8), (x + 8, y), (x, y + 8)], P.GOLD, shade=0.3, line=0.8)
    return a.finish()


def sparkle(size=40, colour=(255, 246, 200)):
    """A four-pointed glint."""
    a = Art(size, size)
    c = size / 2
    glow = Art(size, size)
    glow.circle(c, c, size * 0.3, colour, shade=0, opacity=140)
    glow.blur(size * 0.12)
    a.layer(glow)
    pts = []
    for i in range(8):
        ang = math.pi / 4 * i
        rr = size * 0.48 if i % 2 == 0 else size * 0.1
        pts.append((c + rr * math.cos(ang), c + rr * math.sin(ang)))
    a.poly(pts, colour, shade=0)
    a.circle(c, c, size * 0.08, P.WHITE, shade=0)
    return a.finish()


def puff(size=48, colour=(236, 232, 226), seed=0):
    """A soft round puff of smoke."""
    rng = random.Random(seed)
    a = Art(size, size)
    for _ in range(5):
        x = size / 2 + rng.uniform(-size * 0.15, size * 0.15)
        y = size / 2 + rng.uniform(-size * 0.12, size * 0.12)
        r = rng.uniform(size * 0.18, size * 0.28)
        a.circle(x, y, r, colour, shade=0.25, kind="sphere", opacity=200)
    a.blur(size * 0.04)
    return a.finish()
