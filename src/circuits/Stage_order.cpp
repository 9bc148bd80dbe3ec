/*
 * Tries the second-order stages in ascending q, shares an asked gain out anew, and keeps the
 * result if the predicted worst op-amp peak falls. The prediction sums the stages' normalised
 * responses in dB over a frequency grid; gains are added afterwards, since a flat gain raises a
 * peak without moving it in frequency. Pole pairs fill the slots below poles / 2, and an odd
 * order's lag takes the slot after them. The trial order is written into the record itself, so one
 * predictor judges both orders, and is undone on rejection.
 */
#include "circuits/Stage_order.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "circuits/State_variable.h"
#include "io/Constants.h"
#include "io/Decibels.h"

namespace {

using cplx = std::complex<double>;

// Five poles give two pairs and a lag: 3 slots, the lag at index 2.
std::uint32_t slot_count(const TFilter &f) { return f.poles / 2 + f.poles % 2; }

// The design's stage at x = omega T: unity at its reference frequency.
double shape(const TFilter &f, std::uint32_t i, double omega) {
    if (i == f.poles / 2) {
        const cplx s(0, omega * std::fabs(f.tau));
        return std::abs(f.fclass == Highpass ? s / (1.0 + s) : 1.0 / (1.0 + s));
    }
    const double x = omega * f.st[i].T, q = f.st[i].q;
    const cplx d(1 - x * x, x / q);
    // A notch (1 + s^2 Tz^2) / D over its gain at its reference, r^2 at the
    // high-frequency limit.
    if (const double r = f.st[i].Tz / f.st[i].T; r > 0) {
        // The numerator is 1 at DC and grows as x^2 r^2, so a high-frequency reference divides by
        // r^2. With r = 0.5 the null is at x = 2.
        const bool high = reference_of_stage(f.fclass, f.st[i].T, f.st[i].Tz) == gain_reference::high_frequency;
        return std::fabs(1 - x * x * r * r) / (high ? r * r : 1) / std::abs(d);
    }
    // At x = 1, |D| is 1/q: with q = 2 the low-pass and high-pass give 2 (6 dB), the band-pass 1.
    switch (f.fclass) {
    case Lowpass: return 1 / std::abs(d);
    case Highpass: return x * x / std::abs(d);
    default: return x / q / std::abs(d);
    }
}

// Per slot, the peak over frequency (dB) of the design's stages up to it,
// on a log grid two decades beyond the stages' f0.
struct peaks {
    double db[max_poles / 2 + 1];
};

peaks prefix_peaks(const TFilter &f) {
    const std::uint32_t n = slot_count(f);
    double lo = 1e300, hi = 0;
    for (std::uint32_t i = 0; i < n; i++) {
        const double T = i == f.poles / 2 ? std::fabs(f.tau) : f.st[i].T;
        lo = std::min(lo, 1 / T);
        hi = std::max(hi, 1 / T);
    }
    constexpr int per_decade = 160;
    const double first = std::log10(lo) - 2, last = std::log10(hi) + 2;
    // The ends lie about four decades apart or more, so points - 1 cannot be zero below; a single
    // f0 gives some 641 points.
    const int points = static_cast<int>((last - first) * per_decade) + 1;
    peaks p;
    std::fill(p.db, p.db + n, -1e300);
    for (int k = 0; k < points; k++) {
        const double omega = std::pow(10.0, first + (last - first) * k / (points - 1));
        double level = 0;
        // Levels add up at one frequency before the maximum is taken: separate stage peaks may lie
        // at different frequencies, and their sum would overstate the level.
        for (std::uint32_t i = 0; i < n; i++) {
            level += amplitude_db(shape(f, i, omega));
            p.db[i] = std::max(p.db[i], level);
        }
    }
    return p;
}

bool is_op_amp_slot(const TFilter &f, std::uint32_t i) { return i < f.poles / 2 || f.buffer; }

}  // namespace

