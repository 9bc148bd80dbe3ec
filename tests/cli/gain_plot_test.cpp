// Built for an asked gain, the plots show the true gains.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "cli/Design_command.h"
#include "engine/Log_response.h"
#include "io/Number_format.h"
#include "support/files.h"
#include "cli/Log_view_responses.h"

namespace {
using test_support::scratch_directory;
}

namespace {

// Built for an asked gain, the logarithmic view shows both curves at their
// true gain: the design's at the asked gain at the reference frequency, the
// circuit's at its gain as built; the linear view's design curve likewise.
TEST(AskedGain, PlotsShowTheTrueGain) {
    struct plot_case {
        const char *type, *circuit, *resistors;
        double gain_db;
    };
    const plot_case cases[] = {
        {"Low-pass", "Sallen and Key", "Exact", 20}, {"Low-pass", "Rauch", "E24", -12},
        {"High-pass", "Rauch", "Exact", 6},          {"Band-pass", "Sallen and Key", "E24", 0},
        {"Band-pass", "Rauch", "Exact", 26},
    };
    scratch_directory dir;
    for (const plot_case &k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + k.circuit + " " + k.resistors + " " + general(k.gain_db));
        TFilter f;
        controls c{k.type, "Chebyshev", k.circuit, "1000", "", "3", "1", "200"};
        c.resistors = k.resistors;
        c.gain = general(k.gain_db);
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        ASSERT_EQ(design_command(f, "Syn\n", c).refusal, "");
        std::cout.rdbuf(saved);
        const log_response view = log_view_of(f);
        const log_span span = log_span_of(f);
        // The grid point nearest the reference frequency.
        int at = 0;
        const double reference = std::string(k.type) == "Band-pass" ? f.frequency
                                 : std::string(k.type) == "Low-pass" ? span.low : span.high;
        for (int i = 0; i < grid_points; i++)
            if (std::fabs(std::log(log_frequency(span, i) / reference)) <
                std::fabs(std::log(log_frequency(span, at) / reference)))
                at = i;
        const double built_db = passband_gain_db(built_stages(f), {}, f.frequency);
        EXPECT_NEAR(view.design.db[at], k.gain_db, 0.01);
        EXPECT_NEAR(view.built_db[at], built_db, 0.01);
        if (std::string(k.type) == "Low-pass") {
            EXPECT_NEAR(20 * std::log10(f.freq_resp[0] * design_gain_scale(f)), k.gain_db, 1e-9);
            EXPECT_NEAR(20 * std::log10(f.built_resp[0]), built_db, 1e-9);
        }
    }
}

}  // namespace
