// The RenderComponent exports without a JVM: a JNIEnv that records the
// exception raised stands in for one, and libjawt is not loaded, so these are
// the paths a Java test cannot reach (a null component, no AWT native
// interface) plus the input checks that come before any lock.
#include "bridge/NativeManager.h"
#include "scene3d/java/RenderComponent.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
jint JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_initResources(JNIEnv*, jobject, jint, jint);
jint JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_freeResources(JNIEnv*, jobject, jint);
jboolean JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_lock(JNIEnv*, jobject);
void JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_unlock(JNIEnv*, jobject);
}

namespace {

// The exception the code under test raised; class lookups other than
// exception classes (java.lang.System for java.home) find nothing.
struct Raised {
    // The name from the most recent FindClass. ThrowNew receives only the handle, so this is how
    // the thrown class is known.
    std::string lastClass;
    std::string className;
    std::string message;
    bool pending = false;
};
Raised g_raised;

jclass JNICALL findClass(JNIEnv*, const char* name)
{
    g_raised.lastClass = name;
    // Every java/lang/ class except System resolves, all to the same handle. Because System finds
    // nothing, java.home cannot be read, which is what the AWT loading message below expects.
    return g_raised.lastClass.rfind("java/lang/", 0) == 0 && g_raised.lastClass != "java/lang/System"
               ? reinterpret_cast<jclass>(&g_raised)
               : nullptr;
}
jint JNICALL throwNew(JNIEnv*, jclass, const char* message)
{
    // This relies on the code calling FindClass directly before ThrowNew.
    g_raised.className = g_raised.lastClass;
    g_raised.message = message;
    g_raised.pending = true;
    return 0;
}
jboolean JNICALL exceptionCheck(JNIEnv*)
{
    return g_raised.pending ? JNI_TRUE : JNI_FALSE;
}
// If the code under test clears an exception, the tests' check of pending would then fail.
void JNICALL exceptionClear(JNIEnv*)
{
    g_raised.pending = false;
}
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}

class RenderComponentJni : public ::testing::Test {
protected:
    // The keys are registered and the objects created once per suite. The objects are addressed by
    // the jint ids the exports take.
    static constexpr std::uint32_t kWindowKey = 9101;
    static constexpr std::uint32_t kViewportKey = 9102;
    static constexpr jint kWindow = 9201;
    static constexpr jint kViewport = 9202;

    static void SetUpTestSuite()
    {
        // A Viewport object is registered so that initResources can be handed an object of the
        // wrong class.
        NativeManager::registerClassKey(kWindowKey, "morvane.scene3d.nativebuffered.RenderWindow");
        NativeManager::registerClassKey(kViewportKey, "morvane.scene3d.nativebuffered.Viewport");
        NativeManager::createObject(kWindowKey, kWindow);
        NativeManager::createObject(kViewportKey, kViewport);
    }
    // Deletes the two objects; the class keys stay registered.
    static void TearDownTestSuite()
    {
        NativeManager::deleteObject(kWindow);
        NativeManager::deleteObject(kViewport);
    }

    void SetUp() override
    {
        // The shared record is reset so that each test starts with no pending exception.
        g_raised = Raised();
        d_functions.FindClass = &findClass;
        d_functions.ThrowNew = &throwNew;
        d_functions.ExceptionCheck = &exceptionCheck;
        d_functions.ExceptionClear = &exceptionClear;
        d_functions.DeleteLocalRef = &deleteLocalRef;
        d_env.functions = &d_functions;
    }

    JNINativeInterface_ d_functions{};  // every other entry is null: calling one fails the test
    JNIEnv d_env{};
    // Only the address of d_object is used, as a non-null component handle.
    int d_object = 0;
    jobject d_component = reinterpret_cast<jobject>(&d_object);
};

