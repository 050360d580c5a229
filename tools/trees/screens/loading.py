"""The pre-battle loading scene: "LoadingScene.csb". The tip is written in a box as wide as its band minus the
rolled ends, so a long tip wraps inside the band; the caption's left end stands left of the middle."""
from nodes import TEXT_DARK, image, screen, sprite, text
from registry import layout

TIP_AT = (640, 116)


@layout("LoadingScene.csb")
def loading_scene():
    return screen("LoadingScene", [
        sprite("SpriteBg", frame="loadinglayer_bg.png", anchor=(0, 0), at=(0, 0)),
        image("Image_TipsBg", frame="loadinglayer_tipsbg.png", at=TIP_AT),
        text("Text_Tips", "", 26, TEXT_DARK, h_align=1, v_align=1, at=TIP_AT, size=(940, 80), visible=False),
        text("TextTips", "", 34, [255, 244, 214], h_align=0, at=(560, 226), outline=([20, 16, 28, 255], 2)),
    ])
