#pragma once

// Points one of the test's own standard descriptors at another file for the
// lifetime of the object, then puts the original back.

#include <unistd.h>

class FdRedirect {
public:
    FdRedirect(int target, int replacement) : d_target(target), d_saved(dup(target)) { dup2(replacement, target); }
    ~FdRedirect()
    {
        dup2(d_saved, d_target);
        close(d_saved);
    }
    FdRedirect(const FdRedirect&) = delete;
    FdRedirect& operator=(const FdRedirect&) = delete;

private:
    int d_target;
    int d_saved;
};
