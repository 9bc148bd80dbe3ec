#include "Design_command.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <locale.h>

#include "Messages.h"
#include "Output_file.h"
#include "Refusal.h"
#include "Trace_log.h"

namespace {

// "%lf" and "%d" read as in the "C" locale, whatever the process's is.
locale_t c_locale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The outcome of one "%lf" or "%d" conversion: nothing there to convert (an
// empty or all-blank text, where the field keeps its value), a failure (no
// leading number, or one that overflows or is not finite), or a value.
enum class conversion { blank, failed, converted };

const char *skip_blanks(const char *s) {
    while (*s != '\0' && std::isspace(static_cast<unsigned char>(*s))) s++;
    return s;
}

conversion read_double(const std::string &text, double &value) {
    const char *start = skip_blanks(text.c_str());
    if (*start == '\0') return conversion::blank;
    char *end = nullptr;
    errno = 0;
    double v = ::strtod_l(start, &end, c_locale());
    if (end == start) return conversion::failed;
    // ERANGE with a finite result is an underflow to a tiny value: keep it.
    if (!std::isfinite(v) || (errno == ERANGE && std::fabs(v) == HUGE_VAL)) return conversion::failed;
    value = v;
    return conversion::converted;
}

conversion read_int(const std::string &text, int &value) {
    const char *start = skip_blanks(text.c_str());
    if (*start == '\0') return conversion::blank;
    char *end = nullptr;
    errno = 0;
    long v = ::strtol_l(start, &end, 10, c_locale());
    if (end == start) return conversion::failed;
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return conversion::failed;
    value = static_cast<int>(v);
    return conversion::converted;
}

bool starts_with(const std::string &s, const char *prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

void read_selectors(TFilter &f, const controls &c) {
    if (starts_with(c.type, "L")) f.fclass = Lowpass;
    else if (starts_with(c.type, "H")) f.fclass = Highpass;
    else if (starts_with(c.type, "B")) f.fclass = Bandpass;

    if (starts_with(c.type2, "Be")) f.sclass = Bessel;
    else if (starts_with(c.type2, "Bu")) f.sclass = Butterworth;
    else if (starts_with(c.type2, "C")) f.sclass = Chebyshev;

    if (starts_with(c.circuit, "S")) f.cclass = SallKey;
    else if (starts_with(c.circuit, "R")) f.cclass = Rauch;
    else if (starts_with(c.circuit, "D")) f.cclass = ZDomain;
}

void read_frequency(TFilter &f, const std::string &text) {
    if (read_double(text, f.frequency) == conversion::failed || f.frequency <= 0) f.frequency = 1.0;
}

// An order as "%d" reads it, stored in the unsigned count: a negative order
// becomes a huge count, which the design's own check refuses by its limit.
void read_order(TFilter &f, const std::string &text) {
    int order = static_cast<int>(f.poles);
    conversion got = read_int(text, order);
    f.poles = static_cast<std::uint32_t>(order);
    if (got == conversion::failed || f.poles == 0 || f.poles == 1 ||
        (f.poles == 2 && f.fclass != Bandpass))
        f.poles = 3;
}

void read_ripple(TFilter &f, const std::string &text) {
    if (read_double(text, f.ripple) == conversion::failed || f.ripple < 0) f.ripple = 1.0;
}

void read_bandwidth(TFilter &f, const std::string &text) {
    if (read_double(text, f.bandwidth) == conversion::failed || f.bandwidth <= 2.0)
        f.bandwidth = f.frequency / 2;
}

void read_samplingfreq(TFilter &f, const std::string &text) {
    read_double(text, f.samplingfreq);   // no default: a failed conversion keeps the value
}

bool is_synthesis(const char *dstring) { return std::strncmp(dstring, "Syn", 3) == 0; }

// Runs the circuit's synthesis; returns its refusal, or "" with the picture set.
std::string synthesise(TFilter &f, std::string &picture) {
    static const char *const rauch[] = {"./Circuit_diagrams/low_pass_MF.png",
                                        "./Circuit_diagrams/high_pass_MF.png",
                                        "./Circuit_diagrams/band_pass_MF.png"};
    static const char *const sallkey[] = {"./Circuit_diagrams/low_pass_SK.png",
                                          "./Circuit_diagrams/high_pass_SK.png",
                                          "./Circuit_diagrams/band_pass_SK.png"};
    std::string refusal;
    switch (f.cclass) {
    case Rauch:
        f.gain = -1.0;
        refusal = f.Synth_Rauch();
        picture = rauch[f.fclass];
        break;
    case SallKey:
        f.gain = 1.0;
        refusal = f.Synth_SallKey();
        picture = sallkey[f.fclass];
        break;
    case ZDomain:
        f.gain = 1.0;
        refusal = f.bilinear();
        picture = "./Circuit_diagrams/DirectForm1.png";
        break;
    default: exit_unknown_class(messages::unknown_circuit);
    }
    return refusal;
}

void print_stage_list(const TFilter &f) {
    std::cout << "\n";
    for (std::uint32_t i = 0; i < f.poles / 2; i++)
        std::cout << "Stage " << i << ": T = " << f.st[i].T << "; q = " << f.st[i].q << "\n";
    if (f.poles % 2 == 1) std::cout << "Simple lag: " << "Tau = " << f.tau << "\n";
    std::cout << std::flush;
}

// The design proper; returns the first refusal, or "".
std::string run_design(TFilter &f, const char *dstring, const controls &c, std::string &picture) {
    read_controls(f, c);
    std::string refusal = f.check_design();
    if (refusal.empty()) refusal = f.Calculate();
    if (!refusal.empty()) return refusal;
    bode_calc(f);
    f.step_calc();
    if (!is_synthesis(dstring)) return "";
    refusal = synthesise(f, picture);
    if (refusal.empty()) print_stage_list(f);
    return refusal;
}

}  // namespace

void read_controls(TFilter &f, const controls &c) {
    read_selectors(f, c);
    read_frequency(f, c.freq);
    read_order(f, c.order);
    read_ripple(f, c.ripple);
    read_bandwidth(f, c.bandwidth);
    read_samplingfreq(f, c.samplingfreq);
}

// The files are written once the whole design is through, so a refusal
// leaves the record and every file as they were.
command_outcome design_command(TFilter &f, const char *dstring, const controls &c) {
    const TFilter before = f;
    take_warnings();
    trace_log_new_command();
    command_outcome out;
    {
        trace_log_command lines;
        output_batch files;
        out.refusal = run_design(f, dstring, c, out.picture);
        if (out.refusal.empty()) {
            files.commit();
        } else {
            f = before;
            out.picture.clear();
        }
    }
    out.warning = take_warnings();
    return out;
}
