/*
 * Reads a grid's update record into a local Content and hands it to setContent in one call. The
 * Content holds the draw properties, the box, three coordinate lists, optional quads with their
 * material, the outline and grid-line flags and colours, and the camera.
 */
#include "mv/java/nbGridDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/MaterialDisplay.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/view/Camera.h"

#include <string>

namespace {

// A u32 count of items of `itemBytes` each, refused when the rest of the
// batch cannot hold them.
std::uint32_t readCount(TransferStream& stream, std::size_t itemBytes, const char* what)
{
    const std::uint32_t n = stream.readUInt();
    // The count is widened to 64 bits before multiplying; for example, 3 quads of 12 doubles need
    // 288 bytes.
    if (std::uint64_t(n) * itemBytes > stream.bytesLeft())
        throw CommandError(std::to_string(n) + " " + what + " need " + std::to_string(std::uint64_t(n) * itemBytes) +
                           " bytes; " + std::to_string(stream.bytesLeft()) + " are left");
    return n;
}

void readDoubleList(TransferStream& stream, std::vector<double>& list, const char* what)
{
    list.resize(readCount(stream, sizeof(double), what));
    // readDoubles is skipped for an empty list.
    if (!list.empty()) stream.readDoubles(list.data(), list.size());
}

}  // namespace

void nbGridDisplay::update(TransferStream& stream)
{
    Content c;
    c.drawProps = stream.readObject<VestraDrawProps>();
    double box[6];
    stream.readDoubles(box, 6);
    // The six doubles are two corner points of three values each.
    c.box.set(box, box + 3);
    readDoubleList(stream, c.coords[kX], "x coordinates");
    readDoubleList(stream, c.coords[kY], "y coordinates");
    readDoubleList(stream, c.coords[kZ], "z coordinates");
    c.showQuads = stream.readBool();
    // The material and the quads appear in the record only when showQuads is set.
    if (c.showQuads) {
        c.material = stream.readObject<MaterialDisplay>();
        c.quads.resize(readCount(stream, 12 * sizeof(double), "quads"));
        // readCount checked for twelve doubles per quad.
        for (auto& q : c.quads) stream.readDoubles(q.data(), q.size());
    }
    c.showOutline = stream.readBool();
    c.showGridLines = stream.readBool();
    stream.readFloats(c.outlineColor, 4);
    stream.readFloats(c.gridColor, 4);
    c.camera = stream.readObject<Camera>();
    setContent(c);
}

namespace {
NativeHeader<nbGridDisplay> s_header;
ClassRegistration s_registration("vestra.mv.displays.GridDisplay", &s_header);
}  // namespace
