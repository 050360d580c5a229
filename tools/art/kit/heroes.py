"""The three heroes of the battle, each with its own silhouette: 1 the knight (tall, plate, kite shield and
long sword, white cape), 2 the berserker (broad, horned, bare arms, a great two-headed axe), 3 the assassin
(slim, hooded, twin daggers). Heroes wear no side colour: the same figure serves every side.

A hero picture is FRAME (128 x 128) with the feet at FEET; it faces right ("z", the front, walking down the
screen) or right and away ("b", the back). `clip_frames(kind, clip)` gives the pictures of one clip.
"""
import math

from PIL import ImageChops

from . import palette as P
from .canvas import Art

FRAME = (128, 128)
FEET = (64, 112)
K = 1.7  # hero units to pixels (a soldier is 1.0)

WORDS = {1: "qishi", 2: "kuangzhanshi", 3: "cike"}
# Clip -> number of pictures. Front clips start with "z_", back clips with "b_".
CLIPS = {"stood_1": 4, "stood_2": 6, "run": 6, "att_1": 5, "att_2": 5, "skill_1": 8, "skill_2": 6,
         "injury": 3, "dle": 5}
# The picture of a clip at which its frame events belong (the blow lands, the skill's stages start).
EVENTS = {"att_1": [2], "att_2": [2], "skill_1": [3, 6], "skill_2": [3]}

LOOKS = {
    1: dict(armour=P.STEEL, trim=P.GOLD, cloth=(236, 232, 222), skin=P.SKIN, build=1.0, shoulders=1.0),
    2: dict(armour=(132, 90, 56), trim=(190, 150, 80), cloth=(118, 80, 48), skin=(226, 172, 128), build=1.15,
            shoulders=1.3),
    3: dict(armour=(74, 60, 108), trim=(110, 214, 206), cloth=(60, 48, 88), skin=P.SKIN, build=1.0,
            shoulders=0.85),
}


class HeroPose:
    def __init__(self, **kw):
        self.stride = kw.get("stride", 0.0)      # -1..1 legs apart
        self.crouch = kw.get("crouch", 0.0)      # 0..1 knees bent, hips lowered
        self.lean = kw.get("lean", 0.0)          # degrees, forward positive
        self.bob = kw.get("bob", 0.0)            # units, up negative
        self.jump = kw.get("jump", 0.0)          # units above the ground
        self.near_arm = kw.get("near_arm", 30.0)  # degrees from hanging down, forward positive
        self.near_bend = kw.get("near_bend", 30.0)
        self.far_arm = kw.get("far_arm", 20.0)
        self.far_bend = kw.get("far_bend", 40.0)
        self.weapon = kw.get("weapon", 70.0)     # degrees from upright, forward positive
        self.off_weapon = kw.get("off_weapon", 60.0)  # the second dagger, the shield's tilt
        self.cape = kw.get("cape", 0.0)          # 0..1 the cape blown back
        self.flash = kw.get("flash", 0)          # a red flash of a blow taken
        self.glow = kw.get("glow", None)         # (colour, strength) an aura
        self.fall = kw.get("fall", 0.0)          # degrees the body has fallen backwards
        self.fade = kw.get("fade", 255)
        self.blur = kw.get("blur", 0.0)          # 0..1 motion streaks behind (the assassin's dash)


def _limb(origin, angle, bend, upper, lower, flip_bend=False):
    """Two-segment limb: `angle` of the upper part from hanging down (forward positive), `bend` at the joint."""
    a1 = math.radians(angle)
    j = (origin[0] + math.sin(a1) * upper, origin[1] + math.cos(a1) * upper)
    a2 = a1 + math.radians(bend if not flip_bend else -bend)
    e = (j[0] + math.sin(a2) * lower, j[1] + math.cos(a2) * lower)
    return j, e


def _dir(angle):
    r = math.radians(angle)
    return math.sin(r), -math.cos(r)


