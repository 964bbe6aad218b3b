// GridCellPrimitive: one cell (i, j, k) of a grid display's mesh as a
// drawable box of six quads, 24 vertices, whose corners are read from the
// grid's coordinate lists whenever a vertex is asked for.
//
// Corner table (0: index i, j or k; 1: the next one), four vertices a face:
//   vertices  face    normal       corners (x, y, z)
//    0- 3     z low   (0, 0, -1)   000 010 110 100
//    4- 7     z high  (0, 0, 1)    101 111 011 001
//    8-11     x low   (-1, 0, 0)   001 011 010 000
//   12-15     x high  (1, 0, 0)    100 110 111 101
//   16-19     y high  (0, 1, 0)    010 011 111 110
//   20-23     y low   (0, -1, 0)   000 100 101 001
// Texture coordinates, d being the corner minus the texture origin:
// z faces (sS dx, sT dy), x faces (sT dy, sS dz), y faces (sS dx, sS dz).
//
// getVertex builds the vertex in one scratch vertex shared by all cells: it
// stays valid until the next getVertex of any cell, so callers copy it at
// once (copyVertices fills a caller's array directly). Not reentrant.
//
// A cell does not hold its grid: whoever makes cells keeps the grid alive
// while they exist. A cell whose indices no longer fit the grid's lists (the
// grid was sent again with fewer coordinates) has all its corners at the
// origin: it draws nothing and reads nothing past the lists.
#pragma once

#include "scene3d/prim/Primitive.h"

#include <cstdint>
#include <vector>

class GridDisplay;

template <class T> class PolyFace3;

class GridCellPrimitive : public Primitive {
public:
    static constexpr std::uint32_t kNumVerts = 24;

    GridCellPrimitive(const GridDisplay* grid, std::uint32_t i, std::uint32_t j, std::uint32_t k,
                      const std::uint8_t rgba[4], const float origin[3], float scaleS, float scaleT);

    std::uint32_t getNumVerts() const override { return kNumVerts; }
    // The scratch vertex; for v beyond 23 its previous contents.
    const Vertex& getVertex(std::uint32_t v) const override;
    std::uint32_t getGLMode() const override;
    void copyVertices(Vertex* out, std::uint32_t count) const override;

    // The six faces in table order, each with the plane through its first
    // three corners.
    void getFaces(std::vector<PolyFace3<double>>& faces) const;
    // Whether (i, j, k) and (i + 1, j + 1, k + 1) index the grid's lists.
    static bool fits(const GridDisplay& grid, std::uint32_t i, std::uint32_t j, std::uint32_t k);
    // The corner (i + dx, j + dy, k + dz); false, leaving `out` alone, when
    // the cell does not fit its grid.
    bool corner(int dx, int dy, int dz, double out[3]) const;

    const GridDisplay* grid() const { return d_grid; }
    std::uint32_t i() const { return d_index[0]; }
    std::uint32_t j() const { return d_index[1]; }
    std::uint32_t k() const { return d_index[2]; }
    const std::uint8_t* color() const { return d_color; }

private:
    void build(std::uint32_t v, Vertex& out) const;

    std::uint32_t d_index[3];
    std::uint8_t d_color[4];
    float d_origin[3];
    float d_scaleS;
    float d_scaleT;
    const GridDisplay* d_grid;  // not held
};
