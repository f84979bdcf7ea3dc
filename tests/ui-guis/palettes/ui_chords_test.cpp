// The chord library: a new palette's C major and its diagrams, the grid's
// rows and page, diagram cells toggling their diagram, recent pages wrapping,
// the ukulele library for its instrument, an unchanged chord, and a C-flat
// chord chosen from the recent view.
#include "ui-guis/palettes/ui_chords.h"

#include "core/core_property_ids.h"
#include "score_tools/chord_library.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_chord_entry.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace {

// Used both for the list the ukulele test fills and for the playlink it selects. The two must
// agree, or the instrument ids would be looked up in a list without the test's entries.
constexpr std::int32_t kChordListKind = 13;

// Puts entries into the list of the kind while it lives; the list it held
// comes back afterwards, for the tests that follow in this process.
class Scoped_chord_list {
public:
    // The initializer list takes the old list before the body refills it. In the other order the
    // test's own entries would be saved and later put back as if they were the original.
    Scoped_chord_list(std::int32_t kind, const std::map<std::uint32_t, UI_instrument_entry>& entries)
        : m_kind(kind), m_saved(UI_instrument_list::ifBuilt(kind))
    {
        // Replaces the entries alone and leaves the list's other fields as they were.
        UI_instrument_list::refill(kind, [&](UI_instrument_list& list) { list.m_entries = entries; });
    }
    // Runs on each way out of the test's scope, a failed ASSERT included, so later tests in the
    // process find the list they expect.
    ~Scoped_chord_list()
    {
        UI_instrument_list::refill(m_kind, [this](UI_instrument_list& list) { list = m_saved; });
    }
    // A copy would put the saved list back a second time, possibly over entries that another scope
    // had set in between.
    Scoped_chord_list(const Scoped_chord_list&) = delete;
    Scoped_chord_list& operator=(const Scoped_chord_list&) = delete;

private:
    std::int32_t m_kind;
    // Held by value: refill changes the shared list in place, so a reference or pointer to it
    // would show the new entries and not the old ones.
    UI_instrument_list m_saved;
};

// Registers names and sizes only, so the fixture's layout does not depend on the image files. The
// frame background's 1100 by 110 is also the size the fixture gives the palette's frame.
void addChordImages(Ui_test_canvas& canvas)
{
    canvas.addImage(u"Chordlib/chordlib_frame_background.png", 1100, 110);
    canvas.addImage(u"Chordlib/chordlib_background.png", 1100, 110);
    canvas.addImage(u"Chordlib/chordlibrary_root_background.png", 150, 100);
    canvas.addImage(u"Chordlib/chordlibrary_chord_background.png", 360, 100);
    canvas.addImage(u"Chordlib/chordlibrary_extension_background.png", 330, 100);
    canvas.addImage(u"Chordlib/chordlibrary_diagram_background.png", 420, 100);
    canvas.addImage(u"Chordlib/history_container.png", 300, 100);
    for (const char16_t* name : {u"Chordlib/chordlib_browse_tab_off.png", u"Chordlib/chordlib_browse_tab_on.png",
                                 u"Chordlib/chordlib_recent_tab_off.png", u"Chordlib/chordlib_recent_tab_on.png"})
        canvas.addImage(name, 24, 50);
    canvas.addImage(u"Chordlib/nav_arrow_fwd.png", 16, 16);
    canvas.addImage(u"Chordlib/nav_arrow_back.png", 16, 16);
}

// setCurrentChord takes a chord in packet form, so the tests write theirs with the library's own
// writer instead of setting properties by hand.
Core_packet packetOf(const TChord_diagram& chord)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(packet, chord);
    return packet;
}

class UiChords : public ::testing::Test {
protected:
    // Done once for the suite, as the tests only read the libraries. The folder is set first
    // because the libraries are loaded from under it.
    static void SetUpTestSuite()
    {
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        loadChordLibraries();
    }

    UiChords()
    {
        // The images must be registered before rebuild, which is handed the canvas and sizes its
        // panes from them.
        addChordImages(canvas);
        chords.rebuild(nullptr, &canvas);
        chords.setFrame(0, -110, 1100, 110);
        refresh();
    }

    // Areas are updated before the layout that gives them their bounds, and press depends on those
    // bounds. Requests are cleared last, so that one seen later in a test comes from the test's
    // own action.
    void refresh()
    {
        chords.updateAreas(&canvas);
        chords.layout(&canvas);
        chords.clearRequests();
    }

