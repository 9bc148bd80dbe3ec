#include "cli/Design_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "cli/Control_words.h"
#include "cli/Opamp_words.h"
#include "cli/Specification.h"
#include "io/Refusal.h"

namespace {

constexpr const char *group = "design";
// Only when an op-amp figure beside GBW is given: files without one stay as they were.
constexpr const char *opamp_group = "opamp";
// The specification the design was made to, when it has one.
constexpr const char *specification_group = "specification";
// Written only when a tolerance is set, so that other designs' files stay as they were.
constexpr const char *tolerance_group = "tolerance";

// Messages, after the file's name.
constexpr const char *not_regular = "not a regular file";
constexpr const char *too_large = "larger than 1 MB: not a design file";
constexpr const char *not_text = "not a design file (not text)";
constexpr const char *no_group = "not a design file (no [design] group)";
constexpr const char *not_a_setting = "not a setting of a design";
constexpr const char *not_a_line = " is not a group, a setting or a comment";

struct key_file_deleter {
    void operator()(GKeyFile *k) const { g_key_file_free(k); }
};
using key_file = std::unique_ptr<GKeyFile, key_file_deleter>;

std::string taken(GError *error) {
    std::string message = error->message;
    g_error_free(error);
    return message;
}

// The whole file, refused before reading when it is not a regular file (a
// FIFO or a device would block or never end) or larger than a design can be.
std::string read_bounded(const std::string &path, std::string &bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return g_strerror(errno);
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0) why = g_strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = not_regular;
    else if (st.st_size > max_design_file_bytes) why = too_large;
    char block[8192];
    while (why.empty()) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = g_strerror(errno);
        if (n <= 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
        if (bytes.size() > static_cast<std::size_t>(max_design_file_bytes))
            why = too_large;
    }
    close(fd);
    return why;
}

std::string trim_front(const std::string &s) {
    std::size_t from = s.find_first_not_of(" \t");
    return from == std::string::npos ? "" : s.substr(from);
}

// The file's lines without their leading blanks; line n at index n - 1.
std::vector<std::string> lines_of(const std::string &data) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < data.size();) {
        std::size_t end = data.find('\n', at);
        if (end == std::string::npos) end = data.size();
        lines.push_back(trim_front(data.substr(at, end - at)));
        at = end + 1;
    }
    return lines;
}

// The line of the key's last assignment in the group (the one the key file
// keeps), counted from 1; 0 when it is not found.
int line_of(const std::string &data, const std::string &key, const char *in = group) {
    const std::string header = "[" + std::string(in) + "]";
    std::vector<std::string> lines = lines_of(data);
    int found = 0;
    bool in_group = false;
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string &text = lines[i];
        if (!text.empty() && text[0] == '[') {
            in_group = text.compare(0, header.size(), header) == 0;
        } else if (in_group && text.compare(0, key.size(), key) == 0) {
            std::string rest = trim_front(text.substr(key.size()));
            if (!rest.empty() && rest[0] == '=') found = static_cast<int>(i) + 1;
        }
    }
    return found;
}

// The first line that is no group, key, comment or blank, counted from 1:
// the line the key file's parser stops at; 0 when there is none.
int first_malformed_line(const std::string &data) {
    std::vector<std::string> lines = lines_of(data);
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string &text = lines[i];
        bool group_line = !text.empty() && text[0] == '[' && text.back() == ']';
        if (!(text.empty() || text[0] == '#' || group_line || text.find('=') != std::string::npos))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::string at_line(const std::string &path, int line) {
    return line > 0 ? shown_value(path) + ":" + std::to_string(line) : shown_value(path);
}

std::string at_key(const std::string &path, const std::string &data, const std::string &key,
                   const std::string &why, const char *in = group) {
    return at_line(path, line_of(data, key, in)) + ": " + shown_value(key) + ": " + why;
}

// The keys of one group into `next`; "" or the first refusal.
std::string read_group(GKeyFile *file, const char *in, const std::string &path, const std::string &data,
                       controls &next) {
    if (!g_key_file_has_group(file, in)) return "";
    const bool opamp = in == opamp_group, tolerance = in == tolerance_group;
    gsize count = 0;
    GError *error = nullptr;
    gchar **keys = g_key_file_get_keys(file, in, &count, nullptr);
    std::string why;
    for (gsize i = 0; i < count && why.empty(); i++) {
        const std::string key = keys[i];
        if (tolerance ? !is_tolerance_key(key) : opamp ? !is_opamp_key(key) : !is_control_key(key)) {
            why = at_key(path, data, key, not_a_setting, in);
            break;
        }
        gchar *value = g_key_file_get_string(file, in, keys[i], &error);
        if (value == nullptr) {
            why = at_key(path, data, key, shown_value(taken(error), 100), in);
            break;
        }
        std::string refused = tolerance ? set_tolerance(next.tolerance, key, value) : set_control(next, key, value);
        g_free(value);
        if (!refused.empty()) why = at_key(path, data, key, refused, in);
    }
    g_strfreev(keys);
    return why;
}

// The [specification] group's entries, each checked as the class reads it.
std::string load_specification(GKeyFile *file, const std::string &path, controls &c) {
    if (!g_key_file_has_group(file, specification_group)) return "";
    specification_text t;
    for (const specification_key &k : specification_keys) {
        gchar *value = g_key_file_get_string(file, specification_group, k.key, nullptr);
        if (value == nullptr) continue;
        t.*k.field = value;
        g_free(value);
    }
    TFilter record;
    read_controls(record, c);
    filter_mask mask;
    const refusal refused = read_specification(record.fclass, t, mask);
    if (refused) return shown_value(path) + ": [" + specification_group + "]: " + shown_words(refused.message());
    c.specification = t;
    return "";
}

}  // namespace

