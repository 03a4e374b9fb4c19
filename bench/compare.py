#!/usr/bin/env python3
"""Builds this tree and an earlier commit (Release, with this tree's benchmark programs in
both) and measures the figures of bench/README.md side by side: medians of several runs,
each pinned to one core, CPU time rather than wall time where the machine is shared. Then
checks that the rider bot's race came out the same on every track.

    bench/compare.py BASE_COMMIT [--runs 5] [--core 3] [--window] [--skip-build]
"""
import argparse
import hashlib
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

TREE = Path(__file__).resolve().parent.parent
TRACKS = [f"Track_{n}" for n in range(1, 6)]


def run(cmd, text=True, **kw):
    done = subprocess.run(cmd, text=text, capture_output=True, **kw)
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed:\n{done.stdout[-3000:]!s}{done.stderr[-3000:]!s}")
    return done


def build(source, build_dir):
    env = dict(os.environ, CCACHE_BASEDIR="/work", CCACHE_DIR=os.environ.get("CCACHE_DIR", "/work/.ccache"))
    launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
    run(["cmake", "-S", str(source), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release", *launcher], env=env)
    targets = ["korvane", "race_bench", "bike_physics_bench", "track_load_bench", "boot_bench", "replay_bench", "window_race_bench"]
    run(["cmake", "--build", str(build_dir), "-j6", "--target", *targets], env=env)


# Taken from this tree into the earlier one: what it lacks, and the window benchmark, whose
# graph both sides must draw alike. The others stay the earlier tree's own, as they build there.
BORROWED = ("window_race_bench.cpp",)


def base_tree(commit, root):
    """A checkout of the earlier commit with this tree's newer benchmark programs in it."""
    src = root / f"base-{commit}"
    if not src.exists():
        # A plain export rather than a worktree: nothing is added to the repository itself.
        src.mkdir(parents=True)
        archive = run(["git", "-C", str(TREE), "archive", "--format=tar", commit], text=False).stdout
        subprocess.run(["tar", "-x", "-C", str(src)], input=archive, check=True)
    for f in (TREE / "bench").iterdir():
        if f.suffix in (".cpp", ".h") and (f.name in BORROWED or not (src / "bench" / f.name).exists()):
            shutil.copy(f, src / "bench" / f.name)
    shutil.copy(TREE / "bench" / "CMakeLists.txt", src / "bench" / "CMakeLists.txt")
    return src


def pinned(core, cmd):
    return ["taskset", "-c", str(core), *cmd]


def cpu_seconds(cmd, **kw):
    """CPU time (user + system) of a child process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def race(build_dir, core, track, data):
    shutil.rmtree(data, ignore_errors=True)
    report = data.with_suffix(".json")
    cpu = cpu_seconds(pinned(core, [str(build_dir / "src/korvane"), "--headless", "--data-dir", str(data), "--scene",
                                    track, "--autopilot", "--report", str(report)]))
    r = json.loads(report.read_text())
    ghost = Path(r["race"]["ghost_file"])
    outcome = (r["race"]["best_lap_time"], r["race"]["total_time"], r["race"]["respawns"],
               hashlib.md5(ghost.read_bytes()).hexdigest() if ghost.exists() else "-")
    return r["frames"] / 60.0 / cpu, outcome


def bench(build_dir, core, program, pattern):
    out = run(pinned(core, [str(build_dir / "bench" / program), f"--benchmark_filter={pattern}",
                            "--benchmark_format=json"])).stdout
    return json.loads(out)["benchmarks"]


def figures(build_dir, core, scratch, window, name):
    f = {}
    f["race"], _ = race(build_dir, core, "Track_5", scratch / "race")
    f["frames"] = bench(build_dir, core, "race_bench", "BM_RaceFrame")[0]["sim_s_per_wall_s"]
    f["bike"] = bench(build_dir, core, "bike_physics_bench", "BM_BikeFrame$")[0]["sim_s_per_wall_s"]
    loads = bench(build_dir, core, "track_load_bench", "BM_TrackLoad")
    f["load"] = max(b["cpu_time"] for b in loads)  # ms, the slowest track
    f["replay"] = bench(build_dir, core, "replay_bench", "BM_ReplayThreeLaps/50")[0]["cpu_time"]  # ms
    save = bench(build_dir, core, "boot_bench", "BM_SaveAndLoadPlayerRecord")[0]
    f["save_cpu"], f["save_wall"] = save["cpu_time"], save["real_time"]  # µs
    if window:
        for key, size in (("fps720", "1280x720"), ("fps1080", "2400x1080")):
            graph = scratch / f"frame_times_{name}_{size}.png"
            out = run(["xvfb-run", "-a", "-s", "-screen 0 2400x1080x24", str(build_dir / "bench/window_race_bench"),
                       "Track_5", "400", "-1", size, "0", str(graph)]).stdout
            f[key] = float(out.split(" fps")[0].rsplit(" ", 1)[1])
    return f


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("base")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--core", type=int, default=max(0, (os.cpu_count() or 1) - 1))
    ap.add_argument("--window", action="store_true", help="also the window figures (needs xvfb-run)")
    ap.add_argument("--skip-build", action="store_true")
    ap.add_argument("--work", default=str(Path(tempfile.gettempdir()) / "korvane-compare"))
    a = ap.parse_args()
    work = Path(a.work)
    work.mkdir(parents=True, exist_ok=True)
    trees = {"before": (base_tree(a.base, work), work / "build-before"), "after": (TREE, work / "build-after")}
    if not a.skip_build:
        for name, (src, out) in trees.items():
            print(f"building {name} ({src})", file=sys.stderr)
            build(src, out)

    results = {name: [] for name in trees}
    for i in range(a.runs):
        for name, (_, out) in trees.items():  # interleaved, so a busy spell hits both
            print(f"run {i + 1}/{a.runs}: {name}", file=sys.stderr)
            results[name].append(figures(out, a.core, work, a.window, name))
    med = {name: {k: statistics.median(r[k] for r in runs) for k in runs[0]} for name, runs in results.items()}

    rows = [("race", "headless three-lap race (Track_5), sim s per CPU s", True),
            ("frames", "race frames alone, sim s per CPU s", True),
            ("bike", "bike on the test ground, sim s per CPU s", True),
            ("load", "track load, slowest track, CPU ms", False),
            ("replay", "replay of a three-lap race, boot included, CPU ms", False),
            ("save_cpu", "save + load of the player record, CPU µs", False),
            ("save_wall", "save + load of the player record, wall µs", False),
            ("fps720", "race in a window 1280x720, fps", True),
            ("fps1080", "race in a window 2400x1080, fps", True)]
    print(f"\nmedians of {a.runs} runs, pinned to core {a.core}; before = {a.base}")
    print(f"{'figure':<52}{'before':>12}{'after':>12}{'ratio':>9}")
    for key, label, higher_better in rows:
        if key not in med["before"]:
            continue
        b, n = med["before"][key], med["after"][key]
        ratio = n / b if higher_better else b / n
        print(f"{label:<52}{b:>12.1f}{n:>12.1f}{ratio:>8.2f}x")

    if a.window:
        print(f"\nframe-time graphs of the last run: {work}/frame_times_{{before,after}}_{{1280x720,2400x1080}}.png")
    print("\nrider bot on every track: best lap, total, respawns, ghost file")
    same = True
    for track in TRACKS:
        got = {name: race(out, a.core, track, work / f"outcome-{name}")[1] for name, (_, out) in trees.items()}
        mark = "same" if got["before"] == got["after"] else "DIFFERENT"
        same &= got["before"] == got["after"]
        print(f"{track}: {mark}  before {got['before']}  after {got['after']}")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
