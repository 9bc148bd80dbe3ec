// The low-pass to band-stop transformation.

#include <cmath>

#include "engine/Calcs.h"

namespace {

// The roots of x s^2 - bw s + x w0^2, what s -> bw s / (s^2 + w0^2) makes of
// the prototype's root x: (bw +- sqrt(bw^2 - 4 x^2 w0^2)) / (2 x).
void band_stop_roots(std::complex<double> x, double w0, double bw, std::complex<double> *out) {
    const std::complex<double> root = std::sqrt(bw * bw - 4.0 * x * x * (w0 * w0));
    out[0] = (bw + root) / (2.0 * x);
    out[1] = (bw - root) / (2.0 * x);
}

}  // namespace

// Every prototype pole gives two poles, every prototype zero two zeros on the
// axis, and each pole beyond the zeros the pair +-j w0; in Hz as the poles of
// the other transformations (the caller scales to rad/s and sorts).
void TFilter::bandstop() {
    log("<bandstop>");
    if (poles > max_poles / 2) return;   // 2n poles must fit the slots
    std::complex<double> new_poles[max_poles], new_zeros[max_poles];
    for (unsigned i = 0; i < poles; i++) band_stop_roots(st[i].pole, frequency, bandwidth, new_poles + 2 * i);
    for (unsigned i = 0; i < zeroes; i++) {
        band_stop_roots(st[i].zero, frequency, bandwidth, new_zeros + 2 * i);
        for (unsigned k = 0; k < 2; k++) new_zeros[2 * i + k] = {0.0, new_zeros[2 * i + k].imag()};
    }
    for (unsigned i = zeroes; i < poles; i++) {
        new_zeros[2 * i] = {0.0, frequency};
        new_zeros[2 * i + 1] = {0.0, -frequency};
    }
    poles = 2 * poles;
    zeroes = poles;
    for (unsigned i = 0; i < poles; i++) {
        st[i].pole = new_poles[i];
        st[i].zero = new_zeros[i];
    }
    sort();
    fclass = Bandstop;
    type = 'S';
    log("</bandstop>");
}
