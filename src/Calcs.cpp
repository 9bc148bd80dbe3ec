/*
 * Turns a filter specification into poles, stage constants and sampled responses. Calculate checks
 * the design, generates a low-pass prototype, scales it to a gain of a0 at 1 rad/s, transforms it
 * to the wanted class and derives T and q for the stages; bode_calc and step_calc then combine the
 * stages into curves. These steps work in place on one TFilter, whose type flag tells how far its
 * poles have come, so their order matters. When a design is refused, Calculate puts the record and
 * pfile.z back. Progress goes to a log file and standard output.
 */
#include "Calcs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

TFilter filter;

stage::stage() : pole(0.0, 0.0), zero(0.0, 0.0), z(0.0, 0.0) {}

// type '0' means that no poles have been generated yet. a0 is the gain at the band edge, -3 dB:
// 10^(-3/20) = 0.70794578.
TFilter::TFilter()
    : fclass(Lowpass), cclass(SallKey), sclass(Bessel), frequency(1.0), gain(1.0),
      poles(3), zeroes(0), type('0'), fmax(2.0), tmax(2.0), ripple(0.1), bandwidth(0.25),
      a0(0.70794578) {}

// An empty file gives true with no bytes and one that does not open gives false, so the snapshot
// can tell the two apart.
static bool read_file(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Reads the whole files at once, so construct it before anything writes to them.
file_snapshot::file_snapshot(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        saved s{path, false, {}};
        s.existed = read_file(path, s.bytes);
        files.push_back(std::move(s));
    }
}

// A file that was not there is removed, a changed or vanished one is written anew, and one that
// still holds the same bytes is not touched.
void file_snapshot::restore() const {
    for (const saved &s : files) {
        std::string now;
        bool exists = read_file(s.path, now);
        if (!s.existed) {
            if (exists) std::remove(s.path.c_str());
        } else if (!exists || now != s.bytes) {
            std::ofstream out(s.path, std::ios::binary | std::ios::trunc);
            out << s.bytes;
        }
    }
}

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr const char *log_path = "./tarnwick.log";

// The design's parameters must keep every intermediate value finite: the
// step response scales by about T per high-pass or band-pass stage, so five
// stages need T^5 well inside the range of a double.
constexpr double min_frequency = 1e-30, max_frequency = 1e30;
constexpr double min_relative_bandwidth = 1e-12, max_relative_bandwidth = 1e6;
// Below about 4e-6 dB, 1/epsilon is so large that isinh's first Newton
// step overflows sinh.
constexpr double min_ripple = 1e-5, max_ripple = 100.0;
// An odd band-pass keeps its centre section a complex pair (q above 0.5)
// only with a bandwidth below 2 f / |sigma|; stay this far inside it.
constexpr double bandwidth_margin = 1e-6;
constexpr int bessel_max_degree = 19;      // the working arrays' 20 coefficients

// %g's exponent form: d[.ddddd]e+XX.
char *put_exponent_form(char *p, const char *digits, int kept, const char *exponent, const char *end) {
    *p++ = digits[0];
    // With a single digit left there is no decimal point: 1e+20, not 1.e+20.
    if (kept > 1) {
        *p++ = '.';
        p = std::copy(digits + 1, digits + kept, p);
    }
    return std::copy(exponent, end, p);
}

// %g's fixed form for a decimal exponent x from -4 to 5.
char *put_fixed_form(char *p, const char *digits, int kept, int x) {
    // For 0.0015, x is -3: after "0." come -x - 1 = 2 zeros and then the digits 15.
    if (x < 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -x - 1, '0');
        return std::copy(digits, digits + kept, p);
    }
    // Copies x + 1 digits even when kept is smaller, because the zeros dropped from the count
    // still stand in the array: 100 has kept = 1 and x = 2, and must print three digits.
    p = std::copy(digits, digits + x + 1, p);
    if (kept > x + 1) {
        *p++ = '.';
        p = std::copy(digits + x + 1, digits + kept, p);
    }
    return p;
}

// The %g conversion with 6 significant digits, laid out from the correctly
// rounded scientific form "d.ddddde+XX" (one conversion instead of general's two).
char *put_general(char *p, double d) {
    // The longest result, such as -1.23457e-308, takes 13 characters. to_chars writes no
    // terminator, so end marks where the text stops.
    char sci[24];
    const char *end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific, 5).ptr;
    const char *s = sci;
    // Infinities and NaN have no digits or exponent to take apart, so their text is copied as it
    // is.
    if (!std::isfinite(d)) return std::copy(s, end, p);
    if (*s == '-') *p++ = *s++;
    const char digits[6] = {s[0], s[2], s[3], s[4], s[5], s[6]};
    const char *exponent = s + 7;   // not terminated: read up to end
    // exponent points at the 'e', with the sign after it and the digits from the third character
    // on.
    int x = 0;
    for (const char *e = exponent + 2; e < end; e++) x = 10 * x + (*e - '0');
    if (exponent[1] == '-') x = -x;
    int kept = 6;   // significant digits left once trailing zeros go
    while (kept > 1 && digits[kept - 1] == '0') kept--;
    // The choice is made on the rounded value: 999999.7 has already become 1.00000e+06, so x is 6
    // and it prints as 1e+06. At the lower end 0.0001 stays fixed and 0.00001 prints as 1e-05.
    if (x < -4 || x >= 6) return put_exponent_form(p, digits, kept, exponent, end);
    return put_fixed_form(p, digits, kept, x);
}

