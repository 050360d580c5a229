#!/usr/bin/python3
"""Writes the node trees (".csb", our JSON format, docs/csb-format.md) of the battle's popups and results:

- "LevelTipLayer.csb" (the level banner), "PauseLayer.csb" (the pause dialog), "RateLayer.csb" (the rate prompt)
  and "ResultLayer.csb" (the result screen), each with every node its popup binds, in the state it starts in;
- the luck box's chest "GameAnimation/EN_baoxiang.csb" and "GameAnimation/CN_baoxiang.csb" (one per language, with
  the clips "shake" for the battle's HUD and "appear" and "disappear" for the luck box, each of these two with its
  frame event) and its effects "GameEffect/effect_lucky_chest_bg.csb", "effect_lucky_chest_glow.csb" and
  "effect_lucky_chest_daiji.csb" (the idle sparkle over the chest on the HUD);
- the result screen's effects "GameEffect/effect_win_star1.csb" to "effect_win_star3.csb" and the card flip
  "GameEffect/effect_win_fanpai.csb" with the frame event at which the card's reward is shown.

Deterministic; the output is committed and a test compares it with a fresh run:

    /usr/bin/python3 tools/trees/make_battle_popups.py [RESOURCE_ROOT]

Pictures come from the popups' own sheets (tools/art/sheets/battlepopups.py, whose sizes this file follows) and
loose pictures; texts are written by the game, except the chest's, which stand in texts_battlepopups.py.
Coordinates: design units, origin lower left, y up. Effects and the chest are drawn around their root's origin,
so that a root placed by its middle at a point is centred there.
"""
import importlib.util
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

from sheets import battlepopups as art  # noqa: E402


