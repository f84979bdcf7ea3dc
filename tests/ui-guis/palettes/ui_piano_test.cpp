// The piano keyboard: paging by octaves and its refusals, a keyboard built
// without key images, the instrument range blocking keys and choosing the
// first octave, chord-mode latching, melody-mode holding, the release command
// after every press, the hit test limited to the panel's height, the images a
// repaint draws and the rectangles a MIDI-held chord dirties.
#include "ui-guis/palettes/ui_piano.h"

#include "core/core_enum_codes.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "tests/ui-guis/palettes/ui_piano_test_access.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Key images at full size: a top part 28 wide, a white key 48 wide, so one
// octave is 7 * 48 * 0.5 = 168 units on the panel.
constexpr float kOctaveWidth = 168;
// The two rows of key images fill this height at half scale: 140 * 0.5 for a top part plus 80 *
// 0.5 for a bottom part gives 110. Frames are placed at y = -110, so the panel spans -110 to 0.
constexpr float kPanelHeight = 110;
// Used both as the kind of the refilled list and as the playlink in the state. The two must match
// for the piano to find the range entry.
constexpr std::int32_t kRangeKind = 12;
// The one instrument given an entry by the range tests; the next id up serves as an instrument
// without a range.
constexpr std::uint32_t kRangeInstrument = 0x7E57;

// Puts entries into the list of the kind while it lives; the list it held
// comes back afterwards, for the tests that follow in this process.
class Scoped_range_list {
public:
    // The old list is saved by value in the initializer list, so it is complete before the body
    // refills the same kind. Only the entries are replaced here.
    Scoped_range_list(std::int32_t kind, const std::map<std::uint32_t, UI_instrument_entry>& entries)
        : m_kind(kind), m_saved(UI_instrument_list::ifBuilt(kind))
    {
        UI_instrument_list::refill(kind, [&](UI_instrument_list& list) { list.m_entries = entries; });
    }
    // Puts the whole saved list back, not just its entries. This also runs when an ASSERT leaves
    // the test early.
    ~Scoped_range_list()
    {
        UI_instrument_list::refill(m_kind, [this](UI_instrument_list& list) { list = m_saved; });
    }
    // A copy would restore the list a second time, possibly over entries that a later guard has
    // put in.
    Scoped_range_list(const Scoped_range_list&) = delete;
    Scoped_range_list& operator=(const Scoped_range_list&) = delete;

private:
    std::int32_t m_kind;
    UI_instrument_list m_saved;
};

// Both ends belong to the range: with 40 and 76, keys 40 and 76 stay free while 39 and 77 are
// blocked.
UI_instrument_entry rangeEntry(std::uint8_t low, std::uint8_t high)
{
    UI_instrument_entry entry;
    entry.m_range_low = low;
    entry.m_range_high = high;
    return entry;
}

// With pressedOnly the normal images are missing, so nothing can cover the pressed ones.
enum class Key_images { both, pressedOnly };

void addKeyImages(Ui_test_canvas& canvas, Key_images which = Key_images::both)
{
    // One octave of stems, with + marking a sharp. Twelve tops of 28 and seven white bottoms of 48
    // both come to 336 at full size, so the two rows share one octave width.
    const char* const stems[] = {"c1", "c+1", "d1", "d+1", "e1", "f1", "f+1", "g1", "g+1", "a1", "a+1", "b1"};
    std::vector<const char*> folders{"Piano/Pressed/"};
    if (which == Key_images::both)
        folders.push_back("Piano/Normal/");
    for (const char* folder : folders) {
        for (const char* stem : stems) {
            canvas.addImage(utf8StringToWide((std::string(folder) + stem + "_top.png")), 28, 140);
            canvas.addImage(utf8StringToWide((std::string(folder) + stem + "_bottom.png")), 48, 80);
        }
        // The C keys have a bottom image of their own in each octave, c0 to c8, while their top
        // image is shared. Key 60 therefore draws c1_top but c4_bottom.
        for (int octave = 0; octave <= 8; ++octave)
            canvas.addImage(utf8StringToWide((std::string(folder) + "c" + std::to_string(octave) + "_bottom.png")), 48,
                            80);
    }
}

