// The layout Options dialog under a private Xvfb: the paper recognised from
// the page size, the paper and orientation choices, the number fields with
// their rounding and limits, the rows a full score hides, and the Fonts
// tab's own and default styles over the tests' own font set-up.
#include "dialog_window_fixture.h"
#include "part_dialogs_fixture.h"

#include "core/core_enum_codes.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qellayoutdlg.h"
#include "ui/setup/ui_layout_styles.h"

#include <map>

namespace {

using namespace part_dialogs_test;

// Finds the n-th layout control, counted from 0, and returns it for writing. The counter moves
// only on packets of that type because && stops early on the others: with n = 1 the first layout
// compares 0, the second compares 1 and is returned.
Core_packet& layoutPacket(Score_model& model, std::size_t n)
{
    std::size_t seen = 0;
    Core_packet_list& list = model.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL && seen++ == n)
            return node->m_packet;
    // The result is a reference, so there is no empty value to return for a missing layout.
    throw std::out_of_range("no such layout");
}

// Reads from the model, not from a dialog, so it shows what was really stored.
float floatOf(const Score_model& model, std::int32_t property, std::size_t n = 0)
{
    float value = -1;
    model.layoutControlPacket(n)->getFloat(property, value);
    return value;
}

std::uint32_t uintOf(const Score_model& model, std::int32_t property)
{
    // This start value survives when the packet lacks the property. The number field test relies
    // on that to tell "nothing stored" from a stored number.
    std::uint32_t value = 12345;
    model.layoutControlPacket(0)->getUInt32(property, value);
    return value;
}

// An own style of view n: after its layout control, before the next one.
void addOwnStyle(Score_model& model, std::size_t n, const Core_packet& style)
{
    std::size_t seen = 0;
    Core_packet_list& list = model.headerPackets();
    Core_packet_node* node = list.firstNode();
    for (; node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL && seen++ == n + 1)
            break;
    // The loop stops at layout n + 1, or at the end node for the last view, where inserting before
    // it appends. With n = 0 and two layouts the style lands just before the second one. Repeated
    // calls keep their order, since each goes directly before the same node.
    list.insertBefore(node, style);
}

// Sets only the four properties these tests compare. The category number serves as the style's id
// and is stored as a 16-bit enum code.
Core_packet textStyle(std::int32_t category, const char16_t* family, const char16_t* variant, float size)
{
    Core_packet style(PACKET_TEXT_STYLE);
    style.setEnumCode(PROP_STYLE_ID, std::uint16_t(category));
    style.setString(PROP_FONT_FAMILY, family);
    style.setString(PROP_FONT_VARIANT, variant);
    style.setFloat(PROP_FONT_SIZE, size);
    return style;
}

// Gives each test a fresh score with two parts and a way to act inside the modal dialog. The tests
// change the model's packets first, then open the dialog on them, and read the packets again after
// it has closed.
class LayoutOptionsTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        model = scoreWith({{u"Flute", {kFirstRef}}, {u"Oboe", {kFirstRef + 1}}});
    }
    // Sizes are stored in points and shown in inches: 612 / 72 = 8.5.
    void page(float width, float height)
    {
        layoutPacket(*model, 0).setFloat(PROP_PAGE_WIDTH, width);
        layoutPacket(*model, 0).setFloat(PROP_PAGE_HEIGHT, height);
    }
    Combo_control& combo(Dialog& page, std::int32_t id) { return *page.controlAs<Combo_control>(id); }
    // Empty when no paper is selected, so a missing selection fails a comparison instead of
    // reading item -1.
    ustring paperText(QelLayoutDlg& dialog)
    {
        Combo_control& paper = combo(dialog.page(), kLayoutPaper);
        return paper.selection() < 0 ? ustring() : paper.item(paper.selection())->text;
    }
    std::int32_t checked(QelLayoutDlg& dialog, std::int32_t id)
    {
        return dialog.page().controlAs<Button_control>(id)->checkState();
    }
    // Moves the focus to the field first, as a user would, then replaces the whole text in one go.
    // No key events are sent.
    void typeInto(Dialog& page, std::int32_t id, const char16_t* text)
    {
        page.focusControl(id);
        page.setItemText(id, text);
    }
    // Loads the dialog, waits for its first paint and then runs body inside the modal loop. The
    // body has to end the dialog with OK or Cancel, since nothing else here closes it.
    int run(QelLayoutDlg& dialog, std::function<void()> body)
    {
        dialog.load();
        script->then([&] { return dialog.painted(); });
        // Takes body by copy and answers true at once, so it runs a single time.
        script->then([body] {
            body();
            return true;
        });
        const int result = dialog.runModal(*display, nullptr);
        EXPECT_TRUE(script->finished());
        return result;
    }
    void ok(QelLayoutDlg& dialog) { dialog.controlAs<Button_control>(kIdOk)->click(); }

    // Declared before the model, so it is set up first and destroyed last.
    Shipped_data data;
    std::unique_ptr<Score_model> model;
};

