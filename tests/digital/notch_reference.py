#!/usr/bin/python3
"""Expected outputs of the digital filters of designs with zeros, by
scipy.signal: cheby2 or ellip (analog) divided by its -3 dB point, moved to
the prewarped frequency 2 fs tan(pi f / fs) (a band-pass or band-stop to both
prewarped edges), bilinear_zpk, normalised to 1 at 0 Hz (low-pass,
band-stop), fs/2 (high-pass) or the band's peak (band-pass), zpk2sos and
sosfilt on the chirp x[n] = 0.5 + sin(pi n^2 / (2 N)), which starts at a
step and sweeps from 0 Hz up to fs/2 at n = N; and the angles of the
digital zeros.

Run by hand from the repository's root (the tests only read the file):
    /usr/bin/python3 tests/digital/notch_reference.py
"""
import math
import os

import numpy as np
import scipy
from scipy import optimize, signal

HERE = os.path.dirname(os.path.abspath(__file__))
N = 1024      # samples of the sweep
EVERY = 4     # every fourth sample written

# class, shape, prototype order, frequency (Hz), bandwidth (Hz), ripple (dB), stop band (dB), fs (Hz)
CASES = [
    ("low", "elliptic", 5, 1000, 0, 0.5, 60, 20000),
    ("low", "inverse-chebyshev", 6, 1000, 0, 0, 40, 8000),
    ("high", "elliptic", 4, 1000, 0, 1, 50, 48000),
    ("high", "inverse-chebyshev", 5, 250, 0, 0, 60, 4000),
    ("stop", "elliptic", 4, 1000, 300, 0.5, 40, 8000),
    ("stop", "inverse-chebyshev", 3, 2000, 800, 0, 50, 10000),
    ("stop", "butterworth", 3, 1000, 400, 0, 0, 6000),
    ("band", "elliptic", 3, 1000, 200, 0.5, 40, 8000),
]


def minus_3_db(z, p, k, lo, hi):
    # The frequency in (lo, hi) where |H| is 3 dB below 1, H's pass-band peak.
    def excess(w):
        return abs(k * np.prod(1j * w - z) / np.prod(1j * w - p)) ** 2 - 10 ** -0.3
    return optimize.brentq(excess, lo, hi, xtol=1e-300, rtol=4 * np.finfo(float).eps)


def prototype(shape, n, ripple, stopband):
    if shape == "elliptic":
        z, p, k = signal.ellip(n, ripple, stopband, 1, analog=True, output="zpk")
        w3 = minus_3_db(z, p, k, 1, min(abs(z)) if len(z) else 1e6)
    elif shape == "inverse-chebyshev":
        z, p, k = signal.cheby2(n, stopband, 1, analog=True, output="zpk")
        w3 = minus_3_db(z, p, k, 1e-6, 1)
    else:
        z, p, k = signal.buttap(n)
        w3 = 1
    return z / w3, p / w3, k


def digital(case):
    fclass, shape, n, f0, bw, ripple, stopband, fs = case
    z, p, k = prototype(shape, n, ripple, stopband)
    warp = lambda f: 2 * fs * math.tan(math.pi * f / fs)
    if fclass == "low":
        z, p, k = signal.lp2lp_zpk(z, p, k, warp(f0))
    elif fclass == "high":
        z, p, k = signal.lp2hp_zpk(z, p, k, warp(f0))
    else:
        f2 = bw / 2 + math.hypot(bw / 2, f0)
        w1, w2 = warp(f0 * f0 / f2), warp(f2)
        to_band = signal.lp2bp_zpk if fclass == "band" else signal.lp2bs_zpk
        z, p, k = to_band(z, p, k, math.sqrt(w1 * w2), w2 - w1)
    z, p, k = signal.bilinear_zpk(z, p, k, fs)
    h = lambda f: signal.freqz_zpk(z, p, k, worN=[f], fs=fs)[1][0]
    if fclass in ("low", "stop"):
        k = k / h(0.0).real
    elif fclass == "high":
        k = k / h(fs / 2).real
    else:
        grid = np.linspace(0.5 * f0, 1.5 * f0, 20001)
        _, g = signal.freqz_zpk(z, p, k, worN=grid, fs=fs)
        i = int(np.argmax(abs(g)))
        peak = -optimize.minimize_scalar(lambda f: -abs(h(f)), bounds=(grid[i - 1], grid[i + 1]),
                                         method="bounded", options={"xatol": 1e-12}).fun
        k = k / peak
    return signal.zpk2sos(z, p, k), z


def main():
    # math.sin, the C library's, as the C program computes it.
    x = [0.5 + math.sin(math.pi * n * n / (2.0 * N)) for n in range(N)]
    with open(os.path.join(HERE, "notch_expected.txt"), "w") as out:
        out.write("# made by notch_reference.py with scipy %s: case, n, y[n] of the chirp of %d samples\n"
                  % (scipy.__version__, N))
        with open(os.path.join(HERE, "notch_zeros_expected.txt"), "w") as angles:
            angles.write("# made by notch_reference.py with scipy %s: case, the angle (rad) of each digital zero "
                         "above the real axis, ascending\n" % scipy.__version__)
            for i, case in enumerate(CASES):
                sos, z = digital(case)
                y = signal.sosfilt(sos, x)
                for n in range(0, N, EVERY):
                    out.write("%d %d %r\n" % (i, n, y[n]))
                for a in sorted(np.angle(q) for q in z if q.imag > 0):
                    angles.write("%d %r\n" % (i, a))


main()