    // Presses and releases at the centre of the area as last laid out: an area at x 100 with width
    // 24 is hit at 112. No refresh follows, so a request raised by the press is still there to
    // check.
    void press(UI_interface_area& area)
    {
        UI_rect r;
        area.getBounds(r);
        chords.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
        chords.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    }

    // The grid's cells and, for each, whether a break came before it.
    std::vector<bool> cellsAfterBreak() const
    {
        // Once a break is met, broken stays true for the cells that follow, and the break itself
        // gets no element. Seven cells with a break after the sixth give six times false and then
        // true.
        std::vector<bool> out;
        bool broken = false;
        for (const auto& area : chords.m_panes[chords.m_grid_layout].m_areas) {
            if (area->isBreak()) {
                broken = true;
                continue;
            }
            out.push_back(broken);
        }
        return out;
    }

    // Entries made of the first library diagram, count of them after entry 0.
    void useEntries(std::size_t diagrams)
    {
        // Needs the plain chord and at least one library diagram, since both are used as patterns
        // for the new list.
        ASSERT_GE(chords.m_entries.size(), 2u);
        // The entry and both packets are copied, not referenced, because the resize and the clear
        // below destroy the originals.
        const TChord_diagram first = chords.m_entries[1];
        const Core_packet packet = chords.m_entry_packets.firstNode()->m_next->m_packet;
        const Core_packet plain = chords.m_entry_packets.firstNode()->m_packet;
        chords.m_entries.resize(1);
        chords.m_entry_packets.clear();
        chords.m_entry_packets.pushBack(plain);
        // Entries and packets are two lists read by the same position, so each diagram is pushed
        // to both. A count of 3 gives four of each, with the plain chord first.
        for (std::size_t i = 0; i < diagrams; ++i) {
            chords.m_entries.push_back(first);
            chords.m_entry_packets.pushBack(packet);
        }
        refresh();
    }

    Ui_test_canvas canvas;
    UI_chords chords;
};

TEST_F(UiChords, ANewPaletteShowsCMajorThenItsDiagrams)
{
    // A default-made diagram is C major, so it serves both as the expected first entry and as the
    // chord to search for.
    TChord_diagram cMajor;
    ASSERT_FALSE(chords.m_entries.empty());
    EXPECT_EQ(chords.m_entries[0], cMajor);
    std::vector<TChord_diagram> diagrams;
    findGuitarDiagrams(cMajor, diagrams);
    ASSERT_FALSE(diagrams.empty());
    EXPECT_EQ(chords.m_entries.size(), diagrams.size() + 1);
    const std::vector<UI_interface_area*> cells = chords.gridCells();
    // One cell for the plain chord and one for each diagram, up to twelve: 4 diagrams give 5
    // cells, while 11 and 30 both give 12.
    ASSERT_EQ(cells.size(), std::min<std::size_t>(12, diagrams.size() + 1));
    EXPECT_EQ(cells[0]->m_uicmd, kChordActionWithoutDiagram);
    for (std::size_t i = 1; i < cells.size(); ++i)
        EXPECT_EQ(cells[i]->m_uicmd, kChordActionWithDiagram) << i;

    const auto& quality = chords.m_panes[chords.m_quality_layout].m_areas;
    std::vector<ustring> labels;
    // Areas without a command are not chord choices, so they are passed over and their text is not
    // read.
    for (const auto& area : quality)
        if (area->m_uicmd != kCommandNone)
            labels.push_back(area->firstTextItem()->m_text);
    ASSERT_EQ(labels.size(), 15u);
    for (const ustring& label : labels)
        EXPECT_EQ(label.substr(0, 1), u"C") << toUtf8(label);
}

