#!/usr/bin/python3
"""Runs every benchmark of tarnwick in one go and checks each target as a
ratio between two figures measured in this same run.

Needs an X server for the plots, the start-up and the memory figures (run it
under with_xvfb, built beside the benchmarks, as scripts/bench does); --brief runs each benchmark once, only to show that all of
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

DESIGNS = ["ButterworthLowpass10", "ChebyshevBandpass5", "BesselHighpass10", "EllipticLowpass20"]
# Where scipy writes the two response files too, the design command is timed
# writing every file anew (its own skip an unchanged file).
DESIGNS_WITH_FILES = {"EllipticLowpass20"}
PLOTS = ["Poles", "Step", "Bode"]
STAGE_COUNTS = range(1, 6)

STEP_CALC_OVER_KERNEL = 1.25   # sampling, normalisation, file and log add at most a quarter
ENGINE_OVER_SCIPY = 8.0        # at least this many times faster than scipy.signal, both on one core
FRAME_SECONDS = 1 / 60         # 16.7 ms
REDRAW_SHARE_OF_FRAME = 0.25
STARTUP_OVER_SAME_WIDGETS = 1.0
# Against the references with OpenGL off, as tarnwick runs. As a user starts
# them the references' choice of visual may probe OpenGL, which costs start-up
# and memory only to the first GTK program on a server that keeps its choice
# (Xvfb -noreset) and to every one on a server that resets: beside those the
# empty window is shown, not judged.
STARTUP_OVER_SAME_WIDGETS_NO_GL = 1.0
STARTUP_OVER_ONE_LABEL_NO_GL = 1.3
MEMORY_OVER_EMPTY_WINDOW_NO_GL = 1.5
DESIGN_COMMAND_SECONDS = 3.5e-3     # exec to exit, order 10 with its files
DESIGN_COMMAND_OVER_SCIPY_PROCESS = 50.0
BATCH_DESIGNS = 10000
BATCH_OVER_SCIPY = 20.0             # one thread each
BATCH_ALL_CORES_OVER_ONE = 8.0
SCIPY_BATCH_LINES = 2700            # ten rounds of the mix: scipy's rate, in a tenth of the time
DRAG_FRAME_WORK_SECONDS = 6e-3  # p99 of a slider frame's work on the step plot
AS_BUILT_SECONDS = 1e-3         # the circuit as built and its least GBWs, order 10
SYNTHESIS_SECONDS = 1e-3        # an order-10 synthesis with gain, headroom order and resistor level
LOG_VIEW_REDRAW_SECONDS = 2e-3
OUTPUT_NOISE_SECONDS = 2e-3     # the output noise density and its integral
DESIGN_COMMAND_OVER_STARTUP = 0.25
ORDER_TABLES = ["Lowpass", "Bandpass", "LowpassDelay"]
ORDER_TABLE_SECONDS = 1e-3      # every response's least order for a mask
ORDER_TABLE_OVER_SCIPY = 10.0   # against scipy's four *ord calls for the same mask
MONTE_CARLO_RUNS = 10000
MONTE_CARLO_OVER_NGSPICE = 50.0  # at least this many times faster than ngspice's runs of the netlist
# An order-10 Butterworth low-pass of E96 resistors and a 10 MHz op-amp, 1 % and 5 % parts.
MONTE_CARLO_DESIGN = ["design", "--response", "butterworth", "--order", "10", "--freq", "1k", "--resistors", "e96",
                      "--gbw", "10M", "--tolerance-r", "1%", "--tolerance-c", "5%", "--synth",
                      "--spice-monte-carlo"]

PROBE_TIMEOUT_SECONDS = 60
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def one_core():
    """The core both sides of the single-thread comparison are pinned to."""
    return max(os.sched_getaffinity(0))


def pinned(args, core):
    return ["taskset", "-c", str(core)] + args if core is not None else args


SINGLE_THREAD = {"OMP_NUM_THREADS": "1", "OPENBLAS_NUM_THREADS": "1", "MKL_NUM_THREADS": "1"}


def google_benchmark(exe, workdir, brief, repetitions, core=None):
    """Medians of real time in seconds by benchmark name (one run when brief)."""
    out = os.path.join(workdir, os.path.basename(exe) + ".json")
    args = pinned([exe, "--benchmark_out=" + out, "--benchmark_out_format=json"], core)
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


def probe_run(exe, probe, workdir, session, opengl_off=False):
    """Starts exe with the first-paint probe; returns (seconds to first paint, probe values).
    session: "0" (first paint), "1" (a design and every window) or "drag";
    opengl_off: GDK_GL=disable, as tarnwick sets it for itself."""
    out = os.path.join(workdir, "probe.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, GTK_MODULES=probe, TARNWICK_PROBE_OUT=out,
               TARNWICK_PROBE_SESSION=session, NO_AT_BRIDGE="1", GDK_BACKEND="x11")
    env.pop("GDK_GL", None)   # every program as a user starts it, or
    if opengl_off:
        env["GDK_GL"] = "disable"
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


def exec_to_exit(args, workdir, rounds, env=None):
    """Median seconds from exec to exit, without an X server."""
    env = {k: v for k, v in (env or os.environ).items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(args, cwd=workdir, env=env, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def design_without_display(build_dir, workdir, brief):
    """An order-10 design command with its files, and the same job done by a
    Python process with scipy.signal, import included."""
    mine = exec_to_exit([os.path.join(build_dir, "tarnwick"), "design", "--order", "10"], workdir,
                        1 if brief else 40)
    scipy = exec_to_exit(["/usr/bin/python3", os.path.join(BENCH_DIR, "scipy_reference.py"), "--design-command"],
                         workdir, 1 if brief else 10, dict(os.environ, **SINGLE_THREAD))
    return mine, scipy


def batch_mix(count):
    """Mixed designs, one a line: every class, response and frequency, the
    orders each class takes (band-pass 2 to 5, Bessel from 3), none refused."""
    lines = []
    for i in range(count):
        kind = ("low", "high", "band")[i % 3]
        response = ("bessel", "butterworth", "chebyshev")[i // 3 % 3]
        order = 1 + i // 9 % 10
        frequency = (100, 1000, 10000)[i // 90 % 3]
        line = "--class %s --response %s --order %d --freq %d" % (kind, response, order, frequency)
        if kind == "band":
            order = 2 + (order - 1) % 4
            if response == "bessel" and order == 2:
                order = 3
            line = "--class band --response %s --order %d --freq %d --bandwidth %d" % (
                response, order, frequency, frequency // 5)
        lines.append(line + "\n")
    return "".join(lines)


def batch_throughput(build_dir, workdir, brief, core):
    """Designs per second of --batch on one thread (pinned), on every core,
    and of scipy.signal doing the same designs in one process (pinned)."""
    count = 100 if brief else BATCH_DESIGNS
    path = os.path.join(workdir, "batch_mix.txt")
    with open(path, "w") as f:
        f.write(batch_mix(count))
    exe = os.path.join(build_dir, "tarnwick")
    rounds = 1 if brief else 5   # a shared host's load moves the all-core figure most
    one = exec_to_exit(pinned([exe, "design", "--batch", path, "--threads", "1"], core), workdir, rounds)
    cores = os.cpu_count()
    every = exec_to_exit([exe, "design", "--batch", path, "--threads", str(cores)], workdir, rounds)
    out = subprocess.run(pinned(["/usr/bin/python3", os.path.join(BENCH_DIR, "scipy_batch_reference.py"), path,
                                 "--lines", str(10 if brief else SCIPY_BATCH_LINES)], core),
                         cwd=workdir, check=True, stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ, **SINGLE_THREAD)).stdout
    return count / one, count / every, json.loads(out)["per_second"], cores


def monte_carlo_against_ngspice(build_dir, workdir, brief):
    """Seconds, exec to exit, of the runs over the log view's grid on every core (median of 3),
    and of ngspice's own Monte Carlo of the written netlist with as many runs (one)."""
    runs = 100 if brief else MONTE_CARLO_RUNS
    args = [os.path.join(build_dir, "tarnwick")] + MONTE_CARLO_DESIGN + ["--monte-carlo", str(runs)]
    times = []
    for _ in range(1 if brief else 3):
        start = time.perf_counter()
        subprocess.run(args, cwd=workdir, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    start = time.perf_counter()
    spice = subprocess.run(["ngspice", "-b", "Circuit.cir"], cwd=workdir, check=True, capture_output=True, text=True)
    ngspice = time.perf_counter() - start
    done = sum(1 for line in spice.stdout.splitlines() if line.startswith("mc "))
    if done != runs:
        raise RuntimeError("ngspice ran %d of %d Monte Carlo runs" % (done, runs))
    return runs, statistics.median(times), ngspice


def startup_and_memory(build_dir, workdir, brief):
    """Start-up to first paint (every round's), peak memory and the OpenGL
    libraries of tarnwick beside the empty-window and same-widget programs;
    the slider drag."""
    probe = os.path.join(build_dir, "bench", "libfirst_draw_probe.so")
    bench = os.path.join(build_dir, "bench")
    # name: (program, OpenGL off); tarnwick turns it off itself.
    programs = {"tarnwick": (os.path.join(build_dir, "tarnwick"), False),
                "empty window": (os.path.join(bench, "minimal_gtk"), False),
                "same widgets": (os.path.join(bench, "same_widgets_gtk"), False),
                NO_GL % "empty window": (os.path.join(bench, "minimal_gtk"), True),
                NO_GL % "same widgets": (os.path.join(bench, "same_widgets_gtk"), True),
                NO_GL % "one label": (os.path.join(bench, "one_label_gtk"), True)}
    starts = {name: [] for name in programs}
    rounds = 1 if brief else 40
    opengl = {}
    for name, (exe, off) in programs.items():        # warm the font and icon caches
        opengl[name] = probe_run(exe, probe, workdir, "0", off)[1].get("opengl_libraries", "")
    for _ in range(rounds):
        for name, (exe, off) in programs.items():    # alternate, so that drift hits every program
            starts[name].append(probe_run(exe, probe, workdir, "0", off)[0])
    memory = {name: [] for name in programs}
    steps = {}
    for _ in range(1 if brief else 5):
        for name, (exe, off) in programs.items():
            values = probe_run(exe, probe, workdir, "1", off)[1]
            kib = [int(v) for k, v in values.items() if k.startswith("hwm_kib")]
            memory[name].append(max(kib))
            if name == "tarnwick":
                steps = {k: int(v) for k, v in values.items() if k.startswith("hwm_kib")}
    # A shared machine's load moves a p99 of 200 frames: the median of three drags.
    drags = []
    for _ in range(1 if brief else 3):
        values = probe_run(programs["tarnwick"][0], probe, workdir, "drag")[1]
        drags.append({k: int(v) for k, v in values.items() if k.startswith("drag_")})
    drag = {k: statistics.median(d[k] for d in drags) for k in drags[0]}
    return (starts, {n: statistics.median(v) for n, v in memory.items()}, steps, opengl, drag)


NO_GL = "%s, OpenGL off"


def quartiles(values):
    """The 25th, 50th and 75th percentiles; one value stands for all three."""
    if len(values) < 2:
        return [values[0]] * 3
    return statistics.quantiles(values, n=4, method="inclusive")


def scipy_reference(workdir, repetitions, core):
    out = subprocess.run(pinned(["/usr/bin/python3", os.path.join(BENCH_DIR, "scipy_reference.py"),
                                 "--repetitions", str(repetitions)], core),
                         cwd=workdir, check=True, stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ, **SINGLE_THREAD)).stdout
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
        print("%-48s %17s  %-30s %11s %7s  %-8s" %
              ("benchmark", "median", "reference", "median", "ratio", "target"))
        for name, value, unit, rname, ref, ratio, target, holds in self.rows:
            verdict = "" if holds is None else ("met" if holds else "NOT MET")
            print("%-48s %17s  %-30s %11s %7s  %-8s %s" %
                  (name, fmt(value, unit), rname, "" if ref is None else fmt(ref, unit),
                   "" if ratio is None else "%.3f" % ratio, target, verdict))


