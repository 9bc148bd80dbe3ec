// libFuzzer on the design command. The input is text, one control per line:
// the button ("S-p", "T-d", "F-d" or "Syn"), then the eight controls in the
// order of `controls` (class, response, circuit, frequency, sampling
// frequency, order, ripple, bandwidth). Missing lines are empty texts.
// Every command is checked as the property test checks it, on the global
// record, so what one input leaves in the record meets the next; a broken
// property aborts with its description.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/cli/command_checks.h"

namespace {

const char *button(const std::string &text) {
    if (text.compare(0, 3, "Syn") == 0) return "Syn\n";
    if (text.compare(0, 1, "S") == 0) return "S-p\n";
    if (text.compare(0, 1, "T") == 0) return "T-d\n";
    return "F-d\n";
}

std::vector<std::string> lines(const uint8_t *data, size_t size) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n') out.emplace_back();
        else out.back() += static_cast<char>(data[i]);
    }
    out.resize(9);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> l = lines(data, size);
    controls c{l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]};
    const char *dstring = button(l[0]);
    command_report r = run_and_check(filter, dstring, c, "stdout.txt");
    if (r.violations.empty()) return 0;
    std::fprintf(stderr, "%s %s\n", describe(dstring, c).c_str(),
                 r.outcome.refusal.empty() ? "(accepted)" : "(refused)");
    for (const std::string &v : r.violations) std::fprintf(stderr, "  %s\n", v.c_str());
    std::abort();
}
