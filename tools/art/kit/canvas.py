"""The drawing surface of every picture: shapes are drawn at four times the target size and the result is
scaled down, which gives smooth edges. Each shape is shaded as if lit from the upper left, can carry its own
dark outline, and the whole picture can get a silhouette outline and a short drop shadow.

Coordinates are in target pixels (floats are fine), origin at the upper left, y down, as in PIL.

    art = Art(40, 48)
    art.ground_shadow(20, 44, 12, 4)
    art.ellipse((12, 4, 28, 20), SKIN, line=0.8)
    art.poly([(10, 20), (30, 20), (26, 40), (14, 40)], side.main, shade=0.3)
    art.outline(1.0)
    image = art.finish()
"""
import functools
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from . import palette as P

SS = 4  # supersampling factor


@functools.lru_cache(maxsize=512)
def _gradient(kind, w, h):
    """An L picture of w x h: 0 where the light falls, 255 where the shade is."""
    w, h = max(1, w), max(1, h)
    if kind == "vert":
        return Image.linear_gradient("L").resize((w, h), Image.BILINEAR)
    if kind == "horz":
        return Image.linear_gradient("L").rotate(90).transpose(Image.FLIP_LEFT_RIGHT).resize((w, h), Image.BILINEAR)
    if kind == "sphere":
        # Radial: the bright centre sits at a third from the upper left.
        big = Image.radial_gradient("L").resize((w * 2, h * 2), Image.BILINEAR)
        x, y = int(w * 0.68), int(h * 0.72)
        return big.crop((x, y, x + w, y + h)).point(lambda v: min(255, int(v * 1.15)))
    # "diag": upper left to lower right.
    v = Image.linear_gradient("L").resize((w, h), Image.BILINEAR)
    hz = _gradient("horz", w, h)
    return ImageChops.add(v, hz, scale=2.0)


@functools.lru_cache(maxsize=64)
def font(size, bold=True, path=None):
    return ImageFont.truetype(path or (P.FONT_BOLD if bold else P.FONT), size)


def _solid(size, colour):
    return Image.new("RGBA", size, tuple(colour[:3]) + ((colour[3],) if len(colour) > 3 else (255,)))


