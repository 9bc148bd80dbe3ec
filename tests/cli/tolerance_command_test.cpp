// The tolerances and Monte Carlo runs through the real binary: options,
// design files, the JSON and the files, and the exit status of a yield
// that falls short.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

using json = nlohmann::json;

// These tests build a command line, run it in a directory of their own and check the exit status,
// the two output streams and the files read back from that directory. Tests that don't care about
// the filter itself extend one shared design; the others spell out their own. A test with several
// runs keeps them in the same directory, so a later run can load or replace what an earlier one
// wrote. A file that cannot be opened reads as an empty string.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An order-6 Butterworth low-pass at 1 kHz of E96 resistors and a 1 MHz op-amp.
const std::vector<std::string> design = {"design", "--response", "butterworth", "--order", "6",
                                         "--freq", "1k", "--resistors", "e96", "--gbw", "1M", "--synth"};

// Appends to a copy, so the shared design stays as it is and each call starts from the same
// options.
std::vector<std::string> with(std::vector<std::string> more) {
    std::vector<std::string> args = design;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// GoogleTest makes a new fixture for each test, so files pass between the runs of one test but not
// between tests.
class ToleranceCommand : public testing::Test {
protected:
    void SetUp() override { dir = scratch_directory(); }
    void TearDown() override { clean_up(dir); }
    std::string dir;
};

TEST_F(ToleranceCommand, NoToleranceLeavesEveryFileAndTheJsonAsTheyWere) {
    const run_result r = run_tarnwick(with({"--json", "d.json", "--save", "d.tarnwick"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir).count("sensitivity.csv"), 0u);
    EXPECT_EQ(files_in(dir).count("montecarlo.csv"), 0u);
    EXPECT_EQ(read_file(dir + "/d.tarnwick").find("[tolerance]"), std::string::npos);
    const json j = json::parse(read_file(dir + "/d.json"));
    EXPECT_FALSE(j.contains("sensitivity"));
    EXPECT_FALSE(j.contains("monte_carlo"));
    EXPECT_FALSE(j["parameters"].contains("tolerance_r"));
}

TEST_F(ToleranceCommand, MonteCarloIsTheSameOnOneAndEightThreads) {
    const std::vector<std::string> mc = {"--tolerance-r", "1%", "--tolerance-c", "5%", "--distribution", "gauss",
                                         "--gbw-spread", "20%", "--monte-carlo", "500", "--seed", "9", "--json", "-"};
    std::vector<std::string> one = with(mc), eight = with(mc);
    one.insert(one.end(), {"--threads", "1"});
    eight.insert(eight.end(), {"--threads", "8"});
    const run_result a = run_tarnwick(one, dir);
    ASSERT_EQ(a.status, 0) << a.err;
    // Read before the second run, which works in the same directory: read later, the file would be
    // compared with itself.
    const std::string csv = read_file(dir + "/montecarlo.csv");
    const run_result b = run_tarnwick(eight, dir);
    ASSERT_EQ(b.status, 0) << b.err;
    // "--json -" sends the JSON to standard output, so this compares the two results byte for
    // byte, not within a tolerance.
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(csv, read_file(dir + "/montecarlo.csv"));
    // One line for each of the 500 runs and one more.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 501);
    const json j = json::parse(a.out);
    const json &m = j["monte_carlo"];
    EXPECT_EQ(m["runs"], 500);
    EXPECT_EQ(m["seed"], 9);
    // The bounds may touch the yield, as they can when no run or every run passes.
    EXPECT_LE(m["yield_low"].get<double>(), m["yield"].get<double>());
    EXPECT_GE(m["yield_high"].get<double>(), m["yield"].get<double>());
    for (const char *figure : {"passband_gain_db", "f3db", "margin_db"}) {
        const json &p = m["percentiles"][figure];
        EXPECT_LE(p["p5"].get<double>(), p["p50"].get<double>()) << figure;
        EXPECT_LE(p["p50"].get<double>(), p["p95"].get<double>()) << figure;
    }
    // The median run stays within 2 % of the 1 kHz design frequency, from 980 to 1020 Hz.
    EXPECT_NEAR(m["percentiles"]["f3db"]["p50"].get<double>(), 1000, 20);
    EXPECT_FALSE(m.contains("grades"));  // only when asked
    // The stages of the cascade, each with its parts and worst cases.
    ASSERT_EQ(j["sensitivity"].size(), 3u);
    // Order 6 gives three second-order stages; the op-amp's entry closes the first one's list of
    // parts.
    EXPECT_EQ(j["sensitivity"][0]["parts"].back()["part"], "GBW");
    EXPECT_EQ(j["parameters"]["distribution"], "gauss");
    EXPECT_NE(read_file(dir + "/sensitivity.csv").find("1, worst case"), std::string::npos);
}

TEST_F(ToleranceCommand, TighterGradesYieldMore) {
    const run_result r = run_tarnwick(with({"--tolerance-r", "1%", "--tolerance-c", "5%", "--monte-carlo", "400",
                                            "--grades", "--json", "-"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Copied out, because the parsed document is a temporary that ends with this statement.
    const json grades = json::parse(r.out)["monte_carlo"]["grades"];
    // Resistor grades outer, capacitor grades inner: 1 % capacitors beat 10 %.
    for (std::size_t i = 0; i < grades.size(); i += 4)
        EXPECT_GE(grades[i]["yield"].get<double>(), grades[i + 3]["yield"].get<double>());
    // Grades are written as fractions: 0.1 % is 0.001 and 10 % is 0.1.
    EXPECT_EQ(grades[0]["tolerance_r"], 0.001);
    EXPECT_EQ(grades[3]["tolerance_c"], 0.1);
}

// With a specification each run is judged against its mask: the least
// order's Chebyshev meets it with 0.1 % and 1 % parts and sits near its
// edge with 1 % and 5 % ones.
TEST_F(ToleranceCommand, WithASpecificationTheYieldIsTheMasks) {
    // Returns a value, so it has to use EXPECT: a failing ASSERT returns nothing and compiles only
    // in a void function.
    auto yield = [&](const char *r, const char *c) {
        const run_result out = run_tarnwick({"design", "--pass", "1k", "--stop", "2k", "--ap", "1", "--as", "30",
                                             "--synth", "--resistors", "e96", "--tolerance-r", r, "--tolerance-c", c,
                                             "--monte-carlo", "2000", "--json", "-"},
                                            dir);
        EXPECT_EQ(out.status, 0) << out.err;
        const json m = json::parse(out.out)["monte_carlo"];
        EXPECT_EQ(m["yield_of"], "the specification's mask met");
        return m["yield"].get<double>();
    };
    // Exactly 1, so all 2000 runs must pass; a single miss would give 0.9995.
    EXPECT_EQ(yield("0.1%", "1%"), 1.0);
    const double edge = yield("1%", "5%");
    // Wide limits, 400 to 1600 passing runs of 2000: the parts matter here, but the exact yield is
    // not pinned.
    EXPECT_GT(edge, 0.2);
    EXPECT_LT(edge, 0.8);
}

TEST_F(ToleranceCommand, MinimumYieldGatesTheExitStatus) {
    const std::vector<std::string> mc = {"--tolerance-r", "5%", "--tolerance-c", "10%", "--monte-carlo", "200"};
    std::vector<std::string> strict = with(mc), loose = with(mc);
    strict.insert(strict.end(), {"--min-yield", "99.9%"});
    loose.insert(loose.end(), {"--min-yield", "0%"});
    const run_result a = run_tarnwick(strict, dir);
    // A yield that falls short has a status of its own, apart from the 2 of a usage error and the
    // 1 of a refused circuit, and the report is still printed. No seed was given, so the text also
    // fixes the default of 1.
    EXPECT_EQ(a.status, 3) << a.err;
    EXPECT_NE(a.out.find("Monte Carlo: 200 runs, seed 1: yield "), std::string::npos);
    // No yield lies below 0 %, so this limit cannot fail.
    EXPECT_EQ(run_tarnwick(loose, dir).status, 0);
}

TEST_F(ToleranceCommand, UsageErrors) {
    struct usage_case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{"design", "--tolerance-r", "3%"}, "is not a resistor grade"},
        {{"design", "--tolerance-c", "1%", "--monte-carlo", "10"}, "need --synth"},
        {{"design", "--synth", "--monte-carlo", "10"}, "need a tolerance"},
        {{"design", "--synth", "--tolerance-c", "1%", "--monte-carlo", "1000001"}, "from 1 to 1000000"},
        {{"design", "--synth", "--tolerance-c", "1%", "--monte-carlo", "5", "--threads", "0"}, "threads"},
        {{"design", "--synth", "--tolerance-c", "1%", "--min-yield", "120%"}, "yield from 0% to 100%"},
    };
    for (const usage_case &c : cases) {
        const run_result r = run_tarnwick(c.args, dir);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // These options are well formed, but the circuit does not support them, hence status 1 and not
    // 2.
    const run_result d = run_tarnwick({"design", "--circuit", "discrete", "--synth", "--tolerance-c", "1%",
                                       "--monte-carlo", "10"}, dir);
    EXPECT_EQ(d.status, 1);
    EXPECT_NE(d.err.find("need an op-amp circuit"), std::string::npos) << d.err;
}

TEST_F(ToleranceCommand, DesignFilesKeepTheToleranceGroup) {
    // A bare number is a percentage: "0.5" is saved as 0.5%, not as 50%.
    ASSERT_EQ(run_tarnwick({"design", "--tolerance-r", "0.5", "--distribution", "gauss", "--gbw-spread", "30",
                            "--save", "t.tarnwick"}, dir).status, 0);
    const std::string saved = read_file(dir + "/t.tarnwick");
    // The lines must follow one another directly, so the capacitor tolerance, which was not given,
    // must not appear between them.
    EXPECT_NE(saved.find("[tolerance]\ntolerance-r=0.5%\ndistribution=gauss\ngbw-spread=30%\n"), std::string::npos)
        << saved;
    // Loading and saving with no other option must give the same file to the byte.
    ASSERT_EQ(run_tarnwick({"design", "--load", "t.tarnwick", "--save", "u.tarnwick"}, dir).status, 0);
    EXPECT_EQ(read_file(dir + "/u.tarnwick"), saved);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // run. The bad value is on its fourth line, the 4 in the expected message.
    std::ofstream(dir + "/bad.tarnwick") << "[design]\norder=3\n[tolerance]\ntolerance-c=3%\n";
    const run_result bad = run_tarnwick({"design", "--load", "bad.tarnwick"}, dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.tarnwick:4: tolerance-c: \"3%\" is not a capacitor grade"), std::string::npos)
        << bad.err;
}

// The log view's pixels: the tolerances alone leave them as they were; a
// Monte Carlo run shades its spread about the circuit as built, in the
// magnitude panel only and in the as-built curve's green.
TEST_F(ToleranceCommand, TheLogViewShadesTheSpread) {
    const std::vector<std::string> plot = {"plot", "log", "--response", "chebyshev", "--ripple", "0.5", "--order",
                                           "6", "--freq", "1k", "--resistors", "e24", "--synth", "--size", "600x600"};
    // The caller owns the surface returned and must destroy it.
    auto picture = [&](const std::string &name, std::vector<std::string> more) {
        std::vector<std::string> args = plot;
        args.insert(args.end(), {"--out", name});
        args.insert(args.end(), more.begin(), more.end());
        const run_result r = run_tarnwick(args, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return cairo_image_surface_create_from_png((dir + "/" + name).c_str());
    };
    cairo_surface_t *plain = picture("plain.png", {});
    cairo_surface_t *tolerant = picture("tolerant.png", {"--tolerance-r", "1%", "--tolerance-c", "5%"});
    cairo_surface_t *spread = picture("spread.png", {"--tolerance-r", "1%", "--tolerance-c", "5%", "--monte-carlo", "500"});
    // Cairo returns a surface even when the PNG cannot be read, and only its status tells.
    ASSERT_EQ(cairo_surface_status(spread), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(plain), h = cairo_image_surface_get_height(plain);
    auto pixel = [&](cairo_surface_t *s, int x, int y) {
        // The stride counts bytes and may exceed four times the width, so the row is found on the
        // byte pointer before the cast and x then counts whole pixels.
        return reinterpret_cast<const std::uint32_t *>(cairo_image_surface_get_data(s) +
                                                       y * cairo_image_surface_get_stride(s))[x];
    };
    int same_as_plain = 0, shaded = 0, outside = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (pixel(tolerant, x, y) == pixel(plain, x, y)) same_as_plain++;
            const std::uint32_t a = pixel(plain, x, y), b = pixel(spread, x, y);
            if (a == b) continue;
            // Cairo packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
            const int r = (b >> 16) & 0xff, g = (b >> 8) & 0xff, bl = b & 0xff;
            // In a picture 600 pixels high, a change from row 360 down counts as outside the
            // magnitude panel.
            if (y >= h * 0.6) outside++;
            else if (g > r && g > bl) shaded++;  // over a grid line the shade is bluish
        }
    EXPECT_EQ(same_as_plain, w * h);
    EXPECT_GT(shaded, 200);
    EXPECT_EQ(outside, 0);
    for (cairo_surface_t *s : {plain, tolerant, spread}) cairo_surface_destroy(s);
}

}  // namespace
}  // namespace cli_test