TEST_F(RenderComponentJni, BadInputRaisesTheNamedException)
{
    struct Case {
        const char* name;
        std::function<void(JNIEnv*, jobject)> call;
        const char* exceptionClass;
        const char* message;
    };
    const Case cases[] = {
        {"initResources, null component",
         [](JNIEnv* e, jobject) {
             // The window and share id 0 pass their checks, as the AWT case below shows, so the
             // null component is the only fault.
             EXPECT_EQ(0, Java_morvane_scene3d_nativebuffered_RenderComponent_initResources(e, nullptr, kWindow, 0));
         },
         "java/lang/NullPointerException", "initResources: the component is null"},
        {"lock, null component",
         [](JNIEnv* e, jobject) { EXPECT_FALSE(Java_morvane_scene3d_nativebuffered_RenderComponent_lock(e, nullptr)); },
         "java/lang/NullPointerException", "lock: the component is null"},
        {"unlock, null component",
         [](JNIEnv* e, jobject) { Java_morvane_scene3d_nativebuffered_RenderComponent_unlock(e, nullptr); },
         "java/lang/NullPointerException", "unlock: the component is null"},
        {"unlock without lock",
         [](JNIEnv* e, jobject c) { Java_morvane_scene3d_nativebuffered_RenderComponent_unlock(e, c); },
         "java/lang/IllegalStateException", "unlock: no component is locked"},
        {"viewport as window",
         [](JNIEnv* e, jobject c) {
             EXPECT_EQ(0, Java_morvane_scene3d_nativebuffered_RenderComponent_initResources(e, c, kViewport, 0));
         },
         "java/lang/IllegalArgumentException",
         "initResources: object 9202 (class morvane.scene3d.nativebuffered.Viewport) is not a RenderWindow"},
        {"unused share id",
         [](JNIEnv* e, jobject c) {
             // Object 9299 is never created, so the share lookup fails.
             EXPECT_EQ(0, Java_morvane_scene3d_nativebuffered_RenderComponent_initResources(e, c, kWindow, 9299));
         },
         "java/lang/IllegalArgumentException", "initResources: share object 9299 does not exist"},
        {"free an unused id",
         [](JNIEnv* e, jobject c) {
             // The message reports -5 as 4294967291, which is 2^32 - 5. The id is therefore read
             // as unsigned 32-bit before the lookup.
             EXPECT_EQ(0, Java_morvane_scene3d_nativebuffered_RenderComponent_freeResources(e, c, -5));
         },
         "java/lang/IllegalArgumentException", "freeResources: object 4294967291 does not exist"},
        // libjawt is not loaded and java.home cannot be read.
        {"lock without the AWT native interface",
         [](JNIEnv* e, jobject c) { EXPECT_FALSE(Java_morvane_scene3d_nativebuffered_RenderComponent_lock(e, c)); },
         "java/lang/IllegalStateException",
         "lock: the AWT native interface could not be loaded: libjawt.so is not loaded and java.home is unknown"},
        {"initResources without the AWT native interface",
         [](JNIEnv* e, jobject c) {
             // The same arguments as the null-component case with a real component. They pass
             // every input check, so the failure comes from loading the AWT interface, which
             // happens after those checks.
             EXPECT_EQ(0, Java_morvane_scene3d_nativebuffered_RenderComponent_initResources(e, c, kWindow, 0));
         },
         "java/lang/IllegalStateException", "initResources: the AWT native interface could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case because g_raised is shared by all the cases.
        g_raised = Raised();
        c.call(&d_env, d_component);
        EXPECT_TRUE(g_raised.pending);
        EXPECT_EQ(c.exceptionClass, g_raised.className);
        // rfind at position 0 is an expected-prefix test, so a message may carry more detail after
        // the expected text.
        EXPECT_EQ(0u, g_raised.message.rfind(c.message, 0)) << g_raised.message;
        // No failing path may leave a component locked. The "unlock without lock" case depends on
        // this, since it runs after the lock cases.
        EXPECT_FALSE(RenderComponent::isLocked());
    }
}

TEST_F(RenderComponentJni, FreeingWithoutAwtOnlyReportsThatNothingWasBound)
{
    // With nothing bound, freeing a real window returns 0 and raises nothing, even though AWT is
    // unavailable.
    EXPECT_EQ(0, Java_morvane_scene3d_nativebuffered_RenderComponent_freeResources(&d_env, d_component, kWindow));
    EXPECT_FALSE(g_raised.pending) << g_raised.message;
}

}  // namespace
