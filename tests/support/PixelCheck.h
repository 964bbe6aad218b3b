// Reading back rendered pixels in tests, and writing them to a PPM file when
// a check fails so the picture can be looked at.
#pragma once

#ifdef _WIN32
// <windows.h> defines near as nothing, which would turn near(...) below into
// a comma expression: read it here, through the GL header that takes the
// macro back, before any test can.
#include <GL/gl.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom-up, as GL reads them

    const std::uint8_t* at(int x, int y) const { return &rgba[4 * (static_cast<std::size_t>(y) * width + x)]; }
};

// Reads (x, y, width, height) of the current context's back buffer.
Pixels readBack(int x, int y, int width, int height);
// Whether the pixel is within `tolerance` of (r, g, b) on every channel.
bool near(const std::uint8_t* p, int r, int g, int b, int tolerance = 2);
// Writes the pixels as a binary PPM (top row first); returns the path.
std::string writePpm(const Pixels& pixels, const std::string& name);
