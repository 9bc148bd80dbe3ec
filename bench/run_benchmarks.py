#!/usr/bin/python3
"""Runs every benchmark of tarnwick in one go and checks each target as a
ratio between two figures measured in this same run.

Needs an X server for the plots, the start-up and the memory figures (run it
under xvfb-run); --brief runs each benchmark once, only to show that all of
them still work, and checks no target.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH_DIR = os.path.join(SOURCE_DIR, "bench")

DESIGNS = ["ButterworthLowpass10", "ChebyshevBandpass5", "BesselHighpass10"]
PLOTS = ["Poles", "Step", "Bode"]
STAGE_COUNTS = range(1, 6)

STEP_CALC_OVER_KERNEL = 1.25   # sampling, normalisation, file and log add at most a quarter
ENGINE_OVER_SCIPY = 8.0        # at least this many times faster than scipy.signal
FRAME_SECONDS = 1 / 60         # 16.7 ms
REDRAW_SHARE_OF_FRAME = 0.25
STARTUP_OVER_MINIMAL = 1.2
MEMORY_OVER_MINIMAL = 1.15

PROBE_TIMEOUT_SECONDS = 60
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def google_benchmark(exe, workdir, brief, repetitions):
    """Medians of real time in seconds by benchmark name (one run when brief)."""
    out = os.path.join(workdir, os.path.basename(exe) + ".json")
    args = [exe, "--benchmark_out=" + out, "--benchmark_out_format=json"]
    if brief:
        args.append("--benchmark_min_time=0.001")
    else:
        args += ["--benchmark_min_time=0.1", "--benchmark_repetitions=%d" % repetitions,
                 "--benchmark_report_aggregates_only=true"]
    subprocess.run(args, cwd=workdir, check=True)
    with open(out) as f:
        runs = json.load(f)["benchmarks"]
    medians = {}
    for run in runs:
        if run.get("error_occurred"):
            raise RuntimeError("%s: %s" % (run["name"], run.get("error_message", "")))
        wanted = run["run_type"] == "iteration" if brief else run.get("aggregate_name") == "median"
        if wanted:
            medians[run["run_name"]] = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
    return medians


def probe_run(exe, probe, workdir, session):
    """Starts exe with the first-paint probe; returns (seconds to first paint, probe values)."""
    out = os.path.join(workdir, "probe.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, GTK_MODULES=probe, TARNWICK_PROBE_OUT=out,
               TARNWICK_PROBE_SESSION="1" if session else "0",
               NO_AT_BRIDGE="1", GDK_BACKEND="x11")
    start = time.monotonic_ns()
    proc = subprocess.Popen([exe], cwd=workdir, env=env, stdout=subprocess.DEVNULL)
    try:
        status = proc.wait(timeout=PROBE_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise RuntimeError("%s did not finish within %d s" % (exe, PROBE_TIMEOUT_SECONDS))
    values = {}
    if os.path.exists(out):
        with open(out) as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition(" ")
                values[key] = value
    if status != 0 or values.get("done") != "0" or "first_paint_ns" not in values:
        raise RuntimeError("%s: status %d, probe %r" % (exe, status, values))
    return (int(values["first_paint_ns"]) - start) * 1e-9, values


def startup_and_memory(build_dir, workdir, brief):
    """Start-up to first paint and peak memory of tarnwick beside the minimal GTK program."""
    tarnwick = os.path.join(build_dir, "tarnwick")
    minimal = os.path.join(build_dir, "bench", "minimal_gtk")
    probe = os.path.join(build_dir, "bench", "libfirst_draw_probe.so")
    programs = {"tarnwick": tarnwick, "minimal": minimal}
    starts = {name: [] for name in programs}
    rounds = 1 if brief else 40
    for name, exe in programs.items():        # warm the font and icon caches
        probe_run(exe, probe, workdir, False)
    for _ in range(rounds):
        for name, exe in programs.items():    # alternate, so that drift hits both
            starts[name].append(probe_run(exe, probe, workdir, False)[0])
    memory = {name: [] for name in programs}
    steps = {}
    for _ in range(1 if brief else 5):
        for name, exe in programs.items():
            values = probe_run(exe, probe, workdir, True)[1]
            kib = [int(v) for k, v in values.items() if k.startswith("hwm_kib")]
            memory[name].append(max(kib))
            if name == "tarnwick":
                steps = {k: int(v) for k, v in values.items() if k.startswith("hwm_kib")}
    return ({n: statistics.median(v) for n, v in starts.items()},
            {n: statistics.median(v) for n, v in memory.items()}, steps)


def scipy_reference(workdir, repetitions):
    out = subprocess.run(["/usr/bin/python3", os.path.join(BENCH_DIR, "scipy_reference.py"),
                          "--repetitions", str(repetitions)],
                         cwd=workdir, check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(out)


class Table:
    def __init__(self):
        self.rows = []
        self.failed = []

    def add(self, name, value, unit, reference_name="", reference=None, ratio=None, target="",
            holds=None):
        """ratio defaults to value over reference; holds is None when not judged."""
        if ratio is None and reference:
            ratio = value / reference
        self.rows.append((name, value, unit, reference_name, reference, ratio, target, holds))
        if holds is False:
            self.failed.append(name)

    def show(self):
        print("%-36s %11s  %-22s %11s %7s  %-8s" %
              ("benchmark", "median", "reference", "median", "ratio", "target"))
        for name, value, unit, rname, ref, ratio, target, holds in self.rows:
            verdict = "" if holds is None else ("ok" if holds else "MISSED")
            print("%-36s %11s  %-22s %11s %7s  %-8s %s" %
                  (name, fmt(value, unit), rname, "" if ref is None else fmt(ref, unit),
                   "" if ratio is None else "%.3f" % ratio, target, verdict))


def fmt(value, unit):
    if unit == "s":
        return "%.4g ms" % (value * 1e3)
    return "%.0f %s" % (value, unit)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--brief", action="store_true")
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("--engine-only", action="store_true",
                        help="a build without the user interface: no plots, start-up or memory")
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    workdir = os.path.join(build_dir, "run", "bench_brief" if args.brief else "bench")
    os.makedirs(workdir, exist_ok=True)
    pictures = os.path.join(workdir, "Circuit_diagrams")
    if not os.path.lexists(pictures):
        os.symlink(os.path.join(SOURCE_DIR, "Circuit_diagrams"), pictures)

    gui = not args.engine_only
    judge = not args.brief
    table = Table()
    results = {"nproc": os.cpu_count()}

    engine = google_benchmark(os.path.join(build_dir, "bench", "engine_bench"), workdir,
                              args.brief, args.repetitions)
    results["engine"] = engine
    for k in STAGE_COUNTS:
        value, ref = engine["StepCalc/%d" % k], engine["ReferenceKernel/%d" % k]
        table.add("step_calc, %d stage%s" % (k, "s" if k > 1 else ""), value, "s",
                  "reference kernel", ref, None, "<= %.2fx" % STEP_CALC_OVER_KERNEL,
                  value <= STEP_CALC_OVER_KERNEL * ref if judge else None)
    for d in DESIGNS:
        table.add("Calculate, " + d, engine["Calculate/" + d], "s")

    scipy = scipy_reference(workdir, args.repetitions) if not args.brief else None
    results["scipy"] = scipy
    for d in DESIGNS:
        value = engine["EnginePath/" + d]
        if scipy is None:
            table.add("engine path, " + d, value, "s", "(scipy not run)")
            continue
        # Here the ratio is scipy's time over ours: how many times faster we are.
        table.add("engine path, " + d, value, "s", "scipy.signal", scipy[d], scipy[d] / value,
                  ">= %.0fx" % ENGINE_OVER_SCIPY, scipy[d] / value >= ENGINE_OVER_SCIPY)

    if gui:
        redraw = google_benchmark(os.path.join(build_dir, "bench", "ui_bench"), workdir,
                                  args.brief, args.repetitions)
        results["redraw"] = redraw
        budget = FRAME_SECONDS * REDRAW_SHARE_OF_FRAME
        for plot in PLOTS:
            value = redraw["Redraw/" + plot]
            table.add("redraw, %s plot, order 10" % plot.lower(), value, "s", "1/4 of a 60 Hz frame",
                      budget, None, "<= 1.00x", value <= budget if judge else None)
        starts, memory, steps = startup_and_memory(build_dir, workdir, args.brief)
        results.update(startup=starts, memory_kib=memory, tarnwick_memory_steps_kib=steps)
        table.add("start-up to first paint", starts["tarnwick"], "s", "minimal GTK program",
                  starts["minimal"], None, "<= %.2fx" % STARTUP_OVER_MINIMAL,
                  starts["tarnwick"] <= STARTUP_OVER_MINIMAL * starts["minimal"] if judge else None)
        table.add("peak memory (VmHWM)", memory["tarnwick"], "KiB", "minimal GTK program",
                  memory["minimal"], None, "<= %.2fx" % MEMORY_OVER_MINIMAL,
                  memory["tarnwick"] <= MEMORY_OVER_MINIMAL * memory["minimal"] if judge else None)

    print()
    print("nproc: %d" % os.cpu_count())
    table.show()
    if gui:
        print("tarnwick VmHWM by step (KiB): " +
              ", ".join("%s %d" % (k[len("hwm_kib_"):], v) for k, v in steps.items()))
    with open(os.path.join(build_dir, "bench_results.json"), "w") as f:
        json.dump(results, f, indent=1)
    if table.failed:
        print("Targets missed: " + "; ".join(table.failed))
        return 1
    print("Every target holds." if judge else "Every benchmark ran.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
