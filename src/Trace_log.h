#ifndef TARNWICK_TRACE_LOG_H
#define TARNWICK_TRACE_LOG_H

#include <string>

constexpr const char *trace_log_path = "./tarnwick.log";

// Starts the log afresh with its header, written whole; returns "" or the
// warning line it printed.
std::string start_trace_log();

// Appends one line and its newline. Opened, written and closed for every
// line, so the log is complete whenever the process stops; a log that is
// not a regular file (or is a symbolic link) is never opened, and said once
// per command.
void append_log(std::string line);

// The next append that cannot write says so again.
void trace_log_new_command();

#endif
