#include "Step_exact_file.h"

#include <charconv>
#include <fstream>

#include "Transfer_function.h"

namespace {

// %g: six significant digits.
void put_general(std::string &out, double v) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
    out.append(text, r.ptr);
}

}  // namespace

std::string write_exact_step(const TFilter &f) {
    double values[grid_points];
    exact_step(cascade_of(f), f.fclass, f.tmax, values);
    std::string text;
    for (int i = 0; i < grid_points; i++) {
        put_general(text, i * f.tmax / 1000);
        text += ", ";
        put_general(text, values[i]);
        text += '\n';
    }
    std::ofstream("step_exact.csv", std::ios::binary | std::ios::trunc) << text;
    return "";
}
