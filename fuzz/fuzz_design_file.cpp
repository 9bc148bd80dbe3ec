// libFuzzer on design files: the input is a file's bytes. Whatever it holds,
// loading it either fills the controls with texts the window can take, or
// says why in a message naming the file and leaves the controls alone; and
// what loaded saves again and loads back the same.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/Control_words.h"
#include "cli/Design_file.h"

namespace {

bool same(const controls &a, const controls &b) {
    return a.type == b.type && a.type2 == b.type2 && a.circuit == b.circuit && a.freq == b.freq &&
           a.samplingfreq == b.samplingfreq && a.order == b.order && a.ripple == b.ripple &&
           a.bandwidth == b.bandwidth;
}

void check(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

std::string scratch_file() {
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/fuzz_design_file_XXXXXX";
        int fd = mkstemp(name);
        check(fd >= 0, "a scratch file");
        close(fd);
        path = name;
    }
    return path;
}

void write(const std::string &path, const char *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "the scratch file opens");
    check(std::fwrite(data, 1, size, f) == size, "the scratch file is written");
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch_file();
    write(path, reinterpret_cast<const char *>(data), size);
    const controls before{"High-pass", "Butterworth", "Rauch", "7", "8", "9", "1", "3"};
    controls c = before;
    std::string why = load_design_file(path, c);
    if (!why.empty()) {
        check(why.compare(0, path.size(), path) == 0, "the message names the file");
        check(same(c, before), "a refused file changes nothing");
        return 0;
    }
    std::string text;
    check(design_file_text(c, text).empty(), "what loaded can be saved");
    write(path, text.data(), text.size());
    controls back = before;
    check(load_design_file(path, back).empty(), "what was saved loads");
    check(same(back, c), "what was saved loads as it was");
    return 0;
}
