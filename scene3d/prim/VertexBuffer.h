// VertexBuffer<T>: an array of vertices (T = Vertex, GL_ARRAY_BUFFER) or of
// 16-bit indices (T = unsigned short, GL_ELEMENT_ARRAY_BUFFER) for drawing
// with vertex arrays. It lives in a GL buffer object when the group of
// contexts it is bound to offers GL_ARB_vertex_buffer_object, and in client
// memory otherwise.
//
// Binding decides where the contents are: a buffer object registered in the
// group of the surface being bound is used as it is; one from another group
// (or none) is made again in the new group, and the contents must then be
// uploaded again (bind reports not valid). Uploading is allocate, then set
// or map/unmap, with the buffer bound; callers unbind with
// unbindBufferObject when done.
#pragma once

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/gl/GLErrors.h"
#include "scene3d/surface/IBindable.h"
#include "scene3d/gl/SharedContext.h"
#include "scene3d/prim/VertexBufferResource.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

template <class T> class VertexBuffer : public IBindable {
public:
    static constexpr GLenum kTarget =
        std::is_same<T, unsigned short>::value ? GL_ELEMENT_ARRAY_BUFFER_ARB : GL_ARRAY_BUFFER_ARB;

    VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    ~VertexBuffer() override
    {
        freeArray();
        d_resource.release(d_resource.d_context);
    }

    // Prepares the buffer for the surface's group, makes the surface current
    // and binds the buffer object when there is one. Whether the contents
    // are present there; false too when the surface can't be made current.
    bool bind(RenderSurface* surface) override
    {
        if (!IBindable::bind(surface)) return false;
        if (d_usesBufferObject) {
            GLExtensions* ext = VertexBufferResource::bufferExtensions(d_resource.d_context);
            if (!ext || !d_resource.exists()) return false;
            ext->glBindBufferARB(kTarget, d_resource.d_bufferId);
        }
        return d_valid;
    }

    void onBind(SharedContext* context) override
    {
        if (!VertexBufferResource::bufferExtensions(context)) {
            if (d_usesBufferObject) dropContents(true);
            return;
        }
        if (d_usesBufferObject && d_resource.d_context == context && context->hasResource(&d_resource)) return;
        freeArray();
        d_resource.release(d_resource.d_context);
        d_usesBufferObject = d_resource.create(context);
        d_count = 0;
        d_valid = false;
    }

    // Frees the client array, or deletes the buffer object when it lives in
    // `context`; either way the contents are gone.
    void release(SharedContext* context) override
    {
        if (d_usesBufferObject) {
            if (context == d_resource.d_context) d_resource.release(context);
        } else {
            freeArray();
        }
        d_count = 0;
        d_usesBufferObject = false;
        d_valid = false;
        IBindable::release(context);
    }

    // Makes room for `count` elements, copying `data` when given. False, with
    // nothing allocated, when memory runs out (GL reports an error for the
    // buffer object, or the client allocation fails).
    bool allocate(std::size_t count, int usage, const T* data)
    {
        d_valid = false;
        d_count = 0;
        if (VertexBufferResource::takeSimulatedFailure()) return false;
        if (d_usesBufferObject) {
            GLExtensions* ext = bindForUpload();
            if (!ext) return false;
            drainGLErrors();
            ext->glBufferDataARB(kTarget, static_cast<GLsizeiptrARB>(count * sizeof(T)), data, usageToGL(usage));
            if (glGetError() != GL_NO_ERROR) return false;
        } else {
            if (count != d_arrayCount || (count && !d_array)) {
                freeArray();
                if (count) {
                    d_array = new (std::nothrow) T[count];  // Vertex elements come flagged
                    if (!d_array) return false;
                    d_arrayCount = count;
                }
            }
            if (data) std::copy(data, data + count, d_array);
        }
        d_count = count;
        d_valid = true;
        return true;
    }

    // Writes elements [index, index + n); ignored past the allocated count.
    void set(std::size_t index, std::size_t n, const T* elements)
    {
        if (index > d_count || n > d_count - index || n == 0) return;
        if (d_usesBufferObject) {
            if (GLExtensions* ext = bindForUpload())
                ext->glBufferSubDataARB(kTarget, static_cast<GLintptrARB>(index * sizeof(T)),
                                        static_cast<GLsizeiptrARB>(n * sizeof(T)), elements);
        } else {
            std::copy(elements, elements + n, d_array + index);
        }
    }
    void set(std::size_t index, const T& element) { set(index, 1, &element); }

    // Somewhere to write all `count()` elements directly: the mapped buffer
    // object or the client array. Null when mapping fails; then use set.
    T* map()
    {
        if (!d_valid || d_count == 0) return nullptr;
        if (!d_usesBufferObject) return d_array;
        GLExtensions* ext = bindForUpload();
        return ext ? static_cast<T*>(ext->glMapBufferARB(kTarget, GL_WRITE_ONLY_ARB)) : nullptr;
    }
    // False when GL lost the mapped contents; they must be written again.
    bool unmap()
    {
        if (!d_usesBufferObject) return true;
        GLExtensions* ext = bindForUpload();
        return ext && ext->glUnmapBufferARB(kTarget) == GL_TRUE;
    }

    void unbindBufferObject()
    {
        if (!d_usesBufferObject) return;
        if (GLExtensions* ext = VertexBufferResource::bufferExtensions(d_resource.d_context))
            ext->glBindBufferARB(kTarget, 0);
    }

    // Forgets the contents without touching GL (no context need be current):
    // the client array is freed, a buffer object keeps its name until the
    // next allocate or release.
    void invalidate() { dropContents(false); }

    // Where the array starts for gl*Pointer: offset 0 in the bound buffer
    // object, or the client array.
    const char* base() const { return d_usesBufferObject ? nullptr : reinterpret_cast<const char*>(d_array); }

    std::size_t count() const { return d_count; }
    bool usesBufferObject() const { return d_usesBufferObject; }
    bool isValid() const { return d_valid; }
    std::uint32_t bufferId() const { return d_resource.d_bufferId; }
    const VertexBufferResource& resource() const { return d_resource; }

    // Usage codes 0..8: stream, static, dynamic, each for draw, read, copy.
    // Any other code gives an enum GL refuses.
    static GLenum usageToGL(int usage)
    {
        static constexpr GLenum kUsages[9] = {GL_STREAM_DRAW_ARB,  GL_STREAM_READ_ARB,  GL_STREAM_COPY_ARB,
                                              GL_STATIC_DRAW_ARB,  GL_STATIC_READ_ARB,  GL_STATIC_COPY_ARB,
                                              GL_DYNAMIC_DRAW_ARB, GL_DYNAMIC_READ_ARB, GL_DYNAMIC_COPY_ARB};
        return usage >= 0 && usage < 9 ? kUsages[usage] : static_cast<GLenum>(-1);
    }

private:
    GLExtensions* bindForUpload()
    {
        GLExtensions* ext = VertexBufferResource::bufferExtensions(d_resource.d_context);
        if (!ext || !d_resource.exists()) return nullptr;
        ext->glBindBufferARB(kTarget, d_resource.d_bufferId);
        return ext;
    }

    void dropContents(bool deleteBufferObject)
    {
        freeArray();
        if (deleteBufferObject) {
            d_resource.release(d_resource.d_context);
            d_usesBufferObject = false;
        }
        d_count = 0;
        d_valid = false;
    }

    void freeArray()
    {
        delete[] d_array;
        d_array = nullptr;
        d_arrayCount = 0;
    }

    std::size_t d_count = 0;          // elements allocated for drawing
    bool d_usesBufferObject = false;  // the contents live in d_resource, not d_array
    bool d_valid = false;             // the contents are present where the buffer is bound
    VertexBufferResource d_resource;
    T* d_array = nullptr;          // client array, owned; used without a buffer object
    std::size_t d_arrayCount = 0;  // elements in d_array
};
