// The digital filters of designs with zeros: "./filter.h" written by a
// Discrete synthesis, compiled and run on a chirp, against scipy's sosfilt
// of the same design (notch_reference.py), and its zeros on the unit circle
// where scipy's bilinear transform puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Design_command.h"
#include "digital/Digital_response.h"
#include "../engine/engine_support.h"
#include "c_program.h"

using namespace engine_test;

namespace {

// The cases of notch_reference.py, in its order.
const controls cases[] = {
    {"Low-pass", "Elliptic", "Discrete", "1000", "20000", "5", "0.5", "300", "Exact", "", "60"},
    {"Low-pass", "Inverse Chebyshev", "Discrete", "1000", "8000", "6", "0.5", "300", "Exact", "", "40"},
    {"High-pass", "Elliptic", "Discrete", "1000", "48000", "4", "1", "300", "Exact", "", "50"},
    {"High-pass", "Inverse Chebyshev", "Discrete", "250", "4000", "5", "0.5", "300", "Exact", "", "60"},
    {"Band-stop", "Elliptic", "Discrete", "1000", "8000", "4", "0.5", "300", "Exact", "", "40"},
    {"Band-stop", "Inverse Chebyshev", "Discrete", "2000", "10000", "3", "0.5", "800", "Exact", "", "50"},
    {"Band-stop", "Butterworth", "Discrete", "1000", "6000", "3", "0.5", "400"},
    {"Band-pass", "Elliptic", "Discrete", "1000", "8000", "3", "0.5", "200", "Exact", "", "40"},
};
constexpr int chirp_samples = 1024;
// Of the output's peak. The all-pole band-stop's poles carry the program's
// search for the -3 dB point, 0.08 % from scipy's exact one.
const double tolerance[] = {1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 3e-3, 1e-12};
static_assert(std::size(tolerance) == std::size(cases));

std::string name(const controls &c) { return c.type + " " + c.type2 + " " + c.order + " at fs " + c.samplingfreq; }

// Rows of "case, n or nothing, value" of a fixture, by case.
std::vector<std::vector<std::pair<int, double>>> fixture(const char *file, bool indexed) {
    std::istringstream in(read(std::string(TARNWICK_SOURCE_DIR) + "/tests/digital/" + file));
    std::vector<std::vector<std::pair<int, double>>> rows(std::size(cases));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        l.imbue(std::locale::classic());
        std::size_t row;
        int n = 0;
        double v;
        l >> row;
        if (indexed) l >> n;
        l >> v;
        if (row < rows.size()) rows[row].push_back({n, v});
    }
    return rows;
}

const char *const chirp_program =
    "#include <math.h>\n"
    "#include <stdio.h>\n"
    "#include \"filter.h\"\n"
    "int main(void)\n"
    "{\n"
    "    const double pi = 3.14159265358979323846;\n"
    "    tarnwick_filter f;\n"
    "    int n;\n"
    "    tarnwick_filter_init(&f);\n"
    "    for (n = 0; n < N; n++) printf(\"%.17g\\n\", tarnwick_filter_step(&f, 0.5 + sin(pi * n * n / (2.0 * N))));\n"
    "    return 0;\n"
    "}\n";

TFilter synthesised(const controls &c) {
    TFilter f = pristine();
    std::string refusal;
    captured([&] { refusal = design_command(f, "Syn\n", c).refusal; });
    EXPECT_EQ(refusal, "");
    return f;
}

}  // namespace

// The whole chain from the prototype with zeros to the compiled header, in
// both forms: the largest difference from scipy over the chirp is some
// 1e-14 of the output's peak.
TEST(DigitalNotches, CompiledHeaderFiltersAChirpAsScipyDoes) {
    const auto expected = fixture("notch_expected.txt", true);
    for (std::size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(name(cases[i]));
        ASSERT_GE(expected[i].size(), 200u);
        synthesised(cases[i]);
        const std::string header = read("./filter.h");
        ASSERT_NE(header.find("tarnwick_filter_coefficients"), std::string::npos);
        for (const char *form : {"", "-DTARNWICK_FILTER_TDF2"}) {
            SCOPED_TRACE(form);
            const c_program::result r = c_program::build_and_run(
                {{"filter.h", header}, {"chirp.c", chirp_program}},
                std::string(form) + " -DN=" + std::to_string(chirp_samples));
            ASSERT_TRUE(r.built) << r.diagnostics;
            ASSERT_EQ(r.numbers.size(), std::size_t(chirp_samples));
            double peak = 0, worst = 0;
            for (const auto &[n, y] : expected[i]) peak = std::fmax(peak, std::fabs(y));
            for (const auto &[n, y] : expected[i]) worst = std::fmax(worst, std::fabs(r.numbers[n] - y));
            EXPECT_LT(worst / peak, tolerance[i]);
        }
    }
}

// Every zero of a notch section on the unit circle, at scipy's angles; the
// zeros at z = -1 and 1 of the stages without a notch left out.
TEST(DigitalNotches, ZerosOnTheUnitCircleWhereScipyPutsThem) {
    const auto expected = fixture("notch_zeros_expected.txt", false);
    for (std::size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(name(cases[i]));
        const TFilter f = synthesised(cases[i]);
        std::vector<double> angles;
        for (unsigned k = 0; k < f.digital.count; k++) {
            const section_roots r = roots_of(f.digital.section[k]);
            for (int j = 0; j < r.count; j++) {
                if (f.digital.section[k].fz == 0 || r.zero[j].imag() <= 0) continue;
                EXPECT_NEAR(std::abs(r.zero[j]), 1, 1e-15);
                angles.push_back(std::arg(r.zero[j]));
            }
        }
        std::sort(angles.begin(), angles.end());
        ASSERT_EQ(angles.size(), expected[i].size());
        for (std::size_t k = 0; k < angles.size(); k++) EXPECT_NEAR(angles[k], expected[i][k].second, 1e-14) << k;
    }
}
