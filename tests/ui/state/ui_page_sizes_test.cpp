// Standard page sizes: points from a size and an orientation, and the size
// recognised from typed points within 1.5 points.
#include "ui/state/ui_page_sizes.h"

#include <gtest/gtest.h>

namespace {

// Checks both directions of the page size table: an id with an orientation gives a width and
// height in points, and a width and height give back an id with an orientation. Both functions
// answer through reference parameters, so the tests seed those first and then look at what was
// left in them.
TEST(UiPageSizes, SizesInPointsPortraitAndLandscape)
{
    const struct {
        std::int32_t id;
        std::int32_t orientation;
        float width;
        float height;
    } cases[] = {
        {kPageSizeA4, kPagePortrait, 595.28f, 841.89f},
        {kPageSizeA4, kPageLandscape, 841.89f, 595.28f},
        {kPageSizeA3, kPagePortrait, 841.89f, 1190.55f},
        {kPageSizeLetter, kPagePortrait, 612.0f, 792.0f},
        {kPageSizeLegal, kPageLandscape, 1008.0f, 612.0f},
        // Anything but portrait turns the page.
        {kPageSizeTabloid, kPageNotStandard, 1224.0f, 792.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " orientation " << c.orientation);
        float width = 0.0f;
        float height = 0.0f;
        pageSizeInPoints(c.id, c.orientation, width, height);
        EXPECT_NEAR(width, c.width, 0.01f);
        EXPECT_NEAR(height, c.height, 0.01f);
    }
}

TEST(UiPageSizes, CustomIdLeavesTheCallersValues)
{
    // 0 and 7 name no size and behave like the custom id: neither output is written. The
    // comparison can be exact because the floats are never touched, and the negative height shows
    // that the caller's value is not corrected either.
    for (const std::int32_t id : {kPageSizeCustom, 0, 7}) {
        float width = 123.5f;
        float height = -4.0f;
        pageSizeInPoints(id, kPagePortrait, width, height);
        EXPECT_EQ(width, 123.5f);
        EXPECT_EQ(height, -4.0f);
    }
}

TEST(UiPageSizes, RecognisesStandardSizesWithinOneAndAHalfPoints)
{
    // The tolerance is exclusive: 613.4 - 612 = 1.4 still matches Letter, 613.5 - 612 = 1.5 does
    // not. Whole points typed for A4 are off by 0.28 and 0.11 and so are recognised.
    const struct {
        const char* what;
        float width;
        float height;
        std::int32_t id;
        std::int32_t orientation;
    } cases[] = {
        {"letter portrait", 612.0f, 792.0f, kPageSizeLetter, kPagePortrait},
        {"letter landscape", 792.0f, 612.0f, kPageSizeLetter, kPageLandscape},
        {"1.4 points off", 613.4f, 792.0f, kPageSizeLetter, kPagePortrait},
        {"1.5 points off", 613.5f, 792.0f, kPageSizeCustom, kPageNotStandard},
        {"whole points near A4", 595.0f, 842.0f, kPageSizeA4, kPagePortrait},
        {"A3 landscape", 1190.55f, 841.89f, kPageSizeA3, kPageLandscape},
        {"tabloid", 792.0f, 1224.0f, kPageSizeTabloid, kPagePortrait},
        {"nothing standard", 500.0f, 500.0f, kPageSizeCustom, kPageNotStandard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t id = 0;
        std::int32_t orientation = 0;
        // Both results are written even without a match, as the custom id together with the
        // not-standard orientation.
        matchPageSize(c.width, c.height, id, orientation);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(orientation, c.orientation);
    }
}

}  // namespace
