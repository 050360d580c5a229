"""Figures: the soldiers of the battle, drawn as small readable people (head, body, weapon) in their side's
colour, and the poses of their walk and fall. A figure stands facing right; the game mirrors it for the left.
"face" shows it walking towards the viewer (down the screen), "back" walking away (up the screen).

All sizes are in pixels of the soldier frame (48 x 48, feet at (24, FEET_Y)); `scale` grows a figure.
"""
import math
from collections import namedtuple

from . import palette as P
from .canvas import Art

FRAME = (48, 48)
FEET = (24, 44)  # the feet in the frame: the game anchors the picture at its bottom centre

Gear = namedtuple("Gear", "helmet armour weapon shield plume cape build")
# Soldier kinds: what each wears and carries. Kinds 100-102 are the three the campaign fields.
KINDS = {
    100: Gear("cap", "cloth", "spear", None, False, False, 1.0),          # militia
    101: Gear("kettle", "mail", "sword", "round", False, False, 1.0),     # guard
    102: Gear("helm", "plate", "sword", "kite", True, True, 1.1),         # knight
    103: Gear("hood", "cloth", "bow", None, False, False, 0.95),          # archer
    104: Gear("horned", "mail", "axe", "round", False, False, 1.08),      # axeman
    105: Gear("kettle", "cloth", "pike", None, False, False, 1.0),        # pikeman
    106: Gear("helm", "mail", "mace", "round", False, False, 1.0),        # mace bearer
    107: Gear("kettle", "mail", "halberd", None, True, False, 1.02),      # halberdier
    108: Gear("helm", "plate", "greatsword", None, True, True, 1.08),     # champion
}


def _rot(x, y, angle):
    c, s = math.cos(angle), math.sin(angle)
    return x * c - y * s, x * s + y * c


class Pose:
    """Where the body parts go: a stride of -1..1 (legs and arms swing), a bob (up is negative), the weapon's
    angle in degrees (0 = pointing up, positive = forward)."""

    def __init__(self, stride=0.0, bob=0.0, weapon=20.0, lean=0.0, arm=0.0):
        self.stride, self.bob, self.weapon, self.lean, self.arm = stride, bob, weapon, lean, arm


def _weapon(a, kind, hand, angle, k, back=False):
    """Draws a weapon held at `hand`, its blade or head pointing along `angle` (degrees, 0 = up)."""
    ang = math.radians(angle)
    dx, dy = math.sin(ang), -math.cos(ang)
    hx, hy = hand
    lw = 0.7 * k

    def along(t):
        return hx + dx * t * k, hy + dy * t * k

    if kind in ("spear", "pike", "halberd"):
        length = {"spear": 20, "pike": 27, "halberd": 22}[kind]
        a.stroke([along(-6), along(length)], 1.7 * k, P.WOOD, shade=0.2, line=lw)
        tip = along(length)
        nx, ny = -dy, dx
        if kind == "halberd":
            base = along(length - 6)
            a.poly([base, along(length - 1), (base[0] + nx * 5 * k, base[1] + ny * 5 * k)], P.STEEL, shade=0.3,
                   line=lw)
        a.poly([along(length + 5), (tip[0] + nx * 1.8 * k, tip[1] + ny * 1.8 * k),
                (tip[0] - nx * 1.8 * k, tip[1] - ny * 1.8 * k)], P.STEEL, shade=0.3, line=lw)
    elif kind in ("sword", "greatsword"):
        length = 13 if kind == "sword" else 19
        nx, ny = -dy, dx
        a.stroke([along(-2.5), along(1)], 1.6 * k, P.LEATHER, line=lw)
        a.stroke([(hx + nx * 3 * k + dx * k, hy + ny * 3 * k + dy * k),
                  (hx - nx * 3 * k + dx * k, hy - ny * 3 * k + dy * k)], 1.3 * k, P.GOLD, line=lw)
        w = 1.3 if kind == "sword" else 1.7
        a.poly([(hx + nx * w * k + dx * 1.5 * k, hy + ny * w * k + dy * 1.5 * k), along(length),
                (hx - nx * w * k + dx * 1.5 * k, hy - ny * w * k + dy * 1.5 * k)], P.STEEL, shade=0.3, line=lw,
               gloss=0.3)
    elif kind in ("axe", "mace"):
        a.stroke([along(-3), along(13)], 1.6 * k, P.WOOD, shade=0.2, line=lw)
        head = along(12)
        nx, ny = -dy, dx
        if kind == "axe":
            a.poly([(head[0] - dx * 3 * k, head[1] - dy * 3 * k),
                    (head[0] + nx * 6 * k - dx * 4 * k, head[1] + ny * 6 * k - dy * 4 * k),
                    (head[0] + nx * 7 * k + dx * 3 * k, head[1] + ny * 7 * k + dy * 3 * k),
                    (head[0] + dx * 2 * k, head[1] + dy * 2 * k)], P.STEEL, shade=0.35, line=lw)
        else:
            a.circle(head[0], head[1], 3.2 * k, P.STEEL_DARK, shade=0.35, line=lw)
            for t in range(4):
                sx, sy = _rot(0, -4.2 * k, math.pi / 2 * t + ang)
                a.circle(head[0] + sx, head[1] + sy, 1.0 * k, P.STEEL, shade=0.2, line=lw * 0.7)
    elif kind == "bow":
        nx, ny = -dy, dx
        top, bottom = along(9), along(-9)
        mid = (hx + nx * 3.5 * k, hy + ny * 3.5 * k)
        a.stroke([top, mid, bottom], 1.4 * k, P.WOOD, shade=0.2, line=lw)
        a.line([top, (hx - nx * 0.5 * k, hy - ny * 0.5 * k), bottom], 0.4 * k, P.CLOTH)


