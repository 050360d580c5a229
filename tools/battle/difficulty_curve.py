#!/usr/bin/python3
"""Draws the campaign's difficulty curve from battle_sim runs.

    /usr/bin/python3 tools/battle/difficulty_curve.py [--sim build/tools/battle/battle_sim] [--jobs 6]
                                                      [--out docs/campaign/difficulty_curve.png]

Every map (ids 0 to 44) is played by battle_sim with seed 1 and a fresh player (tower level 1, no hero, no
props): by the greedy player looking at the field four times a second (the default), by slower greedy players
that look every 1.5, 3 and 6 s (`--think`), and by the idle player. The picture shows per map the default
player's time to win and the outcomes of the slower players; the same numbers go to a JSON file beside it
(`difficulty_curve.json`). Run it after changing the campaign's content, and commit both files.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAPS = range(45)
MODULE = 15  # maps per module
THINKS = [1.5, 3.0, 6.0]
LIMIT = 600.0  # seconds of battle time
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

WIN, LOSE, UNDECIDED = (46, 150, 70), (205, 50, 40), (150, 150, 150)
INK, GRID, PAPER = (40, 40, 48), (222, 222, 228), (252, 252, 250)
BANDS = [(236, 244, 252), (246, 240, 230), (246, 234, 236)]
BAR = (70, 110, 200)


def play(sim, m, player, think=None):
    args = [sim, "--map", str(m), "--seed", "1", "--seconds", "%g" % LIMIT, "--player", player]
    if think is not None:
        args += ["--think", "%g" % think]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    result = json.loads(out.strip().splitlines()[-1])
    return {"outcome": result["outcome"], "seconds": result["battle_seconds"]}


def run_all(sim, jobs):
    tasks = [(m, "default", "greedy", None) for m in MAPS]
    tasks += [(m, "think %g" % t, "greedy", t) for m in MAPS for t in THINKS]
    tasks += [(m, "idle", "idle", None) for m in MAPS]
    results = {str(m): {} for m in MAPS}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        done = pool.map(lambda task: (task, play(sim, task[0], task[2], task[3])), tasks)
        for (m, name, _, _), result in done:
            results[str(m)][name] = result
    return results


def medians(results):
    out = []
    for k in range(3):
        wins = [results[str(m)]["default"]["seconds"] for m in range(k * MODULE, (k + 1) * MODULE)
                if results[str(m)]["default"]["outcome"] == "win"]
        out.append(statistics.median(wins) if wins else None)
    return out


def draw(results, path):
    W, H = 1800, 900
    left, right, top = 170, 40, 90
    chart_h = 520
    rows_top = top + chart_h + 70
    row_h = 54
    img = Image.new("RGB", (W, H), PAPER)
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT, 18)
    small = ImageFont.truetype(FONT, 15)
    bold = ImageFont.truetype(FONT_BOLD, 26)
    step = (W - left - right) / len(MAPS)

    def x_of(m):
        return left + (m + 0.5) * step

    def y_of(seconds):
        return top + chart_h - chart_h * min(seconds, LIMIT) / LIMIT

    d.text((left, 24), "The campaign's difficulty: battle_sim on every map, seed 1, a fresh player", fill=INK,
           font=bold)
    bottom = rows_top + row_h * len(THINKS)
    for k in range(3):
        x0, x1 = left + k * MODULE * step, left + (k + 1) * MODULE * step
        d.rectangle([x0, top, x1, bottom], fill=BANDS[k])
        d.text((x0 + 8, top + 6), "module %d: maps %d to %d" % (k + 1, k * MODULE, (k + 1) * MODULE - 1), fill=INK,
               font=f)
    for s in range(0, int(LIMIT) + 1, 100):
        y = y_of(s)
        d.line([left, y, W - right, y], fill=GRID if s else INK, width=1)
        d.text((left - 12, y), "%d s" % s, fill=INK, font=small, anchor="rm")
    d.text((left - 12, top - 12), "time to win", fill=INK, font=f, anchor="rb")
    for m in MAPS:
        r = results[str(m)]["default"]
        x = x_of(m)
        if r["outcome"] == "win":
            d.rectangle([x - step * 0.32, y_of(r["seconds"]), x + step * 0.32, y_of(0)], fill=BAR)
        else:
            d.text((x, y_of(0) - 12), "?", fill=LOSE, font=f, anchor="mm")
        d.text((x, y_of(0) + 14), str(m), fill=INK, font=small, anchor="mm")
    for k, median in enumerate(medians(results)):
        if median is None:
            continue
        x0, x1 = left + k * MODULE * step, left + (k + 1) * MODULE * step
        y = y_of(median)
        d.line([x0 + 4, y, x1 - 4, y], fill=(230, 140, 30), width=3)
        label = "median %.0f s" % median
        box = d.textbbox((x0 + 10, top + 30), label, font=f)
        d.rectangle([box[0] - 4, box[1] - 3, box[2] + 4, box[3] + 3], fill=PAPER, outline=(230, 140, 30))
        d.text((x0 + 10, top + 30), label, fill=(180, 100, 10), font=f)
    d.text((left, top + chart_h + 32), "map id; bars: the default greedy player (four looks a second), its battle "
           "time to win", fill=INK, font=f)
    for j, think in enumerate(THINKS):
        y = rows_top + j * row_h + row_h / 2
        d.line([left, rows_top + j * row_h, W - right, rows_top + j * row_h], fill=GRID)
        d.text((left - 12, y), "looks every %g s" % think, fill=INK, font=small, anchor="rm")
        for m in MAPS:
            r = results[str(m)]["think %g" % think]
            x, rad = x_of(m), step * 0.28
            if r["outcome"] == "win":
                d.ellipse([x - rad, y - rad, x + rad, y + rad], fill=WIN)
            elif r["outcome"] == "lose":
                d.line([x - rad, y - rad, x + rad, y + rad], fill=LOSE, width=5)
                d.line([x - rad, y + rad, x + rad, y - rad], fill=LOSE, width=5)
            else:
                d.ellipse([x - rad, y - rad, x + rad, y + rad], outline=UNDECIDED, width=3)
    ly = bottom + 22
    lx = left
    for colour, label, kind in ((WIN, "won", "dot"), (LOSE, "lost", "cross"),
                                (UNDECIDED, "undecided after 10 minutes", "ring")):
        if kind == "dot":
            d.ellipse([lx, ly - 8, lx + 16, ly + 8], fill=colour)
        elif kind == "cross":
            d.line([lx, ly - 8, lx + 16, ly + 8], fill=colour, width=4)
            d.line([lx, ly + 8, lx + 16, ly - 8], fill=colour, width=4)
        else:
            d.ellipse([lx, ly - 8, lx + 16, ly + 8], outline=colour, width=3)
        d.text((lx + 24, ly), label, fill=INK, font=f, anchor="lm")
        lx += 60 + d.textlength(label, font=f)
    idle_lost = sum(results[str(m)]["idle"]["outcome"] == "lose" for m in MAPS)
    d.text((W - right, ly), "the idle player loses %d of %d maps" % (idle_lost, len(MAPS)), fill=INK, font=f,
           anchor="rm")
    img.save(path, optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "tools", "battle", "battle_sim"))
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "campaign", "difficulty_curve.png"))
    args = parser.parse_args()
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    results = run_all(args.sim, args.jobs)
    with open(os.path.splitext(args.out)[0] + ".json", "w") as f:
        json.dump({"medians": medians(results), "maps": results}, f, indent=1, sort_keys=True)
        f.write("\n")
    draw(results, args.out)
    print("wrote %s" % args.out)


if __name__ == "__main__":
    main()
