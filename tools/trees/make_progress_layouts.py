#!/usr/bin/python3
"""Writes the node trees (".csb", our JSON format, docs/csb-format.md) of the progression screens: the task
screen with its tabs, rows and reward popup, the hero screen with its list cells and the skill popup, the talent
screen, the tower upgrade screen, the prop screen with its cards, and the six small effects those screens play.
Deterministic; the output is committed and a test compares it with a fresh run.

    /usr/bin/python3 tools/trees/make_progress_layouts.py [RESOURCE_ROOT]

The screen header (coin block and achievement block, the same place on every screen) is `header()`; other
screens may import this module and put `header()` into their own trees.

Pictures come from "UI/widgets.plist" (the kit's common sheet, loaded by every progression screen), the screen's
own sheet (tools/art/sheets/) and loose files. Coordinates: design units, origin lower left, y up.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "fonts/English.ttf"
DIGITS = {"atlasFile": "UI/digits.png", "itemWidth": 24, "itemHeight": 32, "startChar": "+"}

TEXT_LIGHT = [255, 244, 214]
TEXT_DARK = [58, 40, 30]
GOLD = [240, 196, 82]
INK = [36, 26, 40, 255]
GREEN = [96, 206, 80]


# ---- node helpers ----------------------------------------------------------------------------------------

def node(kind, name="", pos=(0, 0), children=None, **keys):
    n = {"type": kind}
    if name:
        n["name"] = name
    n["position"] = [round(pos[0], 2), round(pos[1], 2)]
    n.update(keys)
    if children:
        n["children"] = children
    return n


def group(name, pos=(0, 0), children=None, **keys):
    return node("Node", name, pos, children, **keys)


def sprite(name, pos, frame=None, file=None, **keys):
    k = {"frame": frame} if frame else {"file": file}
    k.update(keys)
    return node("Sprite", name, pos, **k)


def text(name, pos, size=24, colour=None, box=None, h=1, v=1, outline=False, anchor=None, **keys):
    k = {"text": "", "font": FONT, "fontSize": size, "textColor": colour or TEXT_LIGHT, "hAlign": h, "vAlign": v}
    if box:
        k["size"] = list(box)
    if anchor:
        k["anchor"] = list(anchor)
    if outline:
        k["outlineColor"] = INK
        k["outlineWidth"] = 2
    k.update(keys)
    return node("Text", name, pos, **k)


def atlas(name, pos, scale=1.0, anchor=None, text_="0", **keys):
    k = dict(DIGITS)
    k["text"] = text_
    if scale != 1.0:
        k["scale"] = [scale, scale]
    if anchor:
        k["anchor"] = list(anchor)
    k.update(keys)
    return node("GlyphText", name, pos, **k)


def button(name, pos, normal, pressed=None, disabled=None, title=None, title_size=28, title_colour=None, **keys):
    k = {"normal": normal}
    if pressed:
        k["pressed"] = pressed
    if disabled:
        k["disabled"] = disabled
    if title is not None:
        k["title"] = {"text": title, "font": FONT, "fontSize": title_size, "textColor": title_colour or [255, 255, 255],
                      "outlineColor": INK, "outlineWidth": 1}
    k.update(keys)
    return node("Button", name, pos, **k)


def widget_button(name, pos, colour, size, title="", title_size=28, **keys):
    """A button of the kit's common sheet: ui_button_<colour>_<s|m|l>_<state>.png."""
    base = "ui_button_%s_%s_" % (colour, size)
    return button(name, pos, base + "normal.png", base + "pressed.png", base + "disabled.png", title=title,
                  title_size=title_size, **keys)


def image(name, pos, frame=None, file=None, size=None, insets=None, **keys):
    k = {"frame": frame} if frame else {"file": file}
    if insets:
        k["scale9"] = True
        k["capInsets"] = list(insets)
    if size:
        k["size"] = list(size)
    k.update(keys)
    return node("ImageView", name, pos, **k)


