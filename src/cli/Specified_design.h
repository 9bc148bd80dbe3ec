#ifndef TARNWICK_SPECIFIED_DESIGN_H
#define TARNWICK_SPECIFIED_DESIGN_H

#include <string>
#include <vector>

#include "cli/Design_command.h"

constexpr const char *mask_together = "--pass, --stop, --ap and --as go together";

// What a design command makes of the specification it is given.
struct specified_design {
    enum outcome { none, designed, incomplete, refused, unmet } is = none;
    std::string message;   // for incomplete, refused and unmet
};

// A specification, when one is given: all of pass, stop, ap and as, read
// for the class; then, unless an order is given, the controls set to the
// order table's choice (with a response given, that response's least
// order) and `used` and `replaced` read again from them.
specified_design design_of_specification(controls &c, TFilter &used, std::vector<entry_note> &replaced,
                                         bool order_given, bool response_given);

#endif
