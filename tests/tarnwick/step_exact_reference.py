#!/usr/bin/python3
"""Writes step_exact_expected.txt: the step responses of the cascades in
step_exact_designs.txt by scipy.signal.step, at every tenth of the 1000
samples t_i = i * tmax / 1000, normalised as the program normalises its step
response (divided by the largest value; high-pass: by the largest magnitude
after the first sample). Run by hand; the output is committed.

Time is measured in units of tmax, which leaves the shape alone and keeps
the polynomial coefficients well scaled.
"""
import os

import numpy as np
from scipy import signal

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


def main():
    lines = []
    with open(os.path.join(HERE, "step_exact_designs.txt")) as f:
        for row in f:
            if row.startswith("#") or not row.strip():
                continue
            words = row.split()
            kind = words[0]
            tmax, poles = float(words[5]), int(words[6])
            values = [float(w) for w in words[7:]]
            num, den = cascade(kind, tmax, poles, values)
            t = np.arange(1000) / 1000.0
            _, y = signal.step((num, den), T=t)
            peak = np.max(np.abs(y[1:])) if kind == "High-pass" else np.max(y)
            y = y / peak
            lines.append(" ".join(words[:5]) + " " + " ".join("%.12e" % v for v in y[::10]))
    with open(os.path.join(HERE, "step_exact_expected.txt"), "w") as f:
        f.write("# Made by step_exact_reference.py: design, then samples 0, 10, ... 990.\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
