/*
 * Encodes a cairo image surface in memory as a PNG: the signature, then three chunks for the
 * header, the pixels and the end. The pixels are deflated row by row into one string first, so a
 * zlib failure is known before any of the file is assembled. Each chunk is then appended in order,
 * with its length in front and its checksum behind.
 */
#include "io/Png_file.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char bit_depth = 8, colour_type_rgb = 2, filter_none = 0;

// Most significant byte first, as PNG stores integers: 258 becomes 00 00 01 02.
void put_u32(std::string &out, std::uint32_t v) {
    const char b[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                      static_cast<char>(v)};
    out.append(b, 4);
}

// Length, type, data, and the CRC-32 of type and data (PNG 1.2, section 5.3).
void put_chunk(std::string &out, const char *type, const std::string &data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, which the CRC must leave out.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(out.data() + start), static_cast<uInt>(out.size() - start));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

// The scanlines, each after its filter byte, deflated at Z_BEST_SPEED.
bool image_data(cairo_surface_t *s, int width, int height, std::string &out) {
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(s);
    const unsigned char *pixels = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
    std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(width));
    std::vector<unsigned char> chunk(1 << 16);
    bool ok = true;
    // One pass more than there are rows: the last has no input and only finishes the stream.
    for (int y = 0; y <= height && ok; y++) {
        const bool last = y == height;
        if (!last) {
            row[0] = filter_none;
            const auto *p = reinterpret_cast<const std::uint32_t *>(pixels + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < width; x++) {
                // Each pixel is a native-endian 32-bit word with red in bits 16 to 23, so the
                // shifts hold on either byte order; the unused top byte is dropped.
                row[1 + 3 * x] = static_cast<unsigned char>(p[x] >> 16);
                row[2 + 3 * x] = static_cast<unsigned char>(p[x] >> 8);
                row[3 + 3 * x] = static_cast<unsigned char>(p[x]);
            }
        }
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int status;
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Z_BUF_ERROR is no failure: it comes when the previous call filled the chunk exactly
            // and nothing was left to write.
            if (status == Z_STREAM_ERROR) ok = false;
            out.append(reinterpret_cast<const char *>(chunk.data()), chunk.size() - z.avail_out);
        } while (ok && (z.avail_out == 0 || (last && status != Z_STREAM_END)));
    }
    deflateEnd(&z);
    return ok;
}

}  // namespace

std::string png_file(cairo_surface_t *rgb24) {
    const int width = cairo_image_surface_get_width(rgb24), height = cairo_image_surface_get_height(rgb24);
    std::string idat;
    if (!image_data(rgb24, width, height, idat)) return "";
    std::string out(reinterpret_cast<const char *>(signature), sizeof signature);
    std::string header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    // Bit depth, colour type, then compression, filter and interlace methods 0.
    header += {static_cast<char>(bit_depth), static_cast<char>(colour_type_rgb), 0, 0, 0};
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", idat);
    put_chunk(out, "IEND", "");
    return out;
}
