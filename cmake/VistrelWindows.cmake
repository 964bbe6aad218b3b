# What the Windows build needs beyond the common one; included by the
# top-level CMakeLists.txt when building for Windows (cross-built with
# cmake/mingw-w64-x86_64.cmake, libraries from scripts/build-win-deps).

# JNI: the JDK's own jni.h and jawt.h with our jni_md.h for Win32. There is
# no JVM to link against: the JVM loads the library.
find_path(VISTREL_JDK_INCLUDE jni.h
          PATHS $ENV{JAVA_HOME}/include ${JAVA_HOME}/include /usr/lib/jvm/java-17-openjdk-amd64/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VISTREL_JDK_INCLUDE)
  message(FATAL_ERROR "jni.h not found: set JAVA_HOME to a JDK")
endif()
set(JNI_INCLUDE_DIRS ${VISTREL_JDK_INCLUDE} ${PROJECT_SOURCE_DIR}/platform/win32/include)
# Its GL/gl.h stands before the system's for every file.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/win32/include)

# Programs and DLLs side by side, where Windows looks for a program's DLLs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# FreeImage and FTGL, static, under the names the common build links.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
# Static FreeType reads gzip-compressed fonts through zlib.
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
find_library(VISTREL_FREEIMAGE_LIBRARY freeimage REQUIRED)
find_path(VISTREL_FREEIMAGE_INCLUDE FreeImage.h REQUIRED)
add_library(freeimage STATIC IMPORTED GLOBAL)
set_target_properties(freeimage PROPERTIES
  IMPORTED_LOCATION ${VISTREL_FREEIMAGE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${VISTREL_FREEIMAGE_INCLUDE}
  INTERFACE_COMPILE_DEFINITIONS FREEIMAGE_LIB
  INTERFACE_LINK_LIBRARIES "PNG::PNG;JPEG::JPEG;ZLIB::ZLIB")
# As on Linux, where FreeImage.h is a system header, any file may include it.
include_directories(SYSTEM ${VISTREL_FREEIMAGE_INCLUDE})
add_compile_definitions(FREEIMAGE_LIB)
find_library(VISTREL_FTGL_LIBRARY ftgl REQUIRED)
find_path(VISTREL_FTGL_INCLUDE FTGL/ftgl.h REQUIRED)
add_library(ftgl STATIC IMPORTED GLOBAL)
set_target_properties(ftgl PROPERTIES
  IMPORTED_LOCATION ${VISTREL_FTGL_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${VISTREL_FTGL_INCLUDE}
  INTERFACE_COMPILE_DEFINITIONS FTGL_LIBRARY_STATIC
  INTERFACE_LINK_LIBRARIES "Freetype::Freetype;OpenGL::GL;glu32")

# vistrel_windows_library(<target>): the shared library as Windows loads it:
# Vistrel.dll (no "lib" prefix, as System.loadLibrary looks for it). The
# tests link the library's classes as on Linux, so everything of ours is
# exported, and nothing of the runtimes and libraries linked in.
function(vistrel_windows_library target)
  set_target_properties(${target} PROPERTIES PREFIX "")
  target_link_options(${target} PRIVATE -Wl,--export-all-symbols
    -Wl,--exclude-libs=libstdc++.a:libgcc.a:libgcc_eh.a:libwinpthread.a:libpthread.a:libmingwex.a:libfreeimage.a:libftgl.a:libfreetype.a:libpng.a:libpng16.a:libjpeg.a:libz.a)
endfunction()

# <windows.h> comes in with the GL headers everywhere: without its min and
# max macros, and without the parts nothing here uses.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
# M_PI and its kin, which glibc declares in strict C++ too.
add_compile_definitions(_USE_MATH_DEFINES)

# The optimisation of the Linux build (-O2), whose warnings CI holds to.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
