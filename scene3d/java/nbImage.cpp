/*
 * Gives Java two methods on an nbImage: one reports the row pitch and where each colour channel
 * sits in a pixel, the other sets the image's source name.
 */
#include "scene3d/java/nbImage.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"

#include <FreeImage.h>

#include <string>

namespace {

void layout(INativeObject* object, TransferStream& stream)
{
    nbImage& image = expectObject<nbImage>(object, "an Image");
    stream.writeUInt(image.getPitch());
    // FreeImage's FI_RGBA_ constants give each channel's byte index within a pixel, so Java reads
    // the channel order from here and does not assume one.
    stream.writeByte(FI_RGBA_RED);
    stream.writeByte(FI_RGBA_GREEN);
    stream.writeByte(FI_RGBA_BLUE);
}

void setSourceName(INativeObject* object, TransferStream& stream)
{
    nbImage& image = expectObject<nbImage>(object, "an Image");
    image.setSourceName(stream.readName().value_or(std::string()));
}

const InstanceMethod s_methods[] = {&layout, &setSourceName};
NativeHeader<nbImage> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Image", &s_header);

}  // namespace