std::string general(double d) {
    char buf[24];
    return std::string(buf, put_general(buf, d));
}

std::string complex_form(std::complex<double> c) {
    return "(" + general(c.real()) + "," + general(c.imag()) + ")";
}

template <typename... Args>
std::string format(const char *fmt, Args... args) {
    // snprintf cuts longer text to 255 characters instead of running past the buffer.
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Opened, written and closed for every line, so the log is complete
// whenever the process stops.
void append_log(std::string line) {
    // The newline joins the text first, so that the line goes out in one write at the end of the
    // file.
    line += '\n';
    const int fd = ::open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (::write(fd, line.data(), line.size()) < 0) {}   // a lost line is not reported
    ::close(fd);
}

// Prints the message and hands it back, so that a caller can report a refusal and return it in one
// expression.
std::string say(const std::string &message) {
    std::cout << message << std::flush;
    return message;
}

// Replaces the file's content: overwritten in place and cut to length,
// because truncating to nothing first costs far more than the write.
void write_file(const char *path, const std::string &bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    std::size_t done = 0;
    // A write may take fewer bytes than it was offered, so the rest is offered again; an error, or
    // no progress, ends the loop.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the tail of a longer earlier file. After a failed write the file ends where the new
    // bytes do, not with old ones behind them.
    if (::ftruncate(fd, static_cast<off_t>(done)) != 0) {}   // as with a failed open: skipped
    ::close(fd);
}

// A NaN fails both comparisons, so it counts as out of range.
bool in_range(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

// ---------------------------------------------------------------- trace log

void TFilter::log(const std::string &s) { append_log(s); }
void TFilter::log(const std::string &s, double d) { append_log(s + general(d)); }
void TFilter::log(const std::string &s, std::complex<double> c) { append_log(s + complex_form(c)); }

void TFilter::show_filter() {}
void TFilter::show_filter(const char *) {}
void TFilter::_pole(double, double) {}

// ---------------------------------------------------------------- refusals

static std::string class_refusal(const TFilter &f) {
    // The classes are checked before the order and the parameters, because those checks depend on
    // fclass and sclass. The range tests rely on the enumerators being in sequence.
    if (f.sclass < Bessel || f.sclass > Chebyshev) return "Unknown filter!\n";
    if (f.fclass < Lowpass || f.fclass > Bandpass) return "Unknown filter class\n";
    if (f.cclass < SallKey || f.cclass > ZDomain) return "Unknown cclass!\n";
    return "";
}

static std::string order_refusal(const TFilter &f) {
    if (f.fclass == Bandpass) {
        if (f.poles < 1 || f.poles > max_poles / 2)
            return "Band-pass prototype order must be from 1 to 5: a band-pass design doubles it, "
                   "and the design holds at most 10 poles.\n";
    } else if (f.poles < 1 || f.poles > max_poles) {
        return "Prototype order must be from 1 to 10: the design holds at most 10 poles.\n";
    }
    return "";
}

static std::string parameter_refusal(const TFilter &f) {
    if (!in_range(f.frequency, min_frequency, max_frequency))
        return "Frequency must be a number from 1e-30 to 1e30 Hz.\n";
    // Bandwidth and ripple are looked at only where the design uses them, so a leftover value from
    // another kind of design does not refuse this one. geffe works with the ratio of frequency to
    // bandwidth, hence the second bound.
    if (f.fclass == Bandpass &&
        !(in_range(f.bandwidth, min_frequency, max_frequency) &&
          in_range(f.bandwidth / f.frequency, min_relative_bandwidth, max_relative_bandwidth)))
        return "Bandwidth must be a number from 1e-30 to 1e30 Hz, and from 1e-12 to 1e6 "
               "times the centre frequency.\n";
    if (f.sclass == Chebyshev && !in_range(f.ripple, min_ripple, max_ripple))
        return "Chebyshev ripple must be a number from 1e-5 to 100 dB.\n";
    return "";
}

// Reports only the first fault found. The helpers just return their text; it is printed here,
// once.
std::string TFilter::check_design() const {
    std::string refusal = class_refusal(*this);
    if (refusal.empty()) refusal = order_refusal(*this);
    if (refusal.empty()) refusal = parameter_refusal(*this);
    return refusal.empty() ? refusal : say(refusal);
}

// After normalisation, with the prototype's real pole sigma in the middle
// slot: the real pole becomes one section only while bw <= 2 f / |sigma|.
static std::string bandwidth_refusal(const TFilter &f) {
    if (f.fclass != Bandpass || f.poles % 2 == 0) return "";
    // With f = 1000 Hz and sigma = -0.5 the limit is 4000 Hz. Beyond it geffe's q stays at 0.5 and
    // the section falls apart into two real poles, which one T and one q above 0.5 cannot
    // describe.
    const double widest = 2 * f.frequency / std::fabs(f.st[f.poles / 2].pole.real());
    if (f.bandwidth <= widest * (1 - bandwidth_margin)) return "";
    // Printed a little inside the limit, so that the figure shown is accepted.
    return say("The bandwidth is too wide for this odd-order band-pass design: at most " +
               general(widest * (1 - 10 * bandwidth_margin)) + " Hz works here.\n");
}

static bool finite(std::complex<double> c) {
    return std::isfinite(c.real()) && std::isfinite(c.imag());
}

// The responses need every pair to be a stable complex pair (q > 0.5) and
// the lag to be a stable real pole.
static std::string stage_refusal(const TFilter &f) {
    bool sound = true;
    for (unsigned i = 0; i < f.poles; i++) sound = sound && finite(f.st[i].pole);
    // sample_pair takes the square root of 1/T^2 - 1/(2qT)^2, which is positive only for q above
    // 0.5. The negligible-looking equality case would make it divide by zero.
    for (unsigned j = 0; j < f.poles / 2; j++)
        sound = sound && std::isfinite(f.st[j].T) && f.st[j].T > 0 &&
                std::isfinite(f.st[j].q) && f.st[j].q > 0.5;
    // tau is the reciprocal of the real pole, so a stable lag has a negative one.
    if (f.poles % 2) sound = sound && std::isfinite(f.tau) && f.tau < 0;
    return sound ? "" : say("This design does not give finite, stable stages: nothing changed.\n");
}

// ---------------------------------------------------------------- pipeline

static void generate_prototype(TFilter &f) {
    switch (f.sclass) {
    case Bessel:
        f.bessel();
        // bessel leaves a real pole in the last slot. Sorting puts the upper half-plane first and
        // the real pole in the middle, the order the other two generators produce by themselves
        // and ts_and_qs relies on.
        f.sort();
        break;
    case Butterworth: f.butterworth(); break;
    case Chebyshev: f.chebyshev(); break;
    }
}

// What bessel printed when it refused its order and left the flag alone.
static std::string prototype_refusal() { return "Unreasonable order.\n"; }

static void list_prototype(TFilter &f) {
    std::cout << "***** Prototype filter *****\n";
    for (unsigned i = 0; i < f.poles; i++) {
        std::cout << "Pole: " << f.st[i].pole << "\n";
        f.log(format("Pole: %f + i.%f", f.st[i].pole.real(), f.st[i].pole.imag()));
    }
    std::cout << "****************************\n";
}

// Runs the steps in order and returns the first refusal, or an empty text. It may leave the record
// half changed; Calculate undoes that.
static std::string design(TFilter &f) {
    // A generator that refuses leaves the flag alone; clear it to see that.
    f.type = '0';
    generate_prototype(f);
    if (f.type != 'P') return prototype_refusal();
    list_prototype(f);
    // Proto_normalise measures the gain through T, q and tau, so they are needed for the raw
    // prototype first.
    f.ts_and_qs();
    std::string refusal = f.Proto_normalise();
    if (refusal.empty()) refusal = bandwidth_refusal(f);
    if (refusal.empty()) refusal = f.transform();
    if (!refusal.empty()) return refusal;
    // The poles have been scaled and moved, and a band-pass now has twice as many, so the earlier
    // T, q and tau no longer fit them.
    f.ts_and_qs();
    return stage_refusal(f);
}

// Returns an empty text on success, otherwise the refusal. Lines already logged or printed stay
// after a refusal.
std::string TFilter::Calculate() {
    log("<Calculate>");
    std::string refusal = check_design();
    if (!refusal.empty()) return refusal;
    // The whole record is copied because the steps overwrite poles, type, the stage constants and,
    // for a band-pass, the order.
    const TFilter before = *this;
    // Both bessel and transform write pfile.z, possibly before a later step refuses the design.
    const file_snapshot files({"pfile.z"});
    refusal = design(*this);
    if (!refusal.empty()) {
        *this = before;
        files.restore();
        return refusal;
    }
    show_filter();
    log("</Calculate>");
    return "";
}

static std::string pole_dump(const TFilter &f, char kind) {
    std::ostringstream out;
    out << kind << ' ' << f.poles << ' ' << f.zeroes << '\n';
    for (unsigned i = 0; i < f.poles; i++) out << f.st[i].pole << ' ';
    for (unsigned i = 0; i < f.zeroes; i++) out << f.st[i].zero << '\n';
    return out.str();
}

static void scale_poles(TFilter &f, double factor) {
    for (unsigned i = 0; i < f.poles; i++) f.st[i].pole *= factor;
}

std::string TFilter::transform() {
    char kind = type;
    log("<transform>");
    // Only a prototype may be transformed: a second pass would scale the poles again and, for a
    // band-pass, double the order again.
    if (kind != 'P') return say("\nFile has already been transformed.\n");
    switch (fclass) {
    case Lowpass:
        lowpass();
        kind = 'L';
        // lowpass and bandpass work in hertz, so the factor 2 pi to rad/s is applied here.
        // highpass has it in wc already.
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
    default: return say("Unknown filter class\n");
    }
    std::ofstream out("pfile.z", std::ios::trunc);
    if (out) out << pole_dump(*this, kind);
    else std::cout << "\nUnable to open 'pfile.z'\n";
    out.close();
    log("</transform>");
    return "";
}

void TFilter::sort() {
    // Bubble sort by falling imaginary part. Writing i + 1 < poles avoids the wrap that poles - 1
    // would give for an unsigned zero. T and q are not moved along, so sorting has to come before
    // ts_and_qs.
    for (unsigned pass = 1; pass < poles; pass++)
        for (unsigned i = 0; i + 1 < poles; i++)
            if (st[i + 1].pole.imag() > st[i].pole.imag()) std::swap(st[i].pole, st[i + 1].pole);
}

// ---------------------------------------------------------------- prototypes

void TFilter::butterworth() {
    log("<Butterworth>");
    if (poles > max_poles) return;   // never write past the slots
    const double n = poles;
    // The poles lie on the unit circle, pi / n apart. For n = 3 theta is 30, 90 and 150 degrees,
    // which gives -0.5 + 0.866j, -1 and -0.5 - 0.866j.
    double theta = pi / (n + n);
    for (unsigned i = 0; i < poles; i++) {
        // The cosine of a rounded 90 degrees is not exactly zero, and a tiny negative part would
        // make ts_and_qs or highpass treat the real pole as complex; so it is set outright.
        const bool real_pole = poles % 2 == 1 && i == poles >> 1;
        st[i].pole = {-std::sin(theta), real_pole ? 0.0 : std::cos(theta)};
        log("pole at ", st[i].pole);
        theta = theta + pi / n;
    }
    type = 'P';
    log("/Butterworth");
}

double isinh(double x) {
    double y = 1.0, r;
    do {
        // Newton's method for sinh(y) = x with x above zero. sinh curves upwards there, so after
        // the first step y comes down on the root from above and the signed r is a sufficient
        // test. For x = 1, y runs 1, 0.8865, 0.8814 and stops.
        y = y + (x - std::sinh(y)) / std::cosh(y);
        r = (std::sinh(y) - x) / x;
    } while (r >= 0.001);
    return y;
}

void TFilter::chebyshev() {
    log("<Chebyshev>");
    if (poles > max_poles) return;   // never write past the slots
    // The ripple in dB gives epsilon: 10 dB makes sqrt(10 - 1) = 3. The poles then lie on an
    // ellipse with half-axes sinh(u) and cosh(u).
    const double epsilon = std::sqrt(std::pow(10.0, ripple / 10) - 1);
    for (int i = 1; i <= static_cast<int>(poles); i++) {
        const double phi = ((2 * i - 1) * pi) / static_cast<double>(2 * poles);
        const double u = isinh(1 / epsilon) / poles;
        const double a = -std::sin(phi) * std::sinh(u);
        double w = std::cos(phi) * std::cosh(u);
        // The middle pole of an odd order comes out with a rounding remnant for w; it has to be
        // exactly real for highpass.
        if (std::fabs(w) < 1e-9) w = 0.0;
        st[i - 1].pole = {a, w};
        std::cout << "\n" << a << ", " << w;
    }
    type = 'P';
    log("</Chebyshev>");
}

// Reverse Bessel polynomial B(n) = (2n-1) B(n-1) + s^2 B(n-2), descending powers.
static void bessel_polynomial(int n, double *a, double *b) {
    // bb and bbb hold the last two polynomials, lowest power first. They start at degrees 2 and 1,
    // and b is first filled at degree 3, so n must be at least 3.
    double bb[20] = {3, 3, 1}, bbb[20] = {1, 1};
    for (int i = 3; i <= n; i++) {
        for (int j = 0; j <= n; j++) b[j] = (2 * i - 1) * bb[j];
        // Moving the coefficients up two places is the multiplication by s^2.
        for (int j = 2; j <= n; j++) b[j] = bbb[j - 2] + b[j];
        for (int j = 0; j <= n; j++) {
            bbb[j] = bb[j];
            bb[j] = b[j];
        }
    }
    // Reversed, because lin_factor and the root formulas want the highest power first.
    for (int i = 0; i <= n; i++) a[n - i] = b[i];
}

// Lin's method: fixed-point iteration for the factor s^2 + p s + q of a[0..m];
// the quotient is left in b[0..m-2].
static void lin_factor(const double *a, double *b, int m, double limit, double &p, double &q) {
    // For a = 1, 6, 15, 15 the iteration settles near p = 3.678 and q = 6.459, which leaves b = 1,
    // 2.322 as the quotient s + 2.322.
    p = 0.01;
    q = 0.01;
    do {
        b[0] = a[0];
        b[1] = a[1] - b[0] * p;
        for (int i = 2; i <= m; i++) b[i] = (a[i] - b[i - 2] * q) - b[i - 1] * p;
        // Replaces an exact zero so that the two divisions below stay finite.
        if (b[m - 2] == 0) b[m - 2] = 1e-6;
        q = a[m] / b[m - 2];
        p = (a[m - 1] - b[m - 3] * q) / b[m - 2];
    } while (std::fabs(b[m - 1]) >= limit || std::fabs(b[m]) >= limit);
}

void TFilter::bessel() {
    log("<Bessel>");
    const int n = static_cast<int>(poles);
    // Refusing leaves type as it was, which is how design notices. The lower bound is where the
    // recurrence begins to fill its output.
    if (n <= 2 || n > std::min(max_poles, bessel_max_degree)) {
        std::cout << "Unreasonable order.\n";
        return;
    }
    const double limit = std::exp(1.252762968495368 * n) * 1e-5;   // 1e-5 * 3.5^n
    double a[20] = {}, b[20] = {};
    bessel_polynomial(n, a, b);
    // The dump only records the roots: a design goes ahead without it.
    std::ofstream file("pfile.z", std::ios::trunc);
    if (!file) std::cout << "\nUnable to open 'pfile.z'\n";
    file << "Bessel: P " << n << " " << 0;
    // pp is the next free slot and m the degree still to be factored. Order 5 goes 5, 3, 1 and
    // ends on a real pole; order 6 goes 6, 4, 2 and ends on a pair.
    int pp = 0, m = n;
    do {
        double p, q;
        lin_factor(a, b, m, limit, p, q);
        const double r = -p / 2, w = std::sqrt(q - (p * p) / 4);
        std::cout << "Solution at " << r << " +/- j*" << w << "\n";
        file << " " << r << " " << w << "\n";
        st[pp].pole = {r, w};
        st[pp + 1].pole = {r, -w};
        pp += 2;
        // What is left after the division is factored next; only its first m - 1 coefficients
        // matter from here on.
        for (int i = 0; i <= m; i++) a[i] = b[i];
        m -= 2;
    } while (m > 2);
    if (m == 1) {
        const double x = -a[1] / a[0];
        std::cout << "Solution at " << x << "\n";
        file << " " << x;
        st[pp].pole = {x, 0.0};
    } else {
        const double r = -a[1] / (2 * a[0]);
        const double w = std::sqrt(a[2] * (4 * a[0]) - a[1] * a[1]) / (2 * a[0]);
        std::cout << "Solution' at " << r << " +/-j*" << w;
        file << " " << r << " " << w;
        st[pp].pole = {r, w};
        st[pp + 1].pole = {r, -w};
    }
    file.close();
    for (int i = 0; i < n; i++) _pole(st[i].pole.real(), st[i].pole.imag());
    type = 'P';
    log("</Bessel>");
}

// ---------------------------------------------------------------- normalisation

void TFilter::ts_and_qs() {
    log("<Determine Ts and qs>");
    // A prototype, low-pass or high-pass has its upper half-plane poles in the first half of the
    // slots. After bandpass the conjugates alternate, so all slots must be looked through and the
    // lower ones skipped.
    const unsigned k = fclass == Bandpass ? poles : poles >> 1;
    unsigned j = 0;
    for (unsigned i = 0; i < k; i++) {
        const std::complex<double> p = st[i].pole;
        if (p.imag() < 0) continue;
        // For p = -0.5 + 0.866j, |p| is 1, so T = 1 and q = 1. q is positive only for a pole in
        // the left half-plane.
        const double T = 1 / std::abs(p);
        const double q = -1 / ((2 * T) * p.real());
        st[j].T = T;
        st[j].q = q;
        log("T=", T);
        log("q=", q);
        j++;
    }
    if (poles % 2) {
        // Needs the real pole in the middle slot. tau keeps the pole's negative sign, and so does
        // the copy in the stage slot, which step_calc negates before use.
        tau = 1 / st[poles >> 1].pole.real();
        log("Tau=", -1 / tau);
        st[j].T = tau;
    }
    log("</Determine Ts and qs>");
}

double TFilter::fgain(double f) {
    double r = 1.0;
    const std::complex<double> s(0.0, two_pi * f);
    // The gain at f hertz is the product of the stages' magnitudes. The negative tau does no harm
    // here, because |1 + j w tau| does not depend on its sign.
    for (unsigned k = 0; k < poles >> 1; k++) {
        const double T = st[k].T, q = st[k].q;
        r *= std::abs(1.0 / ((1.0 + s * T / q) + s * s * T * T));
    }
    if (poles % 2) r *= std::abs(1.0 / (1.0 + s * tau));
    return r;
}

std::string TFilter::Proto_normalise() {
    log("\n<Normalise prototype>");
    // Sweeps upwards from 0.1 Hz in steps of 1% until the gain drops below a0; f1 and g1 keep the
    // last point that was not below.
    double f = 0.1, g = 0, f1 = 0, g1 = 0;
    bool below = false, bracketed = false;
    while (f < 10) {
        g = fgain(f);
        if (a0 > g) {
            below = true;
            break;
        }
        g1 = g;
        f1 = f;
        bracketed = true;
        f = 1.01 * f;
    }
    if (!below)
        return say("The prototype cannot be normalised: its gain does not fall below -3 dB "
                   "by 10 Hz; use more ripple.\n");
    if (!bracketed)
        return say("The prototype cannot be normalised: its gain is below -3 dB already "
                   "at 0.1 Hz; use less ripple.\n");
    log(format("Prototype gain is %f at %f, and %f at %f", g1, f1, g, f));
    // Linear interpolation between the two points. With gain 0.71 at 0.159 Hz and 0.70 at 0.16059
    // Hz, the crossing lies at 0.15933 Hz, so omega is about 1.001. The divisor is positive, since
    // g < a0 <= g1.
    const double omega = (two_pi * ((g1 - a0) * f + (a0 - g) * f1)) / (g1 - g);
    // T, q and tau still belong to the unscaled poles until ts_and_qs runs again.
    for (unsigned i = 0; i < poles; i++) st[i].pole /= omega;
    std::cout << "f = " << omega << "\n";
    show_filter("Normalised prototype");
    log("</Normalise prototype>\n");
    return "";
}

// ---------------------------------------------------------------- transformations

void TFilter::lowpass() {
    log("<lowpass>");
    // Uses the frequency in hertz; transform supplies the factor 2 pi afterwards.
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
        std::cout << "From " << st[i].pole;
        const double d2 = a * a + w * w, d = std::sqrt(d2);
        std::cout << " (Magnitude " << d << ") ";
        // A real pole at -2 goes to -0.5, while a pole on the unit circle stays where it is.
        st[i].pole = w == 0 ? std::complex<double>(1 / a, 0) : std::complex<double>(a * (1 / d2), w * (1 / d2));
        st[i].zero = {0.0, 0.0};
        st[i].pole *= wc;
        std::cout << " to " << st[i].pole << "\n";
    }
    fclass = Highpass;
    // s^n in the numerator puts one zero at the origin for each pole.
    zeroes = poles;
    type = 'H';
    log("</highpass>");
}

void geffe(double sigma, double omega, double w0, double bw,
           double &a1, double &b1, double &a2, double &b2) {
    append_log("<geffe>");
    // Splits one prototype pole into two band-pass pairs with the same q, centred at w0 times w
    // and w0 divided by w. sigma must be negative, since d is a divisor. With sigma = -1, omega =
    // 0, w0 = 1000 and bw = 100: qc = 10, d = 0.2, e = 4.01, g = 3.99, q = 10 and k = -1, so both
    // pairs have real part -50.
    const double qc = w0 / bw;
    const double m = omega * omega + sigma * sigma;
    const double d = (-2 * sigma) / qc;
    const double e = 4 + m / (qc * qc);
    const double g = std::sqrt(e * e - (4 * d) * d);
    const double q = std::sqrt((e + g) / 2) / d;
    const double k = (sigma * q) / qc;
    // For a real pole k^2 is 1 up to rounding, and the root could be of a negative number; k
    // itself is used then. k is negative, and so is w, which is what gives a1 and a2 their stable
    // sign.
    const double w = k * k - 1 < 0.0001 ? k : std::sqrt(k * k - 1) + k;
    const double w01 = w * w0, w02 = w0 / w;
    a1 = w01 / (2 * q);
    a2 = w02 / (2 * q);
    const double a = 1 / (2 * q);
    // This equals sqrt(1 - a^2): for q = 1, a is 0.5 and b is 0.866.
    const double b = std::sin(std::atan(std::sqrt((1 - a * a) / (a * a))));
    b1 = w01 * b;
    b2 = w02 * b;
    append_log("</geffe>");
}

void TFilter::bandpass() {
    log("<bandpass>");
    if (poles > max_poles / 2) return;   // 2n poles must fit the slots
    std::complex<double> scratch[4 * (max_poles / 2)];   // four per prototype pole
    unsigned count = 0;
    for (unsigned i = 0; i < poles; i++) {
        const std::complex<double> p = st[i].pole;
        // Each pole taken yields both conjugates of its two pairs, so the lower half-plane is
        // passed over. The small margin still lets through a real pole with a rounding error.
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
    // A real pole gives the same pair twice, and the copy stops before the second one. For order 3
    // there are 8 entries and 6 are kept: four from the complex pole and two from the real one.
    // This works because the real pole is the last one taken.
    for (unsigned i = 0; i < 2 * poles; i++) st[i].pole = scratch[i];
    poles = 2 * poles;
    fclass = Bandpass;
    log("</bandpass>");
}

// ---------------------------------------------------------------- responses

// "x, y\n" per point, both in the %g form.
static std::string csv_lines(const double *x, const double *y) {
    // Allows 24 characters per number. put_general needs at most 13, and the separators add three
    // to a row, so the buffer cannot run over; the unused end is cut off below.
    std::string text(grid_points * 2 * 24, '\0');
    char *p = text.data();
    for (int i = 0; i < grid_points; i++) {
        p = put_general(p, x[i]);
        *p++ = ',';
        *p++ = ' ';
        p = put_general(p, y[i]);
        *p++ = '\n';
    }
    text.resize(p - text.data());
    return text;
}

// The grid i * span / 1000, i = 0 .. 999.
static void grid(double span, double *x) {
    for (int i = 0; i < grid_points; i++) x[i] = i * span / grid_points;
}

static void divide_by_peak(double *v, double peak) {
    // The negated test also catches a NaN peak.
    if (!(peak > 0)) return;   // nothing to normalise against
    for (int i = 0; i < grid_points; i++) v[i] = v[i] / peak;
}

static double largest(const double *v, int from) {
    // Starting from zero, a curve without positive samples reports 0, which divide_by_peak leaves
    // alone.
    double peak = 0;
    for (int i = from; i < grid_points; i++)
        if (v[i] > peak) peak = v[i];
    return peak;
}

static double largest_magnitude(const double *v, int from) {
    double peak = 0;
    for (int i = from; i < grid_points; i++)
        if (std::fabs(v[i]) > peak) peak = std::fabs(v[i]);
    return peak;
}

// |1/D(s)| times s T (band-pass) or s^2 T^2 (high-pass), D = 1 + s T/q + s^2 T^2.
static void apply_pair(filter_class fclass, double T, double q, const double *f, double *gain) {
    for (int i = 0; i < grid_points; i++) {
        const std::complex<double> s(0.0, two_pi * f[i]);
        std::complex<double> r = 1.0 / (1.0 + s * T / q + s * s * T * T);
        // At the centre s T = j, so D is j/q and the band-pass stage's magnitude is q. That is why
        // bode_calc scales the band-pass curve afterwards.
        if (fclass == Bandpass) r = r * (s * T);
        else if (fclass == Highpass) r = r * (s * s * T * T);
        gain[i] = std::abs(r) * gain[i];
    }
}

static void apply_lag(filter_class fclass, double tau, const double *f, double *gain) {
    for (int i = 0; i < grid_points; i++) {
        const std::complex<double> s(0.0, two_pi * f[i]);
        // tau arrives negative, as ts_and_qs stored it; only the magnitude is used, so the sign
        // has no effect.
        std::complex<double> r = 1.0 / (1.0 + s * tau);
        if (fclass == Bandpass) {
            std::cout << "How do we have a bandpass filter with an odd pole?\n";
            r = r * (s * tau);
        } else if (fclass == Highpass) {
            r = r * (s * tau);
        }
        gain[i] = std::abs(r) * gain[i];
    }
}

void bode_calc(TFilter &filter) {
    filter.log("<bode_calc>");
    // Twice the design frequency puts that frequency at the middle of the grid.
    filter.fmax = filter.frequency * 2;
    double f[grid_points];
    grid(filter.fmax, f);
    std::fill(filter.freq_resp, filter.freq_resp + grid_points, 1.0);
    // Multiplies the stages one by one into freq_resp, which starts at 1. T, q and tau must come
    // from a finished Calculate.
    for (unsigned k = 0; k < filter.poles / 2; k++)
        apply_pair(filter.fclass, filter.st[k].T, filter.st[k].q, f, filter.freq_resp);
    if (filter.poles % 2) apply_lag(filter.fclass, filter.tau, f, filter.freq_resp);
    if (filter.fclass == Bandpass) divide_by_peak(filter.freq_resp, largest(filter.freq_resp, 0));
    write_file("./bode.csv", "Frequency, Gain\n" + csv_lines(f, filter.freq_resp));
    filter.log("</bode_calc>");
}

namespace {

[[noreturn]] void unknown_fclass(const char *message) {
    // Ends the whole process. Being noreturn, it lets step_span's switch finish without a return
    // value.
    std::cout << message << std::flush;
    std::exit(-1);
}

// Impulse responses sampled at t = i dt, each on its stage's own scale
// (the normalisation at the end removes the scale).
void sample_pair(filter_class fclass, double T, double q, double tmax, double *h) {
    const double dt = tmax / grid_points;
    // The poles of D are a +/- j b. For T = 1 and q = 1, a is -0.5 and b is 0.866; q must exceed
    // 0.5 for b to be real and not zero.
    const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a), k1 = 1 / (b * T);
    for (int i = 0; i < grid_points; i++) {
        const double t = i * dt;
        switch (fclass) {
        case Lowpass: h[i] = k1 * std::exp(a * t) * std::sin(b * t) * b; break;
        // T times the impulse response of s^2 T^2 / D(s), without its impulse
        case Highpass:
            h[i] = -std::exp(a * t) *
                   (std::cos(b * t) / q + (1 - 1 / (2 * q * q)) * std::sin(b * t) / (b * T));
            break;
        case Bandpass: h[i] = std::exp(a * t) * (b * std::cos(b * t) + a * std::sin(b * t)) / b; break;
        default: unknown_fclass("\nUnknown 'fclass'!\n");
        }
    }
    // An impulse becomes one sample of width tmax / grid_points, so its height is the area divided
    // by that width: T = 0.001 and tmax = 0.002 give 500. The convolution multiplies by the width
    // again.
    if (fclass == Highpass) h[0] = h[0] + grid_points * T / tmax;   // the impulse of area T
}

void sample_lag(filter_class fclass, double tau, double tmax, double *h) {
    for (int i = 0; i < grid_points; i++) {
        const double t = i * tmax / grid_points;
        switch (fclass) {
        case Lowpass: h[i] = std::exp(-t / tau); break;
        // Takes a positive tau. s tau / (1 + s tau) is 1 - 1 / (1 + s tau), which on this scale is
        // an impulse of area tau, added below, minus the decaying exponential.
        case Highpass: h[i] = -std::exp(-t / tau); break;
        default: unknown_fclass("\nUnknown 'fclass'!\n");
        }
    }
    if (fclass == Highpass) h[0] = h[0] + grid_points * tau / tmax;
}

// output[i+u] = tmax*(input[i]*h[u])/1000 + output[i+u], i ascending, for
// i + u < 1000: every element keeps this order of operations, so the inner
// loop vectorises without changing a result.
__attribute__((target_clones("avx2", "default")))
void convolve(const double *__restrict input, const double *__restrict h,
              double *__restrict output, double tmax) {
    for (int i = 0; i < grid_points; i++) {
        const double x = input[i];
        // Each input sample adds its own copy of h, starting at its own time. input, h and output
        // must not overlap.
        double *__restrict out = output + i;
        for (int u = 0; u < grid_points - i; u++) out[u] = tmax * (x * h[u]) / grid_points + out[u];
    }
}

// The same with a unit-step input, where tmax*(1*h[u])/1000 does not depend
// on i: output[j] = (((0 + w[j]) + w[j-1]) + ...) + w[0]. A block of outputs
// is summed in registers, adding zeros beyond each one's own terms (an exact
// no-op: the sums start at +0.0 and so are never -0.0).
typedef double lanes __attribute__((vector_size(32)));
// Four doubles per vector and eight vectors make blocks of 32 outputs.
constexpr int lane_count = 4, lane_groups = 8, step_block = lane_count * lane_groups;

__attribute__((target_clones("avx2", "default")))
void convolve_step(const double *__restrict h, double *__restrict output, double tmax) {
    constexpr int padded = grid_points + step_block;   // a whole number of blocks
    double w[step_block + padded] = {};                  // w[step_block + u] is term u
    for (int u = 0; u < grid_points; u++) w[step_block + u] = tmax * (1.0 * h[u]) / grid_points;
    for (int j0 = 0; j0 < grid_points; j0 += step_block) {
        lanes sum[lane_groups] = {};
        for (int i = 0; i < j0 + step_block; i++) {
            // The 32 zeros in front of the terms let i run past an output's own terms: the lowest
            // index read is 1. The highest, for j0 = 992, is 32 + 992 + 31 = 1055, inside the
            // array's 1064.
            const double *term = w + step_block + j0 - i;   // term[d] = w[j0 + d - i]
            for (int g = 0; g < lane_groups; g++) {
                lanes t;
                // Copied rather than read through a lanes pointer, because term moves by one
                // double at a time and is mostly not aligned to a vector.
                std::memcpy(&t, term + g * lane_count, sizeof t);
                sum[g] = t + sum[g];
            }
        }
        double block[step_block];
        std::memcpy(block, sum, sizeof block);
        // The last block starts at 992 and holds only 8 outputs of the grid; min keeps the copy
        // from running past it.
        std::copy(block, block + std::min(step_block, grid_points - j0), output + j0);
    }
}

// Passes the signal through one stage with sampled impulse response h.
void pass_stage(double *signal, bool unit_step, const double *h, double tmax, double *output) {
    // convolve adds to what is in output, so it has to start from zero. The result stays in output
    // and also replaces signal as the next stage's input. unit_step may be true only while signal
    // is all ones.
    std::fill(output, output + grid_points, 0.0);
    if (unit_step) convolve_step(h, output, tmax);
    else convolve(signal, h, output, tmax);
    std::copy(output, output + grid_points, signal);
}

// A 1 kHz low-pass is followed for 5 ms. A band-pass goes by its bandwidth instead, because that
// sets how fast its envelope settles.
double step_span(const TFilter &f) {
    switch (f.fclass) {
    case Lowpass: return 5 / f.frequency;
    case Highpass: return 2 / f.frequency;
    case Bandpass: return 5 / f.bandwidth;
    default: unknown_fclass("Unknown fclass\n");
    }
}

}  // namespace

void TFilter::step_calc() {
    log("<step_calc>");
    tmax = step_span(*this);
    log(format("tmax = %f seconds", tmax));
    double input[grid_points], output[grid_points], stage_n[grid_points];
    std::fill(input, input + grid_points, 1.0);
    std::fill(output, output + grid_points, 0.0);
    // Only the first stage sees the bare step; after it the input is the previous stage's output,
    // and the general convolution has to be used.
    bool unit_step = true;
    for (unsigned k = 0; k < poles / 2; k++) {
        log("'step_calc' tt = ", st[k].T);
        log("'step_calc' q = ", st[k].q);
        sample_pair(fclass, st[k].T, st[k].q, tmax, stage_n);
        pass_stage(input, unit_step, stage_n, tmax, output);
        unit_step = false;
    }
    if (poles % 2) {
        // bandpass doubles the order, so a transformed band-pass has an even one. Returning here
        // leaves step_resp and step.csv as they were, though tmax has changed.
        if (fclass == Bandpass) {
            log("Impossible! Bandpass can't have odd order!");
            std::cout << "Impossible! Bandpass can't have odd order!\n";
            return;
        }
        // The slot after the pairs holds the negative tau; sample_lag needs it positive for a
        // decaying exponential.
        const double lag = -st[poles / 2].T;
        log("'step_calc' tt = ", lag);
        sample_lag(fclass, lag, tmax, stage_n);
        pass_stage(input, unit_step, stage_n, tmax, output);
    }
    // A high-pass's first sample carries the impulses: leave it out of the peak.
    divide_by_peak(output, fclass == Highpass ? largest_magnitude(output, 1) : largest(output, 0));
    std::copy(output, output + grid_points, step_resp);
    double t[grid_points];
    grid(tmax, t);
    write_file("./step.csv", csv_lines(t, step_resp));
    log("</step_calc>");
}
