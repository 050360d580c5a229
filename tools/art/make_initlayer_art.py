#!/usr/bin/python3
"""Renders the start-up scene's sprite sheet InitLayer/initlayer.plist + .png from simple shapes.

Run with /usr/bin/python3:  tools/art/make_initlayer_art.py [RESOURCE_ROOT]
The output is deterministic and committed under resources/InitLayer/.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_art import SIDES, build_sheet, side_shape  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def background():
    # Drawn at half size; the layout scales it to the 1280 x 720 window.
    image = Image.new("RGBA", (640, 360), (0, 0, 0, 255))
    draw = ImageDraw.Draw(image)
    for y in range(360):
        t = y / 359
        draw.line([(0, y), (639, y)], fill=(int(30 + 40 * t), int(50 + 90 * t), int(90 + 60 * t), 255))
    draw.polygon([(0, 300), (160, 250), (330, 285), (470, 240), (640, 280), (640, 360), (0, 360)],
                 fill=(40, 90, 50, 255))
    # The four sides' towers stand on the hills.
    for i, (_, colour, dark, shape) in enumerate(SIDES):
        x = 90 + i * 150
        side_shape(draw, shape, (x, 228, x + 44, 272), colour, dark, 3)
    return image


def logo():
    image = Image.new("RGBA", (520, 140), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 88)
    draw.text((264, 74), "OSTROVEL", font=font, anchor="mm", fill=(20, 30, 60, 200))
    draw.text((260, 70), "OSTROVEL", font=font, anchor="mm", fill=(250, 220, 120, 255))
    return image


def bar_background():
    image = Image.new("RGBA", (620, 44), (0, 0, 0, 0))
    ImageDraw.Draw(image).rounded_rectangle((0, 0, 619, 43), radius=20, fill=(20, 25, 40, 220),
                                            outline=(230, 210, 150, 255), width=3)
    return image


def bar():
    image = Image.new("RGBA", (600, 26), (0, 0, 0, 0))
    ImageDraw.Draw(image).rounded_rectangle((0, 0, 599, 25), radius=12, fill=(250, 200, 80, 255))
    return image


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    build_sheet(root, "InitLayer/initlayer", {
        "initlayer_bg.png": background,
        "initlayer_logo.png": logo,
        "initlayer_loadingbarbg.png": bar_background,
        "initlayer_loadingbar.png": bar,
    })


if __name__ == "__main__":
    main()
