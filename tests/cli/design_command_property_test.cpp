// Long sequences of generated commands on the global record: whatever the
// controls hold, the design command never crashes, hangs or lets a value that
// is not a number out, refuses cleanly, and realises what it accepts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "command_checks.h"
#include "io/Constants.h"

namespace {

constexpr std::uint64_t seed = 20261222;
constexpr unsigned default_commands = 10000;
constexpr unsigned watchdog_seconds = 60;   // one command; the slowest takes milliseconds
constexpr unsigned max_reported = 25;

const char *const buttons[] = {"S-p\n", "T-d\n", "F-d\n", "Syn\n"};
const char *const classes[] = {"Low-pass", "High-pass", "Band-pass", "Band-stop"};
const char *const shapes[] = {"Bessel", "Butterworth", "Chebyshev", "Inverse Chebyshev", "Elliptic"};
const char *const circuits[] = {"Sallen and Key", "Rauch", "Discrete"};
// Selector texts the combo boxes cannot hold: the record keeps its value.
const char *const stray_selections[] = {"", "x", "Bz", "Low-pass\n"};

const std::vector<std::string> adversarial = {
    "", "   ", "abc", "12abc", "-1", "0", "1", "2", "1e999", "-1e999", "nan", "inf", "-inf",
    "0x1p3", "2147483648", "-2147483649", "99999999999999999999", "1e-300", "1e300", "-0",
    "4.9e-324", "1.7976931348623157e308", "\t5", "+7", ".5", "5.", "1e", "--1", "0x", "NaN(1)"};
const std::vector<std::string> frequency_edges = {
    "0", "-0.0", "1e-310", "1e-300", "1e-30", "1e-6", "0.001", "0.5", "0.9999999", "1", "1.0000001",
    "10", "1000", "44100", "1e6", "1e7", "1e9", "1e15", "1e30", "1e300", "1.7976931348623157e308"};
const std::vector<std::string> order_edges = {
    "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "19", "20",
    "2147483647", "-2147483648", "4294967295", "4294967298", " 3", "3.9", "+5", "05", "0x5"};
const std::vector<std::string> ripple_edges = {
    "-1", "-1e-300", "-0", "0", "1e-300", "1e-12", "1e-6", "0.001", "0.01", "0.1", "0.5", "0.99",
    "1", "2", "3", "3.51", "3.52", "3.6", "6", "10", "20", "40", "100", "1000", "1e300"};

std::string format(double v, int digits = 17) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

// The watchdog names the command that hangs; nothing else may run in a
// signal handler, so the text is prepared before each command.
char hang_report[1024];

void on_alarm(int) {
    ssize_t ignored = write(2, hang_report, std::strlen(hang_report));
    (void)ignored;
    _exit(3);
}

class command_generator {
public:
    explicit command_generator(std::uint64_t s) : rng_(s) {}