def _sword(a, hand, angle, k, length=17, width=1.6, blade=P.STEEL, guard=P.GOLD, glow=False):
    dx, dy = _dir(angle)
    nx, ny = -dy, dx
    hx, hy = hand
    lw = 0.7 * k
    if glow:
        a.stroke([(hx + dx * 2 * k, hy + dy * 2 * k), (hx + dx * length * k, hy + dy * length * k)], 4.5 * k,
                 (255, 250, 210), shade=0, opacity=90)
    a.stroke([(hx - dx * 3 * k, hy - dy * 3 * k), (hx + dx * 0.5 * k, hy + dy * 0.5 * k)], 1.7 * k, P.LEATHER,
             line=lw)
    a.circle(hx - dx * 3.6 * k, hy - dy * 3.6 * k, 1.1 * k, guard, shade=0.2, line=lw * 0.8)
    a.stroke([(hx + nx * 3.4 * k + dx * k, hy + ny * 3.4 * k + dy * k),
              (hx - nx * 3.4 * k + dx * k, hy - ny * 3.4 * k + dy * k)], 1.4 * k, guard, shade=0.2, line=lw)
    a.poly([(hx + nx * width * k + dx * 1.6 * k, hy + ny * width * k + dy * 1.6 * k),
            (hx + nx * width * 0.8 * k + dx * (length - 2.5) * k, hy + ny * width * 0.8 * k + dy * (length - 2.5) * k),
            (hx + dx * length * k, hy + dy * length * k),
            (hx - nx * width * 0.8 * k + dx * (length - 2.5) * k, hy - ny * width * 0.8 * k + dy * (length - 2.5) * k),
            (hx - nx * width * k + dx * 1.6 * k, hy - ny * width * k + dy * 1.6 * k)], blade, shade=0.3, line=lw,
           gloss=0.3)
    a.line([(hx + dx * 2 * k, hy + dy * 2 * k), (hx + dx * (length - 3) * k, hy + dy * (length - 3) * k)],
           0.35 * k, P.lighten(blade, 0.5), opacity=170)


def _great_axe(a, hand, angle, k):
    dx, dy = _dir(angle)
    nx, ny = -dy, dx
    hx, hy = hand
    lw = 0.7 * k
    a.stroke([(hx - dx * 6 * k, hy - dy * 6 * k), (hx + dx * 13 * k, hy + dy * 13 * k)], 1.9 * k, P.WOOD_DARK,
             shade=0.2, line=lw)
    hx2, hy2 = hx + dx * 10.5 * k, hy + dy * 10.5 * k
    for s in (1, -1):  # two crescent blades
        pts = []
        for i in range(9):
            t = i / 8
            ang = math.pi * (t - 0.5) * 0.95
            r = 6.0 * k
            ox = s * (1.0 + math.cos(ang) * r / k) * k
            oy = math.sin(ang) * r
            pts.append((hx2 + nx * ox + dx * oy, hy2 + ny * ox + dy * oy))
        pts += [(hx2 + dx * 2.6 * k, hy2 + dy * 2.6 * k), (hx2 - dx * 2.6 * k, hy2 - dy * 2.6 * k)]
        a.poly(pts, P.STEEL, shade=0.35, line=lw, gloss=0.2)
    a.circle(hx2, hy2, 1.5 * k, (190, 150, 80), shade=0.3, line=lw)


def _dagger(a, hand, angle, k, colour=(200, 230, 228)):
    dx, dy = _dir(angle)
    nx, ny = -dy, dx
    hx, hy = hand
    lw = 0.6 * k
    a.stroke([(hx - dx * 2 * k, hy - dy * 2 * k), (hx + dx * 0.5 * k, hy + dy * 0.5 * k)], 1.4 * k, (40, 30, 50),
             line=lw)
    a.poly([(hx + nx * 1.5 * k + dx * k, hy + ny * 1.5 * k + dy * k), (hx + dx * 11 * k, hy + dy * 11 * k),
            (hx - nx * 0.6 * k + dx * k, hy - ny * 0.6 * k + dy * k)], colour, shade=0.3, line=lw, gloss=0.3)


