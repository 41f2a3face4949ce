#!/usr/bin/env python3
"""Times the taps of the schoolyard's skill-game scripts (content/autoplay/hoops-*.json and
penalty-*.json) against the game itself, and writes their steps again.

Each tap of those scripts waits a fixed time after the line that ends the turn before it (the level's
start, a release, a goal, a save). Those times follow from the content: the meter's steps, the throw's
release, the arrow's swing, the keeper's walk. When one of them changes, this tool plays the level
headless with the release build, tap after tap: for each tap it tries every delay of a range and keeps
the middle of the first (hoops) or the longest (penalties) run of delays that give the wanted turn, then
goes on from there. The comment at the top of each script is kept; the steps are written anew.

    python3 tools/autoplay/time_taps.py [--bin build/release/app/oakrill] [--content content] [NAME...]

NAME is hoops-win, hoops-lose, penalty-win or penalty-lose (all four when none is given).
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HOOPS_TAP = "Activities/Hoops/HoopsCanvas/Throw"
KICK_TAP = "Activities/Penalty Shoot-out/PenaltyCanvas/Kick"
FRAME = 1 / 60


def hoops(power, throws, final):
    """Throws at `power`: the first once the level's cover has lifted, each next 2 s after a release
    plus the meter's way round back to the same value."""
    release = "BasketBall 'Thrower': ball thrown at power %d" % power
    return {"activity": 3, "start": "Hoops Activity Start", "tap": HOOPS_TAP, "turns": throws,
            "first": (2.0, 5.0, FRAME), "next": (3.9, 4.8, FRAME), "pick": "first",
            "wanted": lambda out, k: out.count(release + "\n") == k and out.count("ball thrown at") == k,
            "sync": lambda k: release, "final": final}


def penalties(goals, turns, final):
    """Kicks that score (`goals`) or that the keeper stops, each timed from the end of the kick before."""
    if goals:
        line = lambda k: "GoalPoint 'Goal': goal %d" % k
        wanted = lambda out, k: line(k) in out and "FailedANdMissed" not in out
    else:
        line = lambda k: "FailedANdMissed 'Keeper': miss %d" % k
        wanted = lambda out, k: line(k) in out and "GoalPoint" not in out and "MissZone" not in out
    return {"activity": 4, "start": "Penalty Shoot-out Activity Start", "tap": KICK_TAP, "turns": turns,
            "first": (1.5, 4.5, 0.05), "next": (2.6, 5.6, 0.05), "pick": "longest",
            "wanted": wanted, "sync": line, "final": final}


SCRIPTS = {
    "hoops-win": hoops(10, 7, [
        {"when": "Hoops Activity Completed", "timeout": 3},
        {"after": 0.5, "do": "tap", "path": "Canvas/MissionComplete/Next"},
        {"when": "Penalty Shoot-out Activity Start", "timeout": 10}, {"do": "end"}]),
    # The tenth throw fails the level before its ball goes: the failure comes before the last release.
    "hoops-lose": hoops(0, 10, [
        {"when": "Hoops Activity Failed", "timeout": 3},
        {"when": "BasketBall 'Thrower': ball thrown at power 0", "timeout": 3}, {"after": 1, "do": "end"}]),
    "penalty-win": penalties(True, 5, [
        {"when": "Penalty Shoot-out Activity Completed", "timeout": 4},
        {"after": 0.5, "do": "tap", "path": "Canvas/MissionComplete/Next"},
        {"when": "Kung-fu Class Activity Start", "timeout": 10}, {"do": "end"}]),
    "penalty-lose": penalties(False, 3, [
        {"when": "Penalty Shoot-out Activity Failed", "timeout": 3}, {"after": 1, "do": "end"}]),
}


def play(binary, content, activity, steps, work):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"Activity": activity, "UnlockLevel": activity, "TotalLevels": 10}, f)
    script = os.path.join(work, "script.json")
    with open(script, "w") as f:
        json.dump({"steps": steps}, f)
    run = subprocess.run([binary, "--headless", "--scene", "GameplaySchoolyard", "--content", content,
                          "--data-dir", data, "--autoplay", script], capture_output=True, text=True)
    return run.stdout + run.stderr


def pick(good, how):
    runs, start = [], None
    for i, ok in enumerate(good + [False]):
        if ok and start is None:
            start = i
        elif not ok and start is not None:
            runs.append((start, i))
            start = None
    if not runs:
        return None
    first, last = runs[0] if how == "first" else max(runs, key=lambda r: r[1] - r[0])
    return (first + last - 1) // 2


def time_script(name, spec, binary, content, work):
    steps = [{"when": spec["start"], "timeout": 8}]
    for k in range(1, spec["turns"] + 1):
        low, high, step = spec["first"] if k == 1 else spec["next"]
        delays = [round(low + i * step, 3) for i in range(int((high - low) / step) + 1)]
        good = []
        for delay in delays:
            out = play(binary, content, spec["activity"],
                       steps + [{"after": delay, "do": "tap", "path": spec["tap"]}, {"after": 1.5, "do": "end"}], work)
            good.append(spec["wanted"](out, k))
        print("%s turn %d: %s" % (name, k, "".join("x" if g else "." for g in good)), file=sys.stderr)
        best = pick(good, spec["pick"])
        if best is None:
            sys.exit("%s: no delay from %.2f to %.2f s gives turn %d" % (name, low, high, k))
        steps.append({"after": delays[best], "do": "tap", "path": spec["tap"]})
        if k < spec["turns"] or name != "hoops-lose":
            steps.append({"when": spec["sync"](k), "timeout": 3})
    return steps + spec["final"]


def write(path, steps):
    with open(path) as f:
        text = f.read()
    # The comment is every line before the one that opens the script's object.
    lines = text.split("\n")
    first = next(i for i, line in enumerate(lines) if line.startswith("{"))
    header = "\n".join(lines[:first]) + "\n"
    body = "{\n  \"steps\": [\n" + ",\n".join("    " + json.dumps(s) for s in steps) + "\n  ]\n}\n"
    with open(path, "w") as f:
        f.write(header + body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default="build/release/app/oakrill")
    parser.add_argument("--content", default="content")
    parser.add_argument("names", nargs="*", metavar="NAME")
    args = parser.parse_args()
    for name in args.names:
        if name not in SCRIPTS:
            parser.error("unknown script '%s' (known: %s)" % (name, ", ".join(sorted(SCRIPTS))))
    binary, content = os.path.abspath(args.bin), os.path.abspath(args.content)
    with tempfile.TemporaryDirectory(prefix="oak-time-taps-") as work:
        for name in args.names or sorted(SCRIPTS):
            steps = time_script(name, SCRIPTS[name], binary, content, work)
            write(os.path.join(content, "autoplay", name + ".json"), steps)
            print("wrote content/autoplay/%s.json" % name)


if __name__ == "__main__":
    main()
