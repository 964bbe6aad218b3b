// nbModelScene: the Java-driven model scene (vestra.mv.ModelScene).
//
// Update record:
//   camera reference, background reference, draw properties reference
//   (a VestraDrawProps; none keeps the current ones), u8 use transform, and
//   when it is non-zero 16 f64 transform (column-major, as GL loads it) and
//   16 f64 inverse transform (row-major, applied to the culling volume).
// Methods (nothing written back):
//   0 addRenderables      array of references (IRenderable)
//   1 removeRenderables   array of references (IRenderable)
//   2 addSceneObjects     array of references (ISceneObject)
//   3 removeSceneObjects  array of references (ISceneObject)
//   4 clear
//   5 setImmediate        u8
// References that resolve to nothing or to an object of another kind are
// skipped.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/ModelScene.h"

class nbModelScene : public ModelScene, public INativeObject {
public:
    ~nbModelScene() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