    // The next command, drawn with what the record holds now (the stage
    // frequencies of the last design place the sampling frequency).
    const char *next(const TFilter &f, controls &c) {
        const char *button = pick_button();
        if (chance(0.15) && f.poles >= 2) {
            around_sampling_edge(f, c);   // the last design again, at the Nyquist edge
            return "Syn\n";
        }
        c.type = selection(classes);
        c.type2 = selection(shapes);
        c.circuit = selection(circuits);
        if (chance(0.3)) keep_some(c);
        else {
            c.freq = frequency_text();
            c.order = order_text(c.type);
            c.ripple = ripple_text();
            c.bandwidth = bandwidth_text(c.freq);
            c.samplingfreq = sampling_text(c.freq);
        }
        return button;
    }

private:
    std::mt19937_64 rng_;
    controls last_;

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    size_t index(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    template <class C>
    const auto &any(const C &c) { return c[index(std::size(c))]; }
    double log_uniform(double lo_exp, double hi_exp) {
        return std::pow(10.0, std::uniform_real_distribution<double>(lo_exp, hi_exp)(rng_));
    }

    const char *pick_button() { return chance(0.4) ? "Syn\n" : buttons[index(3)]; }

    template <size_t N>
    std::string selection(const char *const (&texts)[N]) {
        return chance(0.02) ? any(stray_selections) : texts[index(N)];
    }

    std::string garbage() {
        static const char alphabet[] = "0123456789.eE+- xa\tn";
        std::string s;
        for (size_t n = index(9); n > 0; n--) s += alphabet[index(sizeof alphabet - 1)];
        return s;
    }

    std::string anything() { return chance(0.7) ? any(adversarial) : garbage(); }

    std::string frequency_text() {
        if (chance(0.6)) return format(log_uniform(0, 6), chance(0.5) ? 6 : 17);
        return chance(0.6) ? any(frequency_edges) : anything();
    }
    std::string order_text(const std::string &type) {
        if (chance(0.7)) return std::to_string(type[0] == 'B' ? 2 + index(4) : 2 + index(9));
        return chance(0.7) ? any(order_edges) : anything();
    }
    std::string ripple_text() {
        if (chance(0.5)) return format(log_uniform(-3, 0.5), 6);
        return chance(0.7) ? any(ripple_edges) : anything();
    }
    // Around the validation's edge at 2, below and above the frequency and
    // beyond twice the frequency, where an odd prototype's real pole no longer
    // gives a band-pass pair.
    std::string bandwidth_text(const std::string &freq) {
        double f = std::atof(freq.c_str());
        if (!(f > 0) || !std::isfinite(f)) f = 1.0;
        static const double factors[] = {1e-9, 1e-3, 0.05, 0.1, 0.3, 0.5, 0.99, 1, 1.5,
                                         1.999, 2, 2.0001, 3, 10, 1e6};
        if (chance(0.6)) return format(f * any(factors));
        static const std::vector<std::string> edges = {"2", "2.0", "2.0000000001", "1.9999999999",
                                                       "2.5", "3", "1e-300", "1e300"};
        return chance(0.6) ? any(edges) : anything();
    }
    std::string sampling_text(const std::string &freq) {
        double f = std::atof(freq.c_str());
        if (!(f > 0) || !std::isfinite(f)) f = 1.0;
        static const double factors[] = {0, 0.5, 1, 1.9, 2, 2.1, 4, 10, 100, 1e4, 1e8};
        if (chance(0.7)) return format(f * any(factors));
        return anything();
    }

    // Mix the previous command's texts with new ones: a design next to the last.
    void keep_some(controls &c) {
        c.freq = chance(0.5) ? last_.freq : frequency_text();
        c.order = chance(0.5) ? last_.order : order_text(c.type);
        c.ripple = chance(0.5) ? last_.ripple : ripple_text();
        c.bandwidth = chance(0.5) ? last_.bandwidth : bandwidth_text(c.freq);
        c.samplingfreq = chance(0.5) ? last_.samplingfreq : sampling_text(c.freq);
    }

    // The record's own parameters as texts (so the design comes out the same)
    // with a sampling frequency just below, at or just above twice one
    // stage's natural frequency, computed as the realisation computes it.
    void around_sampling_edge(const TFilter &f, controls &c) {
        c.type = classes[f.fclass];
        c.type2 = shapes[f.sclass];
        c.circuit = "Discrete";
        c.freq = format(f.frequency);
        c.order = std::to_string(f.fclass == Bandpass || f.fclass == Bandstop ? f.poles / 2 : f.poles);
        c.ripple = format(f.ripple);
        c.bandwidth = format(f.bandwidth);
        const double fc = 1 / (f.st[index(f.poles / 2)].T * two_pi);
        const double at = 2 * fc;
        const double choices[] = {0, std::nextafter(at, 0.0), at, std::nextafter(at, 1e308),
                                  at * 0.999, at * 1.001};
        c.samplingfreq = format(any(choices));
    }

public:
    void remember(const controls &c) { last_ = c; }
};

// Runs the design command in a directory of its own, so the files it writes
// do not meet those of the other tests.
class in_own_directory {
public:
    explicit in_own_directory(const char *name) {
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : ".";
        mkdir(name, 0755);
        if (chdir(name) != 0) ADD_FAILURE() << "cannot enter " << name;
    }
    ~in_own_directory() {
        if (chdir(old_.c_str()) != 0) std::abort();
    }

private:
    std::string old_;
};

unsigned commands_per_run() {
    const char *n = std::getenv("TARNWICK_PROPERTY_COMMANDS");
    return n && std::atoi(n) > 0 ? unsigned(std::atoi(n)) : default_commands;
}

struct command {
    const char *dstring;
    controls c;
};

// Texts that %lf or %d read whole, with nothing left over.
bool whole_number(const std::string &t, double &v) {
    char *end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return !t.empty() && end && *end == '\0' && std::isfinite(v);
}

// Commands well inside every limit: a design that must go ahead.
bool surely_valid(const command &cmd) {
    double f, n, r, bw, fs;
    if (!whole_number(cmd.c.freq, f) || f < 1 || f > 1e6) return false;
    if (!whole_number(cmd.c.order, n) || n != std::floor(n)) return false;
    const bool band = cmd.c.type == "Band-pass", bessel = cmd.c.type2 == "Bessel";
    if (cmd.c.type != "Low-pass" && cmd.c.type != "High-pass" && !band) return false;
    if (!bessel && cmd.c.type2 != "Butterworth" && cmd.c.type2 != "Chebyshev") return false;
    if (n < (bessel ? 3 : band ? 2 : 3) || n > (band ? 5 : 10)) return false;
    if (cmd.c.type2 == "Chebyshev" && !(whole_number(cmd.c.ripple, r) && r >= 0.01 && r <= 2))
        return false;
    if (band && !(whole_number(cmd.c.bandwidth, bw) && bw > 2 && bw >= f / 20 && bw <= f / 4))
        return false;
    if (cmd.c.circuit == "Discrete")
        return std::strncmp(cmd.dstring, "Syn", 3) != 0 ||
               (whole_number(cmd.c.samplingfreq, fs) && fs >= 20 * f && fs <= 1e12 * f);
    return cmd.c.circuit == "Sallen and Key" || cmd.c.circuit == "Rauch";
}

struct tally {
    unsigned commands = 0, refused = 0, synthesised = 0, broken = 0;
};

// One command with its checks; the violations are reported with what it
// takes to replay the command.
void run_command(const command &cmd, unsigned index, tally &t) {
    std::snprintf(hang_report, sizeof hang_report, "command %u hangs: %s\n", index,
                  describe(cmd.dstring, cmd.c).c_str());
    alarm(watchdog_seconds);
    command_report r = run_and_check(filter, cmd.dstring, cmd.c, "stdout.txt");
    alarm(0);
    const bool refused = !r.outcome.refusal.empty();
    if (refused && surely_valid(cmd))
        r.violations.push_back("refused a design inside every limit: " + r.outcome.refusal);
    t.commands++;
    t.refused += refused;
    t.synthesised += !refused && std::strncmp(cmd.dstring, "Syn", 3) == 0;
    if (r.violations.empty()) return;
    if (t.broken++ < max_reported) {
        std::string all;
        for (const std::string &v : r.violations) all += "\n  " + v;
        ADD_FAILURE() << "command " << index << " " << describe(cmd.dstring, cmd.c)
                      << (refused ? " (refused)" : " (accepted)") << all;
    }
}

}  // namespace

TEST(DesignCommandProperty, GeneratedSequencesKeepEveryProperty) {
    in_own_directory dir("property");
    signal(SIGALRM, on_alarm);
    command_generator gen(seed);
    tally t;
    const unsigned n = commands_per_run();
    for (unsigned i = 0; i < n; i++) {
        command cmd;
        cmd.dstring = gen.next(filter, cmd.c);
        gen.remember(cmd.c);
        run_command(cmd, i, t);
    }
    std::printf("%u commands from seed %llu: %u refused, %u synthesised\n", t.commands,
                static_cast<unsigned long long>(seed), t.refused, t.synthesised);
    EXPECT_EQ(t.broken, 0u) << "commands that broke a property";
}

// Commands that once broke a property, each with what broke; a case is a
// short sequence because what a design leaves in the record meets the next.
struct regression {
    const char *broke;
    std::vector<command> sequence;
};

const regression regressions[] = {
    {"a Chebyshev ripple below about 3.5e-6 dB: the root search of the prototype overflows "
     "(sinh of its first step), \"-nan\" poles reach standard output and the trace log before "
     "the normalisation refuses",
     {{"F-d\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "8000", "4", "1e-6", "100"}},
      {"Syn\n", {"High-pass", "Chebyshev", "Rauch", "1000", "8000", "3", "3.4e-6", "100"}},
      {"S-p\n", {"Band-pass", "Chebyshev", "Discrete", "1000", "8000", "5", "1e-9", "100"}}}},
    {"a sampling frequency some 1e154 times a stage's frequency: 1/omega_ac^2 overflows, the "
     "biquad's coefficients come out \"-nan\" and 0, and the design is accepted",
     {{"Syn\n", {"Low-pass", "Butterworth", "Discrete", "1000", "1e300", "4", "1", "100"}},
      {"Syn\n", {"High-pass", "Chebyshev", "Discrete", "0.5", "1e300", "3", "0.956919", "1"}},
      {"Syn\n", {"Band-pass", "Bessel", "Discrete", "299334", "1.7976931348623157e308", "4", "1", "149667"}}}},
    {"a stage exactly at half the sampling frequency, then a plot of the same design: the "
     "refusal must leave the record and files as they were",
     {{"Syn\n", {"Low-pass", "Butterworth", "Discrete", "1000", "8000", "4", "1", "100"}},
      {"Syn\n", {"Low-pass", "Butterworth", "Discrete", "1000", "0", "4", "1", "100"}},
      {"F-d\n", {"Low-pass", "Butterworth", "Discrete", "1000", "0", "4", "1", "100"}}}},
    {"a multiple-feedback band-pass report with its open R3, then designs that do not "
     "synthesise: the report stays as it was written",
     {{"Syn\n", {"Band-pass", "Butterworth", "Rauch", "1000", "8000", "2", "1", "100"}},
      {"T-d\n", {"Low-pass", "Bessel", "Sallen and Key", "1000", "8000", "3", "1", "100"}}}},
};

TEST(DesignCommandRegression, InputsThatOnceBrokeAProperty) {
    in_own_directory dir("regression");
    for (const regression &r : regressions) {
        SCOPED_TRACE(r.broke);
        tally t;
        for (size_t i = 0; i < r.sequence.size(); i++) run_command(r.sequence[i], unsigned(i), t);
    }
}
