// JNI exports of vestra.mv.Object3DPicker: the ray pick and the frustum pick.
//
// Result: a direct buffer that Java allocates (ByteBuffer.allocateDirect), so
// the garbage collector frees it, in the machine's byte order: the number of
// hits n, then n object identifiers, u32 each; an object without a live
// identifier is reported as 0. No hit gives null. Caller errors raise
// IllegalArgumentException or IllegalStateException and return null; so
// does a call made while another call into the library is in progress.
#include "bridge/CallGuard.h"
#include "bridge/JavaExceptions.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/Object3DPicker.h"

#include <jni.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace java_exceptions;

namespace {

// The picker named by `id`, or null with IllegalArgumentException raised.
Object3DPicker* resolvePicker(JNIEnv* env, const std::string& where, jint id)
{
    const auto key = static_cast<std::uint32_t>(id);
    INativeObject* object = NativeManager::lookupObject(key);
    auto* picker = TransferStream::castObject<Object3DPicker>(object);
    if (!picker)
        raise(env, kIllegalArgument,
              where + ": object " + std::to_string(key) + (object ? " is not an Object3DPicker" : " does not exist"));
    return picker;
}

// Raises the exception that fits a refusal: the picker's or the scene's
// state, or the caller's values.
void raiseRefusal(JNIEnv* env, const std::string& where, jint id, Object3DPicker::Refusal refusal)
{
    using Refusal = Object3DPicker::Refusal;
    const bool state =
        refusal == Refusal::kNoScene || refusal == Refusal::kNoCamera || refusal == Refusal::kCameraCannotPlace;
    raise(env, state ? kIllegalState : kIllegalArgument,
          where + ": picker " + std::to_string(static_cast<std::uint32_t>(id)) + ": " +
              Object3DPicker::describe(refusal));
}

std::uint32_t identifierOf(Object3D* object)
{
    auto* native = dynamic_cast<INativeObject*>(object);
    return native ? NativeManager::lookupId(native) : 0;
}

// ByteBuffer.allocateDirect(count + 1 values) in native order, filled; null
// for no hit, or with Java's exception pending.
jobject resultBuffer(JNIEnv* env, const std::string& where, const std::vector<std::uint32_t>& ids)
{
    if (ids.empty()) return nullptr;
    const std::uint64_t bytes = (static_cast<std::uint64_t>(ids.size()) + 1) * 4;
    if (bytes > static_cast<std::uint64_t>(INT_MAX)) {
        raise(env, kIllegalState, where + ": " + std::to_string(ids.size()) + " hits do not fit in a Java buffer");
        return nullptr;
    }
    // Each lookup that fails leaves its exception pending, and nothing more
    // may be asked of the JVM then.
    jclass byteBuffer = env->FindClass("java/nio/ByteBuffer");
    if (!byteBuffer) return nullptr;
    jmethodID allocateDirect = env->GetStaticMethodID(byteBuffer, "allocateDirect", "(I)Ljava/nio/ByteBuffer;");
    jmethodID order =
        allocateDirect ? env->GetMethodID(byteBuffer, "order", "(Ljava/nio/ByteOrder;)Ljava/nio/ByteBuffer;") : nullptr;
    jobject buffer =
        order ? env->CallStaticObjectMethod(byteBuffer, allocateDirect, static_cast<jint>(bytes)) : nullptr;
    env->DeleteLocalRef(byteBuffer);
    if (env->ExceptionCheck() || !buffer) return nullptr;

    auto* out = static_cast<std::uint8_t*>(env->GetDirectBufferAddress(buffer));
    if (!out) {
        env->DeleteLocalRef(buffer);
        raise(env, kIllegalState, where + ": the result buffer has no address");
        return nullptr;
    }
    const auto count = static_cast<std::uint32_t>(ids.size());
    std::memcpy(out, &count, 4);
    std::memcpy(out + 4, ids.data(), 4 * ids.size());

    // In the machine's order, as the values were written.
    jclass byteOrder = env->FindClass("java/nio/ByteOrder");
    jmethodID nativeOrder =
        byteOrder ? env->GetStaticMethodID(byteOrder, "nativeOrder", "()Ljava/nio/ByteOrder;") : nullptr;
    jobject machine = nativeOrder ? env->CallStaticObjectMethod(byteOrder, nativeOrder) : nullptr;
    if (byteOrder) env->DeleteLocalRef(byteOrder);
    if (env->ExceptionCheck() || !machine) {
        env->DeleteLocalRef(buffer);
        return nullptr;
    }
    jobject same = env->CallObjectMethod(buffer, order, machine);
    env->DeleteLocalRef(machine);
    if (env->ExceptionCheck()) {
        env->DeleteLocalRef(buffer);
        return nullptr;
    }
    if (same) env->DeleteLocalRef(same);
    return buffer;
}

jobject pickRay(JNIEnv* env, jint pickerId, const double start[3], const double end[3], double tolerance)
{
    const std::string where = "Object3DPicker.pickRayObjects";
    Object3DPicker* picker = resolvePicker(env, where, pickerId);
    if (!picker) return nullptr;
    std::vector<Object3DPicker::RayHit> hits;
    const auto refusal = picker->pickRay(start, end, tolerance, hits);
    if (refusal != Object3DPicker::Refusal::kNone) {
        raiseRefusal(env, where, pickerId, refusal);
        return nullptr;
    }
    std::vector<std::uint32_t> ids;
    ids.reserve(hits.size());
    for (const auto& hit : hits) ids.push_back(identifierOf(hit.object));
    return resultBuffer(env, where, ids);
}

jobject pickFrustum(JNIEnv* env, jint pickerId, const double corners[24], bool mode)
{
    const std::string where = "Object3DPicker.pickFrustumObjects";
    Object3DPicker* picker = resolvePicker(env, where, pickerId);
    if (!picker) return nullptr;
    if (mode) {
        raise(env, kIllegalArgument, where + ": mode true is not supported; pass false");
        return nullptr;
    }
    std::vector<Object3D*> hits;
    const auto refusal = picker->pickFrustum(corners, hits);
    if (refusal != Object3DPicker::Refusal::kNone) {
        raiseRefusal(env, where, pickerId, refusal);
        return nullptr;
    }
    std::vector<std::uint32_t> ids;
    ids.reserve(hits.size());
    for (Object3D* object : hits) ids.push_back(identifierOf(object));
    return resultBuffer(env, where, ids);
}

}  // namespace