// Each diagram cell strokes its fret lines and strings inside its own bounds.
TEST_F(UiChords, DiagramCellsDrawInsideTheirBounds)
{
    const std::vector<UI_interface_area*> cells = chords.gridCells();
    ASSERT_GE(cells.size(), 2u);
    // Starts at 1 because cell 0 is the chord without a diagram.
    for (std::size_t i = 1; i < cells.size(); ++i) {
        UI_rect r;
        cells[i]->getBounds(r);
        ASSERT_GT(r.width, 0) << i;
        ASSERT_GT(r.height, 0) << i;
        // Cleared for each cell, so the points examined are those of this cell's draw and not left
        // over from the one before.
        canvas.m_points.clear();
        cells[i]->draw(&canvas);
        const int points = int(canvas.m_points.size());
        // Half a unit is allowed on each side, for lines centred on the edge: a cell at x 100 and
        // 60 wide accepts points from 99.5 to 160.5.
        for (const auto& p : canvas.m_points)
            EXPECT_TRUE(p.x >= r.x - 0.5f && p.x <= r.x + r.width + 0.5f && p.y >= r.y - 0.5f &&
                        p.y <= r.y + r.height + 0.5f)
                << "cell " << i << ": " << p.x << "," << p.y << " outside " << r.x << "," << r.y << " " << r.width
                << "x" << r.height;
        // Six strings with two end points each already make 12, so a cell that draws fewer has
        // lost some of its lines.
        EXPECT_GE(points, 12) << "cell " << i << ": six strings and fret lines";
    }
}

