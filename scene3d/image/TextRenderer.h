// TextRenderer: short labels (axis letters, dimensions, captions) drawn as
// screen-aligned pixel text at a world point or at window coordinates,
// through a camera's viewport.
//
// Glyphs come from a TrueType file rendered as a pixmap font. The font is a
// GL resource of the group of contexts the renderer was last bound in: it
// is made on the first bind in a group (or after any change of file or
// size) and deleted when the group releases its resources. A file that
// cannot be opened, or is no regular file, leaves the renderer without a
// font; labels are then not drawn and nothing is reported.
//
// Drawing: begin(surface), then per label a position and drawText, then
// end(). The position is in window pixels, z being the window depth, so
// labels are depth-tested against what is already drawn.
#pragma once

#include "scene3d/surface/IRenderable.h"
#include "scene3d/gl/Resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class FTFont;

class TextRenderer : public Resource, public IRenderable {
public:
    static constexpr unsigned kResolution = 96;     // dots per inch the sizes are given for
    static constexpr unsigned kMaxFaceSize = 1024;  // pixels; larger sizes are drawn at this one

    // No font file, black, 12 points, no camera.
    TextRenderer();
    ~TextRenderer() override;

    // Makes the group current and loads the font there. False when the group
    // cannot be made current; a font file that fails still counts as made.
    bool create(SharedContext* context) override;
    // Deletes the font when `context` owns it, and forgets a surface of that
    // group (serves both the resource and the renderable side).
    void release(SharedContext* context) override;
    // Keeps the font when it lives in `context`; otherwise moves it there.
    void onBind(SharedContext* context) override;

    // Each of these drops the font (it is loaded again at the next bind),
    // stores the values and marks the renderer modified.
    void setFont(const std::string& path, const float rgba[4], std::uint32_t pointSize);
    void setFontPath(const std::string& path);
    void setPointSize(std::uint32_t pointSize);
    // Stores the colour and marks the renderer modified.
    void setColor(const float rgba[4]);
    // Listens to the camera and holds a reference to it; null clears.
    void setCamera(Camera* camera);
    // Pixel offsets added to the position when drawing; the two further
    // values are kept for the Java side and not used here.
    void setOffsets(std::int32_t x, std::int32_t y, std::int32_t extra0, std::int32_t extra1);

    // The window position of a world point through the camera; nothing
    // without a camera.
    void setWorldPosition(double x, double y, double z);
    // Window pixels at depth 0.
    void setWindowPosition(double x, double y);
    void setPosition(double x, double y, double z);

    // Binds to the surface and sets up pixel drawing over the camera's
    // viewport. False, changing no GL state, without a camera, when hidden,
    // when the surface cannot be used or the viewport is empty; drawText and
    // end then do nothing.
    bool begin(RenderSurface* surface);
    // Draws the text (UTF-8) at the position plus the offsets, rounded to
    // whole pixels (halves up).
    void drawText(const std::string& text);
    // Restores what begin changed.
    void end();

    // Face size in pixels at kResolution for a point size, rounded half up,
    // at most kMaxFaceSize.
    static unsigned faceSize(std::uint32_t pointSize);

    bool isCreated() const { return d_created; }
    bool hasFont() const { return d_font != nullptr; }
    const std::string& fontPath() const { return d_fontPath; }
    std::uint32_t pointSize() const { return d_pointSize; }
    const float* color() const { return d_color; }
    const double* position() const { return d_position; }
    std::int32_t offsetX() const { return d_offsetX; }
    std::int32_t offsetY() const { return d_offsetY; }
    const std::int32_t* extraOffsets() const { return d_extra; }
    Camera* getCamera() const { return d_camera; }

protected:
    void releaseFont(SharedContext* context);
    void applySize();

    bool d_created = false;                  // create ran in d_context (with or without a font)
    std::vector<unsigned char> d_fontBytes;  // the font file, read by d_font; declared first, so it goes last
    std::unique_ptr<FTFont> d_font;          // null when the file could not be opened
    std::string d_fontPath;
    std::uint32_t d_pointSize = 12;
    float d_color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double d_position[3] = {0.0, 0.0, 0.0};  // window x, y and depth
    std::int32_t d_offsetX = 0;
    std::int32_t d_offsetY = 0;
    std::int32_t d_extra[2] = {0, 0};
    Camera* d_camera = nullptr;  // counted, listened to
    bool d_begun = false;        // between a successful begin and end
};
