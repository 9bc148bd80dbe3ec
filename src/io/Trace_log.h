#ifndef TARNWICK_TRACE_LOG_H
#define TARNWICK_TRACE_LOG_H

#include <string>

constexpr const char *trace_log_path = "./tarnwick.log";

// Starts the log afresh with its header, written whole; returns "" or the
// warning line it printed. A log that could not be started is not appended
// to: each command then tries to write it whole, header and lines, and says
// so when it cannot.
std::string start_trace_log();

// Appends one line and its newline. Inside a command the lines wait in
// memory and go out with one write when the outermost command ends, or at
// any exit before that, a signal included; outside one, each line is written
// at once. A log that is not a regular file (or is a symbolic link), or is
// marked read-only, is never written, and said once per command, when its
// first line is logged. An append the disk refuses is taken back whole.
void append_log(std::string line);

// The next append that cannot write says so again.
void trace_log_new_command();

// For a handler of a signal that ends the process: writes the open
// command's lines. Async-signal-safe.
void write_held_log_lines();

// One command's lines: the outermost one written when it ends; inner
// commands join the outer.
class trace_log_command {
public:
    trace_log_command();
    ~trace_log_command();
    // The lines so far, written now when this is the outermost command.
    void write_now();
    trace_log_command(const trace_log_command &) = delete;
    trace_log_command &operator=(const trace_log_command &) = delete;
};

#endif