def panel(name, pos, size, tone="dark"):
    """A nine-slice board of the common sheet: ui_board_<board|paper|wood|dark>.png."""
    return image(name, pos, "ui_board_%s.png" % tone, size=size, insets=(28, 28, 40, 40))


def bar(name, pos, frame, **keys):
    return node("LoadingBar", name, pos, frame=frame, percent=100, direction="left", **keys)


def scroll(name, lower_left, size, direction):
    return node("ScrollView", name, lower_left, anchor=[0, 0], size=list(size), innerSize=list(size),
                direction=direction, bounce=True, scrollBar=False, clipping=True)


def tree(root_name, size, children, anchor=(0, 0), timeline=None):
    doc = {"root": {"type": "Node", "name": root_name, "position": [0, 0], "anchor": list(anchor), "size": list(size),
                    "children": children}}
    if timeline:
        doc["timeline"] = timeline
    return doc


# ---- the screen header (every screen that carries it) -----------------------------------------------------

def header(buys_coins=True):
    """The coin block (right) and the achievement block (left) on the header band along the top edge."""
    coin = [
        sprite("", (1130, 684), "ui_header_coinbox.png"),
        sprite("CoinIcon", (1045, 684), "ui_coin.png", scale=[1.15, 1.15]),
        atlas("CoinCount", (1138, 684), 0.72),
    ]
    if buys_coins:
        coin.append(button("ButtonBuyCoin", (1235, 684), "ui_plus_normal.png", "ui_plus_pressed.png",
                           scale=[0.75, 0.75]))
    achieve = [
        button("ButtonAchieveIconBg", (60, 684), "ui_header_levelbadge.png"),
        sprite("AchieveIcon", (60, 684), file="common/achieveicon_1.png", scale=[0.78, 0.78]),
        sprite("AchieveLevelBg", (60, 650), "ui_header_levelplate.png"),
        atlas("AchieveLevelValue", (60, 650), 0.55),
        sprite("AchieveExpBarBg", (190, 688), "ui_header_expbar_bg.png"),
        bar("AchieveExpBar", (190, 688), "ui_header_expbar.png"),
        atlas("AchieveExpValue", (190, 664), 0.5, text_="0/0"),
    ]
    return [
        sprite("", (640, 720), "ui_header_bg.png", anchor=[0.5, 1]),
        group("AchieveInfo", (0, 0), achieve),
        group("CoinInfo", (0, 0), coin),
    ]


# ---- the frame of the five progression screens ------------------------------------------------------------

BOARD_AT = (640, 320)   # the board picture (1264 x 604) spans x 8..1272, y 18..622
TITLE_AT = (640, 626)
CLOSE_AT = (1234, 598)


def screen(root_name, content, title_text=""):
    """Backdrop, board, title banner, the screen's own nodes, the header, the close button, and the dimming mask
    last (above everything but the popups)."""
    children = [
        sprite("", (640, 360), file="ProgressLayer/progresslayer_bg.png"),
        sprite("BoardBg", BOARD_AT, file="ProgressLayer/progresslayer_board.png"),
    ]
    children += content
    children += [
        sprite("TitleBg", TITLE_AT, "ui_banner_blue.png"),
        text("SceneTitle", (TITLE_AT[0], TITLE_AT[1] + 6), 34, TEXT_LIGHT, outline=True),
    ]
    children += header()
    children += [
        button("ButtonClose", CLOSE_AT, "ui_close_normal.png", "ui_close_pressed.png", "ui_close_disabled.png"),
        image("MaskBg", (640, 360), "ui_dim.png", size=(1280, 720), insets=(4, 4, 8, 8), visible=False),
    ]
    return tree(root_name, (1280, 720), children)


# ---- the task screen --------------------------------------------------------------------------------------

def task_scene():
    content = [
        panel("ScrollViewBg1", (140, 311), (240, 474)),
        scroll("ScrollView1", (30, 86), (220, 450), "vertical"),
        sprite("ArrowUp", (140, 560), "tasklayer_arrowup.png"),
        sprite("ArrowDown", (140, 61), "tasklayer_arrowdown.png"),
        panel("ScrollViewBg2", (753, 311), (996, 474)),
        scroll("ScrollView2", (266, 86), (974, 450), "vertical"),
    ]
    return screen("TaskScene", content)


