// nbBoundsCalculator: the Java-driven bounds calculator
// (morvane.scene3d.nativebuffered.BoundsCalculator). No update record; six
// methods: 0 getMin, 1 getMax (3 doubles each), 2 reset, 3 addPoint (3
// doubles), 4 addBox (min, max), 5 addObjects (array of Object3D references;
// invisible and null entries are skipped).
#pragma once

#include "bridge/INativeObject.h"
#include "core/BoundsCalculator.h"

class nbBoundsCalculator : public BoundsCalculator<double>, public INativeObject {
public:
    ~nbBoundsCalculator() override = default;
    void update(TransferStream&) override {}
};
