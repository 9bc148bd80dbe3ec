/*
 * Designs many filters in one run, one per input line, and prints one JSON object for each in
 * input order. run_batch reads the source, numbers the lines and starts threads in work, which
 * take lines from a shared counter and pass them to design_line. Results go into slots guarded by
 * one mutex, while the calling thread waits for a run of slots and prints it. A line is read as a
 * JSON object or as command-line options; both fill a batch_design that starts as a copy of the
 * shared base. The exit status is the highest among the lines.
 */
#include "cli/Design_batch.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/Calcs.h"
#include "io/Command_scope.h"
#include "cli/Control_words.h"
#include "cli/Command_line.h"
#include "cli/Design_command.h"
#include "cli/Design_file.h"
#include "cli/Design_json.h"
#include "cli/Design_run.h"
#include "cli/Specification.h"
#include "cli/Specified_design.h"

namespace {

using json = nlohmann::ordered_json;

// Messages; each is followed by what it names, or follows it.
constexpr const char *could_not_read = "could not read ";
constexpr const char *cannot_use_directory = "cannot use the directory ";
constexpr const char *not_json = "not a JSON object: ";
constexpr const char *not_a_key = "\" is not a key of a design: class, response, circuit, freq, order, "
                                  "ripple, bandwidth, fs, resistors, gbw, stopband, pass, stop, ap, as, delay, dir or synth";
constexpr const char *text_or_number = ": a text or a number is needed";
constexpr const char *text_needed = ": a text is needed";
constexpr const char *true_or_false = ": true or false is needed";
constexpr const char *not_words = "cannot split the line into words: ";
constexpr std::size_t writer_run = 64;   // lines written together

struct line_result {
    std::string text;   // the JSON object and its newline
    int status = 0;
    // Set under the batch's lock once text and status are in place; the writer does not read the
    // slot before that.
    bool done = false;
};

std::string error_line(std::size_t line, const std::string &why) {
    return json{{"line", line}, {"error", why}}.dump() + "\n";
}

// The specification's field of a JSON key, or nullptr.
std::string specification_text::*specification_field(const std::string &key) {
    // Returning a pointer to a member lets the same lookup serve as a test for the key and as the
    // way to write its field.
    for (const specification_key &k : specification_keys)
        if (key == k.key) return k.field;
    return nullptr;
}

// A JSON object's value as the text an option would give; "" when taken.
std::string json_setting(const std::string &key, const json &value, batch_design &d) {
    if (key == "dir") {
        if (!value.is_string()) return key + text_needed;
        d.dir = value.get<std::string>();
        return "";
    }
    if (key == "synth") {
        if (!value.is_boolean()) return key + true_or_false;
        d.synth = value.get<bool>();
        return "";
    }
    std::string text;
    if (value.is_string()) text = value.get<std::string>();
    else if (value.is_number()) text = value.dump();
    else if (is_control_key(key) || specification_field(key) != nullptr) return key + text_or_number;
    if (std::string specification_text::*field = specification_field(key)) {
        d.specification.*field = text;
        return "";
    }
    if (!is_control_key(key)) return "\"" + key + not_a_key;
    // The JSON's parameters give an ideal op-amp as 0.
    if (key == "gbw" && value.is_number() && value.get<double>() == 0) text = "";
    // The value is tried on scratch controls first, which lets controls_of_line apply the stored
    // pairs without looking at the result.
    controls scratch = initial_controls();
    std::string why = set_control(scratch, key, text);
    if (!why.empty()) return key + ": " + why;
    d.settings.emplace_back(key, text);
    return "";
}

std::string read_json_line(const std::string &line, batch_design &d) {
    // The false turns exceptions off: malformed text gives a discarded value, tested below,
    // instead of throwing inside a worker thread.
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return not_json + line;
    for (const auto &[key, value] : j.items()) {
        std::string why = json_setting(key, value, d);
        if (!why.empty()) return why;
    }
    return "";
}

std::string read_line(const std::string &line, batch_design &d, option_line_reader read_options) {
    // A line whose first character after blanks is a brace is JSON; another line is split by shell
    // quoting rules, so 'my dir' in quotes stays one word. GLib expands no variables or wildcards.
    if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] == '{')
        return read_json_line(line, d);
    gchar **words = nullptr;
    GError *error = nullptr;
    if (!g_shell_parse_argv(line.c_str(), nullptr, &words, &error)) {
        std::string why = not_words + std::string(error->message);
        g_error_free(error);
        return why;
    }
    std::vector<std::string> args(words, words + g_strv_length(words));
    g_strfreev(words);
    return read_options(args, d);
}

