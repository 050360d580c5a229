"""The task screen: "TaskLayer/tasklayer" (the tabs of the eight task types, row icons, reward icons, the done
stamps, arrows and lines) and the reward popup "TaskRewardLayer/taskrewardlayer" with its reward pictures."""
from kit import buildings, icons, palette as P, sheet, ui
from kit.canvas import Art

from . import _progress as G

TAB = (215, 89)


def _tab_icon(a, kind, cx, cy, r):
    """The symbol of a task type inside the tab's round plate."""
    if kind == 1:
        a.paste(buildings.mini_tower(0, 2, r * 2.0 / 100), (cx - r * 0.8, cy - r * 1.08))
    elif kind == 2:
        icons.draw_star(a, cx, cy, r * 0.78)
    elif kind == 3:
        a.rrect((cx - r * 0.5, cy - r * 0.62, cx + r * 0.5, cy + r * 0.5), r * 0.42, P.STEEL, shade=0.45, line=1.0,
                kind="sphere")
        a.rrect((cx - r * 0.36, cy - r * 0.12, cx + r * 0.36, cy), 1.5, P.INK, shade=0)
        a.stroke([(cx + r * 0.1, cy - r * 0.6), (cx + r * 0.5, cy - r * 0.9)], r * 0.2, (200, 40, 44), line=0.6)
    elif kind == 4:
        a.rrect((cx - r * 0.62, cy - r * 0.5, cx + r * 0.62, cy + r * 0.56), 3, (140, 60, 50), shade=0.3, line=1.0)
        a.rrect((cx - r * 0.5, cy - r * 0.42, cx + r * 0.5, cy + r * 0.44), 2, P.PAPER, shade=0.1)
        a.line([(cx, cy - r * 0.42), (cx, cy + r * 0.44)], 1.2, P.BRONZE)
        icons.draw_star(a, cx, cy - r * 0.02, r * 0.28)
    elif kind == 5:
        a.paste(icons.prop_symbol(0, int(r * 1.7)), (cx - r * 0.85, cy - r * 0.85))
    elif kind == 6:
        from kit.ui import draw_flag
        draw_flag(a, cx - r * 0.25, cy + r * 0.7, r * 1.5, 0, cloth_w=r * 0.9)
    elif kind == 7:
        for sign in (-1, 1):
            a.stroke([(cx - sign * r * 0.62, cy + r * 0.62), (cx + sign * r * 0.52, cy - r * 0.52)], r * 0.16,
                     (226, 232, 242), line=0.8)
            a.stroke([(cx - sign * r * 0.66, cy + r * 0.3), (cx - sign * r * 0.3, cy + r * 0.66)], r * 0.14, P.GOLD,
                     line=0.7)
    else:
        a.rrect((cx - r * 0.7, cy - r * 0.5, cx + r * 0.7, cy + r * 0.5), 3, P.PAPER, shade=0.2, line=1.0)
        a.stroke([(cx - r * 0.45, cy + r * 0.25), (cx - r * 0.1, cy - r * 0.1), (cx + r * 0.15, cy + r * 0.15),
                  (cx + r * 0.45, cy - r * 0.25)], 2.0, (180, 60, 50), line=0)
        a.circle(cx + r * 0.45, cy - r * 0.25, r * 0.12, (180, 60, 50), shade=0)


