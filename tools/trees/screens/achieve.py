"""The achievement popup: "AchieveLayer.csb". Everything stands on the board (its children), so the board's
opening scale takes it all along; positions below are in the board's space (620 x 420, origin lower left)."""
from nodes import TEXT_LIGHT, screen, sprite, text
from registry import layout

BOARD = (620, 420)
GOLD_TEXT = [250, 220, 140]


def label(name, at, size=28):
    return text(name, "", size, TEXT_LIGHT, h_align=0, at=at, anchor=(0, 0.5))


def value(name, at, size=30):
    return text(name, "0", size, GOLD_TEXT, h_align=2, at=at, anchor=(1, 0.5), outline=([20, 16, 28, 255], 1))


@layout("AchieveLayer.csb")
def achieve_layer():
    w, h = BOARD
    board = [
        sprite("AchieveIconRing", frame="ui_header_levelbadge.png", at=(118, 306), scale=1.5),
        sprite("AchieveIcon", file="common/achieveicon_1.png", at=(118, 306), scale=1.2),
        label("AchieveLevel", (236, 340)),
        value("AchieveLevelNum", (580, 340)),
        label("AchieveExp", (236, 274)),
        value("AchieveExpNum", (580, 274)),
        sprite("Divider", frame="ui_bar_bg.png", at=(w / 2, 214), scale=(1.8, 0.22)),
        label("AchieveReward", (40, 170)),
        sprite("RewardCoinIcon", frame="ui_coin.png", at=(440, 170)),
        text("RewardCoinNum", "0", 30, GOLD_TEXT, h_align=0, at=(468, 170), anchor=(0, 0.5),
             outline=([20, 16, 28, 255], 1)),
        label("NextAchieveUnlock", (40, 92)),
    ]
    for k, x in enumerate((396, 476, 556), start=1):
        board += [
            sprite("TalentIconBg%d" % k, frame="talentlayer_catbg.png", at=(x, 92), scale=0.86, visible=False),
            sprite("TalentIcon%d" % k, frame="talentlayer_heroicon1.png", at=(x, 92), visible=False),
            sprite("TalentIconFrame%d" % k, frame="talentlayer_itemframe1.png", at=(x, 92), scale=0.86,
                   visible=False),
        ]
    return screen("AchieveLayer", [sprite("BoardBg", file="AchieveLayer/achievelayer_board.png", at=(640, 360),
                                          children=board)])
