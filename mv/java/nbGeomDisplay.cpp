/*
 * Builds a display's geometry from one update record. The header gives the flags, the texture
 * origin and four counts, which are checked against the bytes left before anything is reserved.
 * RecordReader then reads quads, triangles, lines and points, in that order, into a local
 * GeomPrimSet. It turns each record into vertices and an attribute set, which it reuses while
 * consecutive records agree. setGeometry receives the set only after every record is read, so a
 * refused record leaves the display unchanged. Two registered methods toggle selection and
 * visibility.
 */
#include "mv/java/nbGeomDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "mv/MaterialDisplay.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <string>

namespace {

// Indexed by the PrimKind value given to read, so its order has to follow PrimKind's values.
const char* const kKindNames[4] = {"point", "line", "triangle", "quad"};

// Reads the primitive records of one update into a GeomPrimSet. Records in
// a row mostly share their attributes, so the last set made is kept.
class RecordReader {
public:
    RecordReader(TransferStream& stream, GeomPrimSet& prims, bool shown, bool selected, const float origin[3])
        : d_stream(stream), d_prims(prims), d_shown(shown), d_selected(selected), d_origin(origin)
    {
    }
    // Drops the reference held on the last attribute set made.
    ~RecordReader()
    {
        if (d_set) d_set->unref();
    }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    void read(std::uint32_t kind, std::uint32_t numVerts, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) readRecord(kind, numVerts, i);
    }

private:
    // Reads every field of the record, as its layout fixes, before checking it. pos holds up to
    // four vertices, and update passes a numVerts of at most 4.
    void readRecord(std::uint32_t kind, std::uint32_t numVerts, std::uint32_t index)
    {
        MaterialDisplay* material = d_stream.readObject<MaterialDisplay>();
        const bool hasColor = d_stream.readByte() != 0;
        float rgba[4] = {0, 0, 0, 0};
        if (hasColor) d_stream.readFloats(rgba, 4);
        const float lineWidth = d_stream.readFloat();
        const float pointSize = d_stream.readFloat();
        double normal[3];
        d_stream.readDoubles(normal, 3);
        double pos[12];
        d_stream.readDoubles(pos, 3 * numVerts);
        if (!hasColor && !material)
            throw CommandError(std::string(kKindNames[kind]) + " record " + std::to_string(index) +
                               " has neither a colour nor a material display");

        std::uint8_t color[4];
        if (hasColor) {
            for (int k = 0; k < 4; ++k) color[k] = MaterialDisplay::colorByte(rgba[k]);
        } else {
            for (int k = 0; k < 4; ++k) color[k] = material->getColor()[k];
        }
        Material* texture = material && material->isTextured() ? material->getMaterial() : nullptr;
        // Opaque only when the alpha byte is exactly 255.
        PrimitiveAttrSet* set = attrSet(kind, texture, color[3] == 255, lineWidth, pointSize);

        // Only the first numVerts vertices are filled and used.
        Vertex v[4];
        for (std::uint32_t i = 0; i < numVerts; ++i) {
            v[i].setPos(float(pos[3 * i]), float(pos[3 * i + 1]), float(pos[3 * i + 2]));
            v[i].setNormal(float(normal[0]), float(normal[1]), float(normal[2]));
            v[i].setColor(color[0], color[1], color[2], color[3]);
        }
        Primitive* made = nullptr;
        // Any kind other than points, lines or triangles adds a quad.
        switch (kind) {
        case PrimKind::kPoints:
            made = d_prims.addPoint(set, v[0]);
            break;
        case PrimKind::kLines:
            made = d_prims.addLine(set, v[0], v[1]);
            break;
        case PrimKind::kTriangles:
            made = d_prims.addTriangle(set, v[0], v[1], v[2]);
            break;
        default:
            made = d_prims.addQuad(set, v[0], v[1], v[2], v[3]);
            break;
        }
        // Texture coordinates come from the update's origin and the material's tile sizes.
        if (texture) GeomPrimSet::mapTexture(*made, d_origin, material->getTileWidth(), material->getTileHeight());
    }

