/*
 * Checks what Canvas_resources keeps for its canvases: indexed, theme and device colours, the
 * section buffer, images and style references. Each test builds its own cache, so nothing carries
 * over from one to the next. Images are handed over as owning pointers, while style references go
 * in as raw ones that are freed either by the cache on release or by the test once it has taken
 * them out.
 */
#include "graphics/canvas_resources.h"

#include "platform/graphics/gfx_image.h"

#include <gtest/gtest.h>

namespace {

// The pixels are all zero, since the tests look only at widths and at which image comes back. The
// width is widened before the multiplication, so the count is not formed in int.
std::unique_ptr<Container_IMAGEREF> holderOf(int width, int height)
{
    auto image =
        platform::gfx::Image::fromPixels(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0));
    return std::make_unique<Container_skimage>(image);
}

TEST(IndexedColors, OutsideTheSixtyFourSlotsAreIgnored)
{
    Canvas_resources cache;
    cache.setIndexedColor(63, 0xFF112233u);
    cache.setIndexedColor(64, 0xFFFFFFFFu);
    cache.setIndexedColor(-1, 0xFFFFFFFFu);
    EXPECT_EQ(cache.indexedColor(63), 0xFF112233u);
    EXPECT_EQ(cache.indexedColor(64), 0u);
    EXPECT_EQ(cache.indexedColor(-1), 0u);
    EXPECT_EQ(cache.indexedColor(0), 0u);
}

TEST(SectionMapping, GrowsOnlyWhenTooSmall)
{
    Canvas_resources cache;
    Canvas_section* first = cache.sectionMapping(4000);
    ASSERT_NE(first, nullptr);
    const std::uint8_t* bytes = first->m_bytes.get();
    // A request that fits keeps the buffer already there: 1000 after 4000 gives back the same
    // bytes.
    EXPECT_EQ(cache.sectionMapping(1000)->m_bytes.get(), bytes);
    Canvas_section* grown = cache.sectionMapping(8000);
    EXPECT_EQ(grown->m_size, 8000);
    EXPECT_EQ(cache.sectionMapping(0), nullptr);
}

TEST(ThemeColors, AnUnsetElementGetsTheMissingColourAndKeepsIt)
{
    Canvas_resources cache;
    Canvas_theme_colors& colors = cache.themeColors(77);
    EXPECT_EQ(colors.m_stroke, kMissingThemeColor);
    EXPECT_EQ(colors.m_fill, kMissingThemeColor);
    colors.m_fill = Canvas_color{0, 0, 0, 1};
    EXPECT_EQ(cache.themeColors(77).m_fill, (Canvas_color{0, 0, 0, 1}));
}

TEST(DeviceColors, ClampAndTruncateChannels)
{
    EXPECT_EQ(deviceColorOf(1.0f, 0.4f, 0.4f, 1.0f), 0xFFFF6666u);
    // Channels are clamped to 0..1, multiplied by 255 and cut, not rounded: 2.0 gives FF, -1.0
    // gives 00, 0.999 gives 254.7 and so FE, and 0.5 gives 127.5 and so 7F in the leading alpha
    // byte.
    EXPECT_EQ(deviceColorOf(2.0f, -1.0f, 0.999f, 0.5f), 0x7FFF00FEu);
    Canvas_resources cache;
    EXPECT_EQ(cache.elementDeviceColors(5).m_fill, 0u);
    cache.setElementDeviceColors(5, 1, 2);
    EXPECT_EQ(cache.elementDeviceColors(5).m_stroke, 2u);
}

TEST(Images, TwoUnderOneNameGetDifferentIdsAndTheNameFindsTheSecond)
{
    Canvas_resources cache;
    const Canvas_image_record* first = cache.addImage(holderOf(2, 2), 2, 2, u"icon.png");
    const Canvas_image_record* second = cache.addImage(holderOf(4, 4), 4, 4, u"icon.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->m_image_id, second->m_image_id);
    EXPECT_EQ(cache.imageNamed(u"icon.png"), second);
    EXPECT_EQ(cache.imageById(first)->width(), 2);
    EXPECT_EQ(cache.imageById(second)->width(), 4);
    EXPECT_EQ(cache.imageById(nullptr), nullptr);
    EXPECT_EQ(cache.addImage(nullptr, 1, 1, u"none"), nullptr);
    EXPECT_EQ(cache.imageNamed(u"none"), nullptr);
}

TEST(StyleRefs, AreOrderedByFontspecAndTakenAllAtOnce)
{
    Canvas_resources cache;
    Canvas_fontspec a{u"A", u"", 10, false, false}, b{u"A", u"", 10, false, true};
    auto* ref_a = new Canvas_style_ref(10);
    auto* ref_b = new Canvas_style_ref(10);
    cache.addStyleRef(b, ref_b);
    cache.addStyleRef(a, ref_a);
    EXPECT_EQ(cache.findStyleRef(a), ref_a);
    EXPECT_EQ(cache.findStyleRef(Canvas_fontspec{u"A", u"", 11, false, false}), nullptr);
    std::vector<Canvas_style_ref*> taken = cache.takeStyleRefs();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], ref_a);
    EXPECT_EQ(cache.styleRefCount(), 0u);
    // Taking the references emptied the cache, so these two are now the test's to delete.
    for (auto* ref : taken)
        delete ref;
    // Left in the cache, a reference is freed by release (no leak).
    cache.addStyleRef(a, new Canvas_style_ref(10));
    cache.release();
    EXPECT_EQ(cache.styleRefCount(), 0u);
}

}  // namespace
