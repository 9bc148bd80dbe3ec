#include "circuits/Stage_parts.h"

namespace {

struct field {
    const char *name;
    double built_stage::*value;
};
constexpr field fields[] = {{"R1", &built_stage::R1}, {"R2", &built_stage::R2}, {"R3", &built_stage::R3},
                            {"C1", &built_stage::C1}, {"C2", &built_stage::C2}, {"C3", &built_stage::C3},
                            {"Ra", &built_stage::Ra}, {"Rb", &built_stage::Rb}, {"Rd", &built_stage::Rd}};

}  // namespace

std::vector<stage_part> stage_parts(const built_stage &s) {
    const std::string suffix = "_s1";
    std::vector<stage_part> parts;
    for (const element &e : stage_circuit(s, 1, input_node).elements) {
        if (e.kind != part::resistor && e.kind != part::capacitor) continue;
        const std::string name = e.name.substr(0, e.name.size() - suffix.size());
        for (const field &f : fields)
            if (name == f.name) parts.push_back({name, e.kind, f.value});
    }
    return parts;
}
