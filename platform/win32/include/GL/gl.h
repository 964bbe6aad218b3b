/* The gl.h of Windows stops at OpenGL 1.1. As Mesa's does on Linux, this one
   goes on to declare what later versions and the extensions add.

   It also reads <windows.h>, whose near and far are empty macros that would
   swallow variables and functions of those names; they are taken back, and
   NEAR and FAR, which the system headers read after this use, stay empty. */
#include_next <GL/gl.h>
#include <GL/glext.h>

#undef near
#undef far
#undef NEAR
#undef FAR
#define NEAR
#define FAR
