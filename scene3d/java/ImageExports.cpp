// JNI export of morvane.scene3d.nativebuffered.Image: allocate hands the Java
// side the pixels of an Image as a direct buffer (rows bottom-up, BGR, each
// padded to the pitch). The buffer stays valid until the image is allocated
// at another size or destroyed.
#include "bridge/CallGuard.h"
#include "bridge/JavaExceptions.h"
#include "bridge/NativeManager.h"
#include "scene3d/image/Image.h"

#include <jni.h>

#include <string>

using namespace java_exceptions;

// Null when the bitmap cannot be allocated (zero side, out of memory).
extern "C" JNIEXPORT jobject JNICALL Java_morvane_scene3d_nativebuffered_Image_allocate(JNIEnv* env, jclass,
                                                                                       jint imageId, jint width,
                                                                                       jint height)
{
    return guardedCall<jobject>(env, "Image.allocate", nullptr, [&]() -> jobject {
        const auto id = static_cast<std::uint32_t>(imageId);
        INativeObject* object = NativeManager::lookupObject(id);
        auto* image = TransferStream::castObject<Image>(object);
        if (!image) {
            raise(env, kIllegalArgument,
                  "Image.allocate: object " + std::to_string(id) + (object ? " is not an Image" : " does not exist"));
            return nullptr;
        }
        if (width < 0 || height < 0) {
            raise(env, kIllegalArgument,
                  "Image.allocate: negative size " + std::to_string(width) + " x " + std::to_string(height));
            return nullptr;
        }
        if (!image->allocate(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24))
            return nullptr;
        const jlong capacity = static_cast<jlong>(image->getPitch()) * image->height();
        return env->NewDirectByteBuffer(image->getBits(), capacity);
    });
}
