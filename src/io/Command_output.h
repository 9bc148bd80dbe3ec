#ifndef TARNWICK_COMMAND_OUTPUT_H
#define TARNWICK_COMMAND_OUTPUT_H

#include <ostream>

// The report stream of the command open on this thread (see Command_scope.h),
// or std::cout when none is open: where the engine's report lines go.
std::ostream &command_out();

#endif
