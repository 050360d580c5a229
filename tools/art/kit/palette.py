"""The one palette of Ostrovel's pictures. Every picture takes its colours from here, so the screens and the
battle read as one game: warm gold trim on deep slate-blue boards, a dark ink outline, light from the upper left.

Colours are (r, g, b) tuples; helpers mix, lighten and darken them.
"""
from collections import namedtuple


def mix(a, b, t):
    """The colour t of the way from a to b (t 0..1); alpha is kept when both carry one."""
    return tuple(max(0, min(255, int(round(x + (y - x) * t)))) for x, y in zip(a, b))


def lighten(c, t):
    return mix(c[:3], (255, 255, 255), t) + tuple(c[3:])


def darken(c, t):
    return mix(c[:3], (0, 0, 0), t) + tuple(c[3:])


def alpha(c, a):
    """The colour with alpha a (0..255)."""
    return tuple(c[:3]) + (int(a),)


def grey(c):
    """The colour without its hue, as the disabled state shows it."""
    v = int(0.3 * c[0] + 0.55 * c[1] + 0.15 * c[2])
    return (v, v, v) + tuple(c[3:])


# Ink and light.
INK = (36, 26, 40)            # the outline of every shape
INK_SOFT = (62, 48, 66)       # inner lines, seams
SHADOW = (18, 14, 26)         # drop shadows (drawn with alpha)
WHITE = (255, 252, 244)
HIGHLIGHT = (255, 250, 232)   # glints and gloss

# Trim and boards.
GOLD = (240, 196, 82)
GOLD_LIGHT = (255, 230, 150)
GOLD_DARK = (160, 110, 38)
BRONZE = (176, 116, 58)
BOARD = (40, 54, 92)          # the slate-blue face of panels
BOARD_DARK = (24, 32, 58)
BOARD_LIGHT = (66, 84, 132)
PAPER = (244, 230, 196)       # list cells, tip bubbles
PAPER_DARK = (206, 182, 136)
WOOD = (142, 94, 54)
WOOD_DARK = (92, 58, 32)
STONE = (150, 146, 138)
STONE_LIGHT = (196, 190, 178)
STONE_DARK = (96, 92, 88)
TEXT_LIGHT = (255, 244, 214)  # text on boards
TEXT_DARK = (58, 40, 30)      # text on paper

# Button faces by role.
BUTTONS = {
    "green": (76, 170, 78),    # confirm, play, yes
    "orange": (236, 146, 44),  # buy, upgrade: the main action of a screen
    "blue": (62, 128, 214),    # neutral actions, tabs
    "red": (206, 62, 52),      # close, cancel, danger
    "grey": (128, 128, 138),   # secondary
    "purple": (140, 84, 196),  # heroes, talents
}
DISABLED = (138, 138, 142)

# Figures.
SKIN = (242, 196, 150)
SKIN_DARK = (196, 136, 96)
HAIR = (92, 58, 36)
STEEL = (186, 196, 210)
STEEL_DARK = (110, 118, 136)
LEATHER = (128, 84, 50)
CLOTH = (224, 214, 190)

# Effects.
FIRE = [(255, 246, 178), (255, 196, 60), (242, 104, 30), (180, 40, 24)]
FROST = [(240, 252, 255), (172, 226, 255), (96, 170, 236), (44, 98, 178)]
BOLT = [(255, 255, 240), (250, 244, 140), (180, 160, 255), (96, 70, 200)]
HORN = [(255, 246, 200), (250, 210, 90), (208, 140, 40), (120, 76, 26)]
HEAL = [(240, 255, 230), (160, 240, 140), (70, 190, 90), (30, 110, 60)]

# The four sides: colour, and a shape cue so that they differ without colour too.
Side = namedtuple("Side", "prefix name main dark light shape")
SIDES = [
    Side("me", "player", (52, 120, 230), (22, 52, 124), (150, 196, 255), "circle"),
    Side("ai", "red", (218, 62, 50), (112, 24, 22), (255, 160, 140), "square"),
    Side("third", "neutral", (150, 150, 154), (72, 72, 78), (214, 214, 218), "hexagon"),
    Side("fourth", "green", (62, 176, 82), (22, 88, 38), (170, 232, 160), "triangle"),
]

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