def task_type_layer():
    return tree("TaskTypeLayer", (215, 89), [
        button("ButtonTaskType", (107.5, 44.5), "tasklayer_tasktype1_normal.png", "tasklayer_tasktype1_select.png",
               title="", title_size=26, title_colour=TEXT_LIGHT),
        sprite("RedTip", (196, 76), "ui_redpoint.png"),
    ])


def task_item_layer():
    reward1 = group("ItemReward1", (706, 60), [
        sprite("ItemRewardIcon1", (-34, 0), "tasklayer_reward1.png"),
        atlas("ItemRewardNum1", (-8, 0), 0.75, anchor=(0, 0.5)),
    ])
    reward2 = group("ItemReward2", (706, 60), [
        sprite("ItemRewardCoinIcon", (-34, 20), "tasklayer_reward1.png", scale=[0.8, 0.8]),
        atlas("ItemRewardCoinNum", (-12, 20), 0.62, anchor=(0, 0.5)),
        sprite("ItemRewardExpIcon", (-34, -20), "tasklayer_reward2.png", scale=[0.8, 0.8]),
        atlas("ItemRewardExpNum", (-12, -20), 0.62, anchor=(0, 0.5)),
    ])
    return tree("TaskItemLayer", (970, 119), [
        image("ItemBg", (485, 59.5), "tasklayer_itembg.png"),
        sprite("ItemIcon", (62, 60), "tasklayer_itemicon0.png"),
        sprite("ItemLine1", (116, 60), "tasklayer_line.png"),
        text("ItemName", (140, 88), 28, TEXT_DARK, box=(450, 36), h=0, anchor=(0, 0.5)),
        text("ItemDesc", (140, 56), 20, [96, 70, 52], box=(450, 30), h=0, anchor=(0, 0.5)),
        sprite("ItemBarBg", (290, 24), "ui_bar_bg.png"),
        bar("ItemBar", (290, 24), "ui_bar_fill.png"),
        atlas("ItemBarNum", (290, 25), 0.5, text_="0/0"),
        sprite("ItemLine2", (612, 60), "tasklayer_line.png"),
        reward1,
        reward2,
        sprite("ItemComplete", (872, 60), "tasklayer_complete.png"),
        widget_button("ButtonClaim", (872, 60), "green", "s", title="Claim", title_size=26),
    ])


def task_reward_layer():
    return tree("TaskRewardLayer", (1280, 720), [
        sprite("BoardBg", (640, 360), "taskrewardlayer_board.png"),
        text("TaskName", (640, 505), 30, GOLD, box=(500, 40), outline=True),
        sprite("", (640, 405), "taskrewardlayer_rays.png"),
        sprite("TaskIconBg", (640, 405), "taskrewardlayer_iconbg.png"),
        sprite("TaskIcon", (640, 405), file="TaskRewardLayer/taskrewardlayer_rewardicon0.png"),
        group("RewardCoin", (640, 232), [
            sprite("CoinIcon1", (-44, 0), "ui_coin_big.png", scale=[0.7, 0.7]),
            atlas("CoinCount1", (-14, 0), 0.95, anchor=(0, 0.5)),
        ]),
        group("RewardExp", (640, 232), [
            sprite("ExpIcon1", (-44, 0), "ui_point_big.png", scale=[0.7, 0.7]),
            atlas("ExpCount1", (-14, 0), 0.95, anchor=(0, 0.5)),
        ]),
        group("RewardCoinExp", (640, 232), [
            sprite("CoinIcon2", (-160, 0), "ui_coin_big.png", scale=[0.7, 0.7]),
            atlas("CoinCount2", (-130, 0), 0.95, anchor=(0, 0.5)),
            sprite("ExpIcon2", (40, 0), "ui_point_big.png", scale=[0.7, 0.7]),
            atlas("ExpCount2", (70, 0), 0.95, anchor=(0, 0.5)),
        ]),
    ])


