#ifndef TARNWICK_LOG_VIEW_RESPONSES_H
#define TARNWICK_LOG_VIEW_RESPONSES_H

// The log-frequency view's responses are the design's, the circuit's as
// built and the digital filter's: computed here, above the circuits and the
// digital filters, for the painters, which only paint them.

#include "cli/Design_command.h"
#include "engine/Log_response.h"
#include "plots/Plots.h"

// The log_response of the record's design, circuit as built and digital
// filter; built for an asked gain, both at their true gain.
log_response log_view_of(const TFilter &f);

// After the command that gave `out`, the caches that no longer fit its
// design dropped: none after a refusal; the log view and the true step after
// any design; the Monte Carlo spread unless its circuit and tolerances stay.
void drop_stale_views(view_caches &v, const command_outcome &out);

#endif