TEST_F(LayoutOptionsTest, LetterPagesOpenAsUsLetterInTheirOrientation)
{
    const struct {
        float width, height;
        std::int32_t portrait, landscape;
        // Both cases are the same paper turned round: 612 / 72 = 8.5 and 792 / 72 = 11. Only the
        // order of the two sides tells portrait from landscape.
        const char16_t *shown_width, *shown_height;
    } cases[] = {{612, 792, kChecked, kUnchecked, u"8.5", u"11"}, {792, 612, kUnchecked, kChecked, u"11", u"8.5"}};
    for (const auto& c : cases) {
        page(c.width, c.height);
        QelLayoutDlg dialog(*model, 0);
        run(dialog, [&] {
            EXPECT_EQ(paperText(dialog), u"US Letter");
            EXPECT_EQ(checked(dialog, kLayoutPortrait), c.portrait);
            EXPECT_EQ(checked(dialog, kLayoutLandscape), c.landscape);
            EXPECT_EQ(dialog.page().itemText(kLayoutWidth), c.shown_width);
            EXPECT_EQ(dialog.page().itemText(kLayoutHeight), c.shown_height);
            dialog.controlAs<Button_control>(kIdCancel)->click();
        });
    }
}

TEST_F(LayoutOptionsTest, ACustomPageTakesA4InLandscapeAndTypedSizesFindTheirPaper)
{
    // 600 by 800 points is about 8.33 by 11.11 inches, which the dialog is expected to recognise
    // as no known paper.
    page(600, 800);
    QelLayoutDlg dialog(*model, 0);
    run(dialog, [&] {
        EXPECT_EQ(paperText(dialog), u"Custom");
        EXPECT_EQ(checked(dialog, kLayoutPortrait), kUnchecked);
        EXPECT_EQ(checked(dialog, kLayoutLandscape), kUnchecked);
        // Neither orientation is checked at this point. Choosing A4 then gives landscape, with the
        // longer side as the width.
        combo(dialog.page(), kLayoutPaper).choose(1);  // A4
        EXPECT_EQ(dialog.page().itemText(kLayoutWidth), u"11.6929");
        EXPECT_EQ(dialog.page().itemText(kLayoutHeight), u"8.26772");
        ok(dialog);
    });
    // The field shows only six digits: 11.6929 * 72 differs from 11.692913 * 72 by about 0.001
    // points. The tolerance of 0.01 covers that rounding.
    EXPECT_NEAR(floatOf(*model, PROP_PAGE_WIDTH), 11.692913f * 72, 0.01f);
    EXPECT_NEAR(floatOf(*model, PROP_PAGE_HEIGHT), 8.267716f * 72, 0.01f);

    // This dialog opens on the landscape A4 page that the first one stored, so both the paper and
    // the orientation have to change.
    QelLayoutDlg typed(*model, 0);
    run(typed, [&] {
        typeInto(typed.page(), kLayoutWidth, u"8.5");
        typeInto(typed.page(), kLayoutHeight, u"14");
        // The paper is checked only after both sides are typed. 8.5 by 14 has the shorter side as
        // its width, hence portrait.
        EXPECT_EQ(paperText(typed), u"US Legal");
        EXPECT_EQ(checked(typed, kLayoutPortrait), kChecked);
        EXPECT_EQ(checked(typed, kLayoutLandscape), kUnchecked);
        // The counter is not reset for each dialog, so only the difference tells whether the bad
        // width beeped.
        const int beeps = Dialog_test_access::beepCount();
        typeInto(typed.page(), kLayoutWidth, u"wide");
        EXPECT_EQ(Dialog_test_access::beepCount(), beeps + 1);
        // Puts a valid width back before OK, so the values stored are 8.5 * 72 = 612 and 14 * 72 =
        // 1008.
        typeInto(typed.page(), kLayoutWidth, u"8.5");
        ok(typed);
    });
    EXPECT_FLOAT_EQ(floatOf(*model, PROP_PAGE_WIDTH), 612);
    EXPECT_FLOAT_EQ(floatOf(*model, PROP_PAGE_HEIGHT), 1008);
}

