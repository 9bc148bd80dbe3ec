#!/usr/bin/python3
"""The design command's engine path done with scipy.signal: the analog design,
the magnitude response at the 1000 grid frequencies and the step response at
the 1000 grid instants, for the benchmark designs (the order-20 elliptic with
its two response files, as the design command writes them). Prints the median
wall time of each in seconds as JSON."""
import argparse
import json
import statistics
import time

import numpy as np
from scipy import signal

GRID_POINTS = 1000
RIPPLE_DB = 1.0


def frequency_grid(frequency):
    return np.arange(GRID_POINTS) * (2 * frequency) / GRID_POINTS


def time_grid(tmax):
    return np.arange(GRID_POINTS) * tmax / GRID_POINTS


def responses(b, a, frequencies, instants, peak_to_one):
    _, h = signal.freqs(b, a, worN=2 * np.pi * frequencies)
    gain = np.abs(h)
    _, y = signal.step((b, a), T=instants)
    if peak_to_one:
        gain = gain / gain.max()
    return gain, y / np.abs(y[1:]).max()


def butterworth_lowpass_10():
    frequency = 1000.0
    b, a = signal.butter(10, 2 * np.pi * frequency, "low", analog=True)
    return responses(b, a, frequency_grid(frequency), time_grid(5 / frequency), False)


def chebyshev_bandpass_5():
    centre, bandwidth = 1000.0, 200.0
    low = -bandwidth / 2 + np.sqrt(bandwidth ** 2 / 4 + centre ** 2)  # low * high = centre^2
    edges = 2 * np.pi * np.array([low, low + bandwidth])
    b, a = signal.cheby1(5, RIPPLE_DB, edges, "bandpass", analog=True)
    return responses(b, a, frequency_grid(centre), time_grid(5 / bandwidth), True)


def bessel_highpass_10():
    frequency = 1000.0
    b, a = signal.bessel(10, 2 * np.pi * frequency, "high", analog=True, norm="mag")
    return responses(b, a, frequency_grid(frequency), time_grid(2 / frequency), False)


def write_response_files(frequencies, gain, instants, step):
    np.savetxt("bode.csv", np.column_stack((frequencies, gain)), fmt="%.6g", delimiter=", ",
               header="Frequency, Gain", comments="")
    np.savetxt("step.csv", np.column_stack((instants, step)), fmt="%.6g", delimiter=", ")


def elliptic_lowpass_20():
    """Its poles and zeros as scipy gives them; the pass-band edge at the
    design frequency, where tarnwick puts its -3 dB point (a rescaling that
    would only add to scipy's time)."""
    frequency, stopband_db = 1000.0, 60.0
    z, p, k = signal.ellip(20, RIPPLE_DB, stopband_db, 2 * np.pi * frequency, "low", analog=True, output="zpk")
    frequencies, instants = frequency_grid(frequency), time_grid(5 / frequency)
    _, h = signal.freqs_zpk(z, p, k, worN=2 * np.pi * frequencies)
    _, y = signal.step((z, p, k), T=instants)
    write_response_files(frequencies, np.abs(h), instants, y / np.abs(y[1:]).max())


# The same masks as the order table's benchmarks, in rad/s: the four *ord
# calls that give scipy's least orders of the four responses.
MASKS = {
    "OrderTable/Lowpass": ([1000.0], [2000.0], 0.5, 60.0),
    "OrderTable/Bandpass": ([900.0, 1100.0], [500.0, 2000.0], 0.5, 40.0),
    "OrderTable/LowpassDelay": ([1000.0], [5000.0], 1.0, 30.0),
}


def least_orders(mask):
    wp, ws, ap, as_ = mask
    wp, ws = 2 * np.pi * np.array(wp), 2 * np.pi * np.array(ws)
    wp, ws = (wp[0], ws[0]) if len(wp) == 1 else (wp, ws)
    return [f(wp, ws, ap, as_, analog=True) for f in (signal.buttord, signal.cheb1ord, signal.cheb2ord,
                                                        signal.ellipord)]


JOBS = {
    "ButterworthLowpass10": butterworth_lowpass_10,
    "ChebyshevBandpass5": chebyshev_bandpass_5,
    "BesselHighpass10": bessel_highpass_10,
    "EllipticLowpass20": elliptic_lowpass_20,
}
JOBS.update({name: (lambda mask=mask: least_orders(mask)) for name, mask in MASKS.items()})


def median_seconds(job, repetitions):
    job()  # first call pays for imports and caches
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        job()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def bessel_lowpass_10_files():
    """What `tarnwick design --order 10` does, as a process of its own: a
    Bessel low-pass of order 10 at 1 Hz and its two response files."""
    frequency = 1.0
    b, a = signal.bessel(10, 2 * np.pi * frequency, "low", analog=True, norm="mag")
    frequencies, instants = frequency_grid(frequency), time_grid(5 / frequency)
    gain, step = responses(b, a, frequencies, instants, False)
    write_response_files(frequencies, gain, instants, step)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("--design-command", action="store_true",
                        help="only the order-10 design and its files, once: timed from outside")
    args = parser.parse_args()
    if args.design_command:
        bessel_lowpass_10_files()
        return
    print(json.dumps({name: median_seconds(job, args.repetitions) for name, job in JOBS.items()}))


if __name__ == "__main__":
    main()
