#!/usr/bin/python3
"""The game's window measured from outside, side by side with a bare SDL window program (bench/window/bare_window).

  measure_window.py idle [--runs N] [--settle S] [--seconds T] [--build DIR]

Starts the game in its window on the home hub (a data directory past the first visit's guide and the daily gift),
waits S seconds for the start-up to end, then takes the CPU time the process spends over T seconds of wall time
(user and system, all threads) and its resident memory (VmRSS at the end, VmHWM the peak). The bare window runs
the same way right after it, run for run, and the medians of both are printed with their ratio. The video driver is
the caller's: SDL_VIDEODRIVER=dummy for the CPU goal, a virtual X server (xvfb-run -a -s "-screen 0 1280x720x24")
for what a desktop does. SDL_AUDIODRIVER is dummy unless set. Extra environment for the game alone goes after
--game-env NAME=VALUE (repeatable), for example SDL_FRAMEBUFFER_ACCELERATION=0.
"""

import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def prepare_data_dir(game, directory):
    """A data directory as the game makes it on its first start, past the home guide and the daily gift."""
    script = os.path.join(directory, "first.txt")
    with open(script, "w") as out:
        out.write("frames 240\nexpect scene 2\nquit\n")
    data = os.path.join(directory, "data")
    subprocess.run([game, "--headless", "--data-dir", data, "--script", script], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    db = sqlite3.connect(os.path.join(data, "KelvarinDB.db"))
    db.execute("UPDATE LoginGift SET rewardFinish = 1")
    db.commit()
    db.close()
    return data


def ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime (fields 14 and 15 of the line)


def memory(pid):
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM", "Threads"):
                values[key] = int(rest.split()[0])
    return values


def sample(command, env, settle, seconds):
    """CPU share over `seconds` after `settle`, and the memory at the end, of one run of `command`."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if process.poll() is not None:
            raise RuntimeError("%s ended early (exit %d)" % (command[0], process.returncode))
        clock = os.sysconf("SC_CLK_TCK")
        t0, c0 = time.monotonic(), ticks(process.pid)
        time.sleep(seconds)
        t1, c1 = time.monotonic(), ticks(process.pid)
        mem = memory(process.pid)
        return {"cpu": (c1 - c0) / clock / (t1 - t0), "rss": mem["VmRSS"] / 1024.0, "hwm": mem["VmHWM"] / 1024.0,
                "threads": mem.get("Threads", 0)}
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def idle(args):
    game = os.path.join(args.build, "ostrovel")
    bare = os.path.join(args.build, "bench", "bare_window")
    work = tempfile.mkdtemp(prefix="ostrovel-window-")
    try:
        data = prepare_data_dir(game, work)
        env = dict(os.environ)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        game_env = dict(env)
        for pair in args.game_env:
            name, _, value = pair.partition("=")
            game_env[name] = value
        runs = {"game": [], "bare": []}
        for run in range(args.runs):
            runs["game"].append(sample([game, "--data-dir", data], game_env, args.settle, args.seconds))
            runs["bare"].append(sample([bare], env, 1.0, args.seconds))
        print("load average before and after: %s" % " ".join("%.1f" % x for x in os.getloadavg()))
        print("video driver: %s; %d runs of %.0f s" % (env.get("SDL_VIDEODRIVER", "(SDL's choice)"), args.runs,
                                                      args.seconds))
        for key, unit in (("cpu", "of a core"), ("rss", "MiB"), ("hwm", "MiB"), ("threads", "")):
            game_values = [r[key] for r in runs["game"]]
            bare_values = [r[key] for r in runs["bare"]]
            ratios = [g / b for g, b in zip(game_values, bare_values) if b]
            print("%-8s game median %8.3f (min %.3f max %.3f)   bare window median %8.3f   ratio median %s %s" %
                  (key, statistics.median(game_values), min(game_values), max(game_values),
                   statistics.median(bare_values), "%.2f" % statistics.median(ratios) if ratios else "-", unit))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["idle"])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=5.0)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--game-env", action="append", default=[])
    args = parser.parse_args()
    if args.mode == "idle":
        idle(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
