#!/usr/bin/python3
"""Writes step_exact_expected.txt: the step responses of the cascades in
step_exact_designs.txt by scipy.signal.step, at every tenth of the 1000
samples t_i = i * tmax / 1000, as they are (a low-pass settles at its DC
gain, a high-pass starts at 1), a band-pass's divided by its peak gain, found
by scipy.signal.freqs on a dense grid about the centre frequency and refined
by scipy.optimize.minimize_scalar.

And step_figures_expected.txt: for each, the final value, the overshoot, the
peak and the settling time to 1 %, from the same response sampled densely over
twenty times tmax:
  low-pass and high-pass: the step's height is |final - initial|; the
  overshoot is the largest excursion past the final value, away from the
  initial one, over that height;
  band-pass (initial and final value 0): the height is the largest |y|, and
  there is no overshoot ("nan");
  the peak refined between the samples beside it by
  scipy.optimize.minimize_scalar;
  settling: the last time |y - final| exceeds 1 % of the height, the
  crossing interpolated linearly between samples.
Run by hand; the output is committed.

Time is measured in units of tmax, which leaves the shape alone and keeps
the polynomial coefficients well scaled.
"""
import os

import numpy as np
from scipy import optimize, signal

HERE = os.path.dirname(os.path.abspath(__file__))


def stage(kind, T, q):
    den = [T * T, T / q, 1.0]
    num = {"Low-pass": [1.0], "High-pass": [T * T, 0.0, 0.0], "Band-pass": [T, 0.0]}[kind]
    return num, den


def lag(kind, tau):
    return ([1.0] if kind == "Low-pass" else [tau, 0.0]), [tau, 1.0]


def cascade(kind, tmax, poles, values):
    num, den = np.array([1.0]), np.array([1.0])
    parts = [stage(kind, values[2 * k] / tmax, values[2 * k + 1]) for k in range(poles // 2)]
    if poles % 2:
        parts.append(lag(kind, abs(values[-1]) / tmax))
    for n, d in parts:
        num, den = np.polymul(num, n), np.polymul(den, d)
    return num, den


def figures(kind, num, den, tmax):
    n = 400000
    t = np.linspace(0.0, 20.0, n + 1)
    _, y = signal.step((num, den), T=t)
    final = 0.0 if kind != "Low-pass" else np.polyval(num, 0) / np.polyval(den, 0)
    initial = y[0] if kind == "High-pass" else 0.0
    if kind == "Band-pass":
        k = np.argmax(np.abs(y))
        height, overshoot, peak = abs(y[k]), float("nan"), y[k]
    else:
        height = abs(final - initial)
        away = np.sign(final - initial)
        past = away * (y - final)
        k = np.argmax(past)
        overshoot, peak = max(past[k], 0.0) / height, y[k]
    # The extreme refined between its neighbours: step() is exact at any
    # instant for a step input.
    sign = np.sign(peak) if kind == "Band-pass" else away
    at = lambda x: signal.step((num, den), T=[0.0, x])[1][1]
    best = optimize.minimize_scalar(lambda x: -sign * at(x), bounds=(t[k - 1], t[k + 1]), method="bounded",
                                    options={"xatol": 1e-13})
    if -best.fun > sign * peak:
        peak = at(best.x)
        if kind != "Band-pass":
            overshoot = max(away * (peak - final), 0.0) / height
        else:
            height = abs(peak)
        t_peak = best.x
    else:
        t_peak = t[k]
    out = np.abs(y - final) > 0.01 * height
    last = np.nonzero(out)[0][-1]
    assert last < n, "not settled within the span"
    a, b = abs(y[last] - final), abs(y[last + 1] - final)
    settle = t[last] + (a - 0.01 * height) / (a - b) * (t[1] - t[0])
    return final, overshoot, peak, t_peak * tmax, settle * tmax


def unity_peak(num, den, centre):
    """num scaled so that the band-pass's |H(jw)| peaks at 1; w in rad per tmax."""
    w = np.logspace(np.log10(centre / 3), np.log10(centre * 3), 400001)
    gain = lambda x: abs(signal.freqs(num, den, worN=[x])[1][0])
    _, h = signal.freqs(num, den, worN=w)
    k = int(np.argmax(np.abs(h)))
    best = optimize.minimize_scalar(lambda x: -gain(x), bounds=(w[k - 1], w[k + 1]), method="bounded",
                                    options={"xatol": 1e-12 * w[k]})
    return np.array(num) / max(abs(h[k]), -best.fun)


def main():
    lines, figure_lines = [], []
    with open(os.path.join(HERE, "step_exact_designs.txt")) as f:
        for row in f:
            if row.startswith("#") or not row.strip():
                continue
            words = row.split()
            kind = words[0]
            tmax, poles = float(words[5]), int(words[6])
            values = [float(w) for w in words[7:]]
            num, den = cascade(kind, tmax, poles, values)
            if kind == "Band-pass":
                num = unity_peak(num, den, 2 * np.pi * float(words[2]) * tmax)
            t = np.arange(1000) / 1000.0
            _, y = signal.step((num, den), T=t)
            lines.append(" ".join(words[:5]) + " " + " ".join("%.12e" % v for v in y[::10]))
            figure_lines.append(" ".join(words[:5]) + " " + " ".join("%.12e" % v for v in figures(kind, num, den, tmax)))
    with open(os.path.join(HERE, "step_exact_expected.txt"), "w") as f:
        f.write("# Made by step_exact_reference.py: design, then samples 0, 10, ... 990.\n")
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(HERE, "step_figures_expected.txt"), "w") as f:
        f.write("# Made by step_exact_reference.py: design, then the final value, the overshoot\n")
        f.write("# (a fraction; nan for band-pass), the peak, its time (s) and the settling time to 1 % (s).\n")
        f.write("\n".join(figure_lines) + "\n")


if __name__ == "__main__":
    main()