void addButtonImages(Ui_test_canvas& canvas)
{
    // The background is as wide as the button column, which is why the first key starts at x =
    // 110.
    canvas.addImage(u"Piano/pianocontrols_bkg.png", 110, 110);
    for (const char* stem :
         {"melody", "chord", "edit_mode", "audition_mode", "octave_down_button", "octave_up_button"}) {
        canvas.addImage(utf8StringToWide((std::string("Piano/") + stem + "_off.png")), 50, 24);
        canvas.addImage(utf8StringToWide((std::string("Piano/") + stem + "_on.png")), 50, 24);
    }
}

// The area as laid out, its scale applied.
UI_rect placed(const UI_interface_area& area)
{
    UI_rect r;
    area.getBounds(r);
    return r;
}

// A piano built, framed and laid out on a test canvas, with helpers that press it through the same
// pointer calls a host would make.
struct Piano_fixture {
    explicit Piano_fixture(float octaves, bool withKeys = true, Key_images which = Key_images::both)
    {
        // Images must be on the canvas before rebuild: without key images the piano builds no key
        // areas and its octave width stays 0.
        if (withKeys)
            addKeyImages(canvas, which);
        addButtonImages(canvas);
        piano.rebuild(nullptr, &canvas);
        // Room for the button column and the wanted octaves. The 4 spare units are far too few for
        // another octave; for 4 octaves the width is 110 + 672 + 4 = 786.
        piano.setFrame(0, -kPanelHeight, 110 + octaves * kOctaveWidth + 4, kPanelHeight);
        piano.layout(&canvas);
    }

    // Does the layout a host would do on request. Needed after the first octave changes, because
    // showing other octaves does not yet move their keys to the left edge.
    void relayout()
    {
        piano.m_want_layout = false;
        piano.layout(&canvas);
    }

    void click(const UI_interface_area& area)
    {
        // The place is taken once, before the press, so the release lands on the same point even
        // if the press changes the layout.
        const UI_rect r = placed(area);
        piano.clearRequests();
        piano.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
        // Read between press and release, since the release replaces the requested command with
        // ENUM_UI_COMMAND_UIPR.
        downCommand = piano.m_requested_command;
        piano.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    }

    // The front area of a key is its top part and the back one its bottom part; a black key has
    // only the top. A note without areas makes at() throw. The key must also be in a shown octave
    // to be hit.
    void clickKey(std::int32_t note) { click(*piano.m_key_areas.at(note).front()); }

    // Gives null when no pane has the command. The tests dereference the result directly, so they
    // may ask only for buttons the piano builds.
    const UI_interface_area* button(std::int32_t command) const
    {
        for (const auto& pane : piano.m_panes)
            for (const auto& area : pane.m_areas)
                if (area->m_uicmd == command)
                    return area.get();
        return nullptr;
    }

    Ui_test_canvas canvas;
    UI_piano piano;
    // The command requested by the last press, before its release; kCommandNone if the press asked
    // for nothing.
    std::int32_t downCommand = kCommandNone;
};

TEST(UiPiano, BuildsNineOctavesOfKeysOverTheirPressedImages)
{
    Piano_fixture f(4);
    // Nine octaves of twelve keys: 12 to 119 is 119 - 12 + 1 = 108.
    EXPECT_EQ(f.piano.m_key_pitches.size(), 108u);
    EXPECT_EQ(f.piano.m_key_pitches.front(), 12);
    EXPECT_EQ(f.piano.m_key_pitches.back(), 119);
    EXPECT_FLOAT_EQ(f.piano.m_octave_width, kOctaveWidth);
    // Key 60 is white and has a top and a bottom part. Key 61 is black and has one, although the
    // canvas also holds a bottom image under its name.
    EXPECT_EQ(f.piano.m_key_items.at(60).size(), 2u);
    EXPECT_EQ(f.piano.m_key_items.at(61).size(), 1u);
    const UI_rect top = f.piano.m_key_areas.at(12).front()->outerBounds(false);
    const UI_rect bottom = f.piano.m_key_areas.at(12).back()->outerBounds(false);
    // Key 12 opens octave 1, the default first octave, so both its parts start right after the
    // button column.
    EXPECT_FLOAT_EQ(top.x, 110);
    EXPECT_FLOAT_EQ(bottom.x, 110);
    EXPECT_GT(top.y, bottom.y);
    // The key area lies exactly over the pressed area of the same part.
    const UI_rect pressed = f.piano.m_layout.m_areas[std::size_t(f.piano.m_first_top_index)]->outerBounds(false);
    EXPECT_FLOAT_EQ(pressed.x, top.x);
    EXPECT_FLOAT_EQ(pressed.y, top.y);
    EXPECT_EQ(f.piano.m_layout.m_areas[std::size_t(f.piano.m_first_top_index)]->m_uicmd_value, 12);
}

