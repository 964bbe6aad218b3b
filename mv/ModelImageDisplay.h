// ModelImageDisplay: a raster picture (a scanned floor plan, say) laid flat
// into the model so that geometry can be traced over it. It is placed by a
// two-point calibration: two reference points marked on the image whose
// real distance is known give the scale; an anchor pixel goes to a model
// point; the picture lies in the plane z = elevation, not rotated, its pixel
// rows along the model's x axis and row 0 at the bottom.
//
// Placement, with L the pixel distance of the reference points and
// s = refDistance / L (model units per image pixel):
//   | s 0 0 modelX - s anchorX |
//   | 0 s 0 modelY - s anchorY |
//   | 0 0 1 elevation          |
//   | 0 0 0 1                  |
// A calibration that gives no finite placement (coinciding reference
// points, non-finite values) leaves the display unplaced: it is then
// invisible, draws nothing and has no bounds until a usable calibration
// comes.
//
// The opacity is the alpha of the picture: below 1 (or an image with an
// alpha channel) puts it into the blended pass. It is drawn unlit.
// Textures are compressed and filtered trilinearly; displays showing the
// same image share its textures.
#pragma once

#include "scene3d/image/RasterObj.h"

class ModelImageDisplay : public RasterObj {
public:
    struct Calibration {
        double modelX = 0, modelY = 0;    // model point of the anchor
        double anchorX = 0, anchorY = 0;  // image pixels
        double refX1 = 0, refY1 = 0;      // reference points, image pixels
        double refX2 = 1, refY2 = 0;
        double refDistance = 1;  // between the reference points, model units
        double elevation = 0;    // z of the image plane
        float opacity = 1;
    };

    // Unplaced until the first calibration.
    ModelImageDisplay();
    ~ModelImageDisplay() override = default;

    // Stores the visibility and calibration, places the picture and marks
    // everything changed.
    void setCalibration(bool visible, const Calibration& calibration);
    const Calibration& getCalibration() const { return d_calibration; }
    // Model units per image pixel; infinite or NaN when the reference
    // points coincide.
    double getScale() const;
    // Whether the last calibration gave a placement.
    bool isPlaced() const { return d_placed; }

    // Shown and placed.
    bool isVisible() const override;
    // The placed corners; nothing while unplaced.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // The passes of the picture, unlit.
    bool render(RenderSurface* surface) override;
    bool renderBlended(RenderSurface* surface) override;

private:
    Calibration d_calibration;
    bool d_placed = false;
};
