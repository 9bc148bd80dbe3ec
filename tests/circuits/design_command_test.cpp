// Through the design command, as the program runs: ngspice runs the written
// "Circuit.cir" without an error or a warning and prints both columns on the
// grid of "bode_built.csv" (a gain of 0 at 0 Hz left out), with its
// magnitude; with exact
// values and an ideal op-amp that is the design's "bode.csv"; the refusals
// of the new controls change nothing.
#include <cstring>
#include <future>

#include "cli/Design_command.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Command_scope.h"
#include "io/Output_file.h"
#include "as_built_support.h"
#include "support/files.h"
#include "circuits/Preferred_values.h"

namespace {

using namespace as_built_test;
using test_support::contents;
using test_support::design_files;
using test_support::scratch_directory;

struct design_case {
    const char *type, *circuit, *order, *freq, *resistors;
    bool gbw;  // a one-pole op-amp of 100 f, or the ideal one
    const char *response;
};

std::vector<design_case> table() {
    std::vector<design_case> cases;
    const char *const responses[] = {"Chebyshev", "Bessel", "Butterworth"};
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *order : {"2", "5"})
                for (const char *freq : {"1", "1000", "1000000"})
                    for (const char *resistors : {"Exact", "E24", "E96"})
                        for (bool gbw : {false, true}) {
                            // A band-pass of prototype order 5 is 10 poles, five
                            // stages; the responses take turns (Bessel band-pass
                            // designs stop at order 3).
                            const char *response = responses[cases.size() % 3];
                            if (std::string(type) == "Band-pass" && std::string(response) == "Bessel")
                                response = "Butterworth";
                            cases.push_back({type, circuit, order, freq, resistors, gbw, response});
                        }
    return cases;
}

controls controls_for(const design_case &k) {
    const double f = std::stod(k.freq);
    controls c{k.type, k.response, k.circuit, k.freq, "", k.order, "1", general(f / 10)};
    c.resistors = k.resistors;
    c.gbw = k.gbw ? general(100 * f) : "";
    return c;
}

double db(double v) { return 20 * std::log10(v); }

TEST(AsBuiltDesigns, NgspiceRunsCircuitCirAndGivesBodeBuilt) {
    const std::vector<design_case> cases = table();
    scratch_directory top;
    std::vector<std::string> dirs;
    std::vector<std::future<spice_output>> runs;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const design_case &k = cases[i];
        const std::string dir = top.path() + "/" + std::to_string(i);
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        TFilter f;
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        const command_outcome out = design_command(f, "Syn\n", controls_for(k));
        std::cout.rdbuf(saved);
        ASSERT_EQ(out.refusal, "") << i;
        ASSERT_GT(f.built_count, 0u);
        dirs.push_back(dir);
        runs.push_back(std::async(std::launch::async, run_ngspice, dir + "/Circuit.cir"));
        if (runs.size() >= 6) runs[runs.size() - 6].wait();
    }
    ASSERT_EQ(chdir(top.path().c_str()), 0);
    for (std::size_t i = 0; i < cases.size(); i++) {
        const design_case &k = cases[i];
        SCOPED_TRACE(std::string(k.type) + " " + k.response + " " + k.circuit + " order " + k.order +
                     " at " + k.freq + " " + k.resistors + (k.gbw ? " GBW 100 f" : " ideal"));
        const spice_output out = runs[i].get();
        EXPECT_EQ(out.complaints, std::vector<std::string>{});
        const auto built = read_csv(dirs[i] + "/bode_built.csv");
        ASSERT_EQ(built.size(), 1000u);
        const std::size_t skipped = std::string(k.type) == "Low-pass" ? 0 : 1;
        ASSERT_EQ(out.rows.size() + skipped, built.size());
        double peak = 0;
        for (const auto &b : built) peak = std::max(peak, b.second);
        if (skipped == 1) {
            EXPECT_LT(built[0].second, 1e-9 * peak);  // what the sweep leaves out
        }
        const auto design = read_csv(dirs[i] + "/bode.csv");
        const bool exact_ideal = std::string(k.resistors) == "Exact" && !k.gbw;
        const bool band = std::string(k.type) == "Band-pass";
        for (std::size_t j = skipped; j < built.size(); j++) {
            const spice_row &row = out.rows[j - skipped];
            EXPECT_NEAR(row.f, built[j].first, 1e-9 * built.back().first);
            ASSERT_FALSE(std::isnan(row.vdb)) << "no vdb at " << built[j].first;
            // Both printed to 7 digits.
            EXPECT_NEAR(row.vdb, db(row.vm), 1e-4 + 1e-5 * std::fabs(row.vdb)) << "at " << built[j].first;
            if (!(db(built[j].second) > -60)) continue;
            EXPECT_NEAR(db(row.vm), db(built[j].second), 0.05) << "at " << built[j].first;
            if (exact_ideal) {
                EXPECT_NEAR(db(band ? built[j].second / peak : built[j].second),
                            db(design[j].second), 1e-3)
                    << "at " << built[j].first;
            }
        }
    }
}

