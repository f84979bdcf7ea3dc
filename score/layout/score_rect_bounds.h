#pragma once
// Score_rect_bounds: a rectangle as its four edges, page units, y growing
// upward (top is not below bottom). Plain value; any thread.

struct Score_rect_bounds {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    bool operator==(const Score_rect_bounds&) const = default;
};
