/*
 * Synthesises a filter's stages for a given topology and describes them twice, on the command
 * output and in a text report. report_stages takes each second-order stage through synthesis,
 * series values and echo, then leaves an odd order's real pole to first_order_stage. The report
 * gathers in one string stream and is written out whole by finish, or by unknown_stage_fclass just
 * before the program exits. An empty string returned means success, any other is the refusal.
 */
#include "Stage_report.h"
#include "Command_output.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "As_built_design.h"
#include "Calcs.h"
#include "Messages.h"
#include "Output_file.h"
#include "Refusal.h"

namespace {

constexpr const char *separator = "*************************************\n";
constexpr const char *report_path = "./Circuit.txt";
const char *const class_names[] = {"Lowpass", "Highpass", "Bandpass"};

// Serves both layouts: ": " and ", " give "R1: 1, R2: 2" on one console line, " = " and a newline
// give the report one part per line.
void echo_components(std::ostream &out, const stage &s, bool R3, bool C3, const char *is,
                     const char *between) {
    out << "R1" << is << s.R1 << between << "R2" << is << s.R2;
    if (R3) out << between << "R3" << is << s.R3;
    out << "\n" << "C1" << is << s.C1 << between << "C2" << is << s.C2;
    if (C3) out << between << "C3" << is << s.C3;
    out << "\n";
}

void heading(const topology &t, unsigned i) {
    command_out() << "\n" << separator << "Second order stage: " << t.name << "\n" << "Stage " << i + 1 << "\n";
}

// Reports the report's state so far and the refusal; "" goes on.
std::string finish(const std::ostringstream &report, const std::string &refused) {
    output_file(report_path, report.str());
    return refused;
}

}  // namespace

void unknown_stage_fclass(const std::string &report) {
    // The stages reported so far are written first, since exit_unknown_class ends the program.
    const std::string why = write_whole(report_path, report);
    if (!why.empty()) report_unwritable(report_path, why);
    exit_unknown_class(messages::unknown_stage_class);
}

// R = 10 kOhm rounded through C = T / R to E6, then R = T / C exactly.
std::string TFilter::first_order_stage(std::ostringstream &report) {
    // The lag follows the pairs: order 5 has pairs in st[0] and st[1] and its lag in st[2].
    stage &lag = st[poles / 2];
    lag.fclass = fclass;
    // ts_and_qs stores 1/Re p here, negative for a pole in the left half-plane.
    double T = std::fabs(lag.T);
    lag.R1 = 10000;
    // T = 120 us asks for 12 nF, E6 gives 10 nF, and R1 becomes 12 kOhm to keep T.
    lag.C1 = nearest(T / lag.R1, _e6);
    lag.R1 = T / lag.C1;
    switch (lag.fclass) {
    case Bandpass: return say(refusal{messages::odd_bandpass_stage});
    case Lowpass:
    case Highpass: break;
    default: unknown_stage_fclass(report.str());
    }
    if (!take_series_values(lag, stage_kind::rc_lag, series)) return say(refusal{messages::series_unreachable});
    command_out() << "\n" << separator << "First order stage:\n"
              << "R1: " << lag.R1 << "\nC1: " << lag.C1 << "\n";
    report << "First order stage:\n" << "R1 = " << lag.R1 << "\nC1 = " << lag.C1;
    return "";
}

std::string report_stages(TFilter &f, const topology &t) {
    std::ostringstream report;
    report.imbue(std::locale::classic());   // decimal points whatever the global locale
    report << "Order = " << f.poles << "\n";
    for (std::uint32_t i = 0; i < f.poles / 2; i++) {
        stage &s = f.st[i];
        s.fclass = f.fclass;
        s.gain = t.stage_gain;
        // Must come before s.fclass indexes t.synthesise and the three class_names.
        if (s.fclass < Lowpass || s.fclass > Bandpass) unknown_stage_fclass(report.str());
        if (t.heading_before_synthesis) heading(t, i);
        void (stage::*const synthesise)() = t.synthesise[s.fclass];
        (s.*synthesise)();
        // Runs before the echoes, so both outputs show the values it leaves in s.
        if (!take_series_values(s, kind_of(f.cclass), f.series))
            return say(refusal{messages::series_unreachable});
        report << class_names[s.fclass] << "\n";
        if (!t.heading_before_synthesis) heading(t, i);
        // Counts from 0, where heading counts from 1.
        report << "Stage = " << i << "\n" << t.name << "\n";
        if (t.reports_gain) {
            command_out() << "Gain = " << s.gain << "\n";
            report << "Gain = " << s.gain << "\n";
        }
        const bool R3 = t.has_R3(s.fclass), C3 = t.has_C3(s.fclass);
        echo_components(command_out(), s, R3, C3, ": ", ", ");
        echo_components(report, s, R3, C3, " = ", "\n");
        for (const named_value &v : further_parts(s, kind_of(f.cclass)))
            report << v.name << " = " << v.value << "\n";
    }
    if (f.poles % 2 == 1) {
        const std::string refused = f.first_order_stage(report);
        if (!refused.empty()) return finish(report, refused);
    }
    command_out() << separator;
    return finish(report, "");
}