def _kite_shield(a, cx, cy, k, tilt, back=False):
    r = math.radians(tilt * 0.2)
    pts = [(-6, -7.5), (6, -7.5), (5.6, 1.5), (0, 10), (-5.6, 1.5)]

    def t(x, y):
        return cx + (x * math.cos(r) - y * math.sin(r)) * k, cy + (x * math.sin(r) + y * math.cos(r)) * k
    a.poly([t(x, y) for x, y in pts], P.GOLD, shade=0.35, line=0.8 * k)
    a.poly([t(x * 0.8, y * 0.8 - 0.3) for x, y in pts], (236, 232, 222) if not back else P.WOOD, shade=0.3)
    if not back:  # a gold cross on white
        a.stroke([t(0, -5), t(0, 6)], 1.4 * k, P.GOLD, line=0.4 * k)
        a.stroke([t(-3.5, -1.5), t(3.5, -1.5)], 1.4 * k, P.GOLD, line=0.4 * k)


def _head(a, kind, cx, cy, k, facing, look, pose):
    lw = 0.8 * k
    r = 4.7 * k
    if kind == 1:
        a.circle(cx, cy, r, P.STEEL, shade=0.4, line=lw)
        if facing == "z":
            a.rrect((cx - 0.2 * k, cy - 1.3 * k, cx + r * 1.05, cy + 0.1 * k), 0.5 * k, P.INK, shade=0)  # visor slit
            a.stroke([(cx + 2.2 * k, cy + 1.2 * k), (cx + 2.2 * k, cy + 3.6 * k)], 0.6 * k, P.STEEL_DARK, line=0)
        # The crest: a gold ridge with a white plume.
        a.stroke([(cx - 3.5 * k, cy - 2.2 * k), (cx - 0.5 * k, cy - r * 1.12), (cx + 2.8 * k, cy - r * 0.9)],
                 1.2 * k, P.GOLD, line=lw * 0.8)
        a.stroke([(cx - 0.5 * k, cy - r * 1.15), (cx - 4.5 * k, cy - r * 1.5), (cx - 8.5 * k - pose.cape * 2 * k,
                  cy - r * 0.9)], 2.4 * k, (246, 244, 236), shade=0.2, line=lw * 0.8)
    elif kind == 2:
        if facing == "z":
            a.circle(cx, cy, r, look["skin"], shade=0.35, line=lw)
            a.circle(cx + 2.3 * k, cy - 0.2 * k, 0.8 * k, P.INK, shade=0)
            a.stroke([(cx + 1.0 * k, cy - 1.5 * k), (cx + 3.6 * k, cy - 0.8 * k)], 0.7 * k, P.INK, line=0)
            # The beard.
            a.poly([(cx - 2.5 * k, cy + 0.8 * k), (cx + 4.4 * k, cy + 1.0 * k), (cx + 2.8 * k, cy + 6.5 * k),
                    (cx - 0.5 * k, cy + 5.0 * k)], (176, 96, 40), shade=0.3, line=lw * 0.8)
        else:
            a.circle(cx, cy, r, (176, 96, 40), shade=0.35, line=lw)
        a.pie((cx - r * 1.08, cy - r * 1.25, cx + r * 1.08, cy + r * 0.85), 180, 360, (150, 140, 130), shade=0.35,
              line=lw)
        for s in (-1, 1):  # horns
            bx = cx + s * r * 0.85
            a.stroke([(bx, cy - r * 0.5), (bx + s * 3.2 * k, cy - r * 1.2), (bx + s * 2.6 * k, cy - r * 2.2),
                      (bx + s * 1.0 * k, cy - r * 2.6)], 1.7 * k, (240, 228, 196), shade=0.2, line=lw * 0.8)
    else:
        hood = look["cloth"]
        a.circle(cx, cy, r * 1.08, hood, shade=0.35, line=lw)
        a.poly([(cx - r * 1.05, cy - 0.5 * k), (cx - r * 1.9 - pose.cape * 2 * k, cy + 3.5 * k),
                (cx - r * 0.6, cy + 2.5 * k)], P.darken(hood, 0.1), shade=0.2, line=lw * 0.8)  # hood tail
        if facing == "z":
            a.ellipse((cx - 0.6 * k, cy - 2.6 * k, cx + r * 1.0, cy + 2.6 * k), (30, 22, 40), shade=0)
            a.ellipse((cx + 0.6 * k, cy - 1.6 * k, cx + r * 0.95, cy + 0.4 * k), look["skin"], shade=0.2)
            a.circle(cx + 2.7 * k, cy - 0.6 * k, 0.65 * k, P.INK, shade=0)
            a.rrect((cx - 0.4 * k, cy + 0.3 * k, cx + r * 1.05, cy + 2.8 * k), 0.8 * k, look["trim"], shade=0.3,
                    line=lw * 0.6)  # the scarf over the mouth