# ---- the hero screen --------------------------------------------------------------------------------------

HERO_AT = 530      # the x of the hero picture and its buttons
STAT_ROWS = [("Blood", 402), ("Attack", 346), ("MoveSpeed", 290), ("AttackSpeed", 234)]


def hero_scene():
    stats = []
    for stat, y in STAT_ROWS:
        stats += [
            text("Hero%sName" % stat, (712, y), 22, TEXT_DARK, box=(190, 30), h=0, anchor=(0, 0.5)),
            sprite("", (1065, y), "ui_bar_bg.png"),
            bar("Hero%sBar" % stat, (1065, y), "ui_bar_fill_blue.png"),
            atlas("Hero%sNum" % stat, (1065, y + 1), 0.55),
        ]
    content = [
        panel("ScrollViewBg", (194, 318), (312, 500)),
        scroll("ScrollView", (49, 80), (290, 476), "vertical"),
        sprite("HeroFloor", (HERO_AT, 178), "herolayer_floor.png", children=[
            sprite("HeroRole", (160, 196), file="HeroLayer/herolayer_herorole1.png"),
        ]),
        text("NotOpen", (HERO_AT, 76), 30, GOLD, outline=True),
        text("FreeUnlock", (HERO_AT - 10, 106), 20, TEXT_LIGHT, box=(320, 30), outline=True),
        widget_button("ButtonSelectHero", (HERO_AT, 72), "green", "m", title="", title_size=30),
        widget_button("ButtonUnselectHero", (HERO_AT, 72), "grey", "m", title="", title_size=30),
        button("ButtonBuyHero", (HERO_AT, 72), "herolayer_buy_normal.png", "herolayer_buy_pressed.png",
               "herolayer_buy_disabled.png"),
        atlas("BuyHeroCoin", (HERO_AT + 22, 74), 0.8),
        sprite("HeroDescInfoBg", (962, 318), "herolayer_infobg.png"),
        text("HeroName", (962, 538), 34, TEXT_DARK),
        text("HeroDesc", (962, 476), 22, [96, 70, 52], box=(480, 64)),
    ] + stats + [
        text("HeroSkillInfo", (940, 152), 28, TEXT_DARK, h=2, anchor=(1, 0.5)),
        button("ButtonSkillTip", (990, 152), "ui_info_normal.png", "ui_info_pressed.png", "ui_info_disabled.png"),
    ]
    return screen("HeroScene", content)


def hero_item_layer():
    return tree("HeroItemLayer", (286, 120), [
        button("ButtonHeroIcon", (143, 60), "herolayer_cell_normal.png", "herolayer_cell_select.png"),
        sprite("HeroIcon", (66, 60), "herolayer_herohead1.png"),
        sprite("HeroUnlock", (98, 34), "ui_lock.png", scale=[0.8, 0.8]),
        # The battle mark shares the lock's corner of the portrait (a hero in battle is owned, so never both),
        # away from the name.
        sprite("HeroSelect", (102, 36), "herolayer_battle.png", scale=[0.8, 0.8]),
        text("HeroItemName", (192, 66), 24, TEXT_DARK, box=(160, 34)),
        text("HeroUnactive", (192, 34), 18, [150, 60, 40], box=(160, 26)),
    ])


def skill_layer():
    rows = []
    for k, y in ((1, 446), (2, 280)):
        rows += [
            sprite("", (372, y), "skilllayer_slot.png"),
            sprite("SkillIcon%d" % k, (372, y), "skilllayer_icon%d.png" % k),
            text("SkillName%d" % k, (452, y + 34), 30, GOLD, box=(470, 40), h=0, anchor=(0, 0.5), outline=True),
            text("SkillDesc%d" % k, (452, y - 20), 22, TEXT_LIGHT, box=(470, 64), h=0, anchor=(0, 0.5)),
        ]
    return tree("SkillLayer", (1280, 720), [
        sprite("BoardBg", (640, 362), "skilllayer_board.png"),
    ] + rows + [
        button("ButtonClose", (996, 556), "ui_close_normal.png", "ui_close_pressed.png"),
    ])


