#ifndef TARNWICK_TRACE_LOG_H
#define TARNWICK_TRACE_LOG_H

#include <signal.h>
#include <cstddef>
#include <string>

constexpr const char *trace_log_path = "./tarnwick.log";

// Starts the log afresh with its header, written whole; returns "" or why
// it could not. A log that could not be started is not appended to: each
// command then tries to write it whole, header and lines.
std::string start_log_file();

// Says that the log cannot be written, and whether the start said so.
using log_failure = void (*)(const std::string &why, bool said_before);

// One command's lines, in a buffer that a signal handler may read at any
// instruction: its bytes are in place before `held` counts them, and a
// larger buffer holds them all before it is published.
struct held_log_lines {
    bool opened = false;    // the log opened at the first line, or the failure said then
    bool pending = false;   // lines logged and not yet written
    volatile sig_atomic_t fd = -1;
    char *volatile buffer = nullptr;
    volatile std::size_t held = 0;
    std::size_t capacity = 0;

    held_log_lines();   // the lines a signal handler writes, until it ends
    ~held_log_lines();
    held_log_lines(const held_log_lines &) = delete;
    held_log_lines &operator=(const held_log_lines &) = delete;

private:
    held_log_lines *signalled_before_;
};

// The line, its newline included, held. A log that is not a regular file
// (or is a symbolic link), or is marked read-only, is never written, and
// said once per command, when its first line is held.
void hold_log_line(held_log_lines &lines, const std::string &line, log_failure say);
// Writes the lines held with one append (one the disk refuses is taken back
// whole), or a log that could not be started whole.
void write_log_lines(held_log_lines &lines, log_failure say);

// The next append that cannot write says so again.
void trace_log_new_command();

// For a handler of a signal that ends the process: writes the open
// command's lines. Async-signal-safe.
void write_held_log_lines();

#endif
