// The cursor object built for the placement modes on the layout made by
// hand in ui_geometry_fixture.h.
#include "ui/geometry/ui_cursor_object.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_segment_map.h"
#include "score_obj/score_obj_basic.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_timesig.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_tables.h"
#include "tests/ui/ui_geometry_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace geometry_fixture;

struct Cursor_case : testing::Test {
    std::unique_ptr<Score_layout> layout = makeLayout();
    Score_document document;
    UI_state state;

    // Builds the object from the mode, the entry settings and the pointer position, in that order
    // of calls. The pointer state keeps ownership: the result is valid only until the next build
    // replaces it, and it is null when the mode or the state calls for no object.
    Score_object* build(std::uint32_t mode, float x = 50.0f, float y = -20.0f)
    {
        state.setUIMode(mode);
        setCursorInfo(state, &document, layout.get(), x, y);
        makeCursorObject(nullptr, *layout, state, &document);
        return state.pointer().cursorObject().get();
    }
};

TEST_F(Cursor_case, NoteModeBuildsANoteAndShiftARest)
{
    state.entry().setDuration(Score_dur(1, 4));
    Score_object* note = build(kModeNote);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(dynamic_cast<Score_obj_notes*>(note), nullptr);
    // Building the preview must not itself leave a cursor change pending.
    EXPECT_FALSE(state.pendingChanges().has(UI_change::cursor));
    // A second build replaces the first.
    makeCursorObject(nullptr, *layout, state, &document);
    // Only presence is checked here, because the earlier raw pointer may refer to the object just
    // replaced.
    EXPECT_TRUE(state.pointer().hasCursorObject());

    state.keys().setShift(true);
    // Mode and position are as before, so the shift key alone turns the note into a rest.
    Score_object* rest = build(kModeNote);
    EXPECT_NE(dynamic_cast<Score_obj_rest*>(rest), nullptr);
}

TEST_F(Cursor_case, TopTablatureLineGivesStepSix)
{
    // The tablature staff (five lines, centre -80): its top line at y -70.
    auto* notes = dynamic_cast<Score_obj_notes*>(build(kModeNote, 50.0f, -70.0f));
    ASSERT_NE(notes, nullptr);
    // The size is asserted before front() is read, which would be undefined on an empty list.
    ASSERT_EQ(notes->m_notes.size(), 1u);
    EXPECT_EQ(notes->m_notes.front().m_written_pitch.m_diatone, 6);
}

TEST_F(Cursor_case, EmptyExpressionBufferReadsPlaceholder)
{
    // With the buffer both marked invalid and emptied there is no text to preview, so the
    // placeholder gives the pointer something to show.
    state.entry().setXpValid(false);
    state.entry().clearXpBuffer();
    auto* expression = dynamic_cast<Score_obj_basic*>(build(kModeTypedExpression));
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->m_text, u"[x]");
}

TEST_F(Cursor_case, DraggedSlurBuildsNothingAndHiddenModesNone)
{
    Core_packet slur(PACKET_SLUR);
    // Note mode normally yields a note, so a null result here comes from the slur being dragged.
    state.pointer().setInDrag(true);
    state.pointer().setDragPacket(&slur);
    EXPECT_EQ(build(kModeNote), nullptr);
    state.pointer().setInDrag(false);
    // The packet is a local of this test while the state belongs to the fixture and outlives it,
    // so the pointer is taken back before the packet goes. It also frees the next checks from the
    // drag.
    state.pointer().setDragPacket(nullptr);
    EXPECT_EQ(build(kModeSelect), nullptr);
    // Dynamic mode is a placement mode; here it is the lost focus that keeps the object from being
    // built.
    state.pointer().setHasFocus(false);
    EXPECT_EQ(build(kModeDynamic), nullptr);
}

TEST_F(Cursor_case, SwingPreviewKeepsTheUsersPercentage)
{
    state.entry().setSwingDiv(2);
    // A percentage that the preview text does not mention, so a build that overwrote the entry
    // value would show up in the last check.
    state.entry().setSwingPercent(58.0f);
    auto* text = dynamic_cast<Score_obj_basic*>(build(kModeSwing));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, u"Swing (staff)");
    EXPECT_EQ(state.entry().swingPercent(), 58.0f);
}