TEST(UiPiano, OctaveUpPagesOnlyWhileTheLastVisibleOctaveStaysWithinEight)
{
    struct Case {
        std::int32_t from;
        std::int32_t expected;
    };
    // Three octaves fit. From 6 the panel shows 6 to 8 and a step would bring in 9, so it stays;
    // from 5 the step shows 6 to 8 and is allowed.
    for (const Case c : {Case{6, 6}, Case{5, 6}, Case{1, 2}}) {
        Piano_fixture f(3);
        f.piano.m_first_octave = c.from;
        f.click(*f.button(ENUM_UI_COMMAND_UPOU));
        EXPECT_EQ(f.piano.m_first_octave, c.expected) << c.from;
        // Paging is handled inside the piano, so its press requests no command.
        EXPECT_EQ(f.downCommand, kCommandNone) << c.from;
    }
}

TEST(UiPiano, OctaveDownStopsAtTheFirstOctaveAndHidesLowerOctaves)
{
    Piano_fixture f(3);
    f.click(*f.button(ENUM_UI_COMMAND_UPOD));
    EXPECT_EQ(f.piano.m_first_octave, 1);
    EXPECT_EQ(f.downCommand, kCommandNone);

    f.piano.m_first_octave = 4;
    f.click(*f.button(ENUM_UI_COMMAND_UPOD));
    EXPECT_EQ(f.piano.m_first_octave, 3);
    // Octave n starts at key 12 * n, so with octave 3 first, key 36 is the lowest one shown and 35
    // is hidden. The number is one above that in the image names, where key 36 belongs to c2. The
    // hidden flags change with the paging itself, while the positions wait for the layout below.
    EXPECT_TRUE(f.piano.m_key_areas.at(35).front()->m_hidden);
    EXPECT_FALSE(f.piano.m_key_areas.at(36).front()->m_hidden);
    f.relayout();
    EXPECT_FLOAT_EQ(f.piano.m_key_areas.at(36).front()->outerBounds(false).x, 110);
}

TEST(UiPiano, WithoutKeyImagesShowsNoOctaveAndRefusesPaging)
{
    Piano_fixture f(3, false);
    EXPECT_TRUE(f.piano.m_key_areas.empty());
    EXPECT_EQ(f.piano.m_octave_width, 0);
    // The frame is wide enough for three octaves, but with an octave width of 0 none can be
    // counted. Paging, a new frame and a synced range must then all leave the first octave alone.
    EXPECT_EQ(f.piano.octavesThatFit(), 0);
    EXPECT_FLOAT_EQ(f.piano.m_width, 110);
    f.click(*f.button(ENUM_UI_COMMAND_UPOU));
    EXPECT_EQ(f.piano.m_first_octave, 1);
    f.piano.m_first_octave = 3;
    f.click(*f.button(ENUM_UI_COMMAND_UPOD));
    EXPECT_EQ(f.piano.m_first_octave, 3);
    f.piano.setFrame(0, -kPanelHeight, 800, kPanelHeight);
    EXPECT_EQ(f.piano.m_first_octave, 3);

    Scoped_range_list ranges(kRangeKind, {{kRangeInstrument, rangeEntry(40, 76)}});
    UI_state state;
    state.selection().setPlaylink(kRangeKind);
    state.selection().setInstrumentId(kRangeInstrument);
    f.piano.syncFromState(&state);
    // The range is still stored; only the paging to it is skipped.
    EXPECT_EQ(f.piano.m_first_octave, 3);
    EXPECT_EQ(f.piano.m_range_low, 40);
}

