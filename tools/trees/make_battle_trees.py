#!/usr/bin/python3
"""Writes the battle's node trees (our ".csb" JSON format, docs/csb-format.md) under a resource root:

- "GameScene.csb": the battle's head-up display with every node the battle layer binds (names and kinds fixed);
- the hero figures "GameAnimation/qishi_Action.csb", "GameAnimation/kuangzhanshi_Action.csb" and
  "GameAnimation/cike.csb" (hero kinds 1 to 3): a skeleton of parts with the eighteen clips the heroes play and
  the frame events where their attack and skill effects start;
- the battlefield effects under "GameEffect/" with timelines that cover the frames the battle plays.

Run:  /usr/bin/python3 tools/trees/make_battle_trees.py [RESOURCE_ROOT]
The output is deterministic and committed under resources/; a test checks that it matches this tool.
The pictures come from the sheets that tools/art/make_art.py draws: the HUD's "GameLayer/gamescene.plist" and the
battle's "GameLayer/gamelayer.plist", the heroes' "GameAnimation/<hero>.plist", the effects'
"GameEffect/Images/effect1.plist" and "GameEffect/Images/effect_hero.plist", and the glyph strip "UI/digits.png".
"""
import json
import os
import sys

DIGITS = {"atlasFile": "UI/digits.png", "itemWidth": 24, "itemHeight": 32, "startChar": "+"}


def write(root, name, tree):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(json.dumps(tree, indent=1, ensure_ascii=False) + "\n")


def node(kind, name, **keys):
    result = {"type": kind, "name": name}
    result.update(keys)
    return result


# ---- the head-up display -------------------------------------------------------------------------------

HUD = "gamescene_"  # the HUD's sheet "GameLayer/gamescene"


def game_scene():
    """Window 1280 x 720. The map node fills the window below everything; the top panel holds the hero, the
    bars, the soldier counter, the chest and the props; the prop layer and the mask cover the window."""
    panel_h = 104
    props = []
    for n in range(4):
        x = 760 + n * 100
        props += [
            node("Sprite", "PropIcon_%d" % n, frame="gamelayer_propicon%d_normal.png" % n, position=[x, 54]),
            node("LoadingBar", "PropIconBar_%d" % n, frame=HUD + "cooldown.png", position=[x, 54], percent=100,
                 direction="right", z=1, visible=False),
            node("Sprite", "PropCountBg_%d" % n, frame=HUD + "countdisc.png", position=[x + 28, 24], z=2),
            node("GlyphText", "PropCount_%d" % n, text="0", position=[x + 28, 24], scale=[0.55, 0.55], z=3,
                 **DIGITS),
            node("Button", "BuyPropButton_%d" % n, normal=HUD + "buy.png", position=[x + 30, 84], z=4,
                 enabled=False, touchEnabled=False),
        ]
    user_info = node(
        "Layout", "UserInfoLayer", anchor=[0, 0], position=[0, 720 - panel_h], size=[1280, panel_h],
        children=[
            node("ImageView", "UserInfoBg", frame=HUD + "panel.png", scale9=True, capInsets=[28, 28, 40, 40],
                 anchor=[0, 0], position=[-8, -8], size=[1296, panel_h + 16]),
            node("Button", "HeroIconButton", normal=HUD + "portrait.png", position=[56, 52]),
            node("Sprite", "HeroIcon", frame="gamelayer_heroicon_00.png", position=[56, 52], z=1),
            node("Sprite", "HeroIconShade", frame=HUD + "shade.png", position=[56, 52], z=2, visible=False),
            node("GlyphText", "AtlasLabelShadeTimer", text="0", position=[56, 52], z=3, visible=False, **DIGITS),
            node("Sprite", "HeroLevelBg", frame=HUD + "levelplate.png", position=[56, 10], z=4),
            node("GlyphText", "HeroLevelNum", text="1", position=[56, 11], scale=[0.6, 0.6], z=5, **DIGITS),
            node("Sprite", "BloodBarBg", frame=HUD + "barbg.png", anchor=[0, 0.5], position=[112, 66]),
            node("LoadingBar", "BloodBar", frame=HUD + "bloodbar.png", anchor=[0, 0.5], position=[115, 66],
                 percent=100, z=1),
            node("Sprite", "ExpBarBg", frame=HUD + "barbg.png", anchor=[0, 0.5], position=[112, 36]),
            node("LoadingBar", "ExpBar", frame=HUD + "expbar.png", anchor=[0, 0.5], position=[115, 36],
                 percent=0, z=1),
            node("Sprite", "SoldierNumBg", frame=HUD + "soldierbox.png", position=[480, 52]),
            node("GlyphText", "SoldierNum", text="0/0", position=[480, 52], z=1, **DIGITS),
            node("Node", "Node_LuckBox", position=[640, 52], size=[64, 64]),
            node("Button", "Button_LuckBox", normal=HUD + "chest.png", position=[640, 52], visible=False,
                 enabled=False, touchEnabled=False),
        ] + props + [
            node("Button", "PasueButton", normal=HUD + "pause.png", position=[1230, 52]),
        ])
    root = node("Node", "GameScene", anchor=[0, 0], size=[1280, 720], children=[
        node("Layout", "MapLayer", anchor=[0, 0], position=[0, 0], size=[1280, 720]),
        user_info,
        node("Layout", "PropLayer", anchor=[0, 0], position=[0, 0], size=[1280, 720], z=10),
        node("ImageView", "MaskBg", frame=HUD + "dim.png", scale9=True, capInsets=[8, 8, 48, 48],
             anchor=[0, 0], size=[1280, 720], z=100, visible=False),
    ])
    return {"root": root}


