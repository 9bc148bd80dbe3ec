/*
 * Prints messages to standard output, then returns the text or ends the process.
 */
#include "Refusal.h"

#include <cstdlib>
#include <iostream>

std::string say(const maybe_refusal &r) {
    if (!r) return "";
    std::cout << r->message << std::flush;
    return r->message;
}

void exit_unknown_class(const char *message, std::ostream *report) {
    std::cout << message << std::flush;
    // std::exit runs no destructors of locals, so a caller's local stream would lose buffered
    // text.
    if (report) report->flush();
    std::exit(-1);
}
