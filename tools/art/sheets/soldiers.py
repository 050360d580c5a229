"""The soldier sheets, one per soldier kind: "GameLayer/soldier_100" to "soldier_108". Each holds the four
sides' frames "<side>soldier_<face|back><move|dead>_NN.png" (48 x 48, feet at the bottom centre), walking in
the kind's number of frames and falling in its number of death frames."""
from kit import figures, palette as P, sheet

# Soldier kind -> (walk frames, death frames) per facing, as the game plays them.
FRAME_COUNTS = {100: (2, 4), 101: (2, 4), 102: (4, 3), 103: (2, 3), 104: (3, 3), 105: (2, 3),
                106: (2, 4), 107: (2, 4), 108: (2, 4)}


def soldier_frames(kind):
    walk, death = FRAME_COUNTS[kind]
    frames = {}
    for side in range(4):
        prefix = P.SIDES[side].prefix
        for facing in ("face", "back"):
            for i, pose in enumerate(figures.walk_poses(walk, kind)):
                frames["%ssoldier_%smove_%02d.png" % (prefix, facing, i)] = \
                    (lambda s=side, f=facing, p=pose: figures.soldier(s, kind, f, p).finish())
            falls = {}

            def fall(i, s=side, f=facing, cache=falls):
                if not cache:
                    cache["frames"] = figures.death_frames(s, kind, f, death)
                return cache["frames"][i]
            for i in range(death):
                frames["%ssoldier_%sdead_%02d.png" % (prefix, facing, i)] = (lambda i=i, fn=fall: fn(i))
    return frames


for _kind in FRAME_COUNTS:
    sheet.sheet("GameLayer/soldier_%03d" % _kind, alternative=True)(lambda k=_kind: soldier_frames(k))