// The size a PNG file's header gives, or 0 x 0.
std::pair<float, float> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type.
    // Width and height follow at offsets 16 and 20, so 24 bytes are enough.
    unsigned char header[24] = {};
    // A missing file and one shorter than 24 bytes both end here, and the 0 x 0 returned then
    // fails the caller's check that the area is above zero.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return {0.0f, 0.0f};
    // PNG numbers have their high byte first: 0, 0, 4, 76 gives 4 * 256 + 76 = 1100. Each byte is
    // widened before the shift so that a high bit cannot land in the sign of an int.
    const auto word = [&](int at) {
        return float((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                     (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
    };
    return {word(16), word(20)};
}

// With the images the build draws, every fixed pane lies inside the
// narrowest frame the panel set gives the palette, on both tabs.
TEST(UiChordsFrame, TheBuiltImagesFitTheNarrowestFrame)
{
    // A canvas of its own and not the fixture's, whose made-up sizes would hide a real image that
    // has grown too wide.
    Ui_test_canvas canvas;
    for (const char* name :
         {"chordlib_frame_background.png", "chordlib_background.png", "chordlibrary_root_background.png",
          "chordlibrary_chord_background.png", "chordlibrary_extension_background.png",
          "chordlibrary_diagram_background.png", "history_container.png", "chordlib_browse_tab_off.png",
          "chordlib_browse_tab_on.png", "chordlib_recent_tab_off.png", "chordlib_recent_tab_on.png",
          "nav_arrow_fwd.png", "nav_arrow_back.png"}) {
        const auto [w, h] = pngSize(std::string(SCRIVO_RESOURCES_FOLDER) + "/Chordlib/" + name);
        ASSERT_GT(w * h, 0) << name << " is drawn by the build";
        canvas.addImage(u"Chordlib/" + utf8StringToWide(name), w, h);
    }
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    loadChordLibraries();
    constexpr float kNarrowest = 975;
    UI_chords chords;
    chords.rebuild(nullptr, &canvas);
    chords.setFrame(0, -110, kNarrowest, 110);
    for (const std::int32_t tab : {0, 1}) {
        chords.m_shown_tab = tab;
        chords.updateAreas(&canvas);
        chords.layout(&canvas);
        for (std::size_t i = 0; i < chords.m_panes.size(); ++i) {
            const UI_interface_layout& pane = chords.m_panes[i];
            // Hidden panes belong to the other tab, and panes without width limits may stretch or
            // shrink, so neither has a fixed size to check.
            if (pane.m_hidden || !pane.m_has_width_limits)
                continue;
            EXPECT_GE(pane.m_frame.x, 0) << "tab " << tab << " pane " << i;
            EXPECT_LE(pane.m_frame.x + pane.m_frame.width, kNarrowest) << "tab " << tab << " pane " << i;
            // A pane squeezed below its minimum could still lie inside the frame, so fitting alone
            // is not enough and the width is checked too.
            EXPECT_EQ(pane.m_frame.width, pane.m_min_width) << "tab " << tab << " pane " << i << " keeps its size";
        }
    }
}

TEST_F(UiChords, TheGridBreaksAfterSixCellsAndShowsTwelveAtMost)
{
    struct Case {
        std::size_t diagrams;
        std::size_t cells;
        std::size_t beforeBreak;
    };
    // 3 diagrams and the plain chord make 4 cells in one row; 5 make exactly 6, a full row; 20
    // would make 21 but stop at 12, six on each side of the break.
    for (const Case c : {Case{3, 4, 4}, Case{5, 6, 6}, Case{20, 12, 6}}) {
        useEntries(c.diagrams);
        const std::vector<bool> after = cellsAfterBreak();
        EXPECT_EQ(after.size(), c.cells) << c.diagrams;
        EXPECT_EQ(std::size_t(std::count(after.begin(), after.end(), false)), c.beforeBreak) << c.diagrams;
        const auto& areas = chords.m_panes[chords.m_grid_layout].m_areas;
        // The break comes straight after the sixth cell even when nothing follows it, so it is the
        // last area with exactly six cells. With 4 there is no break yet, and with 12 the last
        // area is a cell.
        EXPECT_EQ(!areas.empty() && areas.back()->isBreak(), c.cells == 6) << c.diagrams;
    }
}

TEST_F(UiChords, ADiagramCellTogglesItsDiagramAndTheMarkFollowsTheEntry)
{
    // 11 diagrams and the plain chord fill both rows, so cell 8 exists and lies in the second one.
    useEntries(11);
    std::vector<UI_interface_area*> cells = chords.gridCells();
    ASSERT_EQ(cells.size(), 12u);
    press(*cells[1]);
    EXPECT_TRUE(chords.m_show_diagram);
    EXPECT_EQ(chords.m_selected_entry, 1u);
    EXPECT_TRUE(chords.m_want_apply_state);
    EXPECT_EQ(chords.m_requested_command, kChordActionWithDiagram);
    // The same cell pressed again turns the diagram off, and a third press turns it on once more;
    // the presses on other cells below instead move the selection.
    press(*cells[1]);
    EXPECT_FALSE(chords.m_show_diagram);
    press(*cells[1]);
    EXPECT_TRUE(chords.m_show_diagram);

    // A cell of the second row: the break does not count.
    press(*cells[8]);
    EXPECT_EQ(chords.m_selected_entry, 8u);
    EXPECT_TRUE(cells[8]->isSelected());
    EXPECT_FALSE(cells[1]->isSelected());
    UI_state state;
    chords.applyToState(&state, nullptr);
    EXPECT_TRUE(state.entry().chordDiagramsFromLibrary());
    EXPECT_FALSE(state.entry().chord().m_diagram_strings.empty());

    // Cell 0 has no diagram to toggle. Applying it must also empty the diagram strings that cell 8
    // left in the state, not just clear the library flag.
    press(*cells[0]);
    EXPECT_FALSE(chords.m_show_diagram);
    EXPECT_EQ(chords.m_requested_command, kChordActionWithoutDiagram);
    chords.applyToState(&state, nullptr);
    EXPECT_FALSE(state.entry().chordDiagramsFromLibrary());
    EXPECT_TRUE(state.entry().chord().m_diagram_strings.empty());
}

TEST_F(UiChords, RecentPagesWrapAndTheArrowsStay)
{
    UI_state state;
    // 21 roots in two flavors give 42 different chords, enough for more than one page.
    for (std::int32_t root = 1; root <= 21; ++root) {
        for (std::int32_t flavor : {kChordFlavorMaj, kChordFlavorMin}) {
            UI_used_chord used;
            used.m_chord.m_root = root;
            used.m_chord.m_flavor = flavor;
            state.entry().addUsedChord(used);
        }
    }
    chords.syncFromState(&state);
    EXPECT_EQ(chords.m_chord_history.size(), 42u);
    chords.m_shown_tab = 1;
    refresh();
    const std::size_t pages = chords.m_recent_page_starts.size();
    ASSERT_GT(pages, 1u);
    EXPECT_EQ(chords.m_recent_page, 0u);
    // Stepping back from page 0 must land on the last page, and stepping on from there returns to
    // 0, so both directions of the wrap are covered.
    press(*chords.m_recent_prev_area);
    EXPECT_EQ(chords.m_recent_page, pages - 1);
    EXPECT_FALSE(chords.m_recent_next_area->m_hidden);
    EXPECT_FALSE(chords.m_recent_prev_area->m_hidden);
    press(*chords.m_recent_next_area);
    EXPECT_EQ(chords.m_recent_page, 0u);
    // Only the first page's cells show.
    const auto& areas = chords.m_panes[chords.m_recent_layout].m_areas;
    EXPECT_FALSE(areas[0]->m_hidden);
    // Each page start is an index into the layout's areas, so the second page's start is the first
    // area that must be hidden while page 0 shows.
    EXPECT_TRUE(areas[std::size_t(chords.m_recent_page_starts[1])]->m_hidden);

    // Two chords fit on one page, where both arrows have to wrap from page 0 to itself.
    state.entry().resizeUsedChords(2);
    chords.syncFromState(&state);
    refresh();
    ASSERT_EQ(chords.m_recent_page_starts.size(), 1u);
    press(*chords.m_recent_next_area);
    EXPECT_EQ(chords.m_recent_page, 0u);
    press(*chords.m_recent_prev_area);
    EXPECT_EQ(chords.m_recent_page, 0u);
}

TEST_F(UiChords, TheUkuleleInstrumentSwitchesTheLibraryAndBack)
{
    UI_instrument_entry ukuleleEntry;
    ukuleleEntry.m_instrument_id = 2808;
    UI_instrument_entry guitarEntry;
    guitarEntry.m_instrument_id = 2700;
    Scoped_chord_list lists(kChordListKind, {{2808, ukuleleEntry}, {2700, guitarEntry}});
    UI_state state;
    state.selection().setPlaylink(kChordListKind);
    // Noted before the switch, so that coming back can be checked against the library's real size.
    const std::size_t guitarEntries = chords.m_entries.size();
    state.selection().setInstrumentId(2808);
    chords.updateInstrumentLibrary(nullptr, state);
    EXPECT_EQ(chords.m_library_kind, 1);
    // The switch only asks for new areas. The entries are those of the new library after the
    // refresh, which is why they are counted below it.
    EXPECT_TRUE(chords.m_want_area_update);
    refresh();
    std::vector<TChord_diagram> ukulele;
    findUkuleleDiagrams(TChord_diagram(), ukulele);
    EXPECT_EQ(chords.m_entries.size(), ukulele.size() + 1);
    EXPECT_FALSE(chords.m_reload_requested);

    state.selection().setInstrumentId(2700);
    chords.updateInstrumentLibrary(nullptr, state);
    EXPECT_EQ(chords.m_library_kind, 0);
    refresh();
    EXPECT_EQ(chords.m_entries.size(), guitarEntries);
}

TEST_F(UiChords, AnEqualCurrentChordOnlyTurnsOnTheMatch)
{
    // Both flags are set to the opposite of what a careless update would leave, so the test sees
    // that the match is turned on and the diagram is not touched.
    chords.m_match_current = false;
    chords.m_show_diagram = true;
    // The palette's own tuning is passed back in, so the chord is the one thing that can differ.
    chords.setCurrentChord(packetOf(TChord_diagram()), chords.m_tab_tuning);
    EXPECT_TRUE(chords.m_match_current);
    EXPECT_TRUE(chords.m_show_diagram);
    EXPECT_FALSE(chords.m_want_area_update);

    TChord_diagram dMinor;
    dMinor.m_root = 5;
    dMinor.m_flavor = kChordFlavorMin;
    chords.setCurrentChord(packetOf(dMinor), chords.m_tab_tuning);
    EXPECT_EQ(chords.m_current_chord.m_root, 5);
    EXPECT_EQ(chords.m_quality_root, 5);
    // A different chord drops the diagram choice, which belonged to the old one, and asks for new
    // areas; entry 0 follows only after the refresh.
    EXPECT_FALSE(chords.m_show_diagram);
    EXPECT_TRUE(chords.m_want_area_update);
    refresh();
    EXPECT_EQ(chords.m_entries[0].m_root, 5);
}

TEST_F(UiChords, ACFlatChordFromTheRecentViewIsWritten)
{
    UI_state state;
    // The state starts on another root, so a 1 found afterwards must have been written by
    // applyToState.
    state.entry().mutableChord().m_root = 8;
    // The recent tab is what makes applyToState take m_recent_chord instead of the chord selected
    // in the grid. Root 1 is the lowest root these tests use, and it must not be mistaken for no
    // root.
    chords.m_shown_tab = 1;
    chords.m_recent_chord = TChord_diagram();
    chords.m_recent_chord.m_root = 1;
    chords.m_recent_chord.m_flavor = kChordFlavorMin;
    chords.applyToState(&state, nullptr);
    EXPECT_EQ(state.entry().chord().m_root, 1);
    EXPECT_EQ(state.entry().chord().m_flavor, kChordFlavorMin);
}

}  // namespace
