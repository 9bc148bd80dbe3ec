/*
 * Runs the program for the tests in two ways and collects what it leaves behind. One starts the
 * binary as a child process and returns its exit status and both output streams; the other calls
 * the design command inside the test process and returns its record, outcome, printed text and
 * files. The second changes the working directory and captures stdout for the whole process, so
 * calls to it must not overlap.
 */
#include "cli_support.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/Start_up.h"
#include "io/Command_scope.h"

namespace cli_test {

run_result run_tarnwick(const std::vector<std::string> &args, const std::string &cwd,
                        const std::vector<std::pair<std::string, std::string>> &environment) {
    // These pointers borrow from args, which must stay unchanged until the spawn returns.
    std::vector<char *> argv{const_cast<char *>(TARNWICK_BINARY)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    gchar **env = g_get_environ();
    // Both display variables go before the caller's pairs are applied, so a test can still set one
    // on purpose.
    env = g_environ_unsetenv(env, "DISPLAY");
    env = g_environ_unsetenv(env, "WAYLAND_DISPLAY");
    for (const auto &[name, value] : environment) env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
    gchar *out = nullptr, *err = nullptr;
    gint status = 0;
    GError *error = nullptr;
    gboolean ran = g_spawn_sync(cwd.c_str(), argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr,
                                &out, &err, &status, &error);
    g_strfreev(env);
    if (!ran) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return {-1, "", ""};
    }
    // An ordinary exit gives its own code, and a child ended by a signal gives -1, as does a
    // failed start. The texts are copied here, before the buffers are freed.
    run_result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
    g_free(out);
    g_free(err);
    return r;
}

std::string scratch_directory() {
    gchar *d = g_dir_make_tmp("tarnwick_cli_XXXXXX", nullptr);
    std::string dir = d;
    g_free(d);
    return dir;
}

void clean_up(const std::string &dir) {
    gchar *quoted = g_shell_quote(dir.c_str());
    EXPECT_EQ(system((std::string("rm -rf ") + quoted).c_str()), 0);
    g_free(quoted);
}

// Maps bare names to contents for one level: subdirectories are skipped, and a directory that
// can't be opened gives an empty map.
std::map<std::string, std::string> files_in(const std::string &dir) {
    std::map<std::string, std::string> files;
    GDir *d = g_dir_open(dir.c_str(), 0, nullptr);
    if (d == nullptr) return files;
    while (const gchar *name = g_dir_read_name(d)) {
        std::string path = dir + "/" + name;
        if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files[name] = s.str();
    }
    g_dir_close(d);
    return files;
}

const window_result &window_command(const char *dstring, const controls &c) {
    // Static storage: zero-filled, then constructed, as the program's record.
    static const TFilter fresh;
    static window_result r;
    // Without this reset, settings of the previous design would carry over into the next.
    r.record = fresh;
    std::string dir = scratch_directory();
    gchar *back = g_get_current_dir();
    EXPECT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStdout();
    print_banner();
    start_trace_log();
    r.outcome = design_command(r.record, dstring, c);
    // Text still buffered in cout would miss the capture, which ends on the next line.
    std::cout.flush();
    r.out = testing::internal::GetCapturedStdout();
    // Must come before the return to the old directory and the removal of the scratch one.
    r.files = files_in(".");
    EXPECT_EQ(chdir(back), 0);
    g_free(back);
    clean_up(dir);
    return r;
}

}  // namespace cli_test
