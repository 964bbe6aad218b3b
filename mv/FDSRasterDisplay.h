// FDSRasterDisplay: a set of cells of FDS meshes (blocked cells, result
// rasters) shown as filled boxes in a model scene. Each cell is a
// GridCellPrimitive on a grid display; the cells go into the scene's
// primitive tree like the geometry of a GeomDisplay.
//
// Cells come in blocks: the cells of one block lie on one grid and share a
// colour, a texture (a Material), a texture origin and scales, and one
// interned attribute set that also carries the display's selection and
// visibility.
//
// The display holds a counted reference to every grid its cells lie on, so
// a grid deleted from the Java side stays while cells read from it.
//
// Notifications (see ModelScene): new cells are announced with
// notifyModifying(0) / setModified(0) (all bits when the display empties);
// selection and visibility, which keep the bounds, with notifyModifying(1) /
// setModified(1) around the refresh of the attribute sets; enabling with
// notifyModifying(0) / setModified(0).
#pragma once

#include "core/ISceneObject.h"
#include "mv/GridCellPrimitive.h"

#include <cstdint>
#include <string>
#include <vector>

class GridDisplay;
class Material;

class FDSRasterDisplay : public ISceneObject {
public:
    // One block of cells as a record gives it.
    struct CellBlock {
        GridDisplay* grid = nullptr;  // needed when the block has cells
        Material* texture = nullptr;  // textured when set
        std::uint8_t color[4] = {255, 255, 255, 255};
        float origin[3] = {0, 0, 0};  // texture origin
        float scaleS = 1.0f;          // texture scales: 1 / tile size
        float scaleT = 1.0f;
        std::vector<std::uint32_t> cells;  // i, j, k per cell
    };

    FDSRasterDisplay() = default;
    // Drops the cells, then the grids.
    ~FDSRasterDisplay() override;

    // Why the blocks cannot be shown: a block with cells but no grid, or a
    // cell outside its grid's coordinate lists; "" when they can.
    static std::string checkBlocks(const std::vector<CellBlock>& blocks);

    // Replaces every cell with those of the blocks, selected and shown as
    // given. False, changing nothing, when checkBlocks finds a fault.
    bool setCells(bool selected, bool shown, const std::vector<CellBlock>& blocks);
    // Drops every cell and sets the enabled flag; selection and visibility stay.
    void clearCells(bool enabled);

    // Enabled and (selected or shown).
    bool isVisible() const override;
    // Sets "shown"; a change refreshes the attribute sets.
    void setVisible(bool shown) override;
    // A change refreshes the attribute sets.
    void setSelected(bool selected);
    void setEnabled(bool enabled);
    bool isShown() const { return d_shown != 0; }
    bool isSelected() const { return d_selected != 0; }
    bool isEnabled() const { return d_enabled != 0; }

    // The union of the cells' boxes.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // The six faces of every cell, in cell order.
    void getFaces(std::vector<PolyFace3<double>>& faces) override;
    // Every cell, in order, while enabled.
    void collectPrimitives(PrimCollector& collector) override;
    std::uint64_t getNumPrimitives() override;

    const std::vector<GridCellPrimitive>& cells() const { return d_cells; }
    const std::vector<GridDisplay*>& grids() const { return d_grids; }
    const BoundingBox3<double>& bounds() const { return d_bounds; }

private:
    void refreshAttrSets();
    void releaseGrids();

    BoundingBox3<double> d_bounds;
    std::vector<GridCellPrimitive> d_cells;  // never grows in place: the tree points at them
    std::vector<GridDisplay*> d_grids;       // counted, each once
    std::uint8_t d_selected = 0;
    std::uint8_t d_shown = 1;
    std::uint8_t d_enabled = 0;
};
