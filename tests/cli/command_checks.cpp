/*
 * Runs one design command and judges what it leaves behind: the outcome, the record, standard
 * output, the trace log and the design files. run_and_check takes copies of the record and the
 * files, captures the output while design_command runs, then splits on the refusal text. An empty
 * refusal leads to check_accepted, which goes from the record to the files and, for a synthesis,
 * to the component values; a refusal must leave record and files unchanged. Findings are added as
 * text to one vector, so a single run can report several. The log and design files are read from
 * the current directory, which must therefore be the command's own.
 */
#include "command_checks.h"
#include "io/Constants.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

static const char *const trace_log = "./tarnwick.log";
// The checks count newline characters, so the last row needs its newline too. The step file has no
// header and is one line shorter.
constexpr unsigned bode_lines = 1001;   // header and 1000 points
constexpr unsigned step_lines = 1000;

// Both stream buffers are emptied before descriptor 1 is switched; text still waiting in them
// would otherwise land in the capture file. saved_fd_ keeps the old target and also marks a
// running capture.
stdout_capture::stdout_capture(std::string path) : path_(std::move(path)) {
    std::cout.flush();
    std::fflush(stdout);
    saved_fd_ = dup(1);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd > 1) {   // with descriptor 1 closed, open has taken its place
        dup2(fd, 1);
        close(fd);
    }
}

// Puts standard output back when the scope is left before finish(), for instance by an exception.
// After an explicit finish() this second call does nothing, because saved_fd_ is already -1.
stdout_capture::~stdout_capture() { finish(); }

std::string stdout_capture::finish() {
    if (saved_fd_ < 0) return "";
    // Flushed while descriptor 1 still leads to the file. After the dup2 below, the buffered tail
    // would go to the real output and be missing from the returned text.
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_fd_, 1);
    close(saved_fd_);
    saved_fd_ = -1;
    std::string out;
    read_whole_file(path_, out);
    return out;
}

// Entries stand in the order of design_files; first_difference and check_files rely on that index.
// The flag keeps a missing file apart from an empty one.
files_state read_design_files() {
    files_state s;
    for (const std::string &path : design_files) {
        std::string bytes;
        bool exists = read_whole_file(path, bytes);
        s.files.emplace_back(exists, std::move(bytes));
    }
    return s;
}

// Compares presence and bytes together, so a file created, removed or rewritten counts as a
// difference. Both states must come from read_design_files, which gives them equal length.
std::string first_difference(const files_state &before, const files_state &after) {
    for (size_t i = 0; i < design_files.size(); i++)
        if (before.files[i] != after.files[i]) return design_files[i];
    return "";
}

// The cast matters for bytes above 0x7f: a plain char may be negative, and isalnum is undefined
// for negative values other than EOF.
static bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

static bool preceded_by(const std::string &text, size_t pos, const char *prefix) {
    size_t n = std::strlen(prefix);
    // Testing pos >= n first keeps the unsigned subtraction from wrapping near the start of the
    // text.
    return pos >= n && text.compare(pos - n, n, prefix) == 0;
}

// Tries each offset and asks for a word boundary on both sides. In "-nan" the minus is no word
// character, so it is found; in "Infinite" the letter after "Inf" rules it out. The loop bound is
// written as a sum so that texts under three characters end it at once.
std::string find_non_finite(const std::string &text, bool allow_open_r3) {
    for (size_t pos = 0; pos + 3 <= text.size(); pos++) {
        std::string word;
        for (size_t k = 0; k < 3; k++)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos + k])));
        if (word != "nan" && word != "inf") continue;
        bool starts = pos == 0 || !is_word_char(text[pos - 1]);
        bool ends = pos + 3 == text.size() || !is_word_char(text[pos + 3]);
        if (!starts || !ends) continue;
        // The excuse covers a plain "inf" right after the label; "R3 = nan" and "R3 = -inf" are
        // still reported.
        if (allow_open_r3 && word == "inf" &&
            (preceded_by(text, pos, "R3 = ") || preceded_by(text, pos, "R3: ")))
            continue;
        // Quotes up to 40 characters before the word and 20 after it. At pos 100 that is 63
        // characters from offset 60; substr shortens the piece at the end of the text.
        size_t from = pos < 40 ? 0 : pos - 40;
        return "\"" + text.substr(from, pos + 3 + 20 - from) + "\" (offset " +
               std::to_string(pos) + ")";
    }
    return "";
}

