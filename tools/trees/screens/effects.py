"""The looping effects the menu screens play: the red point over a home button, the four decorations of the
home hub and the border of the claimable login-gift card. Each is a small node tree whose timeline animates its
sprites over the frame range the game plays."""
from nodes import node, sprite, timeline, track
from registry import layout


def _tree(children, last_frame, tracks):
    return {"root": node("Root", children=children), "timeline": timeline(last_frame, tracks)}


@layout("GameAnimation/tanhao.csb")
def red_point():
    # A bounce every 36 frames: up and larger, then back.
    return _tree([sprite("Point", frame="ui_redpoint.png")], 35, [
        track("Point", "scale", [(0, [1.0, 1.0]), (8, [1.25, 1.25]), (16, [0.95, 0.95]), (22, [1.05, 1.05]),
                                 (28, [1.0, 1.0]), (35, [1.0, 1.0])]),
        track("Point", "position", [(0, [0, 0]), (8, [0, 6]), (16, [0, 0]), (35, [0, 0])]),
    ])


@layout("GameEffect/effect_UI_chuansongmen.csb")
def portal():
    # Nine rays turned by one ray's step in ten frames: a seamless loop; the glow breathes with it.
    return _tree([sprite("Ring", frame="homelayer_fx_portal.png", opacity=200)], 9, [
        track("Ring", "rotation", [(0, 0), (9, 36)]),
        track("Ring", "opacity", [(0, 190), (5, 230), (9, 190)]),
    ])


@layout("GameEffect/effect_UI_baoshi_shanguang.csb")
def gem_sparkle():
    # Three glints above the talents tile, each flaring in turn.
    spots = [(-62, 112), (8, 126), (70, 106)]
    children = [sprite("Spark%d" % k, frame="homelayer_fx_spark.png", at=at, scale=0.0) for k, at in enumerate(spots)]
    tracks = []
    for k in range(3):
        start = k * 15
        tracks.append(track("Spark%d" % k, "scale", [(start, [0.0, 0.0]), (start + 6, [1.1, 1.1]),
                                                     (start + 14, [0.0, 0.0]), (45, [0.0, 0.0])]))
        tracks.append(track("Spark%d" % k, "rotation", [(start, 0), (start + 14, 45)]))
    return _tree(children, 45, tracks)


def _cycle(offset, period, at, step=5):
    """Keys of one trip that starts at frame `offset` and wraps round a loop of `period` frames, sampled every
    `step` frames: at(p) gives the value at the trip's phase p (0 to 1)."""
    last = period - 1
    frames = sorted({f for f in range(0, period, step)} | {last, offset} | ({offset - 1} if offset else set()))
    return [(f, at(((f - offset) % period) / last)) for f in frames]


@layout("GameEffect/effect_UI_yan.csb")
def smoke():
    # Three puffs rising from behind the props tile in turn, growing and fading on the way up.
    children = [sprite("Puff%d" % k, frame="homelayer_fx_smoke.png", at=(30, 84), opacity=0) for k in range(3)]
    tracks = []
    for k in range(3):
        offset = k * 20
        tracks.append(track("Puff%d" % k, "position",
                            _cycle(offset, 61, lambda p, k=k: [round(28 + (14 + 6 * k) * p, 2), round(84 + 90 * p, 2)])))
        tracks.append(track("Puff%d" % k, "scale", _cycle(offset, 61, lambda p: [round(0.5 + 0.8 * p, 3)] * 2)))
        tracks.append(track("Puff%d" % k, "opacity",
                            _cycle(offset, 61, lambda p: int(round(190 * min(1.0, p * 6) * (1.0 - p))))))
    return _tree(children, 60, tracks)


@layout("GameEffect/effect_UI_fuwen.csb")
def runes():
    # Three runes floating above the tasks tile, glowing one after the other.
    spots = [(-56, 110), (0, 124), (56, 110)]
    children = [sprite("Rune%d" % (k + 1), frame="homelayer_fx_rune%d.png" % (k + 1), at=at, opacity=60)
                for k, at in enumerate(spots)]
    tracks = []
    for k in range(3):
        peak = 6 + k * 12  # 6, 18, 30: each glows for a third of the loop
        keys = [(0, 60)] + ([(peak - 6, 60)] if peak > 6 else []) + [(peak, 255), (peak + 9, 60), (40, 60)]
        tracks.append(track("Rune%d" % (k + 1), "opacity", keys))
        tracks.append(track("Rune%d" % (k + 1), "position", [(0, list(spots[k])), (20, [spots[k][0], spots[k][1] + 6]),
                                                             (40, list(spots[k]))]))
    return _tree(children, 40, tracks)


@layout("GameEffect/effect_UI_biankuang.csb")
def card_border():
    # The claimable day card's glowing frame, pulsing over 31 frames.
    return _tree([sprite("Border", frame="logingiftlayer_border.png", opacity=140)], 30, [
        track("Border", "opacity", [(0, 120), (15, 255), (30, 120)]),
        track("Border", "scale", [(0, [1.0, 1.0]), (15, [1.02, 1.02]), (30, [1.0, 1.0])]),
    ])
