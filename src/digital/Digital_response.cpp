/*
 * Evaluates a cascade of digital sections in frequency and in time. The frequency side multiplies
 * the sections' fractions at a point of the unit circle; the cascade's gain is applied outside
 * that product, and the peak search does without it, since a constant factor does not move a
 * maximum. The time side passes an impulse or a step through the sections in turn, starting from
 * zero state. Poles and zeros are found for one section at a time.
 */
#include "digital/Digital_response.h"
#include "io/Constants.h"

#include <cmath>

namespace {


// Long double: near z = 1 the denominators cancel to a few digits in double
// once fs is far above a section's frequency.
std::complex<long double> sections_response(const digital_cascade &c, double f) {
    const long double w = two_pi_long * f / c.samplingfreq;
    // zi is z^-1: 1 at 0 Hz, and -1 at f = fs/2, where w is pi.
    const std::complex<long double> zi(std::cos(w), -std::sin(w));
    std::complex<long double> h = 1;
    for (unsigned i = 0; i < c.count; i++) {
        const digital_section &s = c.section[i];
        const std::complex<long double> num = (long double)s.b0 + zi * ((long double)s.b1 + zi * (long double)s.b2);
        const std::complex<long double> den = 1.0L + zi * ((long double)s.a1 + zi * (long double)s.a2);
        h *= num / den;
    }
    return h;
}

double section_magnitude(const digital_cascade &c, double f) {
    return static_cast<double>(std::abs(sections_response(c, f)));
}

// The direct form I of "filter.h", operation for operation.
std::vector<double> run_direct_form_1(const digital_cascade &c, std::size_t samples, bool step) {
    double x1[max_sections] = {}, x2[max_sections] = {}, y1[max_sections] = {}, y2[max_sections] = {};
    std::vector<double> out(samples);
    for (std::size_t n = 0; n < samples; n++) {
        // The gain is applied once, at the input; each section's output then feeds the next.
        double x = c.gain * (step || n == 0 ? 1.0 : 0.0);
        for (unsigned i = 0; i < c.count; i++) {
            const digital_section &s = c.section[i];
            const double y = s.b0 * x + s.b1 * x1[i] + s.b2 * x2[i] - s.a1 * y1[i] - s.a2 * y2[i];
            // The older samples move first, before x1 and y1 are overwritten.
            x2[i] = x1[i];
            x1[i] = x;
            y2[i] = y1[i];
            y1[i] = y;
            x = y;
        }
        out[n] = x;
    }
    return out;
}

// Roots of a z^2 + b z + c (a != 0), the larger real root first from the
// cancellation-free form.
void quadratic_roots(double a, double b, double c, std::complex<double> *r) {
    const double d = b * b - 4 * a * c;
    if (d < 0) {
        const double re = -b / (2 * a), im = std::sqrt(-d) / (2 * std::fabs(a));
        r[0] = {re, im};
        r[1] = {re, -im};
        return;
    }
    // The square root takes b's sign, so the two add without cancelling, and the other root
    // follows from the product c / a. For z^2 - 3 z + 2, d is 1, t is -(-3 - 1) / 2 = 2, and the
    // roots are 2 and 2 / 2 = 1.
    const double t = -(b + std::copysign(std::sqrt(d), b)) / 2;
    r[0] = t / a;
    // With b and c both 0, t is 0 and so are both roots; the test avoids 0 / 0.
    r[1] = t != 0 ? c / t : 0.0;
}

// Golden-section search for a maximum of |H| in [a, b].
double golden_maximum(const digital_cascade &c, double a, double b) {
    // About 0.618, the ratio at which an inner point of the old bracket serves again in the
    // shrunken one, so that each pass needs one new evaluation.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double g1 = section_magnitude(c, x1), g2 = section_magnitude(c, x2);
    // The relative width asked for is near the resolution of a double, so the pass count ends a
    // search whose bracket stops shrinking first.
    for (int i = 0; i < 200 && b - a > 1e-15 * b; i++) {
        if (g1 < g2) {
            a = x1;
            x1 = x2;
            g1 = g2;
            x2 = a + ratio * (b - a);
            g2 = section_magnitude(c, x2);
        } else {
            b = x2;
            x2 = x1;
            g2 = g1;
            x1 = b - ratio * (b - a);
            g1 = section_magnitude(c, x1);
        }
    }
    return g1 > g2 ? x1 : x2;
}

}  // namespace

