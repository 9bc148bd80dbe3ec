#ifndef TARNWICK_COMMAND_SCOPE_H
#define TARNWICK_COMMAND_SCOPE_H

#include <iosfwd>
#include <memory>
#include <string>

#include "io/Command_output.h"
#include "io/Output_file.h"

// Everything one command produces: its report lines for standard output,
// the files it writes, its trace-log lines and the warnings of the files it
// could not write. The engine's writers (command_out, output_file,
// append_log) reach the innermost scope open on their thread; a scope
// opened inside another joins it, so that a step of a command may open one
// and still be a command of its own when it runs alone.
//
// At commit the files go out, whole or not at all. At its end, committed or
// not, the log lines and the report go out; files not committed (a refusal)
// are dropped, so the previous design's files stay as they were.
class command_scope {
public:
    // A command without files writes neither files nor log lines.
    enum class files { written, dropped };
    // A new command says again the failures the last one said; a step of a
    // command in a scope of its own (a plot drawn after the design) does not.
    enum class begins { new_command, continued };

    // A scope of its own, even inside another: `report` is where its report
    // goes when it ends (std::cout; std::cerr when standard output is the
    // JSON's; the report of the scope around it; nullptr for nowhere).
    explicit command_scope(std::ostream *report, files kept = files::written,
                           begins b = begins::new_command);
    // A step: joins the open command, or is one of its own reporting on
    // standard output.
    command_scope();
    ~command_scope();
    command_scope(const command_scope &) = delete;
    command_scope &operator=(const command_scope &) = delete;

    // Writes the files; nothing for a joined scope.
    void commit();
    // Writes the log lines so far; nothing for a joined scope.
    void write_log();
    // Writes the log lines so far and drops the files (a refusal).
    void abandon();
    // The warnings so far, one line each ("Could not write ./bode.csv: Is a
    // directory"); taking them starts afresh.
    std::string take_warnings();

    // The innermost scope open on this thread, or nullptr.
    static command_scope *open();
    // Ends every scope open on this thread, as a process's exit does not.
    static void end_all();

    // What the engine's writers hand in.
    std::ostream &report();
    void file(pending_file f);
    void log(const std::string &line);   // its newline included
    void warn(const std::string &line);
    bool drops_files();

    struct state;

private:
    command_scope *outer_;    // the scope this one joins, or nullptr
    command_scope *previous_;   // the innermost before this one
    std::unique_ptr<state> own_;
    bool ended_ = false;
    state &shared();
    void end();
};

// Whether the open command drops its files and log lines: the text of a
// file nobody reads need not be made.
bool command_files_dropped();

// The warnings of the open command so far (see take_warnings).
std::string take_command_warnings();

// Appends one line and its newline to the trace log: into the open command,
// or at once when none is open.
void append_log(std::string line);

// Starts the trace log afresh with its header, written whole; returns "" or
// the warning line it printed. A new command for the paths said.
std::string start_trace_log();

// A new command of this thread: the paths said in the last one are said again.
void forget_said_paths();

#endif
