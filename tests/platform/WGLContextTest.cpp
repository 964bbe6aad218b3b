// GL window contexts of the Win32 backend on real WGL (under Wine, Mesa).

#include "platform/GLPlatform.h"
#include "XTestWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

using platform::GLWindowContext;

HWND handle(const XTestWindow& w)
{
    // The native window's handle field holds the HWND as an integer, so it goes through uintptr_t.
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w.native().window));
}

std::unique_ptr<GLWindowContext> create(const XTestWindow& w, GLWindowContext* shareWith = nullptr,
                                        int* shareError = nullptr)
{
    GLWindowContext::Failure failure;
    // The failure message explains a null context; callers still check the pointer, since
    // EXPECT_TRUE does not stop the test.
    auto context = GLWindowContext::create(w.native(), shareWith, shareError, &failure);
    EXPECT_TRUE(context) << failure.message;
    return context;
}

TEST(WGLContext, ChosenFormatIsDoubleBufferedRgbaWithDepthAndStencil)
{
    XTestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    auto context = create(window);
    ASSERT_TRUE(context);
    // What GDI says of the window's format, apart from the context.
    HDC dc = GetDC(handle(window));
    PIXELFORMATDESCRIPTOR pfd = {};
    // GetPixelFormat gives the format set on the window's device context; DescribePixelFormat
    // fills pfd from it and returns 0 on failure.
    ASSERT_GT(DescribePixelFormat(dc, GetPixelFormat(dc), sizeof pfd, &pfd), 0);
    ReleaseDC(handle(window), dc);
    EXPECT_TRUE(pfd.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(pfd.dwFlags & PFD_SUPPORT_OPENGL);
    EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);

    const platform::PixelFormatInfo info = context->describePixelFormat();
    EXPECT_EQ(info.depthBits, 24u);
    EXPECT_EQ(info.stencilBits, 8u);
    EXPECT_EQ(info.depthBits, pfd.cDepthBits);
    EXPECT_EQ(info.colorBits, pfd.cColorBits);
    // Red, green and blue must total 24 bits, e.g. 8 + 8 + 8; alpha is not counted.
    EXPECT_EQ(info.redBits + info.greenBits + info.blueBits, 24u);
    EXPECT_TRUE(context->makeCurrent());
    EXPECT_TRUE(context->isCurrent());
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
}

TEST(WGLContext, AWindowKeepsTheFormatItAlreadyHas)
{
    XTestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    HDC dc = GetDC(handle(window));
    PIXELFORMATDESCRIPTOR wanted = {};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cDepthBits = 16;
    const int format = ChoosePixelFormat(dc, &wanted);
    ASSERT_GT(format, 0);
    PIXELFORMATDESCRIPTOR own = {};
    DescribePixelFormat(dc, format, sizeof own, &own);
    ASSERT_TRUE(SetPixelFormat(dc, format, &own));
    // If the host's pick here were already 24 depth and 8 stencil bits, keeping it and choosing
    // afresh would look the same, so the test stops.
    ASSERT_FALSE(own.cDepthBits == 24 && own.cStencilBits == 8) << "the host offers no other format to test with";

    auto context = create(window);
    ASSERT_TRUE(context);
    // The context must adopt the window's existing format rather than set its own, and report that
    // format's depth and stencil bits.
    EXPECT_EQ(GetPixelFormat(dc), format);
    EXPECT_EQ(context->describePixelFormat().depthBits, own.cDepthBits);
    EXPECT_EQ(context->describePixelFormat().stencilBits, own.cStencilBits);
    ReleaseDC(handle(window), dc);
}

