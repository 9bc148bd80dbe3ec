#ifndef TARNWICK_STAGE_REPORT_H
#define TARNWICK_STAGE_REPORT_H

#include <string>

#include "engine/Enums.h"
#include "io/Refusal.h"

struct TFilter;
struct stage;

// What tells one op-amp topology's report from the other's.
struct topology {
    const char *name;                 // "Sallen and Key", "Rauch"
    double stage_gain;
    bool heading_before_synthesis;    // the stage's heading comes before what its synthesis prints
    bool reports_gain;
    void (stage::*synthesise[4])();   // by filter class; band-stop only where the stages take notches
    bool (*has_R3)(filter_class);
    bool (*has_C3)(filter_class);
};

// Synthesises every stage of the design and writes "./Circuit.txt" with the
// echo on standard output; the odd order's lag goes last
// (TFilter::first_order_stage). Returns "" or the refusal it printed.
refusal report_stages(TFilter &f, const topology &t);

// A synthesis met a stage class outside the three: "Unknown fclass", the
// report as written so far, and the end of the process with status -1.
[[noreturn]] void unknown_stage_fclass(const std::string &report);

#endif
