// Helpers of the texture, raster and colour-buffer tests: a window surface
// with a live context, images with a known pattern, read-back of texture
// levels.
#pragma once

#include "PixelCheck.h"
#include "XTestWindow.h"

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/image/Image.h"
#include "scene3d/surface/RenderWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

// Holds the one reference a new object starts with.
template <class T> class Held {
public:
    explicit Held(T* object = nullptr) : d_object(object) {}
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void reset(T* object = nullptr)
    {
        if (d_object) d_object->unref();
        d_object = object;
    }
    T* get() const { return d_object; }
    T* operator->() const { return d_object; }
    T& operator*() const { return *d_object; }

private:
    T* d_object;
};

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The quadrant pattern: red bottom left, green bottom right, blue top left,
// yellow top right (rows count from the bottom).
inline Rgba quadrant(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    const bool right = 2 * x >= width;
    const bool top = 2 * y >= height;
    if (!top) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
    return right ? Rgba{255, 255, 0, 255} : Rgba{0, 0, 255, 255};
}

// Writes one pixel of a 24- or 32-bit image (stored blue, green, red, alpha).
inline void putPixel(Image& image, std::uint32_t x, std::uint32_t y, Rgba c)
{
    const std::uint32_t bytes = image.getBitsPerPixel() / 8;
    std::uint8_t* p = image.getBits() + static_cast<std::size_t>(image.getPitch()) * y + bytes * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    if (bytes == 4) p[3] = c.a;
}

inline void fillImage(Image& image, const std::function<Rgba(std::uint32_t, std::uint32_t)>& colour)
{
    const auto size = image.getSize();
    for (std::uint32_t y = 0; y < size.second; ++y)
        for (std::uint32_t x = 0; x < size.first; ++x) putPixel(image, x, y, colour(x, y));
    image.setModified(Modifiable::kAll);
}

// A new image (one reference) of the quadrant pattern.
inline Image* quadrantImage(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel = 24)
{
    auto* image = new Image();
    EXPECT_TRUE(image->allocate(width, height, bitsPerPixel));
    fillImage(*image, [&](std::uint32_t x, std::uint32_t y) { return quadrant(x, y, width, height); });
    return image;
}

// Level `level` of the texture bound to GL_TEXTURE_2D, as RGBA bytes.
inline Pixels textureLevel(int level)
{
    Pixels p;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &p.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &p.height);
    p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!p.rgba.empty()) glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

inline bool near(const std::uint8_t* p, Rgba c, int tolerance)
{
    return near(p, c.r, c.g, c.b, tolerance);
}

// A window surface of 400 x 300 with its own context, current at the start
// of every test, and a projection of one unit per pixel.
class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override
    {
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kWidth, kHeight);
        ASSERT_TRUE(d_window.makeCurrent());
        pixelProjection();
    }

    static void pixelProjection()
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    GLExtensions& extensions() { return *d_window.getExtensions(); }

    XTestWindow d_x{kWidth, kHeight};
    RenderWindow d_window;
};
