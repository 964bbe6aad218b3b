/*
 * Applies the Java-side update record of a render window to its scene layout and size, and
 * registers the class under its Java name. On destruction, any platform context still held is
 * handed back to RenderComponent.
 */
#include "scene3d/java/nbRenderWindow.h"

#include "bridge/JniEnvScope.h"
#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/view/ISceneLayout.h"
#include "scene3d/java/RenderComponent.h"

nbRenderWindow::~nbRenderWindow()
{
    // The context is released only when a JNI environment is current on this thread; without one,
    // freeWindow is never called.
    if (platformContext())
        if (JNIEnv* env = JniEnvScope::current()) RenderComponent::freeWindow(env, this);
}

void nbRenderWindow::update(TransferStream& stream)
{
    auto* layout = stream.readObject<ISceneLayout>();
    std::uint32_t width = stream.readUInt();
    std::uint32_t height = stream.readUInt();
    setSceneLayout(layout);
    setSize(width, height);
}

namespace {
NativeHeader<nbRenderWindow> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.RenderWindow", &s_header);
}  // namespace
