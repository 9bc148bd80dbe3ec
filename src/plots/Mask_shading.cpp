/*
 * Splits the verdict on a judged specification into separate read-out lines; a newline at the end
 * adds no empty one.
 */
#include "plots/Mask_shading.h"

#include "engine/Mask_verdict.h"

std::vector<std::string> mask_readouts(const TFilter &d) {
    std::vector<std::string> lines;
    if (!d.specification.judged) return lines;
    const std::string text = verdict_lines(d.specification);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}