def draw_hero(a, kind, facing, pose, feet=FEET):
    look = LOOKS[kind]
    k = K * look["build"]
    fx, fy = feet
    lw = 0.8 * k
    sh = look["shoulders"]
    lift = pose.jump * k
    hip = (fx, fy - (10.5 - 3.0 * pose.crouch) * k + pose.bob * k - lift)
    lean = math.radians(pose.lean)
    torso = 10.5 * k
    shoulder = (hip[0] + math.sin(lean) * torso, hip[1] - math.cos(lean) * torso)
    neck = (hip[0] + math.sin(lean) * (torso + 4.4 * k), hip[1] - math.cos(lean) * (torso + 4.4 * k))
    back = facing == "b"
    legs = P.darken(look["armour"], 0.25) if kind != 3 else (40, 34, 56)
    boots = (86, 58, 38) if kind != 3 else (30, 26, 40)

    def leg(offset, angle, shade_k):
        origin = (hip[0] + offset * k, hip[1])
        bend = 10 + 50 * pose.crouch + max(0.0, -angle) * 0.6
        j, e = _limb(origin, angle - 25 * pose.crouch, bend, 5.6 * k, 5.6 * k, flip_bend=True)
        colour = P.darken(legs, shade_k)
        a.stroke([origin, j, e], 3.8 * k * (1.1 if kind == 2 else 1.0), colour, shade=0.25, line=lw)
        a.ellipse((e[0] - 2.4 * k, e[1] - 2.0 * k, e[0] + 3.2 * k, e[1] + 1.1 * k), P.darken(boots, shade_k),
                  shade=0.25, line=lw)

    def arm(near, angle, bend, colour):
        origin = (shoulder[0] + (2.8 if near else -2.8) * k * sh, shoulder[1] + 1.2 * k)
        j, e = _limb(origin, angle, bend, 5.0 * k, 4.8 * k)
        a.stroke([origin, j, e], (3.0 if kind != 2 else 3.6) * k, colour, shade=0.25, line=lw)
        a.circle(e[0], e[1], 1.6 * k, look["skin"] if kind != 1 else P.STEEL_DARK, shade=0.3, line=lw * 0.8)
        return e

    arm_colour = look["skin"] if kind == 2 else (look["armour"] if kind == 1 else look["cloth"])
    # The cape (knight) or cloak tail (assassin) behind everything.
    if kind in (1, 3):
        flow = pose.cape
        cape_col = look["cloth"] if kind == 1 else P.darken(look["cloth"], 0.15)
        top = (shoulder[0] - 2.5 * k, shoulder[1] + 0.5 * k)
        bottom_y = hip[1] + (7.5 if kind == 1 else 5.0) * k
        pts = [(top[0] + 4 * k, top[1]), (top[0] - 1.5 * k, top[1]),
               (hip[0] - (7 + 7 * flow) * k, bottom_y - 2 * flow * k),
               (hip[0] - (2 + 3 * flow) * k, bottom_y + 1 * k), (hip[0] + 3 * k, bottom_y - 0.5 * k)]
        a.poly(pts, cape_col if not back else P.lighten(cape_col, 0.05), shade=0.35, line=lw, kind="diag")
    # Far side: far leg, far arm (and in the back view the weapon arm).
    leg(-1.3, -28 * pose.stride, 0.28)
    if not back:
        far_hand = arm(False, pose.far_arm, pose.far_bend, P.darken(arm_colour, 0.25))
        if kind == 3:
            _dagger(a, far_hand, pose.off_weapon, k)
    else:
        near_hand = arm(True, pose.near_arm, pose.near_bend, P.darken(arm_colour, 0.2))
        _weapon_of(a, kind, near_hand, pose.weapon, k, pose)
    leg(1.3, 28 * pose.stride, 0.0)
    # The body.
    w_hip, w_sh = 5.6 * k * sh * 0.9, 6.0 * k * sh
    body = [(hip[0] - w_hip, hip[1] + 2.5 * k), (hip[0] + w_hip, hip[1] + 2.5 * k),
            (shoulder[0] + w_sh, shoulder[1] + 1.4 * k), (shoulder[0] + w_sh * 0.6, shoulder[1] - 1.0 * k),
            (shoulder[0] - w_sh * 0.6, shoulder[1] - 1.0 * k), (shoulder[0] - w_sh, shoulder[1] + 1.4 * k)]
    a.poly(body, look["armour"], shade=0.35, line=lw, kind="horz")
    if kind == 1:  # a white tabard with a gold cross; gold belt
        tab = [(hip[0] - 3.8 * k, hip[1] + 4.5 * k), (hip[0] + 3.8 * k, hip[1] + 4.5 * k),
               (shoulder[0] + 3.6 * k, shoulder[1] + 1.6 * k), (shoulder[0] - 3.6 * k, shoulder[1] + 1.6 * k)]
        a.poly(tab, look["cloth"], shade=0.25, line=lw * 0.8, kind="vert")
        if not back:
            cx, cy = (hip[0] + shoulder[0]) / 2, (hip[1] + shoulder[1]) / 2
            a.stroke([(cx, cy - 3.5 * k), (cx, cy + 3.5 * k)], 1.3 * k, look["trim"], line=0)
            a.stroke([(cx - 2.5 * k, cy - 1.2 * k), (cx + 2.5 * k, cy - 1.2 * k)], 1.3 * k, look["trim"], line=0)
        a.stroke([(hip[0] - 5 * k, hip[1]), (hip[0] + 5 * k, hip[1])], 1.4 * k, look["trim"], line=lw * 0.5)
        # Shoulder plates.
        for s in (-1, 1):
            a.circle(shoulder[0] + s * 4.4 * k, shoulder[1] + 1.0 * k, 2.6 * k, P.STEEL, shade=0.4, line=lw)
    elif kind == 2:  # a fur mantle, a leather kilt with a bronze belt
        a.stroke([(hip[0] - 5.5 * k, hip[1] + 0.5 * k), (hip[0] + 5.5 * k, hip[1] + 0.5 * k)], 2.0 * k, look["trim"],
                 line=lw * 0.6)
        for i in range(5):
            x = shoulder[0] - 6.5 * k + i * 3.2 * k
            a.circle(x, shoulder[1] + 0.3 * k, 2.3 * k, (190, 176, 150), shade=0.3, line=lw * 0.6)
    else:  # a sash
        a.stroke([(shoulder[0] - 4 * k, shoulder[1] + 1 * k), (hip[0] + 4.5 * k, hip[1])], 1.4 * k, look["trim"],
                 line=0)
    if back and kind == 1:
        _kite_shield(a, shoulder[0] - 1 * k, shoulder[1] + 5 * k, k, 0, back=True)
    _head(a, kind, neck[0] + 0.4 * k, neck[1], k, facing, look, pose)
    # Near side, in front.
    if not back:
        if kind == 1:
            _kite_shield(a, shoulder[0] - 1.5 * k + math.sin(math.radians(pose.far_arm)) * 4 * k,
                         hip[1] - 5.0 * k, k, pose.off_weapon - 60)
        near_hand = arm(True, pose.near_arm, pose.near_bend, arm_colour)
        _weapon_of(a, kind, near_hand, pose.weapon, k, pose)
        a.circle(near_hand[0], near_hand[1], 1.6 * k, look["skin"] if kind != 1 else P.STEEL_DARK, shade=0.3,
                 line=lw * 0.8)
    else:
        far_hand = arm(False, pose.far_arm, pose.far_bend, arm_colour)
        if kind == 3:
            _dagger(a, far_hand, pose.off_weapon, k)


