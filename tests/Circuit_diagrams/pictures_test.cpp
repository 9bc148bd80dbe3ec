/*
 * Checks the circuit pictures kept in the source tree against the program that draws them. One
 * test runs the generator into a temporary directory and compares each fresh picture with its
 * committed namesake, pixel by pixel; another inspects the committed files alone for size, ground
 * and ink; the last checks that the generator reports failure through its exit status. The first
 * two walk the same list of names, so a picture absent from that list is not checked.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const pictures[] = {
    "low_pass_SK.png",  "high_pass_SK.png", "band_pass_SK.png", "low_pass_MF.png",
    "high_pass_MF.png", "band_pass_MF.png", "band_pass_MF_divider.png", "DirectForm1.png",
    "low_pass_SK_gain.png", "high_pass_SK_gain.png", "band_pass_SK_divider.png",
    "low_pass_MF_gain.png", "high_pass_MF_gain.png", "band_pass_MF_gain.png",
    "low_pass_SK_buffered.png", "high_pass_SK_buffered.png", "low_pass_MF_buffered.png",
    "high_pass_MF_buffered.png", "low_pass_SK_gain_buffered.png", "high_pass_SK_gain_buffered.png",
    "low_pass_MF_gain_buffered.png", "high_pass_MF_gain_buffered.png", "state_variable.png",
    "state_variable_buffered.png",
};

// Pixels of two pictures that differ by more than a trace of antialiasing in
// any channel; -1 when either cannot be read or the sizes differ.
long differing_pixels(const std::string &a_path, const std::string &b_path) {
    cairo_surface_t *a = cairo_image_surface_create_from_png(a_path.c_str());
    cairo_surface_t *b = cairo_image_surface_create_from_png(b_path.c_str());
    // Stays -1 unless both pictures load and agree in size, so a caller expecting 0 fails on an
    // unreadable file too.
    long count = -1;
    if (cairo_surface_status(a) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_status(b) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
        cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b)) {
        count = 0;
        int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
        const unsigned char *pa = cairo_image_surface_get_data(a);
        const unsigned char *pb = cairo_image_surface_get_data(b);
        int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Rows are a stride apart, which may exceed 4 * w, and pixels are four bytes wide:
                // with a stride of 2400, the pixel x = 2, y = 1 starts at byte 2408.
                const unsigned char *u = pa + y * sa + 4 * x, *v = pb + y * sb + 4 * x;
                for (int c = 0; c < 3; c++)
                    if (std::abs(u[c] - v[c]) > 8) {
                        count++;
                        break;
                    }
            }
    }
    // cairo returns a surface object even when loading fails, so both are released on every path.
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return count;
}

int run(const std::string &command) {
    int status = std::system(command.c_str());
    // -1 stands for a command that did not exit normally, which no real exit status (0 to 255) can
    // be mistaken for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The committed pictures are what the generator draws now.
TEST(CircuitPictures, CommittedPicturesAreCurrent) {
    // A writable array, because mkdtemp replaces the X's in place with the name it creates.
    char dir[] = "/tmp/circuit_pictures_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(run(std::string(DRAW_CIRCUITS) + " " + dir), 0);
    for (const char *name : pictures) {
        std::string fresh = std::string(dir) + "/" + name;
        std::string committed = std::string(TARNWICK_SOURCE_DIR) + "/Circuit_diagrams/" + name;
        EXPECT_EQ(differing_pixels(fresh, committed), 0)
            << name << ": run " << DRAW_CIRCUITS << " " << TARNWICK_SOURCE_DIR
            << "/Circuit_diagrams and commit the pictures";
        // rmdir removes only an empty directory, so each fresh picture has to go first.
        std::remove(fresh.c_str());
    }
    rmdir(dir);
}

// Fits the realisation window (600 x 650) on a white ground with black ink.
TEST(CircuitPictures, SizedForTheRealisationWindow) {
    for (const char *name : pictures) {
        std::string path = std::string(TARNWICK_SOURCE_DIR) + "/Circuit_diagrams/" + name;
        cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
        EXPECT_LE(cairo_image_surface_get_width(s), 600) << name;
        EXPECT_LE(cairo_image_surface_get_height(s), 650) << name;
        cairo_surface_flush(s);
        const unsigned char *p = cairo_image_surface_get_data(s);
        // The AND of the three bytes is 255 only when each is 255; a single 254 gives 254.
        EXPECT_EQ(p[0] & p[1] & p[2], 255) << name << ": corner not white";
        long ink = 0;
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < cairo_image_surface_get_height(s); y++)
            for (int x = 0; x < cairo_image_surface_get_width(s); x++) {
                const unsigned char *q = p + y * stride + 4 * x;
                // Only pure black counts as ink, so the grey edges of antialiased lines add
                // nothing to the total.
                if (q[0] == 0 && q[1] == 0 && q[2] == 0) ink++;
            }
        EXPECT_GT(ink, 2000) << name;
        cairo_surface_destroy(s);
    }
}

TEST(CircuitPictures, GeneratorRefusesAMissingDirectory) {
    EXPECT_NE(run(std::string(DRAW_CIRCUITS) + " 2>/dev/null"), 0);
    EXPECT_NE(run(std::string(DRAW_CIRCUITS) + " /nonexistent/dir 2>/dev/null"), 0);
}
