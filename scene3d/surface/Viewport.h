// Viewport: the pixel rectangle a layout assigns to a layer and a surface
// draws into; origin bottom-left.
#pragma once

#include "core/Rect2.h"

#include <optional>

class Viewport : public Rect2<int> {
public:
    using Rect2<int>::Rect2;
    Viewport() = default;
    ~Viewport() override = default;

    // The pixels both rectangles cover, or none when they share no pixel
    // (an empty rectangle shares none). Computed in 64 bits, so extreme
    // coordinates cannot overflow.
    static std::optional<Viewport> intersect(const Viewport& a, const Viewport& b);
};
