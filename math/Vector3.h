// Three-component vectors as plain arrays of T (x, y, z), the form in which
// faces, boxes, segments and cameras keep their points.
#pragma once

#include <cmath>

namespace vec3 {

template <class T> T dot(const T* u, const T* v)
{
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

template <class T> void cross(const T* u, const T* v, T* out)
{
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
}

// out = a - b
template <class T> void sub(const T* a, const T* b, T* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

template <class T> T length(const T* v)
{
    return std::sqrt(dot(v, v));
}

// v / |v|; a zero vector gives non-finite components, which callers that
// care must test for.
template <class T> void normalize(const T* v, T* out)
{
    const T len = length(v);
    for (int i = 0; i < 3; ++i) out[i] = v[i] / len;
}

}  // namespace vec3