def _shield(a, kind, cx, cy, k, side, back=False):
    sd = P.SIDES[side]
    lw = 0.7 * k
    if kind == "round":
        a.circle(cx, cy, 5.4 * k, P.WOOD_DARK if back else P.GOLD, shade=0.3, line=lw)
        if not back:
            a.circle(cx, cy, 4.3 * k, sd.main, shade=0.35)
            a.shape_cue(sd.shape, cx, cy, 2.3 * k, P.lighten(sd.light, 0.5), shade=0, line=0.35 * k)
        else:
            a.circle(cx, cy, 4.3 * k, P.WOOD, shade=0.3)
            a.circle(cx, cy, 1.2 * k, P.STEEL, shade=0.2)
    else:  # kite
        pts = [(cx - 5 * k, cy - 6 * k), (cx + 5 * k, cy - 6 * k), (cx + 4.6 * k, cy + 1 * k), (cx, cy + 8 * k),
               (cx - 4.6 * k, cy + 1 * k)]
        a.poly(pts, P.GOLD, shade=0.3, line=lw)
        inner = [(cx + (x - cx) * 0.78, cy + (y - cy) * 0.78 - 0.3 * k) for x, y in pts]
        a.poly(inner, sd.main if not back else P.WOOD, shade=0.35)
        if not back:
            a.shape_cue(sd.shape, cx, cy - 1.2 * k, 2.6 * k, P.lighten(sd.light, 0.5), shade=0, line=0.35 * k)


def _head(a, gear, cx, cy, k, side, facing):
    sd = P.SIDES[side]
    lw = 0.8 * k
    r = 4.8 * k
    if facing == "face":
        a.circle(cx, cy, r, P.SKIN, shade=0.3, line=lw)
        a.circle(cx + 2.2 * k, cy + 0.2 * k, 0.75 * k, P.INK, shade=0)  # the eye, looking forward
        a.circle(cx + 3.3 * k, cy + 1.9 * k, 0.7 * k, P.SKIN_DARK, shade=0, opacity=90)
    else:
        a.circle(cx, cy, r, P.lighten(P.HAIR, 0.2), shade=0.3, line=lw)
        a.ellipse((cx + 2.8 * k, cy - 1.2 * k, cx + 4.6 * k, cy + 1.4 * k), P.SKIN, shade=0.2)  # an ear
    h = gear.helmet
    if h == "cap":
        a.pie((cx - r * 1.08, cy - r * 1.15, cx + r * 1.08, cy + r * 0.9), 180, 360, sd.main, shade=0.3, line=lw)
        a.stroke([(cx - r * 1.05, cy - 0.4 * k), (cx + r * 1.3 if facing == "face" else cx + r, cy - 0.4 * k)],
                 1.1 * k, P.darken(sd.main, 0.3), line=0)
    elif h in ("kettle", "helm", "horned"):
        a.pie((cx - r * 1.05, cy - r * 1.2, cx + r * 1.05, cy + r * 0.95), 180, 360, P.STEEL, shade=0.35, line=lw,
              )
        if h == "kettle":
            a.stroke([(cx - r * 1.45, cy - 0.2 * k), (cx + r * 1.45, cy - 0.2 * k)], 1.4 * k, P.STEEL_DARK, line=lw)
        elif h == "helm":
            if facing == "face":
                a.rrect((cx - r * 1.02, cy - 1 * k, cx + r * 1.02, cy + r * 0.85), 1.2 * k, P.STEEL, shade=0.35,
                        line=lw)
                a.stroke([(cx + 0.4 * k, cy + 0.4 * k), (cx + r * 0.95, cy + 0.4 * k)], 0.9 * k, P.INK, line=0)
            else:
                a.rrect((cx - r * 1.02, cy - 1 * k, cx + r * 1.02, cy + r * 0.85), 1.2 * k, P.STEEL, shade=0.35,
                        line=lw)
        else:
            for s in (-1, 1):
                bx = cx + s * r * 0.85
                a.stroke([(bx, cy - r * 0.6), (bx + s * 2.2 * k, cy - r * 1.4), (bx + s * 1.2 * k, cy - r * 2.0)],
                         1.2 * k, P.CLOTH, line=lw * 0.8)
    elif h == "hood":
        a.pie((cx - r * 1.15, cy - r * 1.25, cx + r * 1.15, cy + r * 1.1), 150 if facing == "face" else 0, 390,
              P.darken(sd.main, 0.1), shade=0.3, line=lw)
    if gear.plume:
        a.stroke([(cx - 0.5 * k, cy - r * 1.05), (cx - 3.5 * k, cy - r * 1.8), (cx - 6.5 * k, cy - r * 1.3)],
                 2.0 * k, sd.main, shade=0.3, line=lw * 0.8)