std::complex<double> digital_response(const digital_cascade &c, double f) {
    const std::complex<long double> h = (long double)c.gain * sections_response(c, f);
    return {static_cast<double>(h.real()), static_cast<double>(h.imag())};
}

double digital_magnitude(const digital_cascade &c, double f) { return std::abs(digital_response(c, f)); }

double band_peak_frequency(const digital_cascade &c) {
    constexpr int points = 2048;
    const double top = std::nextafter(c.samplingfreq / 2, 0.0);
    double lo = c.section[0].fc, hi = lo;
    for (unsigned i = 1; i < c.count; i++) {
        lo = std::fmin(lo, c.section[i].fc);
        hi = std::fmax(hi, c.section[i].fc);
    }
    // A Chebyshev band's ripple peaks are all but equal: refine every local
    // maximum of the grids, not only the best point.
    double best_f = lo, best_g = section_magnitude(c, lo);
    auto scan = [&](double from, double to, bool geometric) {
        // The geometric grid needs a start above 0, and the linear one may begin below it: lo = 1
        // and hi = 3 give 1 - 2 = -1.
        from = std::fmax(from, top * 1e-12);
        to = std::fmin(to, top);
        // When the sections share one frequency, lo equals hi and the linear scan stops here,
        // leaving the peak to the geometric one.
        if (!(to > from)) return;
        std::vector<double> x(points + 1), g(points + 1);
        for (int i = 0; i <= points; i++) {
            x[i] = geometric ? from * std::pow(to / from, double(i) / points) : from + (to - from) * i / points;
            g[i] = section_magnitude(c, x[i]);
        }
        for (int i = 0; i <= points; i++) {
            // A point level with its neighbour is kept, so a top that falls evenly between two
            // points is still refined.
            if ((i > 0 && g[i] < g[i - 1]) || (i < points && g[i] < g[i + 1])) continue;
            const double f = golden_maximum(c, x[i > 0 ? i - 1 : 0], x[i < points ? i + 1 : points]);
            const double gf = section_magnitude(c, f);
            if (gf > best_g) best_g = gf, best_f = f;
            // The grid point stays a candidate in case the refinement ended lower than it.
            if (g[i] > best_g) best_g = g[i], best_f = x[i];
        }
    };
    // From half the lowest section frequency to twice the highest, then linearly over the
    // sections' spread widened by its own width on both sides, which gives a narrow band a finer
    // grid.
    scan(lo / 2, hi * 2, true);
    scan(lo - (hi - lo), hi + (hi - lo), false);
    return best_f;
}

std::vector<double> digital_impulse(const digital_cascade &c, std::size_t samples) {
    return run_direct_form_1(c, samples, false);
}

std::vector<double> digital_step(const digital_cascade &c, std::size_t samples) {
    return run_direct_form_1(c, samples, true);
}

section_roots roots_of(const digital_section &s) {
    section_roots r{};
    if (s.order == 1) {
        r.count = 1;
        // 1 + a1 z^-1 vanishes at z = -a1, and b0 + b1 z^-1 at z = -b1 / b0.
        r.pole[0] = -s.a1;
        r.zero[0] = -s.b1 / s.b0;
        return r;
    }
    r.count = 2;
    // Multiplied by z^2, the denominator has leading coefficient 1, since the section is already
    // divided by a0.
    quadratic_roots(1, s.a1, s.a2, r.pole);
    quadratic_roots(s.b0, s.b1, s.b2, r.zero);
    return r;
}
