#ifndef TARNWICK_TESTS_SUPPORT_FILES_H
#define TARNWICK_TESTS_SUPPORT_FILES_H

// Files as the engine's tests see them: the design's files, reading and
// writing whole files, and a scratch directory to work in.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// The files a design writes into the working directory.
inline const std::vector<std::string> design_files = {"pfile.z", "./bode.csv", "./step.csv",
                                                      "./Circuit.txt", "./out.c", "./filter.h",
                                                      "./Circuit.cir", "./bode_built.csv"};

inline bool read_whole_file(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The bytes, or "" when the file cannot be read.
inline std::string read(const std::string &path) {
    std::string bytes;
    read_whole_file(path, bytes);
    return bytes;
}

// The bytes, or "<absent>".
inline std::string contents(const std::string &path) {
    std::string bytes;
    return read_whole_file(path, bytes) ? bytes : "<absent>";
}

inline void write(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string captured(F f) {
    testing::internal::CaptureStdout();
    f();
    std::cout.flush();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A fresh directory below the working directory, entered for the scope and
// removed after it.
class scratch_directory {
public:
    scratch_directory() {
        char name[] = "scratch-XXXXXX";
        if (!mkdtemp(name)) ADD_FAILURE() << "cannot make a scratch directory";
        char *cwd = getcwd(nullptr, 0);
        outside_ = cwd;
        std::free(cwd);
        path_ = outside_ + "/" + name;
        if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
    }
    ~scratch_directory() {
        if (chdir(outside_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << outside_;
        const std::string rm = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
        if (std::system(rm.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path_;
    }
    const std::string &path() const { return path_; }
    scratch_directory(const scratch_directory &) = delete;
    scratch_directory &operator=(const scratch_directory &) = delete;

private:
    std::string outside_, path_;
};

}  // namespace test_support

#endif