# ---- hero figures ----------------------------------------------------------------------------------------

# A figure is one picture per moment ("<word>_<z|b>_<clip>_NN.png" of the hero's sheet "GameAnimation/<word>.plist",
# 128 x 128, the feet at (64, 16)): the Sprite "Body" on the skeleton's origin with a frame track that switches
# them. Clips in timeline order: pictures, timeline frames per picture, and the pictures at which the frame
# events come (where a blow, a stage of a skill lands). The back clips ("b_") follow the front ones ("z_").
CLIPS = [
    ("stood_1", 4, 8, []),
    ("stood_2", 6, 5, []),
    ("run", 6, 4, []),
    ("att_1", 5, 5, [2]),
    ("att_2", 5, 5, [2]),
    ("skill_1", 8, 5, [3, 6]),
    ("skill_2", 6, 5, [3]),
    ("injury", 3, 5, []),
    ("dle", 5, 6, []),
]
HERO_FILES = {1: ("GameAnimation/qishi_Action.csb", "qishi"),
              2: ("GameAnimation/kuangzhanshi_Action.csb", "kuangzhanshi"),
              3: ("GameAnimation/cike.csb", "cike")}


def hero_tree(word):
    clips, events, keys = [], [], []
    frame = 0
    for facing in ("z", "b"):
        for name, pictures, per, event_pictures in CLIPS:
            start = frame
            end = start + pictures * per - 1
            clip = "%s_%s" % (facing, name)
            clips.append({"name": clip, "start": start, "end": end})
            for i in range(pictures):
                keys.append({"frame": start + i * per, "value": "%s_%s_%02d.png" % (word, clip, i)})
            events += [{"frame": start + i * per, "name": clip} for i in event_pictures]
            frame = end + 1
    body = node("Sprite", "Body", frame="%s_z_stood_1_00.png" % word, anchor=[0.5, 0.125], position=[0, 0])
    return {"root": node("Skeleton", word, children=[body]),
            "timeline": {"lastFrame": frame - 1, "clips": clips, "events": events,
                         "tracks": [{"node": "Body", "property": "frame", "keys": keys}]}}


# ---- effects ---------------------------------------------------------------------------------------------

def effect(name, last, sprites, tracks):
    """An effect tree: a plain root (which the battle places and mirrors) with sprites that the timeline moves."""
    return {"root": node("Node", name, children=sprites), "timeline": {"lastFrame": last, "tracks": tracks}}


def pictures(prefix, count):
    return ["%s_%02d.png" % (prefix, i) for i in range(count)]


def flip_book(name, prefix, count, last, anchor=(0.5, 0.5), position=(0, 0), fade=False, scale=1.0, colour=None):
    """The pictures shown in turn over frames 0..last (each for an equal share), optionally fading out."""
    names = pictures(prefix, count)
    per = (last + 1) / count
    keys = [{"frame": int(round(i * per)), "value": n} for i, n in enumerate(names)]
    sprite = node("Sprite", "Fx", frame=names[0], anchor=list(anchor), position=list(position))
    if scale != 1.0:
        sprite["scale"] = [scale, scale]
    if colour:
        sprite["color"] = colour
    tracks = [{"node": "Fx", "property": "frame", "keys": keys}]
    if fade:
        tracks.append({"node": "Fx", "property": "opacity",
                       "keys": [{"frame": int(last * 0.6), "value": 255}, {"frame": last, "value": 0}]})
    return effect(name, last, [sprite], tracks)


def held(name, frame, anchor=(0.5, 0.5), position=(0, 0)):
    """An effect whose first frame shows for as long as the skill lasts."""
    return effect(name, 0, [node("Sprite", "Fx", frame=frame, anchor=list(anchor), position=list(position))], [])


# Blade lights face right and stand a little in front of the hero (the battle mirrors them for a left facing).
AHEAD = (28, 10)


