"""The tutorial overlay: "GuideLayer/guidelayer" (the herald, the speech panel and the pointers: hand, ripple,
trail, arrowheads, the continue marker, the stop sign, the glow), the stencil pictures that cut the highlight
holes ("GuideLayer/guidelayer_<kind>.png") and the soft glow frame drawn round each hole
("GuideLayer/guidelayer_<kind>_frame.png", FRAME_PAD larger than its stencil on every side).

The node trees that place these pictures are written by tools/trees/make_guide_trees.py, which takes the
anchor points below (HAND_TIP, ...) from this module, so a picture and the trees that use it stay in step.

Stencil pictures are never shown: they only give a hole its size and shape. The overlay puts a picture's lower
left corner on the lower left corner of the host's rectangle and keeps the picture's own size, so each one is
drawn at the size of its target (STENCIL_SIZES). The holes of the home, map and result guides follow the drawn
shape (pixels above 85 % alpha); the battle guides' holes are the picture's whole rectangle.
"""
import math

from PIL import ImageChops

from kit import palette as P, sheet, ui
from kit.canvas import Art

PANEL = (880, 136)   # the speech panel under the guide's texts
HERALD = 156         # the herald's medallion
HAND = (72, 88)
HAND_TIP = (13, 6)   # the index finger's tip in the hand picture (x right, y down)
RING = 96
DOT = 16
HEAD = 40
NEXT = 48
GLOW = 132
STOP = 64

# The targets the holes are cut for, in design units (w, h): the home screen's battle button (the kit's large
# button), a map card, a battle tower (the tower pictures and the maps' tower boxes), one star of a tower's
# star badge, a reward card of the result screen.
STENCIL_SIZES = {
    "battlecity": (300, 236),  # the home hub's battle tile
    "mapitem": (96, 96),       # a round map card of the map selection
    "tower": (80, 100),
    "star": (32, 32),
    "card": (180, 240),
}


# ---- the herald and the panel ---------------------------------------------------------------------------

def herald():
    """The player's herald in a gold medallion: a steel helmet with a blue plume, a friendly face, a blue
    tabard with the player's circle on it."""
    s = HERALD
    c = s / 2
    side = P.SIDES[0]
    a = Art(s, s)
    a.circle(c, c, c - 2, P.GOLD, shade=0.45, line=1.6)
    a.circle(c, c, c - 9, P.GOLD_DARK, shade=0.2)
    # The sky behind the bust, then everything inside is clipped to the disc by drawing it in its own layer.
    bust = Art(s, s)
    bust.circle(c, c, c - 12, (120, 170, 226), shade=0.35, kind="vert")
    bust.ellipse((c - 70, c + 18, c + 70, c + 110), side.main, shade=0.35, line=1.2)       # shoulders
    bust.ellipse((c - 58, c + 24, c + 58, c + 100), P.STEEL, shade=0.4, line=1.0)           # pauldrons
    bust.rrect((c - 34, c + 22, c + 34, c + 90), 16, side.main, shade=0.3, line=1.0)        # tabard
    bust.circle(c, c + 50, 12, P.WHITE, shade=0.15, line=0.9)
    bust.circle(c, c + 50, 7.5, side.main, shade=0.2)
    bust.rrect((c - 12, c + 6, c + 12, c + 28), 6, P.SKIN_DARK, shade=0.2)                  # neck
    bust.ellipse((c - 27, c - 30, c + 27, c + 26), P.SKIN, shade=0.3, line=1.1)              # face
    bust.ellipse((c - 31, c - 6, c - 21, c + 8), P.SKIN, shade=0.3, line=0.9)                # ears
    bust.ellipse((c + 21, c - 6, c + 31, c + 8), P.SKIN, shade=0.3, line=0.9)
    for dx in (-10, 10):                                                                       # eyes
        bust.ellipse((c + dx - 4, c - 6, c + dx + 4, c + 4), P.WHITE, shade=0, line=0.6)
        bust.circle(c + dx + 0.8, c - 0.5, 2.4, P.INK, shade=0)
        bust.stroke([(c + dx - 6, c - 12), (c + dx + 5, c - 13)], 2.2, P.HAIR)             # brows
    bust.stroke([(c - 13, c + 12), (c - 3, c + 9), (c, c + 10.5), (c + 3, c + 9), (c + 13, c + 12)], 4.2,
                P.HAIR, line=0.5)                                                              # moustache
    bust.stroke([(c - 6, c + 17), (c + 6, c + 17)], 1.6, P.darken(P.SKIN, 0.35))              # smile
    bust.ellipse((c - 4, c - 1, c + 4, c + 9), P.darken(P.SKIN, 0.08), shade=0.2)             # nose
    # The helmet: a rounded steel cap down to the brows with a brim and a nasal, a blue plume on its crest.
    bust.poly([(c + 2, c - 56), (c + 22, c - 62), (c + 44, c - 54), (c + 56, c - 38), (c + 42, c - 42),
               (c + 50, c - 28), (c + 30, c - 34), (c + 16, c - 44)], side.main, shade=0.35, line=1.1)
    bust.poly([(c + 14, c - 56), (c + 38, c - 52), (c + 50, c - 40)], side.light, shade=0, opacity=140)
    bust.pie((c - 32, c - 64, c + 32, c + 0), 180, 360, P.STEEL, shade=0.45, line=1.2)
    bust.rrect((c - 36, c - 36, c + 36, c - 24), 5, P.STEEL_DARK, shade=0.3, line=1.0)
    for x in (-24, -12, 0, 12, 24):
        bust.circle(c + x, c - 30, 1.8, P.STEEL, shade=0.3)
    bust.rrect((c - 3.5, c - 28, c + 3.5, c - 4), 3, P.STEEL_DARK, shade=0.2, line=0.7)
    bust.circle(c, c - 64, 5, P.GOLD, shade=0.4, line=0.8)
    disc = Art(s, s)
    disc.circle(c, c, c - 12, P.WHITE, shade=0)
    bust.im.putalpha(_multiply(bust.im.getchannel("A"), disc.im.getchannel("A")))
    a.layer(bust)
    a.layer(_annulus(s, c, c, c - 11, c - 13, P.INK_SOFT))
    a.drop_shadow(dy=3, blur=2, strength=150)
    return a.finish()


