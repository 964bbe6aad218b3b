/*
 * Allocates and deletes one GL display list through its owning SharedContext, which must be made
 * current for either GL call.
 */
#include "scene3d/gl/ListResource.h"

#include "scene3d/gl/SharedContext.h"

#include <GL/gl.h>

ListResource::~ListResource()
{
    release(d_context);
}

bool ListResource::create(SharedContext* context)
{
    if (!context || !context->makeCurrent()) return false;
    GLuint list = glGenLists(1);
    if (list == 0) return false;
    d_listId = list;
    d_context = context;
    return Resource::create(context);
}

void ListResource::release(SharedContext* context)
{
    if (!exists() || !context || context != d_context) return;
    if (context->makeCurrent()) glDeleteLists(d_listId, 1);
    // Reset even when no context could be made current, so exists() turns false and the base still
    // unregisters the resource.
    d_listId = kNoList;
    Resource::release(context);
}