TEST_F(LayoutOptionsTest, NumberFieldsAreRoundedAndOutOfRangeValuesAreNotStored)
{
    const float space_before = floatOf(*model, PROP_SPACE_HEIGHT);
    // In the first case "40" leaves the space height and "20" the measure count as they were,
    // while "3" is stored. In the second 4.26 is rounded to 4.3, "-1" is not stored and "12" is
    // expected to read back as 0. The third stores all its values as typed.
    const struct {
        const char16_t *size, *per_system, *multirests;
        float space;  // -1: unchanged
        std::uint32_t measures;  // 12345: unchanged
        std::uint32_t rests;
    } cases[] = {
        {u"40", u"20", u"3", -1, 12345, 3},
        {u"4.26", u"-1", u"12", 4.3f, 12345, 0},
        {u"3.5", u"4", u"2", 3.5f, 4, 2},
    };
    // Marks the layout as a part layout, because a full score hides the multirest row that this
    // test fills in.
    layoutPacket(*model, 0).setBool(PROP_PART_LAYOUT, true);
    // With the property gone, uintOf answers 12345 until a dialog stores a count. The case that
    // stores 4 comes last, because the 4 would still be there in a case after it.
    layoutPacket(*model, 0).removeProperty(PROP_MAX_SYSTEM_MEASURES);
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.size));
        // Read anew for each case, since the value stored by the case before carries over.
        const float space = floatOf(*model, PROP_SPACE_HEIGHT);
        QelLayoutDlg dialog(*model, 0);
        run(dialog, [&] {
            combo(dialog.layout(), kLayoutNotationSize).setText(c.size);
            // Clears the list choice before setting the text, as when a user types a number
            // instead of picking an entry.
            combo(dialog.layout(), kLayoutMeasuresPerSystem).setSelection(-1);
            combo(dialog.layout(), kLayoutMeasuresPerSystem).setText(c.per_system);
            combo(dialog.more(), kLayoutMultirests).setSelection(-1);
            combo(dialog.more(), kLayoutMultirests).setText(c.multirests);
            ok(dialog);
        });
        if (c.space < 0) {
            EXPECT_FLOAT_EQ(floatOf(*model, PROP_SPACE_HEIGHT), space);
        } else {
            EXPECT_FLOAT_EQ(floatOf(*model, PROP_SPACE_HEIGHT), c.space);
            // The tablature space follows the notation size at one and a half times: 4.3 gives
            // 6.45.
            EXPECT_FLOAT_EQ(floatOf(*model, PROP_TAB_SPACE_HEIGHT), c.space * 1.5f);
        }
        EXPECT_EQ(uintOf(*model, PROP_MAX_SYSTEM_MEASURES), c.measures);
        EXPECT_EQ(uintOf(*model, PROP_MIN_MULTIREST_MEASURES), c.rests);
    }
    EXPECT_NE(space_before, 0.0f);
}