def _weapon_of(a, kind, hand, angle, k, pose):
    if kind == 1:
        _sword(a, hand, angle, k, glow=pose.glow is not None)
    elif kind == 2:
        _great_axe(a, hand, angle, k)
    else:
        _dagger(a, hand, angle, k)


def hero_picture(kind, facing, pose):
    a = Art(*FRAME)
    lift = pose.jump * K
    a.ground_shadow(FEET[0] + 3, FEET[1], 15 - min(8.0, lift * 0.2), 4.2)
    if pose.glow and pose.glow[1] > 0:  # an aura behind the figure, kept out of its outline
        colour, strength = pose.glow
        glow = Art(*FRAME)
        glow.ellipse((FEET[0] - 26, FEET[1] - 70 - lift, FEET[0] + 26, FEET[1] + 4 - lift), colour, shade=0,
                     opacity=int(strength))
        glow.blur(5)
        a._add_under(glow.im)
    if pose.blur:  # after-images of a dash, behind the figure
        for dx, op in ((-18, 60), (-10, 100)):
            ghost = Art(*FRAME)
            draw_hero(ghost, kind, facing, pose)
            ghost.im = ghost.im.convert("LA").convert("RGBA")
            ghost.fade(int(op * pose.blur))
            layer = Art(*FRAME)
            layer.layer(ghost, (dx * pose.blur, 0))
            a._add_under(layer.im)
    body = Art(*FRAME)
    draw_hero(body, kind, facing, pose)
    if pose.fall:
        body = body.transformed(pose.fall, centre=(FEET[0] - 3, FEET[1] - 1))
    shift = pose.fall / 90 * 16
    a.layer(body, (shift, 0))
    if pose.flash:
        red = Art(*FRAME)
        red.im = body.im.copy()
        alpha = red.im.getchannel("A").point(lambda v: v * pose.flash // 255)
        red.im.paste((255, 80, 60, 255), (0, 0, red.im.width, red.im.height))
        red.im.putalpha(alpha)
        a.layer(red, (shift, 0))
    a.outline(1.0)
    if pose.fade < 255:
        a.fade(pose.fade)
    return a.finish()


# ---- the clips -------------------------------------------------------------------------------------------

def _rest(kind):
    """The stance between actions, per hero."""
    if kind == 1:
        return dict(near_arm=25, near_bend=40, far_arm=35, far_bend=50, weapon=55, off_weapon=60)
    if kind == 2:
        return dict(near_arm=35, near_bend=50, far_arm=50, far_bend=40, weapon=20, crouch=0.15)
    return dict(near_arm=40, near_bend=60, far_arm=55, far_bend=70, weapon=100, off_weapon=120, crouch=0.3,
                lean=8)


def clip_poses(kind, clip):
    rest = _rest(kind)
    n = CLIPS[clip]

    def p(**kw):
        d = dict(rest)
        d.update(kw)
        return HeroPose(**d)
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        if clip == "stood_1":
            out.append(p(bob=0.6 * math.sin(math.pi * t), cape=0.1 * math.sin(math.pi * t)))
        elif clip == "stood_2":  # a flourish: the weapon raised and lowered
            up = math.sin(math.pi * t)
            if kind == 1:
                out.append(p(near_arm=25 + 130 * up, near_bend=40 - 30 * up, weapon=55 + 125 * up, cape=0.2 * up))
            elif kind == 2:
                out.append(p(near_arm=35 + 110 * up, far_arm=50 + 100 * up, weapon=20 - 20 * up, bob=-0.8 * up,
                             crouch=0.15 - 0.1 * up))
            else:
                out.append(p(weapon=100 + 360 * t, near_arm=40 + 40 * up, off_weapon=120 - 40 * up))
        elif clip == "run":
            s = math.sin(2 * math.pi * i / n)
            out.append(p(stride=s, bob=-1.0 * abs(math.cos(2 * math.pi * i / n)), lean=rest.get("lean", 0) + 12,
                         near_arm=rest["near_arm"] - 25 * s, far_arm=rest["far_arm"] + 25 * s, cape=0.7))
        elif clip in ("att_1", "att_2"):
            # windup, windup, strike, follow-through, recover
            if clip == "att_1":
                keys = [(165, 10, -40), (185, 0, -60), (85, 10, 100), (35, 20, 150), (25, 40, rest["weapon"])]
            else:
                keys = [(50, 80, 60), (30, 110, 70), (95, 5, 90), (90, 10, 95), (40, 40, rest["weapon"])]
            if kind == 2:
                keys = [(170, 20, -50), (190, 10, -70), (100, 10, 125), (40, 20, 160), (35, 50, rest["weapon"])] \
                    if clip == "att_1" else [(60, 40, 20), (20, 60, -30), (90, 10, 60), (100, 0, 120), (35, 50, 20)]
            if kind == 3:
                keys = [(30, 110, 40), (10, 120, 20), (100, 0, 95), (90, 10, 110), (40, 60, 100)] \
                    if clip == "att_1" else [(60, 90, 160), (80, 60, 200), (110, 0, 90), (70, 30, 60), (40, 60, 100)]
            na, nb, wp = keys[i]
            strike = i in (2, 3)
            out.append(p(near_arm=na, near_bend=nb, weapon=wp, lean=rest.get("lean", 0) + (14 if strike else -4),
                         stride=0.5 if strike else -0.2, far_arm=rest["far_arm"] + (30 if kind == 3 and strike else 0),
                         off_weapon=rest.get("off_weapon", 60) + (40 if kind == 3 and strike and clip == "att_2" else 0)))
        elif clip == "skill_1":
            if kind == 1:  # a wheeling cut: gather, raise, sweep all round
                keys = [(20, 40, 40, 0.3), (160, 10, -30, 0.2), (185, 0, -60, 0.0), (100, 0, 120, 0.3),
                        (60, 0, 90, 0.5), (20, 0, 60, 0.6), (10, 20, 120, 0.4), (25, 40, 55, 0.1)]
                na, nb, wp, cr = keys[i]
                out.append(p(near_arm=na, near_bend=nb, weapon=wp, crouch=cr, lean=10 if i >= 3 else -6,
                             glow=((255, 240, 170), 70) if 2 <= i <= 6 else None, cape=0.3 + 0.5 * (i >= 3)))
            elif kind == 2:  # a leap and a blow that shakes the road
                jump = [0, 0, 3, 5, 2, 0, 0, 0][i]
                keys = [(40, 40, 10), (160, 20, -40), (180, 10, -60), (170, 10, -30), (100, 10, 90),
                        (60, 10, 140), (50, 20, 150), (35, 50, 20)]
                na, nb, wp = keys[i]
                out.append(p(near_arm=na, near_bend=nb, far_arm=na + 10, weapon=wp, jump=jump,
                             crouch=[0.5, 0.6, 0, 0, 0.2, 0.8, 0.6, 0.15][i], lean=[0, -8, -5, 0, 20, 28, 20, 0][i]))
            else:  # a dash through shadow: crouch, vanish in a streak, strike from behind
                out.append(p(crouch=[0.6, 0.7, 0.3, 0.2, 0.4, 0.5, 0.4, 0.3][i],
                             lean=[10, 20, 30, 30, 25, 20, 15, 8][i], blur=[0, 0.4, 1, 1, 0.6, 0.2, 0, 0][i],
                             fade=[255, 220, 150, 150, 200, 255, 255, 255][i],
                             near_arm=[40, 60, 100, 110, 110, 90, 60, 40][i], weapon=[100, 120, 90, 90, 80, 60, 80, 100][i],
                             off_weapon=[120, 100, 80, 80, 60, 140, 140, 120][i], stride=[0, 0.3, 0.8, 0.8, 0.5, 0, 0, 0][i]))
        elif clip == "skill_2":
            up = math.sin(math.pi * min(1.0, t * 1.3))
            if kind == 1:  # the sword raised to the sky: a heal
                out.append(p(near_arm=25 + 150 * up, near_bend=10, weapon=55 + 125 * up, glow=((190, 255, 170), 90 * up)))
            elif kind == 2:  # arms spread, skin turning to iron
                out.append(p(near_arm=35 + 60 * up, far_arm=50 + 60 * up, crouch=0.15 + 0.3 * up,
                             glow=((200, 210, 230), 100 * up), weapon=20 + 30 * up))
            else:  # a crouch, the blades crossed: a frenzy
                out.append(p(crouch=0.3 + 0.4 * up, near_arm=40 + 60 * up, far_arm=55 + 60 * up, weapon=100 - 60 * up,
                             off_weapon=120 + 40 * up, glow=((190, 120, 255), 80 * up)))
        elif clip == "injury":
            out.append(p(lean=[-16, -10, -4][i], flash=[150, 60, 0][i], near_arm=rest["near_arm"] + [30, 15, 0][i],
                         bob=[0.8, 0.4, 0][i]))
        elif clip == "dle":
            out.append(p(fall=[0, 25, 60, 88, 92][i], flash=[130, 0, 0, 0, 0][i], near_arm=rest["near_arm"] + 40 * t,
                         weapon=rest["weapon"] + 60 * t, fade=[255, 255, 255, 230, 170][i], lean=-10 * t))
    return out


def clip_frames(kind, clip, facing):
    """The pictures of one clip: facing "z" (front) or "b" (back)."""
    return [hero_picture(kind, facing, pose) for pose in clip_poses(kind, clip)]


def portrait(kind, size=84):
    """The hero's head and shoulders in a round frame, for icons."""
    a = Art(size, size)
    c = size / 2
    a.circle(c, c, size * 0.46, P.GOLD, shade=0.35, line=1.3)
    a.circle(c, c, size * 0.4, [(0, 0, 0), (70, 96, 150), (150, 70, 50), (90, 60, 130)][kind], shade=0.35)
    fig = Art(*FRAME)
    draw_hero(fig, kind, "z", HeroPose(**_rest(kind)))
    fig.outline(1.0)
    pic = fig.finish()
    crop = pic.crop((FEET[0] - 25, FEET[1] - 68, FEET[0] + 25, FEET[1] - 18)).resize((int(size * 0.8),) * 2, 1)
    mask = Art(size, size)
    mask.circle(c, c, size * 0.4, (255, 255, 255), shade=0)
    m = mask.finish().getchannel("A")
    layer = Art(size, size)
    layer.paste(crop, (c - crop.width / 2, c - crop.height / 2 + size * 0.05))
    inside = layer.finish()
    inside.putalpha(ImageChops.multiply(inside.getchannel("A"), m))
    a.paste(inside, (0, 0))
    a.drop_shadow(dy=2, blur=1.2)
    return a.finish()
