/*
 * Gives the Java Image two instance methods. layout reports the row pitch and FreeImage's in-pixel
 * byte positions of red, green and blue. setSourceName stores a name. Both methods go through
 * self(), which casts the bridge object to an nbImage or throws.
 */
#include "scene3d/nbImage.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"

#include <FreeImage.h>

#include <string>

namespace {

nbImage& self(INativeObject* object)
{
    auto* image = TransferStream::castObject<nbImage>(object);
    // The error names the object's id, so a wrong target is reported instead of being
    // dereferenced.
    if (!image) throw CommandError("object " + std::to_string(object->d_objectId) + " is not an Image");
    return *image;
}

void layout(INativeObject* object, TransferStream& stream)
{
    nbImage& image = self(object);
    // Reply: a u32 pitch, then one byte each for the red, green and blue offsets within a pixel.
    stream.writeUInt(image.getPitch());
    stream.writeByte(FI_RGBA_RED);
    stream.writeByte(FI_RGBA_GREEN);
    stream.writeByte(FI_RGBA_BLUE);
}

void setSourceName(INativeObject* object, TransferStream& stream)
{
    nbImage& image = self(object);
    // A missing string sets an empty source name.
    image.setSourceName(stream.readString().value_or(std::string()));
}

const InstanceMethod s_methods[] = {&layout, &setSourceName};
NativeHeader<nbImage> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Image", &s_header);

}  // namespace