TEST_F(Cursor_case, TimeSignatureShowsTheEntryMeter)
{
    // Two counts over a single divisor, with common time asked for as well, which this meter
    // cannot use.
    state.entry().setMeterCounts({3, 2});
    state.entry().setMeterDivisors({8});
    state.entry().setMeterAsCommon(true);
    auto* sig = dynamic_cast<Score_obj_timesig*>(build(kModeTimeSignature));
    ASSERT_NE(sig, nullptr);
    // 3+2 over 8: one group, common time being asked for only 4/4 or 2/2.
    ASSERT_EQ(sig->m_timesigs.size(), 1u);
    // Two counts make three upper entries: 3, the plus sign and 2.
    EXPECT_EQ(sig->m_timesigs[0].m_uppers.size(), 3u);
    EXPECT_EQ(sig->m_timesigs[0].m_downers.size(), 1u);

    state.entry().setMeterCounts({4});
    state.entry().setMeterDivisors({4});
    sig = dynamic_cast<Score_obj_timesig*>(build(kModeTimeSignature));
    ASSERT_NE(sig, nullptr);
    // For 4/4 with the flag still on, the object exists but holds no number groups, as the common
    // time sign takes their place. With the flag off, the same meter gives one group again.
    EXPECT_TRUE(sig->m_timesigs.empty());
    state.entry().setMeterAsCommon(false);
    sig = dynamic_cast<Score_obj_timesig*>(build(kModeTimeSignature));
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->m_timesigs.size(), 1u);
}

TEST_F(Cursor_case, ClefShowsTheEntryClefOnItsLine)
{
    state.entry().setClefType(ENUM_CLEF_TYPE_BASS);
    auto* clef = dynamic_cast<Score_obj_clef*>(build(kModeClef));
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->clefType(), ENUM_CLEF_TYPE_BASS);
    // A bass clef sits on the fourth line, one space above the centre, which is 2 when counted in
    // half spaces from the centre line.
    EXPECT_EQ(clef->m_staffpos, 2);
}

TEST_F(Cursor_case, KeyWithoutAccidentalsPreviewsNaturals)
{
    // Collects the glyph numbers by value, since the next build replaces the object they come
    // from. If no key signature is built the list stays empty and the size checks report it.
    const auto glyphsOf = [this](std::int32_t tonic) {
        state.entry().setKeyTonic(tonic);
        state.entry().setKeyMode(ENUM_TONIC_MODE_MAJOR);
        auto* key = dynamic_cast<Score_obj_keysig*>(build(kModeKeySignature));
        std::vector<std::int32_t> glyphs;
        if (key != nullptr)
            for (const TKeysig_draw_item& item : key->m_draw_items)
                glyphs.push_back(item.glyph_id);
        return glyphs;
    };
    // C major: the three naturals of a cancelled A major; G major: a sharp.
    const std::vector<std::int32_t> c_major = glyphsOf(ENUM_TONIC_C);
    const std::vector<std::int32_t> g_major = glyphsOf(ENUM_TONIC_G);
    ASSERT_EQ(c_major.size(), 3u);
    // The glyphs are compared with each other, not with fixed numbers: three alike for C major,
    // and a different one for G major.
    EXPECT_EQ(c_major[0], c_major[1]);
    EXPECT_EQ(c_major[1], c_major[2]);
    ASSERT_EQ(g_major.size(), 1u);
    EXPECT_NE(g_major[0], c_major[0]);
}

TEST_F(Cursor_case, GlyphModesShowTheEntryGlyph)
{
    // All the entry values are set once, before the loop, so each case shows that its mode picks
    // the right one among them.
    state.entry().setAccidental(-1);
    state.entry().setAccdQuarter(0);
    state.entry().setArticulation(3);
    state.entry().setJazzBendEntry(2);
    const struct {
        std::uint32_t mode;
        std::int32_t glyph;
        std::int32_t alignment;
    } cases[] = {
        {kModeAccidental, accidentalGlyph(-1, 0), kAlignCenter},
        {kModeArticulation, articulationGlyph(3, true), kAlignCenter},
        {kModeJazzBend, jazzBendGlyph(2), kAlignLeft},
    };
    for (const auto& c : cases) {
        auto* glyph = dynamic_cast<Score_obj_basic*>(build(c.mode));
        ASSERT_NE(glyph, nullptr) << c.mode;
        EXPECT_EQ(glyph->m_glyph_id, c.glyph) << c.mode;
        // Without this, the check above would also pass if the table and the object both had no
        // glyph.
        EXPECT_NE(glyph->m_glyph_id, kBasicGlyphNone) << c.mode;
        EXPECT_EQ(glyph->m_alignment, c.alignment) << c.mode;
    }
    // The placement flag picks the form above the note.
    EXPECT_NE(articulationGlyph(3, true), articulationGlyph(3, false));
}

