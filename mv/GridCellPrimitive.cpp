/*
 * Builds the 24 vertices and six faces of one grid cell each time they are asked for. A vertex
 * index picks a corner offset from the corner table and a face (index / 4). corner() turns the
 * offset into coordinates by reading the grid's coordinate lists, and build() adds the cell's
 * colour, the face normal and texture coordinates. Nothing is cached, so a grid whose lists were
 * replaced shows at the next call.
 */
#include "mv/GridCellPrimitive.h"

#include "math/PolyFace3.h"
#include "mv/GridDisplay.h"

#include <GL/gl.h>

namespace {

// Per vertex: dx, dy, dz.
const std::uint8_t kCorners[24][3] = {
    {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},  // z low
    {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1},  // z high
    {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0},  // x low
    {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1},  // x high
    {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0},  // y high
    {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},  // y low
};

// Per face.
const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

// Function-local static, made on first use and shared by every cell, so each getVertex overwrites
// what the previous call returned.
Vertex& scratch()
{
    static Vertex vertex;
    return vertex;
}

}  // namespace

GridCellPrimitive::GridCellPrimitive(const GridDisplay* grid, std::uint32_t i, std::uint32_t j, std::uint32_t k,
                                     const std::uint8_t rgba[4], const float origin[3], float scaleS, float scaleT)
    : d_index{i, j, k}, d_color{rgba[0], rgba[1], rgba[2], rgba[3]}, d_origin{origin[0], origin[1], origin[2]},
      d_scaleS(scaleS), d_scaleT(scaleT), d_grid(grid)
{
}

std::uint32_t GridCellPrimitive::getGLMode() const
{
    return GL_QUADS;
}

bool GridCellPrimitive::fits(const GridDisplay& grid, std::uint32_t i, std::uint32_t j, std::uint32_t k)
{
    const std::uint64_t index[3] = {i, j, k};
    // index + 1 must be below the list size because corner also reads the next coordinate. With 5
    // x coordinates, i = 3 fits (4 < 5) and i = 4 does not. The 64-bit copy keeps i + 1 from
    // wrapping to 0 when i is the largest uint32_t.
    for (int a = 0; a < 3; ++a)
        if (index[a] + 1 >= grid.coords(a).size()) return false;
    return true;
}

bool GridCellPrimitive::corner(int dx, int dy, int dz, double out[3]) const
{
    // Checked on every call, not once in the constructor, because the grid's lists can change
    // after the cell is made.
    if (!d_grid || !fits(*d_grid, d_index[0], d_index[1], d_index[2])) return false;
    out[0] = d_grid->coords(0)[d_index[0] + dx];
    out[1] = d_grid->coords(1)[d_index[1] + dy];
    out[2] = d_grid->coords(2)[d_index[2] + dz];
    return true;
}

void GridCellPrimitive::build(std::uint32_t v, Vertex& out) const
{
    const std::uint8_t* c = kCorners[v];
    double p[3] = {0, 0, 0};
    // The result is ignored: on failure p keeps its zero start, which is how an unfitting cell
    // ends up with every vertex at the origin.
    corner(c[0], c[1], c[2], p);
    out.setPos(float(p[0]), float(p[1]), float(p[2]));
    out.setColor(d_color[0], d_color[1], d_color[2], d_color[3]);
    // Four consecutive vertices per face: v = 13 gives face 3, the x-high face.
    const std::uint32_t face = v / 4;
    out.setNormal(kNormals[face][0], kNormals[face][1], kNormals[face][2]);
    // Offsets are taken from the float position just stored, so texture coordinates follow the
    // rounded corner.
    const float d[3] = {out.d_pos[0] - d_origin[0], out.d_pos[1] - d_origin[1], out.d_pos[2] - d_origin[2]};
    // Faces 0-1 span x and y, 2-3 span y and z, 4-5 span x and z. An x face with d = (_, 2, 3), sS
    // = 0.5 and sT = 0.25 gets (0.5, 1.5).
    if (face < 2)
        out.setTexCoord(d_scaleS * d[0], d_scaleT * d[1]);
    else if (face < 4)
        out.setTexCoord(d_scaleT * d[1], d_scaleS * d[2]);
    else
        out.setTexCoord(d_scaleS * d[0], d_scaleS * d[2]);
    out.d_flag = 1;
}

const Vertex& GridCellPrimitive::getVertex(std::uint32_t v) const
{
    Vertex& out = scratch();
    // For v of 24 or more nothing is built, and the caller gets whatever the scratch vertex last
    // held.
    if (v < kNumVerts) build(v, out);
    return out;
}

void GridCellPrimitive::copyVertices(Vertex* out, std::uint32_t count) const
{
    // Stops at the smaller of count and 24, so a shorter array receives the first count vertices.
    for (std::uint32_t v = 0; v < count && v < kNumVerts; ++v) build(v, out[v]);
}

void GridCellPrimitive::getFaces(std::vector<PolyFace3<double>>& faces) const
{
    for (std::uint32_t f = 0; f < 6; ++f) {
        double coords[12] = {};
        for (std::uint32_t n = 0; n < 4; ++n) {
            const std::uint8_t* c = kCorners[4 * f + n];
            // A failed corner leaves the zeroes from the initializer, so an unfitting cell yields
            // six faces collapsed onto the origin.
            corner(c[0], c[1], c[2], coords + 3 * n);
        }
        // Appends six faces per call; the vector is not cleared first.
        faces.emplace_back(coords, 4);
    }
}
