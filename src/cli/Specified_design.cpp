/*
 * Turns the specification held in the controls into an outcome and, where the order is left open,
 * into a design. Completeness comes first, then the reading of the mask, then the order table; the
 * controls, `used` and `replaced` are left alone until a usable row is found.
 */
#include "cli/Specified_design.h"

#include <algorithm>

#include "cli/Specification.h"

namespace {

constexpr const char *no_response_meets = "no response meets the specification up to order ";
constexpr const char *response_misses = "no order up to 20 of this response meets the specification";

}  // namespace

specified_design design_of_specification(controls &c, TFilter &used, std::vector<entry_note> &replaced,
                                         bool order_given, bool response_given) {
    const specification_text &spec = c.specification;
    if (spec.empty()) return {};
    if (spec.pass.empty() || spec.stop.empty() || spec.ap.empty() || spec.as.empty())
        return {specified_design::incomplete, mask_together};
    filter_mask mask;
    const refusal why = read_specification(used.fclass, spec, mask);
    if (why) return {specified_design::refused, shown_words(why.message())};
    // A mask that cannot be read has been refused by now, even with an order given.
    if (order_given) return {specified_design::designed, ""};
    const order_table t = make_order_table(used.fclass, used.cclass, mask);
    int row = t.chosen;
    // A response that is not in the table gives row = table_responses, which the range test below
    // must stop before t.rows[row] is read.
    if (response_given)
        row = static_cast<int>(std::find(table_order, table_order + table_responses, used.sclass) - table_order);
    if (row < 0 || row >= table_responses || t.rows[row].design.order == 0)
        return {specified_design::unmet,
                response_given ? std::string(response_misses) : no_response_meets + std::to_string(max_mask_order)};
    apply_row(c, t.rows[row]);
    replaced.clear();
    read_controls(used, c, replaced);
    return {specified_design::designed, ""};
}
