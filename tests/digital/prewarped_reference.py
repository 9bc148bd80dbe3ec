#!/usr/bin/python3
"""Expected magnitudes of the digital filters, by scipy.signal: the design's
prototype 3 dB down at 1 rad/s, moved to the prewarped frequency
2 fs tan(pi f / fs) (a band-pass to both prewarped edges), then the bilinear
transform, normalised to 1 at 0 Hz (low-pass), fs/2 (high-pass) or the
band's peak (band-pass).

Run by hand from the repository's root (the tests only read the file):
    python3 tests/digital/prewarped_reference.py
"""
import math
import os

import numpy as np
import scipy
from scipy import optimize, signal

HERE = os.path.dirname(os.path.abspath(__file__))
PERIOD = 1000   # samples: each frequency is k fs / PERIOD

# class, shape, prototype order, frequency (Hz), bandwidth (Hz), ripple (dB), fs (Hz)
CASES = [
    ("low", "chebyshev", 7, 1629.489, 0, 1.89, 9590.823),
    ("high", "bessel", 3, 43.081, 0, 0, 134.91),
    ("low", "butterworth", 5, 1000, 0, 0, 48000),
    ("band", "butterworth", 2, 1000, 600, 0, 3000),
    ("band", "chebyshev", 3, 1000, 200, 0.5, 2500),
]
FRACTIONS = [0.05, 0.25, 0.5, 0.75, 0.9, 0.97, 1.0, 1.03, 1.1, 1.3, 1.6, 2.0, 2.5]


def prototype(shape, n, ripple):
    if shape == "butterworth":
        z, p, k = signal.buttap(n)
    elif shape == "bessel":
        z, p, k = signal.besselap(n, norm="mag")
    else:
        z, p, k = signal.cheb1ap(n, ripple)
    k = np.real(np.prod(-p))   # 1 at 0 rad/s
    gain = lambda w: abs(k / np.prod(1j * w - p))
    w3 = optimize.brentq(lambda w: gain(w) - 10 ** (-3 / 20), 0.5, 3, xtol=1e-15)
    return z, p / w3, k / w3 ** n


def digital(case):
    fclass, shape, n, f0, bw, ripple, fs = case
    z, p, k = prototype(shape, n, ripple)
    warp = lambda f: 2 * fs * math.tan(math.pi * f / fs)
    if fclass == "low":
        z, p, k = signal.lp2lp_zpk(z, p, k, warp(f0))
    elif fclass == "high":
        z, p, k = signal.lp2hp_zpk(z, p, k, warp(f0))
    else:
        f2 = bw / 2 + math.hypot(bw / 2, f0)
        f1 = f0 * f0 / f2
        w1, w2 = warp(f1), warp(f2)
        z, p, k = signal.lp2bp_zpk(z, p, k, math.sqrt(w1 * w2), w2 - w1)
    z, p, k = signal.bilinear_zpk(z, p, k, fs)
    h = lambda f: abs(signal.freqz_zpk(z, p, k, worN=[f], fs=fs)[1][0])
    if fclass == "low":
        ref = h(0.0)
    elif fclass == "high":
        ref = h(fs / 2)
    else:
        grid = np.linspace(0.5 * f0, min(1.5 * f0, fs / 2 * 0.999), 20001)
        _, g = signal.freqz_zpk(z, p, k, worN=grid, fs=fs)
        i = int(np.argmax(abs(g)))
        ref = -optimize.minimize_scalar(lambda f: -h(f), bounds=(grid[i - 1], grid[i + 1]), method="bounded",
                                        options={"xatol": 1e-12}).fun
    return lambda f: 20 * math.log10(h(f) / ref)


def main():
    with open(os.path.join(HERE, "prewarped_expected.txt"), "w") as out:
        out.write("# made by prewarped_reference.py with scipy %s: case, k, dB at k fs / %d\n"
                  % (scipy.__version__, PERIOD))
        for i, case in enumerate(CASES):
            db = digital(case)
            fs, f0 = case[6], case[3]
            ks = sorted({max(1, round(r * f0 / fs * PERIOD)) for r in FRACTIONS if r * f0 < fs / 2})
            for k in ks:
                if k < PERIOD // 2:
                    out.write("%d %d %r\n" % (i, k, db(k * fs / PERIOD)))


main()
