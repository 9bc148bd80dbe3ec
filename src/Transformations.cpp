/*
 * Maps the poles of a normalised prototype, in place, to those of a low-pass, high-pass or
 * band-pass filter. transform() takes a filter whose type is still 'P', picks the mapping by
 * fclass, sees that the poles end in rad/s and writes them to pfile.z. The mappings change type,
 * so a second transform() is refused instead of mapping the poles twice. The band-pass goes
 * through geffe, which splits one prototype pole into two conjugate pairs.
 */
#include "Transformations.h"
#include "Command_output.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "Calcs.h"
#include "Constants.h"
#include "Messages.h"
#include "Output_file.h"
#include "Refusal.h"
#include "Trace_log.h"

namespace {

// Runs after the mapping, so it covers the pole count that bandpass() has doubled. Zeros need no
// scaling: a low-pass has none, and a band-pass has them at the origin.
void scale_poles(TFilter &f, double factor) {
    for (unsigned i = 0; i < f.poles; i++) f.st[i].pole *= factor;
}

}  // namespace

std::string TFilter::pole_dump(char kind) const {
    std::ostringstream out;
    out.imbue(std::locale::classic());   // decimal points whatever the global locale
    out << kind << ' ' << poles << ' ' << zeroes << '\n';
    // Poles share one line, so the first zero follows the last pole on it; without zeros the text
    // ends in a space and no newline.
    for (unsigned i = 0; i < poles; i++) out << st[i].pole << ' ';
    for (unsigned i = 0; i < zeroes; i++) out << st[i].zero << '\n';
    return out.str();
}

std::string TFilter::transform() {
    char kind = type;
    log("<transform>");
    if (kind != 'P') return say(refusal{messages::already_transformed});
    switch (fclass) {
    case Lowpass:
        lowpass();
        kind = 'L';
        scale_poles(*this, two_pi);
        break;
    case Highpass:
        // highpass() applies 2 pi itself; scaling here as well would count it twice.
        highpass();
        kind = 'H';
        break;
    case Bandpass:
        bandpass();
        kind = 'B';
        scale_poles(*this, two_pi);
        break;
    default: return say(refusal{messages::unknown_class});
    }
    output_file("pfile.z", pole_dump(kind), messages::unable_pfile);
    log("</transform>");
    return "";
}

// s -> s / wc, wc in Hz (the caller scales to rad/s).
void TFilter::lowpass() {
    log("<lowpass>");
    for (unsigned i = 0; i < poles; i++) st[i].pole *= frequency;
    fclass = Lowpass;
    zeroes = 0;
    type = 'L';
    log("</lowpass>");
}

// s -> wc / s: each pole becomes p / |p|^2 (which keeps the sign of its
// imaginary part), times wc.
void TFilter::highpass() {
    log("<highpass>");
    const double wc = two_pi * frequency;
    for (unsigned i = 0; i < poles; i++) {
        const double a = st[i].pole.real(), w = st[i].pole.imag();
        command_out() << "From " << st[i].pole;
        const double d2 = a * a + w * w, d = std::sqrt(d2);
        command_out() << " (Magnitude " << d << ") ";
        // For p = -3 + 4j, d2 is 25 and the result -0.12 + 0.16j, before the factor wc.
        st[i].pole = w == 0 ? std::complex<double>(1 / a, 0) : std::complex<double>(a * (1 / d2), w * (1 / d2));
        st[i].zero = {0.0, 0.0};
        st[i].pole *= wc;
        command_out() << " to " << st[i].pole << "\n";
    }
    fclass = Highpass;
    zeroes = poles;
    type = 'H';
    log("</highpass>");
}

// Expects sigma < 0; w then comes out negative too, which puts a1 and a2 in the left half-plane.
// The pairs have magnitudes |w| w0 and w0 / |w|, so their product stays w0^2. For sigma = -1,
// omega = 0 and w0 = bw = 1000: qc = 1, d = 2, e = 5, g = 3, q = 1, k = -1, and both pairs are
// -500 +/- 866j.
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
    // Rounding can leave k * k - 1 just below 0 when |k| is 1, and its root would be NaN; near 1,
    // k itself serves.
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

// Each prototype pole with a non-negative imaginary part gives two
// conjugate pairs (geffe); n zeros at the origin.
void TFilter::bandpass() {
    log("<bandpass>");
    if (poles > max_poles / 2) return;   // 2n poles must fit the slots
    std::complex<double> scratch[4 * (max_poles / 2)];   // four per prototype pole
    unsigned count = 0;
    for (unsigned i = 0; i < poles; i++) {
        const std::complex<double> p = st[i].pole;
        // The small margin keeps a real pole whose imaginary part was rounded to just below 0.
        if (p.imag() < -0.0001) continue;
        double a1, b1, a2, b2;
        geffe(p.real(), p.imag(), frequency, bandwidth, a1, b1, a2, b2);
        scratch[count++] = {a1, b1};
        scratch[count++] = {a1, -b1};
        scratch[count++] = {a2, b2};
        scratch[count++] = {a2, -b2};
    }
    zeroes = poles;
    type = 'B';
    // Copied only now, since writing earlier would overwrite poles still to be read. A real pole
    // fills four scratch entries but has room for two, so it must come last in st.
    for (unsigned i = 0; i < 2 * poles; i++) st[i].pole = scratch[i];
    poles = 2 * poles;
    fclass = Bandpass;
    log("</bandpass>");
}
