// Vertex: the one vertex format of the system. Every primitive holds its
// vertices in it and every PrimitiveBuffer packs them unchanged into one
// interleaved array, so the byte offsets below are handed to GL as array
// offsets with a stride of 40:
//
//   offset  0  d_color     4 x u8   red, green, blue, alpha
//   offset  4  d_texCoord  2 x f32  s, t
//   offset 12  d_normal    3 x f32  x, y, z
//   offset 24  d_pos       3 x f32  x, y, z, model coordinates
//   offset 36  d_flag      u8       1 for every default-made vertex
//   offset 37  3 bytes of padding
#pragma once

#include <cstddef>
#include <cstdint>

struct Vertex {
    static constexpr std::size_t kColorOffset = 0;
    static constexpr std::size_t kTexCoordOffset = 4;
    static constexpr std::size_t kNormalOffset = 12;
    static constexpr std::size_t kPosOffset = 24;
    static constexpr std::size_t kStride = 40;

    // All zero but the flag.
    Vertex() = default;
    Vertex(float x, float y, float z) : d_pos{x, y, z} {}

    Vertex& setPos(float x, float y, float z)
    {
        d_pos[0] = x;
        d_pos[1] = y;
        d_pos[2] = z;
        return *this;
    }
    Vertex& setNormal(float x, float y, float z)
    {
        d_normal[0] = x;
        d_normal[1] = y;
        d_normal[2] = z;
        return *this;
    }
    Vertex& setColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
    {
        d_color[0] = r;
        d_color[1] = g;
        d_color[2] = b;
        d_color[3] = a;
        return *this;
    }
    Vertex& setTexCoord(float s, float t)
    {
        d_texCoord[0] = s;
        d_texCoord[1] = t;
        return *this;
    }

    std::uint8_t d_color[4] = {};
    float d_texCoord[2] = {};
    float d_normal[3] = {};
    float d_pos[3] = {};
    std::uint8_t d_flag = 1;  // copied with the vertex; no drawing path reads it
    std::uint8_t d_pad[3] = {};
};

static_assert(sizeof(Vertex) == Vertex::kStride, "Vertex must stay 40 bytes");
static_assert(offsetof(Vertex, d_color) == Vertex::kColorOffset, "Vertex layout");
static_assert(offsetof(Vertex, d_texCoord) == Vertex::kTexCoordOffset, "Vertex layout");
static_assert(offsetof(Vertex, d_normal) == Vertex::kNormalOffset, "Vertex layout");
static_assert(offsetof(Vertex, d_pos) == Vertex::kPosOffset, "Vertex layout");
static_assert(offsetof(Vertex, d_flag) == 36, "Vertex layout");