TEST_F(Cursor_case, ChordModesShowTheEntryChordWithOrWithoutDiagram)
{
    state.entry().mutableChord().m_root = 5;
    // The strings are there in every case, so kModeChordSymbol must hide the diagram by its mode
    // and not for want of data.
    state.entry().mutableChord().m_diagram_strings = {TChord_diagram_string{1, 64, 0, 0, kChordFingerOpen},
                                                      TChord_diagram_string{2, 59, 0, 0, kChordFingerOpen}};
    const struct {
        std::uint32_t mode;
        bool diagram;
    } cases[] = {{kModeChordSymbol, false}, {kModeChordDiagram, true}, {kModeChordDiagramTypeIn, true}};
    for (const auto& c : cases) {
        auto* chord = dynamic_cast<Score_obj_chordsym*>(build(c.mode));
        ASSERT_NE(chord, nullptr) << c.mode;
        EXPECT_EQ(chord->m_chord.m_root, 5) << c.mode;
        EXPECT_EQ(chord->m_show_diagram, c.diagram) << c.mode;
    }
}

TEST_F(Cursor_case, InstrumentModeNamesTheChosenInstruments)
{
    for (const auto& [ref, name] :
         {std::pair{10001u, u"Flute"}, std::pair{10002u, u"Oboe"}, std::pair{10003u, u"Horn"}}) {
        Score_instrument instrument;
        instrument.m_track_ref = ref;
        instrument.m_track_name = wideToUnits(name);
        document.trackTables().m_instruments.push_back(instrument);
    }
    // In the order chosen; an unknown reference is passed over.
    state.entry().setUseinstTrackRefs({10003, 555, 10001});
    auto* text = dynamic_cast<Score_obj_basic*>(build(kModeUseInstrument));
    ASSERT_NE(text, nullptr);
    // Oboe is registered but not chosen and stays out, and skipping 555 leaves no stray comma.
    EXPECT_EQ(text->m_text, u"Horn, Flute");
    state.entry().clearUseinstTrackRefs();
    text = dynamic_cast<Score_obj_basic*>(build(kModeUseInstrument));
    ASSERT_NE(text, nullptr);
    // An empty choice still builds an object, with empty text; there is no placeholder here as
    // there is for expressions.
    EXPECT_TRUE(text->m_text.empty());
}

TEST(UiCursorObject, EnumPropertyStatuses)
{
    Core_packet dynamic(PACKET_DYNAMIC);
    // 3 is a value the property knows, and 999 has no translation. The text property refuses a
    // number because of its type, while the unknown id 99999 need only fail in some way.
    EXPECT_EQ(setEnumProperty(dynamic, PROP_DYNAMIC, 3), kPacketOk);
    EXPECT_EQ(setEnumProperty(dynamic, PROP_DYNAMIC, 999), kPacketBadIdTranslation);
    EXPECT_EQ(setEnumProperty(dynamic, PROP_SCORE_TEXT, 1), kPacketTypeMismatch);
    EXPECT_NE(setEnumProperty(dynamic, 99999, 1), kPacketOk);
    // The property that refused a number above accepts text.
    EXPECT_EQ(setTextProperty(dynamic, PROP_SCORE_TEXT, u"ff"), kPacketOk);
}

TEST(UiCursorObject, MapEntryInEffectAtAPosition)
{
    Score_segment_map<int> map;
    int out = 0;
    EXPECT_FALSE(findMapEntryAt(map, Score_pos(1, 0, 1), out));
    map.setValue(Score_pos(2, 0, 1), 20);
    map.setValue(Score_pos(4, 1, 2), 40);
    // An entry counts from its own position onwards, so a place before the first entry finds
    // nothing even though the map is no longer empty.
    EXPECT_FALSE(findMapEntryAt(map, Score_pos(1, 0, 1), out));
    // One quarter into measure 4 the entry at one half has not begun, so 20 from measure 2 still
    // holds.
    EXPECT_TRUE(findMapEntryAt(map, Score_pos(4, 1, 4), out));
    EXPECT_EQ(out, 20);
    // 2/4 equals the 1/2 the entry was stored under: positions compare by value, and an entry is
    // in effect at exactly its own position.
    EXPECT_TRUE(findMapEntryAt(map, Score_pos(4, 2, 4), out));
    EXPECT_EQ(out, 40);
}

}  // namespace
