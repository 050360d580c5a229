#!/usr/bin/python3
"""Writes the node tree (".csb", our JSON format, docs/csb-format.md) of the battle's cancel-dispatch popup,
"CancleDispatchLayer.csb": the board "SpriteBg" with its pointer, the stop button "ButtonSoldierStop" and the
close button "ButtonClose". Deterministic; the output is committed and a test compares it with a fresh run:

    /usr/bin/python3 tools/trees/make_battle_play_layouts.py [RESOURCE_ROOT]

The popup is a window-sized layer whose middle the battle puts on the tapped tower's road node, and the layout
stands at the popup's origin: so the tower is at (640, 360) here. The board floats over the tower (the tower's
picture rises 60 units above its road node), its pointer aimed at the roof. Both buttons are children of the
root (the first tutorial converts the stop button's box through the popup). Pictures come from the battle's
own sheet "GameLayer/gamelayer.plist" (tools/art/sheets/battle.py, whose sizes this file follows); the popup
loads no sheet of its own. Coordinates: design units, origin lower left, y up.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

from sheets import battle as art  # noqa: E402

TOWER_AT = (640, 360)  # the tapped tower's road node, the popup's middle
POINTER_TIP = 52       # the pointer's tip above the road node: just on the tower's roof
SHADOW_DROP = 3        # the kit keeps this much free under boards and buttons for their shadow


def node(kind, name, pos, **keys):
    n = {"type": kind, "name": name, "position": [round(pos[0], 2), round(pos[1], 2)]}
    n.update(keys)
    return n


def cancel_dispatch():
    bw, bh = art.CANCEL_BOARD
    board_bottom = TOWER_AT[1] + POINTER_TIP
    body_middle = board_bottom + art.CANCEL_POINTER + (bh - art.CANCEL_POINTER - SHADOW_DROP) / 2
    left = TOWER_AT[0] - bw / 2
    margin = 14
    sw, _ = art.CANCEL_STOP
    children = [
        node("Sprite", "SpriteBg", (TOWER_AT[0], board_bottom), frame="gamelayer_cancledispatch_board.png",
             anchor=[0.5, 0]),
        node("Button", "ButtonSoldierStop", (left + margin + sw / 2, body_middle),
             normal="gamelayer_cancledispatch_stop_normal.png", pressed="gamelayer_cancledispatch_stop_pressed.png"),
        node("Button", "ButtonClose", (left + bw - margin - art.CANCEL_CLOSE / 2 - 6, body_middle),
             normal="gamelayer_cancledispatch_close_normal.png", pressed="gamelayer_cancledispatch_close_pressed.png"),
    ]
    root = node("Node", "CancleDispatchLayer", (0, 0), size=[1280, 720], anchor=[0, 0], children=children)
    return {"root": root}


def trees():
    return {"CancleDispatchLayer.csb": cancel_dispatch()}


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