TEST(UiPiano, AnInstrumentRangeBlocksTheKeysOutsideItAndChoosesTheFirstOctave)
{
    Scoped_range_list ranges(kRangeKind, {{kRangeInstrument, rangeEntry(40, 76)}});
    // The full width (button column included) holds four octaves.
    Ui_test_canvas canvas;
    addKeyImages(canvas);
    addButtonImages(canvas);
    UI_piano piano;
    piano.rebuild(nullptr, &canvas);
    // 692 units hold four octaves when the whole width counts, but only three once the 110 of the
    // button column is taken off. The expected first octave depends on the first way of counting.
    piano.setFrame(0, -kPanelHeight, 4 * kOctaveWidth + 20, kPanelHeight);
    piano.layout(&canvas);

    UI_state state;
    state.selection().setPlaylink(kRangeKind);
    state.selection().setInstrumentId(kRangeInstrument);
    state.entry().setInstrumentClickSource(1);
    state.entry().setUiInstrumentSingleNoteEntry(false);
    piano.syncFromState(&state);
    // Key 40 lies in octave 40 / 12 = 3 and key 76 in octave 6, so the range covers four octaves,
    // which just fit from octave 3.
    EXPECT_EQ(piano.m_first_octave, 3);
    for (std::int32_t note : {12, 39, 77, 119})
        EXPECT_TRUE(UI_piano_test_access::isKeyShownPressed(piano, note)) << note;
    for (std::int32_t note : {40, 60, 76})
        EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(piano, note)) << note;
    // Blocked keys look pressed but are kept apart in m_blocked_keys, so they are not taken for
    // keys the user holds.
    EXPECT_TRUE(piano.m_held_keys.empty());

    // Clicking a blocked key leaves it pressed.
    piano.layout(&canvas);
    const UI_rect r = placed(*piano.m_key_areas.at(77).front());
    // Two clicks, because a second click on a latched key releases it; a blocked key must
    // withstand both.
    piano.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
    piano.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    piano.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
    piano.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    EXPECT_TRUE(UI_piano_test_access::isKeyShownPressed(piano, 77));

    // Another instrument without a range frees them.
    state.selection().setInstrumentId(kRangeInstrument + 1);
    piano.syncFromState(&state);
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(piano, 39));
    EXPECT_TRUE(piano.m_blocked_keys.empty());
}

// A range synced before the panel has its frame is paged to once the frame
// comes, and again when the frame fits other octaves, until the user pages.
TEST(UiPiano, TheRangeIsFollowedWhenTheFrameComesAndWhenItFitsOtherOctaves)
{
    // C1 to C7: seven octaves, centred on octave 5 when they do not all fit.
    Scoped_range_list ranges(kRangeKind, {{kRangeInstrument, rangeEntry(24, 96)}});
    Ui_test_canvas canvas;
    addKeyImages(canvas);
    addButtonImages(canvas);
    UI_piano piano;
    piano.rebuild(nullptr, &canvas);
    UI_state state;
    state.selection().setPlaylink(kRangeKind);
    state.selection().setInstrumentId(kRangeInstrument);
    piano.syncFromState(&state);
    EXPECT_EQ(piano.m_first_octave, 1) << "no frame yet: nothing to page by";

    struct Step {
        float octaves;
        std::int32_t first;
    };
    // The range spans octaves 2 to 8 with 5 in the middle. Two octaves start at 5 - 1 = 4 and four
    // at 5 - 2 = 3; eight start at 1, which shows the whole range. The last step returns to the
    // first width to show that the choice follows the frame, not the previous page.
    for (const Step step : {Step{2, 4}, Step{4, 3}, Step{8, 1}, Step{2, 4}}) {
        // The width leaves out the button column on purpose, as the octaves are counted over the
        // whole width.
        piano.setFrame(0, -kPanelHeight, step.octaves * kOctaveWidth, kPanelHeight);
        EXPECT_EQ(piano.m_first_octave, step.first) << step.octaves << " octaves";
    }

    // Paged by hand, the page stays when the frame changes.
    piano.layout(&canvas);
    for (const auto& pane : piano.m_panes)
        for (const auto& area : pane.m_areas)
            if (area->m_uicmd == ENUM_UI_COMMAND_UPOD) {
                const UI_rect r = placed(*area);
                piano.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
                piano.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
            }
    EXPECT_EQ(piano.m_first_octave, 3);
    piano.setFrame(0, -kPanelHeight, 4 * kOctaveWidth, kPanelHeight);
    EXPECT_EQ(piano.m_first_octave, 3);
}

