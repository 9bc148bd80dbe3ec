#ifndef TARNWICK_LOG_VIEW_RESPONSES_H
#define TARNWICK_LOG_VIEW_RESPONSES_H

// The log-frequency view's responses are the design's, the circuit's as
// built and the digital filter's: computed here, above the circuits and the
// digital filters, for the painters, which only paint them.

struct TFilter;

// The record's log_response for its design, circuit as built and digital
// filter; built for an asked gain, both at their true gain.
void log_view_calc(TFilter &f);

#endif