extern "C" JNIEXPORT jobject JNICALL Java_vestra_mv_Object3DPicker_pickRayObjects(JNIEnv* env, jclass, jint picker,
                                                                                  jdouble x0, jdouble y0, jdouble z0,
                                                                                  jdouble x1, jdouble y1, jdouble z1,
                                                                                  jdouble tolerance)
{
    return guardedCall<jobject>(env, "Object3DPicker.pickRayObjects", nullptr, [&] {
        const double start[3] = {x0, y0, z0};
        const double end[3] = {x1, y1, z1};
        return pickRay(env, picker, start, end, tolerance);
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_vestra_mv_Object3DPicker_pickFrustumObjects(
    JNIEnv* env, jclass, jint picker, jdouble x0, jdouble y0, jdouble z0, jdouble x1, jdouble y1, jdouble z1,
    jdouble x2, jdouble y2, jdouble z2, jdouble x3, jdouble y3, jdouble z3, jdouble x4, jdouble y4, jdouble z4,
    jdouble x5, jdouble y5, jdouble z5, jdouble x6, jdouble y6, jdouble z6, jdouble x7, jdouble y7, jdouble z7,
    jboolean mode)
{
    return guardedCall<jobject>(env, "Object3DPicker.pickFrustumObjects", nullptr, [&] {
        const double corners[24] = {x0, y0, z0, x1, y1, z1, x2, y2, z2, x3, y3, z3,
                                    x4, y4, z4, x5, y5, z5, x6, y6, z6, x7, y7, z7};
        return pickFrustum(env, picker, corners, mode != JNI_FALSE);
    });
}