TEST_F(LayoutOptionsTest, AFullScoreHidesTheChordAndRestRowsAndNumberingEveryNKeepsItsRest)
{
    // This numbering has no entry of its own in the dialog's list, so the list opens without a
    // selection and OK must leave the stored code alone.
    layoutPacket(*model, 0).setEnumCode(PROP_MEASURE_NUMBERING, ENUM_MEASURE_NUMBERING_EVERY_N_MEASURES);
    layoutPacket(*model, 0).setEnumCode(PROP_SYSTITLE_FIRST, ENUM_SYSTITLE_FIRST_PART_NAME);
    QelLayoutDlg dialog(*model, 0);
    run(dialog, [&] {
        // Layout 0 is not marked as a part layout, so it counts as the full score. Labels are
        // checked with their fields so that none is left standing alone.
        for (std::int32_t id : {kLayoutChordPart, kLayoutChordPartLabel, kLayoutMultirests, kLayoutMultirestsLabel})
            EXPECT_FALSE(dialog.more().control(id)->visible()) << id;
        EXPECT_TRUE(dialog.more().control(kLayoutChordSummary)->visible());
        EXPECT_EQ(combo(dialog.layout(), kLayoutMeasureNumbers).selection(), -1);
        // A real change made on purpose: without it, the last check could not tell a title that
        // was skipped from one written back unchanged.
        combo(dialog.layout(), kLayoutTitlesFirst).choose(0);  // not read after the numbering
        ok(dialog);
    });
    std::uint16_t code = 0;
    model->layoutControlPacket(0)->getEnumCode(PROP_MEASURE_NUMBERING, code);
    EXPECT_EQ(code, ENUM_MEASURE_NUMBERING_EVERY_N_MEASURES);
    model->layoutControlPacket(0)->getEnumCode(PROP_SYSTITLE_FIRST, code);
    EXPECT_EQ(code, ENUM_SYSTITLE_FIRST_PART_NAME);
}

TEST_F(LayoutOptionsTest, OkWithoutAChangeWritesNothingAndAChangeIsOneUndoStep)
{
    QelLayoutDlg same(*model, 0);
    int changes = 0;
    same.m_after_change = [&] { ++changes; };
    run(same, [&] { ok(same); });
    EXPECT_EQ(changes, 0);
    // With no step to undo, OK alone recorded nothing in the history.
    EXPECT_FALSE(model->undo());

    const float top = floatOf(*model, PROP_TOP_MARGIN);
    QelLayoutDlg changed(*model, 0);
    changed.m_after_change = [&] { ++changes; };
    run(changed, [&] {
        // The margin is typed in inches and stored in points, so 2 becomes 144.
        changed.page().setItemText(kLayoutTopMargin, u"2");
        ok(changed);
    });
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(floatOf(*model, PROP_TOP_MARGIN), 144);
    // One undo has to bring back the old margin, which shows that the whole OK is a single step.
    ASSERT_TRUE(model->undo());
    EXPECT_FLOAT_EQ(floatOf(*model, PROP_TOP_MARGIN), top);
}

// ---- the Fonts tab

class LayoutFontsTest : public LayoutOptionsTest {
protected:
    // A small collection in place of the system's.
    void fakeFonts(QelLayoutDlg& dialog)
    {
        // Both hooks are replaced between creating the dialog and run(), so they are in place
        // before the dialog loads its lists.
        dialog.fonts().m_system_families = [] {
            return std::vector<ustring>{u"Lucida Sans Unicode", u"Serif Book", u"Sans"};
        };
        dialog.fonts().m_family_faces = [](const ustring& family, std::vector<ustring>& faces) {
            // The order of the faces matters. "Serif Book" has no "Regular", so its first face,
            // "Book", is the one expected when a style cannot be kept.
            static const std::map<ustring, std::vector<ustring>> table = {
                {u"Lucida Sans Unicode", {u"Regular", u"Bold"}},
                {u"Serif Book", {u"Book", u"Italic"}},
                {u"Sans", {u"Condensed", u"Bold", u"Regular"}}};
            const auto it = table.find(family);
            // An unknown family answers false and leaves faces as it was.
            if (it == table.end())
                return false;
            faces = it->second;
            return true;
        };
    }
    // Looks the row up by its category number, so the order of the list does not matter.
    // userSelect stands for the user's own choice, to which the dialog reacts. A category missing
    // from the list selects nothing, and the checks after it would then read the previous one.
    void chooseCategory(QelLayoutDlg& dialog, std::int32_t category)
    {
        auto& list = *dialog.fonts().controlAs<List_control>(kFontsCategories);
        for (std::int32_t i = 0; i < list.count(); ++i)
            if (list.item(i)->data == category)
                list.userSelect(i);
    }
    ustring selectedText(QelLayoutDlg& dialog, std::int32_t id)
    {
        Combo_control& c = combo(dialog.fonts(), id);
        return c.selection() < 0 ? ustring() : c.item(c.selection())->text;
    }
    // Answers -1 when no entry has the text. Most callers pass the result straight to choose(), so
    // their text has to be in the list.
    std::int32_t indexOf(QelLayoutDlg& dialog, std::int32_t id, const ustring& text)
    {
        Combo_control& c = combo(dialog.fonts(), id);
        for (std::int32_t i = 0; i < c.count(); ++i)
            if (c.item(i)->text == text)
                return i;
        return -1;
    }
};

