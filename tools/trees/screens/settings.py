"""The settings popup: "SetLayer.csb". Each knob stands on its track's line; the game slides it a quarter of the
track's width left (off) or right (on) of the track's middle."""
from nodes import button, screen, sprite, text
from registry import layout

BOARD_AT = (640, 360)
ROWS = {"Music": 360 + 170 - 128, "Sound": 360 + 170 - 236}  # the board's two sunk rows, in window space


@layout("SetLayer.csb")
def set_layer():
    children = [sprite("BoardBg", frame="setlayer_board.png", at=BOARD_AT),
                text("TitleText", "", 30, at=(640, 360 + 170 - 40), outline=([20, 16, 28, 255], 1))]
    for name, y in ROWS.items():
        children += [
            sprite("%sIcon" % name, frame="setlayer_%s.png" % name.lower(), at=(470, y)),
            sprite("%sSwitch" % name, frame="setlayer_on.png", at=(700, y)),
            button("Button%s" % name, "setlayer_knob_normal.png", "setlayer_knob_pressed.png", at=(750, y)),
        ]
    children.append(button("ButtonClose", "setlayer_close_normal.png", "setlayer_close_pressed.png",
                           at=(640 + 280 - 14, 360 + 170 - 14)))
    return screen("SetLayer", children)