def _multiply(a, b):
    return ImageChops.multiply(a, b)


def _annulus(size, cx, cy, r_out, r_in, colour, blur=0.0):
    """A ring of colour between two radii, on a picture of its own (a hole cut into a disc)."""
    ring = Art(size, size)
    ring.circle(cx, cy, r_out, colour, shade=0)
    ring.circle(cx, cy, r_in, (0, 0, 0, 0), shade=0)
    if blur:
        ring.blur(blur)
    return ring


def panel():
    """The speech panel: paper with a bronze trim, lit from above."""
    return ui.board(PANEL[0], PANEL[1], "paper")


# ---- pointers ---------------------------------------------------------------------------------------------

def hand():
    """A pointing hand in a blue cuff; the index finger's tip is at HAND_TIP (upper left)."""
    w, h = HAND
    side = P.SIDES[0]
    a = Art(w, h)
    tx, ty = HAND_TIP
    # Cuff at the lower right.
    a.poly([(40, 70), (62, 54), (71, 70), (52, 87)], side.main, shade=0.35, line=1.2)
    a.poly([(44, 72), (60, 60), (64, 66), (48, 79)], side.light, shade=0, opacity=120)
    # Fist: the palm with the curled fingers on its upper side.
    a.ellipse((22, 32, 62, 72), P.SKIN, shade=0.3, line=1.2)
    for i, (x, y) in enumerate(((40, 34), (48, 40), (54, 48))):
        a.ellipse((x - 8, y - 6, x + 8, y + 7), P.SKIN, shade=0.25, line=1.0)
    # Thumb across the palm.
    a.stroke([(26, 58), (36, 52), (44, 54)], 10, P.SKIN, shade=0.2, line=1.0)
    # Index finger up to the tip.
    a.stroke([(33, 44), (tx + 4, ty + 5)], 13, P.SKIN, shade=0.25, line=1.2)
    a.ellipse((tx - 1, ty - 2, tx + 9, ty + 6), P.lighten(P.SKIN, 0.35), shade=0, opacity=150)  # nail
    a.line([(26, 30), (30, 28)], 0.8, P.SKIN_DARK)
    a.drop_shadow(dx=2, dy=3, blur=1.5, strength=130)
    return a.finish()


def ring():
    """The ripple where the hand taps: a bright gold ring with a soft glow."""
    a = Art(RING, RING)
    c = RING / 2
    a.layer(_annulus(RING, c, c, c - 5, c - 15, P.GOLD_LIGHT, blur=3))
    a.layer(_annulus(RING, c, c, c - 8, c - 12, P.GOLD))
    a.layer(_annulus(RING, c, c, c - 9, c - 11, P.WHITE))
    return a.finish()


def dot():
    """One dot of the dashed trail a drag leaves."""
    a = Art(DOT, DOT)
    a.circle(DOT / 2, DOT / 2, DOT / 2 - 2.5, P.GOLD_LIGHT, shade=0.35, line=1.1)
    return a.finish()


def arrow_head():
    """The head of a drag's trail, pointing right (the trees rotate it along the drag)."""
    a = Art(HEAD, HEAD)
    a.poly([(6, 6), (36, 20), (6, 34), (13, 20)], P.GOLD, shade=0.4, line=1.3)
    a.drop_shadow(dy=1.5, blur=1)
    return a.finish()


def next_marker():
    """The "tap to go on" marker at the panel's corner: a gold triangle pointing down."""
    a = Art(NEXT, NEXT)
    c = NEXT / 2
    a.poly([(c - 16, c - 10), (c + 16, c - 10), (c, c + 14)], P.GOLD, shade=0.45, line=1.4, gloss=0.6)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


