/*
 * Turns blocks of grid cell index triples into GridCellPrimitives, each block sharing one
 * attribute set, and keeps a reference to each distinct grid the cells read from, plus the union
 * of the cell boxes. Every change is bracketed by notifyModifying and setModified. Changing the
 * shown or selected flag rebuilds the attribute sets. A disabled display hands out no primitives.
 */
#include "mv/FDSRasterDisplay.h"

#include "math/PolyFace3.h"
#include "mv/GridDisplay.h"
#include "scene3d/prim/PrimCollector.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <algorithm>
#include <utility>

FDSRasterDisplay::~FDSRasterDisplay()
{
    // Cells go before the grids they read from.
    d_cells.clear();
    releaseGrids();
}

void FDSRasterDisplay::releaseGrids()
{
    // d_grids is already empty by the time any unref runs.
    std::vector<GridDisplay*> grids;
    grids.swap(d_grids);
    for (GridDisplay* g : grids) g->unref();
}

// Returns the first problem found as a message, or an empty string. A block without cells passes
// even with no grid. Example: 7 indices give 7 % 3 = 1, so the block has a triple cut short.
std::string FDSRasterDisplay::checkBlocks(const std::vector<CellBlock>& blocks)
{
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const CellBlock& block = blocks[b];
        if (block.cells.empty()) continue;
        if (!block.grid) return "cell block " + std::to_string(b) + " has cells but no grid";
        if (block.cells.size() % 3 != 0) return "cell block " + std::to_string(b) + " has an index triple cut short";
        for (std::size_t c = 0; c < block.cells.size(); c += 3) {
            const std::uint32_t* ijk = &block.cells[c];
            if (!GridCellPrimitive::fits(*block.grid, ijk[0], ijk[1], ijk[2]))
                return "cell " + std::to_string(c / 3) + " (" + std::to_string(ijk[0]) + ", " + std::to_string(ijk[1]) +
                       ", " + std::to_string(ijk[2]) + ") of block " + std::to_string(b) +
                       " lies outside its grid of " + std::to_string(block.grid->coords(0).size()) + " x " +
                       std::to_string(block.grid->coords(1).size()) + " x " +
                       std::to_string(block.grid->coords(2).size()) + " coordinates";
        }
    }
    return std::string();
}

bool FDSRasterDisplay::setCells(bool selected, bool shown, const std::vector<CellBlock>& blocks)
{
    // Checked before anything changes, so a bad block leaves the display as it was; only false is
    // returned, not the message.
    if (!checkBlocks(blocks).empty()) return false;
    std::size_t total = 0;
    for (const CellBlock& block : blocks) total += block.cells.size() / 3;

    // Built aside, then swapped in between the two notifications.
    std::vector<GridCellPrimitive> cells;
    cells.reserve(total);
    std::vector<GridDisplay*> grids;
    BoundingBox3<double> bounds;
    for (const CellBlock& block : blocks) {
        if (block.cells.empty()) continue;
        // One set per non-empty block, opaque only when the block's alpha is 255; it is unref'd
        // once all the block's cells have been given it.
        PrimitiveAttrSet* set = VestraPrimAttrSet::make(PrimKind::kQuads, block.texture, block.color[3] == 255, 1.0f,
                                                        1.0f, selected, shown);
        for (std::size_t c = 0; c < block.cells.size(); c += 3) {
            cells.emplace_back(block.grid, block.cells[c], block.cells[c + 1], block.cells[c + 2], block.color,
                               block.origin, block.scaleS, block.scaleT);
            GridCellPrimitive& cell = cells.back();
            cell.setAttrSet(set);
            double corner[3];
            // The bounds take the corners (0,0,0) and (1,1,1) of each cell.
            cell.corner(0, 0, 0, corner);
            bounds.grow(corner);
            cell.corner(1, 1, 1, corner);
            bounds.grow(corner);
        }
        set->unref();
        // A grid used by several blocks is referenced once.
        if (std::find(grids.begin(), grids.end(), block.grid) == grids.end()) {
            block.grid->ref();
            grids.push_back(block.grid);
        }
    }

    // After the swaps the locals hold the old cells and old grids, released below.
    notifyModifying(0);
    d_cells.swap(cells);
    d_grids.swap(grids);
    d_bounds = bounds;
    d_selected = selected ? 1 : 0;
    d_shown = shown ? 1 : 0;
    d_enabled = 1;
    setModified(0);
    // The old cells go before the grids they read from.
    cells.clear();
    for (GridDisplay* g : grids) g->unref();
    return true;
}

