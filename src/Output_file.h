#ifndef TARNWICK_OUTPUT_FILE_H
#define TARNWICK_OUTPUT_FILE_H

#include <string>
#include <vector>

// Every file the engine writes goes through here: whole or not at all (a
// temporary file beside it, every write checked, renamed over the old one),
// a symbolic link of that name replaced and never followed, and nothing
// opened that is not a regular file or absent. A file that cannot be written
// is said on standard output and kept for the command's warning.

// Writes now; returns "" or the reason it could not (strerror's text).
std::string write_whole(const std::string &path, const std::string &bytes);

// The engine's writer: now, or at the commit of the open batch. `unable` is
// printed too when the file cannot be written.
void output_file(const std::string &path, std::string bytes, const char *unable = nullptr);

// While the outermost batch is open, files wait in memory; commit writes
// them, and a batch left without commit (a refusal) writes nothing, so the
// previous design's files stay as they were. Inner batches join the outer.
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

// Says a failure: "Could not write <path>: <reason>" on standard output and
// in the warnings.
void report_unwritable(const std::string &path, const std::string &reason);

// The warnings of one command, one line each ("Could not write ./bode.csv:
// Is a directory"); taking them starts the next command's.
std::string take_warnings();

#endif
