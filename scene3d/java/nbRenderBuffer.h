// nbRenderBuffer / nbRenderFile: the Java-driven off-screen targets
// (morvane.scene3d.nativebuffered.RenderBuffer and .RenderFile), made with
// no backing surface, no layout and size 0 x 0.
//
// Update record of RenderBuffer: layout reference, u32 width, u32 height,
// backing ConcreteRenderSurface reference (set in that order). RenderFile's
// adds a string file name (none = empty). File names with unpaired
// surrogates are refused, here and in renderToFile.
// Methods of RenderBuffer: 0 render (viewport reference; none = all).
// Methods of RenderFile: 0 renderToFile (string name, viewport reference;
// writes u8 1 when the file was written, 0 when not), 1 render to the stored
// name (viewport reference; writes the same u8).
// The ARenderSurface and VirtualRenderSurface methods apply to both.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/surface/RenderFile.h"

class nbRenderBuffer : public RenderBuffer, public INativeObject {
public:
    void update(TransferStream& stream) override;
};

class nbRenderFile : public RenderFile, public INativeObject {
public:
    void update(TransferStream& stream) override;
};
