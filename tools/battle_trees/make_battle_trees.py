#!/usr/bin/python3
"""Writes the battle's node trees (our ".csb" JSON format, docs/csb-format.md) under a resource root:

- "GameScene.csb": the battle's head-up display with every node the battle layer binds (names and kinds fixed);
- the hero figures "GameAnimation/qishi_Action.csb", "GameAnimation/kuangzhanshi_Action.csb" and
  "GameAnimation/cike.csb" (hero kinds 1 to 3): a skeleton of parts with the eighteen clips the heroes play and
  the frame events where their attack and skill effects start;
- the battlefield effects under "GameEffect/" with timelines that cover the frames the battle plays.

Run:  /usr/bin/python3 tools/battle_trees/make_battle_trees.py [RESOURCE_ROOT]
The output is deterministic and committed under resources/; a test checks that it matches this tool.
The pictures come from the battle sheet "GameLayer/gamelayer.plist", the shared effect sheet
"GameEffect/Images/effect1.plist" and the glyph strip "UI/digits.png" (tools/art/make_art.py).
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

def game_scene():
    """Window 1280 x 720. The map node fills the window below everything; the top panel holds the hero, the
    bars, the props and the soldier counter; the prop layer and the mask cover the window."""
    panel_h = 104
    props = []
    for n in range(4):
        x = 720 + n * 104
        props += [
            node("Sprite", "PropIcon_%d" % n, frame="gamelayer_propicon%d_normal.png" % n, position=[x, 52]),
            node("LoadingBar", "PropIconBar_%d" % n, frame="gamelayer_propbar.png", position=[x, 52], percent=100,
                 visible=False),
            node("Sprite", "PropCountBg_%d" % n, frame="gamelayer_propcountbg.png", position=[x + 30, 22], z=2),
            node("TextAtlas", "PropCount_%d" % n, text="0", position=[x + 30, 22], scale=[0.6, 0.6], z=3, **DIGITS),
            node("Button", "BuyPropButton_%d" % n, normal="gamelayer_buyprop.png", position=[x + 30, 82], z=4,
                 enabled=False, touchEnabled=False),
        ]
    user_info = node(
        "Layout", "UserInfoLayer", anchor=[0, 0], position=[0, 720 - panel_h], size=[1280, panel_h],
        children=[
            node("ImageView", "UserInfoBg", frame="gamelayer_hudpanel.png", scale9=True, capInsets=[16, 16, 16, 16],
                 anchor=[0, 0], size=[1280, panel_h]),
            node("Button", "HeroIconButton", normal="gamelayer_heroiconbg.png", position=[56, 52]),
            node("Sprite", "HeroIcon", frame="gamelayer_heroicon_00.png", position=[56, 52], z=1),
            node("Sprite", "HeroIconShade", frame="gamelayer_heroiconshade.png", position=[56, 52], z=2,
                 visible=False),
            node("TextAtlas", "AtlasLabelShadeTimer", text="0", position=[56, 52], z=3, visible=False, **DIGITS),
            node("Sprite", "HeroLevelBg", frame="gamelayer_herolevelbg.png", position=[92, 18], z=4),
            node("TextAtlas", "HeroLevelNum", text="1", position=[92, 18], scale=[0.6, 0.6], z=5, **DIGITS),
            node("Sprite", "BloodBarBg", frame="gamelayer_barbg.png", anchor=[0, 0.5], position=[110, 68]),
            node("LoadingBar", "BloodBar", frame="gamelayer_bloodbar.png", anchor=[0, 0.5], position=[114, 68],
                 percent=100, z=1),
            node("Sprite", "ExpBarBg", frame="gamelayer_barbg.png", anchor=[0, 0.5], position=[110, 36]),
            node("LoadingBar", "ExpBar", frame="gamelayer_expbar.png", anchor=[0, 0.5], position=[114, 36],
                 percent=0, z=1),
            node("Sprite", "SoldierNumBg", frame="gamelayer_soldiernumbg.png", position=[470, 52]),
            node("TextAtlas", "SoldierNum", text="0/0", position=[470, 52], z=1, **DIGITS),
            node("Node", "Node_LuckBox", position=[610, 52], size=[64, 64]),
            node("Button", "Button_LuckBox", normal="gamelayer_luckbox.png", position=[610, 52], visible=False,
                 enabled=False, touchEnabled=False),
        ] + props + [
            node("Button", "PasueButton", normal="gamelayer_pause.png", position=[1228, 52]),
        ])
    root = node("Node", "GameScene", anchor=[0, 0], size=[1280, 720], children=[
        node("Layout", "MapLayer", anchor=[0, 0], position=[0, 0], size=[1280, 720]),
        user_info,
        node("Layout", "PropLayer", anchor=[0, 0], position=[0, 0], size=[1280, 720], z=10),
        node("ImageView", "MaskBg", frame="gamelayer_maskbg.png", scale9=True, capInsets=[2, 2, 4, 4],
             anchor=[0, 0], size=[1280, 720], z=100, visible=False),
    ])
    return {"root": root}


# ---- hero figures ----------------------------------------------------------------------------------------

# The parts of a figure, drawn facing right; (x, y) of each part's anchor in the skeleton, the figure's feet at
# y = 0. The weapon has a front and a back copy: in the back clips the figure faces away and holds its weapon
# behind its body.
PARTS = [
    # name, frame suffix, anchor, rest position, z
    ("WeaponBack", "weapon", [0.5, 0.1], [10, 26], -2),
    ("LegLeft", "leg", [0.5, 1.0], [-5, 22], -1),
    ("LegRight", "leg", [0.5, 1.0], [5, 22], -1),
    ("Body", "body", [0.5, 0.0], [0, 18], 0),
    ("Head", "head", [0.5, 0.0], [0, 48], 1),
    ("WeaponFront", "weapon", [0.5, 0.1], [14, 28], 2),
]
REST = {"position": {name: pos for name, _, _, pos, _ in PARTS}, "rotation": {name: 0 for name, *_ in PARTS}}

# Clips in timeline order: name, length in frames, frame events (relative frames), and the keys of the pose
# (part -> property -> [(relative frame, value)]). Each clip starts and ends in the rest pose unless it says
# otherwise. The back clips ("b_") repeat the front ones 400 frames later.
CLIPS = [
    ("stood_1", 60, [], {
        "Body": {"position": [(0, [0, 18]), (30, [0, 19.5]), (59, [0, 18])]},
        "Head": {"position": [(0, [0, 48]), (30, [0, 49.5]), (59, [0, 48])]},
        "WeaponFront": {"rotation": [(0, 0), (30, 6), (59, 0)]},
    }),
    ("stood_2", 60, [], {
        "WeaponFront": {"rotation": [(0, 0), (20, -70), (40, -70), (59, 0)]},
        "Head": {"rotation": [(0, 0), (20, -10), (40, -10), (59, 0)]},
    }),
    ("run", 30, [], {
        "LegLeft": {"rotation": [(0, -30), (15, 30), (29, -30)]},
        "LegRight": {"rotation": [(0, 30), (15, -30), (29, 30)]},
        "Body": {"position": [(0, [0, 18]), (7, [0, 20]), (15, [0, 18]), (22, [0, 20]), (29, [0, 18])],
                 "rotation": [(0, 8), (29, 8)]},
        "Head": {"position": [(0, [2, 48]), (7, [2, 50]), (15, [2, 48]), (22, [2, 50]), (29, [2, 48])]},
    }),
    ("att_1", 30, [12], {  # an overhead cut: the blow lands at the event
        "WeaponFront": {"rotation": [(0, 0), (8, -120), (12, 60), (20, 90), (29, 0)]},
        "Body": {"rotation": [(0, 0), (8, -8), (12, 10), (29, 0)]},
    }),
    ("att_2", 30, [12], {  # a thrust
        "WeaponFront": {"rotation": [(0, 0), (6, 90), (12, 90), (29, 0)],
                        "position": [(0, [14, 28]), (6, [4, 30]), (12, [30, 30]), (20, [24, 30]), (29, [14, 28])]},
        "Body": {"position": [(0, [0, 18]), (12, [4, 18]), (29, [0, 18])]},
    }),
    ("skill_1", 60, [10, 30], {  # a wind-up (first event) and a sweeping spin (second event)
        "WeaponFront": {"rotation": [(0, 0), (10, -150), (30, 210), (45, 360), (59, 360)]},
        "Body": {"rotation": [(0, 0), (10, -12), (30, 12), (59, 0)],
                 "scale": [(0, [1, 1]), (10, [1.1, 1.1]), (30, [1, 1]), (59, [1, 1])]},
    }),
    ("skill_2", 40, [15], {  # the weapon raised to the sky
        "WeaponFront": {"rotation": [(0, 0), (15, -170), (30, -170), (39, 0)]},
        "Body": {"scale": [(0, [1, 1]), (15, [1.15, 1.15]), (30, [1.15, 1.15]), (39, [1, 1])]},
        "Head": {"position": [(0, [0, 48]), (15, [0, 53]), (30, [0, 53]), (39, [0, 48])]},
    }),
    ("injury", 30, [], {
        "Body": {"rotation": [(0, 0), (6, -18), (29, 0)], "position": [(0, [0, 18]), (6, [-4, 18]), (29, [0, 18])]},
        "Head": {"rotation": [(0, 0), (6, -25), (29, 0)], "position": [(0, [0, 48]), (6, [-8, 47]), (29, [0, 48])]},
    }),
    ("dle", 60, [], {  # the figure falls backwards and fades
        "Body": {"rotation": [(0, 0), (30, -85), (59, -90)], "position": [(0, [0, 18]), (30, [-6, 4]), (59, [-6, 2])]},
        "Head": {"rotation": [(0, 0), (30, -85), (59, -90)],
                 "position": [(0, [0, 48]), (30, [-34, 8]), (59, [-36, 6])]},
        "WeaponFront": {"rotation": [(0, 0), (30, -100), (59, -110)],
                        "position": [(0, [14, 28]), (30, [8, 6]), (59, [8, 4])]},
        "": {"opacity": [(0, 255), (40, 255), (59, 90)]},
    }),
]
BACK_OFFSET = 400


def clip_ranges():
    """(clip name, start, end, events) of every clip, front then back."""
    ranges, frame = [], 0
    for name, length, events, _ in CLIPS:
        ranges.append((name, frame, frame + length - 1, [frame + e for e in events]))
        frame += length
    assert frame <= BACK_OFFSET
    return ranges


def hero_tree(kind, word):
    children = [node("Sprite", name, frame="gamelayer_hero%d_%s.png" % (kind, suffix), anchor=anchor,
                     position=position, z=z) for name, suffix, anchor, position, z in PARTS]
    tracks = {}  # (node, property) -> keys

    def key(part, prop, frame, value):
        tracks.setdefault((part, prop), []).append({"frame": frame, "value": value})

    clips, events = [], []
    for (name, start, end, clip_events), (_, _, _, pose) in zip(clip_ranges(), CLIPS):
        for facing, offset in (("z", 0), ("b", BACK_OFFSET)):
            s, e = start + offset, end + offset
            clips.append({"name": "%s_%s" % (facing, name), "start": s, "end": e})
            events += [{"frame": f + offset, "name": "%s_%s" % (facing, name)} for f in clip_events]
            back = facing == "b"
            # Which way the figure faces: the head's picture and which weapon copy shows.
            key("Head", "frame", s, "gamelayer_hero%d_%s.png" % (kind, "headback" if back else "head"))
            key("WeaponFront", "visible", s, not back)
            key("WeaponBack", "visible", s, back)
            animated = {(part, prop) for part, props in pose.items() for prop in props}
            for part, prop in sorted(animated):
                for rel, value in pose[part][prop]:
                    key(part, prop, s + rel, value)
            # Every other animated property rests during this clip.
            for part, prop in [("Body", "position"), ("Body", "rotation"), ("Body", "scale"),
                               ("Head", "position"), ("Head", "rotation"), ("LegLeft", "rotation"),
                               ("LegRight", "rotation"), ("WeaponFront", "rotation"), ("WeaponFront", "position"),
                               ("", "opacity")]:
                if (part, prop) in animated:
                    continue
                rest = {"position": REST["position"].get(part), "rotation": 0, "scale": [1, 1], "opacity": 255}[prop]
                key(part, prop, s, rest)
                key(part, prop, e, rest)
    track_list = [{"node": part, "property": prop, "keys": sorted(keys, key=lambda k: k["frame"])}
                  for (part, prop), keys in sorted(tracks.items())]
    last = max(c["end"] for c in clips)
    root = node("Skeleton", word, children=children)
    return {"root": root, "timeline": {"lastFrame": last, "clips": clips, "events": sorted(events, key=lambda e: e["frame"]),
                                       "tracks": track_list}}


HERO_FILES = {1: ("GameAnimation/qishi_Action.csb", "qishi"), 2: ("GameAnimation/kuangzhanshi_Action.csb", "kuangzhanshi"),
              3: ("GameAnimation/cike.csb", "cike")}


# ---- effects ---------------------------------------------------------------------------------------------

def effect(name, last, sprites, tracks):
    """An effect tree: a plain root (which the battle mirrors and places) with sprites that the timeline moves."""
    return {"root": node("Node", name, children=sprites),
            "timeline": {"lastFrame": last, "tracks": tracks}}


def frames_track(target, names, start, step):
    return {"node": target, "property": "frame",
            "keys": [{"frame": start + i * step, "value": n} for i, n in enumerate(names)]}


def linear(target, prop, *keys):
    return {"node": target, "property": prop, "keys": [{"frame": f, "value": v} for f, v in keys]}


HIT = ["effect1_hit_%02d.png" % i for i in range(8)]
GLOW = ["effect1_glow_%02d.png" % i for i in range(8)]
SLASH = ["effect1_slash_%02d.png" % i for i in range(6)]


def burst(name, last, colour, frames=HIT, scale=1.0):
    """Sparks that grow and fade over the frames played."""
    step = max(1, (last + 1) // len(frames))
    return effect(name, last, [node("Sprite", "Spark", frame=frames[0], color=colour, scale=[scale, scale])],
                  [frames_track("Spark", frames, 0, step), linear("Spark", "opacity", (0, 255), (last, 60))])


def slash(name, last, colour, offset=34, scale=1.0, rotation=0):
    """A blade arc in front of the hero (to its right; the battle mirrors it for a hero facing left)."""
    step = max(1, (last + 1) // len(SLASH))
    return effect(name, last, [node("Sprite", "Arc", frame=SLASH[0], color=colour, position=[offset, 6],
                                    rotation=rotation, scale=[scale, scale])],
                  [frames_track("Arc", SLASH, 0, step), linear("Arc", "opacity", (0, 255), (last, 80)),
                   linear("Arc", "scale", (0, [scale * 0.8, scale * 0.8]), (last, [scale * 1.1, scale * 1.1]))])


def ring(name, last, colour, start_scale, end_scale, y=0, ellipse=0.5):
    """A ring on the ground that widens and fades."""
    return effect(name, last, [node("Sprite", "Ring", frame="effect1_ring.png", color=colour, position=[0, y],
                                    scale=[start_scale, start_scale * ellipse])],
                  [linear("Ring", "scale", (0, [start_scale, start_scale * ellipse]), (last, [end_scale, end_scale * ellipse])),
                   linear("Ring", "opacity", (0, 255), (last, 0))])


def held(name, frame, colour, scale=1.0, opacity=200, y=0):
    """An effect whose first frame is shown for as long as the skill lasts."""
    return effect(name, 0, [node("Sprite", "Shape", frame=frame, color=colour, position=[0, y], scale=[scale, scale],
                                 opacity=opacity)], [])


def effects():
    out = {}
    # Towers: the hit sparks, the main-city gems (looping 0-5), the rebuild flash of a new tower.
    out["GameEffect/effect_hit.csb"] = burst("effect_hit", 10, [255, 220, 120])
    for colour, word in (([255, 255, 255], "blue"), ([255, 255, 255], "red")):
        gem = "effect1_gem_%s.png" % word
        out["GameEffect/effect_baoshi_%s.csb" % word] = effect(
            "effect_baoshi_" + word, 5, [node("Sprite", "Gem", frame=gem, color=colour, anchor=[0.5, 0], scale=[0.6, 0.6])],
            [linear("Gem", "position", (0, [0, 4]), (2, [0, 9]), (5, [0, 4]))])
    out["GameEffect/effect_switch.csb"] = effect(
        "effect_switch", 15,
        [node("Sprite", "Ring", frame="effect1_ring.png", color=[255, 240, 180], scale=[0.6, 0.3]),
         node("Sprite", "Glow", frame=GLOW[0], color=[255, 255, 200], position=[0, 30])],
        [linear("Ring", "scale", (0, [0.6, 0.3]), (15, [1.6, 0.8])), linear("Ring", "opacity", (0, 255), (15, 0)),
         frames_track("Glow", GLOW, 0, 2), linear("Glow", "opacity", (0, 255), (15, 0))])
    # Heroes: revival pillar, the HUD's revival hint.
    out["GameEffect/effect_fuhuo.csb"] = effect(
        "effect_fuhuo", 40,
        [node("Sprite", "Beam", frame="effect1_beam.png", color=[255, 240, 160], anchor=[0.5, 0], position=[0, -10]),
         node("Sprite", "Ring", frame="effect1_ring.png", color=[255, 230, 120], position=[0, -10], scale=[0.5, 0.25])],
        [linear("Beam", "scale", (0, [0.2, 0.2]), (12, [1.0, 1.0]), (40, [0.6, 1.2])),
         linear("Beam", "opacity", (0, 0), (10, 230), (40, 0)),
         linear("Ring", "scale", (0, [0.5, 0.25]), (40, [1.4, 0.7])), linear("Ring", "opacity", (0, 255), (40, 0))])
    out["GameEffect/effect_Hero_Hint_Revive.csb"] = effect(
        "effect_Hero_Hint_Revive", 15, [node("Sprite", "Ring", frame="effect1_ring.png", color=[255, 230, 120])],
        [linear("Ring", "scale", (0, [0.6, 0.6]), (15, [1.3, 1.3])), linear("Ring", "opacity", (0, 255), (15, 0))])
    # Attacks A and B of each hero (frames 0-10 / 0-7 for the knight, 0-15 for the others).
    out["GameEffect/effect_qishi_att_1.csb"] = slash("effect_qishi_att_1", 10, [230, 240, 255])
    out["GameEffect/effect_qishi_att_2.csb"] = slash("effect_qishi_att_2", 7, [200, 220, 255], rotation=90)
    out["GameEffect/effect_kuangzhanshi_att_1.csb"] = slash("effect_kuangzhanshi_att_1", 15, [255, 150, 90], scale=1.2)
    out["GameEffect/effect_kuangzhanshi_att_2.csb"] = slash("effect_kuangzhanshi_att_2", 15, [255, 110, 60], scale=1.3,
                                                            rotation=60)
    out["GameEffect/effect_cike_att_1.csb"] = slash("effect_cike_att_1", 15, [200, 160, 255], offset=28, scale=0.8)
    out["GameEffect/effect_cike_att_2.csb"] = slash("effect_cike_att_2", 15, [170, 255, 210], offset=30, scale=0.8,
                                                    rotation=120)
    # Skill A: the opening (A1) and the blow (A2).
    out["GameEffect/effect_qishi_skill_1_daoguang.csb"] = slash("effect_qishi_skill_1_daoguang", 24, [255, 250, 200],
                                                                offset=20, scale=1.4, rotation=-60)
    out["GameEffect/effect_kuangzhanshi_skill_1_daoguang.csb"] = ring("effect_kuangzhanshi_skill_1_daoguang", 20,
                                                                     [255, 140, 60], 0.4, 1.2)
    out["GameEffect/effect_cike_skill_1_di.csb"] = ring("effect_cike_skill_1_di", 25, [150, 90, 220], 0.5, 1.4)
    out["GameEffect/effect_qishi_skill_1.csb"] = burst("effect_qishi_skill_1", 7, [255, 250, 210], GLOW, scale=2.0)
    out["GameEffect/effect_kuangzhanshi_skill_1.csb"] = effect(
        "effect_kuangzhanshi_skill_1", 60,
        [node("Sprite", "Arc", frame=SLASH[5], color=[255, 120, 60], scale=[1.4, 1.4])],
        [linear("Arc", "rotation", (0, 0), (60, 1080)), linear("Arc", "opacity", (0, 255), (50, 255), (60, 0))])
    out["GameEffect/effect_cike_skill_1.csb"] = effect(
        "effect_cike_skill_1", 25,
        [node("Sprite", "Cut1", frame=SLASH[2], color=[190, 140, 255], position=[30, 10], rotation=45),
         node("Sprite", "Cut2", frame=SLASH[2], color=[190, 140, 255], position=[30, 10], rotation=-45)],
        [linear("Cut1", "opacity", (0, 0), (6, 255), (25, 0)), linear("Cut2", "opacity", (0, 0), (12, 255), (25, 0)),
         frames_track("Cut1", SLASH, 0, 4), frames_track("Cut2", SLASH, 4, 3)])
    # Skill B: the heal (ground ring and rising crosses; also every regeneration tick), the berserker's guard
    # and the assassin's smoke, both shown for the skill's duration.
    out["GameEffect/effect_qishi_skill_2_di.csb"] = ring("effect_qishi_skill_2_di", 25, [120, 255, 140], 0.4, 1.0)
    out["GameEffect/effect_qishi_skill_2.csb"] = effect(
        "effect_qishi_skill_2", 24,
        [node("Sprite", "Cross%d" % i, frame="effect1_cross.png", color=[140, 255, 150], position=[x, 10])
         for i, x in enumerate((-18, 0, 18))],
        [linear("Cross%d" % i, "position", (0, [x, 10 + 6 * i]), (24, [x, 60 + 6 * i])) for i, x in enumerate((-18, 0, 18))]
        + [linear("Cross%d" % i, "opacity", (0, 255), (24, 0)) for i in range(3)])
    out["GameEffect/effect_kuangzhanshi_skill_2.csb"] = held("effect_kuangzhanshi_skill_2", "effect1_bubble.png",
                                                             [255, 150, 90], 0.8, 190, 6)
    out["GameEffect/effect_cike_skill_2_smoke.csb"] = held("effect_cike_skill_2_smoke", "effect1_puff.png",
                                                           [170, 140, 200], 1.0, 170, 0)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    write(root, "GameScene.csb", game_scene())
    for kind, (name, word) in sorted(HERO_FILES.items()):
        write(root, name, hero_tree(kind, word))
    for name, tree in sorted(effects().items()):
        write(root, name, tree)


if __name__ == "__main__":
    main()
