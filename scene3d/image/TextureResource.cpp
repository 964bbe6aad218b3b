/*
 * Holds one GL texture name tied to the group it was generated in; release and the destructor
 * delete it only there.
 */
#include "scene3d/image/TextureResource.h"

#include "scene3d/gl/SharedContext.h"

#include <GL/gl.h>

TextureResource::~TextureResource()
{
    release(d_context);
}

bool TextureResource::create(SharedContext* context)
{
    if (!context || !context->makeCurrent()) return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    // On failure nothing is recorded and the resource stays without a texture.
    if (name == 0) return false;
    d_textureId = name;
    d_context = context;
    return Resource::create(context);
}

void TextureResource::release(SharedContext* context)
{
    if (!exists() || !context || context != d_context) return;
    // If the group cannot be made current, the name is forgotten without being deleted.
    if (context->makeCurrent()) {
        const GLuint name = d_textureId;
        glDeleteTextures(1, &name);
    }
    d_textureId = kNoTexture;
    Resource::release(context);
}