TEST(WGLContext, SharedContextsSeeEachOthersTextures)
{
    XTestWindow a(32, 32), b(32, 32), c(32, 32);
    auto first = create(a);
    ASSERT_TRUE(first && first->makeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // glFinish makes sure the upload is done before other contexts look for the texture.
    glFinish();

    // Starting at -5 means the check passes only if create stores 0 into shareError.
    int shareError = -5;
    auto shared = create(b, first.get(), &shareError);
    EXPECT_EQ(shareError, 0);
    auto alone = create(c);
    ASSERT_TRUE(shared && alone);
    ASSERT_TRUE(shared->makeCurrent());
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(alone->makeCurrent());
    // The unshared context must not see the texture name made in the first one.
    EXPECT_FALSE(glIsTexture(texture));
}

TEST(WGLContext, SwapIntervalIsSetAndReadWhereOffered)
{
    XTestWindow window(32, 32);
    auto context = create(window);
    ASSERT_TRUE(context);
    const platform::WindowSystemFeatures features = context->features();
    EXPECT_TRUE(features.extensionString);
    EXPECT_NE(std::string(context->windowSystemExtensions()).find("WGL_"), std::string::npos);
    ASSERT_EQ(features.swapControl,
              std::string(context->windowSystemExtensions()).find("WGL_EXT_swap_control") != std::string::npos);
    if (!features.swapControl) GTEST_SKIP() << "no swap control here";
    // Each interval is read back after being set; ending on 0 also checks the step back down from
    // 2.
    for (int interval : {0, 1, 2, 0}) {
        context->setSwapInterval(interval);
        EXPECT_EQ(context->getSwapInterval(), interval);
    }
}

// Run again with extensions hidden (MESA_EXTENSION_OVERRIDE): the fallback
// tests of the library rely on Wine handing the override on to Mesa.
TEST(WGLContext, ExtensionsHiddenFromMesaAreHiddenFromTheContext)
{
    const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
    if (!override) GTEST_SKIP() << "no extension hidden in this run";
    XTestWindow window(16, 16);
    auto context = create(window);
    ASSERT_TRUE(context && context->makeCurrent());
    const std::string offered = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::istringstream names(override);
    std::string name;
    int hidden = 0;
    // Only whitespace-separated names that start with '-' and have more than the sign count as
    // hidden, e.g. "-GL_X +GL_Y" hides GL_X alone; padding with spaces makes the search match
    // whole names, not prefixes.
    while (names >> name) {
        if (name.size() < 2 || name[0] != '-') continue;
        ++hidden;
        EXPECT_EQ((" " + offered + " ").find(" " + name.substr(1) + " "), std::string::npos) << name;
    }
    // A run with an override but no hidden name would test nothing.
    EXPECT_GT(hidden, 0);
}

TEST(WGLContext, NoWindowNoContext)
{
    XTestWindow gone(16, 16);
    const platform::NativeWindow stale = gone.native();
    DestroyWindow(handle(gone));
    platform::NativeWindow none;
    // A default NativeWindow and a destroyed window must both fail at the first step, with the
    // same message.
    for (const platform::NativeWindow& w : {none, stale}) {
        GLWindowContext::Failure failure;
        EXPECT_EQ(GLWindowContext::create(w, nullptr, nullptr, &failure), nullptr);
        EXPECT_EQ(failure.message, "ChoosePixelFormat failed");
    }
}

TEST(WGLContext, EntryPointsOfCoreGLAndOfExtensions)
{
    XTestWindow window(16, 16);
    auto context = create(window);
    ASSERT_TRUE(context && context->makeCurrent());
    // GL 1.1 is exported by opengl32 itself; later functions come from the driver.
    EXPECT_EQ(platform::getGLProcAddress("glGetString"),
              reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"opengl32.dll"), "glGetString")));
    EXPECT_NE(platform::getGLProcAddress("glBindBufferARB"), nullptr);
    // An unknown name must give null.
    EXPECT_EQ(platform::getGLProcAddress("glNoSuchFunctionVISTREL"), nullptr);
    // After releaseCurrentContext no context is current, so isCurrent turns false.
    platform::releaseCurrentContext();
    EXPECT_FALSE(context->isCurrent());
}

}  // namespace
