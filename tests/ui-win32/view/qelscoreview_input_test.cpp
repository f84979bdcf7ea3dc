// The score view's input rules without a window: the in-place box's width
// and growth, the page text a dialog choice makes, and the context menu a
// selection summary builds.
#include "core/core_property_ids.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelpgtextdlg.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_menu.h"
#include "ui-win32/window_dialogs/qelscorewindow_pagetexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The rows bracket both ends of the rule. 39 + 20 = 59 still falls under the least width and gives
// 60, while 490 + 20 = 510 is cut back to the room of 500. A change to the spare or to the least
// width therefore shows in at least one row.
TEST(InplaceEditBox, WidthHasALeastSpareAndARoom)
{
    const struct {
        float text, room, width;
    } cases[] = {
        {10.0f, 500.0f, 60.0f},  // width + 20 under 60: exactly 60
        {39.0f, 500.0f, 60.0f},   {100.0f, 500.0f, 120.0f},  // 20 to spare
        {490.0f, 500.0f, 500.0f},  // the spare stops at the room
        {600.0f, 500.0f, 500.0f},  // wider than the margins: clamped, no spare
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(inplaceEditWidth(c.text, c.room), c.width) << c.text;
}

// The arguments are the anchor code, the old left edge, the old width and the new width. Growing
// from 60 to 80 adds 20: centred (2) takes half on each side, so the left edge goes from 100 to
// 90. Right anchored (3) takes it all on the left, so the right edge stays at 160. Left anchored
// (1) does not move.
TEST(InplaceEditBox, CentredGrowsBothWaysRightAnchoredLeftwards)
{
    EXPECT_FLOAT_EQ(grownEditLeft(2, 100.0f, 60.0f, 80.0f), 90.0f);
    EXPECT_FLOAT_EQ(grownEditLeft(3, 100.0f, 60.0f, 80.0f), 80.0f);
    EXPECT_FLOAT_EQ(grownEditLeft(1, 100.0f, 60.0f, 80.0f), 100.0f);
}

// The places index the dialog's position boxes: 0 to 2 are top left, centre and right, and 4 is
// bottom centre. Each index must lie inside the array, since nothing here checks it. Fields not
// set here keep the defaults of Pgtext_choice.
Pgtext_choice choiceOf(std::initializer_list<int> places, std::int32_t kind, bool link)
{
    // Every box is cleared first, so a place ticked by default cannot join the ones a case asks
    // for.
    Pgtext_choice c;
    for (bool& p : c.places)
        p = false;
    for (int p : places)
        c.places[p] = true;
    c.kind = kind;
    c.link_to_metadata = link;
    return c;
}

TEST(PageTextPacket, AnchorsPaddingsStylesAndMetadata)
{
    // In order left, right, top and bottom. The left and right values come back as the horizontal
    // padding of a left or right anchored text, 30 and 40, and a centred text gets 0.
    const Page_margins margins{30.0f, 40.0f, 36.0f, 50.0f};
    struct Case {
        const char* what;
        Pgtext_choice choice;
        Page_margins margins;
        std::uint16_t vert;
        std::uint16_t horz;  // 0: not written
        float padding_x, padding_y;
        std::uint16_t metadata;
        bool page_numbering;
    };
    // Vertical code 1 is the top and 3 the bottom; horizontal codes 1, 2 and 3 are left, centre
    // and right. The same kind 2 appears unlinked and linked, which gives metadata code 1 and 2:
    // an unlinked text carries 1 whatever its kind.
    const Case cases[] = {
        {"no box: bottom anchor only", choiceOf({}, 2, false), margins, 3, 0, 0.0f, 0.0f, 1, false},
        {"top left and top right: right wins", choiceOf({0, 2}, 2, false), margins, 1, 3, 40.0f, 54.0f, 1, false},
        {"page number linked", choiceOf({4}, 11, true), margins, 3, 2, 0.0f, 32.0f, 8, true},
        {"subtitle at a top margin of 36", choiceOf({1}, 3, true), margins, 1, 2, 0.0f, 90.0f, 3, false},
        {"part name at a top margin of 10", choiceOf({0}, 6, true), Page_margins{30.0f, 40.0f, 10.0f, 50.0f}, 1, 1,
         30.0f, 10.0f, 9, false},
        {"both rows: the top wins", choiceOf({1, 4}, 2, true), margins, 1, 2, 0.0f, 54.0f, 2, false},
    };
    for (const Case& c : cases) {
        const Core_packet p = pageTextPacket(c.choice, c.margins);
        std::uint16_t code = 0;
        EXPECT_EQ(p.getEnumCode(PROP_VERT_ANCHOR, code), kPacketOk) << c.what;
        EXPECT_EQ(code, c.vert) << c.what;
        // Without a ticked box the horizontal anchor must be absent from the packet, which is a
        // different result from an anchor written with some default code.
        if (c.horz == 0) {
            EXPECT_FALSE(p.hasProperty(PROP_HORZ_ANCHOR)) << c.what;
        } else {
            EXPECT_EQ(p.getEnumCode(PROP_HORZ_ANCHOR, code), kPacketOk) << c.what;
            EXPECT_EQ(code, c.horz) << c.what;
        }
        // The seed of -1 matches no expected padding, so a horizontal padding that is not written
        // into the variable fails the comparison.
        float value = -1.0f;
        p.getFloat(PROP_PADDING_HORIZONTAL, value);
        EXPECT_FLOAT_EQ(value, c.padding_x) << c.what;
        p.getFloat(PROP_PADDING_VERTICAL, value);
        EXPECT_FLOAT_EQ(value, c.padding_y) << c.what;
        EXPECT_EQ(p.getEnumCode(PROP_METADATA_ID, code), kPacketOk) << c.what;
        EXPECT_EQ(code, c.metadata) << c.what;
        // Presence is what counts here: the property is expected on the page number (kind 11) and
        // must be absent from the other kinds in the table, not merely false.
        EXPECT_EQ(p.hasProperty(PROP_IS_PAGE_NUMBERING), c.page_numbering) << c.what;
    }
    // The page text of an unlinked choice is a wording picked by its kind, which the user then
    // types over.
    ustring text;
    pageTextPacket(choiceOf({1}, 5, false), margins).getString(PROP_PAGE_TEXT, text);
    EXPECT_EQ(text, u"Composer/Lyricist");
    pageTextPacket(choiceOf({1}, 9, false), margins).getString(PROP_PAGE_TEXT, text);
    EXPECT_EQ(text, u"Text");
}

// One choice goes through both kinds in turn, so the second call also shows that the box ticked
// for kind 11 is cleared when kind 6 ticks its own.
TEST(PageTextDialogRules, KindDefaultsAndTheOneCheckedPlace)
{
    Pgtext_choice c;
    c.kind = 11;
    c.even_odd = 3;
    c.link_to_metadata = false;
    applyPgtextKindDefaults(c);
    EXPECT_TRUE(c.places[4]);
    EXPECT_EQ(c.show_on, 3);
    EXPECT_EQ(c.even_odd, 1) << "a kind resets Even/odd";
    EXPECT_FALSE(c.link_to_metadata) << "the link keeps its state";
    c.kind = 6;
    applyPgtextKindDefaults(c);
    EXPECT_TRUE(c.places[0]);
    EXPECT_FALSE(c.places[4]);
    EXPECT_EQ(c.show_on, 2);

    // The merge compares the boxes before and after a click and corrects the second array in
    // place. Here place 1 was ticked and a click added place 0, so the new one stays and the old
    // one goes. In the second half the click unticked place 1 itself, and the merge puts it back.
    const bool before[6] = {false, true, false, false, false, false};
    bool clickedOther[6] = {true, true, false, false, false, false};
    mergePgtextPlaces(before, clickedOther);
    EXPECT_TRUE(clickedOther[0]);
    EXPECT_FALSE(clickedOther[1]);
    bool clickedSame[6] = {false, false, false, false, false, false};
    mergePgtextPlaces(before, clickedSame);
    EXPECT_TRUE(clickedSame[1]) << "the checked box stays checked";
}

// "caption=id" lines of a menu, "[x]" for a tick, sub-menus as "Name>".
std::string describe(const Flat_menu& menu)
{
    std::string out;
    for (const Flat_menu::Item& item : menu.items()) {
        // Separators leave no trace in the description, so the expected strings hold however the
        // sections are divided.
        if (item.separator)
            continue;
        // A sub-menu is described by the same function, and its own command and tick are left out.
        // The closing brace has no semicolon after it, as in "Chords>{Align Chord
        // Symbols=33551;}".
        if (item.submenu) {
            out += toUtf8(item.text) + ">{" + describe(*item.submenu) + "}";
            continue;
        }
        out += toUtf8(item.text) + "=" + std::to_string(item.command) + (item.checked ? "[x]" : "") + ";";
    }
    return out;
}

// Looks among the direct items only, and the caption must match exactly, down to the trailing
// space of "Measure ". The pointer belongs to the menu's item, so the menu must outlive it; null
// means no such sub-menu.
const Flat_menu* submenu(const Flat_menu& menu, const char* caption)
{
    for (const Flat_menu::Item& item : menu.items())
        if (item.submenu && toUtf8(item.text) == caption)
            return item.submenu.get();
    return nullptr;
}

TEST(ScoreContextMenu, SummariesGiveSectionsIdsAndTicks)
{
    struct Case {
        const char* what;
        std::function<void(Context_menu_facts&)> set;
        const char* menu;  // a sub-menu to look at, or "" for the root
        const char* expected;  // its description, or a part of it
        bool whole;
    };
    // Each row changes a few facts on a fresh default set. A whole row compares the complete
    // description, which also proves that no further item is there; the others look for one
    // fragment, so items around it may change freely.
    const Case cases[] = {
        {"nothing under the pointer, nothing selected: an empty menu", [](Context_menu_facts&) {}, "", "", true},
        {"all notes rhythm slashes: ticked, the command that removes them",
         [](Context_menu_facts& f) {
             f.info.m_note_count = 3;
             f.info.m_note_as_rhythm = 3;
         },
         "Notes", "Show As Rhythm Slash=32895[x];", false},
        {"one note not a slash: not ticked",
         [](Context_menu_facts& f) {
             f.info.m_note_count = 3;
             f.info.m_note_as_rhythm = 2;
         },
         "Notes", "Show As Rhythm Slash=32894;", false},
        {"measure number always shown",
         [](Context_menu_facts& f) {
             f.info_found = true;
             f.measure.number_display = 2;
         },
         "Measure ", "Always Show Measure Number=32903[x];Never Show Measure Number=32905;", false},
        {"one chord symbol: no Chords", [](Context_menu_facts& f) { f.info.m_chord_symbol_count = 1; }, "", "", true},
        {"two chord symbols: Chords", [](Context_menu_facts& f) { f.info.m_chord_symbol_count = 2; }, "",
         "Chords>{Align Chord Symbols=33551;}", true},
        {"half above, half below: no placement tick",
         [](Context_menu_facts& f) {
             f.info.m_staffside_prop = 2;
             f.info.m_staffside_above = 1;
             f.info.m_staffside_below = 1;
         },
         "Attachments", "Show Above/Below Automatically=32906;Show Above Staff=32907;Show Below Staff=32908;", true},
        {"two of three hidden: Hide and Unhide",
         [](Context_menu_facts& f) {
             f.info.m_potential_hidden_count = 3;
             f.info.m_hidden_count = 2;
         },
         "Attachments", "Hide=32822;Unhide=32823;", true},
        {"all hidden: only Unhide",
         [](Context_menu_facts& f) {
             f.info.m_potential_hidden_count = 3;
             f.info.m_hidden_count = 3;
         },
         "Attachments", "Unhide=32823;", true},
        {"none hidden: only Hide", [](Context_menu_facts& f) { f.info.m_potential_hidden_count = 3; }, "Attachments",
         "Hide=32822;", true},
        {"a range leaving out a staff: no Delete",
         [](Context_menu_facts& f) {
             f.info_found = true;
             f.range = true;
         },
         "Edit", "Paste Insert=32789;Clear=32935;Clear Special...=32919;Duplicate=32922;", true},
        {"every staff in the range: Delete",
         [](Context_menu_facts& f) {
             f.info_found = true;
             f.in_staff_range = true;
         },
         "Edit", "Delete=32792;", false},
        {"a measure without number text: \"Measure \"",
         [](Context_menu_facts& f) {
             f.info_found = true;
             f.measure.forced_break = 3;
         },
         "Measure ", "Force New Page=32893[x];Link To Next Measure=32901;", false},
        {"page texts only: Page Text",
         [](Context_menu_facts& f) {
             f.has_objects = true;
             f.all_page_texts = true;
         },
         "Page Text",
         "Top Left=33224;Top Center=33225;Top Right=33226;Bottom Left=33227;Bottom Center=33228;"
         "Bottom Right=33229;",
         true},
        {"cross-staff on part of the notes: ticked, sets it for all",
         [](Context_menu_facts& f) {
             f.info.m_note_count = 2;
             f.info.m_is_grand_staff_count = 2;
             f.info.m_is_cross_staff_count = 1;
         },
         "Notes", "Cross-staff=32998[x];", false},
    };
    for (const Case& c : cases) {
        Context_menu_facts facts;
        c.set(facts);
        // The root is held for the whole round, because the sub-menu looked at below is owned by
        // it.
        const std::shared_ptr<Flat_menu> root = buildScoreContextMenu(facts);
        const Flat_menu* menu = *c.menu == 0 ? root.get() : submenu(*root, c.menu);
        // This has to stop the test, since describe dereferences the pointer on the next step.
        ASSERT_NE(menu, nullptr) << c.what;
        const std::string text = describe(*menu);
        if (c.whole)
            EXPECT_EQ(text, c.expected) << c.what;
        else
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ": " << text;
    }
}

// The first half shows that the item is there for an ordinary part, so its absence in the second
// half means something. The second search leaves out the id, so the item may not come back under
// another command either. Each temporary menu lives to the end of its statement, long enough for
// describe to read its sub-menu.
TEST(ScoreContextMenu, StaffSettingsLeftOutForKind97Parts)
{
    Context_menu_facts facts;
    facts.info_found = true;
    EXPECT_NE(describe(*submenu(*buildScoreContextMenu(facts), "Tools")).find("Staff Settings...=32890"),
              std::string::npos);
    facts.kind97_part = true;
    EXPECT_EQ(describe(*submenu(*buildScoreContextMenu(facts), "Tools")).find("Staff Settings"), std::string::npos);
}

}  // namespace
