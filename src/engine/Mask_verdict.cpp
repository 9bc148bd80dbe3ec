/*
 * Puts a mask report into words, the design's line before the built circuit's; each is left out
 * when there is nothing to judge, so the text can be empty.
 */
#include "engine/Mask_verdict.h"
#include "io/Engineering_format.h"

#include <cmath>
#include <cstdio>

namespace {

// The verdicts; each followed by its figures.
constexpr const char *design_meets = "The design meets the specification: worst margin ";
constexpr const char *design_misses = "The design misses the specification by ";
constexpr const char *built_meets = "The circuit meets the specification as built: worst margin ";
constexpr const char *built_misses = "The circuit as built misses the specification by ";


}  // namespace

std::string verdict_lines(const mask_report &r) {
    std::string text;
    const mask_verdict &d = r.design;
    if (d.designable) {
        // A margin is negative on a miss, so the smaller is the worse: pass 0.2 and stop -1.5
        // report -1.5 at the stop band's worst frequency. A tie names the pass band.
        const bool pass_worse = d.margin_pass_db <= d.margin_stop_db;
        const double db = pass_worse ? d.margin_pass_db : d.margin_stop_db;
        const double hz = pass_worse ? d.worst_pass_hz : d.worst_stop_hz;
        text += (d.meets() ? design_meets : design_misses) + db_at_hz(db, hz) + ".\n";
    }
    if (r.built.judged)
        text += (r.built.meets() ? built_meets : built_misses) + db_at_hz(r.built.worst_db, r.built.worst_hz) + ".\n";
    return text;
}