TEST(UiPiano, ChordModeLatchesKeysAndMelodyModeReleasesThem)
{
    Piano_fixture f(4);
    f.piano.setMelodyMode(false);
    // By default four octaves show keys 12 to 59, which leaves 60 and up hidden. Starting at
    // octave 4 shows 48 to 95. Setting the field alone changes nothing on the panel: showOctaves
    // updates the hidden flags, then the layout places the keys.
    f.piano.m_first_octave = 4;
    f.piano.showOctaves();
    f.relayout();
    for (std::int32_t note : {60, 64, 67})
        f.clickKey(note);
    EXPECT_EQ(f.piano.m_held_keys, (std::set<std::int32_t>{60, 64, 67}));
    EXPECT_EQ(f.downCommand, ENUM_UI_COMMAND_UIPK);
    EXPECT_EQ(f.piano.m_requested_command, ENUM_UI_COMMAND_UIPR);

    UI_state state;
    state.entry().setInstrumentClickSource(1);
    f.piano.applyToState(&state, nullptr);
    ASSERT_EQ(state.entry().paletteChord().size(), 3u);
    // The held keys are a sorted set, so the chord runs 60, 64, 67 and its second note is 64.
    EXPECT_EQ(state.entry().paletteChord()[1].m_pitch.midiKey(), 64);

    // A second click on a latched key lets go of that key alone.
    f.clickKey(64);
    EXPECT_EQ(f.piano.m_held_keys, (std::set<std::int32_t>{60, 67}));
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 64));
    EXPECT_TRUE(UI_piano_test_access::isKeyShownPressed(f.piano, 60));

    // Changing to melody mode drops the whole latched chord, both in the set and on the keys, so
    // no key stays down that a later release would not lift.
    f.click(*f.piano.m_melody_area);
    EXPECT_TRUE(f.piano.m_melody_mode);
    EXPECT_TRUE(f.piano.m_held_keys.empty());
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 60));
    EXPECT_TRUE(f.piano.m_melody_area->isSelected());
    EXPECT_FALSE(f.piano.m_chord_area->isSelected());
    EXPECT_EQ(f.piano.m_requested_command, ENUM_UI_COMMAND_UIPR);
}

TEST(UiPiano, MelodyModeHoldsAKeyFromPressToReleaseAndStoresItsNote)
{
    Piano_fixture f(4);
    f.piano.setMelodyMode(true);
    f.piano.m_first_octave = 4;
    f.piano.showOctaves();
    f.relayout();
    const UI_rect r = placed(*f.piano.m_key_areas.at(62).back());
    // The pointer calls are made separately here because click() would already have released the
    // key before the state is written.
    f.piano.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
    EXPECT_TRUE(UI_piano_test_access::isKeyShownPressed(f.piano, 62));
    EXPECT_EQ(f.piano.m_requested_command, ENUM_UI_COMMAND_UIPK);
    UI_state state;
    // Applied while the key is still down: the state receives the key and is switched to
    // single-note entry.
    f.piano.applyToState(&state, nullptr);
    EXPECT_EQ(state.entry().instrumentClickKey(), 62);
    EXPECT_TRUE(state.entry().uiInstrumentSingleNoteEntry());
    f.piano.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 62));
    EXPECT_TRUE(f.piano.m_held_keys.empty());
}

TEST(UiPiano, EveryReleaseRequestsPianoRelease)
{
    for (std::int32_t command : {ENUM_UI_COMMAND_UPEM, ENUM_UI_COMMAND_UPAS, ENUM_UI_COMMAND_UPOU, ENUM_UI_COMMAND_UMMD,
                                 ENUM_UI_COMMAND_UCMD}) {
        // A new piano for each command, since some of the buttons change its mode or page.
        Piano_fixture f(4);
        f.click(*f.button(command));
        EXPECT_EQ(f.piano.m_requested_command, ENUM_UI_COMMAND_UIPR) << command;
        EXPECT_FALSE(f.button(ENUM_UI_COMMAND_UPAS)->isSelected()) << command;
    }
    Piano_fixture f(4);
    f.click(*f.button(ENUM_UI_COMMAND_UPEM));
    // The command asked for on the press is not the button's own: UPEM requests ENGE and UPAS
    // requests AUDA.
    EXPECT_EQ(f.downCommand, ENUM_UI_COMMAND_ENGE);
    f.click(*f.button(ENUM_UI_COMMAND_UPAS));
    EXPECT_EQ(f.downCommand, ENUM_UI_COMMAND_AUDA);
}

