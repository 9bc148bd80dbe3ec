#include "Design_command.h"
// STUBS: replaced by the design command.
void read_controls(TFilter &, const controls &) {}
command_outcome design_command(TFilter &, const char *, const controls &) { return {}; }
