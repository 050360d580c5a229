"""The heroes' sheets: "GameAnimation/qishi" (hero 1, the knight), "GameAnimation/kuangzhanshi" (hero 2, the
berserker) and "GameAnimation/cike" (hero 3, the assassin). Frames "<word>_<z|b>_<clip>_NN.png" for every clip
of the skeletons (z front, b back), 128 x 128 with the feet at (64, 112). See docs/art/frames.md."""
from kit import heroes, sheet


def hero_frames(kind):
    word = heroes.WORDS[kind]
    frames = {}
    for facing in ("z", "b"):
        for clip, count in heroes.CLIPS.items():
            cache = {}

            def picture(i, clip=clip, facing=facing, cache=cache):
                if not cache:
                    cache["frames"] = heroes.clip_frames(kind, clip, facing)
                return cache["frames"][i]
            for i in range(count):
                frames["%s_%s_%s_%02d.png" % (word, facing, clip, i)] = (lambda i=i, fn=picture: fn(i))
    return frames


for _kind, _word in heroes.WORDS.items():
    sheet.sheet("GameAnimation/%s" % _word)(lambda k=_kind: hero_frames(k))
