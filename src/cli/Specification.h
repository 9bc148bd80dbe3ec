#ifndef TARNWICK_SPECIFICATION_H
#define TARNWICK_SPECIFICATION_H

#include <string>

#include "engine/Calcs.h"
#include "engine/Mask_verdict.h"
#include "cli/Design_command.h"
#include "cli/Specification_text.h"
#include "engine/Least_order.h"
#include "engine/Mask.h"
#include "engine/Order_table.h"

// The mask of the texts for the class, or the refusal naming the entry (the
// mask is then unchanged).
refusal read_specification(filter_class c, const specification_text &t, filter_mask &m);

// The controls set to a row's design: its response, order, frequency and,
// as the response takes them, bandwidth, ripple and stopband attenuation.
void apply_row(controls &c, const order_row &row);

// The design of a record as read from the controls (before the design runs).
design_point design_point_of(const TFilter &used);

// The circuit as built (the last synthesis's stages, the op-amp GBW) against
// the mask, at 2000 frequencies across each band.
built_verdict judge_as_built(const TFilter &f, const filter_mask &m);

// The verdict on a designed record for a specification, when it reads: the
// design's (d as the controls gave it), and after a synthesis the circuit's.
mask_report report_for(const TFilter &f, const design_point &d, const specification_text &t);


// The order table as text: a row per response, the chosen one marked.
std::string order_table_text(filter_class c, const order_table &t);

#endif
