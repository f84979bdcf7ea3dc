#pragma once
// What a score written from nothing is read by once it is entered: a staff
// and its barlines found by their ink, the toolbar's transport where the
// toolbar lays it out, and the pixels two pictures differ in.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_toolbar_boxes.h"
#include "tests/support/pixel_at.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace program_score_from_nothing_test {

using Box = program_tests::Window_box;
using program_tests::changedIn;

// The toolbar's play and stop buttons in a window of the width.
struct Transport_buttons {
    Box play, stop;
};

inline Transport_buttons transportAt(int width)
{
    const program_tests::Laid_out_toolbar toolbar(width);
    using program_tests::toolbarBoxOf;
    return {toolbarBoxOf(*toolbar.bar.m_play_button), toolbarBoxOf(*toolbar.bar.m_stop_button)};
}

// Grey counts as ink (a staff line between two pixel rows is two half-dark
// rows), and so does colour: a selected note's blue head on a line.
inline bool isStaffInk(std::uint32_t argb)
{
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return std::min({r, g, b}) < 200;
}

// The longest run of ink in row y between the columns: its first and last column.
inline std::pair<int, int> longestInkRun(platform::gfx::RasterSurface& picture, int y, int left, int right)
{
    std::pair<int, int> best{0, -1};
    int start = -1;
    for (int x = left; x <= right; ++x) {
        const bool ink = x < right && isStaffInk(test_support::pixelAt(picture, x, y));
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            if (x - 1 - start > best.second - best.first)
                best = {start, x - 1};
            start = -1;
        }
    }
    return best;
}

// A staff: its top and bottom lines' rows and its lines' extent.
struct Staff_lines {
    int top = -1, bottom = -1;
    int left = 0, right = -1;
};

// The first staff below `fromY` between the columns: five rows that hold a
// run of ink at least kLeastStaffLine long (a line drawn two rows thick
// counts once), none when there is none.
inline constexpr int kLeastStaffLine = 150;
inline constexpr int kLineSpacingSlack = 2;
inline Staff_lines staffBelow(platform::gfx::RasterSurface& picture, int fromY, int left, int right)
{
    Staff_lines staff;
    std::vector<int> lines;
    std::pair<int, int> topRun;
    int previous = -2;
    // Five lines evenly spaced: a long line above a staff (an ending's
    // bracket) is left behind.
    const auto even = [&] {
        int least = picture.height(), most = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            least = std::min(least, lines[i] - lines[i - 1]);
            most = std::max(most, lines[i] - lines[i - 1]);
        }
        return most - least <= kLineSpacingSlack;
    };
    for (int y = std::max(fromY, 0); y < picture.height() && !(lines.size() == 5 && even()); ++y) {
        if (lines.size() == 5) {
            lines.erase(lines.begin());
            topRun = longestInkRun(picture, lines.front(), left, right);
        }
        const auto run = longestInkRun(picture, y, left, right);
        if (run.second - run.first + 1 >= kLeastStaffLine) {
            if (y != previous + 1) {
                lines.push_back(y);
                if (lines.size() == 1)
                    topRun = run;
            }
            previous = y;
        } else if (!lines.empty() && y - lines.back() > kLeastStaffLine / 4) {
            lines.clear();
        }
    }
    if (lines.size() < 5 || !even())
        return staff;
    return {lines.front(), lines.back(), topRun.first, topRun.second};
}

// The columns along the staff's lines that are ink from row `top` to row
// `bottom` but not just outside them (a barline, not a clef or a stem
// reaching past), with the staff's spaces clear beside them (a time
// signature's digits fill them, a note head whose stem reaches from line to
// line stands beside one; a repeat's dots stand beside a wide one); columns this close make one barline (a
// final barline's two strokes). Each barline as its first and last column.
inline constexpr int kBarlineStrokes = 4;
inline std::vector<std::pair<int, int>> barlinesOf(platform::gfx::RasterSurface& picture, const Staff_lines& staff,
                                                   int top, int bottom)
{
    std::vector<std::pair<int, int>> out;
    const auto fullColumn = [&](int x) {
        if (isStaffInk(test_support::pixelAt(picture, x, top - 3)) ||
            isStaffInk(test_support::pixelAt(picture, x, bottom + 4)))
            return false;
        for (int y = top; y <= bottom; ++y)
            if (!isStaffInk(test_support::pixelAt(picture, x, y)))
                return false;
        return true;
    };
    const auto clearBeside = [&](int first, int last) {
        int clear = 0;
        for (int space = 0; space < 4; ++space) {
            const int y = staff.top + (staff.bottom - staff.top) * (2 * space + 1) / 8;
            clear += !isStaffInk(test_support::pixelAt(picture, first - 2, y)) &&
                     !isStaffInk(test_support::pixelAt(picture, last + 2, y));
        }
        // A stroke a few columns wide (a repeat's end, a final barline)
        // may have its dots beside it.
        return clear == 4 || (last - first >= kBarlineStrokes - 1 && clear >= 2);
    };
    int first = -1, last = -1;
    for (int x = staff.left; x <= staff.right + kBarlineStrokes + 1; ++x) {
        const bool full = x <= staff.right && fullColumn(x);
        if (full && first < 0)
            first = x;
        if (full)
            last = x;
        if (first >= 0 && (x - last > kBarlineStrokes || x > staff.right)) {
            if (clearBeside(first, last))
                out.emplace_back(first, last);
            first = last = -1;
        }
    }
    return out;
}

}  // namespace program_score_from_nothing_test
