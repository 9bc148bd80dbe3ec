/*
 * Reads a text table of filter masks into rows that a test can loop over. rows() opens the file
 * under TARNWICK_SOURCE_DIR, splits each line into words and turns the first two into enum values
 * through the two maps. Trouble with the file is reported through test expectations, so it is
 * meant to be called from a running test.
 */
#ifndef TARNWICK_TESTS_ORDERS_FIXTURE_H
#define TARNWICK_TESTS_ORDERS_FIXTURE_H

// tests/engine/fixtures/orders.txt: masks with scipy's least order of a response.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Enums.h"
#include "engine/Mask.h"

namespace orders_fixture {

inline const std::map<std::string, filter_class> classes = {
    {"low", Lowpass}, {"high", Highpass}, {"band", Bandpass}, {"band-stop", Bandstop}};
inline const std::map<std::string, shape_class> responses = {
    {"butterworth", Butterworth}, {"chebyshev", Chebyshev},
    {"inverse-chebyshev", InverseChebyshev}, {"elliptic", Elliptic}};

struct row {
    std::string line;
    filter_class c;
    shape_class s;
    filter_mask m;
    int scipy_order;
};

inline std::vector<row> rows() {
    std::vector<row> out;
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/fixtures/orders.txt");
    EXPECT_TRUE(in) << "tests/engine/fixtures/orders.txt";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string cls, response;
        row r{line, Lowpass, Butterworth, {}, 0};
        words >> cls >> response >> r.m.ap_db >> r.m.as_db >> r.m.pass[0] >> r.m.pass[1] >> r.m.stop[0] >>
            r.m.stop[1] >> r.scipy_order;
        EXPECT_TRUE(words) << line;
        // The expectation above has already failed the test; skipping the line keeps half-read
        // numbers out of the table.
        if (!words) continue;
        // at() throws on a word the map lacks, so a misspelt class cannot pass as Lowpass.
        r.c = classes.at(cls);
        r.s = responses.at(response);
        out.push_back(r);
    }
    EXPECT_FALSE(out.empty());
    return out;
}

}  // namespace orders_fixture

#endif
