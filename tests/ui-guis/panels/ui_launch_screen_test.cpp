// The launch screen: the recent column collected from the application's
// list, names fitted with a middle ellipsis, and clicks that leave nothing
// marked.
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/panels/ui_launch_screen.h"
#include "ui-interface/ui_fonts.h"

#include <gtest/gtest.h>

namespace {

// Turns bare names into full paths, so that a becomes /home/user/a.scrivo. The expected entries
// hold just the name, which shows that folder and extension are taken off.
std::vector<ustring> paths(std::initializer_list<const char16_t*> names)
{
    std::vector<ustring> out;
    for (const char16_t* name : names)
        out.push_back(ustring(u"/home/user/") + name + u".scrivo");
    return out;
}

TEST(LaunchRecentEntries, FivePlacesTutorialsSkippedLongPathsUseAPlace)
{
    EXPECT_TRUE(launchRecentEntries({}).empty());
    // The tutorial at position 0 is dropped, yet Second keeps position 1 and is not renumbered.
    // The position is what picks the command of an entry, so it has to match the application's
    // list.
    EXPECT_EQ(launchRecentEntries(paths({u"STempo MIDI Tutorial", u"Second", u"Third"})),
              (std::vector<UI_launch_recent>{{u"Second", 1}, {u"Third", 2}}))
        << "the second newest first, keeping its position";
    EXPECT_EQ(launchRecentEntries(paths({u"a", u"b", u"c", u"d", u"e", u"f"})).size(), 5u);
    // Two tutorials raise the limit by two.
    const auto withTutorials = launchRecentEntries(
        paths({u"a", u"STempo Computer Tutorial", u"b", u"STempo MIDI Tutorial", u"c", u"d", u"e", u"f"}));
    ASSERT_EQ(withTutorials.size(), 5u);
    EXPECT_EQ(withTutorials.back(), (UI_launch_recent{u"e", 6}));
    // A path of 261 characters is not shown but takes its place.
    std::vector<ustring> longOne = paths({u"a", u"b", u"c", u"d", u"e", u"f"});
    // One slash, 252 letters and the 7 characters of the extension make 260. This confirms the
    // sum, so that one more letter below gives exactly 261.
    longOne[1] = u"/" + ustring(252, u'x') + u".scrivo";
    ASSERT_EQ(longOne[1].size(), 260u);
    longOne[1] = u"/" + ustring(253, u'x') + u".scrivo";
    const auto skipped = launchRecentEntries(longOne);
    // Unlike a tutorial, the long path does not raise the limit: positions 0 to 4 are looked at, 1
    // is dropped, four entries remain, and f at position 5 is not reached.
    EXPECT_EQ(skipped, (std::vector<UI_launch_recent>{{u"a", 0}, {u"c", 2}, {u"d", 3}, {u"e", 4}}));
}

// The launch screen is tested by itself, without a panel set, so the fixture gives it its frame
// and sends it the pointer events directly. build() finishes the screen from the lists handed in
// before it; click() returns the command that one press and release asked for.
class LaunchScreenFixture : public ::testing::Test {
protected:
    void build(std::vector<UI_launch_recent> recent)
    {
        // Set before the rebuild, which makes the areas of the recent column from this list.
        m_screen.setRecentList(std::move(recent));
        m_screen.rebuild(nullptr, &m_canvas);
        m_screen.setFrame(0, -550, 700, 550);
        m_screen.layout(&m_canvas);
        m_screen.clearRequests();
    }

    std::int32_t click(const UI_interface_area& area)
    {
        UI_rect r;
        area.getBounds(r);
        // The screen takes the pointer in the coordinates of its own areas, so no conversion to
        // the view is needed.
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        m_screen.clearRequests();
        m_screen.onPointerDown(x, y, 1, 0);
        m_screen.onPointerUp(x, y, 1);
        return m_screen.m_requested_command;
    }

    const UI_interface_area* areaWith(std::int32_t command, std::size_t pane) const
    {
        for (const auto& area : m_screen.m_panes.at(pane).m_areas)
            if (area->m_uicmd == command)
                return area.get();
        // Null when no area in the pane has the command, so callers check the result before they
        // click.
        return nullptr;
    }

