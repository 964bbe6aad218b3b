// JNI export of morvane.scene3d.nativebuffered.Image: allocate gives an Image
// pixels in a direct buffer that Java allocates and owns (rows bottom-up,
// BGR, each padded to the pitch), and the image shows its bitmap over that
// memory, holding the buffer by a global reference while it does. A buffer
// Java still holds is therefore live memory whatever becomes of the image.
#include "bridge/CallGuard.h"
#include "bridge/JavaExceptions.h"
#include "bridge/NativeManager.h"
#include "scene3d/image/Image.h"

#include <jni.h>

#include <climits>
#include <memory>
#include <new>
#include <string>

using namespace java_exceptions;

namespace {

constexpr std::uint32_t kBitsPerPixel = 24;

// The Java buffer whose memory an image's bitmap shows.
class JavaPixels : public Image::PixelKeeper {
public:
    JavaPixels(JavaVM* vm, jobject buffer) : d_vm(vm), d_buffer(buffer) {}
    ~JavaPixels() override
    {
        // Images die in calls, on Java threads; on any other thread the
        // reference is left, which keeps the memory valid all the same.
        JNIEnv* env = nullptr;
        if (d_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK) env->DeleteGlobalRef(d_buffer);
    }
    jobject buffer() const { return d_buffer; }

private:
    JavaVM* d_vm;
    jobject d_buffer;  // global reference
};

// ByteBuffer.allocateDirect(capacity); null with Java's exception pending
// (OutOfMemoryError when direct memory runs out).
jobject newDirectBuffer(JNIEnv* env, jint capacity)
{
    jclass byteBuffer = env->FindClass("java/nio/ByteBuffer");
    if (!byteBuffer) return nullptr;
    jmethodID allocateDirect = env->GetStaticMethodID(byteBuffer, "allocateDirect", "(I)Ljava/nio/ByteBuffer;");
    jobject buffer = allocateDirect ? env->CallStaticObjectMethod(byteBuffer, allocateDirect, capacity) : nullptr;
    env->DeleteLocalRef(byteBuffer);
    return env->ExceptionCheck() ? nullptr : buffer;
}

jobject allocate(JNIEnv* env, std::uint32_t id, jint width, jint height)
{
    const std::string where = "Image.allocate: object " + std::to_string(id);
    INativeObject* object = NativeManager::lookupObject(id);
    auto* image = TransferStream::castObject<Image>(object);
    if (!image) {
        raise(env, kIllegalArgument, where + (object ? " is not an Image" : " does not exist"));
        return nullptr;
    }
    if (width < 0 || height < 0) {
        raise(env, kIllegalArgument,
              where + ": negative size " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);

    // The same size again: the same pixels.
    auto* shown = dynamic_cast<JavaPixels*>(image->pixelKeeper());
    if (shown && image->width() == w && image->height() == h && image->getBitsPerPixel() == kBitsPerPixel) {
        image->setModified(IImage::kAll);
        return env->NewLocalRef(shown->buffer());
    }
    if (w == 0 || h == 0) return nullptr;

    // Everything is settled before the image changes: the size, then Java's buffer.
    const std::uint64_t pitch = Image::pitchFor(w, kBitsPerPixel);
    const std::uint64_t bytes = pitch * h;
    if (bytes > static_cast<std::uint64_t>(INT_MAX)) {
        raise(env, kIllegalArgument,
              where + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels of " +
                  std::to_string(kBitsPerPixel) + " bits need " + std::to_string(bytes) +
                  " bytes, more than a Java buffer holds (" + std::to_string(INT_MAX) + ")");
        return nullptr;
    }
    jobject buffer = newDirectBuffer(env, static_cast<jint>(bytes));
    if (!buffer) return nullptr;
    auto* bits = static_cast<std::uint8_t*>(env->GetDirectBufferAddress(buffer));
    JavaVM* vm = nullptr;
    jobject global = bits && env->GetJavaVM(&vm) == JNI_OK ? env->NewGlobalRef(buffer) : nullptr;
    if (!global) {
        env->DeleteLocalRef(buffer);
        raise(env, kOutOfMemory, where + ": the pixel buffer could not be kept");
        return nullptr;
    }
    std::unique_ptr<JavaPixels> keeper(new (std::nothrow) JavaPixels(vm, global));
    if (!keeper) {
        env->DeleteGlobalRef(global);
        env->DeleteLocalRef(buffer);
        raise(env, kOutOfMemory, where + ": out of native memory");
        return nullptr;
    }
    if (!image->wrapPixels(bits, static_cast<std::uint32_t>(pitch), w, h, kBitsPerPixel, std::move(keeper))) {
        env->DeleteLocalRef(buffer);
        return nullptr;
    }
    return buffer;
}

}  // namespace

// Null when no bitmap can be made (a zero side, no memory for its header).
extern "C" JNIEXPORT jobject JNICALL Java_morvane_scene3d_nativebuffered_Image_allocate(JNIEnv* env, jclass,
                                                                                        jint imageId, jint width,
                                                                                        jint height)
{
    return guardedCall<jobject>(env, "Image.allocate", nullptr,
                                [&] { return allocate(env, static_cast<std::uint32_t>(imageId), width, height); });
}
