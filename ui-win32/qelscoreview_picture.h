// What the score view's kept picture shows of a layout, kept before a
// paste-up so that the repaint after it can be limited to what it changed.
#pragma once

#include "score/layout/score_page.h"
#include "score/layout/score_rect_bounds.h"

#include <vector>

class Score_layout;
struct Score_system;

struct QelPictureLayout {
    bool kept = false;
    std::vector<Score_rect_bounds> bounds;
    std::vector<Score_rect_bounds> full_bounds;
    // Per system its staves' centres, then its frames' left edges and
    // widths: what moves most of its drawing when it changes.
    std::vector<std::vector<float>> geometry;
    std::vector<Score_page> pages;
    float total_width = 0.0f;
    float total_height = 0.0f;
};

// The layout's systems' bounds and geometry, its pages and extent.
void keepPictureLayout(const Score_layout& layout, QelPictureLayout& out);
// The system's staff centres and frame edges, as kept.
std::vector<float> systemGeometry(const Score_system& system);
