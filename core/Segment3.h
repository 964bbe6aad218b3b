// Segment3<T>: a line segment as nine values: start, direction (end - start)
// and end. Objects hand their edges to picking in this form; the pick ray is
// one too.
#pragma once

template <class T> struct Segment3 {
    T d_start[3];
    T d_dir[3];
    T d_end[3];

    static Segment3 fromEnds(const T* a, const T* b)
    {
        Segment3 s;
        for (int i = 0; i < 3; ++i) {
            s.d_start[i] = a[i];
            s.d_end[i] = b[i];
            s.d_dir[i] = b[i] - a[i];
        }
        return s;
    }
};