// The work of the threads: the lines, the record every design starts from
// and the directory relative ones are taken from.
struct batch {
    std::vector<std::pair<std::size_t, std::string>> lines;   // number, text
    // Sized before the threads start and not resized after, so the slots stay in place while
    // workers fill them.
    std::vector<line_result> results;
    const TFilter *start;
    batch_design base;
    option_line_reader read_options;
    std::string working_dir;
    // Index of the next line to hand out. It is atomic, so threads can draw from it without taking
    // the lock.
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    // The results the writer waits for, [from, to]: told only when all are
    // there, so that it wakes once for a run of lines, not for each.
    std::size_t from = 0, to = 0;
};

// The line's controls: the base's, the design file's, then the line's
// options and specification; "" or the usage error.
std::string controls_of_line(const batch &b, std::size_t i, batch_design &d, controls &c) {
    // Copying the base first puts its settings ahead of the line's own. As they are applied in
    // order, the line overrides the base, and both override the design file, which is loaded
    // before them.
    d = b.base;
    std::string why = read_line(b.lines[i].second, d, b.read_options);
    c = initial_controls();
    if (why.empty() && !d.load.empty()) why = load_design_file(d.load, c);
    if (!why.empty()) return why;
    for (const auto &[key, value] : d.settings) set_control(c, key, value);
    // An empty field means not given and leaves the design file's value in place.
    for (const specification_key &k : specification_keys)
        if (!(d.specification.*k.field).empty()) c.specification.*k.field = d.specification.*k.field;
    return "";
}

// Looks at the settings of the base and the line, not at the design file: an order that comes from
// the file does not count as given.
bool given(const batch_design &d, const char *key) {
    for (const auto &setting : d.settings)
        if (setting.first == key) return true;
    return false;
}

// {"line":N, the design's keys, then "unwritten" when a file was not written}
std::string line_text(std::size_t number, std::string json_text, const std::string &unwritten_lines) {
    json_text.erase(json_text.size() - 2);   // "}\n"
    std::string text = "{\"line\":" + std::to_string(number) + "," + json_text.substr(1);
    if (!unwritten_lines.empty()) {
        json unwritten = json::array();
        // Each newline ends one entry, so "a\nb\n" gives two. Text after the last newline would be
        // left out.
        for (std::size_t at = 0, end; (end = unwritten_lines.find('\n', at)) != std::string::npos; at = end + 1)
            unwritten.push_back(unwritten_lines.substr(at, end - at));
        text += ",\"unwritten\":" + unwritten.dump();
    }
    return text + "}\n";
}

// The design of one line in a command scope of its own: its own record,
// report (dropped: the JSON says it all), files, log and, with a `dir`, its
// own working directory.
line_result design_line(batch &b, std::size_t i, bool own_directory) {
    const std::size_t number = b.lines[i].first;
    // Relative paths from where the batch runs, whatever the last design's dir.
    if (own_directory && g_chdir(b.working_dir.c_str()) != 0)
        return {error_line(number, cannot_use_directory + b.working_dir + ": " + g_strerror(errno)), exit_usage};
    batch_design d;
    controls c;
    std::string why = controls_of_line(b, i, d, c);
    if (!why.empty()) return {error_line(number, why), exit_usage};
    // This copy takes the controls as read and supplies the parameters for the JSON. The design
    // itself runs on a second copy, so b.start stays unchanged for the other threads.
    auto used = std::make_unique<TFilter>(*b.start);
    std::vector<entry_note> replaced;
    read_controls(*used, c, replaced);
    const specified_design specified = design_of_specification(c, *used, replaced, given(d, "order"), given(d, "response"));
    // A specification that cannot be met has a status of its own. Beyond that, none and designed
    // go on, and other outcomes count as usage errors.
    if (specified.is == specified_design::unmet) return {error_line(number, specified.message), exit_unmet};
    if (specified.is != specified_design::none && specified.is != specified_design::designed)
        return {error_line(number, specified.message), exit_usage};
    const bool files = !d.dir.empty();
    if (files) {
        // Resolved against the directory the batch started in: with /w as that directory, "out"
        // becomes /w/out for whichever thread takes the line.
        gchar *dir = g_canonicalize_filename(d.dir.c_str(), b.working_dir.c_str());
        // Without a working directory of its own the thread must not call chdir, as that would
        // move the other threads too. The test comes first, so no directory is made either, and
        // the line reports ENOTSUP.
        const bool usable = own_directory && g_mkdir_with_parents(dir, 0777) == 0 && g_chdir(dir) == 0;
        // errno is read right after the calls that set it, before another call can change it.
        const int error = own_directory ? errno : ENOTSUP;
        g_free(dir);
        if (!usable) return {error_line(number, cannot_use_directory + d.dir + ": " + g_strerror(error)), exit_usage};
        command_scope start(nullptr);   // the JSON says it all
        start_trace_log();
    }
    auto f = std::make_unique<TFilter>(*b.start);
    const command_outcome out = design_command(*f, d.synth ? synth_string : freq_string, c, nullptr, files);
    const bool refused = !out.refusal.empty();
    const std::vector<std::string> warnings = !refused && d.synth ? synthesis_warnings(*f, out) : std::vector<std::string>{};
    const mask_report report = specified.is == specified_design::designed && !refused ? f->specification : mask_report{};
    const std::string text = design_json(*used, refused ? nullptr : f.get(), !refused && d.synth, out.refusal,
                                         notes_in_use(replaced, *used), warnings, -1, report.judged ? &report : nullptr);
    // The order ranks the outcomes: a refusal or a file not written comes before a specification
    // that was judged and not met.
    const int status = refused || !out.warning.empty() ? exit_refused : report.judged && !report.meets() ? exit_unmet : 0;
    return {line_text(number, text, out.warning), status};
}

