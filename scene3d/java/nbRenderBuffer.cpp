/*
 * Binds two Java keys, RenderBuffer and RenderFile, to their native objects. Both update records
 * begin with the same target fields, which TargetRecord reads in full before applying them, and a
 * RenderFile record then adds a file name. RenderBuffer's one method renders into the buffer;
 * RenderFile's two render to a given name or to its stored one and write back a bool.
 * exportProgress packs the running export's tile counts into one jlong.
 */
#include "scene3d/java/nbRenderBuffer.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/surface/Viewport.h"
#include "scene3d/view/ISceneLayout.h"

#include <jni.h>

#include <string>

namespace {

// The part both records share; read whole before anything changes.
struct TargetRecord {
    ISceneLayout* layout;
    std::uint32_t width;
    std::uint32_t height;
    ConcreteRenderSurface* backing;

    // Members initialise in declaration order, which is the record's field order: layout, width,
    // height, backing.
    explicit TargetRecord(TransferStream& stream)
        : layout(stream.readObject<ISceneLayout>()), width(stream.readUInt()), height(stream.readUInt()),
          backing(stream.readObject<ConcreteRenderSurface>())
    {
    }
    // Runs only after the constructor has read every field, so a buffer is never given part of a
    // record.
    void applyTo(RenderBuffer& buffer) const
    {
        buffer.setSceneLayout(layout);
        buffer.setSize(width, height);
        buffer.setBackingSurface(backing);
    }
};

void renderBufferMethod(INativeObject* object, TransferStream& stream)
{
    RenderBuffer& buffer = expectObject<RenderBuffer>(object, "a RenderBuffer");
    if (auto* viewport = stream.readObject<Viewport>())
        buffer.render(*viewport);
    else
        buffer.render();
}

void renderToFileMethod(INativeObject* object, TransferStream& stream)
{
    RenderFile& file = expectObject<RenderFile>(object, "a RenderFile");
    // A null string gives the empty name.
    const std::string name = stream.readName().value_or(std::string());
    auto* viewport = stream.readObject<Viewport>();
    // Room for the one-byte result is asked for before renderToFile runs, since the render happens
    // inside writeBool's argument.
    stream.requireRoom(1);
    stream.writeBool(file.renderToFile(name, viewport));
}

void renderFileMethod(INativeObject* object, TransferStream& stream)
{
    RenderFile& file = expectObject<RenderFile>(object, "a RenderFile");
    auto* viewport = stream.readObject<Viewport>();
    stream.requireRoom(1);
    // Method 1 renders to the name set by the latest update record, not one read here.
    stream.writeBool(file.renderToFile(file.getFileName(), viewport));
}

const InstanceMethod s_bufferMethods[] = {&renderBufferMethod};
NativeHeader<nbRenderBuffer> s_bufferHeader{MethodTables(s_bufferMethods)};
ClassRegistration s_bufferRegistration("morvane.scene3d.nativebuffered.RenderBuffer", &s_bufferHeader);

const InstanceMethod s_fileMethods[] = {&renderToFileMethod, &renderFileMethod};
NativeHeader<nbRenderFile> s_fileHeader{MethodTables(s_fileMethods)};
ClassRegistration s_fileRegistration("morvane.scene3d.nativebuffered.RenderFile", &s_fileHeader);

}  // namespace

void nbRenderBuffer::update(TransferStream& stream)
{
    // The temporary reads the whole target record, then applies it.
    TargetRecord(stream).applyTo(*this);
}

void nbRenderFile::update(TransferStream& stream)
{
    // Both the target fields and the name are read before applyTo changes anything.
    const TargetRecord record(stream);
    const std::string name = stream.readName().value_or(std::string());
    record.applyTo(*this);
    setFileName(name);
}

// Tiles drawn and tiles in all of the export in progress, as (done << 32) |
// total; 0 when none runs. Reads two atomics and nothing else, so it may be
// called from any thread while an export runs on another.
extern "C" JNIEXPORT jlong JNICALL Java_morvane_scene3d_nativebuffered_RenderFile_exportProgress(JNIEnv*, jclass)
{
    const VirtualRenderSurface::Progress progress = VirtualRenderSurface::progress();
    // Example: 3 of 10 tiles done gives (3 << 32) | 10 = 12884901898; Java takes done from the
    // high half and total from the low half.
    return static_cast<jlong>((static_cast<std::uint64_t>(progress.done) << 32) | progress.total);
}
