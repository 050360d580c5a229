#!/usr/bin/python3
"""Draws the warning box's sprite sheet, resources/WarnBoxLayer/warnboxlayer.plist + .png, with the shapes and
the sheet writer of the art tool (tools/art/make_art.py). Deterministic; the output is committed.

    /usr/bin/python3 tools/ui/make_warnbox.py [RESOURCE_ROOT]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
import make_art  # noqa: E402  (the shared shapes and the sheet writer)


def close_button(pressed):
    image, d = make_art.canvas(64, 64)
    inset = 4 if pressed else 0
    d.ellipse((inset, inset, 63 - inset, 63 - inset), fill=(170, 40, 35) if pressed else (210, 60, 50),
              outline=(255, 235, 200), width=4)
    d.line((20, 20, 44, 44), fill=(255, 255, 255), width=7)
    d.line((44, 20, 20, 44), fill=(255, 255, 255), width=7)
    return image


def coin():
    return make_art.disc((250, 200, 40), 72, (140, 90, 0))


FRAMES = {
    "warnboxlayer_board.png": lambda: make_art.panel(640, 400, fill=(28, 36, 64, 240), border=(220, 190, 120)),
    "warnboxlayer_yes_normal.png": lambda: make_art.button((60, 150, 80), w=220, h=80),
    "warnboxlayer_yes_pressed.png": lambda: make_art.button((40, 110, 60), pressed=True, w=220, h=80),
    "warnboxlayer_no_normal.png": lambda: make_art.button((120, 120, 140), w=220, h=80),
    "warnboxlayer_no_pressed.png": lambda: make_art.button((90, 90, 105), pressed=True, w=220, h=80),
    "warnboxlayer_close_normal.png": lambda: close_button(False),
    "warnboxlayer_close_pressed.png": lambda: close_button(True),
    "warnboxlayer_coin.png": coin,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    make_art.build_sheet(root, "WarnBoxLayer/warnboxlayer", FRAMES)


if __name__ == "__main__":
    main()