def glow():
    """A soft gold halo behind a prop icon that wants to be dragged."""
    a = Art(GLOW, GLOW)
    c = GLOW / 2
    a.layer(_annulus(GLOW, c, c, c - 6, c - 26, P.GOLD_LIGHT, blur=6))
    a.layer(_annulus(GLOW, c, c, c - 16, c - 19, P.GOLD))
    return a.finish()


def stop_sign():
    """The stop sign over a tower that sends soldiers: a red octagon with a white bar."""
    a = Art(STOP, STOP)
    c = STOP / 2
    r = c - 4
    pts = [(c + r * math.cos(math.pi / 8 + math.pi / 4 * i), c + r * math.sin(math.pi / 8 + math.pi / 4 * i))
           for i in range(8)]
    a.poly(pts, P.WHITE, shade=0.1, line=1.4)
    inner = [(c + (r - 4) * math.cos(math.pi / 8 + math.pi / 4 * i), c + (r - 4) * math.sin(math.pi / 8 + math.pi / 4 * i))
             for i in range(8)]
    a.poly(inner, P.BUTTONS["red"], shade=0.35, gloss=0.7)
    a.rrect((c - 15, c - 4.5, c + 15, c + 4.5), 2.5, P.WHITE, shade=0.1)
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()


@sheet.sheet("GuideLayer/guidelayer")
def guidelayer():
    return {
        "guidelayer_panel.png": panel,
        "guidelayer_herald.png": herald,
        "guidelayer_hand.png": hand,
        "guidelayer_ring.png": ring,
        "guidelayer_dot.png": dot,
        "guidelayer_arrowhead.png": arrow_head,
        "guidelayer_next.png": next_marker,
        "guidelayer_glow.png": glow,
        "guidelayer_stop.png": stop_sign,
    }


# ---- stencil pictures -------------------------------------------------------------------------------------

def stencil(kind):
    """An opaque shape of the target's size: a rounded rectangle (a round-cornered card, a button), a star."""
    w, h = STENCIL_SIZES[kind]
    a = Art(w, h)
    if kind == "star":
        c = w / 2
        pts = []
        for i in range(10):
            r = c - 1 if i % 2 == 0 else (c - 1) * 0.45
            t = -math.pi / 2 + math.pi / 5 * i
            pts.append((c + r * math.cos(t), c + r * math.sin(t)))
        a.rrect((0, 0, w, h), 4, P.WHITE, shade=0)
        a.poly(pts, P.GOLD, shade=0)
    else:
        radius = {"battlecity": 24, "mapitem": 48, "tower": 12, "card": 18}[kind]
        a.rrect((1, 1, w - 1, h - 1), radius, P.WHITE, shade=0)
    return a.finish()


# ---- hole frames ------------------------------------------------------------------------------------------

FRAME_PAD = 16  # a frame is this much larger than its stencil on every side; its centre is the hole's centre


def _hole_shape(art, kind, grow, colour):
    """The stencil's shape of `kind`, grown by `grow` pixels (shrunk when negative), centred on `art`."""
    w, h = STENCIL_SIZES[kind]
    x0, y0 = FRAME_PAD - grow, FRAME_PAD - grow
    x1, y1 = FRAME_PAD + w + grow, FRAME_PAD + h + grow
    if kind == "star":
        c = (x0 + x1) / 2, (y0 + y1) / 2
        r_out = (w / 2 - 1) + grow
        pts = []
        for i in range(10):
            r = r_out if i % 2 == 0 else r_out * 0.45
            t = -math.pi / 2 + math.pi / 5 * i
            pts.append((c[0] + r * math.cos(t), c[1] + r * math.sin(t)))
        art.poly(pts, colour, shade=0)
    else:
        radius = {"battlecity": 24, "mapitem": 48, "tower": 12, "card": 18}[kind]
        art.rrect((x0, y0, x1, y1), max(1, radius + grow), colour, shade=0)


def hole_frame(kind):
    """A soft warm glow round a highlight hole, fading outwards, with a fine bright rim on the hole's edge. The
    overlay draws it over its darkening, so only what lies outside the hole is seen."""
    w, h = STENCIL_SIZES[kind]
    size = (w + 2 * FRAME_PAD, h + 2 * FRAME_PAD)
    a = Art(*size)
    halo = Art(*size)
    _hole_shape(halo, kind, 7, P.alpha(P.GOLD_LIGHT, 200))
    halo.blur(5)
    _hole_shape(halo, kind, 0, (0, 0, 0, 0))
    a.layer(halo)
    rim = Art(*size)
    _hole_shape(rim, kind, 2, P.alpha((255, 240, 196), 230))
    _hole_shape(rim, kind, 0, (0, 0, 0, 0))
    rim.blur(0.6)
    a.layer(rim)
    return a.finish()


for _kind in STENCIL_SIZES:
    sheet.picture("GuideLayer/guidelayer_%s.png" % _kind)(lambda kind=_kind: stencil(kind))
    sheet.picture("GuideLayer/guidelayer_%s_frame.png" % _kind)(lambda kind=_kind: hole_frame(kind))
