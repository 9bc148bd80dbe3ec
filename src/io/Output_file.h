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

// The engine's writer: into the open command (see Command_scope.h), or now
// when none is open. `unable` is printed too when the file cannot be written.
void output_file(const std::string &path, std::string bytes, const char *unable = nullptr,
                 durability d = durability::cached);

// A file a command holds until its commit.
struct pending_file {
    std::string path, bytes;
    const char *unable;
    durability kept;
};

// Writes every temporary file first and renames them only when all are
// written: when the disk says no, every file stays as it was. An obstacle
// (a directory of that name) stops only its own file. `failed` is called
// for each file not written, with the reason.
void write_files_whole(const std::vector<pending_file> &files,
                       void (*failed)(const pending_file &, const std::string &why));

// Says a failure: "Could not write <path>: <reason>" in the open command's
// report (once per command for each path, and not at all when it was said
// just before the command) and in its warnings.
void report_unwritable(const std::string &path, const std::string &reason, bool said_before = false);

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
