/*
 * Decodes the three model image displays. All of them begin with the shared calibration record
 * that readCalibration reads. The buffer kind then adds an image reference, and the file kind adds
 * a name. Each update finishes reading the stream before it calls any setter. The three classes
 * are registered under their Java class names.
 */
#include "mv/java/nbModelImageDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "scene3d/image/IImage.h"

// The visible flag comes first. Then come ten f64 values in fixed order: model x and y, anchor
// pixel, two reference pixels, reference distance and elevation.
ModelImageDisplay::Calibration readCalibration(TransferStream& stream, bool& visible)
{
    visible = stream.readBool();
    double v[10];
    stream.readDoubles(v, 10);
    ModelImageDisplay::Calibration c;
    c.modelX = v[0];
    c.modelY = v[1];
    c.anchorX = v[2];
    c.anchorY = v[3];
    c.refX1 = v[4];
    c.refY1 = v[5];
    c.refX2 = v[6];
    c.refY2 = v[7];
    c.refDistance = v[8];
    c.elevation = v[9];
    // Opacity is a single f32 after the ten f64 values, so changing its width shifts every field
    // after it.
    c.opacity = stream.readFloat();
    return c;
}

void nbModelImageDisplay::update(TransferStream& stream)
{
    bool visible = false;
    const Calibration c = readCalibration(stream, visible);
    setCalibration(visible, c);
}

void nbBufferModelImageDisplay::update(TransferStream& stream)
{
    bool visible = false;
    const Calibration c = readCalibration(stream, visible);
    // The image reference is read before any setter, so the record is fully consumed first. A 0
    // reference gives no image.
    IImage* image = stream.readObject<IImage>();
    setCalibration(visible, c);
    setImage(image);
}

void nbFileModelImageDisplay::update(TransferStream& stream)
{
    bool visible = false;
    const Calibration c = readCalibration(stream, visible);
    // The name is looked up as an ImageManager entry, otherwise as a file. A missing name means
    // none.
    const std::optional<std::string> name = stream.readName();
    setCalibration(visible, c);
    setFile(name);
}

namespace {
NativeHeader<nbModelImageDisplay> s_header;
ClassRegistration s_registration("vestra.mv.displays.ModelImageDisplay", &s_header);
NativeHeader<nbBufferModelImageDisplay> s_bufferHeader;
ClassRegistration s_bufferRegistration("vestra.mv.displays.BufferModelImageDisplay", &s_bufferHeader);
NativeHeader<nbFileModelImageDisplay> s_fileHeader;
ClassRegistration s_fileRegistration("vestra.mv.displays.FileModelImageDisplay", &s_fileHeader);
}  // namespace
