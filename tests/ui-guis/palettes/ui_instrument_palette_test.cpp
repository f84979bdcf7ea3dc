// The instrument palette: a category's instruments in two columns, headers
// paged when the panel is short, the page arrows, and a part added at the
// chosen place as one undo step.
#include "ui-guis/palettes/ui_instrument_palette.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score_tools/instruments/ui_instrument_entry.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui-interface/ui_test_canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Ids = std::vector<std::uint32_t>;

// Kinds of these tests' own lists: a sample library's and the VST one's.
constexpr std::int32_t kLibraryKind = 12;
// For this kind the palette has a plug-in row besides the categories: the same four categories
// make five rows instead of four.
constexpr std::int32_t kVstKind = 5;

// Adds one instrument under its id, with the name serving as its abbreviation too.
void addEntry(UI_instrument_list& list, std::uint32_t id, const char16_t* name)
{
    UI_instrument_entry entry;
    entry.m_instrument_id = id;
    UI_instrument_name_pair names;
    names.m_name.assign(name, name + std::char_traits<char16_t>::length(name));
    names.m_abbr = names.m_name;
    entry.m_names.push_back(names);
    list.m_entries[id] = entry;
}

// Four categories; the first holds five instruments, the others one each.
void buildList(UI_instrument_list& list, std::int32_t)
{
    const char16_t* names[] = {u"Violin", u"Viola", u"Cello", u"Bass", u"Harp", u"Flute", u"Oboe", u"Horn"};
    // Ids follow the order of the names from 1, so 1 is Violin, 2 is Viola and 6 is Flute. The
    // tests below use these numbers.
    for (std::uint32_t id = 1; id <= 8; ++id)
        addEntry(list, id, names[id - 1]);
    // A trigger instrument (base id 97), in no category.
    addEntry(list, 97, u"Trigger");
    const char16_t* titles[] = {u"Strings", u"Flutes", u"Reeds", u"Brass"};
    const Ids ids[] = {{1, 2, 3, 4, 5}, {6}, {7}, {8}};
    for (int i = 0; i < 4; ++i) {
        UI_instrument_group group;
        group.m_index = i;
        group.m_text = titles[i];
        group.m_ids = ids[i];
        list.m_groups.push_back(group);
    }
}

// A palette laid out 315 wide at the given height, which decides whether the headers need pages.
// The list builder is registered for the kind before rebuild, which makes the headers and fly-outs
// from the list.
struct Palette {
    explicit Palette(std::int32_t kind, float height) : palette(kind)
    {
        UI_instrument_list::setListBuilder(kind, buildList);
        palette.rebuild(nullptr, &canvas);
        palette.setFrame(0, 0, 315, height);
        palette.layout(&canvas);
    }
    // One flag per category in list order, true where the header is on the current page.
    std::vector<bool> shownHeaders()
    {
        std::vector<bool> out;
        for (const auto& header : palette.m_headers)
            out.push_back(!header->m_hidden);
        return out;
    }
    // Presses and releases at the area's centre. The area must have been placed by a layout, and
    // old requests are cleared so that what is left comes from this click.
    void click(const std::shared_ptr<UI_interface_area>& area)
    {
        const UI_rect r = area->outerBounds(false);
        palette.clearRequests();
        palette.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
        palette.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    }

    Ui_test_canvas canvas;
    UI_instrument_palette palette;
};

TEST(UiInstrumentPalette, FiveInstrumentsFillTwoColumnsOfThreeRows)
{
    Palette p(kLibraryKind, 200);
    // Fatal, as are the fly-out panes below, because entry 0 is used next. The fly-out list holds
    // indexes into m_panes, not panes.
    ASSERT_EQ(p.palette.m_headers.size(), 4u);
    ASSERT_EQ(p.palette.m_flyout_panes.size(), 4u);
    const UI_interface_layout& strings = p.palette.m_panes[p.palette.m_flyout_panes[0]];
    std::vector<std::int32_t> cells;
    std::size_t breaks = 0;
    // A break area ends a row, so counting breaks counts rows, while the add commands give the
    // instrument ids in the order the cells were appended.
    for (const auto& area : strings.m_areas) {
        if (area->isBreak())
            ++breaks;
        else if (area->m_uicmd == kCommandPaletteAddInstrument)
            cells.push_back(area->m_uicmd_value);
    }
    // Column 0 holds 1 to 3, column 1 4 and 5; appended row by row.
    EXPECT_EQ(cells, (std::vector<std::int32_t>{1, 4, 2, 5, 3}));
    EXPECT_EQ(breaks, 3u) << "three rows";
    // A fly-out stays hidden until its header is hovered.
    EXPECT_TRUE(strings.m_hidden);
    EXPECT_EQ(p.palette.rowCount(), 4);
}