def _load_texts():
    path = os.path.join(ROOT, "tools", "strings", "texts_battlepopups.py")
    found = importlib.util.spec_from_file_location("texts_battlepopups", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.TREE_TEXTS


TREE_TEXTS = _load_texts()
FONTS = {"en": "fonts/English.ttf", "zh": "fonts/Chinese.ttf"}
FONT = FONTS["en"]
DIGITS = {"atlasFile": "UI/digits.png", "itemWidth": 24, "itemHeight": 32, "startChar": "+"}
TEXT_LIGHT = [255, 244, 214]
TEXT_DARK = [58, 40, 30]
GOLD = [250, 214, 120]
INK = [36, 26, 40, 255]


# ---- node helpers ------------------------------------------------------------------------------------------

def node(kind, name="", pos=(0, 0), children=None, **keys):
    n = {"type": kind}
    if name:
        n["name"] = name
    n["position"] = [round(pos[0], 2), round(pos[1], 2)]
    n.update(keys)
    if children:
        n["children"] = children
    return n


def sprite(name, pos, frame=None, file=None, **keys):
    k = {"frame": frame} if frame else {"file": file}
    k.update(keys)
    return node("Sprite", name, pos, **k)


def text(name, pos, size=28, colour=None, box=None, h=1, v=1, outline=True, font=FONT, value="", **keys):
    k = {"text": value, "font": font, "fontSize": size, "textColor": colour or TEXT_LIGHT, "hAlign": h, "vAlign": v}
    if box:
        k["size"] = list(box)
    if outline:
        k["outlineColor"] = INK
        k["outlineWidth"] = 2
    k.update(keys)
    return node("Text", name, pos, **k)


def atlas(name, pos, scale=1.0, value="0", **keys):
    k = dict(DIGITS)
    k["text"] = value
    if scale != 1.0:
        k["scale"] = [scale, scale]
    k.update(keys)
    return node("GlyphText", name, pos, **k)


def button(name, pos, prefix, title_size=None, states=("normal", "pressed", "disabled"), **keys):
    k = {"normal": "%s_normal.png" % prefix}
    if "pressed" in states:
        k["pressed"] = "%s_pressed.png" % prefix
    if "disabled" in states:
        k["disabled"] = "%s_disabled.png" % prefix
    if title_size:
        k["title"] = {"text": "", "font": FONT, "fontSize": title_size, "textColor": [255, 255, 255]}
    k.update(keys)
    return node("Button", name, pos, **k)


def screen(name, children):
    """A layout root covering the window from its lower-left corner."""
    return node("Node", name, (0, 0), children, size=[1280, 720], anchor=[0, 0])


def track(path, prop, keys):
    return {"node": path, "property": prop, "keys": [{"frame": f, "value": v} for f, v in keys]}


def tree(root, timeline=None):
    out = {"root": root}
    if timeline:
        out["timeline"] = timeline
    return out


# ---- the level banner --------------------------------------------------------------------------------------

def level_tip():
    w, h = art.BANNER_BOARD
    row = 80
    board = sprite("SpriteBg", (640, 255), "leveltiplayer_board.png", anchor=[0.5, 0], opacity=0, children=[
        text("TextLevel", (w / 2 - 8, 186), 36, anchor=[1, 0.5]),
        text("TextLevelNum", (w / 2 + 8, 186), 42, GOLD, anchor=[0, 0.5]),
        sprite("", (118, row + 4), "leveltiplayer_metower.png"),
        text("TextMeTowerX", (172, row), 28),
        text("TextMeTowerNum", (194, row), 44, anchor=[0, 0.5]),
        sprite("", (w / 2, row + 4), "leveltiplayer_swords.png"),
        sprite("", (w - 194, row + 4), "leveltiplayer_aitower.png"),
        text("TextAiTowerX", (w - 140, row), 28),
        text("TextAiTowerNum", (w - 118, row), 44, anchor=[0, 0.5]),
    ])
    return tree(screen("LevelTipLayer", [board]))


# ---- the pause dialog --------------------------------------------------------------------------------------

def pause():
    y = 326
    children = [
        sprite("SpriteBg", (640, 360), "pauselayer_board.png"),
        text("TitleText", (640, 360 + art.PAUSE_BOARD[1] / 2 - 40), 30),
        button("ButtonReturn", (470, y), "pauselayer_return", states=("normal", "pressed")),
        button("ButtonReplay", (640, y), "pauselayer_replay", states=("normal", "pressed")),
        button("ButtonPlay", (810, y), "pauselayer_play", states=("normal", "pressed")),
    ]
    return tree(screen("PauseLayer", children))


# ---- the rate prompt ---------------------------------------------------------------------------------------

def rate():
    children = [
        sprite("BoardBg", (640, 360), "ratelayer_board.png"),
        sprite("", (640, 512), "ratelayer_stars.png"),
        text("RateText", (640, 384), 28, box=(540, 140), outline=False),
        button("ButtonNextTime", (500, 240), "ratelayer_later", 30, states=("normal", "pressed")),
        button("ButtonComment", (780, 240), "ratelayer_rate", 30, states=("normal", "pressed")),
        sprite("", (884, 268), "ratelayer_coins.png"),
        button("ButtonClose", (944, 544), "ratelayer_close", states=("normal", "pressed")),
    ]
    return tree(screen("RateLayer", children))


# ---- the result screen -------------------------------------------------------------------------------------

STAR2_AT = (640, 652)                                   # where the star effects are placed
STAR_OFFSETS = [(-132, -26), (0, 0), (132, -26)]         # the three star places around it
CARD_X = [328, 536, 744, 952]
CARD_Y = 300                                            # the faces stand above the guide's speech panel (y < 180)
LABEL_DY = 33 - art.FACE[1] // 2                       # the amount's strip on a face, 33 above its bottom
COUNTER_Y = 522
SECOND_COUNTERS = {"Sprite_DestoryTowerNumBg2": (640, 420), "Sprite_KillSoldierNumBg2": (640, 318)}


def counter(name, pos, icon_name, icon_frame, label_name):
    w, h = art.COUNT_BG
    return sprite(name, pos, "resultlayer_countbg.png", children=[
        sprite(icon_name, (30, h / 2), icon_frame),
        atlas(label_name, (w / 2 + 16, h / 2), 0.9, visible=False),
    ])


def result():
    vw, vh = art.VIDEO_BOARD
    target = (vw / 2, vh / 2)                            # the board's anchor point: the turned card stands there
    gw, gh = art.GUIDE_BG
    tw, th = art.TIPS_BG
    children = [
        node("ImageView", "", (640, 350), frame="resultlayer_panel.png", scale9=True, capInsets=[28, 28, 40, 40],
             size=[960, 500]),
        sprite("Sprite_StarBg", (640, 640), "resultlayer_starbg.png"),
    ]
    for k in range(3):
        dx, dy = STAR_OFFSETS[k]
        children.append(sprite("Sprite_Star%d" % (k + 1), (STAR2_AT[0] + dx, STAR2_AT[1] + dy),
                               "resultlayer_star_empty.png"))
    for name, pos in SECOND_COUNTERS.items():
        children.append(sprite(name, pos, "resultlayer_countbg.png", visible=False))
    children += [
        counter("Sprite_DestoryTowerNumBg", (420, COUNTER_Y), "Sprite_DestoryTower", "resultlayer_icon_tower.png",
                "AtlasLabel_DestoryTowerNum"),
        counter("Sprite_CoinNumBg", (640, COUNTER_Y), "Sprite_Coin", "resultlayer_icon_coin.png",
                "AtlasLabel_CoinNum"),
        counter("Sprite_KillSoldierNumBg", (860, COUNTER_Y), "Sprite_KillSoldier", "resultlayer_icon_kill.png",
                "AtlasLabel_KillSoldierNum"),
        sprite("Sprite_SelectCardTips", (640, 462), "resultlayer_tipsbg.png", children=[
            text("Text_SelectCardTips", (tw / 2, th - 22), 26),
        ]),
        sprite("Sprite_SelectCardBarBg", (640, 148), "resultlayer_bar_bg.png"),
        node("LoadingBar", "LoadingBar_SelectCardBar", (640, 148), frame="resultlayer_bar.png", percent=100),
    ]
    for k, x in enumerate(CARD_X):
        children.append(button("Button_RewardCard%d" % (k + 1), (x, CARD_Y), "resultlayer_card", enabled=False,
                               touchEnabled=False))
    for k, x in enumerate(CARD_X):
        children.append(sprite("Sprite_RewardCard%d" % (k + 1), (x, CARD_Y), "resultlayer_card_hidden.png",
                               visible=False))
    for k, x in enumerate(CARD_X):
        n = k + 1
        y = CARD_Y + LABEL_DY
        children += [
            sprite("Sprite_RewardX%d" % n, (x - 24, y), "resultlayer_x.png", visible=False),
            atlas("AtlasLabel_RewardNum%d1" % n, (x + 14, y), 0.85, visible=False),
            atlas("AtlasLabel_RewardNum%d2" % n, (x, y), 0.85, visible=False),
        ]
    children.append(sprite("Sprite_VideoRewardBg", (640, 300), "resultlayer_videobg.png", visible=False, children=[
        sprite("Sprite_VideoRewardCardBg", (124, vh / 2), "resultlayer_card_glow.png", visible=False),
        sprite("Sprite_VideoRewardCard", (124, vh / 2), "resultlayer_card_video.png", visible=False),
        sprite("Sprite_VideoRewardX", (target[0] - 24, target[1] + LABEL_DY), "resultlayer_x.png", visible=False),
        atlas("AtlasLabel_VideoRewardNum1", (target[0] + 14, target[1] + LABEL_DY), 0.85, visible=False),
        atlas("AtlasLabel_VideoRewardNum2", (target[0], target[1] + LABEL_DY), 0.85, visible=False),
        text("Text_VideoText", (420, 180), 24, box=(300, 96), visible=False),
        button("Button_PlayVideo", (420, 84), "resultlayer_video", enabled=False, touchEnabled=False),
    ]))
    children += [
        button("Button_Back", (520, 84), "resultlayer_back", 32, visible=False),
        button("Button_Again", (740, 84), "resultlayer_again", 32, visible=False),
        button("Button_Next", (740, 84), "resultlayer_next", 32, visible=False),
        sprite("Sprite_GuideTextBg", (1064, -52), "resultlayer_guidebg.png", visible=False, children=[
            sprite("Sprite_GuideIcon", (48, gh / 2 + 1), "resultlayer_taskicon.png"),
            text("Text_GuideText", (178, gh / 2 + 1), 20, TEXT_DARK, box=(180, 84), outline=False),
            button("Button_Go", (gw - 72, gh / 2 + 1), "resultlayer_go", 26, states=("normal", "pressed")),
        ]),
        node("ImageView", "Image_HeroRewardBg", (640, 360), frame="resultlayer_dim.png", scale9=True,
             capInsets=[4, 4, 8, 8], size=[1280, 720], visible=False, children=[
                 sprite("Sprite_HeroLight", (640, 420), "resultlayer_herolight.png"),
                 sprite("Sprite_Hero", (640, 420), "resultlayer_hero.png"),
                 sprite("Sprite_RedRibbon", (640, 236), "resultlayer_ribbon.png", children=[
                     text("Text_HeroUnlocked", (240, 52), 28, box=(400, 44)),
                 ]),
             ]),
    ]
    return tree(screen("ResultLayer", children))


# ---- the result screen's effects ---------------------------------------------------------------------------

def win_stars(count):
    """The earned stars dropping onto their places, one after another; each lands with a burst of sparkles.
    The end frame holds the stars (the node stays on the screen)."""
    places = {1: [1], 2: [0, 1], 3: [0, 1, 2]}[count]
    last = 38 if count == 3 else 30
    children, tracks = [], []
    for k, place in enumerate(places):
        dx, dy = STAR_OFFSETS[place]
        start, land = k * 8, k * 8 + 10
        name = "Star%d" % (place + 1)
        children.append(sprite(name, (dx, dy), "resultlayer_star_full.png", opacity=0))
        tracks += [
            track(name, "scale", [(start, [2.6, 2.6]), (land, [0.92, 0.92]), (land + 3, [1.0, 1.0])]),
            track(name, "opacity", [(start, 0), (start + 5, 255)]),
            track(name, "rotation", [(start, -40), (land, 0)]),
        ]
        for j in range(5):
            burst = "Burst%d_%d" % (place + 1, j)
            children.append(sprite(burst, (dx, dy), "resultlayer_sparkle.png", visible=False))
            angle = 2 * math.pi * j / 5 + place
            ex, ey = dx + 78 * math.cos(angle), dy + 78 * math.sin(angle)
            tracks += [
                track(burst, "visible", [(0, False), (land, True), (min(last, land + 14), False)]),
                track(burst, "position", [(land, [dx, dy]), (land + 12, [round(ex, 1), round(ey, 1)])]),
                track(burst, "opacity", [(land, 255), (land + 12, 0)]),
            ]
    return tree(node("Node", "Root", (0, 0), children), {"lastFrame": last, "tracks": tracks})


def card_flip():
    """A burst of light over the card; at its height (the frame event "flip") the screen shows the reward and
    removes the effect. Played as frames 0 to 30."""
    children = [sprite("Flash", (0, 0), "resultlayer_flash.png", opacity=60)]
    tracks = [
        track("Flash", "scale", [(0, [0.2, 0.2]), (10, [1.25, 1.25]), (30, [1.5, 1.5])]),
        track("Flash", "opacity", [(0, 60), (10, 255), (30, 0)]),
        track("Flash", "rotation", [(0, 0), (30, 45)]),
    ]
    return tree(node("Node", "Root", (0, 0), children),
                {"lastFrame": 30, "events": [{"frame": 10, "name": "flip"}], "tracks": tracks})


# ---- the luck box ------------------------------------------------------------------------------------------

def chest(language):
    """The chest, drawn around its root's origin. Clips: "shake" (frames 0-40, looping on the battle's HUD, at a
    small scale), "appear" (50-110: it drops in and lands; frame event "video" at 80), "disappear" (120-190: it
    rattles, the lid flies open with a beam of light (frame event "glow" at 156) and it fades out)."""
    index = 0 if language == "en" else 1
    font = FONTS[language]
    body_h = art.CHEST[1]
    body_y = -30
    lid_y = body_y + body_h / 2 + 40
    parts = [
        sprite("Light", (0, body_y + body_h / 2 + 150), file="GameAnimation/baoxiang/chest_light.png", visible=False),
        sprite("Body", (0, body_y), file="GameAnimation/baoxiang/chest_body.png"),
        sprite("LidOpen", (0, lid_y + 14), file="GameAnimation/baoxiang/chest_lid_open.png", visible=False),
        sprite("LidClosed", (0, lid_y), file="GameAnimation/baoxiang/chest_lid.png"),
    ]
    children = [
        # The root stays where its owner puts it; the chest moves inside it.
        node("Node", "Chest", (0, 0), parts),
        text("Caption", (0, 210), 44, GOLD, font=font, value=TREE_TEXTS["chest_caption"][index], visible=False),
        text("Hint", (0, -150), 34, font=font, value=TREE_TEXTS["chest_hint"][index], visible=False),
    ]
    hud = [0.28, 0.28]
    tracks = [
        track("Chest", "scale", [(0, hud), (40, hud), (50, [0.2, 0.2]), (66, [1.12, 1.12]), (74, [0.95, 0.95]),
                                 (80, [1.0, 1.0]), (110, [1.0, 1.0]), (120, [1.0, 1.0]), (150, [1.06, 1.06]),
                                 (156, [1.12, 1.12]), (170, [1.0, 1.0]), (190, [1.0, 1.0])]),
        track("Chest", "position", [(0, [0, 0]), (40, [0, 0]), (50, [0, 180]), (66, [0, 0]), (190, [0, 0])]),
        track("Chest", "rotation", [(0, 0), (4, -9), (8, 9), (12, -7), (16, 7), (20, -4), (24, 0), (40, 0), (50, 0),
                                    (110, 0), (120, 0), (124, -6), (128, 6), (132, -6), (136, 6), (140, -5), (144, 5),
                                    (148, -3), (152, 3), (155, 0), (190, 0)]),
        track("Chest", "opacity", [(0, 255), (40, 255), (50, 0), (58, 255), (172, 255), (190, 0)]),
        track("Chest/LidClosed", "visible", [(0, True), (156, False)]),
        track("Chest/LidOpen", "visible", [(0, False), (156, True)]),
        track("Chest/Light", "visible", [(0, False), (156, True)]),
        track("Chest/Light", "opacity", [(156, 0), (164, 255)]),
        track("Chest/Light", "scale", [(156, [0.4, 0.2]), (170, [1.0, 1.0])]),
        track("Caption", "visible", [(0, False), (50, True), (119, True), (120, False)]),
        track("Hint", "visible", [(0, False), (92, True), (119, True), (120, False)]),
        track("Hint", "opacity", [(92, 0), (104, 255)]),
    ]
    timeline = {
        "lastFrame": 190,
        "clips": [{"name": "shake", "start": 0, "end": 40}, {"name": "appear", "start": 50, "end": 110},
                  {"name": "disappear", "start": 120, "end": 190}],
        "events": [{"frame": 80, "name": "video"}, {"frame": 156, "name": "glow"}],
        "tracks": tracks,
    }
    return tree(node("Node", "Root", (0, 0), children), timeline)


def lucky_background():
    """Two layers of turning rays and a soft glow behind the chest; frames 0-30 loop seamlessly (the rays repeat
    every 24 degrees)."""
    children = [
        sprite("Glow", (0, 0), file="GameEffect/Images/luckychest_glow.png", scale=[1.6, 1.6], opacity=150),
        sprite("Rays", (0, 0), file="GameEffect/Images/luckychest_rays.png"),
        sprite("RaysBack", (0, 0), file="GameEffect/Images/luckychest_rays.png", scale=[0.72, 0.72], opacity=140),
    ]
    tracks = [track("Rays", "rotation", [(0, 0), (30, 24)]), track("RaysBack", "rotation", [(0, 0), (30, -24)])]
    return tree(node("Node", "Root", (0, 0), children), {"lastFrame": 30, "tracks": tracks})


def lucky_glow():
    """The flash when the chest opens: a glow swelling and fading, sparkles flying out. Frames 0-45, once."""
    children = [sprite("Glow", (0, 0), file="GameEffect/Images/luckychest_glow.png", opacity=0)]
    tracks = [
        track("Glow", "scale", [(0, [0.3, 0.3]), (20, [1.8, 1.8]), (45, [2.2, 2.2])]),
        track("Glow", "opacity", [(0, 0), (8, 255), (45, 0)]),
    ]
    for k in range(8):
        name = "Spark%d" % k
        angle = 2 * math.pi * k / 8 + 0.3
        far = 220 + 40 * (k % 2)
        children.append(sprite(name, (0, 0), file="GameEffect/Images/luckychest_sparkle.png", opacity=0))
        tracks += [
            track(name, "position", [(4, [0, 0]), (40, [round(far * math.cos(angle), 1),
                                                       round(far * math.sin(angle), 1)])]),
            track(name, "opacity", [(4, 0), (8, 255), (30, 255), (45, 0)]),
            track(name, "rotation", [(4, 0), (45, 180)]),
        ]
    return tree(node("Node", "Root", (0, 0), children), {"lastFrame": 45, "tracks": tracks})


def lucky_idle():
    """Three sparkles twinkling in turn around the chest on the HUD; loops from frame 0 (60 frames)."""
    spots = [(-22, 18), (20, 24), (4, -16)]
    children, tracks = [], []
    for k, (x, y) in enumerate(spots):
        name = "Spark%d" % k
        start = k * 20
        children.append(sprite(name, (x, y), file="GameEffect/Images/luckychest_sparkle.png", opacity=0,
                               scale=[0.5, 0.5]))
        tracks += [
            track(name, "opacity", [(start, 0), (start + 8, 255), (start + 18, 0)]),
            track(name, "scale", [(start, [0.3, 0.3]), (start + 8, [0.6, 0.6]), (start + 18, [0.3, 0.3])]),
        ]
    return tree(node("Node", "Root", (0, 0), children), {"lastFrame": 60, "tracks": tracks})


# ---- output ------------------------------------------------------------------------------------------------

def trees():
    out = {
        "LevelTipLayer.csb": level_tip(),
        "PauseLayer.csb": pause(),
        "RateLayer.csb": rate(),
        "ResultLayer.csb": result(),
        "GameAnimation/EN_baoxiang.csb": chest("en"),
        "GameAnimation/CN_baoxiang.csb": chest("zh"),
        "GameEffect/effect_lucky_chest_bg.csb": lucky_background(),
        "GameEffect/effect_lucky_chest_glow.csb": lucky_glow(),
        "GameEffect/effect_lucky_chest_daiji.csb": lucky_idle(),
        "GameEffect/effect_win_fanpai.csb": card_flip(),
    }
    for count in (1, 2, 3):
        out["GameEffect/effect_win_star%d.csb" % count] = win_stars(count)
    return out


def write(root, name, content):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(json.dumps(content, indent=1, ensure_ascii=False) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")
    for name, content in trees().items():
        write(root, name, content)
    print("wrote %d node trees into %s" % (len(trees()), root))


if __name__ == "__main__":
    main()
