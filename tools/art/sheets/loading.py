"""The pre-battle loading scene: "LoadingLayer/loadinglayer" (a field of battle at dawn and the band the tip is
written on)."""
import random

from PIL import Image

from kit import buildings, palette as P, scenery, sheet
from kit.canvas import Art

W, H = 1280, 720


def background():
    """Two armies' towers facing each other across a valley, a road between them; the lower third is darker for
    the caption and the tip."""
    ss = 2
    a = scenery.sky(W, H, [(0.0, (18, 26, 60)), (0.45, (60, 72, 130)), (0.62, (210, 120, 96)),
                           (0.72, (236, 176, 120)), (1.0, (236, 176, 120))], ss)
    a.poly(scenery.hill_outline(-10, W + 10, 380, 46, 41, H, 4), (92, 90, 140), shade=0.12, kind="vert")
    a.poly(scenery.hill_outline(-10, W + 10, 430, 30, 42, H, 3), (70, 110, 86), shade=0.2, kind="vert")
    road = [(-20, 560), (240, 520), (520, 500), (760, 506), (1020, 486), (1300, 470)]
    a.poly(scenery.ribbon(road, (46, 30)), (134, 104, 68), shade=0)
    a.poly(scenery.ribbon(road, (34, 20)), (196, 164, 112), shade=0.15, kind="vert")
    rng = random.Random(4)
    for _ in range(22):
        x = rng.uniform(0, W)
        y = rng.uniform(440, 470)
        scenery.conifer(a, x, y, rng.uniform(22, 36), line=0.6, shadow=False)
    for side, kind, x, y, scale in ((0, 3, 170, 520, 1.7), (0, 1, 330, 500, 1.1), (1, 3, 1110, 486, 1.7),
                                    (1, 2, 950, 482, 1.2), (2, 1, 640, 470, 0.9)):
        pic = buildings.tower(side, kind)
        w, h = int(pic.width * scale), int(pic.height * scale)
        a.paste(pic.resize((w, h), Image.LANCZOS), (x - w / 2, y - buildings.FOOT_Y * scale))
    fade = Image.linear_gradient("L").resize((W * ss, 300 * ss)).point(lambda v: v * 190 // 255)
    dark = Image.new("RGBA", (W * ss, 300 * ss), (10, 14, 26, 255))
    dark.putalpha(fade)
    a.im.alpha_composite(dark, (0, (H - 300) * ss))
    return a.finish()


def tips_band(w=1040, h=104):
    """A paper band with rolled ends: the tip is written on it."""
    a = Art(w, h)
    a.rrect((24, 8, w - 24, h - 10), 10, P.PAPER, shade=0.15, line=1.3, kind="vert")
    for x in (8, w - 40):
        a.rrect((x, 2, x + 32, h - 4), 14, P.PAPER_DARK, shade=0.35, line=1.2, kind="horz")
    a.drop_shadow(dy=2.5, blur=1.5)
    return a.finish()


@sheet.sheet("LoadingLayer/loadinglayer")
def loadinglayer():
    return {"loadinglayer_bg.png": background, "loadinglayer_tipsbg.png": tips_band}