def effects():
    out = {}
    # Towers: the impact, the main-city gems (looping 0-5), the dust of a tower changing hands.
    out["GameEffect/effect_hit.csb"] = flip_book("effect_hit", "effect1_hit", 8, 10)
    for word in ("blue", "red"):
        out["GameEffect/effect_baoshi_%s.csb" % word] = flip_book("effect_baoshi_" + word, "effect1_gem_" + word, 6, 5,
                                                                anchor=(0.5, 0.2))
    out["GameEffect/effect_switch.csb"] = flip_book("effect_switch", "effect1_dust", 6, 15, anchor=(0.5, 0.25))
    # Heroes: the pillar of light of an arrival, the HUD's revival hint.
    out["GameEffect/effect_fuhuo.csb"] = flip_book("effect_fuhuo", "effect1_light", 6, 40, anchor=(0.5, 0.06),
                                                   position=(0, -24), fade=True)
    out["GameEffect/effect_Hero_Hint_Revive.csb"] = flip_book("effect_Hero_Hint_Revive", "effect1_glow", 8, 15,
                                                              scale=1.6)
    # Attacks A and B, skill A's opening (A1) and blow (A2), skill B's heal, guard and smoke.
    heroes = {
        "qishi": [("att_1", 5, 10, AHEAD, (0.5, 0.5)), ("att_2", 4, 7, AHEAD, (0.5, 0.5)),
                  ("skill_1_daoguang", 6, 24, (10, 10), (0.5, 0.5)), ("skill_1", 4, 7, (20, 10), (0.5, 0.5))],
        "kuangzhanshi": [("att_1", 6, 15, AHEAD, (0.5, 0.5)), ("att_2", 6, 15, AHEAD, (0.5, 0.5)),
                         ("skill_1_daoguang", 6, 20, (0, 10), (0.5, 0.5)), ("skill_1", 8, 60, (0, -20), (0.5, 0.38))],
        "cike": [("att_1", 6, 15, AHEAD, (0.5, 0.5)), ("att_2", 6, 15, AHEAD, (0.5, 0.5)),
                 ("skill_1_di", 6, 25, (0, -20), (0.5, 0.5)), ("skill_1", 6, 25, (24, 10), (0.5, 0.5))],
    }
    for word, stages in heroes.items():
        for stage, count, last, at, anchor in stages:
            name = "effect_%s_%s" % (word, stage)
            out["GameEffect/%s.csb" % name] = flip_book(name, "%s_%s" % (word, stage), count, last, anchor=anchor,
                                                        position=at)
    out["GameEffect/effect_qishi_skill_2_di.csb"] = flip_book("effect_qishi_skill_2_di", "qishi_skill_2_di", 6, 25,
                                                              position=(0, -6))
    out["GameEffect/effect_qishi_skill_2.csb"] = flip_book("effect_qishi_skill_2", "qishi_skill_2", 6, 24,
                                                           anchor=(0.5, 0.1), position=(0, -8))
    out["GameEffect/effect_kuangzhanshi_skill_2.csb"] = held("effect_kuangzhanshi_skill_2", "kuangzhanshi_skill_2.png",
                                                             position=(0, 10))
    out["GameEffect/effect_cike_skill_2_smoke.csb"] = held("effect_cike_skill_2_smoke", "cike_skill_2_smoke.png",
                                                           anchor=(0.5, 0.28), position=(0, -10))
    out.update(prop_effects())
    return out


# ---- prop effects ----------------------------------------------------------------------------------------

# The battle plays each of these from frame 0 to the timeline's last frame, so the last frame is the stage's end:
# fire's flight 0-9 and explosion 0-41, the ice 0-53 (held while the tower is frozen), its thaw 0-25, the
# lightning's sky flash 0-7 and strike 0-25, the horn 0-33 looping. The roots stand on the tower's road position
# (its front, 32 units above the tower's foot); the pictures come from "GameEffect/Images/effect_prop.plist".
PROP_FOOT = -32  # the tower's foot below its road position


def keys(pairs):
    return [{"frame": f, "value": v} for f, v in pairs]


