// Designing from a specification on the command line: the order table, the
// design it picks or the one given judged against the mask, the exit status
// and the refusals, through the real binary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "io/Messages.h"
#include "cli_support.h"

namespace cli_test {
namespace {

using json = nlohmann::json;

const std::vector<std::string> low_mask = {"--pass", "1k", "--stop", "2k", "--ap", "0.5", "--as", "60"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string> &more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct scratch {
    std::string dir = scratch_directory();
    ~scratch() { clean_up(dir); }
};

TEST(Specification, OrdersListsScipysLeastOrderOfEachResponse) {
    scratch s;
    const run_result r = run_tarnwick(with({"orders"}, with(low_mask, {"--json", "-"})), s.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const json rows = json::parse(r.out);
    ASSERT_EQ(rows.size(), 5u);
    // scipy.signal: buttord 12, cheb1ord 7, cheb2ord 7, ellipord 5 (analog).
    const std::pair<const char *, int> expected[] = {{"butterworth", 12}, {"chebyshev", 7}};
    for (std::size_t i = 0; i < 2; i++) {
        EXPECT_EQ(rows[i]["response"], expected[i].first);
        if (expected[i].second <= max_poles) EXPECT_EQ(rows[i]["order"], expected[i].second);
        else EXPECT_TRUE(rows[i]["order"].is_null()) << rows[i];
    }
    for (const json &row : rows) {
        if (row["order"].is_null()) continue;
        EXPECT_GE(row["margin_pass_db"].get<double>(), 0) << row;
        EXPECT_GE(row["margin_stop_db"].get<double>(), 0) << row;
        EXPECT_GT(row["freq"].get<double>(), 1000) << "the 3 dB point lies beyond the pass edge";
    }
    const run_result text = run_tarnwick(with({"orders"}, low_mask), s.dir);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("chebyshev"), std::string::npos) << text.out;
}

// A response without an order takes its row of the table; the design then
// meets the mask, and a synthesis with exact values and an ideal op-amp
// meets it as built.
TEST(Specification, TheRowOfAResponseIsDesignedAndMeetsTheMaskAsBuilt) {
    scratch s;
    const run_result r =
        run_tarnwick(with({"design"}, with(low_mask, {"--response", "chebyshev", "--synth", "--json", "-"})), s.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["parameters"]["order"], 7);
    const json &m = j["mask"];
    EXPECT_EQ(m["pass"], 1000.0);
    EXPECT_EQ(m["stop"], 2000.0);
    EXPECT_EQ(m["ap"], 0.5);
    EXPECT_EQ(m["as"], 60.0);
    EXPECT_TRUE(m["meets"].get<bool>());
    EXPECT_GE(m["margin_pass_db"].get<double>(), 0);
    EXPECT_TRUE(m["meets_as_built"].get<bool>()) << m;
    EXPECT_NE(r.err.find("meets the specification as built"), std::string::npos) << r.err;
}

struct unmet_case {
    std::vector<std::string> args;
    const char *why;
};

// A chosen design's band is equiripple: its edge is as deep as its ripple
// to within rounding, and the verdict names the edge, not a ripple at 0 Hz
// (the even-order Chebyshev of the low-pass) or at infinity (the even-order
// elliptic of the high-pass).
TEST(Specification, AnEquirippleBandsWorstPointIsItsEdge) {
    struct row {
        std::vector<std::string> args;
        const char *verdict;
    } rows[] = {
        {{"--pass", "566.57", "--stop", "885.32", "--ap", "0.165", "--as", "77.1"},
         "The design meets the specification: worst margin 0.1037 dB at 566.57 Hz."},
        {{"--class", "high", "--pass", "439.28", "--stop", "373.28", "--ap", "0.013", "--as", "40", "--circuit",
          "state-variable"},
         "The design meets the specification: worst margin 0.00923 dB at 439.28 Hz."},
    };
    scratch s;
    for (const row &r : rows) {
        const run_result d = run_tarnwick(with({"design"}, r.args), s.dir);
        EXPECT_EQ(d.status, 0) << d.err;
        EXPECT_NE(d.out.find(r.verdict), std::string::npos) << d.out;
    }
}

TEST(Specification, ADesignThatMissesTheMaskExitsWithThree) {
    const unmet_case cases[] = {
        {{"--response", "butterworth", "--order", "3", "--freq", "1k"}, "too few poles"},
        // E12 values and a slow op-amp pull the built Chebyshev outside its pass band.
        {{"--response", "chebyshev", "--synth", "--resistors", "e12", "--gbw", "20k"}, "as built"},
    };
    for (const unmet_case &c : cases) {
        scratch s;
        const run_result r = run_tarnwick(with({"design"}, with(low_mask, with(c.args, {"--json", "-"}))), s.dir);
        EXPECT_EQ(r.status, 3) << c.why << "\n" << r.err;
        const json j = json::parse(r.out);
        if (j["mask"].contains("meets_as_built")) EXPECT_FALSE(j["mask"]["meets_as_built"].get<bool>());
        else EXPECT_FALSE(j["mask"]["meets"].get<bool>());
        EXPECT_NE(r.err.find("misses the specification by"), std::string::npos) << r.err;
    }
}

struct refused_case {
    std::vector<std::string> args;
    std::string message;
};

TEST(Specification, ABadSpecificationIsRefusedWithNothingWritten) {
    const refused_case cases[] = {
        {{"--pass", "2k", "--stop", "1k", "--ap", "0.5", "--as", "60"}, messages::mask_low_order},
        {{"--pass", "1k", "--stop", "2k", "--ap", "abc", "--as", "60"}, messages::mask_ap},
        {{"--pass", "1k", "--stop", "2k", "--ap", "60", "--as", "40"}, messages::mask_ap},
        {{"--pass", "1k", "--stop", "2k", "--ap", "1", "--as", "0.5"}, messages::mask_ap_below_as},
        {{"--class", "band", "--pass", "900", "--stop", "500,2k", "--ap", "1", "--as", "40"}, messages::mask_pass_edge},
        {{"--class", "band", "--pass", "900,1.1k", "--stop", "950,2k", "--ap", "1", "--as", "40"},
         messages::mask_band_order},
        {{"--pass", "1k", "--stop", "2k", "--ap", "1", "--as", "40", "--delay", "-1"}, messages::mask_delay},
        {{"--pass", "1k", "--stop", "2k", "--ap", "1"}, "--pass, --stop, --ap and --as go together"},
    };
    for (const refused_case &c : cases) {
        for (const char *command : {"design", "orders"}) {
            scratch s;
            const run_result r = run_tarnwick(with({command}, with(c.args, {"--json", "out.json"})), s.dir);
            EXPECT_EQ(r.status, 2) << command << " " << c.message;
            std::string first_line = c.message.substr(0, c.message.find('\n'));
            EXPECT_NE(r.err.find(first_line.substr(0, first_line.size() - 1)), std::string::npos) << r.err;
            EXPECT_TRUE(files_in(s.dir).empty()) << command << " " << c.message;
        }
    }
}

// The design file keeps the specification; a file without one is as before.
TEST(Specification, ADesignFileKeepsItsSpecification) {
    scratch s;
    ASSERT_EQ(run_tarnwick(with({"design"}, with(low_mask, {"--response", "chebyshev", "--save", "a.tarnwick"})), s.dir)
                  .status,
              0);
    const std::string saved = files_in(s.dir).at("a.tarnwick");
    EXPECT_NE(saved.find("[specification]\npass=1k\nstop=2k\nap=0.5\nas=60\n"), std::string::npos) << saved;
    const run_result again = run_tarnwick({"orders", "--load", "a.tarnwick", "--json", "-"}, s.dir);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(json::parse(again.out)[1]["order"], 7);
    ASSERT_EQ(run_tarnwick({"design", "--save", "b.tarnwick"}, s.dir).status, 0);
    EXPECT_EQ(files_in(s.dir).at("b.tarnwick").find("specification"), std::string::npos);
}

}  // namespace
}  // namespace cli_test