def soldier(side, kind, facing="face", pose=None, scale=1.0, frame=FRAME, feet=FEET):
    """One picture of a soldier of the kind (100-108) and side (0-3)."""
    a = Art(*frame)
    draw_soldier(a, side, kind, facing, pose or Pose(), scale, feet)
    a.outline(0.8 * scale)
    return a


def draw_soldier(a, side, kind, facing, pose, scale=1.0, feet=FEET, shadow=True):
    gear = KINDS.get(kind, KINDS[100])
    sd = P.SIDES[side]
    k = scale * gear.build
    fx, fy = feet
    lw = 0.8 * k
    if shadow:
        a.ground_shadow(fx + 1.5 * k, fy, 8 * k, 2.4 * k)
    hip = (fx, fy - 10 * k + pose.bob * k)
    leg = 10 * k
    cloth = sd.main if gear.armour == "cloth" else (P.STEEL_DARK if gear.armour == "mail" else P.STEEL)
    trousers = P.darken(sd.main, 0.45) if gear.armour == "cloth" else P.darken(P.STEEL_DARK, 0.2)

    def limb_end(origin, angle, length):
        return origin[0] + math.sin(math.radians(angle)) * length, origin[1] + math.cos(math.radians(angle)) * length

    # Legs: the far leg first, darker.
    swing = 28 * pose.stride
    far_foot = limb_end((hip[0] - 1.2 * k, hip[1]), -swing, leg)
    near_foot = limb_end((hip[0] + 1.2 * k, hip[1]), swing, leg)
    for (x0, y0), foot, shade_k in (((hip[0] - 1.2 * k, hip[1]), far_foot, 0.25),
                                    ((hip[0] + 1.2 * k, hip[1]), near_foot, 0.0)):
        a.stroke([(x0, y0), foot], 3.4 * k, P.darken(trousers, shade_k), shade=0.2, line=lw)
        a.ellipse((foot[0] - 2.0 * k, foot[1] - 1.8 * k, foot[0] + 2.8 * k, foot[1] + 1.0 * k),
                  P.darken(P.LEATHER, 0.2 + shade_k), shade=0.2, line=lw)
    shoulder = (hip[0] + pose.lean * 0.3 * k, hip[1] - 10.5 * k)
    arm_swing = -24 * pose.stride + pose.arm
    far_hand = limb_end((shoulder[0] - 2.5 * k, shoulder[1] + 1 * k), 20 - arm_swing * 0.5, 8 * k)
    near_hand = limb_end((shoulder[0] + 2.5 * k, shoulder[1] + 1 * k), -25 + arm_swing, 8 * k)
    back = facing == "back"
    # Behind the body: in the face view the far arm (with the shield); in the back view the weapon arm.
    if not back:
        a.stroke([(shoulder[0] - 2.5 * k, shoulder[1] + 1 * k), far_hand], 2.8 * k, P.darken(cloth, 0.25),
                 shade=0.2, line=lw)
    else:
        _weapon(a, gear.weapon, near_hand, pose.weapon - 10, k, back=True)
        a.stroke([(shoulder[0] + 2.5 * k, shoulder[1] + 1 * k), near_hand], 2.8 * k, P.darken(cloth, 0.2),
                 shade=0.2, line=lw)
        a.circle(near_hand[0], near_hand[1], 1.5 * k, P.SKIN, shade=0.2, line=lw * 0.8)
    # The body: tunic or armour with the side's tabard over it.
    body = [(hip[0] - 5.6 * k, hip[1] + 2.2 * k), (hip[0] + 5.6 * k, hip[1] + 2.2 * k),
            (shoulder[0] + 5.4 * k, shoulder[1] + 1 * k), (shoulder[0] + 3.5 * k, shoulder[1] - 0.8 * k),
            (shoulder[0] - 3.5 * k, shoulder[1] - 0.8 * k), (shoulder[0] - 5.4 * k, shoulder[1] + 1 * k)]
    a.poly(body, cloth, shade=0.3, line=lw, kind="horz")
    if gear.armour != "cloth":
        tabard = [(hip[0] - 3.6 * k, hip[1] + 2.6 * k), (hip[0] + 3.6 * k, hip[1] + 2.6 * k),
                  (shoulder[0] + 3.4 * k, shoulder[1] + 1.2 * k), (shoulder[0] - 3.4 * k, shoulder[1] + 1.2 * k)]
        a.poly(tabard, sd.main, shade=0.3, line=lw * 0.7, kind="vert")
        if gear.armour == "mail":
            for yy in (0.35, 0.65):
                y = shoulder[1] + (hip[1] - shoulder[1]) * yy
                a.line([(shoulder[0] - 4.8 * k, y), (shoulder[0] - 3.6 * k, y)], 0.4 * k, P.STEEL, opacity=160)
    else:
        a.stroke([(hip[0] - 5 * k, hip[1] - 0.5 * k), (hip[0] + 5 * k, hip[1] - 0.5 * k)], 1.4 * k, P.LEATHER,
                 line=0)
    if gear.cape and back:
        a.poly([(shoulder[0] - 4.5 * k, shoulder[1]), (shoulder[0] + 4.5 * k, shoulder[1]),
                (hip[0] + 5.5 * k, hip[1] + 3.5 * k), (hip[0] - 5.5 * k, hip[1] + 3.5 * k)], sd.main, shade=0.35,
               line=lw, kind="vert")
    if back and gear.shield:
        _shield(a, gear.shield, hip[0] - 0.5 * k, hip[1] - 6 * k, k, side, back=True)
    # The head.
    _head(a, gear, shoulder[0] + 0.6 * k, shoulder[1] - 4.6 * k, k, side, facing)
    # In front of the body.
    if not back:
        if gear.shield:
            _shield(a, gear.shield, hip[0] + 4.2 * k, hip[1] - 4.8 * k, k, side)
        _weapon(a, gear.weapon, near_hand, pose.weapon, k)
        a.stroke([(shoulder[0] + 2.5 * k, shoulder[1] + 1 * k), near_hand], 2.8 * k, cloth, shade=0.2, line=lw)
        a.circle(near_hand[0], near_hand[1], 1.5 * k, P.SKIN, shade=0.2, line=lw * 0.8)
    else:
        a.stroke([(shoulder[0] - 2.5 * k, shoulder[1] + 1 * k), far_hand], 2.8 * k, cloth, shade=0.2, line=lw)


