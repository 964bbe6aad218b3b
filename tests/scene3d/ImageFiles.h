// Helpers for the image tests: a temporary directory removed at the end, and
// small bitmaps written with FreeImage itself.
#pragma once

#include "scene3d/image/Image.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// mkdtemp replaces the XXXXXX with a unique name and creates the directory. On failure the path
// stays empty and ok() is false. The destructor removes the tree and ignores errors, and copying
// is forbidden so it is removed only once.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-image-XXXXXX").string();
        if (mkdtemp(pattern.data())) d_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!d_path.empty()) std::filesystem::remove_all(d_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !d_path.empty(); }
    std::string path() const { return d_path; }
    // Only joins the path; it creates nothing.
    std::string file(const std::string& name) const { return d_path + "/" + name; }

private:
    std::string d_path;
};

struct Rgba {
    // int channels compare and print as numbers rather than as chars.
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The pixel at (x, y) (row 0 at the bottom) of a 24- or 32-bit image; alpha
// 255 for 24 bits.
inline Rgba pixelAt(IImage& image, std::uint32_t x, std::uint32_t y)
{
    // A 24-bit image gives 3 bytes per pixel and a 32-bit image 4. The byte offset is pitch × y +
    // bytes × x, and the FI_RGBA_* indices give FreeImage's channel order.
    const std::uint32_t bytes = image.getBitsPerPixel() / 8;
    const std::uint8_t* p = image.getBits() + std::size_t(image.getPitch()) * y + std::size_t(bytes) * x;
    return Rgba{p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], bytes == 4 ? p[FI_RGBA_ALPHA] : 255};
}

inline void setPixel(IImage& image, std::uint32_t x, std::uint32_t y, Rgba c)
{
    const std::uint32_t bytes = image.getBitsPerPixel() / 8;
    std::uint8_t* p = image.getBits() + std::size_t(image.getPitch()) * y + std::size_t(bytes) * x;
    p[FI_RGBA_RED] = static_cast<std::uint8_t>(c.r);
    p[FI_RGBA_GREEN] = static_cast<std::uint8_t>(c.g);
    p[FI_RGBA_BLUE] = static_cast<std::uint8_t>(c.b);
    // For 24-bit images c.a is dropped.
    if (bytes == 4) p[FI_RGBA_ALPHA] = static_cast<std::uint8_t>(c.a);
}

// A colour that differs at every pixel and in every channel.
inline Rgba patternColour(std::uint32_t x, std::uint32_t y)
{
    // For example, (5, 3) gives (218, 251, 6, 255): red 185 + 33, green 25 + 213 + 13, blue (565 +
    // 9 + 200) % 256.
    return Rgba{int((x * 37 + y * 11) % 256), int((x * 5 + y * 71 + 13) % 256), int((x * 113 + y * 3 + 200) % 256),
                255};
}

inline void fillPattern(IImage& image)
{
    auto [w, h] = image.getSize();
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) setPixel(image, x, y, patternColour(x, y));
}

inline std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Gives an empty vector when the file cannot be opened.
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream creates or truncates the file, so "" leaves an empty file.
    std::ofstream(path, std::ios::binary) << bytes;
}