    // Returns the cached set while kind, texture, opacity and both sizes match, comparing the
    // sizes by floatKey; otherwise it releases the cached set and makes a new one. For example,
    // ten records with one material and the same widths make only one set.
    PrimitiveAttrSet* attrSet(std::uint32_t kind, Material* texture, bool opaque, float lineWidth, float pointSize)
    {
        if (!d_set || kind != d_kind || texture != d_texture || opaque != d_opaque ||
            PrimitiveAttrSet::floatKey(lineWidth) != PrimitiveAttrSet::floatKey(d_lineWidth) ||
            PrimitiveAttrSet::floatKey(pointSize) != PrimitiveAttrSet::floatKey(d_pointSize)) {
            if (d_set) d_set->unref();
            // Selection and visibility are fixed into each set when it is created.
            d_set = VestraPrimAttrSet::make(kind, texture, opaque, lineWidth, pointSize, d_selected, d_shown);
            d_kind = kind;
            d_texture = texture;
            d_opaque = opaque;
            d_lineWidth = lineWidth;
            d_pointSize = pointSize;
        }
        return d_set;
    }

    TransferStream& d_stream;
    GeomPrimSet& d_prims;
    const bool d_shown;
    const bool d_selected;
    // Points at update's origin array and is valid only during that call.
    const float* d_origin;
    // The last set made, with the values it was made from.
    PrimitiveAttrSet* d_set = nullptr;
    std::uint32_t d_kind = 0;
    Material* d_texture = nullptr;
    bool d_opaque = true;
    float d_lineWidth = 0;
    float d_pointSize = 0;
};

}  // namespace

void nbGeomDisplay::update(TransferStream& stream)
{
    const bool shown = stream.readByte() != 0;
    const bool selected = stream.readByte() != 0;
    float origin[3];
    stream.readFloats(origin, 3);
    std::uint32_t counts[4];
    stream.readUInts(counts, 4);
    std::uint64_t least = 0;
    // The constant widens each count to 64 bits. A quad record is at least 133 bytes (its listed
    // fields, with no colour and 12 f64 vertices), so 10 quads need 1330 bytes.
    for (int i = 0; i < 4; ++i) least += counts[i] * kMinRecordBytes[i];
    if (least > stream.bytesLeft())
        throw CommandError(std::to_string(counts[0]) + " quads, " + std::to_string(counts[1]) + " triangles, " +
                           std::to_string(counts[2]) + " lines and " + std::to_string(counts[3]) +
                           " points need at least " + std::to_string(least) + " bytes; " +
                           std::to_string(stream.bytesLeft()) + " are left");

    // Built aside and swapped in whole: a refused record changes nothing.
    GeomPrimSet prims;
    prims.clear(counts[kQuads], counts[kTriangles], counts[kLines], counts[kPoints]);
    {
        RecordReader reader(stream, prims, shown, selected, origin);
        // The order of these calls is the record order; changing it misreads the batch.
        reader.read(PrimKind::kQuads, 4, counts[kQuads]);
        reader.read(PrimKind::kTriangles, 3, counts[kTriangles]);
        reader.read(PrimKind::kLines, 2, counts[kLines]);
        reader.read(PrimKind::kPoints, 1, counts[kPoints]);
    }
    setGeometry(shown, selected, counts, prims);
}

namespace {

constexpr char kGeomDisplay[] = "a GeomDisplay";

void setSelectedMethod(INativeObject* object, TransferStream& stream)
{
    GeomDisplay& display = expectObject<GeomDisplay>(object, kGeomDisplay);
    display.setSelected(stream.readByte() != 0);
}

void setShownMethod(INativeObject* object, TransferStream& stream)
{
    GeomDisplay& display = expectObject<GeomDisplay>(object, kGeomDisplay);
    display.setVisible(stream.readByte() != 0);
}

// Array position is the Java method number.
const InstanceMethod s_methods[] = {&setSelectedMethod, &setShownMethod};
NativeHeader<nbGeomDisplay> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("vestra.mv.displays.GeomDisplay", &s_header);

}  // namespace
