// nbImageEditorToolDisplay: the Java-driven calibration layer of the
// background-image editor
// (vestra.mv.ConfigureBGImageDlg.ImageEditor.ToolDisplay). No methods.
// Update record:
//   u8          active; when 0 nothing follows and nothing changes
//   5 references  camera, text renderer, point tools A, B, C (0 or another
//               kind of object: none)
//   6 f64       image points A, B, C (x, y each)
//   u8          the line starts at A (else at B)
//   3 u8        show A, show B, show C
//   string      label of the line, or none
#pragma once

#include "bridge/INativeObject.h"
#include "mv/ImageEditorToolDisplay.h"

class nbImageEditorToolDisplay : public ImageEditorToolDisplay, public INativeObject {
public:
    ~nbImageEditorToolDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
