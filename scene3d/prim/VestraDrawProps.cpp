/*
 * Copies, creates and bulk-sets the viewer's draw flags, each path ending in a setModified(kAll)
 * notification.
 */
#include "scene3d/prim/VestraDrawProps.h"

void VestraDrawProps::copyFrom(const PrimTreeDrawProps& other)
{
    PrimTreeDrawProps::copyFrom(other);
    // Only a VestraDrawProps source carries the four extra flags; copied from a plain
    // PrimTreeDrawProps, they keep their values.
    if (const auto* vestra = dynamic_cast<const VestraDrawProps*>(&other)) {
        d_lighting = vestra->d_lighting;
        d_lightAtEye = vestra->d_lightAtEye;
        d_wireframe = vestra->d_wireframe;
        d_outlines = vestra->d_outlines;
        setModified(kAll);
    }
}

VestraDrawProps* VestraDrawProps::create() const
{
    // A default-valued instance, not a copy; drawSelectionLevel follows it with copyFrom.
    return new VestraDrawProps();
}

void VestraDrawProps::setAll(bool lighting, bool lightAtEye, bool wireframe, bool outlines, bool textures)
{
    d_lighting = lighting;
    d_lightAtEye = lightAtEye;
    d_wireframe = wireframe;
    d_outlines = outlines;
    d_textures = textures;
    setModified(kAll);
}
