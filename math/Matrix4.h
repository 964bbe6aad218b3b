// 4 x 4 matrices as 16 doubles, row-major, acting on column vectors
// (x, y, z, w): element (r, c) is m[4 * r + c].
#pragma once

namespace mat4 {

// out = a * b; out must not alias a or b.
inline void multiply(const double* a, const double* b, double* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] =
                a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c];
}

// out = m * in; out must not alias in.
inline void transform(const double* m, const double in[4], double out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m[4 * r] * in[0] + m[4 * r + 1] * in[1] + m[4 * r + 2] * in[2] + m[4 * r + 3] * in[3];
}

}  // namespace mat4
