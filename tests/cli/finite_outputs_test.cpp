// Every accepted design, however extreme its frequencies, writes and draws
// only finite numbers: no file and no read-out holds nan or inf.
#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "engine/Log_response.h"
#include "plots/Plots.h"
#include "cli/Start_up.h"
#include "engine/Step_exact_file.h"
#include "engine/Step_figures.h"
#include "io/Command_scope.h"
#include "command_checks.h"
#include "cli/Log_view_responses.h"

namespace {

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Bandwidth is 0 for low-pass and high-pass designs, and order runs to 10 for those but to 5 for
// band-passes.
struct design_case {
    const char *type, *response;
    int order;
    double freq, bandwidth;
};

// Seventeen significant digits bring any finite double back unchanged when read, so the design
// gets exactly the listed value; the longest such text fits in 32 characters.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The designs: every class, response and order, centre frequencies up to
// 1e12 Hz and down to 1e-30, band-passes from the narrowest band accepted
// (1e-12 of the centre, and no less than the entry's 2 Hz floor) to the widest.
std::vector<design_case> extreme_designs() {
    std::vector<design_case> cases;
    const double freqs[] = {1e-30, 1e-3, 1, 1e6, 1e8, 1e10, 1e12};
    for (const char *response : {"Bessel", "Butterworth", "Chebyshev"}) {
        for (double f : freqs)
            for (const char *type : {"Low-pass", "High-pass"})
                for (int order = 1; order <= 10; order++) cases.push_back({type, response, order, f, 0});
        for (double f : freqs)
            for (double relative : {1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6})
                for (int order = 1; order <= 5; order++) {
                    double bw = f * relative;
                    // A band at or below the 2 Hz floor is widened to be accepted. At f = 1, the
                    // relative widths 1e-12 to 1.0 all become 2.5 Hz, and 1e3 stays 1000 Hz; the
                    // repeats are kept in the list.
                    if (bw <= 2) bw = 2.5 > f * 1e-12 ? 2.5 : f * 1e-12;
                    cases.push_back({"Band-pass", response, order, f, bw});
                }
    }
    return cases;
}

class FiniteOutputs : public testing::Test {
protected:
    void SetUp() override {
        gchar *d = g_dir_make_tmp("tarnwick_finite_XXXXXX", nullptr);
        dir_ = d;
        g_free(d);
        // The starting directory is saved before the change, because TearDown must go back to it
        // before removing the scratch directory.
        back_ = g_get_current_dir();
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(back_), 0);
        g_free(back_);
        gchar *quoted = g_shell_quote(dir_.c_str());
        EXPECT_EQ(system((std::string("rm -rf ") + quoted).c_str()), 0);
        g_free(quoted);
    }
    std::string dir_;
    gchar *back_ = nullptr;
};

constexpr view drawn_views[] = {view::bode, view::bode_log, view::step, view::step_exact, view::poles};
constexpr const char *buttons[] = {"F-d\n", "T-d\n", "S-p\n", "Syn\n"};

TEST_F(FiniteOutputs, ExtremeAcceptedDesigns) {
    // One record serves all designs, so each is worked out over what the one before left in it.
    static TFilter record;
    // Recorded, not rasterised: only the painters' texts are looked at.
    cairo_surface_t *surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
    constexpr const char *circuits[] = {"Sallen and Key", "Rauch", "Discrete"};
    int accepted = 0, n = 0;
    for (const design_case &k : extreme_designs()) {
        // The circuit follows the position in the list, refused designs included. Low-pass orders
        // 1, 2, 3 at the first frequency get the three circuits in turn, and the high-pass run of
        // ten starts one circuit further on.
        const char *circuit = circuits[n++ % 3];
        const std::string name = std::string(k.type) + " " + k.response + " order " + std::to_string(k.order) +
                                 " at " + number(k.freq) + " Hz, bandwidth " + number(k.bandwidth) + ", " + circuit;
        SCOPED_TRACE(name);
        controls c{k.type, k.response, circuit, number(k.freq), number(4 * k.freq), std::to_string(k.order),
                   "0.5", number(k.bandwidth)};
        // Each capture must be ended by GetCapturedStdout before the next begins, so that call
        // stands ahead of the continue for refused designs.
        testing::internal::CaptureStdout();
        print_banner();
        start_trace_log();
        bool refused = false;
        // After the first refusal the remaining buttons are not pressed.
        for (const char *button : buttons) refused = refused || !design_command(record, button, c).refusal.empty();
        std::string out;
        if (!refused) {
            // The options hold only a pointer to these caches, so they must live until the last
            // paint below.
            const view_caches views{log_view_of(record), step_view_of(record), {}};
            write_exact_step(record, views.step);
            plot_options options;
            options.caches = &views;
            for (view v : drawn_views)
                for (double cursor : {0.0, 500.0, 990.0}) {
                    cairo_t *cr = cairo_create(surface);
                    for (const plot_item &item : paint(v, cr, {300, 300}, record, cursor, options))
                        out += item.text + "\n";
                    cairo_destroy(cr);
                }
        }
        out += testing::internal::GetCapturedStdout();
        if (refused) continue;
        accepted++;
        EXPECT_EQ(find_non_finite(out, true), "") << "standard output or read-out";
        // The directory is shared by all designs, so a file not rewritten by this one is read
        // again as it was left.
        GDir *d = g_dir_open(".", 0, nullptr);
        while (const gchar *file = g_dir_read_name(d)) EXPECT_EQ(find_non_finite(file_text(file), true), "") << file;
        g_dir_close(d);
        // The first failing design ends the loop, leaving its files as the last written.
        if (HasFailure()) break;
    }
    cairo_surface_destroy(surface);
    // The list holds 1155 designs, 385 for each response. This floor stops the test from passing
    // because nearly everything was refused and so never looked at.
    EXPECT_GT(accepted, 500);
}

}  // namespace