static unsigned count_char(const std::string &s, char c) {
    unsigned n = 0;
    for (char x : s) n += x == c;
    return n;
}

static unsigned count_substr(const std::string &s, const std::string &sub) {
    unsigned n = 0;
    for (size_t p = s.find(sub); p != std::string::npos; p = s.find(sub, p + 1)) n++;
    return n;
}

static bool positive(double v) { return std::isfinite(v) && v > 0; }

using test_support::is_e6;
using test_support::near;
using test_support::relation_tolerance;

// 17 significant digits tell any two different doubles apart, so a relation that misses by the
// last digits shows two different numbers in its message.
static std::string fmt(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

namespace {

// Collects violations for one stage with the stage's name in front.
struct stage_checker {
    // A reference to the caller's vector, which must outlive the checker.
    std::vector<std::string> &v;
    std::string name;

    void require(bool ok, const std::string &what) {
        if (!ok) v.push_back(name + ": " + what);
    }
    void relation(double lhs, double rhs, const std::string &what) {
        require(near(lhs, rhs), what + " (" + fmt(lhs) + " vs " + fmt(rhs) + ")");
    }
    void parts(std::initializer_list<std::pair<const char *, double>> values) {
        for (const auto &p : values)
            require(positive(p.second), std::string(p.first) + " = " + fmt(p.second));
    }
    // The E6 series has 1.0, 1.5, 2.2, 3.3, 4.7 and 6.8 in each decade. Resistors take whatever
    // value the relations give, so they go through parts() alone.
    void capacitors(std::initializer_list<std::pair<const char *, double>> values) {
        for (const auto &p : values)
            require(is_e6(p.second), std::string(p.first) + " = " + fmt(p.second) + " is not E6");
    }
};

}  // namespace

// T and q recomputed from the components through the circuit's own relations.
static void check_sallen_key(const stage &s, filter_class fc, stage_checker &c) {
    // R3 is required for a band-pass; for the other classes it is not looked at.
    if (fc == Bandpass) c.parts({{"R1", s.R1}, {"R2", s.R2}, {"R3", s.R3}, {"C1", s.C1}, {"C2", s.C2}});
    else c.parts({{"R1", s.R1}, {"R2", s.R2}, {"C1", s.C1}, {"C2", s.C2}});
    c.capacitors({{"C1", s.C1}, {"C2", s.C2}});
    for (const auto &r : test_support::sallen_key_relations(s, fc)) c.relation(r.lhs, r.rhs, r.what);
}

static void check_rauch(const stage &s, filter_class fc, stage_checker &c) {
    switch (fc) {
    case Lowpass:
        c.parts({{"R1", s.R1}, {"R2", s.R2}, {"R3", s.R3}, {"C1", s.C1}, {"C2", s.C2}});
        c.capacitors({{"C1", s.C1}, {"C2", s.C2}});
        break;
    case Highpass:
        c.parts({{"R1", s.R1}, {"R2", s.R2}, {"C1", s.C1}, {"C2", s.C2}, {"C3", s.C3}});
        c.capacitors({{"C1", s.C1}, {"C2", s.C2}, {"C3", s.C3}});
        break;
    // R3 is left out here because a band-pass may have none, which the record and report show as
    // infinity.
    default:
        c.parts({{"R1", s.R1}, {"R2", s.R2}, {"C1", s.C1}, {"C2", s.C2}});
        c.capacitors({{"C1", s.C1}, {"C2", s.C2}});
        break;
    }
    for (const auto &r : test_support::rauch_relations(s, fc)) c.relation(r.lhs, r.rhs, r.what);
}

// The state-variable loop, m = R4/R3: T^2 = R5 C1 R6 C2 / m, T/q = (1 + m)
// R1/(R1 + R2) R6 C2 / m; a notch's Tz^2 = m R9 T^2 / R7.
static void check_state_variable(const stage &s, stage_checker &c) {
    const state_variable_parts &p = s.sv;
    c.parts({{"R1", s.R1}, {"R2", s.R2}, {"R3", s.R3}, {"R4", p.R4}, {"R5", p.R5}, {"R6", p.R6},
             {"R10", p.R10}, {"C1", s.C1}, {"C2", s.C2}});
    c.capacitors({{"C1", s.C1}, {"C2", s.C2}});
    // With R3 = R4 and R1 = R2, m is 1; R5 = R6 = 10k and C1 = C2 = 10 nF then give T^2 = 1e-8, so
    // T = 1e-4 s, and T/q = 1e-4, so q = 1.
    const double m = p.R4 / s.R3;
    c.relation(p.R5 * s.C1 * p.R6 * s.C2 / m, s.T * s.T, "R5 C1 R6 C2 R3/R4 = T^2");
    c.relation((1 + m) * s.R1 / (s.R1 + s.R2) * p.R6 * s.C2 / m, s.T / s.q, "(1 + m) R1/(R1 + R2) R6 C2/m = T/q");
    // A positive Tz marks a stage with a notch. R7 and R9 are held to a value in that case alone.
    if (s.Tz > 0) {
        c.parts({{"R7", p.R7}, {"R9", p.R9}});
        c.relation(m * p.R9 * s.T * s.T / p.R7, s.Tz * s.Tz, "m R9 T^2/R7 = Tz^2");
    }
}

// The biquad's poles, mapped back through s = (z - 1)/(z + 1), must be the
// analog section's, prewarped: |s| = tan(pi fc/fs) and |s|/(-2 Re s) = q;
// a notch's zeros prewarped with them.
// Far from a quarter of the sampling frequency the mapping loses the digits
// (z near 1 or -1), so only the numerator's shape is checked there.
static void check_biquad(const stage &s, filter_class fc, double fs, stage_checker &c) {
    const iir &b = s.iir1;
    c.require(std::isfinite(b.a1) && std::isfinite(b.a2) && std::isfinite(b.b0) &&
                  std::isfinite(b.b1) && std::isfinite(b.b2),
              "coefficients not finite");
    const double f0 = 1 / (s.T * two_pi);
    // Checked before the tangent is used: at fs/2 it has its pole, and beyond it the sign turns.
    // For f0 = 1000 and fs = 48000, omega is tan(pi/48), about 0.0655.
    c.require(f0 < fs / 2, "stage frequency " + fmt(f0) + " not below fs/2 = " + fmt(fs / 2));
    const double omega = std::tan(pi * f0 / fs);
    if (s.Tz > 0) {
        // The stage prewarped whole: its zeros at e^(+-j theta), tan(theta/2)
        // = omega T/Tz, where b0 (1 + z^-2) + b1 z^-1 vanishes; the gain the
        // analog stage has at 0 Hz (at infinity for a high-pass) kept.
        const double wz = omega * (s.T / s.Tz), cos_theta = (1 - wz * wz) / (1 + wz * wz);
        c.relation(b.b2, b.b0, "b2 = b0");
        c.require(std::fabs(b.b1 + 2 * b.b0 * cos_theta) <= 1e-9 * std::fabs(b.b0),
                  "b1 = -2 b0 cos(theta) (" + fmt(b.b1) + " vs " + fmt(-2 * b.b0 * cos_theta) + ")");
    } else if (fc == Lowpass) {
        // A low-pass has a double zero at z = -1, b0 (1 + z^-1)^2; a high-pass has it at z = 1,
        // which turns the sign of b1. A band-pass has one zero at each, b0 (1 - z^-2), hence no b1
        // at all.
        c.relation(b.b1, 2 * b.b0, "b1 = 2 b0");
        c.relation(b.b2, b.b0, "b2 = b0");
    } else if (fc == Highpass) {
        c.relation(b.b1, -2 * b.b0, "b1 = -2 b0");
        c.relation(b.b2, b.b0, "b2 = b0");
    } else {
        c.require(b.b1 == 0, "b1 = 0");
        c.relation(b.b2, -b.b0, "b2 = -b0");
    }
    // Written as a negation so that a NaN omega leaves here as well, as does a negative one from a
    // frequency above fs/2.
    if (!(omega > 1e-3 && omega < 1e3)) return;
    // The poles are the roots of z^2 + a1 z + a2. The complex square root is needed because a
    // conjugate pair has a negative discriminant. Either root of the pair gives the same |s| and
    // real part.
    std::complex<double> root = std::sqrt(std::complex<double>(b.a1 * b.a1 - 4 * b.a2));
    std::complex<double> z = (-b.a1 + root) / 2.0;
    if (z.imag() < 0) z = std::conj(z);
    // For a1 = 0 and a2 = 0.25 the pole is z = 0.5j, and s = -0.6 + 0.8j: |s| = 1, a quarter of
    // the sampling frequency, and q = 1/1.2, about 0.83.
    std::complex<double> sn = (z - 1.0) / (z + 1.0);
    c.relation(std::abs(sn), omega, "|s| of the biquad's pole = tan(pi fc/fs)");
    // A high q brings the pole close to the unit circle and makes the real part a small
    // difference, so the tolerance grows with q.
    c.require(near(std::abs(sn) / (-2 * sn.real()), s.q, relation_tolerance + 1e-12 * s.q),
              "q of the biquad's pole " + fmt(std::abs(sn) / (-2 * sn.real())) + " vs " +
                  fmt(s.q));
    // A notch near 0 Hz (or fs/2) leaves the numerator there 2 b0 (1 - cos(theta))
    // (or 2 b0 (1 + cos(theta))), a difference of order theta^2 that the
    // coefficients' rounding swamps as it does the pole's above.
    const double wz = s.Tz > 0 ? omega * (s.T / s.Tz) : 1;
    if (!(wz > 1e-3 && wz < 1e3)) return;
    // z is 1 at 0 Hz, so the coefficients simply add up; at fs/2 it is -1 and the odd ones change
    // sign. A band-pass without a notch passes neither end and has no gain test here.
    if (fc == Lowpass || (s.Tz > 0 && fc != Highpass))
        c.relation((b.b0 + b.b1 + b.b2) / (1 + b.a1 + b.a2), 1.0, "gain at 0 Hz");
    if (fc == Highpass)
        c.relation((b.b0 - b.b1 + b.b2) / (1 - b.a1 + b.a2), 1.0, "gain at fs/2");
}

void check_record(const TFilter &f, std::vector<std::string> &v) {
    auto require = [&](bool ok, const std::string &what) {
        if (!ok) v.push_back("record: " + what);
    };
    require(f.poles >= 1 && f.poles <= unsigned(max_poles), "poles = " + std::to_string(f.poles));
    // The loops below index st by the pole count, so a count out of range has to stop the check
    // here.
    if (f.poles < 1 || f.poles > unsigned(max_poles)) return;
    const char expected_type = f.fclass == Lowpass ? 'L' : f.fclass == Highpass ? 'H' : f.fclass == Bandstop ? 'S' : 'B';
    require(f.type == expected_type, std::string("type '") + f.type + "'");
    // st serves two purposes: entry i holds pole i, while entry j below poles/2 also holds the
    // stage of a pole pair. Five poles fill five pole entries and two stages.
    for (unsigned i = 0; i < f.poles; i++)
        require(std::isfinite(f.st[i].pole.real()) && std::isfinite(f.st[i].pole.imag()),
                "pole " + std::to_string(i) + " not finite");
    for (unsigned j = 0; j < f.poles / 2; j++)
        require(positive(f.st[j].T) && positive(f.st[j].q),
                "stage " + std::to_string(j) + " T = " + fmt(f.st[j].T) + " q = " + fmt(f.st[j].q));
    // An odd order has one real pole, whose time constant is stored negative; check_stages
    // compares R1 C1 with -tau.
    if (f.poles % 2) require(std::isfinite(f.tau) && f.tau < 0, "tau = " + fmt(f.tau));
    require(positive(f.fmax) && positive(f.tmax), "fmax = " + fmt(f.fmax) + " tmax = " + fmt(f.tmax));
    // Stops at the first bad point, so a curve full of NaN gives one message rather than one for
    // each grid point.
    for (int i = 0; i < grid_points; i++) {
        if (!std::isfinite(f.freq_resp[i])) {
            require(false, "freq_resp[" + std::to_string(i) + "] = " + fmt(f.freq_resp[i]));
            break;
        }
        if (!std::isfinite(f.step_resp[i])) {
            require(false, "step_resp[" + std::to_string(i) + "] = " + fmt(f.step_resp[i]));
            break;
        }
    }
}

static void check_file(const std::string &path, const std::string &bytes, bool open_r3,
                       std::vector<std::string> &v) {
    std::string bad = find_non_finite(bytes, open_r3);
    if (!bad.empty()) v.push_back(path + " holds " + bad);
}

static std::string first_line(const std::string &s) { return s.substr(0, s.find('\n')); }

static void check_files(const TFilter &f, bool synth, std::vector<std::string> &v) {
    files_state now = read_design_files();
    // Indices follow design_files: 0 is pfile.z, 1 bode.csv, 2 step.csv, 3 Circuit.txt and 4
    // out.c. A change of that list's order has to be followed here.
    auto file = [&](size_t i) -> const std::pair<bool, std::string> & { return now.files[i]; };
    // A report stays until the next synthesis: the open R3 of a multiple-
    // feedback band-pass may be one left from an earlier command. The stage
    // checks hold every other R3 to a finite value.
    for (size_t i = 0; i < design_files.size(); i++)
        if (file(i).first)
            check_file(design_files[i], file(i).second, design_files[i] == "./Circuit.txt", v);

    std::ostringstream head;
    head << f.type << ' ' << f.poles << ' ' << f.zeroes;
    if (!file(0).first || first_line(file(0).second) != head.str())
        v.push_back("pfile.z does not begin \"" + head.str() + "\"");
    if (!file(1).first || count_char(file(1).second, '\n') != bode_lines ||
        first_line(file(1).second) != "Frequency, Gain")
        v.push_back("./bode.csv is not a header and 1000 lines");
    if (!file(2).first || count_char(file(2).second, '\n') != step_lines)
        v.push_back("./step.csv is not 1000 lines");
    // A design without synthesis is not asked for a report or statements; ones left from earlier
    // were scanned above.
    if (!synth) return;

    // Five poles make two second-order stages and one first-order block; the counts below follow
    // from this.
    const unsigned pairs = f.poles / 2;
    if (f.cclass == ZDomain) {
        // The digital form is one line of C for each pole pair. Counting both newlines and " = -a"
        // catches a missing statement as well as a stray line.
        const std::string &out = file(4).second;
        if (!file(4).first || count_char(out, '\n') != pairs || count_substr(out, " = -a") != pairs)
            v.push_back("./out.c does not hold " + std::to_string(pairs) + " statements");
        return;
    }
    const std::string &report = file(3).second;
    // The first-order heading must appear once for an odd order and not at all for an even one,
    // which is just the remainder f.poles % 2.
    if (!file(3).first || first_line(report) != "Order = " + std::to_string(f.poles) ||
        count_substr(report, "Stage = ") != pairs ||
        count_substr(report, "First order stage:") != f.poles % 2)
        v.push_back("./Circuit.txt is not a report of " + std::to_string(pairs) + " stages" +
                    (f.poles % 2 ? " and a first-order block" : ""));
}

static void check_stages(const TFilter &f, std::vector<std::string> &v) {
    for (unsigned j = 0; j < f.poles / 2; j++) {
        stage_checker c{v, "stage " + std::to_string(j)};
        const stage &s = f.st[j];
        if (f.cclass == SallKey) check_sallen_key(s, f.fclass, c);
        else if (f.cclass == Rauch) check_rauch(s, f.fclass, c);
        else if (f.cclass == StateVariable) check_state_variable(s, c);
        else check_biquad(s, f.fclass, f.samplingfreq, c);
    }
    // The first-order block follows the pairs, so with five poles it is st[2]. With tau = -1e-3,
    // 100k and 10 nF would satisfy the relation.
    if (f.poles % 2 && f.cclass != ZDomain) {
        const stage &s = f.st[f.poles / 2];
        stage_checker c{v, "first-order stage"};
        c.parts({{"R1", s.R1}, {"C1", s.C1}});
        c.capacitors({{"C1", s.C1}});
        c.relation(s.R1 * s.C1, -f.tau, "R1 C1 = |tau|");
    }
}

void check_accepted(const TFilter &f, const char *dstring, const std::string &out,
                    std::vector<std::string> &violations) {
    // Three characters decide: "Syn\n" asks for component values as well, "F-d\n" for the design
    // alone.
    const bool synth = std::strncmp(dstring, "Syn", 3) == 0;
    check_record(f, violations);
    // This also stops when the vector already held something on entry, as after a bad trace log in
    // run_and_check.
    if (!violations.empty()) return;  // the rest reads the stages
    check_files(f, synth, violations);
    std::string bad = find_non_finite(out, synth && f.cclass == Rauch && f.fclass == Bandpass);
    if (!bad.empty()) violations.push_back("standard output holds " + bad);
    if (synth) check_stages(f, violations);
}

command_report run_and_check(TFilter &f, const char *dstring, const controls &c,
                             const std::string &capture_path) {
    command_report r;
    // Both copies are taken before the command runs, since design_command works on f itself; the
    // refusal branch compares against them.
    const TFilter before = f;
    const files_state files_before = read_design_files();
    // Emptied so that the scan below sees what this command logged and nothing from earlier ones.
    std::ofstream(trace_log, std::ios::trunc).close();

    stdout_capture capture(capture_path);
    r.outcome = design_command(f, dstring, c);
    r.out = capture.finish();

    std::string log;
    read_whole_file(trace_log, log);
    std::string bad = find_non_finite(log, false);
    if (!bad.empty()) r.violations.push_back("the trace log holds " + bad);

    if (r.outcome.refusal.empty()) {
        check_accepted(f, dstring, r.out, r.violations);
        return r;
    }
    const std::string &refusal = r.outcome.refusal;
    // A refusal made of spaces and newlines is not empty, so it takes this branch, yet it would
    // tell the user nothing.
    if (refusal.find_first_not_of(" \n") == std::string::npos)
        r.violations.push_back("a refusal without words");
    if (r.out.find(refusal) == std::string::npos)
        r.violations.push_back("refusal \"" + refusal + "\" not on standard output");
    bad = find_non_finite(r.out, false);
    if (!bad.empty()) r.violations.push_back("standard output of a refusal holds " + bad);
    std::string field = first_difference(before, f);
    if (!field.empty()) r.violations.push_back("the refusal changed the record's " + field);
    std::string path = first_difference(files_before, read_design_files());
    if (!path.empty()) r.violations.push_back("the refusal changed " + path);
    return r;
}

static std::string quoted(const std::string &s) {
    std::string q = "\"";
    // Read as unsigned char so that bytes from 0x80 up compare and print as themselves: 0xb5
    // becomes \xb5, not a sign-extended number.
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') q += '\\', q += static_cast<char>(ch);
        else if (ch == '\n') q += "\\n";
        else if (ch >= 0x20 && ch < 0x7f) q += static_cast<char>(ch);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            q += buf;
            q += "\"\"";  // so that a following hex digit is not swallowed
        }
    }
    return q + "\"";
}

// Gives the case as a C++ initialiser that can be pasted into a test table. It prints the eight
// leading controls; any after them take their defaults there.
std::string describe(const char *dstring, const controls &c) {
    return "{" + quoted(dstring) + ", {" + quoted(c.type) + ", " + quoted(c.type2) + ", " +
           quoted(c.circuit) + ", " + quoted(c.freq) + ", " + quoted(c.samplingfreq) + ", " +
           quoted(c.order) + ", " + quoted(c.ripple) + ", " + quoted(c.bandwidth) + "}}";
}
