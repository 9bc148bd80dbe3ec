#ifndef TARNWICK_OUTPUT_FILE_H
#define TARNWICK_OUTPUT_FILE_H

#include <string>
#include <vector>

#include <signal.h>

// Every file the engine writes goes through here: whole or not at all (a
// temporary file beside it, every write checked, renamed over the old one),
// a symbolic link of that name replaced and never followed, and nothing
// opened that is not a regular file or absent. A replacement keeps the mode
// (and, where the process may set them, the owner and group) of the file it
// replaces. A file that cannot be written is said on standard output, once
// per command, and kept for the command's warning.

// The files the user names are flushed to the disk before they replace the
// old ones; the ones rewritten at every design or redraw are not.
enum class durability { cached, on_disk };

// Writes now; returns "" or the reason it could not (strerror's text).
std::string write_whole(const std::string &path, const std::string &bytes,
                        durability d = durability::cached);

// The engine's writer: now, or at the commit of the open batch. `unable` is
// printed too when the file cannot be written.
void output_file(const std::string &path, std::string bytes, const char *unable = nullptr,
                 durability d = durability::cached);

// While the outermost batch is open, files wait in memory; commit writes
// them, and a batch left without commit (a refusal) writes nothing, so the
// previous design's files stay as they were. Inner batches join the outer.
// The commit writes every temporary file first and renames them only when
// all are written: when the disk says no, every file stays as it was.
class output_batch {
public:
    output_batch();
    ~output_batch();
    void commit();
    output_batch(const output_batch &) = delete;
    output_batch &operator=(const output_batch &) = delete;

private:
    bool owner_;
};

// While one is alive, the engine's files and log lines on this thread are
// dropped: a design of a batch given no directory writes none.
class files_dropped {
public:
    files_dropped();
    ~files_dropped();
    files_dropped(const files_dropped &) = delete;
    files_dropped &operator=(const files_dropped &) = delete;
    static bool active();
};

// Says a failure: "Could not write <path>: <reason>" on standard output (once
// per command for each path, and not at all when it was said just before
// the command) and in the warnings.
void report_unwritable(const std::string &path, const std::string &reason, bool said_before = false);

// The warnings of one command, one line each ("Could not write ./bode.csv:
// Is a directory"); taking them starts the next command's.
std::string take_warnings();

// A new command: its failures are said again.
void output_new_command();

// For a handler of a signal that ends the process: removes the temporary
// files being written. Async-signal-safe.
void abandon_temporary_files();

// Every signal held while it lives: a replacement and the record of it, or a
// log's append, happen whole before a handler sees them.
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held &) = delete;
    signals_held &operator=(const signals_held &) = delete;

private:
    sigset_t before_;
};

// Tests stop the process at a named point: with TARNWICK_TEST_PAUSE set to
// the name, it says "paused at NAME" on standard error and stops itself.
void test_pause_point(const char *name);

#endif