def prop_effects():
    out = {}
    # Fire: a fireball falls from high above straight onto the tower, its flames flickering, and lands on the roof.
    fly = pictures("prop_fire_fly", 4)
    out["GameEffect/effect_prop_fire_fly.csb"] = effect("effect_prop_fire_fly", 9, [
        node("Sprite", "Fx", frame=fly[0], anchor=[0.5, 0.2], position=[0, 320], scale=[1.3, 1.3]),
    ], [
        {"node": "Fx", "property": "frame", "keys": keys([(0, fly[0]), (3, fly[1]), (5, fly[2]), (8, fly[3])])},
        {"node": "Fx", "property": "position", "keys": keys([(0, [0, 320]), (9, [0, 36])])},
        {"node": "Fx", "property": "opacity", "keys": keys([(0, 140), (3, 255)])},
    ])
    # The explosion: a flash, flames that engulf the tower, smoke that thins out.
    exp = pictures("prop_fire_exp", 8)
    out["GameEffect/effect_prop_fire_exp.csb"] = effect("effect_prop_fire_exp", 41, [
        node("Sprite", "Fx", frame=exp[0], anchor=[0.5, 0.28], position=[0, PROP_FOOT + 26], scale=[1.35, 1.35]),
    ], [
        {"node": "Fx", "property": "frame",
         "keys": keys([(0, exp[0]), (3, exp[1]), (7, exp[2]), (13, exp[3]), (20, exp[4]), (27, exp[5]),
                       (33, exp[6]), (39, exp[7])])},
        {"node": "Fx", "property": "scale", "keys": keys([(0, [0.9, 0.9]), (6, [1.45, 1.45]), (41, [1.35, 1.35])])},
    ])
    # Freeze: crystals grow over the tower in half a second, then the block of ice stands (the last frame holds).
    ice = pictures("prop_ice", 6)
    out["GameEffect/effect_prop_ice.csb"] = effect("effect_prop_ice", 53, [
        node("Sprite", "Fx", frame=ice[0], anchor=[0.5, 0.08], position=[0, PROP_FOOT + 2], opacity=235),
    ], [
        {"node": "Fx", "property": "frame",
         "keys": keys([(0, ice[0]), (4, ice[1]), (9, ice[2]), (15, ice[3]), (22, ice[4]), (30, ice[5])])},
        {"node": "Fx", "property": "scale", "keys": keys([(0, [0.9, 0.7]), (30, [1.05, 1.05]), (38, [1.0, 1.0])])},
    ])
    # The thaw: the ice bursts into shards in a pale mist.
    burst = pictures("prop_ice_exp", 6)
    out["GameEffect/effect_prop_ice_exp.csb"] = effect("effect_prop_ice_exp", 25, [
        node("Sprite", "Fx", frame=burst[0], anchor=[0.5, 0.1], position=[0, PROP_FOOT + 4], scale=[1.1, 1.1]),
    ], [
        {"node": "Fx", "property": "frame", "keys": keys([(i * 4, burst[i]) for i in range(6)])},
        {"node": "Fx", "property": "opacity", "keys": keys([(14, 255), (25, 0)])},
    ])
    # Lightning: the sky flashes over the whole window twice and is gone at the last frame (the node stays until
    # its strike comes, showing nothing).
    flash = pictures("prop_lightning_flash", 4)
    out["GameEffect/effect_prop_lightning_01.csb"] = effect("effect_prop_lightning_01", 7, [
        node("Sprite", "Fx", frame=flash[0], position=[0, 0], scale=[20, 12], opacity=0),
    ], [
        {"node": "Fx", "property": "frame", "keys": keys([(0, flash[0]), (2, flash[1]), (4, flash[2]), (6, flash[3])])},
        {"node": "Fx", "property": "opacity", "keys": keys([(0, 255), (1, 255), (3, 90), (4, 220), (7, 0)])},
    ])
    # The strike: the bolt from above the window's top lands on the tower's foot and bursts there.
    bolt = pictures("prop_lightning_strike", 8)
    out["GameEffect/effect_prop_lightning_02.csb"] = effect("effect_prop_lightning_02", 25, [
        node("Sprite", "Fx", frame=bolt[0], anchor=[0.5, 0.06], position=[0, PROP_FOOT + 6], scale=[1.3, 1.4]),
    ], [
        {"node": "Fx", "property": "frame",
         "keys": keys([(0, bolt[0]), (2, bolt[1]), (4, bolt[2]), (7, bolt[3]), (11, bolt[4]), (15, bolt[5]),
                       (19, bolt[6]), (23, bolt[7])])},
    ])
    # The horn: golden rings and chevrons rise around the tower's foot, over and over while it lasts.
    horn = pictures("prop_horn", 6)
    out["GameEffect/effect_prop_horn.csb"] = effect("effect_prop_horn", 33, [
        node("Sprite", "Fx", frame=horn[0], position=[0, PROP_FOOT + 40], scale=[0.95, 0.95]),
    ], [
        {"node": "Fx", "property": "frame", "keys": keys([(int(round(i * 34 / 6)), horn[i]) for i in range(6)])},
    ])
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    write(root, "GameScene.csb", game_scene())
    for kind, (name, word) in sorted(HERO_FILES.items()):
        write(root, name, hero_tree(word))
    for name, tree in sorted(effects().items()):
        write(root, name, tree)


if __name__ == "__main__":
    main()
