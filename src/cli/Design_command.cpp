#include "cli/Design_command.h"
#include "io/Command_scope.h"
#include "cli/Specification.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <locale.h>

#include "circuits/As_built_design.h"
#include "circuits/As_built_table.h"
#include "engine/Responses.h"
#include "io/Constants.h"
#include "circuits/Sensitivity.h"
#include "digital/Digital_design.h"
#include "digital/Digital_realisation.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Output_file.h"
#include "io/Refusal.h"
#include "io/Si_number.h"
#include "circuits/Preferred_values.h"
#include "io/Engineering_format.h"

namespace {

// "%d" reads as in the "C" locale, whatever the process's is.
locale_t c_locale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The outcome of reading one entry: nothing there to convert (an
// empty or all-blank text, where the field keeps its value), a failure (no
// leading number, or one that overflows or is not finite), or a value.
enum class conversion { blank, failed, converted };

const char *skip_blanks(const char *s) {
    while (*s != '\0' && std::isspace(static_cast<unsigned char>(*s))) s++;
    return s;
}

// A number as the command line reads it (SI prefixes, the "C" locale's
// point), leading the text. `rest`, when given, receives what follows it
// but blanks, and `taken` the number's own text.
conversion read_double(const std::string &text, double &value, std::string *rest = nullptr,
                       std::string *taken = nullptr) {
    const char *start = skip_blanks(text.c_str());
    if (*start == '\0') return conversion::blank;
    std::size_t length = 0;
    const std::optional<double> v = leading_si_number(start, length);
    if (length == 0) return conversion::failed;
    if (rest != nullptr) *rest = skip_blanks(start + length);
    if (taken != nullptr) taken->assign(start, length);
    if (!v) return conversion::failed;    // overflows, or underflows below the least double
    value = *v;
    return conversion::converted;
}

conversion read_int(const std::string &text, int &value, std::string *rest, std::string *taken) {
    const char *start = skip_blanks(text.c_str());
    if (*start == '\0') return conversion::blank;
    char *end = nullptr;
    errno = 0;
    long v = ::strtol_l(start, &end, 10, c_locale());
    if (end == start) return conversion::failed;
    *rest = skip_blanks(end);
    taken->assign(start, static_cast<std::size_t>(end - start));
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
    else if (starts_with(c.type, "Band-s")) f.fclass = Bandstop;
    else if (starts_with(c.type, "B")) f.fclass = Bandpass;

    if (starts_with(c.type2, "Be")) f.sclass = Bessel;
    else if (starts_with(c.type2, "Bu")) f.sclass = Butterworth;
    else if (starts_with(c.type2, "C")) f.sclass = Chebyshev;
    else if (starts_with(c.type2, "I")) f.sclass = InverseChebyshev;
    else if (starts_with(c.type2, "E")) f.sclass = Elliptic;

    if (starts_with(c.circuit, "St")) f.cclass = StateVariable;
    else if (starts_with(c.circuit, "S")) f.cclass = SallKey;
    else if (starts_with(c.circuit, "R")) f.cclass = Rauch;
    else if (starts_with(c.circuit, "D")) f.cclass = ZDomain;
}

// What one entry's reading did, for its note: the conversion, whatever
// followed the number, and the value before the range check replaced it.
struct reading {
    conversion got = conversion::blank;
    std::string rest;
    std::string taken;      // the number's text
    double read = 0;
    bool replaced = false;
};

std::string without_blanks(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}


// The note of an entry the table did not take as typed, or nothing:
// "Bandwidth 2 Hz is at or below 2 Hz: 500 Hz used.",
// "Freq: only 1k of 1kHz is a number: 1000 Hz used.".
void note(std::vector<entry_note> *notes, entry_field field, const char *name, const char *unit,
          const std::string &text, const reading &r, const char *range, double used) {
    if (notes == nullptr) return;
    std::string why;
    if (r.got == conversion::failed) why = std::string(name) + ": " + shown_value(without_blanks(text)) + " is not a number";
    else if (r.got == conversion::blank) why = std::string(name) + " is empty";
    else if (!r.rest.empty()) why = std::string(name) + ": only " + r.taken + " of " + shown_value(without_blanks(text)) + " is a number";
    if (r.replaced && r.got == conversion::converted)
        why += (why.empty() ? std::string(name) + " " : std::string("; ")) + figure_with_unit(r.read, unit) + " " + range;
    if (why.empty()) return;
    notes->push_back({field, general(used), why + ": " + figure_with_unit(used, unit) + " used."});
}

void read_frequency(TFilter &f, const std::string &text, std::vector<entry_note> *notes) {
    reading r;
    r.got = read_double(text, f.frequency, &r.rest, &r.taken);
    r.read = f.frequency;
    r.replaced = r.got == conversion::failed || f.frequency <= 0;
    if (r.replaced) f.frequency = 1.0;
    note(notes, entry_field::freq, "Freq", "Hz", text, r, "is not above 0 Hz", f.frequency);
}

// An order as "%d" reads it, stored in the unsigned count: a negative order
// becomes a huge count, which the design's own check refuses by its limit.
void read_order(TFilter &f, const std::string &text, std::vector<entry_note> *notes) {
    int order = static_cast<int>(f.poles);
    reading r;
    r.got = read_int(text, order, &r.rest, &r.taken);
    r.read = order;
    f.poles = static_cast<std::uint32_t>(order);
    r.replaced = r.got == conversion::failed || f.poles == 0;
    if (r.replaced) f.poles = 3;
    const char *range = "is below 1";
    if (f.poles <= static_cast<std::uint32_t>(INT_MAX))
        note(notes, entry_field::order, "Prototype order", "", text, r, range, f.poles);
}

void read_ripple(TFilter &f, const std::string &text, std::vector<entry_note> *notes) {
    reading r;
    r.got = read_double(text, f.ripple, &r.rest, &r.taken);
    r.read = f.ripple;
    r.replaced = r.got == conversion::failed || f.ripple < 0;
    if (r.replaced) f.ripple = 1.0;
    note(notes, entry_field::ripple, "Ripple", "dB", text, r, "is below 0 dB", f.ripple);
}

void read_bandwidth(TFilter &f, const std::string &text, std::vector<entry_note> *notes) {
    reading r;
    r.got = read_double(text, f.bandwidth, &r.rest, &r.taken);
    r.read = f.bandwidth;
    r.replaced = r.got == conversion::failed || f.bandwidth <= 2.0;
    if (r.replaced) f.bandwidth = f.frequency / 2;
    note(notes, entry_field::bandwidth, "Bandwidth", "Hz", text, r, "is at or below 2 Hz", f.bandwidth);
}

void read_samplingfreq(TFilter &f, const std::string &text, std::vector<entry_note> *notes) {
    reading r;
    r.got = read_double(text, f.samplingfreq, &r.rest, &r.taken);   // no default: a failed conversion keeps the value
    r.read = f.samplingfreq;
    note(notes, entry_field::samplingfreq, "Sampling Freq", "Hz", text, r, "", f.samplingfreq);
}

void read_series(TFilter &f, const std::string &text) {
    const int s = resistor_spellings.by_text(text);
    f.series = s > 0 ? static_cast<resistor_series>(s) : resistor_series::exact;
}

void read_all(TFilter &f, const controls &c, std::vector<entry_note> *notes) {
    read_selectors(f, c);
    read_frequency(f, c.freq, notes);
    read_order(f, c.order, notes);
    read_ripple(f, c.ripple, notes);
    read_bandwidth(f, c.bandwidth, notes);
    read_samplingfreq(f, c.samplingfreq, notes);
    read_series(f, c.resistors);
    read_gbw(c.gbw, f.gbw);
    read_stopband(c.stopband, f.stopband);   // a text that is not a number keeps the value
    read_opamp(c.opamp, f.gbw, f.opamp, f.noise);
    read_gain(c.gain, f.gain_asked, f.gain_db);
    f.headroom_order = stage_order_spellings.by_text(c.stage_order) == 1;
    read_level(c.resistor_level, f.level_asked, f.resistor_level);
    const int capacitors = capacitor_spellings.by_text(c.capacitors);
    f.capacitor_series = capacitors > 0 ? static_cast<ee>(capacitors) : _e6;
    f.buffer = first_order_spellings.by_text(c.first_order) == 1;
    f.tol = read_tolerances(c.tolerance);
}

bool is_synthesis(const char *dstring) { return std::strncmp(dstring, "Syn", 3) == 0; }

// Runs the circuit's synthesis; returns its refusal, or "" with the picture
// (and for the Discrete circuit, the digital filter's notes) set.
bool has_notches(const TFilter &f) {
    for (unsigned i = 0; i < f.poles / 2; i++)
        if (f.st[i].Tz > 0) return true;
    return false;
}

refusal synthesise(TFilter &f, command_outcome &out) {
    // The bilinear transform takes a notch's zeros with its poles, the
    // state-variable stage's summing amplifier builds them.
    if (has_notches(f) && f.cclass != ZDomain && f.cclass != StateVariable) {
        const spelling *circuit = circuit_spellings.at(f.cclass);
        const char *name = circuit ? circuit->text : "chosen";
        return refusal{std::string(messages::zeros_unbuildable) + name + messages::zeros_unbuildable_end};
    }
    static const char *const rauch[] = {"./Circuit_diagrams/low_pass_MF.png",
                                        "./Circuit_diagrams/high_pass_MF.png",
                                        "./Circuit_diagrams/band_pass_MF.png"};
    static const char *const sallkey[] = {"./Circuit_diagrams/low_pass_SK.png",
                                          "./Circuit_diagrams/high_pass_SK.png",
                                          "./Circuit_diagrams/band_pass_SK.png"};
    // With an asked gain: the parts that set it.
    static const char *const rauch_gain[] = {"./Circuit_diagrams/low_pass_MF_gain.png",
                                             "./Circuit_diagrams/high_pass_MF_gain.png",
                                             "./Circuit_diagrams/band_pass_MF_gain.png"};
    static const char *const sallkey_gain[] = {"./Circuit_diagrams/low_pass_SK_gain.png",
                                               "./Circuit_diagrams/high_pass_SK_gain.png",
                                               "./Circuit_diagrams/band_pass_SK_divider.png"};
    refusal refused;
    switch (f.cclass) {
    case Rauch:
        f.gain = -1.0;
        refused = f.Synth_Rauch();
        out.picture = rauch[f.fclass];
        // With a series the band-pass gets its input divider R3.
        if (f.fclass == Bandpass && f.series != resistor_series::exact)
            out.picture = "./Circuit_diagrams/band_pass_MF_divider.png";
        if (f.gain_asked) out.picture = rauch_gain[f.fclass];
        break;
    case SallKey:
        f.gain = 1.0;
        refused = f.Synth_SallKey();
        out.picture = f.gain_asked ? sallkey_gain[f.fclass] : sallkey[f.fclass];
        break;
    case StateVariable:
        f.gain = 1.0;
        refused = f.Synth_StateVariable();
        out.picture = "./Circuit_diagrams/state_variable.png";
        break;
    case ZDomain:
        f.gain = 1.0;
        refused = f.bilinear();
        out.picture = "./Circuit_diagrams/DirectForm1.png";
        if (!refused) out.digital_notes = realise_digital_filter(f);
        break;
    default: exit_unknown_class(messages::unknown_circuit);
    }
    // The buffered first-order stage is drawn in the odd orders' pictures.
    if (f.buffer && f.fclass != Bandpass && f.cclass != ZDomain && f.poles % 2 == 1)
        out.picture.insert(out.picture.size() - 4, "_buffered");
    return refused;
}

void print_stage_list(const TFilter &f) {
    command_out() << "\n";
    for (std::uint32_t i = 0; i < f.poles / 2; i++)
        command_out() << "Stage " << i << ": T = " << f.st[i].T << "; q = " << f.st[i].q
                      << (f.st[i].Tz > 0 ? "; fz = " + general(1 / (two_pi * f.st[i].Tz)) : std::string()) << "\n";
    if (f.poles % 2 == 1) command_out() << "Simple lag: " << "Tau = " << f.tau << "\n";
    command_out() << std::flush;
}

// The entries that refuse a design whatever it is.
refusal entry_refusal(const controls &c) {
    double value;
    bool asked;
    if (!read_gbw(c.gbw, value)) return messages::gbw;
    if (!read_gain(c.gain, asked, value)) return messages::gain;
    if (!read_level(c.resistor_level, asked, value)) return messages::resistor_level;
    return {};
}

// The stopband's, only where the response read uses it: a hidden entry's
// text refuses nothing.
refusal stopband_refusal(const controls &c, const TFilter &read) {
    double db;
    const bool used = read.sclass == InverseChebyshev || read.sclass == Elliptic;
    return used && !read_stopband(c.stopband, db) ? messages::stopband : refusal{};
}

// The responses and the record's derived data after the design proper.
void respond(TFilter &f) {
    bode_calc(f);
    f.step_calc();
    keep_digital_filter_if_current(f);
}

// The design proper; returns the first refusal, or none.
refusal run_design(TFilter &f, const char *dstring, const controls &c, command_outcome &out) {
    const tolerances previous = f.tol;
    refusal refused = entry_refusal(c);
    if (refused) return refused;
    read_controls(f, c, out.notes);
    refused = stopband_refusal(c, f);
    if (refused) return refused;
    const design_point point = design_point_of(f);
    refused = f.check_design();
    // Before the engine prints or writes anything: a digital filter's band
    // must end below fs/2.
    if (!refused && is_synthesis(dstring) && f.cclass == ZDomain) refused = digital_band_refusal(f);
    if (!refused) refused = f.Calculate();
    if (refused) return refused;
    respond(f);
    out.designed = true;   // the views compute theirs again when they come into view
    if (!is_synthesis(dstring)) {
        keep_or_drop_as_built(f);
        f.specification = report_for(f, point, c.specification);
        // The spread stays while its circuit and tolerances do.
        out.spread_holds = f.built_count != 0 && same_tolerances(f.tol, previous);
        return {};
    }
    refused = synthesise(f, out);
    if (refused) return refused;
    print_stage_list(f);
    realise_as_built(f);
    f.specification = report_for(f, point, c.specification);
    write_sensitivity_file(f);
    return {};
}

}  // namespace

void read_controls(TFilter &f, const controls &c) { read_all(f, c, nullptr); }

bool entry_in_use(entry_field e, const TFilter &f) {
    switch (e) {
    case entry_field::ripple: return f.sclass == Chebyshev || f.sclass == Elliptic;
    case entry_field::bandwidth: return f.fclass == Bandpass || f.fclass == Bandstop;
    case entry_field::samplingfreq: return f.cclass == ZDomain;
    default: return true;
    }
}

std::vector<std::string> notes_in_use(const std::vector<entry_note> &all, const TFilter &used) {
    std::vector<std::string> notes;
    for (const entry_note &n : all)
        if (entry_in_use(n.entry, used)) notes.push_back(n.message);
    return notes;
}

void read_controls(TFilter &f, const controls &c, std::vector<entry_note> &notes) {
    notes.clear();
    read_all(f, c, &notes);
}

bool read_gbw(const std::string &text, double &gbw) {
    double v = 0;
    std::string rest;
    const conversion got = read_double(text, v, &rest);
    if (got == conversion::blank) {
        gbw = 0;
        return true;
    }
    // A whole number, nothing after it but blanks.
    if (got == conversion::failed || !rest.empty() || !(v >= 1e-30 && v <= 1e30)) return false;
    gbw = v;
    return true;
}

bool read_stopband(const std::string &text, double &db) {
    double v = 0;
    std::string rest;
    if (read_double(text, v, &rest) != conversion::converted || !rest.empty()) return false;
    db = v;
    return true;
}

bool read_gain(const std::string &text, bool &asked, double &db) {
    double v = 0;
    std::string rest;
    const conversion got = read_double(text, v, &rest);
    if (got == conversion::blank) {
        asked = false;
        db = 0;
        return true;
    }
    if (got == conversion::failed || !rest.empty() || !(v >= -200 && v <= 200)) return false;
    asked = true;
    db = v;
    return true;
}

bool read_level(const std::string &text, bool &asked, double &ohms) {
    double v = 0;
    std::string rest;
    const conversion got = read_double(text, v, &rest);
    if (got == conversion::blank) {
        asked = false;
        ohms = 0;
        return true;
    }
    if (got == conversion::failed || !rest.empty() || !(v >= 1 && v <= 1e9)) return false;
    asked = true;
    ohms = v;
    return true;
}

// The files are written once the whole design is through, so a refusal
// leaves the record and every file as they were.
command_outcome design_command(TFilter &f, const char *dstring, const controls &c, std::ostream *report,
                               bool files) {
    const TFilter before = f;
    command_outcome out;
    command_scope command(report, files ? command_scope::files::written : command_scope::files::dropped);
    const refusal refused = run_design(f, dstring, c, out);
    // The one place a design's refusal reaches its report.
    if (refused) command_out() << refused.message();
    out.refusal = refused.message();
    if (!refused) {
        test_pause_point("design");
        // The log first: the files may wait for the disk.
        command.write_log();
        command.commit();
    } else {
        command.abandon();
        f = before;
        out.designed = out.spread_holds = false;
        out.picture.clear();
        out.digital_notes.clear();
        out.notes.clear();
    }
    out.warning = command.take_warnings();
    return out;
}

std::vector<std::string> synthesis_warnings(const TFilter &f, const command_outcome &out) {
    std::vector<std::string> lines;
    if (f.built_count > 0) {
        as_built_tables t = tables_for(built_stages(f), f.built_series, built_opamp(f), f.frequency,
                                       false, f.built_level_asked);
        lines = std::move(t.warnings);
        lines.insert(lines.end(), t.gbw_warnings.begin(), t.gbw_warnings.end());
    }
    // The digital filter's notes: where it is, then a warning a line; or
    // why there is none, several lines that say one thing.
    const std::string written = messages::filter_written;
    const std::string &notes = out.digital_notes;
    if (notes.empty()) return lines;
    if (notes.compare(0, written.size(), written) != 0) {
        std::string why = shown_words(notes);
        for (char &ch : why)
            if (ch == '\n') ch = ' ';
        lines.push_back(why);
        return lines;
    }
    for (std::size_t at = written.size(), end; at < notes.size(); at = end + 1) {
        end = notes.find('\n', at);
        if (end == std::string::npos) end = notes.size();
        if (end > at) lines.push_back(notes.substr(at, end - at));
    }
    return lines;
}