TEST(UiInstrumentPalette, ShortPanelsPageTheirHeaders)
{
    // 4 x 30 = 120 does not fit 100: (100 - 15) / 30 gives 2 a page.
    Palette p(kLibraryKind, 100);
    EXPECT_EQ(p.palette.m_headers_per_page, 2u);
    // Four headers at two a page make two pages.
    EXPECT_EQ(p.palette.m_page_count, 2u);
    EXPECT_EQ(p.shownHeaders(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(p.palette.m_prev_arrow->m_hidden);
    EXPECT_TRUE(p.palette.m_prev_arrow->isSelected()) << "dimmed on the first page";
    EXPECT_FALSE(p.palette.m_next_arrow->isSelected());

    // VST instruments give the plug-in row first: 70 left, one a page.
    Palette vst(kVstKind, 100);
    EXPECT_EQ(vst.palette.rowCount(), 5);
    // The plug-in row takes 30 of the 100 and the arrows 15, so (70 - 15) / 30 rounds down to 1,
    // and four headers need four pages.
    EXPECT_EQ(vst.palette.m_headers_per_page, 1u);
    EXPECT_EQ(vst.palette.m_page_count, 4u);

    // 4 x 30 = 120 fits exactly, so no room is set aside for arrows and no header is held back.
    Palette tall(kLibraryKind, 120);
    EXPECT_TRUE(tall.palette.m_prev_arrow->m_hidden) << "everything fits";
    EXPECT_EQ(tall.shownHeaders(), (std::vector<bool>{true, true, true, true}));
}

TEST(UiInstrumentPalette, ArrowsPageAndAtAnEndSendTheirCommand)
{
    Palette p(kLibraryKind, 100);
    // The arrow is dimmed on the first page but still takes the click, and passes it on as a
    // command.
    p.click(p.palette.m_prev_arrow);
    EXPECT_EQ(p.palette.m_page, 0u);
    EXPECT_EQ(p.palette.m_requested_command, kCommandSetupPagePrev) << "no page before: the host gets 845";

    p.click(p.palette.m_next_arrow);
    EXPECT_EQ(p.palette.m_page, 1u);
    EXPECT_EQ(p.palette.m_requested_command, kCommandNone) << "a real page change sends nothing";
    // The click changes the page number; the layout is run before looking at which headers are
    // shown.
    p.palette.layout(&p.canvas);
    EXPECT_EQ(p.shownHeaders(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(p.palette.m_next_arrow->isSelected());

    // Page 1 is the last of two, so the page stays and the command goes out, as at the other end.
    p.click(p.palette.m_next_arrow);
    EXPECT_EQ(p.palette.m_page, 1u);
    EXPECT_EQ(p.palette.m_requested_command, kCommandSetupPageNext);
}

TEST(UiInstrumentPalette, HoverOpensAFlyoutAndAClickOnAnInstrumentRequestsIt)
{
    Palette p(kLibraryKind, 200);
    const UI_rect header = p.palette.m_headers[0]->outerBounds(false);
    // Moving the pointer over a header is enough to open its fly-out; no press is needed.
    p.palette.onPointerMove(header.x + header.width / 2, header.y + header.height / 2, 1);
    ASSERT_EQ(p.palette.m_open_category, 0);
    UI_interface_layout& strings = p.palette.m_panes[p.palette.m_flyout_panes[0]];
    EXPECT_FALSE(strings.m_hidden);
    // The fly-out has just been shown, so it is laid out before one of its cells is clicked.
    p.palette.layout(&p.canvas);
    std::shared_ptr<UI_interface_area> viola;
    for (const auto& area : strings.m_areas)
        if (area->m_uicmd == kCommandPaletteAddInstrument && area->m_uicmd_value == 2)
            viola = area;
    ASSERT_TRUE(viola);
    p.click(viola);
    EXPECT_EQ(p.palette.m_requested_command, kCommandPaletteAddInstrument);
    // The command's value is the instrument's id, here Viola's.
    EXPECT_EQ(p.palette.m_command_value, 2);
}

// A model with parts 1 and 2 and a written part order. The order is set straight on the control
// packet and is no undo step, which the undo checks below rely on.
std::unique_ptr<Score_model> twoParts()
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    builder.addPart(u"A", {}, 1, {});
    builder.addPart(u"B", {}, 1, {});
    auto model = std::make_unique<Score_model>();
    // Assigning through the base reference replaces the document inside the model and leaves the
    // rest of the model as constructed.
    static_cast<Score_document&>(*model) = builder.finish();
    model->layoutControlPacket(0)->setUInt32Vector(PROP_PART_ORDER, {1, 2});
    return model;
}

Ids orderOfParts(const Score_model& model)
{
    Ids order;
    model.layoutControlPacket(0)->getUInt32Vector(PROP_PART_ORDER, order);
    return order;
}

TEST(UiInstrumentPalette, AnAddedPartTakesItsPlaceAndOneUndoRemovesBoth)
{
    struct Case {
        const char* what;
        std::int32_t insertIndex;
        std::size_t place;
    };
    // An index past the end is held to the end: 7 with two parts gives place 2, the same as index
    // 2.
    const Case cases[] = {{"at gap 0", 0, 0}, {"at the end", 2, 2}, {"past the end", 7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Palette p(kLibraryKind, 200);
        auto model = twoParts();
        p.palette.m_document = model.get();
        p.palette.addInstrumentPart(1, c.insertIndex);
        ASSERT_EQ(model->partCount(), 3u);
        // The new part goes last in the document's own list whatever index was asked for; its
        // place on the page is found in the part order alone.
        const std::uint32_t added = model->partAt(2)->partId();
        const Ids order = orderOfParts(*model);
        ASSERT_EQ(order.size(), 3u);
        EXPECT_EQ(order[c.place], added);
        ASSERT_TRUE(model->undo());
        EXPECT_EQ(model->partCount(), 2u) << "the part goes";
        EXPECT_EQ(orderOfParts(*model), (Ids{1, 2})) << "and its place with it";
        EXPECT_FALSE(model->undo()) << "one step";
    }
    Palette p(kLibraryKind, 200);
    p.palette.addInstrumentPart(1, 0);  // no document: nothing
}

TEST(UiInstrumentPalette, OnlyATriggerInstrumentMakesTheAddedPartTheTriggerPart)
{
    // Gives 0 while no trigger part has been set; the parts here are numbered from 1.
    const auto triggerPart = [](const Score_model& model) {
        std::uint32_t part = 0;
        model.layoutControlPacket(0)->getUInt32(PROP_TRIGGER_PART, part);
        return part;
    };
    Palette p(kLibraryKind, 200);
    auto model = twoParts();
    p.palette.m_document = model.get();
    p.palette.addInstrumentPart(6, -1);
    ASSERT_EQ(model->partCount(), 3u);
    EXPECT_EQ(triggerPart(*model), 0u) << "a flute plays its notes";
    // 97 belongs to no category, yet can be added, since the instrument is found by its id among
    // the list's entries. The flute before it was part 3, so this one is at index 3.
    p.palette.addInstrumentPart(97, -1);
    ASSERT_EQ(model->partCount(), 4u);
    EXPECT_EQ(triggerPart(*model), model->partAt(3)->partId());
}

}  // namespace

// A click pins a category's fly-out and dims the other headers: their labels
// turn grey, drawn without the selection box whose frame crossed them.
TEST(UiInstrumentPalette, PinnedCategoryDimsTheOtherHeadersWithoutABox)
{
    Palette p(kLibraryKind, 200);
    const UI_rect header = p.palette.m_headers[0]->outerBounds(false);
    p.palette.onPointerMove(header.x + header.width / 2, header.y + header.height / 2, 1);
    // The hover before this opened the fly-out; the click pins it, and that is what dims the
    // others.
    p.click(p.palette.m_headers[0]);
    ASSERT_EQ(p.palette.m_open_category, 0);
    std::size_t dimmed = 0;
    // Starts at 1 because header 0 is the pinned one. A dimmed header is known by the selected
    // flag of its first item, the label.
    for (std::size_t i = 1; i < p.palette.m_headers.size(); ++i) {
        ASSERT_FALSE(p.palette.m_headers[i]->m_ui_items.empty());
        UI_item& label = *p.palette.m_headers[i]->m_ui_items.front();
        if (!label.m_selected)
            continue;
        ++dimmed;
        // Clears the calls of earlier drawing, so that the list holds this label's calls alone.
        p.canvas.m_calls.clear();
        label.draw(&p.canvas);
        std::vector<std::string> box;
        // Text calls are recorded with a leading "T "; rfind from position 0 tests for just that
        // prefix, and whatever else was drawn is kept as part of a box.
        for (const std::string& call : p.canvas.m_calls)
            if (call.rfind("T ", 0) != 0)
                box.push_back(call);
        // The message is built only when the check fails, so box.front() is not reached for an
        // empty list.
        EXPECT_TRUE(box.empty()) << "header " << i << " draws a path (" << box.front() << ") besides its text";
    }
    EXPECT_EQ(dimmed, p.palette.m_headers.size() - 1) << "every other header is dimmed";
}
