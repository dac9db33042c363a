// A company logo for the demo data, written as a Windows bitmap file (BMP, 24 bits per pixel).
#pragma once

#include <cstdint>
#include <vector>

namespace ctb::demo {

// Builds a complete BMP file (file header, info header, bottom-up rows padded to 4 bytes)
// of the given size showing a simple banner: a coloured background, a band and a diamond.
std::vector<std::uint8_t> makeLogoBitmap(int width, int height);

} // namespace ctb::demo