class Art:
    """A picture of w x h target pixels, drawn at `ss` (default SS) times that size."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h = int(w), int(h)
        self.ss = ss
        self.im = Image.new("RGBA", (self.w * self.ss, self.h * self.ss), (0, 0, 0, 0))
        self.under = None  # shadows, kept apart so that outlines skip them; composited by finish()

    # ---- shapes --------------------------------------------------------------------------------------------

    def _shape(self, draw_mask, bbox, fill, shade, line, line_colour, gloss, opacity, kind):
        """Draws one shape: `draw_mask(draw, grow, ox, oy)` draws it into an L mask grown by `grow`
        supersampled pixels, relative to the crop origin (ox, oy)."""
        pad = int(line * self.ss) + 3
        x0, y0 = int(math.floor(bbox[0] * self.ss)) - pad, int(math.floor(bbox[1] * self.ss)) - pad
        x1, y1 = int(math.ceil(bbox[2] * self.ss)) + pad, int(math.ceil(bbox[3] * self.ss)) + pad
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        mask = Image.new("L", (w, h), 0)
        draw_mask(ImageDraw.Draw(mask), 0, x0, y0)
        if opacity < 255:
            mask = mask.point(lambda v: v * opacity // 255)
        if line > 0:
            ring = Image.new("L", (w, h), 0)
            draw_mask(ImageDraw.Draw(ring), line * self.ss, x0, y0)
            if opacity < 255:
                ring = ring.point(lambda v: v * opacity // 255)
            self._over(_solid((w, h), line_colour), x0, y0, ring)
        if shade and len(fill) < 4:
            light = P.lighten(fill, shade * 0.75)
            dark = P.darken(fill, shade)
            grad = _gradient(kind, w - 2 * pad, h - 2 * pad)
            face = Image.new("L", (w, h), 128)
            face.paste(grad, (pad, pad))
            body = Image.composite(_solid((w, h), dark), _solid((w, h), light), face)
        else:
            body = _solid((w, h), fill)
        if gloss:
            glint = Image.new("L", (w, h), 0)
            gd = ImageDraw.Draw(glint)
            bw, bh = w - 2 * pad, h - 2 * pad
            gd.ellipse((pad + bw * 0.16, pad + bh * 0.10, pad + bw * 0.56, pad + bh * 0.42), fill=int(150 * gloss))
            glint = glint.filter(ImageFilter.GaussianBlur(max(1, bw * 0.06)))
            body = Image.composite(_solid((w, h), P.HIGHLIGHT), body, glint)
        if len(fill) > 3 and fill[3] == 0:
            self._erase(x0, y0, mask)
        else:
            self._over(body, x0, y0, mask)

    def _over(self, src, x0, y0, mask):
        """Composites src (RGBA, its own alpha times `mask`) over the surface at (x0, y0), clipped."""
        W, H = self.im.size
        cx0, cy0, cx1, cy1 = max(0, x0), max(0, y0), min(W, x0 + src.width), min(H, y0 + src.height)
        if cx0 >= cx1 or cy0 >= cy1:
            return
        box = (cx0 - x0, cy0 - y0, cx1 - x0, cy1 - y0)
        part = src.crop(box)
        m = mask.crop(box)
        part.putalpha(ImageChops.multiply(part.getchannel("A"), m))
        self.im.alpha_composite(part, (cx0, cy0))

    def _erase(self, x0, y0, mask):
        """Cuts the mask out of the surface (a hole)."""
        hole = Image.new("L", self.im.size, 0)
        hole.paste(mask, (x0, y0))
        self.im.putalpha(ImageChops.subtract(self.im.getchannel("A"), hole))

    def ellipse(self, box, fill, shade=0.25, line=0.0, line_colour=P.INK, gloss=0.0, opacity=255, kind="sphere"):
        def m(d, g, ox, oy):
            d.ellipse((box[0] * self.ss - g - ox, box[1] * self.ss - g - oy, box[2] * self.ss + g - ox, box[3] * self.ss + g - oy),
                      fill=255)
        self._shape(m, box, fill, shade, line, line_colour, gloss, opacity, kind)

    def circle(self, cx, cy, r, fill, **style):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, **style)

    def rrect(self, box, radius, fill, shade=0.25, line=0.0, line_colour=P.INK, gloss=0.0, opacity=255, kind="diag"):
        def m(d, g, ox, oy):
            r = max(0, radius * self.ss + g)
            b = (box[0] * self.ss - g - ox, box[1] * self.ss - g - oy, box[2] * self.ss + g - ox, box[3] * self.ss + g - oy)
            if b[2] - b[0] < 1 or b[3] - b[1] < 1:
                return
            d.rounded_rectangle(b, radius=min(r, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2), fill=255)
        self._shape(m, box, fill, shade, line, line_colour, gloss, opacity, kind)

    def poly(self, points, fill, shade=0.25, line=0.0, line_colour=P.INK, gloss=0.0, opacity=255, kind="diag"):
        pts = [(x * self.ss, y * self.ss) for x, y in points]
        xs, ys = [p[0] for p in points], [p[1] for p in points]

        def m(d, g, ox, oy):
            q = [(x - ox, y - oy) for x, y in pts]
            d.polygon(q, fill=255)
            if g > 0:
                d.line(q + [q[0], q[1]], fill=255, width=int(round(2 * g)), joint="curve")
        self._shape(m, (min(xs), min(ys), max(xs), max(ys)), fill, shade, line, line_colour, gloss, opacity, kind)

    def stroke(self, points, width, fill, shade=0.0, line=0.0, line_colour=P.INK, opacity=255, kind="diag",
               caps=True):
        """A thick polyline with round joints and caps: limbs, poles, blades, roads."""
        pts = [(x * self.ss, y * self.ss) for x, y in points]
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        half = width / 2

        def m(d, g, ox, oy):
            q = [(x - ox, y - oy) for x, y in pts]
            r = half * self.ss + g
            if len(q) > 1:
                d.line(q, fill=255, width=max(1, int(round(2 * r))), joint="curve")
            if caps:
                for x, y in (q[0], q[-1]):
                    d.ellipse((x - r, y - r, x + r, y + r), fill=255)
        self._shape(m, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half), fill, shade, line,
                    line_colour, 0.0, opacity, kind)

    def pie(self, box, start, end, fill, shade=0.2, line=0.0, line_colour=P.INK, opacity=255, kind="diag"):
        def m(d, g, ox, oy):
            d.pieslice((box[0] * self.ss - g - ox, box[1] * self.ss - g - oy, box[2] * self.ss + g - ox, box[3] * self.ss + g - oy),
                       start, end, fill=255)
        self._shape(m, box, fill, shade, line, line_colour, 0.0, opacity, kind)

    def line(self, points, width, colour, opacity=255):
        """A plain line (seams, cracks, stitches), no shading and no outline."""
        d = ImageDraw.Draw(self.im)
        col = tuple(colour[:3]) + (opacity,)
        d.line([(x * self.ss, y * self.ss) for x, y in points], fill=col, width=max(1, int(round(width * self.ss))),
               joint="curve")

    def shape_cue(self, shape, cx, cy, r, fill, **style):
        """A side's shape cue (circle, square, hexagon, triangle) of radius r around (cx, cy)."""
        if shape == "circle":
            self.circle(cx, cy, r * 0.92, fill, **style)
        elif shape == "square":
            s = r * 0.8
            self.rrect((cx - s, cy - s, cx + s, cy + s), r * 0.12, fill, **style)
        elif shape == "hexagon":
            self.poly([(cx + r * math.cos(math.pi / 3 * i), cy + r * math.sin(math.pi / 3 * i)) for i in range(6)],
                      fill, **style)
        else:
            self.poly([(cx, cy - r), (cx + r * 0.95, cy + r * 0.72), (cx - r * 0.95, cy + r * 0.72)], fill, **style)

    def text(self, xy, text, size, fill, stroke=0.0, stroke_colour=P.INK, anchor="mm", bold=True, path=None,
             shadow=0.0):
        f = font(int(size * self.ss), bold, path)
        d = ImageDraw.Draw(self.im)
        x, y = xy[0] * self.ss, xy[1] * self.ss
        if shadow:
            d.text((x + shadow * self.ss, y + shadow * self.ss), text, font=f, anchor=anchor, fill=P.alpha(P.SHADOW, 150),
                   stroke_width=int(stroke * self.ss), stroke_fill=P.alpha(P.SHADOW, 150))
        d.text((x, y), text, font=f, anchor=anchor, fill=tuple(fill), stroke_width=int(stroke * self.ss),
               stroke_fill=tuple(stroke_colour))

    # ---- whole-picture passes --------------------------------------------------------------------------------

    def ground_shadow(self, cx, cy, rx, ry, strength=95):
        """A soft shadow on the ground, drawn before the figure that stands on it."""
        pad = int(max(rx, ry) * self.ss)
        w, h = int(2 * rx * self.ss) + 2 * pad, int(2 * ry * self.ss) + 2 * pad
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).ellipse((pad, pad, w - pad, h - pad), fill=strength)
        m = m.filter(ImageFilter.GaussianBlur(ry * self.ss * 0.45))
        x0, y0 = int((cx - rx) * self.ss) - pad, int((cy - ry) * self.ss) - pad
        placed = Image.new("L", self.im.size, 0)
        placed.paste(m, (x0, y0))
        layer = _solid(self.im.size, P.SHADOW)
        layer.putalpha(placed)
        self._add_under(layer)

    def _add_under(self, layer):
        """Adds a supersampled RGBA picture to the layer under the drawing (shadows, glows)."""
        self.under = layer if self.under is None else Image.alpha_composite(self.under, layer)

    def outline(self, width=1.0, colour=P.INK):
        """A dark outline of the given width around the silhouette of everything drawn so far."""
        a = self.im.getchannel("A").point(lambda v: 255 if v > 40 else v * 6)
        k = int(round(width * self.ss))
        grown = a
        while k > 0:
            step = min(k, 4)
            grown = grown.filter(ImageFilter.MaxFilter(2 * step + 1))
            k -= step
        grown = grown.filter(ImageFilter.GaussianBlur(self.ss * 0.3))
        under = _solid(self.im.size, colour)
        under.putalpha(grown)
        self.im = Image.alpha_composite(under, self.im)

    def drop_shadow(self, dx=0.0, dy=2.0, blur=1.5, strength=120):
        """A short shadow of the silhouette, offset down (and right), under the picture."""
        a = self.im.getchannel("A").point(lambda v: v * strength // 255)
        a = a.filter(ImageFilter.GaussianBlur(blur * self.ss))
        moved = Image.new("L", self.im.size, 0)
        moved.paste(a, (int(dx * self.ss), int(dy * self.ss)))
        shadow = _solid(self.im.size, P.SHADOW)
        shadow.putalpha(moved)
        self._add_under(shadow)

    def paste(self, image, xy, scale=1.0):
        """Places a finished picture (target size) at xy; drawn into the supersampled surface."""
        big = image.resize((int(image.width * self.ss * scale), int(image.height * self.ss * scale)), Image.LANCZOS)
        layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
        layer.paste(big, (int(xy[0] * self.ss), int(xy[1] * self.ss)))
        self.im = Image.alpha_composite(self.im, layer)

    def layer(self, art, xy=(0, 0), opacity=255):
        """Composites another Art (drawn at the same scale) over this one."""
        def placed(src):
            if opacity < 255:
                src = src.copy()
                src.putalpha(src.getchannel("A").point(lambda v: v * opacity // 255))
            layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
            layer.paste(src, (int(xy[0] * self.ss), int(xy[1] * self.ss)))
            return layer
        if art.under is not None:
            self._add_under(placed(art.under))
        self.im = Image.alpha_composite(self.im, placed(art.im))

    def transformed(self, angle=0.0, centre=None, flip=False):
        """The surface rotated by `angle` degrees anticlockwise about `centre` (target px) and/or mirrored."""
        out = Art(self.w, self.h, self.ss)
        im = self.im.transpose(Image.FLIP_LEFT_RIGHT) if flip else self.im
        if angle:
            c = (centre[0] * self.ss, centre[1] * self.ss) if centre else None
            im = im.rotate(angle, resample=Image.BICUBIC, center=c)
        out.im = im
        if self.under is not None:
            u = self.under.transpose(Image.FLIP_LEFT_RIGHT) if flip else self.under
            out.under = u.rotate(angle, resample=Image.BICUBIC, center=c) if angle else u
        return out

    def blur(self, radius):
        """Softens everything drawn so far (clouds, glows); radius in target pixels."""
        self.im = self.im.convert("RGBa").filter(ImageFilter.GaussianBlur(radius * self.ss)).convert("RGBA")

    def fade(self, opacity):
        for im in (self.im, self.under):
            if im is not None:
                im.putalpha(im.getchannel("A").point(lambda v: v * opacity // 255))

    def finish(self):
        """The picture at its target size, edges smoothed by the down-scaling."""
        im = self.im if self.under is None else Image.alpha_composite(self.under, self.im)
        return im.convert("RGBa").reduce(self.ss).convert("RGBA")


def smooth(points, rounds=2, closed=True):
    """Chaikin's corner cutting: a rounder outline through the same region (organic shapes)."""
    pts = list(points)
    for _ in range(rounds):
        out = []
        n = len(pts)
        for i in range(n if closed else n - 1):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            out += [(0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1), (0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1)]
        if not closed:
            out = [pts[0]] + out + [pts[-1]]
        pts = out
    return pts


def blank(w, h):
    return Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))