# How each weapon is carried on the march: its angle (degrees from upright, forward positive).
CARRY = {"spear": 8, "pike": 6, "halberd": 10, "sword": 62, "greatsword": 30, "axe": 40, "mace": 45, "bow": 0}


def walk_poses(count, kind=100):
    """Poses of a walk of `count` frames (played forward then backward): from one stride to the other."""
    carry = CARRY[KINDS.get(kind, KINDS[100]).weapon]
    poses = []
    for i in range(count):
        s = -1.0 + 2.0 * i / max(1, count - 1) if count > 1 else 0.0
        poses.append(Pose(stride=s, bob=-0.8 * (1 - abs(s)), weapon=carry + 5 * s))
    return poses


def death_frames(side, kind, facing, count, frame=FRAME, feet=FEET):
    """The fall of a soldier in `count` pictures: struck (leaning back), falling, lying on the ground, fading."""
    out = []
    for i in range(count):
        t = (i + 1) / count
        angle = 92 * t ** 1.2  # degrees, falling backwards
        a = Art(*frame)
        # The shadow stays on the ground; the body turns about the feet.
        a.ground_shadow(feet[0] - 6 * t, feet[1], 8 + 6 * t, 2.4)
        body = Art(*frame)
        draw_soldier(body, side, kind, facing, Pose(stride=0.15, weapon=40 + 60 * t, arm=-30 * t), 1.0, feet,
                     shadow=False)
        body = body.transformed(angle, centre=(feet[0] - 2, feet[1] - 1))
        shift = 9 * t
        a.layer(body, (shift, -0.5 * t))
        if i == 0:  # the moment of the blow: a white flash on the figure
            flash = Art(*frame)
            flash.im = body.im.copy()
            alpha = flash.im.getchannel("A").point(lambda v: v * 110 // 255)
            white = Art(*frame)
            white.im.paste((255, 255, 255, 255), (0, 0, white.im.width, white.im.height))
            white.im.putalpha(alpha)
            a.layer(white, (shift, -0.5 * t))
        a.outline(0.8)
        if i == count - 1:
            a.fade(190)
        out.append(a.finish())
    return out
