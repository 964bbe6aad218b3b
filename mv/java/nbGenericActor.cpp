/*
 * Maps the Java generic actor's numbered methods onto a GenericActor through the table at the end,
 * where each entry's position is its method number. Every entry first resolves the object as a
 * GenericActor, so a wrong object is refused even by entries that do nothing. Entries for data
 * this class ignores still consume their bytes, so the next call starts in the right place.
 */
#include "mv/java/nbGenericActor.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"

namespace {

constexpr char kActor[] = "a GenericActor";

GenericActor& actor(INativeObject* object)
{
    return expectObject<GenericActor>(object, kActor);
}

// Skips bytes that carry nothing for this class, all or none.
void skip(TransferStream& stream, std::size_t bytes)
{
    // require checks that all the bytes are present before the cursor moves, so a short batch
    // skips nothing.
    stream.require(bytes);
    stream.d_in += bytes;
}

void clearElements(INativeObject* object, TransferStream&)
{
    actor(object).clearElements();
}

void updateBounds(INativeObject* object, TransferStream&)
{
    actor(object).updateBounds();
}

// Only checks the object's type.
void nothing(INativeObject* object, TransferStream&)
{
    actor(object);
}

void setVisible(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    // Any nonzero byte means visible.
    a.setVisible(stream.readByte() != 0);
}

template <std::size_t Bytes> void unused(INativeObject* object, TransferStream& stream)
{
    actor(object);
    skip(stream, Bytes);
}

void unusedBlock(INativeObject* object, TransferStream& stream)
{
    actor(object);
    // The length can be any u32; skip refuses it when the batch holds fewer bytes.
    const std::uint32_t n = stream.readUInt();
    skip(stream, n);
}

// Each element is read whole before it is added: a short record adds nothing.
void addPoint(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    GenericActor::Point p;
    stream.readFloats(p.color, 4);
    stream.readDoubles(p.pos, 3);
    a.addPoint(p);
}

void addLine(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    GenericActor::Line l;
    stream.readFloats(l.color, 4);
    stream.readDoubles(l.start, 3);
    stream.readDoubles(l.end, 3);
    a.addLine(l);
}

void addQuad(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    GenericActor::Quad q;
    stream.readFloats(q.color, 4);
    stream.readDoubles(q.normal, 3);
    // The 12 doubles fill the 4 x 3 vertex array in row order.
    stream.readDoubles(&q.verts[0][0], 12);
    a.addQuad(q);
}

void addTriangle(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    GenericActor::Triangle t;
    stream.readFloats(t.color, 4);
    stream.readDoubles(t.normal, 3);
    stream.readDoubles(&t.verts[0][0], 9);
    a.addTriangle(t);
}

void setWireframe(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    a.setWireframe(stream.readByte() != 0);
}

void setLineWidth(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    a.setLineWidth(stream.readDouble());
}

void setPointSize(INativeObject* object, TransferStream& stream)
{
    GenericActor& a = actor(object);
    a.setPointSize(stream.readDouble());
}

// The index is the method number; gaps keep their slots with nothing or unused entries.
const InstanceMethod s_methods[] = {
    &clearElements, &updateBounds, &nothing,   &setVisible,  &nothing,      &unused<4>, &unusedBlock,
    &addPoint,      &addLine,      &addQuad,   &addTriangle, &nothing,      &nothing,   &unused<1>,
    &setWireframe,  &setLineWidth, &unused<8>, &unused<16>,  &setPointSize,
};
// Guards the count so that a dropped entry cannot shift the later method numbers.
static_assert(sizeof s_methods / sizeof s_methods[0] == 19, "the Java class declares 19 methods");
NativeHeader<nbGenericActor> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.GenericActor", &s_header);

}  // namespace
