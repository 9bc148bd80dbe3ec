#include "engine/Transformations.h"
#include "io/Command_output.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Output_file.h"
#include "io/Refusal.h"
#include "io/Command_scope.h"

namespace {

void scale_poles(TFilter &f, double factor) {
    for (unsigned i = 0; i < f.poles; i++) f.st[i].pole *= factor;
    for (unsigned i = 0; i < f.zeroes; i++) f.st[i].zero *= factor;
}

// 1 / conj(z) = z / |z|^2, which keeps the sign of the imaginary part.
std::complex<double> reflected(std::complex<double> z) { return z / std::norm(z); }

}  // namespace

std::string TFilter::pole_dump(char kind) const {
    std::ostringstream out;
    out.imbue(std::locale::classic());   // decimal points whatever the global locale
    out << kind << ' ' << poles << ' ' << zeroes << '\n';
    for (unsigned i = 0; i < poles; i++) put_complex(out, st[i].pole) << ' ';
    for (unsigned i = 0; i < zeroes; i++) put_complex(out, st[i].zero) << '\n';
    return out.str();
}

std::string TFilter::notch_dump() const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (unsigned i = 0; i < poles / 2; i++)
        if (st[i].Tz > 0) put_general(out << "Stage " << i << ": fz = ", 1 / (two_pi * st[i].Tz)) << '\n';
    return out.str();
}

refusal TFilter::transform() {
    char kind = type;
    log("<transform>");
    if (kind != 'P') return refusal{messages::already_transformed};
    switch (fclass) {
    case Lowpass:
        lowpass();
        kind = 'L';
        scale_poles(*this, two_pi);
        break;
    case Highpass:
        highpass();
        kind = 'H';
        break;
    case Bandpass:
        bandpass();
        kind = 'B';
        scale_poles(*this, two_pi);
        break;
    case Bandstop:
        bandstop();
        kind = 'S';
        scale_poles(*this, two_pi);
        break;
    default: return refusal{messages::unknown_class};
    }
    sort_zeros();
    output_file("pfile.z", pole_dump(kind), messages::unable_pfile);
    log("</transform>");
    return "";
}

// s -> s / wc, wc in Hz (the caller scales to rad/s); the prototype's zeros
// with the poles.
void TFilter::lowpass() {
    log("<lowpass>");
    for (unsigned i = 0; i < poles; i++) st[i].pole *= frequency;
    for (unsigned i = 0; i < zeroes; i++) st[i].zero *= frequency;
    fclass = Lowpass;
    type = 'L';
    log("</lowpass>");
}

// s -> wc / s: each pole becomes p / |p|^2 (which keeps the sign of its
// imaginary part), times wc; so does each of the prototype's zeros, and the
// poles beyond them give zeros at 0.
void TFilter::highpass() {
    log("<highpass>");
    const double wc = two_pi * frequency;
    for (unsigned i = 0; i < zeroes; i++) st[i].zero = reflected(st[i].zero) * wc;
    for (unsigned i = 0; i < poles; i++) {
        const double a = st[i].pole.real(), w = st[i].pole.imag();
        put_complex(command_out() << "From ", st[i].pole);
        const double d2 = a * a + w * w, d = std::sqrt(d2);
        put_general(command_out() << " (Magnitude ", d) << ") ";
        st[i].pole = w == 0 ? std::complex<double>(1 / a, 0) : std::complex<double>(a * (1 / d2), w * (1 / d2));
        if (i >= zeroes) st[i].zero = {0.0, 0.0};
        st[i].pole *= wc;
        put_complex(command_out() << " to ", st[i].pole) << "\n";
    }
    fclass = Highpass;
    zeroes = poles;
    type = 'H';
    log("</highpass>");
}

void geffe(double sigma, double omega, double w0, double bw,
           double &a1, double &b1, double &a2, double &b2) {
    append_log("<geffe>");
    const double qc = w0 / bw;
    const double m = omega * omega + sigma * sigma;
    const double d = (-2 * sigma) / qc;
    const double e = 4 + m / (qc * qc);
    const double g = std::sqrt(e * e - (4 * d) * d);
    const double q = std::sqrt((e + g) / 2) / d;
    const double k = (sigma * q) / qc;
    const double w = k * k - 1 < 0.0001 ? k : std::sqrt(k * k - 1) + k;
    const double w01 = w * w0, w02 = w0 / w;
    a1 = w01 / (2 * q);
    a2 = w02 / (2 * q);
    const double a = 1 / (2 * q);
    const double b = std::sin(std::atan(std::sqrt((1 - a * a) / (a * a))));
    b1 = w01 * b;
    b2 = w02 * b;
    append_log("</geffe>");
}

namespace {

// s -> (s^2 + w0^2) / (s bw): a zero j wz gives j (sqrt((wz bw/2)^2 + w0^2) +- wz bw/2),
// both on the axis, in Hz as the poles (the caller scales to rad/s).
int bandpass_zeros(std::complex<double> z, double w0, double bw, std::complex<double> *out) {
    const double half = z.imag() * bw / 2, r = std::sqrt(half * half + w0 * w0);
    out[0] = {0.0, r + half};
    out[1] = {0.0, half - r};
    return 2;
}

}  // namespace

// Each prototype pole with a non-negative imaginary part gives two
// conjugate pairs (geffe); each prototype zero two zeros, and the poles
// beyond them one zero at the origin each.
void TFilter::bandpass() {
    log("<bandpass>");
    if (poles > max_poles / 2) return;   // 2n poles must fit the slots
    std::complex<double> scratch[4 * (max_poles / 2)];   // four per prototype pole
    unsigned count = 0;
    for (unsigned i = 0; i < poles; i++) {
        const std::complex<double> p = st[i].pole;
        if (p.imag() < -0.0001) continue;
        double a1, b1, a2, b2;
        geffe(p.real(), p.imag(), frequency, bandwidth, a1, b1, a2, b2);
        scratch[count++] = {a1, b1};
        scratch[count++] = {a1, -b1};
        scratch[count++] = {a2, b2};
        scratch[count++] = {a2, -b2};
    }
    std::complex<double> zeros[max_poles];
    unsigned zero_count = 0;
    for (unsigned i = 0; i < zeroes; i++) zero_count += bandpass_zeros(st[i].zero, frequency, bandwidth, zeros + zero_count);
    while (zero_count < poles + zeroes) zeros[zero_count++] = 0.0;
    for (unsigned i = 0; i < zero_count; i++) st[i].zero = zeros[i];
    zeroes = zero_count;
    type = 'B';
    for (unsigned i = 0; i < 2 * poles; i++) st[i].pole = scratch[i];
    poles = 2 * poles;
    fclass = Bandpass;
    log("</bandpass>");
}
