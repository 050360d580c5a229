"""The start-up screen: "InitLayer/initlayer" (background, title, loading bar)."""
import random

from PIL import Image, ImageDraw, ImageFilter

from kit import buildings, palette as P, scenery, sheet, ui
from kit.canvas import SS, Art, font, smooth

W, H = 1280, 720


def background():
    """Dawn over the hills: the four sides' towers stand on the ridges, a road winds towards the player."""
    ss = 2
    a = scenery.sky(W, H, [(0.0, (26, 40, 86)), (0.35, (58, 84, 146)), (0.56, (236, 160, 120)),
                           (0.64, (252, 214, 150)), (1.0, (252, 214, 150))], ss)
    # The low sun and its glow.
    r = 260 * ss
    falloff = Image.radial_gradient("L").resize((2 * r, 2 * r), Image.BILINEAR).point(
        lambda v: int(255 * max(0.0, 1 - v / 181) ** 2.2))
    glow = Image.new("RGBA", (2 * r, 2 * r), (255, 240, 196, 255))
    glow.putalpha(falloff.point(lambda v: v * 200 // 255))
    a.im.alpha_composite(glow, (860 * ss - r, 400 * ss - r))
    a.circle(860, 400, 30, (255, 252, 238), shade=0)
    # Soft clouds.
    clouds = Art(W, H, ss)
    rng = random.Random(5)
    for cx, cy, s in ((200, 120, 1.0), (520, 70, 0.7), (1040, 150, 0.9), (760, 230, 0.6), (1180, 60, 0.5)):
        for _ in range(6):
            dx, dy = rng.uniform(-70, 70) * s, rng.uniform(-14, 14) * s
            r = rng.uniform(26, 44) * s
            clouds.ellipse((cx + dx - r * 1.6, cy + dy - r * 0.6, cx + dx + r * 1.6, cy + dy + r * 0.6),
                           (250, 236, 226), shade=0, opacity=70)
    clouds.blur(6)
    a.layer(clouds)
    # Far mountains in the haze, then three rows of hills.
    a.poly(scenery.hill_outline(-10, W + 10, 420, 60, 11, H, 4), (128, 120, 168), shade=0.12, kind="vert")
    a.poly(scenery.hill_outline(-10, W + 10, 460, 40, 12, H, 3), (106, 124, 150), shade=0.12, kind="vert")
    hills = [(500, 34, 21, (108, 160, 84)), (560, 30, 22, (86, 146, 70)), (640, 26, 23, (62, 120, 58))]
    outlines = []
    for base, amp, seed, col in hills:
        pts = scenery.hill_outline(-10, W + 10, base, amp, seed, H + 10, 3)
        outlines.append(pts)
        a.poly(pts, col, shade=0.25, kind="vert", line=0.0)
        a.line(pts[:65], 2.0, P.lighten(col, 0.25), opacity=150)

    def ridge(k, x):  # the hill line's height at x
        pts = outlines[k][:65]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            if x0 <= x <= x1:
                return y0 + (y1 - y0) * (x - x0) / max(1e-6, x1 - x0)
        return pts[-1][1]

    # The road: from the front up to the neutral tower on the far ridge.
    road = smooth([(330, H + 30), (380, 650), (560, 600), (700, 560), (640, 525), (604, 508)], 3, closed=False)
    a.poly(scenery.ribbon(road, (50, 10)), (136, 104, 66), shade=0)
    a.poly(scenery.ribbon(road, (38, 6)), (206, 172, 116), shade=0.15, kind="vert")
    # Trees on the ridges, far ones smaller.
    rng = random.Random(9)
    for k, (count, size) in enumerate(((14, 18), (10, 26), (7, 38))):
        for _ in range(count):
            x = rng.uniform(0, W)
            if 560 < x < 760 and k == 2:
                continue
            y = ridge(k, x) + size * 0.25
            col = P.mix(scenery.CONIFER, (110, 130, 150), 0.35 - 0.15 * k)
            if rng.random() < 0.55:
                scenery.conifer(a, x, y, size * rng.uniform(0.9, 1.2), col, line=0.5 + 0.2 * k, shadow=False)
            else:
                scenery.round_tree(a, x, y, size * rng.uniform(0.8, 1.0), P.mix(scenery.CANOPY, (110, 130, 150),
                                   0.35 - 0.15 * k), line=0.5 + 0.2 * k, shadow=False, seed=int(x))
    # The four sides' towers: the neutral one far away, the enemies on the right, the player's in front.
    for side, kind, x, k, scale in ((2, 1, 600, 0, 0.8), (1, 3, 1010, 1, 1.1), (3, 2, 1180, 0, 0.85),
                                    (0, 3, 200, 2, 1.5)):
        pic = buildings.tower(side, kind)
        w, h = int(pic.width * scale), int(pic.height * scale)
        foot = ridge(k, x) + 14 * scale
        a.paste(pic.resize((w, h), Image.LANCZOS), (x - w / 2, foot - buildings.FOOT_Y * scale))
    # Darken the bottom a little, under the loading bar and its text.
    fade = Image.linear_gradient("L").resize((W * ss, 240 * ss)).point(lambda v: v * 150 // 255)
    dark = Image.new("RGBA", (W * ss, 240 * ss), (10, 22, 24, 255))
    dark.putalpha(fade)
    a.im.alpha_composite(dark, (0, (H - 240) * ss))
    return a.finish()


def logo(text="OSTROVEL", w=720, h=190):
    """The title: gold letters with a bevel, a dark outline and a drop shadow, over crossed banners."""
    s = SS
    size = 118
    f = font(size * s)
    mask = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(mask).text((w * s / 2, h * s * 0.5), text, font=f, anchor="mm", fill=255)
    outline = mask.filter(ImageFilter.MaxFilter(9)).filter(ImageFilter.MaxFilter(9)).filter(ImageFilter.MaxFilter(7))
    a = Art(w, h)
    ribbon = ui.banner(w - 40, 64, (150, 40, 40))
    a.paste(ribbon, (20, h * 0.55))
    # The letters: ink edge, a gold face from light (top) to deep (bottom), a bright upper bevel.
    ink = Image.new("RGBA", mask.size, P.INK + (255,))
    a.im.paste(ink, (0, 0), outline)
    grad = Image.linear_gradient("L").resize(mask.size)
    face = Image.composite(Image.new("RGBA", mask.size, (196, 112, 30, 255)),
                           Image.new("RGBA", mask.size, (255, 238, 150, 255)), grad)
    a.im.paste(face, (0, 0), mask)
    bevel = Image.new("L", mask.size, 0)
    bevel.paste(mask, (0, 0))
    lower = Image.new("L", mask.size, 0)
    lower.paste(mask, (0, 3 * s))
    top_edge = Image.composite(Image.new("L", mask.size, 0), bevel, lower).filter(ImageFilter.GaussianBlur(s))
    a.im.paste(Image.new("RGBA", mask.size, (255, 252, 230, 255)), (0, 0), top_edge.point(lambda v: v * 3 // 4))
    a.drop_shadow(dy=5, blur=3, strength=170)
    return a.finish()


@sheet.sheet("InitLayer/initlayer")
def initlayer():
    return {
        "initlayer_bg.png": background,
        "initlayer_logo.png": logo,
        "initlayer_loadingbarbg.png": lambda: loading_frame(620, 44),
        "initlayer_loadingbar.png": lambda: ui.bar_fill(600, 26, (250, 196, 64)),
    }


def loading_frame(w, h):
    """The loading bar's frame: a trough 10 points wider and 9 higher on each side than the fill."""
    a = Art(w, h)
    a.rrect((1, 1, w - 1, h - 1), h / 2, P.GOLD, shade=0.4, line=1.4)
    a.rrect((5, 5, w - 5, h - 5), h / 2 - 4, P.GOLD_DARK, shade=0.2)
    a.rrect((7.5, 7.5, w - 7.5, h - 7.5), h / 2 - 6.5, (18, 20, 34), shade=0)
    a.rrect((7.5, 7.5, w - 7.5, 7.5 + h * 0.25), h / 2 - 6.5, (0, 0, 0), shade=0, opacity=100)
    a.drop_shadow(dy=2, blur=1.5)
    return a.finish()