TEST_F(LayoutFontsTest, ADefaultOnlyCategoryGetsAnOwnCopyThatUseDefaultRemoves)
{
    QelLayoutDlg dialog(*model, 0);
    run(dialog, [&] {
        QelLayoutFontsDlg& fonts = dialog.fonts();
        ASSERT_GT(fonts.defaultStyles().count(), 0u);
        chooseCategory(dialog, 2);  // Title
        // The category has only a default style so far, so there is no own copy to drop and the
        // button is off.
        EXPECT_FALSE(fonts.control(kFontsUseDefault)->enabled());
        EXPECT_FALSE(hasTextStyle(2, fonts.ownStyles()));
        const ustring shown = selectedText(dialog, kFontsSize);
        // Picks a size that surely differs from the one shown: 30, or 7 when 30 is already
        // selected. Choosing the same size again would prove nothing.
        const ustring other = shown == u"30" ? u"7" : u"30";
        combo(fonts, kFontsSize).choose(indexOf(dialog, kFontsSize, other));
        EXPECT_TRUE(hasTextStyle(2, fonts.ownStyles()));
        EXPECT_TRUE(fonts.control(kFontsUseDefault)->enabled());
        EXPECT_EQ(selectedText(dialog, kFontsSize), other);
        fonts.controlAs<Button_control>(kFontsUseDefault)->click();
        EXPECT_FALSE(hasTextStyle(2, fonts.ownStyles()));
        EXPECT_FALSE(fonts.control(kFontsUseDefault)->enabled());
        // Dropping the own copy has to bring the default's size back into the list, not leave the
        // last choice standing.
        EXPECT_EQ(selectedText(dialog, kFontsSize), shown);
        // Again, kept this time.
        combo(fonts, kFontsSize).choose(indexOf(dialog, kFontsSize, u"26"));
        ok(dialog);
    });
    Core_packet_list own;
    // Read from the model after OK. A count of one shows that the copy removed earlier left
    // nothing behind and only the size 26 was kept.
    ASSERT_TRUE(layoutTextStyles(*model, 0, own));
    ASSERT_EQ(own.count(), 1u);
    float size = 0;
    own.packetAt(0).getFloat(PROP_FONT_SIZE, size);
    EXPECT_FLOAT_EQ(size, 26);
}

TEST_F(LayoutFontsTest, ThePartsViewDefaultsToTheFullScoresOwnStyle)
{
    addOwnStyle(*model, 0, textStyle(13, u"Sans", u"Bold", 15));  // the full score's own "Lyrics"
    ASSERT_NE(model->layoutControlPacket(1), nullptr);
    // Layout 1 has no own style here. What the dialog shows for category 13 can then only come
    // from the style added to layout 0 or from the shipped defaults, and Sans Bold 15 tells which.
    layoutPacket(*model, 1).setBool(PROP_PART_LAYOUT, true);
    QelLayoutDlg dialog(*model, 1);
    fakeFonts(dialog);
    run(dialog, [&] {
        chooseCategory(dialog, 13);
        // The full score's style counts as a default for this view, not as an own one, so there is
        // nothing to remove.
        EXPECT_FALSE(dialog.fonts().control(kFontsUseDefault)->enabled());
        EXPECT_EQ(selectedText(dialog, kFontsFamily), u"Sans");
        EXPECT_EQ(selectedText(dialog, kFontsStyle), u"Bold");
        EXPECT_EQ(selectedText(dialog, kFontsSize), u"15");
        // The parts view shows the rows the full score hides.
        EXPECT_TRUE(dialog.more().control(kLayoutChordPart)->visible());
        dialog.controlAs<Button_control>(kIdCancel)->click();
    });
}

