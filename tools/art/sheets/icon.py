"""The game's icon, which the installed game's desktop entry shows: "Icon/ostrovel_<N>.png" at 48, 64, 128 and
256 pixels. The player's blue citadel on a green hill under the start-up screen's dawn, with a red keep on the
far ridge, on a rounded tile with a gold rim. Drawn once at 256 pixels; the smaller sizes are that picture scaled
down."""
import functools

from PIL import Image, ImageDraw

from kit import buildings, palette as P, scenery, sheet
from kit.canvas import SS, Art

SIZES = (48, 64, 128, 256)
S = 256
INSET = 10      # the tile's margin inside the picture (room for the rim's shadow)
RADIUS = 46     # the tile's corner radius
RIM = 9         # the gold rim's width


def _scene():
    """The picture inside the tile: sky, the far ridge with a red keep, the near hill with the blue citadel."""
    a = scenery.sky(S, S, [(0.0, (26, 40, 86)), (0.42, (58, 84, 146)), (0.72, (236, 160, 120)),
                           (1.0, (252, 214, 150))], SS)
    a.circle(188, 118, 15, (255, 248, 226), shade=0)
    far = scenery.hill_outline(0, S, 150, 10, seed=3, bottom=S, waves=2)
    a.poly(far, (70, 110, 92), shade=0.15, kind="vert")
    a.paste(buildings.tower(1, 2), (176, 82), scale=0.62)
    near = scenery.hill_outline(0, S, 198, 9, seed=11, bottom=S, waves=2)
    a.poly(near, (84, 156, 74), shade=0.25, kind="vert", line=1.2)
    a.paste(buildings.tower(0, 3), (40, 34), scale=1.9)
    return a


@functools.lru_cache(maxsize=1)
def _icon():
    scene = _scene()
    # The scene cut to the tile's rounded square.
    mask = Image.new("L", scene.im.size, 0)
    ss = scene.ss
    box = [(INSET + RIM * 0.5) * ss, (INSET + RIM * 0.5) * ss, (S - INSET - RIM * 0.5) * ss,
           (S - INSET - RIM * 0.5) * ss]
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=(RADIUS - RIM * 0.5) * ss, fill=255)
    scene.im.putalpha(Image.composite(scene.im.getchannel("A"), mask, mask))
    a = Art(S, S)
    a.rrect((INSET, INSET, S - INSET, S - INSET), RADIUS, P.GOLD_DARK, shade=0.4, line=2.0)
    a.rrect((INSET + RIM * 0.35, INSET + RIM * 0.35, S - INSET - RIM * 0.35, S - INSET - RIM * 0.35),
            RADIUS - RIM * 0.3, P.GOLD, shade=0.45, kind="diag")
    a.layer(scene)
    a.rrect((INSET + RIM, INSET + RIM, S - INSET - RIM, INSET + RIM + 10), RADIUS - RIM, P.HIGHLIGHT, shade=0,
            opacity=40)
    a.drop_shadow(dy=3.0, blur=2.5, strength=130)
    return a.finish()


def _register(size):
    @sheet.picture("Icon/ostrovel_%d.png" % size, family="icon")
    def icon():
        big = _icon()
        return big if size == S else big.resize((size, size), Image.LANCZOS)


for _size in SIZES:
    _register(_size)
