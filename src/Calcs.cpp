#include "Calcs.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

TFilter filter;

stage::stage() : pole(0.0, 0.0), zero(0.0, 0.0), z(0.0, 0.0) {}

TFilter::TFilter()
    : fclass(Lowpass), cclass(SallKey), sclass(Bessel), frequency(1.0), gain(1.0),
      poles(3), zeroes(0), type('0'), fmax(2.0), tmax(2.0), ripple(0.1), bandwidth(0.25),
      a0(0.70794578) {}

static bool read_file(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

file_snapshot::file_snapshot(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        saved s{path, false, {}};
        s.existed = read_file(path, s.bytes);
        files.push_back(std::move(s));
    }
}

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

// STUBS: replaced by the engine.
std::string TFilter::check_design() const { return ""; }
std::string TFilter::Calculate() { return ""; }
void TFilter::transform() {}
void TFilter::sort() {}
void TFilter::show_filter() {}
void TFilter::show_filter(const char *) {}
void TFilter::_pole(double, double) {}
void TFilter::butterworth() {}
void TFilter::chebyshev() {}
void TFilter::bessel() {}
void TFilter::ts_and_qs() {}
double TFilter::fgain(double) { return 1.0; }
void TFilter::Proto_normalise() {}
void TFilter::lowpass() {}
void TFilter::highpass() {}
void TFilter::bandpass() {}
void TFilter::step_calc() {}
void TFilter::log(const std::string &) {}
void TFilter::log(const std::string &, double) {}
void TFilter::log(const std::string &, std::complex<double>) {}
double isinh(double x) { return x; }
void geffe(double, double, double, double, double &, double &, double &, double &) {}
void bode_calc(TFilter &) {}
double scale(TFilter) { return 0.0; }