# ---- the talent screen ------------------------------------------------------------------------------------

CATEGORIES = [("Hero", 224, 6, "herotalenticon", 1), ("Tower", 640, 4, "towertalenticon", 7),
              ("Prop", 1056, 6, "proptalenticon", 11)]


def item_places(count, cx):
    """Centres of a category's items: three columns of two rows (two columns for four items)."""
    cols = 3 if count == 6 else 2
    places = []
    for k in range(count):
        row, col = divmod(k, cols)
        places.append((cx + (col - (cols - 1) / 2) * 112, 424 - row * 92))
    return places


def talent_category(prefix, cx, count, icons_, first):
    places = item_places(count, cx)
    bg = [sprite("%sTalentItemFrameBg%d" % (prefix, k + 1), p, "talentlayer_itembg.png")
          for k, p in enumerate(places)]
    buttons = [button("%sTalentItemButton%d" % (prefix, k + 1), p, "talentlayer_%s%d.png" % (icons_, first + k),
                      scale=[0.72, 0.72]) for k, p in enumerate(places)]
    frames = [sprite("%sTalentItemFrame%d" % (prefix, k + 1), p, "talentlayer_itemframe2.png")
              for k, p in enumerate(places)]
    tips = [sprite("%sTalentItemRedTips%d" % (prefix, k + 1), (p[0] + 29, p[1] + 29), "ui_redpoint.png")
            for k, p in enumerate(places)]
    return [
        panel("", (cx, 416), (398, 276)),
        sprite("%sTalentIconBg" % prefix, (cx - 146, 512), "talentlayer_catbg.png"),
        sprite("%sTalentIcon" % prefix, (cx - 146, 512), "talentlayer_cat%s.png" % prefix.lower()),
        group("%sProgress" % prefix, (cx + 42, 512), [
            sprite("%sProgressBarBg" % prefix, (0, 0), "talentlayer_barbg.png"),
            bar("%sProgressBar" % prefix, (0, 0), "talentlayer_bar.png"),
        ]),
        group("%sTalentItemFrameBg" % prefix, (0, 0), bg),
        group("%sTalentItemButton" % prefix, (0, 0), buttons),
        group("%sTalentItemFrame" % prefix, (0, 0), frames),
        group("%sTalentItemRedTips" % prefix, (0, 0), tips),
    ]


def talent_bubbles():
    out = []
    for prefix, cx, _, _, _ in CATEGORIES:
        out.append(image("%sTalentIconBubble" % prefix, (cx - 110, 484), "ui_tipbubble.png", size=(300, 118),
                         insets=(40, 20, 160, 60), anchor=[0, 0.5], children=[
                             text("%sTalentIconDesc" % prefix, (158, 64), 20, TEXT_DARK, box=(256, 84)),
                         ]))
    return out


def talent_scene():
    content = []
    for prefix, cx, count, icons_, first in CATEGORIES:
        content += talent_category(prefix, cx, count, icons_, first)
    content += [
        sprite("TalentInfoBg", (640, 150), "talentlayer_infobg.png"),
        sprite("TalentIconBg", (130, 150), "talentlayer_iconbg.png"),
        sprite("TalentIcon", (130, 150), "talentlayer_herotalenticon1.png"),
        text("TalentDesc", (226, 176), 26, TEXT_DARK, box=(640, 96), h=0, anchor=(0, 0.5)),
        sprite("TalentUnlockBg", (446, 86), "talentlayer_unlockbg.png"),
        text("UnlockDesc", (446, 86), 22, [150, 42, 36], box=(400, 34)),
        text("CourseCleared", (1064, 150), 36, GREEN, outline=True),
        button("ButtonLearnItem", (1064, 150), "talentlayer_learn_normal.png", "talentlayer_learn_pressed.png",
               "talentlayer_learn_disabled.png", title="0", title_size=34),
    ]
    content += talent_bubbles()
    return screen("TalentScene", content)


