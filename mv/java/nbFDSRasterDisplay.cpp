/*
 * Turns the mesh-cell update record into CellBlocks and installs them with setCells, or empties
 * the display. update reads the header flags and the optional shared colour, then walks each mesh
 * group and hands the group's grid to RecordReader for every cell block. The reader keeps a
 * running cell count against the announced total. The finished list must pass checkBlocks before
 * setCells sees it, and three registered methods each toggle a single flag.
 */
#include "mv/java/nbFDSRasterDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "mv/GridDisplay.h"
#include "mv/MaterialDisplay.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

// Fewest bytes a mesh group and a cell block take.
constexpr std::uint64_t kMinGroupBytes = 9;
// These least sizes are used only to refuse counts that the remaining bytes cannot hold, before
// any block is read.
constexpr std::uint64_t kMinBlockBytes = 20;

void requireItems(TransferStream& stream, std::uint32_t n, std::uint64_t itemBytes, const char* what)
{
    // itemBytes widens n to 64 bits, so the product cannot wrap. For example, 1000 blocks need at
    // least 20000 bytes, so with 500 bytes left the record is refused.
    if (n * itemBytes > stream.bytesLeft())
        throw CommandError(std::to_string(n) + " " + what + " need at least " + std::to_string(n * itemBytes) +
                           " bytes; " + std::to_string(stream.bytesLeft()) + " are left");
}

float inverseTile(double size)
{
    // Scale for a tile size: a size of 4 gives 0.25, while a size of 0 gives an infinite scale and
    // therefore 1.
    const double scale = 1.0 / size;
    return std::isfinite(scale) ? float(scale) : 1.0f;
}

class RecordReader {
public:
    RecordReader(TransferStream& stream, std::uint32_t total, const std::optional<std::array<std::uint8_t, 4>>& color)
        : d_stream(stream), d_total(total), d_color(color)
    {
    }

    void readBlock(GridDisplay* grid, std::vector<FDSRasterDisplay::CellBlock>& blocks)
    {
        const std::size_t index = blocks.size();
        FDSRasterDisplay::CellBlock block;
        MaterialDisplay* material = d_stream.readObject<MaterialDisplay>();
        d_stream.readFloats(block.origin, 3);
        const std::uint32_t c = d_stream.readUInt();
        // The sum is taken in 64 bits so two large counts cannot wrap. With 100 cells announced
        // and 90 already read, a block of 20 is refused.
        if (std::uint64_t(d_cells) + c > d_total)
            throw CommandError("cell block " + std::to_string(index) + " brings the cells to " +
                               std::to_string(std::uint64_t(d_cells) + c) + ", more than the " +
                               std::to_string(d_total) + " announced");
        // Each cell is three u32 indices, which is 12 bytes.
        requireItems(d_stream, c, 12, "cells");
        block.cells.resize(std::size_t(c) * 3);
        if (c > 0) d_stream.readUInts(block.cells.data(), block.cells.size());
        d_cells += c;
        if (c > 0 && !grid)
            throw CommandError("cell block " + std::to_string(index) + " has cells but its grid does not resolve");
        if (c > 0 && !d_color && !material)
            throw CommandError("cell block " + std::to_string(index) + " has neither a colour nor a material display");

        block.grid = grid;
        // A block without cells may have no colour at all.
        const std::uint8_t* rgba = d_color ? d_color->data() : material ? material->getColor() : nullptr;
        if (rgba)
            for (int k = 0; k < 4; ++k) block.color[k] = rgba[k];
        // Texture and tile scales are set only for textured materials; other blocks keep
        // CellBlock's defaults.
        if (material && material->isTextured()) {
            block.texture = material->getMaterial();
            block.scaleS = inverseTile(material->getTileWidth());
            block.scaleT = inverseTile(material->getTileHeight());
        }
        blocks.push_back(std::move(block));
    }

private:
    TransferStream& d_stream;
    const std::uint32_t d_total;
    // Refers to the optional owned by update, so the reader must not outlive that call.
    const std::optional<std::array<std::uint8_t, 4>>& d_color;
    std::uint32_t d_cells = 0;  // read so far
};

}  // namespace

void nbFDSRasterDisplay::update(TransferStream& stream)
{
    // Disabled records and empty records clear with different flags, and neither reads any
    // further.
    if (!stream.readBool()) {
        clearCells(false);
        return;
    }
    const std::uint32_t total = stream.readUInt();
    if (total == 0) {
        clearCells(true);
        return;
    }
    const bool selected = stream.readBool();
    const bool shown = stream.readBool();
    std::optional<std::array<std::uint8_t, 4>> color;
    if (stream.readBool()) {
        float rgba[4];
        stream.readFloats(rgba, 4);
        // The shared colour is converted to bytes once and used for every block.
        color = std::array<std::uint8_t, 4>{MaterialDisplay::colorByte(rgba[0]), MaterialDisplay::colorByte(rgba[1]),
                                            MaterialDisplay::colorByte(rgba[2]), MaterialDisplay::colorByte(rgba[3])};
    }
    const std::uint32_t groups = stream.readUInt();
    requireItems(stream, groups, kMinGroupBytes, "mesh groups");

    std::vector<CellBlock> blocks;
    RecordReader reader(stream, total, color);
    for (std::uint32_t g = 0; g < groups; ++g) {
        GridDisplay* grid = stream.readObject<GridDisplay>();
        const std::uint32_t m = stream.readUInt();
        requireItems(stream, m, kMinBlockBytes, "cell blocks");
        for (std::uint32_t b = 0; b < m; ++b) reader.readBlock(grid, blocks);
        // The trailing flag adds one block beyond the m that were counted.
        if (stream.readBool()) reader.readBlock(grid, blocks);
    }
    // An empty string means the blocks passed; otherwise the string is the refusal message.
    const std::string fault = checkBlocks(blocks);
    if (!fault.empty()) throw CommandError(fault);
    setCells(selected, shown, blocks);
}

namespace {

constexpr char kRaster[] = "an FDSObjRastDisplay";

void setSelectedMethod(INativeObject* object, TransferStream& stream)
{
    expectObject<FDSRasterDisplay>(object, kRaster).setSelected(stream.readBool());
}

void setShownMethod(INativeObject* object, TransferStream& stream)
{
    expectObject<FDSRasterDisplay>(object, kRaster).setVisible(stream.readBool());
}

void setEnabledMethod(INativeObject* object, TransferStream& stream)
{
    expectObject<FDSRasterDisplay>(object, kRaster).setEnabled(stream.readBool());
}

// Position in this array is the method number the Java side calls.
const InstanceMethod s_methods[] = {&setSelectedMethod, &setShownMethod, &setEnabledMethod};
NativeHeader<nbFDSRasterDisplay> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("vestra.mv.displays.FDSObjRastDisplay", &s_header);

}  // namespace
