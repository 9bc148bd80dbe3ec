/*
 * Lists a stage's resistors and capacitors in circuit order, each with a pointer to the member
 * that holds its value. The names come from stage_circuit, so a part the stage leaves out, such as
 * an infinite Rd, is not listed.
 */
#include "circuits/Stage_parts.h"

namespace {

struct field {
    const char *name;
    double built_stage::*value;
};
// Names must match those the circuit builder uses; an element found in no table is dropped
// silently.
constexpr field fields[] = {{"R1", &built_stage::R1}, {"R2", &built_stage::R2}, {"R3", &built_stage::R3},
                            {"C1", &built_stage::C1}, {"C2", &built_stage::C2}, {"C3", &built_stage::C3},
                            {"Ra", &built_stage::Ra}, {"Rb", &built_stage::Rb}, {"Rd", &built_stage::Rd}};
struct sv_field {
    const char *name;
    double state_variable_parts::*value;
};
constexpr sv_field sv_fields[] = {{"R4", &state_variable_parts::R4}, {"R5", &state_variable_parts::R5},
                                  {"R6", &state_variable_parts::R6}, {"R7", &state_variable_parts::R7},
                                  {"R8", &state_variable_parts::R8}, {"R9", &state_variable_parts::R9},
                                  {"R10", &state_variable_parts::R10}};

}  // namespace

std::vector<stage_part> stage_parts(const built_stage &s) {
    // Must equal the builder's suffix for stage number 1, so that "R10_s1" becomes "R10".
    const std::string suffix = "_s1";
    std::vector<stage_part> parts;
    for (const element &e : stage_circuit(s, 1, input_node).elements) {
        if (e.kind != part::resistor && e.kind != part::capacitor) continue;
        const std::string name = e.name.substr(0, e.name.size() - suffix.size());
        for (const field &f : fields)
            if (name == f.name) parts.push_back({name, e.kind, f.value});
        // R4 to R10 live in the nested parts, so the first pointer is null and the second is set.
        if (s.kind == stage_kind::state_variable)
            for (const sv_field &f : sv_fields)
                if (name == f.name) parts.push_back({name, e.kind, nullptr, f.value});
    }
    return parts;
}