# ---- the tower upgrade screen -----------------------------------------------------------------------------

def tower_scene():
    rows = []
    for label, stem, y in (("Population", "Population", 458), ("RecruitSpeed", "RecruitSoldierSpeed", 364),
                           ("DispatchSpeed", "DispatchSoldierSpeed", 270)):
        rows += [
            text(label, (548, y + 26), 24, TEXT_DARK, box=(360, 32), h=0, anchor=(0, 0.5)),
            sprite("", (850, y - 10), "towerlayer_barbg.png"),
            bar("%sBar2" % stem, (850, y - 10), "towerlayer_barnext.png"),
            bar("%sBar1" % stem, (850, y - 10), "towerlayer_barnow.png"),
            atlas("%sBarNum" % stem, (1152, y + 26), 0.6, anchor=(1, 0.5), text_="0/0"),
        ]
    content = [
        sprite("TowerIconBg", (262, 338), "towerlayer_iconbg.png"),
        sprite("TowerIcon", (262, 360), file="TowerLayer/towerlayer_towericon1.png"),
        sprite("SoldierIcon", (392, 214), "towerlayer_soldiericon100.png"),
        sprite("LevelNumBg", (262, 108), "towerlayer_levelbg.png"),
        text("Level", (252, 110), 28, TEXT_LIGHT, h=2, anchor=(1, 0.5), outline=True),
        atlas("LevelNum", (264, 110), 0.85, anchor=(0, 0.5)),
        sprite("TowerInfoBg", (850, 364), "towerlayer_infobg.png"),
        text("Attributes", (850, 546), 32, TEXT_DARK),
    ] + rows + [
        sprite("MaxLevel", (850, 88), "towerlayer_maxlevel.png"),
        sprite("LockBg", (850, 88), "towerlayer_lockbg.png"),
        text("UnockDesc", (850, 88), 26, TEXT_LIGHT, box=(500, 40), outline=True),
        button("ButtonUpgrade", (850, 88), "towerlayer_upgrade_normal.png", "towerlayer_upgrade_pressed.png",
               "towerlayer_upgrade_disabled.png"),
        atlas("UpgradeCoinNum", (874, 92), 0.9),
    ]
    return screen("TowerScene", content)


# ---- the prop screen --------------------------------------------------------------------------------------

def prop_scene():
    content = [
        panel("ScrollViewBg", (640, 300), (1218, 500)),
        scroll("ScrollView", (42, 62), (1196, 476), "horizontal"),
    ]
    return screen("PropScene", content)


def prop_item_layer():
    return tree("PropItemLayer", (272, 450), [
        sprite("ItemBg", (136, 225), "proplayer_card.png"),
        text("ItemName", (136, 410), 30, GOLD, box=(240, 40), outline=True),
        sprite("ItemIcon", (136, 318), "proplayer_itemicon0.png"),
        sprite("ItemDescBg", (136, 192), "proplayer_descbg.png"),
        text("ItemDesc", (136, 192), 18, TEXT_DARK, box=(216, 100)),
        sprite("ItemCountBg", (136, 114), "proplayer_countbg.png"),
        atlas("ItemCount", (150, 114), 0.66),
        button("ButtonBuyItem", (136, 52), "proplayer_buy_normal.png", "proplayer_buy_pressed.png",
               "proplayer_buy_disabled.png"),
        atlas("ItemPrice", (160, 56), 0.8),
    ])


# ---- effects ----------------------------------------------------------------------------------------------

