/*
 * Collects what a command produces on its thread and sends it out at defined moments. The free
 * functions hand their lines and files to the innermost scope, and a joined scope passes them
 * outward to the one that owns the state. commit writes the files, while the end of the owning
 * scope writes the log lines and then the report. Without an open scope, output_file and
 * append_log open a short one of their own.
 */
#include "io/Command_scope.h"
#include "io/Trace_log.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

// Held by an owning scope alone; joined scopes reach it through shared().
struct command_scope::state {
    std::ostream *report_to;
    bool dropped;
    // A step alone is no command: its lines go to standard output as they come.
    bool through = false;
    std::ostringstream report;
    std::vector<pending_file> files;
    std::string warnings;
    held_log_lines log;

    // The classic locale keeps decimal points in the report whatever the global locale is.
    state(std::ostream *to, bool drop) : report_to(to), dropped(drop) { report.imbue(std::locale::classic()); }
};

namespace {

// The innermost open scope of this thread (the designs of a batch each have
// their own), and the paths this thread's last command said it could not
// write: the redraws after a command do not say them again.
thread_local command_scope *innermost = nullptr;
thread_local std::vector<std::string> said;

bool is_said(const std::string &path) { return std::find(said.begin(), said.end(), path) != said.end(); }

void say_log_failed(const std::string &why, bool said_before) { report_unwritable(trace_log_path, why, said_before); }

// The order matters: report_unwritable marks the path as said, after which the test for the
// caller's own message would fail.
void say_failed(const pending_file &p, const std::string &why) {
    if (p.unable && !is_said(p.path)) command_out() << p.unable;
    report_unwritable(p.path, why);
}

}  // namespace

// With outer_ null the scope owns its state even inside another; previous_ still remembers the
// scope to return to. It is read before innermost is changed below.
command_scope::command_scope(std::ostream *report, files kept, begins b)
    : outer_(nullptr), previous_(innermost), own_(std::make_unique<state>(report, kept == files::dropped)) {
    if (b == begins::new_command) {
        forget_said_paths();
        trace_log_new_command();
    }
    innermost = this;
}

command_scope::command_scope() : outer_(innermost), previous_(innermost) {
    if (outer_ == nullptr) {
        own_ = std::make_unique<state>(&std::cout, false);
        own_->through = true;
    }
    innermost = this;
}

command_scope::~command_scope() { end(); }

// The scopes of a thread end in the reverse order of their start.
void command_scope::end() {
    // end_all may have ended the scope before its destructor runs, so a second call must do
    // nothing.
    if (ended_) return;
    ended_ = true;
    // Set back before the log is written, so a message about a log that cannot be written goes to
    // the surrounding scope or std::cout, not to this ending one.
    innermost = previous_;
    if (outer_ != nullptr) return;
    write_log_lines(own_->log, say_log_failed);
    if (own_->through) return;
    const std::string text = own_->report.str();
    if (own_->report_to != nullptr && !text.empty()) *own_->report_to << text << std::flush;
}

// Follows the joined scopes outward, over as many levels as there are, to the one that owns a
// state.
command_scope::state &command_scope::shared() { return outer_ != nullptr ? outer_->shared() : *own_; }

command_scope *command_scope::open() { return innermost; }

// Each end() moves innermost one scope outward, which is what finishes the loop.
void command_scope::end_all() {
    while (innermost != nullptr) innermost->end();
}

void command_scope::write_log() {
    if (outer_ == nullptr) write_log_lines(own_->log, say_log_failed);
}

void command_scope::commit() {
    if (outer_ != nullptr) return;
    std::vector<pending_file> files = std::move(own_->files);
    // A moved-from vector has no guaranteed contents; clearing it makes a second commit start with
    // no files.
    own_->files.clear();
    write_files_whole(files, say_failed);
}

void command_scope::abandon() {
    if (outer_ != nullptr) return;
    write_log();
    own_->files.clear();
}

std::string command_scope::take_warnings() {
    std::string w = std::move(shared().warnings);
    shared().warnings.clear();
    return w;
}

// A step running alone gets the real stream, so its lines appear at once; others fill a buffer
// that end() sends out.
std::ostream &command_scope::report() {
    state &s = shared();
    return s.through ? *s.report_to : s.report;
}

void command_scope::file(pending_file f) {
    state &s = shared();
    if (s.dropped) return;
    // One entry is kept per path: handing in "pfile.z" twice leaves the later bytes in the earlier
    // one's place, so it is written once.
    for (pending_file &p : s.files)
        if (p.path == f.path) {
            p = std::move(f);
            return;
        }
    s.files.push_back(std::move(f));
}

void command_scope::log(const std::string &line) {
    state &s = shared();
    if (!s.dropped) hold_log_line(s.log, line, say_log_failed);
}

void command_scope::warn(const std::string &line) { shared().warnings += line; }

bool command_scope::drops_files() { return shared().dropped; }

std::ostream &command_out() { return innermost != nullptr ? innermost->report() : std::cout; }

bool command_files_dropped() { return innermost != nullptr && innermost->drops_files(); }

std::string take_command_warnings() { return innermost != nullptr ? innermost->take_warnings() : ""; }

void forget_said_paths() { said.clear(); }

// With no scope open, the file goes out at once through a temporary one. That scope does not
// forget the said paths, so a repeated failure stays quiet.
void output_file(const std::string &path, std::string bytes, const char *unable, durability d) {
    if (innermost != nullptr) return innermost->file({path, std::move(bytes), unable, d});
    command_scope step;
    step.file({path, std::move(bytes), unable, d});
    step.commit();
}

// The line is printed once per path until forget_said_paths, but the warning is recorded on each
// call. With said_before the path is marked first, so nothing is printed here.
void report_unwritable(const std::string &path, const std::string &why, bool said_before) {
    const std::string line = "Could not write " + path + ": " + why + "\n";
    if (said_before) said.push_back(path);
    if (!is_said(path)) {
        said.push_back(path);
        command_out() << line;
    }
    if (innermost != nullptr) innermost->warn(line);
}


// When no scope is open, the line is written as the temporary scope is destroyed.
void append_log(std::string line) {
    line += '\n';
    if (innermost != nullptr) return innermost->log(line);
    command_scope step;
    step.log(line);
}

// The said paths are cleared first, so a failure is printed even if the last command already
// reported this path.
std::string start_trace_log() {
    forget_said_paths();
    const std::string why = start_log_file();
    if (why.empty()) return "";
    report_unwritable(trace_log_path, why);
    return "Could not write " + std::string(trace_log_path) + ": " + why + "\n";
}
