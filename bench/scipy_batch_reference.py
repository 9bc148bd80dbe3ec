#!/usr/bin/python3
"""The batch bench's reference: the designs of a batch file of tarnwick
(lines of --class, --response, --order, --freq and --bandwidth) done with
scipy.signal in one process, each as scipy_reference.py does its own: the
analog design, the magnitude at the 1000 grid frequencies and the step
response at the 1000 grid instants. Prints the designs per second, import
and file reading left out, as JSON."""
import argparse
import json
import time

import numpy as np
from scipy import signal

from scipy_reference import RIPPLE_DB, frequency_grid, responses, time_grid

DESIGNERS = {"bessel": lambda n, w, kind: signal.bessel(n, w, kind, analog=True, norm="mag"),
             "butterworth": lambda n, w, kind: signal.butter(n, w, kind, analog=True),
             "chebyshev": lambda n, w, kind: signal.cheby1(n, RIPPLE_DB, w, kind, analog=True)}


def options(line):
    words = line.split()
    return dict(zip((w[2:] for w in words[0::2]), words[1::2]))


def design(o):
    n, frequency = int(o["order"]), float(o["freq"])
    make = DESIGNERS[o["response"]]
    if o["class"] == "band":
        bandwidth = float(o["bandwidth"])
        low = -bandwidth / 2 + np.sqrt(bandwidth ** 2 / 4 + frequency ** 2)
        b, a = make(n, 2 * np.pi * np.array([low, low + bandwidth]), "bandpass")
        return responses(b, a, frequency_grid(frequency), time_grid(5 / bandwidth), True)
    b, a = make(n, 2 * np.pi * frequency, o["class"])
    tmax = (5 if o["class"] == "low" else 2) / frequency
    return responses(b, a, frequency_grid(frequency), time_grid(tmax), False)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("batch")
    parser.add_argument("--lines", type=int, default=0, help="only the first LINES designs (0: all)")
    args = parser.parse_args()
    with open(args.batch) as f:
        designs = [options(line) for line in f if line.strip()]
    if args.lines:
        designs = designs[:args.lines]
    start = time.perf_counter()
    for o in designs:
        design(o)
    print(json.dumps({"designs": len(designs), "per_second": len(designs) / (time.perf_counter() - start)}))


if __name__ == "__main__":
    main()