def burst(frame, last, scale_to=1.6, spin=40, file=None):
    """A flash that grows, turns and fades out over frames 0..last (a frame of the screen's sheet, or a file)."""
    return tree("Effect", (0, 0), [sprite("Flash", (0, 0), frame, file=file, opacity=0)], anchor=(0.5, 0.5), timeline={
        "lastFrame": last,
        "tracks": [
            {"node": "Flash", "property": "scale", "keys": [{"frame": 0, "value": [0.3, 0.3]},
                                                           {"frame": last, "value": [scale_to, scale_to]}]},
            {"node": "Flash", "property": "opacity", "keys": [{"frame": 0, "value": 255},
                                                             {"frame": last // 3, "value": 230},
                                                             {"frame": last, "value": 0}]},
            {"node": "Flash", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": last, "value": spin}]},
        ],
    })


def sparkle_rise(frame, last):
    """The tower's upgrade: a flash and three sparks rising."""
    sparks = [sprite("Spark%d" % i, (x, 0), frame, scale=[0.35, 0.35], opacity=0) for i, x in enumerate((-50, 0, 50))]
    tracks = [
        {"node": "Flash", "property": "scale", "keys": [{"frame": 0, "value": [0.4, 0.4]},
                                                       {"frame": last, "value": [2.2, 2.2]}]},
        {"node": "Flash", "property": "opacity", "keys": [{"frame": 0, "value": 240}, {"frame": last, "value": 0}]},
    ]
    for i in range(3):
        start = i * 4
        tracks += [
            {"node": "Spark%d" % i, "property": "position",
             "keys": [{"frame": start, "value": [(-50, 0, 50)[i], -60]}, {"frame": last, "value": [(-50, 0, 50)[i], 120]}]},
            {"node": "Spark%d" % i, "property": "opacity",
             "keys": ([{"frame": 0, "value": 0}] if start else []) + [{"frame": start, "value": 255},
                                                                      {"frame": last, "value": 0}]},
        ]
    return tree("Effect", (0, 0), [sprite("Flash", (0, 0), frame, opacity=0)] + sparks, anchor=(0.5, 0.5),
                timeline={"lastFrame": last, "tracks": tracks})


def glint_sweep(frame, last):
    """A band of light that sweeps over the upgrade button, then rests until the loop starts again."""
    return tree("Effect", (0, 0), [sprite("Glint", (-120, 0), frame, opacity=0)], anchor=(0.5, 0.5), timeline={
        "lastFrame": last,
        "tracks": [
            {"node": "Glint", "property": "position", "keys": [{"frame": 0, "value": [-110, 0]},
                                                              {"frame": 28, "value": [110, 0]}]},
            {"node": "Glint", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 6, "value": 200},
                                                             {"frame": 22, "value": 200}, {"frame": 28, "value": 0}]},
        ],
    })


# ---- writing ----------------------------------------------------------------------------------------------

TREES = {
    "TaskScene.csb": task_scene,
    "TaskTypeLayer.csb": task_type_layer,
    "TaskItemLayer.csb": task_item_layer,
    "TaskRewardLayer.csb": task_reward_layer,
    "HeroScene.csb": hero_scene,
    "HeroItemLayer.csb": hero_item_layer,
    "SkillLayer.csb": skill_layer,
    "TalentScene.csb": talent_scene,
    "TowerScene.csb": tower_scene,
    "PropScene.csb": prop_scene,
    "PropItemLayer.csb": prop_item_layer,
    "GameEffect/effect_UI_yingxiong_goumai_shanguang.csb": lambda: burst("herolayer_flash.png", 10),
    "GameEffect/effect_UI_tianfujiemian_kapai_shanguang.csb": lambda: burst("talentlayer_flash.png", 10, 1.3),
    "GameEffect/effect_UI_tianfujiemian_daoju_shanguang.csb": lambda: burst("talentlayer_flash.png", 25, 2.0, 90),
    "GameEffect/effect_UI_ta_shengji.csb": lambda: sparkle_rise("towerlayer_flash.png", 24),
    "GameEffect/effect_UI_shengjianniu_shanguang.csb": lambda: glint_sweep("towerlayer_glint.png", 45),
    # A loose picture: the battle's prop shop shows the same flash without the prop screen's sheet.
    "GameEffect/effect_UI_daujugoumai_shuzishanguang.csb": lambda: burst(None, 10, 1.2,
                                                                          file="GameEffect/Images/buyflash.png"),
}


def render(doc):
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "resources")
    for name, make in TREES.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(render(make()))
    print("wrote %d node trees under %s" % (len(TREES), root))


if __name__ == "__main__":
    main()