def tab(kind, selected):
    """A tab of the task types: a plate with the type's symbol on the left; the selected one glows, its trim
    turns gold and it points at the rows."""
    w, h = TAB
    a = Art(w, h)
    face = P.BOARD_LIGHT if selected else P.darken(P.BOARD_LIGHT, 0.25)
    rim = P.GOLD if selected else P.GOLD_DARK
    right = w - 1 if selected else w - 12
    if selected:
        a.rrect((1, 3, right, h - 4), 16, (255, 226, 120), shade=0, opacity=90)
        a.poly([(w - 16, h / 2 - 14), (w - 1, h / 2), (w - 16, h / 2 + 14)], P.GOLD, shade=0.3, line=1.0)
    a.rrect((4, 6, right - 10, h - 8), 14, rim, shade=0.35, line=1.2)
    a.rrect((7.5, 9.5, right - 13.5, h - 11.5), 11, face, shade=0.25, kind="vert")
    a.rrect((10, 11, right - 16, 11 + (h - 20) * 0.32), 9, P.lighten(face, 0.4), shade=0, opacity=60)
    cx, cy, r = 44, h / 2 - 1, 27
    a.circle(cx, cy, r + 3, rim, shade=0.3, line=1.0)
    a.circle(cx, cy, r, P.BOARD_DARK, shade=0.2)
    _tab_icon(a, kind, cx, cy, r * 0.86)
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def item_icon(reward_type, size=72):
    """The icon of a task row by what it pays: 0 coins, 1 glory, 2 both."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.47, P.GOLD_DARK, shade=0.35, line=1.2)
    a.circle(c, c, size * 0.41, P.PAPER_DARK, shade=0.25)
    if reward_type == 0:
        a.paste(icons.coin_pile(int(size * 0.7)), (size * 0.15, size * 0.13))
    elif reward_type == 1:
        a.paste(icons.point(int(size * 0.62)), (size * 0.19, size * 0.19))
    else:
        a.paste(icons.coin(int(size * 0.5)), (size * 0.1, size * 0.3))
        a.paste(icons.point(int(size * 0.46)), (size * 0.44, size * 0.2))
    a.drop_shadow(dy=1.5, blur=1.0)
    return a.finish()


def arrow(up):
    a = Art(44, 26)
    pts = [(4, 22), (22, 4), (40, 22)] if up else [(4, 4), (22, 22), (40, 4)]
    a.poly(pts, P.GOLD, shade=0.35, line=1.2)
    a.drop_shadow(dy=1, blur=0.8)
    return a.finish()


def line():
    a = Art(6, 92)
    a.rrect((1.5, 2, 4.5, 90), 1.5, P.darken(P.PAPER_DARK, 0.15), shade=0.2)
    return a.finish()


@sheet.sheet("TaskLayer/tasklayer")
def tasklayer():
    f = {}
    for kind in range(1, 9):
        f["tasklayer_tasktype%d_normal.png" % kind] = lambda k=kind: tab(k, False)
        f["tasklayer_tasktype%d_select.png" % kind] = lambda k=kind: tab(k, True)
    for reward in range(3):
        f["tasklayer_itemicon%d.png" % reward] = lambda r=reward: item_icon(r)
    f.update({
        "tasklayer_reward1.png": lambda: icons.coin(44),
        "tasklayer_reward2.png": lambda: icons.point(44),
        "tasklayer_complete.png": lambda: G.stamp("DONE", 150, 64),
        "tasklayer_complete_cn.png": lambda: G.stamp("已领取", 150, 64, chinese=True),
        "tasklayer_arrowup.png": lambda: arrow(True),
        "tasklayer_arrowdown.png": lambda: arrow(False),
        "tasklayer_line.png": line,
        "tasklayer_itembg.png": lambda: ui.cell(966, 115),
    })
    return f


def reward_board():
    """The reward popup's board with a title band."""
    w, h = 560, 380
    base = ui.board(w, h, "board")
    a = Art(w, h)
    a.paste(base, (0, 0))
    a.rrect((24, 22, w - 24, 70), 12, P.GOLD_DARK, shade=0.2, line=1.2)
    a.rrect((27, 25, w - 27, 67), 10, (30, 38, 70), shade=0.15, kind="vert")
    a.rrect((60, 290, w - 60, 346), 28, (18, 22, 40), shade=0, opacity=170)
    return a.finish()


def reward_icon(reward_type, size=112):
    a = Art(size, size)
    if reward_type == 0:
        a.paste(icons.coin_pile(size), (0, 0))
    elif reward_type == 1:
        a.paste(icons.point(int(size * 0.86)), (size * 0.07, size * 0.07))
    else:
        a.paste(icons.coin_pile(int(size * 0.74)), (0, size * 0.24))
        a.paste(icons.point(int(size * 0.6)), (size * 0.4, size * 0.04))
    return a.finish()


@sheet.sheet("TaskRewardLayer/taskrewardlayer")
def taskrewardlayer():
    return {
        "taskrewardlayer_board.png": reward_board,
        "taskrewardlayer_iconbg.png": lambda: G.disc_plate(156),
        "taskrewardlayer_rays.png": lambda: G.flash(220, (255, 230, 140)),
    }


for _reward in range(3):
    sheet.picture("TaskRewardLayer/taskrewardlayer_rewardicon%d.png" % _reward)(lambda r=_reward: reward_icon(r))