def fmt(value, unit):
    if unit == "s":
        return "%.4g ms" % (value * 1e3)
    if unit == "":
        return str(value)
    if unit == "/s":
        return "%.0f /s" % value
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
    core = None if args.brief else one_core()
    results = {"nproc": os.cpu_count(), "core": core}

    engine = google_benchmark(os.path.join(build_dir, "bench", "engine_bench"), workdir,
                              args.brief, args.repetitions, core)
    results["engine"] = engine
    for k in STAGE_COUNTS:
        value, ref = engine["StepCalc/%d" % k], engine["ReferenceKernel/%d" % k]
        table.add("step_calc, %d stage%s" % (k, "s" if k > 1 else ""), value, "s",
                  "reference kernel", ref, None, "<= %.2fx" % STEP_CALC_OVER_KERNEL,
                  value <= STEP_CALC_OVER_KERNEL * ref if judge else None)
    for d in DESIGNS:
        table.add("Calculate, " + d, engine["Calculate/" + d], "s")
    value = engine["OutputNoise/Order10"]
    table.add("output noise on the log grid + band integral, order 10", value, "s", "budget",
              OUTPUT_NOISE_SECONDS, None, "<= 1.00x", value <= OUTPUT_NOISE_SECONDS if judge else None)
    value = engine["AsBuilt/Order10"]
    table.add("as-built response + least GBW, order 10", value, "s", "budget", AS_BUILT_SECONDS, None,
              "<= 1.00x", value <= AS_BUILT_SECONDS if judge else None)
    value = engine["Synthesis/GainHeadroomLevel10"]
    table.add("synthesis with gain, headroom order and level, order 10", value, "s", "budget",
              SYNTHESIS_SECONDS, None, "<= 1.00x", value <= SYNTHESIS_SECONDS if judge else None)

    if gui:  # the command line is built with the window
        runs, mine, ngspice = monte_carlo_against_ngspice(build_dir, workdir, args.brief)
        results["monte_carlo"] = {"runs": runs, "tarnwick": mine, "ngspice": ngspice}
        # The ratio is ngspice's time over ours.
        table.add("Monte Carlo, %d runs, order 10, every core" % runs, mine, "s", "ngspice, same netlist", ngspice,
                  ngspice / mine, ">= %.0fx" % MONTE_CARLO_OVER_NGSPICE,
                  ngspice / mine >= MONTE_CARLO_OVER_NGSPICE if judge else None)

    scipy = scipy_reference(workdir, args.repetitions, core) if not args.brief else None
    results["scipy"] = scipy
    for d in DESIGNS:
        files = d in DESIGNS_WITH_FILES
        value = engine[("DesignCommandNewFiles/" if files else "DesignCommand/") + d]
        name = "design command, " + d + (", new files" if files else "")
        if scipy is None:
            table.add(name, value, "s", "(scipy not run)")
            continue
        # Here the ratio is scipy's time over ours: how many times faster we are.
        table.add(name, value, "s", "scipy.signal" + (" + files" if files else "") + ", 1 core", scipy[d],
                  scipy[d] / value,
                  ">= %.0fx" % ENGINE_OVER_SCIPY, scipy[d] / value >= ENGINE_OVER_SCIPY)

    for m in ORDER_TABLES:
        value = engine["OrderTable/" + m]
        table.add("order table, " + m, value, "s", "budget", ORDER_TABLE_SECONDS, None, "<= 1.00x",
                  value <= ORDER_TABLE_SECONDS if judge else None)
        if scipy is not None:
            ref = scipy["OrderTable/" + m]
            table.add("order table, " + m, value, "s", "scipy's four *ord calls", ref, ref / value,
                      ">= %.0fx" % ORDER_TABLE_OVER_SCIPY, ref / value >= ORDER_TABLE_OVER_SCIPY)

    if gui:
        redraw = google_benchmark(os.path.join(build_dir, "bench", "ui_bench"), workdir,
                                  args.brief, args.repetitions)
        results["redraw"] = redraw
        budget = FRAME_SECONDS * REDRAW_SHARE_OF_FRAME
        for plot in PLOTS:
            value = redraw["Redraw/" + plot]
            table.add("redraw, %s plot, order 10" % plot.lower(), value, "s", "1/4 of a 60 Hz frame",
                      budget, None, "<= 1.00x", value <= budget if judge else None)
        for plot, name in (("BodeLog", "log view"), ("BodeLogBuilt", "log view with the circuit as built"),
                           ("BodeLogNoise", "log view with the noise panel")):
            value = redraw["Redraw/" + plot]
            table.add("redraw, %s, order 10" % name, value, "s", "budget", LOG_VIEW_REDRAW_SECONDS, None,
                      "<= 1.00x", value <= LOG_VIEW_REDRAW_SECONDS if judge else None)
        samples, memory, steps, opengl, drag = startup_and_memory(build_dir, workdir, args.brief)
        starts = {n: statistics.median(v) for n, v in samples.items()}
        # Each round starts the three programs back to back, so a round's ratio
        # sees one state of a shared host; their spread shows how far its load
        # moves the judged ratio of medians.
        round_ratios = [t / e for t, e in zip(samples["tarnwick"], samples["empty window"])]
        results.update(startup=starts, startup_samples=samples, memory_kib=memory,
                       tarnwick_memory_steps_kib=steps, opengl_libraries=opengl, drag_ns=drag)
        mine = starts["tarnwick"]
        table.add("start-up to first paint", mine, "s", "empty window program", starts["empty window"])
        table.add("start-up to first paint", mine, "s", "same widgets program", starts["same widgets"], None,
                  "<= %.2fx" % STARTUP_OVER_SAME_WIDGETS,
                  mine <= STARTUP_OVER_SAME_WIDGETS * starts["same widgets"] if judge else None)
        for ref, limit in ((NO_GL % "same widgets", STARTUP_OVER_SAME_WIDGETS_NO_GL),
                           (NO_GL % "one label", STARTUP_OVER_ONE_LABEL_NO_GL),
                           (NO_GL % "empty window", None)):
            table.add("start-up to first paint", mine, "s", ref, starts[ref], None,
                      "" if limit is None else "<= %.2fx" % limit,
                      None if limit is None or not judge else mine <= limit * starts[ref])
        table.add("peak memory (VmHWM), session", memory["tarnwick"], "KiB", "empty window program",
                  memory["empty window"])
        ref = NO_GL % "empty window"
        table.add("peak memory (VmHWM), session", memory["tarnwick"], "KiB", ref, memory[ref], None,
                  "<= %.2fx" % MEMORY_OVER_EMPTY_WINDOW_NO_GL,
                  memory["tarnwick"] <= MEMORY_OVER_EMPTY_WINDOW_NO_GL * memory[ref] if judge else None)
        for ref in (NO_GL % "one label", NO_GL % "same widgets"):
            table.add("peak memory (VmHWM), session", memory["tarnwick"], "KiB", ref, memory[ref])
        gl_count = {n: len([x for x in v.split(",") if x]) for n, v in opengl.items()}
        table.add("OpenGL libraries mapped", gl_count["tarnwick"], "", "empty window program",
                  gl_count["empty window"], None, "none", gl_count["tarnwick"] == 0 if judge else None)
        work, wall = drag["drag_work_p99_ns"] * 1e-9, drag["drag_wall_p99_ns"] * 1e-9
        table.add("slider drag, step plot: frame work p99 (median of 3)", work, "s", "budget", DRAG_FRAME_WORK_SECONDS,
                  None, "<= 1.00x", work <= DRAG_FRAME_WORK_SECONDS if judge else None)
        table.add("  the same frames' wall time p99", wall, "s", "(adds waits for Xvfb)")
        cli, scipy_process = design_without_display(build_dir, workdir, args.brief)
        results.update(design_without_display=cli, scipy_design_process=scipy_process)
        name = "tarnwick design --order 10 (files), exec to exit"
        table.add(name, cli, "s", "tarnwick start-up",
                  mine, None, "<= %.2fx" % DESIGN_COMMAND_OVER_STARTUP,
                  cli <= DESIGN_COMMAND_OVER_STARTUP * mine if judge else None)
        table.add(name, cli, "s", "budget", DESIGN_COMMAND_SECONDS, None, "<= 1.00x",
                  cli <= DESIGN_COMMAND_SECONDS if judge else None)
        table.add(name, cli, "s", "python3 + scipy process", scipy_process, scipy_process / cli,
                  ">= %.0fx" % DESIGN_COMMAND_OVER_SCIPY_PROCESS,
                  scipy_process / cli >= DESIGN_COMMAND_OVER_SCIPY_PROCESS if judge else None)

        one, every, scipy_rate, cores = batch_throughput(build_dir, workdir, args.brief, core)
        results.update(batch_per_second={"one_thread": one, "all_cores": every, "scipy": scipy_rate, "cores": cores})
        name = "--batch of %d mixed designs" % (100 if args.brief else BATCH_DESIGNS)
        # Throughputs: the ratio is ours over the reference's.
        table.add(name + ", 1 thread", one, "/s", "scipy.signal, 1 process", scipy_rate, one / scipy_rate,
                  ">= %.0fx" % BATCH_OVER_SCIPY, one / scipy_rate >= BATCH_OVER_SCIPY if judge else None)
        table.add(name + ", %d threads" % cores, every, "/s", "--batch, 1 thread", one, every / one,
                  ">= %.0fx" % BATCH_ALL_CORES_OVER_ONE, every / one >= BATCH_ALL_CORES_OVER_ONE if judge else None)

    print()
    print("nproc: %d%s" % (os.cpu_count(), "" if core is None else
                              "; engine_bench and scipy pinned to core %d, one thread each" % core))
    table.show()
    if gui:
        print("tarnwick VmHWM by step (KiB): " +
              ", ".join("%s %d" % (k[len("hwm_kib_"):], v) for k, v in steps.items()))
        print("slider drag (ms): " + ", ".join("%s %.3f" % (k[len("drag_"):-len("_ns")], v * 1e-6)
                                                for k, v in drag.items() if k.endswith("_ns")))
        for name, libs in opengl.items():
            print("OpenGL libraries in %s: %s" % (name, libs.rstrip(",") or "none"))
        print("start-up to first paint, %d round%s (ms, 25th/50th/75th percentile): "
              % (len(round_ratios), "" if len(round_ratios) == 1 else "s") +
              "; ".join("%s %s" % (n, "/".join("%.1f" % (q * 1e3) for q in quartiles(v)))
                        for n, v in samples.items()) +
              "; each round's tarnwick over empty window %s" % "/".join("%.3f" % q for q in quartiles(round_ratios)))
    with open(os.path.join(build_dir, "bench_results.json"), "w") as f:
        json.dump(results, f, indent=1)
    if table.failed:
        print("Targets missed: " + "; ".join(table.failed))
        return 1
    print("Every target holds." if judge else "Every benchmark ran.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
