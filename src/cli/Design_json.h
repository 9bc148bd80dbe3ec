#ifndef TARNWICK_DESIGN_JSON_H
#define TARNWICK_DESIGN_JSON_H

#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine/Order_table.h"
#include "cli/Specification.h"
#include "circuits/Grade_table.h"
#include "circuits/Monte_carlo.h"

// The design as JSON text (the schema is in the README). `used` holds the
// parameters after the validation table; `designed` is the record after the
// command, or nullptr when it was refused with `refusal`. `notes` says which
// entries were replaced, `warnings` what the synthesis warns of. `indent` as
// nlohmann's dump takes it: -1 for one line. With a specification, its
// `mask` object beside them.
std::string design_json(const TFilter &used, const TFilter *designed, bool synthesised,
                        const std::string &refusal, const std::vector<std::string> &notes = {},
                        const std::vector<std::string> &warnings = {}, int indent = 2,
                        const mask_report *mask = nullptr);

// The same, with a Monte Carlo run's statistics and its grade table (either
// may be null). With tolerances set, the sensitivities of the circuit as
// built are given in both.
std::string design_json(const TFilter &used, const TFilter *designed, bool synthesised,
                        const std::string &refusal, const std::vector<std::string> &notes,
                        const std::vector<std::string> &warnings, const monte_carlo_result *mc,
                        const std::vector<grade_yield> *grades, int indent = 2,
                        const mask_report *mask = nullptr);

// The order table as a JSON list, one object per response.
std::string order_table_json(const order_table &t);

#endif
