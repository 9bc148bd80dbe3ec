/*
 * Computes a design's digital filter, keeps it in the record and writes it to the header file;
 * later, it drops a kept filter that a fresh computation does not reproduce.
 */
#include "digital/Digital_realisation.h"

#include <cstring>

#include "digital/Digital_design.h"
#include "digital/Digital_warnings.h"
#include "digital/Filter_header.h"
#include "io/Messages.h"
#include "io/Output_file.h"

namespace {

bool same_sections(const digital_cascade &a, const digital_cascade &b) {
    if (a.count != b.count || std::memcmp(&a.gain, &b.gain, sizeof a.gain) != 0) return false;
    for (unsigned i = 0; i < a.count; i++) {
        const digital_section &x = a.section[i], &y = b.section[i];
        // Compared by bits, so 0.0 and -0.0 count as different.
        const double mine[] = {x.a1, x.a2, x.b0, x.b1, x.b2}, theirs[] = {y.a1, y.a2, y.b0, y.b1, y.b2};
        if (x.order != y.order || std::memcmp(mine, theirs, sizeof mine) != 0) return false;
    }
    return true;
}

}  // namespace

std::string realise_digital_filter(TFilter &f) {
    digital_cascade c{};
    const std::string none = digital_design(f, c);
    // Stored before the check: after a refusal c is still zeroed, and its count of 0 marks the
    // record as having no filter.
    f.digital = c;
    if (!none.empty()) return none + messages::filter_kept;
    output_file(filter_header_path, filter_header(f, c), nullptr, durability::on_disk);
    std::string notes = messages::filter_written;
    for (const std::string &line : digital_warnings(f, c)) notes += line + "\n";
    return notes;
}

void keep_digital_filter_if_current(TFilter &f) {
    if (f.digital.count == 0) return;
    digital_cascade c{};
    // The order matters: digital_design must have filled c before same_sections reads it.
    if (f.cclass != ZDomain || !digital_design(f, c).empty() || !same_sections(c, f.digital)) f.digital = {};
}
