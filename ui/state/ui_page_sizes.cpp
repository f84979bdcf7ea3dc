#include "ui/state/ui_page_sizes.h"

#include <array>
#include <cmath>

namespace {

struct Page_size_row {
    std::int32_t m_id;
    // Inches, portrait. The A sizes are 210 x 297 and 297 x 420 mm.
    float m_width;
    float m_height;
};

constexpr std::array<Page_size_row, 5> kPageSizeRows = {{
    {kPageSizeA4, 8.2677165f, 11.692913f},
    {kPageSizeA3, 11.692913f, 16.535433f},
    {kPageSizeLetter, 8.5f, 11.0f},
    {kPageSizeLegal, 8.5f, 14.0f},
    {kPageSizeTabloid, 11.0f, 17.0f},
}};

constexpr float kPointsPerInch = 72.0f;
constexpr float kPageMatchTolerance = 1.5f;

bool pageSidesMatch(float table_width, float table_height, float width, float height)
{
    return std::fabs(table_width * kPointsPerInch - width) < kPageMatchTolerance &&
           std::fabs(table_height * kPointsPerInch - height) < kPageMatchTolerance;
}

}  // namespace

void pageSizeInPoints(std::int32_t id, std::int32_t orientation, float& width, float& height)
{
    for (const Page_size_row& row : kPageSizeRows) {
        if (row.m_id != id)
            continue;
        const float w = row.m_width * kPointsPerInch;
        const float h = row.m_height * kPointsPerInch;
        width = orientation == kPagePortrait ? w : h;
        height = orientation == kPagePortrait ? h : w;
        return;
    }
}

void matchPageSize(float width, float height, std::int32_t& id, std::int32_t& orientation)
{
    id = kPageSizeCustom;
    orientation = kPageNotStandard;
    for (const Page_size_row& row : kPageSizeRows) {
        if (pageSidesMatch(row.m_width, row.m_height, width, height)) {
            id = row.m_id;
            orientation = kPagePortrait;
            return;
        }
        if (pageSidesMatch(row.m_width, row.m_height, height, width)) {
            id = row.m_id;
            orientation = kPageLandscape;
            return;
        }
    }
}
