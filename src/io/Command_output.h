#ifndef TARNWICK_COMMAND_OUTPUT_H
#define TARNWICK_COMMAND_OUTPUT_H

#include <ostream>

// Where a command's standard output goes: std::cout, or on this thread the
// stream of the innermost command_output_to alive (a design of a batch).
std::ostream &command_out();

class command_output_to {
public:
    explicit command_output_to(std::ostream &out);
    ~command_output_to();
    command_output_to(const command_output_to &) = delete;
    command_output_to &operator=(const command_output_to &) = delete;

private:
    std::ostream *saved_;
};

#endif