TEST_F(LayoutFontsTest, SubstitutesPrivateFamiliesAndTheStyleChosenForANewFamily)
{
    addOwnStyle(*model, 0, textStyle(12, u"Lucida Grande", u"Bold", 9.5f));  // Text
    addOwnStyle(*model, 0, textStyle(13, u"Sans", u"Condensed", 12));  // Lyrics
    addOwnStyle(*model, 0, textStyle(23, u"Sans", u"Bold", 12));  // Rehearsal
    QelLayoutDlg dialog(*model, 0);
    fakeFonts(dialog);
    run(dialog, [&] {
        QelLayoutFontsDlg& fonts = dialog.fonts();
        // Visited first so that the size list stands at 12. The next category has size 9.5, which
        // the list lacks, and the selection must then still be at 12.
        chooseCategory(dialog, 13);
        const ustring size_before = selectedText(dialog, kFontsSize);
        EXPECT_EQ(size_before, u"12");
        chooseCategory(dialog, 12);
        // The style names "Lucida Grande", which the small collection does not have. The dialog
        // shows its substitute and lists that family's two faces.
        EXPECT_EQ(selectedText(dialog, kFontsFamily), u"Lucida Sans Unicode");
        EXPECT_EQ(combo(fonts, kFontsStyle).count(), 2);
        EXPECT_EQ(selectedText(dialog, kFontsStyle), u"Bold");
        // 9.5 is not in the list: the size keeps its selection.
        EXPECT_EQ(selectedText(dialog, kFontsSize), size_before);

        // A private family has no styles; the variant is then written empty.
        combo(fonts, kFontsFamily).choose(indexOf(dialog, kFontsFamily, u"QelJazzText"));
        EXPECT_EQ(combo(fonts, kFontsStyle).count(), 0);

        // Condensed -> Serif Book: no "Condensed", no "Regular": "Book".
        chooseCategory(dialog, 13);
        combo(fonts, kFontsFamily).choose(indexOf(dialog, kFontsFamily, u"Serif Book"));
        EXPECT_EQ(selectedText(dialog, kFontsStyle), u"Book");
        // Bold -> Lucida Sans Unicode keeps "Bold".
        chooseCategory(dialog, 23);
        combo(fonts, kFontsFamily).choose(indexOf(dialog, kFontsFamily, u"Lucida Sans Unicode"));
        EXPECT_EQ(selectedText(dialog, kFontsStyle), u"Bold");
        // Stores the changes to all three categories at once, although only the last one is still
        // on display.
        ok(dialog);
    });
    Core_packet_list own;
    ASSERT_TRUE(layoutTextStyles(*model, 0, own));
    // Keyed by category, so the checks do not depend on the order in which the styles were
    // written.
    std::map<std::int32_t, std::pair<ustring, ustring>> styles;
    for (const Core_packet_node* node = own.firstNode(); node != own.endNode(); node = node->m_next) {
        std::uint16_t id = 0;
        ustring family, variant;
        node->m_packet.getEnumCode(PROP_STYLE_ID, id);
        node->m_packet.getString(PROP_FONT_FAMILY, family);
        node->m_packet.getString(PROP_FONT_VARIANT, variant);
        styles[id] = {family, variant};
    }
    // The style was "Bold" before. The empty variant shows that choosing a family without styles
    // clears the old one instead of keeping it.
    EXPECT_EQ(styles[12], (std::pair<ustring, ustring>{u"QelJazzText", u""}));
    EXPECT_EQ(styles[13], (std::pair<ustring, ustring>{u"Serif Book", u"Book"}));
    EXPECT_EQ(styles[23], (std::pair<ustring, ustring>{u"Lucida Sans Unicode", u"Bold"}));
}

TEST_F(LayoutFontsTest, TheSystemCollectionIsTheTestsOwnFontSetUp)
{
    // The font hooks are left alone here, so the lists come from the real font system.
    QelLayoutDlg dialog(*model, 0);
    run(dialog, [&] {
        // The tests' fonts.conf lists DejaVu and Liberation only.
        EXPECT_GE(indexOf(dialog, kFontsFamily, u"DejaVu Sans"), 0);
        // The program's own private family has to appear in the same list as the system's.
        EXPECT_GE(indexOf(dialog, kFontsFamily, u"QelJazzChord"), 0);
        combo(dialog.fonts(), kFontsFamily).choose(indexOf(dialog, kFontsFamily, u"DejaVu Sans"));
        EXPECT_GE(indexOf(dialog, kFontsStyle, u"Bold"), 0);
        dialog.controlAs<Button_control>(kIdCancel)->click();
    });
}

}  // namespace