// With centre_shape 1 and prefix peaks of 6 and 1 dB, gains of 0 and 0 dB give 6 dB. Gains of -6
// and +6 dB keep the total at 0 and give 1 dB.
double predicted_worst_headroom(const TFilter &f, const double gains[]) {
    const std::uint32_t n = slot_count(f);
    const peaks p = prefix_peaks(f);
    double total = amplitude_db(centre_shape(f));
    for (std::uint32_t i = 0; i < n; i++) total += amplitude_db(gains[i]);
    double worst = -1e300, level = 0;
    for (std::uint32_t i = 0; i < n; i++) {
        level += amplitude_db(gains[i]);
        if (is_op_amp_slot(f, i)) worst = std::max(worst, level + p.db[i] - total);
    }
    return worst;
}

void plan_for_headroom(const TFilter &f, const gain_range ranges[], double aims[]) {
    const std::uint32_t n = slot_count(f);
    const peaks p = prefix_peaks(f);
    const double output = f.gain_db, wanted = f.gain_db - amplitude_db(centre_shape(f));
    double placed = 0;
    for (std::uint32_t j = 0; j < n; j++) {
        double rest_lo = 0, rest_hi = 0;
        for (std::uint32_t k = j + 1; k < n; k++) {
            rest_lo += amplitude_db(ranges[k].least);
            rest_hi += amplitude_db(ranges[k].most);
        }
        const double left = wanted - placed;
        double share = left / (n - j);
        // With 12 dB wanted over three slots, centre_shape 1 and a first peak of 9 dB, the equal
        // share of 4 is cut to 3. The last slot has no cap, as it must take the remainder.
        if (is_op_amp_slot(f, j) && j + 1 < n) share = std::min(share, output - p.db[j] - placed);
        // The window leaves a remainder the later slots can still supply. std::clamp needs lowest
        // <= highest, which holds while `wanted` lies within the summed ranges.
        const double lowest = std::max(amplitude_db(ranges[j].least), left - rest_hi);
        const double highest = std::min(amplitude_db(ranges[j].most), left - rest_lo);
        const double a = j + 1 == n ? left : std::clamp(share, lowest, highest);
        placed += a;
        aims[j] = amplitude_ratio(a);
    }
}

void arrange_for_headroom(TFilter &f, gain_range ranges[], double gains[], std::uint32_t order[]) {
    const std::uint32_t n = slot_count(f), pairs = f.poles / 2;
    for (std::uint32_t i = 0; i < n; i++) order[i] = i;
    const double designed = predicted_worst_headroom(f, gains);
    std::uint32_t sorted[max_poles / 2 + 1];
    for (std::uint32_t i = 0; i < n; i++) sorted[i] = i;
    // Just the pairs are sorted, so the lag keeps its slot; equal q keep the design's order.
    std::stable_sort(sorted, sorted + pairs,
                     [&](std::uint32_t a, std::uint32_t b) { return f.st[a].q < f.st[b].q; });
    // A stage moves whole: its zeros with its poles.
    double T[max_poles / 2], q[max_poles / 2], Tz[max_poles / 2];
    // These copies let the loop below overwrite f.st in place, and restore it on rejection.
    for (std::uint32_t i = 0; i < pairs; i++) T[i] = f.st[i].T, q[i] = f.st[i].q, Tz[i] = f.st[i].Tz;
    gain_range r[max_poles / 2 + 1];
    double g[max_poles / 2 + 1];
    for (std::uint32_t i = 0; i < n; i++) {
        r[i] = ranges[sorted[i]];
        g[i] = gains[sorted[i]];
        if (i < pairs) f.st[i].T = T[sorted[i]], f.st[i].q = q[sorted[i]], f.st[i].Tz = Tz[sorted[i]];
    }
    if (f.gain_asked) plan_for_headroom(f, r, g);
    // A hair better is no reason to change the circuit.
    constexpr double worth_it_db = 0.01;
    // The negated test also rejects a NaN. On this path the caller's ranges and gains are
    // untouched and order is still the identity.
    if (!(predicted_worst_headroom(f, g) < designed - worth_it_db)) {
        for (std::uint32_t i = 0; i < pairs; i++) f.st[i].T = T[i], f.st[i].q = q[i], f.st[i].Tz = Tz[i];
        return;
    }
    for (std::uint32_t i = 0; i < n; i++) {
        ranges[i] = r[i];
        gains[i] = g[i];
        order[i] = sorted[i];
    }
}
