#ifndef TARNWICK_AS_BUILT_TABLE_H
#define TARNWICK_AS_BUILT_TABLE_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"
#include "circuits/Preferred_values.h"

// What the realisation window lists beside the picture: per stage every
// component with its unit and series, the design's and the realised f0 and
// q with their errors, the gain and the least GBW; then the cascade's
// passband gain and a warning for every value outside the usual range.
// A row without a label is a note on the row above, across the columns; a
// heading names the columns of the rows below it.
struct table_row {
    std::string label, value, detail, error;
    bool heading = false;
};
struct stage_table {
    std::string title;
    std::vector<table_row> rows;
};
struct as_built_tables {
    std::vector<stage_table> stages;
    std::string passband;
    std::vector<std::string> warnings;
    // The stage notes that are warnings, each as a line that stands alone:
    // an op-amp GBW below the stage's least GBW, or no GBW that will do.
    std::vector<std::string> gbw_warnings;
};

// With `headroom`, each op-amp stage also lists its output's peak over
// frequency above the cascade's output level in the pass band; with
// `levels`, a value outside the usual range also says the resistor levels
// that would bring the stage's every value inside.
as_built_tables tables_for(const std::vector<built_stage> &stages, resistor_series choice,
                           const opamp_model &m, double centre, bool headroom = false,
                           bool levels = false);

// Values that are easy to buy and to build with.
constexpr double least_resistance = 100, most_resistance = 10e6;
constexpr double least_capacitance = 10e-12, most_capacitance = 10e-6;

#endif