std::string load_design_file(const std::string &path, controls &c) {
    std::string data;
    std::string why = read_bounded(path, data);
    if (!why.empty()) return shown_value(path) + ": " + why;
    // A NUL or a byte that is not UTF-8 is no text at all.
    if (!g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr))
        return shown_value(path) + ": " + not_text;

    key_file file(g_key_file_new());
    GError *error = nullptr;
    if (!g_key_file_load_from_data(file.get(), data.data(), data.size(), G_KEY_FILE_NONE, &error)) {
        // GLib's message quotes the whole line.
        const int line = first_malformed_line(data);
        const std::string glib_message = taken(error);
        if (line == 0) return shown_value(path) + ": " + shown_value(glib_message, 100);
        return at_line(path, line) + ": " + quoted_value(lines_of(data)[line - 1]) + not_a_line;
    }
    if (!g_key_file_has_group(file.get(), group))
        return shown_value(path) + ": " + no_group;

    controls next = initial_controls();
    why = read_group(file.get(), group, path, data, next);
    if (why.empty()) why = read_group(file.get(), opamp_group, path, data, next);
    if (why.empty()) why = load_specification(file.get(), path, next);
    if (why.empty()) why = read_group(file.get(), tolerance_group, path, data, next);
    if (why.empty()) c = next;
    return why;
}

std::string design_file_text(const controls &c, std::string &text) {
    key_file file(g_key_file_new());
    for (int i = 0; i < control_key_count; i++) {
        if (!saved_in_design_file(c, control_keys[i])) continue;
        std::string why;
        std::optional<std::string> value = control_value(c, control_keys[i], why);
        if (!value) return why;
        g_key_file_set_string(file.get(), group, control_keys[i], value->c_str());
    }
    for (const auto &[key, value] : opamp_file_values(c.opamp))
        g_key_file_set_string(file.get(), opamp_group, key.c_str(), value.c_str());
    for (int i = 0; i < optional_control_key_count; i++) {
        std::string why;
        std::optional<std::string> value = control_value(c, optional_control_keys[i], why);
        if (!value) return why;
        std::string unused;
        if (*value != control_value(initial_controls(), optional_control_keys[i], unused))
            g_key_file_set_string(file.get(), group, optional_control_keys[i], value->c_str());
    }
    for (const specification_key &k : specification_keys)
        if (!(c.specification.*k.field).empty())
            g_key_file_set_string(file.get(), specification_group, k.key, (c.specification.*k.field).c_str());
    for (int i = 0; i < tolerance_key_count && !c.tolerance.empty(); i++) {
        const std::string &value = tolerance_text(c.tolerance, tolerance_keys[i]);
        if (!value.empty()) g_key_file_set_string(file.get(), tolerance_group, tolerance_keys[i], value.c_str());
    }
    g_key_file_set_comment(file.get(), nullptr, nullptr, " tarnwick design", nullptr);
    gsize length = 0;
    gchar *data = g_key_file_to_data(file.get(), &length, nullptr);
    text.assign(data, length);
    g_free(data);
    return "";
}