// The caller must hold b.lock, since workers change the done flags. Both ends of the range count.
bool all_done(const batch &b) {
    for (std::size_t i = b.from; i <= b.to; i++)
        if (!b.results[i].done) return false;
    return true;
}

void work(batch &b) {
    // A working directory of this thread's own, for the designs with a dir.
    const bool own_directory = ::unshare(CLONE_FS) == 0;
    // The increment gives an index to one thread alone. The loop ends when the index drawn lies
    // past the last line.
    for (std::size_t i; (i = b.next++) < b.lines.size();) {
        line_result r = design_line(b, i, own_directory);
        // The lock is taken after the design is done, so the threads compute side by side and wait
        // for each other just to store.
        std::lock_guard<std::mutex> hold(b.lock);
        b.results[i] = std::move(r);
        // Must follow the move, which overwrites the slot's flag with the false that design_line
        // returned.
        b.results[i].done = true;
        // A line finished before the writer asks for its run wakes nobody; the writer finds it
        // when it tests the flags itself.
        if (i >= b.from && i <= b.to && all_done(b)) b.finished.notify_one();
    }
}

bool read_source(const std::string &source, std::string &text, std::string &why) {
    if (source == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        // Reaching the end of input sets other flags than bad(), so an empty input is a success.
        if (!std::cin.bad()) return true;
        why = g_strerror(errno);
        return false;
    }
    gchar *bytes = nullptr;
    gsize size = 0;
    GError *error = nullptr;
    if (!g_file_get_contents(source.c_str(), &bytes, &size, &error)) {
        why = error->message;
        g_error_free(error);
        return false;
    }
    text.assign(bytes, size);
    g_free(bytes);
    return true;
}

}  // namespace

int run_batch(const std::string &source, int threads, const batch_design &base,
              option_line_reader read_options) {
    std::string text, why;
    if (!read_source(source, text, why)) {
        std::cerr << "tarnwick: " << could_not_read << source << ": " << why << "\n";
        return exit_usage;
    }
    auto b = std::make_unique<batch>();
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank lines and # comments are skipped, so the numbers in the output
        // match the lines of the source.
        number++;
        // Drops the carriage return of files with CRLF line ends, which would otherwise become
        // part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        b->lines.emplace_back(number, std::move(line));
    }
    b->results.resize(b->lines.size());
    // One copy of the global record, taken before the threads start, from which each design
    // begins. It must outlive the workers, which the joins below ensure.
    const auto start = std::make_unique<TFilter>(filter);
    b->start = start.get();
    b->base = base;
    b->read_options = read_options;
    gchar *cwd = g_get_current_dir();
    b->working_dir = cwd;
    g_free(cwd);

    std::vector<std::thread> workers;
    // No more threads than lines are started. threads must be at least 1: with none to do the
    // work, the wait below would not end.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(threads), b->lines.size());
    for (std::size_t t = 0; t < count; t++) workers.emplace_back(work, std::ref(*b));
    int status = 0;
    for (std::size_t i = 0; i < b->lines.size();) {
        std::vector<line_result> run;
        {
            std::unique_lock<std::mutex> hold(b->lock);
            b->from = i;
            // For 100 lines the runs are 0 to 63 and 64 to 99. The range is set under the lock
            // because workers compare their index with it.
            b->to = std::min(i + writer_run, b->lines.size()) - 1;
            b->finished.wait(hold, [&] { return all_done(*b); });
            for (; i <= b->to; i++) run.push_back(std::move(b->results[i]));
        }
        // Printing happens after the lock is released, so slow output does not hold up workers
        // that want to store a result.
        for (const line_result &r : run) {
            std::cout << r.text;
            status = std::max(status, r.status);
        }
    }
    for (std::thread &w : workers) w.join();
    std::cout.flush();
    return status;
}
