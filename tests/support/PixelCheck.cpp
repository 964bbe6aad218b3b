/*
 * Test helpers that copy a rectangle of the current GL context's back buffer into a Pixels value,
 * compare one pixel with an RGB colour, and write a picture out as a binary PPM file.
 */
#include "PixelCheck.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

Pixels readBack(int x, int y, int width, int height)
{
    Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows are read with no padding, so row y starts at byte 4 * y * width, as Pixels::at expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

bool near(const std::uint8_t* p, int r, int g, int b, int tolerance)
{
    // The bytes are promoted to int before subtracting, so 250 against 255 gives 5 and not a
    // wrapped value; alpha is not compared.
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

std::string writePpm(const Pixels& pixels, const std::string& name)
{
    std::string path = name + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", pixels.width, pixels.height);
        // GL rows run bottom-up and PPM rows top-down, so rows are written from the last index
        // down, three bytes per pixel with alpha dropped.
        for (int y = pixels.height - 1; y >= 0; --y)
            for (int x = 0; x < pixels.width; ++x) std::fwrite(pixels.at(x, y), 1, 3, f);
        std::fclose(f);
    }
    return path;
}
