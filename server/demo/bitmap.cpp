/*
 * Builds an uncompressed 24-bit BMP in memory: a 54-byte file and info header followed by pixel
 * rows, each padded to a multiple of four bytes and stored bottom row first. put16 and put32 write
 * little-endian fields at fixed offsets. makeLogoBitmap paints each pixel with the background
 * colour, then the band where it applies, then the diamond, so the diamond wins wherever the two
 * overlap.
 */
#include "bitmap.h"

#include <cstdlib>

namespace ctb::demo {

namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

} // namespace

std::vector<std::uint8_t> makeLogoBitmap(int width, int height) {
    // Sizes below 1 are raised to 1, so the file always holds at least one pixel and the divisions
    // below stay defined.
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    // Three bytes per pixel rounded up to a multiple of four: width 5 gives 15 bytes, padded to
    // 16; width 240 gives 720, already aligned.
    const std::uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * h;
    const std::uint32_t headerBytes = 14 + 40;
    std::vector<std::uint8_t> out(headerBytes + pixelBytes, 0);

    // BITMAPFILEHEADER
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, headerBytes + pixelBytes);
    put32(out, 10, headerBytes);
    // BITMAPINFOHEADER
    put32(out, 14, 40);
    put32(out, 18, w);
    put32(out, 22, h);  // positive height: rows stored bottom-up
    put16(out, 26, 1);  // planes
    put16(out, 28, 24); // bits per pixel
    put32(out, 30, 0);  // BI_RGB, no compression
    put32(out, 34, pixelBytes);
    put32(out, 38, 2835); // 72 dpi
    put32(out, 42, 2835);

    // Diamond centred a quarter of the way across and halfway down, with a Manhattan radius of a
    // third of the height: for 240x96, centre (60, 48) and radius 32.
    const int cx = width / 4;
    const int cy = height / 2;
    const int radius = height / 3;
    for (int y = 0; y < height; ++y) {
        // y counts from the top; the file stores the bottom row first.
        const std::size_t row = headerBytes + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            std::uint8_t r = 0x0B, g = 0x3D, b = 0x6E; // navy background
            // Rows strictly between two thirds and five sixths of the height: for a height of 96
            // that is 64 < y < 80.
            if (y > height * 2 / 3 && y < height * 5 / 6) {
                r = 0xF2; // orange band
                g = 0x99;
                b = 0x1D;
            }
            if (std::abs(x - cx) + std::abs(y - cy) <= radius) {
                r = 0xFF; // white diamond
                g = 0xFF;
                b = 0xFF;
            }
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            out[at] = b; // pixels are stored blue, green, red
            out[at + 1] = g;
            out[at + 2] = r;
        }
    }
    return out;
}

} // namespace ctb::demo
