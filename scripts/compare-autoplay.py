#!/usr/bin/python3
"""Plays the same autoplayed seeds with two lather programs and prints what each paid and knocked loose.

    scripts/compare-autoplay.py OLD_LATHER NEW_LATHER [--seeds 1-10] [--frames 12000]

Each run is a normal start: the bot takes the day's reward, a tap on Play goes to the cutting scene,
and the bot plays on from there (cutting, making, filling, peeling). For each seed and program it
prints the coins saved, the cells knocked loose (from the debug log's "Cell '...' knocked loose"
lines, in order) and the scenes loaded, then whether the two agree: the whole debug log, line by
line, without the frame report, and every saved key but the claim's wall-clock time. Exit 1 when
any seed differs.
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

# The Play button of the menu at the default 720 x 1280 screen, pixels from the bottom-left.
PLAY_TAP = '{"frame": 400, "down": [360, 220]}\n{"frame": 402, "up": [360, 220]}\n'


def run(lather, seed, frames, work):
    data = os.path.join(work, f"data-{seed}-{hashlib.sha1(lather.encode()).hexdigest()[:8]}")
    script = os.path.join(work, "play.jsonl")
    with open(script, "w") as f:
        f.write(PLAY_TAP)
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    out = subprocess.run([lather, "--headless", "--autoplay", "--seed", str(seed), "--frames", str(frames),
                          "--log-level", "debug", "--input", script, "--data-dir", data],
                         capture_output=True, text=True, env=env)
    if out.returncode != 0:
        sys.exit(f"{lather} --seed {seed} exited with {out.returncode}:\n{out.stderr[-2000:]}")
    log = [line for line in (out.stdout + out.stderr).splitlines() if "Frame work over" not in line]
    dump = subprocess.run([lather, "store", "dump", "--data-dir", data], capture_output=True, text=True).stdout
    store = {}
    for line in dump.splitlines():
        key, kind, value = line.split("\t", 2)
        if key != "Reward_Claim_Datetime":
            store[key] = (kind, value)
    return log, store


def summary(log, store):
    cells = [line for line in log if "knocked loose" in line]
    scenes = [line.split("'")[1] for line in log if line.endswith("loaded") and "Scene '" in line]
    digest = hashlib.sha1("\n".join(cells).encode()).hexdigest()[:12]
    coins = store.get("coins", ("int", "?"))[1]
    return f"coins {coins:>5}  cells knocked loose {len(cells):4} (order {digest})  scenes {' '.join(scenes)}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--seeds", default="1-10")
    parser.add_argument("--frames", type=int, default=12000)
    args = parser.parse_args()
    first, _, last = args.seeds.partition("-")
    seeds = range(int(first), int(last or first) + 1)
    differ = 0
    with tempfile.TemporaryDirectory() as work:
        for seed in seeds:
            old_log, old_store = run(os.path.abspath(args.old), seed, args.frames, work)
            new_log, new_store = run(os.path.abspath(args.new), seed, args.frames, work)
            same = old_log == new_log and old_store == new_store
            differ += not same
            print(f"seed {seed:2} old: {summary(old_log, old_store)}")
            print(f"seed {seed:2} new: {summary(new_log, new_store)}")
            if same:
                print(f"seed {seed:2} same: {len(old_log)} log lines, {len(old_store)} saved keys")
            else:
                for i, (a, b) in enumerate(zip(old_log + [""] * len(new_log), new_log + [""] * len(old_log))):
                    if a != b:
                        print(f"seed {seed:2} DIFFERS at log line {i + 1}:\n  old: {a}\n  new: {b}")
                        break
                else:
                    print(f"seed {seed:2} DIFFERS in the store: {sorted(set(old_store.items()) ^ set(new_store.items()))}")
    print("all seeds the same" if differ == 0 else f"{differ} seed(s) differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
