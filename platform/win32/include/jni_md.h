/* Machine-dependent JNI definitions for 64-bit Windows (mingw-w64), read by
   the JDK's own jni.h: exported calls, the calling convention, and the
   integer types of the Java primitives (32-bit int, 64-bit long). */
#ifndef VISTREL_WIN32_JNI_MD_H
#define VISTREL_WIN32_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