TEST(UiPiano, SelectedObjectsReleaseTheHeldKeysAtTheNextUpdate)
{
    Piano_fixture f(4);
    f.piano.setMelodyMode(false);
    f.piano.pressKey(60, false);
    UI_state state;
    state.entry().setInstrumentClickSource(1);
    state.entry().setUiInstrumentSingleNoteEntry(false);
    f.piano.syncFromState(&state);
    // With nothing selected the sync keeps the latched key, which shows that the release below
    // comes from the selected object.
    EXPECT_EQ(f.piano.m_held_keys.size(), 1u);
    state.selection().appendObject(Score_selection());
    f.piano.syncFromState(&state);
    EXPECT_TRUE(f.piano.m_held_keys.empty());
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 60));
}

TEST(UiPiano, ShowSelectionReleasesTheHeldKeysButNotTheBlockedOnes)
{
    Piano_fixture f(4);
    f.piano.setMelodyMode(false);
    f.piano.m_first_octave = 4;
    f.piano.showOctaves();
    f.relayout();
    f.piano.pressKey(60, false);
    f.piano.pressKey(67, false);
    // Key 40 is pressed and listed as blocked by hand, as no instrument range is synced in this
    // test.
    f.piano.pressKey(40, true);
    f.piano.m_blocked_keys = {40};
    f.piano.clearRequests();
    f.piano.showSelection(nullptr, std::vector<Score_selection>(1));
    EXPECT_TRUE(f.piano.m_held_keys.empty());
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 60));
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 67));
    EXPECT_TRUE(UI_piano_test_access::isKeyShownPressed(f.piano, 40)) << "a blocked key stays pressed";
    // The emptied set of held keys has yet to reach the state, so the piano asks for it to be
    // applied.
    EXPECT_TRUE(f.piano.m_want_apply_state);
}

TEST(UiPiano, MidiHeldNotesShowPressedAndReplaceTheOthers)
{
    Piano_fixture f(4);
    f.piano.pressKey(50, false);
    UI_state state;
    state.entry().setInstrumentClickSource(1);
    for (std::uint8_t key : {60, 64}) {
        UI_held_note note;
        note.m_pitch.spellInKey(key, 2, 1, false);
        state.entry().addHeldNote(note);
    }
    // With true as the second argument the notes held in the state replace the piano's own: 50 is
    // let go, 60 and 64 go down.
    f.piano.syncFromState(&state, true);
    EXPECT_EQ(f.piano.m_held_keys, (std::set<std::int32_t>{60, 64}));
    EXPECT_TRUE(UI_piano_test_access::isKeyShownPressed(f.piano, 64));
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 50));
}

TEST(UiPiano, APointBeyondThePanelHeightIsNoHit)
{
    Piano_fixture f(4);
    const UI_rect key = placed(*f.piano.m_key_areas.at(14).back());
    EXPECT_TRUE(f.piano.hitTest(key.x + 2, key.y + 2));
    // The x stays inside key 14, so the height alone decides: 5 is above the panel's top at 0, and
    // the next point is 5 below its bottom at -110.
    EXPECT_FALSE(f.piano.hitTest(key.x + 2, 5));
    EXPECT_FALSE(f.piano.hitTest(key.x + 2, -kPanelHeight - 5));
}

}  // namespace

