// RenderFile: a render buffer whose pixels go into a 24-bit image and are
// saved as a file, in the format the name's extension gives. The image lives
// only while a render runs, so a large export does not hold its pixels
// afterwards. The file is written under a temporary name beside it and
// renamed into place, so a failed render or save leaves no partial file.
#pragma once

#include "scene3d/surface/RenderBuffer.h"

#include <string>

class RenderFile : public RenderBuffer {
public:
    explicit RenderFile(ConcreteRenderSurface* backing = nullptr) : RenderBuffer(backing) {}
    ~RenderFile() override = default;

    void setFileName(const std::string& name);
    const std::string& getFileName() const { return d_fileName; }

    // Renders the viewport (the whole surface when null) into the image and
    // saves it under `name`. False, writing nothing, for an empty name or one
    // without a known image extension, a size of 0, a viewport that does not
    // overlap the surface, pixels that cannot be allocated, no layout or
    // backing surface, or a file that cannot be written.
    bool renderToFile(const std::string& name, const Viewport* viewport);
    // Renders to the stored file name.
    bool render(const Viewport& viewport) override;
    bool render() override { return RenderSurface::render(); }

private:
    std::string d_fileName;
};