void FDSRasterDisplay::clearCells(bool enabled)
{
    notifyModifying(0);
    d_cells.clear();
    releaseGrids();
    d_bounds.makeEmpty();
    // Unlike setCells, the enabled flag comes from the caller, and the change is announced with
    // kAll.
    d_enabled = enabled ? 1 : 0;
    setModified(kAll);
}

bool FDSRasterDisplay::isVisible() const
{
    // For example, an enabled cell set that is not shown but is selected is visible.
    return d_enabled != 0 && (d_selected != 0 || d_shown != 0);
}

void FDSRasterDisplay::setVisible(bool shown)
{
    const std::uint8_t value = shown ? 1 : 0;
    // An unchanged value sends no notifications and rebuilds nothing.
    if (value == d_shown) return;
    notifyModifying(1);
    d_shown = value;
    refreshAttrSets();
    setModified(1);
}

void FDSRasterDisplay::setSelected(bool selected)
{
    const std::uint8_t value = selected ? 1 : 0;
    if (value == d_selected) return;
    notifyModifying(1);
    d_selected = value;
    refreshAttrSets();
    setModified(1);
}

void FDSRasterDisplay::setEnabled(bool enabled)
{
    const std::uint8_t value = enabled ? 1 : 0;
    if (value == d_enabled) return;
    // The enabled flag is not part of the attribute sets, so they are left as they are.
    notifyModifying(0);
    d_enabled = value;
    setModified(0);
}

void FDSRasterDisplay::refreshAttrSets()
{
    // One set per block, shared by its cells: each old set is looked up
    // once. The old sets stay referenced until the end, so that no address
    // in the table is reused meanwhile.
    // Cells of a block are neighbours, so the last pair is tried first.
    std::vector<std::pair<PrimitiveAttrSet*, PrimitiveAttrSet*>> replaced;
    for (GridCellPrimitive& cell : d_cells) {
        PrimitiveAttrSet* old = cell.getAttrSet();
        // Cells without a set are skipped.
        if (!old) continue;
        PrimitiveAttrSet* fresh = nullptr;
        if (!replaced.empty() && replaced.back().first == old) fresh = replaced.back().second;
        for (std::size_t r = 0; !fresh && r < replaced.size(); ++r)
            if (replaced[r].first == old) fresh = replaced[r].second;
        if (!fresh) {
            // The fresh set copies everything from the old one except the selected and shown
            // flags.
            fresh = VestraPrimAttrSet::make(old->getKind(), old->getTexture(), old->isOpaque(), old->getLineWidth(),
                                            old->getPointSize(), d_selected != 0, d_shown != 0);
            old->ref();
            replaced.emplace_back(old, fresh);
        }
        cell.setAttrSet(fresh);
    }
    // Drops the extra reference taken on each old set and the creation reference of each fresh
    // one.
    for (auto& [from, to] : replaced) {
        from->unref();
        to->unref();
    }
}

BoundsCalculator<double>& FDSRasterDisplay::addBounds(BoundsCalculator<double>& calc)
{
    // With no cells the bounds are empty and nothing is added.
    if (d_bounds.isValid()) calc.addBox(d_bounds);
    return calc;
}

void FDSRasterDisplay::getFaces(std::vector<PolyFace3<double>>& faces)
{
    // Up to six faces per cell.
    faces.reserve(faces.size() + 6 * d_cells.size());
    for (const GridCellPrimitive& cell : d_cells) cell.getFaces(faces);
}

void FDSRasterDisplay::collectPrimitives(PrimCollector& collector)
{
    // Matches getNumPrimitives, which reports 0 while disabled.
    if (!d_enabled) return;
    for (GridCellPrimitive& cell : d_cells) collector.add(&cell);
}

std::uint64_t FDSRasterDisplay::getNumPrimitives()
{
    return d_enabled ? d_cells.size() : 0;
}
