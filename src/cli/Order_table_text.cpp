/*
 * Carries rows of the order table in two directions: apply_row copies a row's design into the
 * controls, and order_table_text prints all the rows with the chosen one starred. Controls are set
 * through the same words a user would type, so a row passes through set_control like any other
 * entry.
 */
#include <cstdio>

#include "cli/Control_words.h"
#include "engine/Enum_words.h"
#include "io/Number_format.h"
#include "cli/Specification.h"
#include "io/Si_number.h"

namespace {

constexpr const char *raised_note =
    "+ one above the degree equation's order, where the design as the program makes it fell short\n";
constexpr const char *none_up_to = "none up to ";

}  // namespace

void apply_row(controls &c, const order_row &row) {
    const design_point &d = row.design;
    set_control(c, "response", response_word(d.shape));
    set_control(c, "order", std::to_string(d.order));
    set_control(c, "freq", entry_text(d.freq));
    // A zero here and in the two lines below means the response has no such parameter; the control
    // then keeps its earlier text.
    if (d.bandwidth > 0) set_control(c, "bandwidth", entry_text(d.bandwidth));
    if (d.ripple_db > 0) set_control(c, "ripple", entry_text(d.ripple_db));
    if (d.stopband_db > 0) set_control(c, "stopband", entry_text(d.stopband_db));
}

std::string order_table_text(filter_class c, const order_table &t) {
    const bool band = c == Bandpass || c == Bandstop;
    char line[256];
    std::string text;
    // The column widths repeat those of the row format below; change both together or the headings
    // drift from their figures.
    std::snprintf(line, sizeof line, "  %-18s %5s %12s %12s %11s %13s %12s %12s %10s %7s\n", "response", "order",
                  "freq (Hz)", band ? "bw (Hz)" : "", "ripple (dB)", "stopband (dB)", "pass margin", "stop margin",
                  "delay (%)", "op-amps");
    text += line;
    bool raised = false;
    for (int i = 0; i < table_responses; i++) {
        const order_row &row = t.rows[i];
        const design_point &d = row.design;
        const char *mark = i == t.chosen ? "*" : " ";
        // Order 0 stands for no fitting order, so the row has no figures to print.
        if (d.order == 0) {
            std::snprintf(line, sizeof line, "%s %-18s %s%d\n", mark, response_word(d.shape), none_up_to,
                          max_mask_order);
            text += line;
            continue;
        }
        // Remembers whether any row carries a "+", as the note explaining it is printed once,
        // after the table.
        raised = raised || row.raised;
        const std::string order = std::to_string(d.order) + (row.raised ? "+" : "");
        const auto shown = [](double v) { return v > 0 ? general(v) : std::string("-"); };
        // The temporary strings behind the c_str() pointers live until this whole call ends, so
        // they must stay inside it.
        std::snprintf(line, sizeof line, "%s %-18s %5s %12s %12s %11s %13s %12s %12s %10s %7s\n", mark,
                      response_word(d.shape), order.c_str(), general(d.freq).c_str(),
                      band ? general(d.bandwidth).c_str() : "", shown(d.ripple_db).c_str(),
                      shown(d.stopband_db).c_str(), general(row.verdict.margin_pass_db).c_str(),
                      general(row.verdict.margin_stop_db).c_str(), general(row.verdict.delay_pct).c_str(),
                      row.opamps >= 0 ? std::to_string(row.opamps).c_str() : "-");
        text += line;
    }
    if (raised) text += raised_note;
    return text;
}

