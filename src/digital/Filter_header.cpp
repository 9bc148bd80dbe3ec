/*
 * Writes a cascade out as the text of a C header that can run the filter by itself. filter_header
 * streams three parts in turn: a comment describing the design, the section count with the gain
 * and coefficient table, and a fixed block of C with the state type and its functions. The fixed
 * block reaches the design only through the macro and array names of the second part, so those
 * names and the column order must agree.
 */
#include "digital/Filter_header.h"
#include "io/Constants.h"
#include "engine/Enum_words.h"
#include "io/Number_format.h"

#include <charconv>
#include <locale>
#include <sstream>

namespace {

const char *class_name(filter_class c) {
    // A null result means the table has no spelling for the value; the comment then gets a
    // placeholder instead of a null dereference.
    const spelling *name = class_spellings.at(c);
    return name ? name->text : "unknown class";
}

const char *shape_name(shape_class s) {
    const spelling *name = response_spellings.at(s);
    return name ? name->text : "unknown shape";
}

std::string unity_point(const digital_cascade &c) {
    switch (c.fclass) {
    case Lowpass:
    case Bandstop: return "0 Hz";
    case Highpass: return "half the sampling frequency";
    // A band-pass passes neither 0 Hz nor half the sampling frequency, so its unity point is the
    // stored peak frequency, the one case that prints a number.
    default: return "the band's peak, " + general(c.reference_frequency) + " Hz";
    }
}

void design_comment(std::ostream &h, const TFilter &f, const digital_cascade &c) {
    const bool band = f.fclass == Bandpass || f.fclass == Bandstop;
    // A band transformation doubles the pole count, so half of it is the prototype's order: a
    // band-stop made from 3 poles holds 6 and prints order 3.
    const unsigned order = band ? f.poles / 2 : f.poles;
    h << "/* filter.h: a digital filter designed with tarnwick " << program_version << ".\n"
      << " *\n"
      << " * Design:     " << class_name(f.fclass) << ", " << shape_name(f.sclass) << ", order "
      << order << "\n";
    if (f.sclass == Chebyshev || f.sclass == Elliptic) h << " * Ripple:     " << shortest(f.ripple) << " dB\n";
    if (f.sclass == InverseChebyshev || f.sclass == Elliptic)
        h << " * Stop band:  " << shortest(f.stopband) << " dB down\n";
    h << " * Frequency:  " << shortest(f.frequency) << " Hz"
      << (band ? " (centre)\n" : " (-3 dB)\n");
    if (band) h << " * Bandwidth:  " << shortest(f.bandwidth) << " Hz\n";
    h << " * Sampling:   " << shortest(f.samplingfreq) << " Hz\n"
      << " * Sections:   " << c.count
      << ", by the bilinear transform of the design prewarped at "
      << (band ? "its band's edges\n" : "its frequency\n")
      << " * Gain:       1 at " << unity_point(c) << "\n"
      << " *\n"
      << " * Use:  tarnwick_filter f;  tarnwick_filter_init(&f);\n"
      << " *       then y = tarnwick_filter_step(&f, x) for every sample x.\n"
      << " * Section i computes, from its input x and its output y,\n"
      << " *     y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]\n"
      << " * with {b0, b1, b2, a1, a2} = tarnwick_filter_coefficients[i]; the first\n"
      << " * section's input is tarnwick_filter_gain times the filter's input, and\n"
      << " * each later section's input is the output of the one before. Direct\n"
      << " * form I by default; define TARNWICK_FILTER_TDF2 (the same in every file\n"
      << " * that includes this one) for the transposed direct form II.\n"
      << " */\n";
}

// Each row puts b0, b1, b2 before a1, a2, and the generated step function reads them as c[0] to
// c[4] in that order. a0 is not written, since the recurrence takes the denominator's leading
// coefficient as 1.
void coefficients(std::ostream &h, const digital_cascade &c) {
    h << "#define TARNWICK_FILTER_SECTIONS " << c.count << "\n\n"
      << "static const double tarnwick_filter_gain = " << c_literal(c.gain) << ";\n\n"
      << "/* {b0, b1, b2, a1, a2} of each section */\n"
      << "static const double tarnwick_filter_coefficients[TARNWICK_FILTER_SECTIONS][5] = {\n";
    for (unsigned i = 0; i < c.count; i++) {
        const digital_section &s = c.section[i];
        h << "    /* " << i << ": ";
        if (s.order == 2) h << "second order at " << general(s.fc) << " Hz, analog q = " << general(s.q);
        else h << "first order at " << general(s.fc) << " Hz";
        if (s.fz > 0) h << ", notch at " << general(s.fz) << " Hz";
        h << " */\n"
          << "    {" << c_literal(s.b0) << ", " << c_literal(s.b1) << ", " << c_literal(s.b2) << ",\n"
          << "     " << c_literal(s.a1) << ", " << c_literal(s.a2) << "}"
          << (i + 1 < c.count ? ",\n" : "\n");
    }
    h << "};\n\n";
}

// Both forms give the same output in exact arithmetic: for a unit impulse into a section at rest,
// each returns b0 and then b1 - a1 b0, which the transposed form already holds in s[0]. The order
// of updates matters: s[0] needs the old s[1], and x[0] and y[0] must move to slot 1 before they
// are overwritten. Setting x = y feeds the next section.
const char *const structure =
    "typedef struct tarnwick_filter {\n"
    "#ifdef TARNWICK_FILTER_TDF2\n"
    "    double s[TARNWICK_FILTER_SECTIONS][2];   /* the two states of each section */\n"
    "#else\n"
    "    double x[TARNWICK_FILTER_SECTIONS][2];   /* x[n-1], x[n-2] of each section */\n"
    "    double y[TARNWICK_FILTER_SECTIONS][2];   /* y[n-1], y[n-2] */\n"
    "#endif\n"
    "} tarnwick_filter;\n"
    "\n"
    "static inline void tarnwick_filter_init(tarnwick_filter *f)\n"
    "{\n"
    "    int i, k;\n"
    "    for (i = 0; i < TARNWICK_FILTER_SECTIONS; i++)\n"
    "        for (k = 0; k < 2; k++) {\n"
    "#ifdef TARNWICK_FILTER_TDF2\n"
    "            f->s[i][k] = 0.0;\n"
    "#else\n"
    "            f->x[i][k] = 0.0;\n"
    "            f->y[i][k] = 0.0;\n"
    "#endif\n"
    "        }\n"
    "}\n"
    "\n"
    "static inline double tarnwick_filter_step(tarnwick_filter *f, double x)\n"
    "{\n"
    "    int i;\n"
    "    x = tarnwick_filter_gain * x;\n"
    "    for (i = 0; i < TARNWICK_FILTER_SECTIONS; i++) {\n"
    "        const double *c = tarnwick_filter_coefficients[i];\n"
    "#ifdef TARNWICK_FILTER_TDF2\n"
    "        const double y = c[0] * x + f->s[i][0];\n"
    "        f->s[i][0] = c[1] * x - c[3] * y + f->s[i][1];\n"
    "        f->s[i][1] = c[2] * x - c[4] * y;\n"
    "#else\n"
    "        const double y = c[0] * x + c[1] * f->x[i][0] + c[2] * f->x[i][1]\n"
    "                         - c[3] * f->y[i][0] - c[4] * f->y[i][1];\n"
    "        f->x[i][1] = f->x[i][0];\n"
    "        f->x[i][0] = x;\n"
    "        f->y[i][1] = f->y[i][0];\n"
    "        f->y[i][0] = y;\n"
    "#endif\n"
    "        x = y;\n"
    "    }\n"
    "    return x;\n"
    "}\n";

}  // namespace

std::string filter_header(const TFilter &f, const digital_cascade &c) {
    std::ostringstream h;
    h.imbue(std::locale::classic());   // the counts never grouped as the user's locale would
    design_comment(h, f, c);
    h << "#ifndef TARNWICK_FILTER_H\n#define TARNWICK_FILTER_H\n\n";
    // Must precede the structure text, whose arrays are sized by TARNWICK_FILTER_SECTIONS and
    // whose step function reads the gain and the table.
    coefficients(h, c);
    h << structure << "\n#endif\n";
    return h.str();
}
