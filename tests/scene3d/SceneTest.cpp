// Scenes with their camera and background: listener rules, viewport
// hand-on, references, binding order and the Java update record.
#include "BatchBuilder.h"

#include "bridge/NativeManager.h"
#include "scene3d/view/IBackground.h"
#include "scene3d/view/OrthoCamera.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/view/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the order of binds. LoggingBackground and LoggingCamera write to it, and the bind test
// clears it first.
std::vector<std::string> g_log;  // binds, in order

class LoggingSurface : public RenderSurface {
public:
    explicit LoggingSurface(bool current) : d_current(current) {}
    // Returns the constructor's flag, so a surface can be made to fail makeCurrent.
    bool makeCurrent() override { return d_current; }
    IRenderContext* getRenderContext() override { return nullptr; }
    void swapBuffers() override {}
    bool setViewport(const Viewport&) override { return true; }
    void setSwapInterval(int) override {}
    int getSwapInterval() override { return 1; }
    float readDepth(std::uint32_t, std::uint32_t) override { return 1.0f; }
    bool d_current;
};

class LoggingBackground : public IBackground {
public:
    bool bind(RenderSurface* surface) override
    {
        // Logs on entry, so an empty log shows the scene never called bind.
        g_log.push_back("background");
        return IBindable::bind(surface);
    }
    void setViewport(const Viewport& v) override
    {
        // Counts every call, including ones that repeat the same viewport.
        ++d_viewportCalls;
        IBackground::setViewport(v);
    }
    int d_viewportCalls = 0;
};

class LoggingCamera : public OrthoCamera {
public:
    bool bind(RenderSurface* surface) override
    {
        g_log.push_back("camera");
        return OrthoCamera::bind(surface);
    }
};

class Recorder : public IModifiedListener {
public:
    void modifying(Modifiable*, std::int32_t) override {}
    void modified(Modifiable*, std::uint32_t) override { ++d_count; }
    int d_count = 0;
};

TEST(Scene, SettingTheSameCameraNotifiesNobodyButHandsTheViewportOn)
{
    auto* scene = new Scene;
    auto* camera = new LoggingCamera;
    // The viewport is set before the camera, and setCamera hands it on.
    scene->setViewport(Viewport(0, 0, 200, 100));
    scene->setCamera(camera);
    EXPECT_EQ(camera->getViewport(), Viewport(0, 0, 200, 100));
    // Two references: the creator's and the scene's.
    EXPECT_EQ(camera->refCount(), 2);
    // The scene registers itself as the camera's only listener.
    EXPECT_EQ(camera->listeners().size(), 1u);

    Recorder r;
    scene->addListener(&r);
    const double eye[3] = {1, 2, 3};
    camera->setEye(eye);
    const int afterCameraChange = r.d_count;
    EXPECT_GT(afterCameraChange, 0);  // the camera's change reached the scene's listener
    // Setting the same camera again sends no notice and adds no second listener.
    scene->setCamera(camera);
    EXPECT_EQ(r.d_count, afterCameraChange);
    EXPECT_EQ(camera->listeners().size(), 1u);

    // The viewport is handed on again all the same.
    camera->setViewport(Viewport(0, 0, 1, 1));
    scene->setCamera(camera);
    EXPECT_EQ(camera->getViewport(), Viewport(0, 0, 200, 100));

    // Null removes the scene as listener and drops the scene's reference.
    scene->setCamera(nullptr);
    EXPECT_TRUE(camera->listeners().empty());
    EXPECT_EQ(camera->refCount(), 1);
    scene->removeListener(&r);
    camera->unref();
    scene->unref();
}

TEST(Scene, SameViewportNotifiesNobodyButReachesCameraAndBackground)
{
    auto* scene = new Scene;
    auto* background = new LoggingBackground;
    scene->setBackground(background);
    scene->setViewport(Viewport(1, 2, 3, 4));
    Recorder r;
    scene->addListener(&r);
    const int calls = background->d_viewportCalls;
    // The same viewport sends the scene's listeners no notice, but the background still gets
    // setViewport.
    scene->setViewport(Viewport(1, 2, 3, 4));
    EXPECT_EQ(r.d_count, 0);
    EXPECT_EQ(background->d_viewportCalls, calls + 1);
    scene->removeListener(&r);
    background->unref();
    scene->unref();  // drops the background's last reference
}

TEST(Scene, BindPaintsBackgroundThenCameraUnlessNotCurrent)
{
    auto* scene = new Scene;
    auto* background = new LoggingBackground;
    auto* camera = new LoggingCamera;
    scene->setBackground(background);
    scene->setCamera(camera);
    // After these, the scene holds the only references.
    background->unref();
    camera->unref();
    LoggingSurface dead(false), live(true);
    g_log.clear();
    // The surface is not current, so neither member is bound.
    EXPECT_FALSE(scene->bind(&dead));
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(scene->bind(&live));
    // The background is bound before the camera.
    EXPECT_EQ(g_log, (std::vector<std::string>{"background", "camera"}));
    scene->unref();
}

TEST(Scene, JavaRecordAndDeletedCameraIdentifier)
{
    // Class keys for the batch records below.
    enum : std::uint32_t { kScene = 301, kCamera = 302, kCalc = 303 };
    NativeManager::registerClassKey(kScene, "morvane.scene3d.nativebuffered.Scene");
    NativeManager::registerClassKey(kCamera, "morvane.scene3d.nativebuffered.OrthoCamera");
    NativeManager::registerClassKey(kCalc, "morvane.scene3d.nativebuffered.BoundsCalculator");
    const std::uint32_t scene = 9001, camera = 9002, calc = 9003;
    std::vector<std::uint8_t> out(64);
    // runBatch returns an empty string on success. count is the number of records in the batch.
    auto run = [&](const BatchBuilder& b, int count) { EXPECT_EQ(runBatch(b, count, out), ""); };
    // Creates the three objects, then updates the scene with two identifier fields: the camera's
    // and 0.
    run(BatchBuilder()
            .create(kScene, scene)
            .create(kCamera, camera)
            .create(kCalc, calc)
            .update(scene)
            .u32(camera)
            .u32(0),
        4);
    auto* s = dynamic_cast<Scene*>(NativeManager::lookupObject(scene));
    auto* c = dynamic_cast<Camera*>(NativeManager::lookupObject(camera));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getCamera(), c);
    // An extra reference to watch the camera after Java lets go of it.
    c->ref();  // watch it

    // Java deletes the camera's identifier: the scene keeps it.
    run(BatchBuilder().del(camera), 1);
    // The scene still holds the camera, so the count is 2: the scene's and the test's.
    EXPECT_EQ(s->getCamera(), c);
    EXPECT_EQ(c->refCount(), 2);
    // A reference of another class acts as none, and releases the camera.
    run(BatchBuilder().update(scene).u32(calc).u32(calc), 1);
    EXPECT_EQ(s->getCamera(), nullptr);
    EXPECT_EQ(s->getBackground(), nullptr);
    EXPECT_EQ(c->refCount(), 1);
    c->unref();
    // Cleanup: two delete records.
    run(BatchBuilder().del(scene).del(calc), 2);
}

}  // namespace