// A GBW that is not a positive number, and a series that cannot reach a
// stage, are refused with their message: the record and every file as they were.
TEST(AsBuiltDesigns, RefusalsChangeNothing) {
    struct refusal_case {
        const char *what, *type, *bandwidth, *resistors, *gbw, *message;
    };
    const refusal_case cases[] = {
        {"text", "Low-pass", "100", "Exact", "fast", messages::gbw},
        {"negative", "Low-pass", "100", "E24", "-1e6", messages::gbw},
        {"zero", "Low-pass", "100", "E24", "0", messages::gbw},
        {"infinite", "Low-pass", "100", "E24", "inf", messages::gbw},
        {"not a number", "Low-pass", "100", "E24", "nan", messages::gbw},
        {"a unit after it", "Low-pass", "100", "E24", "1 MHz", messages::gbw},
        {"too large", "Low-pass", "100", "E24", "1e31", messages::gbw},
    };
    for (const refusal_case &k : cases) {
        SCOPED_TRACE(k.what);
        scratch_directory dir;
        TFilter f;
        controls before{"Low-pass", "Butterworth", "Sallen and Key", "1000", "", "3", "1", "100"};
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        design_command(f, "Syn\n", before);
        std::vector<std::string> files;
        for (const std::string &p : design_files) files.push_back(contents(p));
        const TFilter kept = f;
        controls c{k.type, "Butterworth", "Sallen and Key", "1000", "", "2", "1", k.bandwidth};
        c.resistors = k.resistors;
        c.gbw = k.gbw;
        const command_outcome out = design_command(f, "Syn\n", c);
        std::cout.rdbuf(saved);
        EXPECT_EQ(out.refusal, k.message);
        EXPECT_NE(sink.str().find(k.message), std::string::npos);
        for (std::size_t i = 0; i < design_files.size(); i++)
            EXPECT_TRUE(contents(design_files[i]) == files[i]) << design_files[i];
        EXPECT_EQ(f.built_count, kept.built_count);
        EXPECT_EQ(std::memcmp(f.built_resp, kept.built_resp, sizeof f.built_resp), 0);
        EXPECT_EQ(f.series, kept.series);
        EXPECT_EQ(f.gbw, kept.gbw);
        EXPECT_EQ(f.fclass, kept.fclass);
    }
}

// A Sallen and Key band-pass stage below q = 0.5 needs an amplifier gain
// below 1: no resistor pair of a series gives it. (The design's bandwidth
// limit keeps such stages out of designs; a record can still hold one.)
TEST(AsBuiltDesigns, ASeriesThatCannotReachAStageIsRefused) {
    scratch_directory dir;
    TFilter f;
    f.fclass = Bandpass;
    f.cclass = SallKey;
    f.poles = 2;
    f.st[0].T = 1 / (two_pi * 1000);
    f.st[0].q = 0.4;
    f.series = resistor_series::e24;
    std::string refused;
    std::ostringstream sink;
    std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
    {
        command_scope files(&std::cout);  // not committed: a refusal writes nothing
        refused = f.Synth_SallKey().message();
    }
    std::cout.rdbuf(saved);
    EXPECT_EQ(refused, messages::series_unreachable);
    EXPECT_EQ(sink.str().find(messages::series_unreachable), std::string::npos);   // the design command says it
    EXPECT_EQ(contents("./Circuit.txt"), "<absent>");
    f.series = resistor_series::exact;
    saved = std::cout.rdbuf(sink.rdbuf());
    refused = f.Synth_SallKey().message();
    std::cout.rdbuf(saved);
    EXPECT_EQ(refused, "");
}

// With a series the report keeps its layout and holds the chosen values.
TEST(AsBuiltDesigns, CircuitTxtHoldsTheChosenValues) {
    scratch_directory dir;
    TFilter exact, e24;
    controls c{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "", "5", "1", "100"};
    std::ostringstream sink;
    std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
    design_command(exact, "Syn\n", c);
    const std::string exact_report = contents("./Circuit.txt");
    c.resistors = "E24";
    design_command(e24, "Syn\n", c);
    std::cout.rdbuf(saved);
    const std::string report = contents("./Circuit.txt");
    std::istringstream a(exact_report), b(report);
    std::string la, lb;
    const series t = resistor_table(resistor_series::e24);
    while (std::getline(a, la) && std::getline(b, lb)) {
        EXPECT_EQ(la.substr(0, la.find('=')), lb.substr(0, lb.find('=')));
        if (lb.rfind("R", 0) == 0) {
            const double v = number(lb.substr(lb.find('=') + 2).c_str());
            EXPECT_EQ(nearest_member(v, t), v) << lb;
        }
    }
    EXPECT_FALSE(std::getline(b, lb));
    EXPECT_NE(exact_report, report);
}

}  // namespace
