// Draining GL's error flags before a call whose own error is to be read.
// GL keeps one flag per kind of error, so a few reads empty it; the bound
// keeps a context that reports errors without end from hanging the caller.
#pragma once

#include <GL/gl.h>

inline void drainGLErrors()
{
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}