    Ui_test_canvas m_canvas;
    UI_launch_screen m_screen;
};

TEST_F(LaunchScreenFixture, AnEmptyListShowsTheHeadingOnly)
{
    build({});
    ASSERT_EQ(m_screen.m_panes.size(), 3u);
    std::size_t texts = 0;
    // Areas without text are passed over; of those with text only the heading may be there when
    // the list is empty.
    for (const auto& area : m_screen.m_panes[1].m_areas)
        if (area->firstTextItem() != nullptr) {
            ++texts;
            EXPECT_EQ(area->firstTextItem()->m_text, u"Recent");
        }
    EXPECT_EQ(texts, 1u);
    EXPECT_TRUE(m_screen.m_recent_shown.empty());
}

TEST_F(LaunchScreenFixture, EntriesOpenTheirPositionAndClicksLeaveNothingMarked)
{
    build({{u"Second", 1}, {u"Far", 12}});
    // An entry's command is the first recent command plus its position in the application's list,
    // so Second at position 1 gives + 1 although it is the first one shown.
    const UI_interface_area* second = areaWith(kCommandLaunchFirstRecent + 1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(click(*second), kCommandLaunchFirstRecent + 1);
    EXPECT_EQ(m_screen.m_recent_shown.size(), 1u) << "position 12 has no command";

    const UI_interface_area* newScore = areaWith(kCommandLaunchNewScore, 0);
    ASSERT_NE(newScore, nullptr);
    EXPECT_EQ(click(*newScore), kCommandLaunchNewScore);
    for (const auto& pane : m_screen.m_panes)
        for (const auto& area : pane.m_areas)
            EXPECT_FALSE(area->isSelected());

    // The headings run nothing.
    for (std::size_t pane : {1u, 2u}) {
        const auto& heading = *m_screen.m_panes[pane].m_areas.front();
        ASSERT_NE(heading.firstTextItem(), nullptr);
        EXPECT_EQ(click(heading), kCommandNone);
    }
}

TEST_F(LaunchScreenFixture, TheTemplateColumnShowsTheTemplatesHandedInTheirOrder)
{
    // The commands are handed in falling order, 889 before 885, so a column sorted by command
    // would fail the comparison.
    const std::vector<UI_launch_template_button> handed = {{889, u"Quartet"}, {885, u"Orchestra"}};
    m_screen.setTemplates(handed);
    build({});
    std::vector<UI_launch_template_button> shown;
    // Leaves out the heading, which has text but no command.
    for (const auto& area : m_screen.m_panes.at(2).m_areas)
        if (area->m_uicmd != kCommandNone && area->firstTextItem() != nullptr)
            shown.push_back({area->m_uicmd, area->firstTextItem()->m_text});
    EXPECT_EQ(shown, handed);
    const UI_interface_area* quartet = areaWith(889, 2);
    ASSERT_NE(quartet, nullptr);
    EXPECT_EQ(click(*quartet), 889);
}

TEST_F(LaunchScreenFixture, LongNamesKeepEquallyManyCharactersOnEachSide)
{
    // The fitting and the measuring at the end use this same font, otherwise their widths could
    // not be compared.
    const Canvas_fontspec font{uiFontForLanguage(), u"", 12, false, false};
    EXPECT_EQ(UI_launch_screen::fitText(&m_canvas, font, kLaunchRecentWidth, u"Short"), u"Short");
    ustring name;
    // Eighty letters running through the alphabet. Neighbours differ, so a head or tail shifted by
    // one is noticed, and the name has no dots that the search below could find instead of the
    // ellipsis.
    for (int i = 0; i < 80; ++i)
        name += char16_t(u'a' + i % 26);
    const ustring fitted = UI_launch_screen::fitText(&m_canvas, font, kLaunchRecentWidth, name);
    const std::size_t dots = fitted.find(u"...");
    ASSERT_NE(dots, ustring::npos);
    // The place of the dots is also the number of characters kept before them. With n on each side
    // the length is 2n + 3, and the tail is the last n characters of the name.
    const std::size_t n = dots;
    ASSERT_GT(n, 0u);
    EXPECT_EQ(fitted.size(), 2 * n + 3);
    EXPECT_EQ(fitted.substr(0, n), name.substr(0, n));
    EXPECT_EQ(fitted.substr(n + 3), name.substr(name.size() - n));
    // The longest such text that fits: one more on each side does not.
    const ustring wider = name.substr(0, n + 1) + u"..." + name.substr(name.size() - n - 1);
    Canvas_style_ref* style = m_canvas.getStyleRef(font);
    ASSERT_NE(style, nullptr);
    const Canvas_text_bounds a = m_canvas.measureTextImage(style, fitted);
    const Canvas_text_bounds b = m_canvas.measureTextImage(style, wider);
    // The two widths pin n from both sides: the fitted text is within the limit, while the one
    // with n + 1 characters on each side is over it.
    EXPECT_LE(a.right - a.left, kLaunchRecentWidth);
    EXPECT_GT(b.right - b.left, kLaunchRecentWidth);
}

}  // namespace