namespace {

// The names of the images a repaint of the key's parts draws, in drawing
// order; each part is found by its pressed area in the main layout.
std::vector<std::string> imagesDrawnOver(Piano_fixture& f, std::int32_t note)
{
    std::vector<std::string> names;
    for (const auto& area : f.piano.m_layout.m_areas) {
        if (area->m_uicmd != ENUM_UI_COMMAND_UIPK || area->m_uicmd_value != note)
            continue;
        const UI_rect key = placed(*area);
        // Cleared for each part, so the list holds just the images of this one repaint.
        f.canvas.m_images.clear();
        f.piano.draw(&f.canvas, key, false);
        for (const Drawn_image& drawn : f.canvas.m_images) {
            // Neighbouring keys and the background may be drawn too where they touch the repainted
            // rectangle. Only images lying wholly within the part count, with half a unit allowed
            // for rounding.
            const bool inside = drawn.x >= key.x - 0.5f && drawn.x + drawn.w <= key.x + key.width + 0.5f &&
                                drawn.y >= key.y - 0.5f && drawn.y + drawn.h <= key.y + key.height + 0.5f;
            if (inside && drawn.image != nullptr)
                names.push_back(toUtf8(drawn.image->m_name));
        }
    }
    return names;
}

TEST(UiPiano, ARepaintDrawsThePressedImageOnlyWhereItShows)
{
    struct Case {
        const char* what;
        Key_images images;
        bool pressed;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"released: the normal image covers the pressed one",
         Key_images::both,
         false,
         {"Piano/Normal/c1_top.png", "Piano/Normal/c4_bottom.png"}},
        {"pressed: the pressed image shows",
         Key_images::both,
         true,
         {"Piano/Pressed/c1_top.png", "Piano/Pressed/c4_bottom.png"}},
        {"no normal image: the pressed image always shows",
         Key_images::pressedOnly,
         false,
         {"Piano/Pressed/c1_top.png", "Piano/Pressed/c4_bottom.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nine octaves show all the keys from the default first octave, so key 60 can be drawn
        // without paging.
        Piano_fixture f(9, true, c.images);
        if (c.pressed)
            f.piano.pressKey(60, false);
        EXPECT_EQ(imagesDrawnOver(f, 60), c.drawn);
        if (c.pressed) {
            // Releasing must bring the normal images back in both parts. The pressed case has both
            // sets of images, so their names can be expected here.
            f.piano.releaseKey(60);
            EXPECT_EQ(imagesDrawnOver(f, 60),
                      (std::vector<std::string>{"Piano/Normal/c1_top.png", "Piano/Normal/c4_bottom.png"}));
        }
    }
}

TEST(UiPiano, AMidiHeldChordDirtiesOnlyTheKeysThatChanged)
{
    Piano_fixture f(4);
    UI_state state;
    state.entry().setInstrumentClickSource(1);
    // The current instrument's range, whatever the list holds, is applied first.
    f.piano.syncFromState(&state);
    f.piano.pressKey(50, false);
    // Settles the invalidations left by pressing key 50 now, so that the requests cleared before
    // the next sync include them.
    f.piano.flushAreaInvalidations();
    for (std::uint8_t key : {60, 64, 67}) {
        UI_held_note note;
        note.m_pitch.spellInKey(key, 2, 1, false);
        state.entry().addHeldNote(note);
    }
    // Compares the rectangles dirtied since the last clearRequests with all parts of the given
    // keys. The four white keys 50, 60, 64 and 67 make eight rectangles; an empty list demands
    // that nothing was dirtied.
    const auto expectDirtied = [&](const std::vector<std::int32_t>& notes) {
        std::vector<UI_rect> expected;
        for (const std::int32_t note : notes)
            for (const auto& area : f.piano.m_key_areas.at(note))
                expected.push_back(placed(*area));
        std::vector<UI_rect> dirtied = f.piano.m_requests.m_overlay_rects;
        // The order of dirtying does not matter, so both lists are sorted. Two parts of one key
        // can share their x, as those of a C do, hence the second comparison by y.
        const auto byPlace = [](const UI_rect& a, const UI_rect& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
        std::sort(expected.begin(), expected.end(), byPlace);
        std::sort(dirtied.begin(), dirtied.end(), byPlace);
        // Leaves only this lambda on failure, before the loop could index past the shorter list;
        // the test itself goes on.
        ASSERT_EQ(dirtied.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FLOAT_EQ(dirtied[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(dirtied[i].y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(dirtied[i].width, expected[i].width) << i;
            EXPECT_FLOAT_EQ(dirtied[i].height, expected[i].height) << i;
        }
    };
    f.piano.clearRequests();
    f.piano.syncFromState(&state, true);
    EXPECT_EQ(f.piano.m_held_keys, (std::set<std::int32_t>{60, 64, 67}));
    // Key 50 is in the list because the sync released it; the other three were newly pressed.
    expectDirtied({50, 60, 64, 67});
    // The same chord again changes no key and dirties nothing.
    f.piano.clearRequests();
    f.piano.syncFromState(&state, true);
    expectDirtied({});
    // One note let go: only its key.
    for (auto it = state.entry().heldNotes().begin(); it != state.entry().heldNotes().end(); ++it)
        if (it->m_pitch.midiKey() == 64) {
            // Removing the note may invalidate the iterator, so the loop must end at once.
            state.entry().removeHeldNote(it);
            break;
        }
    f.piano.clearRequests();
    f.piano.syncFromState(&state, true);
    EXPECT_EQ(f.piano.m_held_keys, (std::set<std::int32_t>{60, 67}));
    EXPECT_FALSE(UI_piano_test_access::isKeyShownPressed(f.piano, 64));
    expectDirtied({64});
}

}  // namespace
