#!/usr/bin/python3
"""Writes the map validator's test fixtures: one small playable map and one copy per fault.

    tools/maps/validator_fixtures.py [--out tests/fixtures/maps/validator]

The good map (1280 x 720, no tiles) has four towers: the player's main city 0, a side-1 tower 1 linked to it, the
side-1 main city 2 and a neutral tower 3 linked to all three. Each bad copy changes one thing.
"""
import argparse
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

BOXES = {"me_tower": (12, 18, 56, 72), "ai_tower": (10, 20, 60, 70), "third_tower": (14, 24, 52, 64),
         "fourth_tower": (10, 16, 60, 74)}


def good():
    # id: (node x, node y up, side, main, stars, links)
    return dict(
        width=32, height=18,
        towers={0: [200, 360, 0, "1", 2, "1|3"], 1: [640, 520, 1, "0", 1, "0|2|3"],
                2: [1080, 360, 1, "1", 0, "1|3"], 3: [640, 200, 2, "0", 0, "0|1|2"]},
        extra_nodes={}, boxes=dict(BOXES), node_in_art={}, tower_ids={}, node_ids={})


def write(path, m, raw=None):
    if raw is not None:
        with open(path, "w") as f:
            f.write(raw)
        return
    H = m["height"] * 40
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
           'tilewidth="40" tileheight="40" infinite="0">' % (m["width"], m["height"]),
           ' <objectgroup name="nodeLayer">']
    nodes = {i: (t[0], t[1], t[5]) for i, t in m["towers"].items()}
    nodes.update(m["extra_nodes"])
    for i, (x, y, links) in nodes.items():
        node_id = m["node_ids"].get(i, i)
        link_text = "" if links is None else '    <property name="strConnId" value="%s"/>\n' % links
        out.append('  <object name="node_%d" x="%g" y="%g">\n   <properties>\n%s    <property name="strId" '
                   'value="%s"/>\n    <property name="strOrderId" value="%d"/>\n   </properties>\n   <point/>\n'
                   '  </object>' % (i, x, H - y, link_text, node_id, m.get("order", {}).get(i, 10 + i)))
    out.append(' </objectgroup>')
    out.append(' <objectgroup name="towerLayer">')
    for i, (x, y, side, main, stars, _) in m["towers"].items():
        dx, dy = m["node_in_art"].get(i, (40, 40))
        ox, oy = x - dx, y - dy
        main_text = "" if main is None else '    <property name="isMainCity" value="%s"/>\n' % main
        out.append('  <object name="tower_%d" x="%g" y="%g" width="%d" height="100">\n   <properties>\n%s'
                   '    <property name="nStarNum" value="%d"/>\n    <property name="strId" value="%s"/>\n'
                   '    <property name="strUserId" value="%d"/>\n   </properties>\n  </object>'
                   % (i, ox, H - oy, m.get("tower_widths", {}).get(i, 80), main_text, stars,
                      m["tower_ids"].get(i, i), side))
    out.append(' </objectgroup>')
    for name, (bx, by, bw, bh) in m["boxes"].items():
        out.append(' <objectgroup name="%s">\n  <object name="box" x="%d" y="%d" width="%d" height="%d"/>\n'
                   ' </objectgroup>' % (name, bx, by, bw, bh))
    out.append('</map>')
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def variants():
    """(file name, change) for every fault the validator must name."""
    def change(fn):
        m = good()
        fn(m)
        return m

    def t(i, field, value):
        def fn(m):
            m["towers"][i][field] = value
        return fn

    def several(*fns):
        def fn(m):
            for f in fns:
                f(m)
        return fn

    yield "not_tmx.tmx", None, '<map orientation="orthogonal" width="32"'
    yield "picture_not_decodable.tmx", None, (
        '<map orientation="orthogonal" width="32" height="18" tilewidth="40" tileheight="40">\n'
        ' <tileset firstgid="1" name="broken" tilewidth="40" tileheight="40">\n'
        '  <image source="not_a_picture.png" width="40" height="40"/>\n'
        ' </tileset>\n</map>\n')
    yield "height_not_720.tmx", change(lambda m: m.update(height=17)), None
    yield "too_narrow.tmx", change(lambda m: m.update(width=30)), None
    yield "tower_id_out_of_range.tmx", change(lambda m: (m["tower_ids"].update({3: 300}),
                                                         m["node_ids"].update({3: 300}),
                                                         [m["towers"][i].__setitem__(5, l) for i, l in
                                                          ((0, "1|300"), (1, "0|2|300"), (2, "1|300"))])), None
    yield "tower_id_duplicate.tmx", change(lambda m: m["tower_ids"].update({3: 2})), None
    yield "tower_without_node.tmx", change(lambda m: m["node_ids"].update({3: 7})), None
    yield "node_id_duplicate.tmx", change(lambda m: m["extra_nodes"].update({9: (900, 150, "1")}) or
                                          m["node_ids"].update({9: 1})), None
    yield "link_to_missing_node.tmx", change(t(2, 5, "1|3|9")), None
    yield "link_list_empty.tmx", change(several(t(3, 5, ""), t(0, 5, "1"), t(1, 5, "0|2"), t(2, 5, "1"))), None
    yield "link_list_absent.tmx", change(several(t(3, 5, None), t(0, 5, "1"), t(1, 5, "0|2"), t(2, 5, "1"))), None
    yield "link_list_trailing.tmx", change(t(0, 5, "1|3|")), None
    yield "link_one_way.tmx", change(t(0, 5, "1")), None
    yield "not_connected.tmx", change(several(
        t(3, 5, "9"), t(0, 5, "1"), t(1, 5, "0|2"), t(2, 5, "1"),
        lambda m: m["extra_nodes"].update({9: (900, 150, "3")}))), None
    yield "node_outside_hit_box.tmx", change(lambda m: m["node_in_art"].update({2: (40, 95)})), None
    # Tower 1's node sits high in its art: inside side 1's box, outside the player's (who can take it).
    yield "node_outside_takers_hit_box.tmx", change(several(
        lambda m: m["node_in_art"].update({1: (40, 75)}),
        lambda m: m["boxes"].update(me_tower=(12, 30, 56, 60)))), None
    yield "road_crosses_tower.tmx", change(several(lambda m: m["towers"][3].__setitem__(0, 420),
                                                   lambda m: m["towers"][3].__setitem__(1, 440))), None
    yield "player_without_main_city.tmx", change(t(0, 3, "0")), None
    yield "no_computer_side.tmx", change(several(t(1, 2, 2), t(2, 2, 2), t(2, 3, "0"),
                                                 lambda m: m["boxes"].pop("ai_tower"))), None
    yield "enemy_without_main_city.tmx", change(t(2, 3, "0")), None
    yield "main_city_text_empty.tmx", change(t(1, 3, "")), None
    yield "box_group_missing.tmx", change(lambda m: m["boxes"].pop("ai_tower")), None
    yield "stars_out_of_range.tmx", change(t(1, 4, 5)), None
    yield "stars_not_three.tmx", change(t(3, 4, 1)), None
    yield "side_out_of_range.tmx", change(t(3, 2, 7)), None
    yield "hit_boxes_overlap.tmx", change(several(lambda m: m["towers"][3].__setitem__(0, 680),
                                                  lambda m: m["towers"][3].__setitem__(1, 470))), None
    yield "draw_order_too_high.tmx", change(lambda m: m.update(order={2: 1000})), None
    yield "guide_main_city_at_window_edge.tmx", change(lambda m: m["towers"][2].__setitem__(0, 1320)), None
    yield "neutral_main_city.tmx", change(t(3, 3, "1")), None
    yield "link_piece_not_a_number.tmx", change(t(3, 5, "0|1x|2")), None
    yield "tower_box_without_area.tmx", change(lambda m: m.update(tower_widths={2: 0})), None
    yield "player_without_towers.tmx", change(several(t(0, 2, 2), t(0, 3, "0"))), None
    yield "guide_target_is_main_city.tmx", change(several(t(1, 3, "1"), t(2, 3, "0"))), None
    yield "guide_target_not_linked.tmx", change(several(t(0, 5, "3"), t(1, 5, "2|3"))), None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "tests", "fixtures", "maps", "validator"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write(os.path.join(args.out, "good.tmx"), good())
    with open(os.path.join(args.out, "not_a_picture.png"), "w") as f:
        f.write("this is text, not a picture\n")
    for name, m, raw in variants():
        write(os.path.join(args.out, name), m, raw)


if __name__ == "__main__":
    main()
