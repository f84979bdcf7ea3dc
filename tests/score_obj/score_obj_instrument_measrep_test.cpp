// Instrument changes and measure repeats: how the label is composed from the
// part's instruments, the transposition accidental after it, the stacking
// level by "Apply to voice", where each repeat sign stands, and both classes
// in a layout archive.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/document/score_part.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_instrument.h"
#include "score_obj/score_obj_measrep.h"
#include "score_tools/score_channel.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score_obj/text_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using text_test::Text_bench;

// The centre is half the right extent, so a sign centred on an anchor at x begins at x - 6 and its
// right extent ends at x + 6.
constexpr float kSignWidth = 12.0f;
constexpr float kSignCentre = 6.0f;
// The flat's width is the exact amount the bounds test expects to be added to the right edge of
// the label. The vertical offset is not zero, unlike that of the repeat signs.
constexpr float kAccidentalWidth = 4.0f;
constexpr float kAccidentalY = 1.5f;

// Writes the test glyphs into the layout's glyph set. It takes the plain Text_bench so that the
// measure repeat tests, which need no part, can share it with Instrument_bench. It must run before
// an object is measured or drawn, since glyphs are looked up by id.
void addGlyphs(Text_bench& bench)
{
    auto add = [&](std::int32_t id, const char16_t* text, float right, float centre, float y) {
        Canvas_glyph_define g;
        g.m_glyph_id = id;
        g.m_glyph_text = text;
        g.m_font.m_font_family = u"Test Music";
        g.m_font.m_font_size = 20.0f;
        g.m_right_extent = right;
        g.m_above_extent = 5.0f;
        g.m_below_extent = 5.0f;
        g.m_x_to_center = centre;
        g.m_y_offset = y;
        // Assigning through the subscript replaces an existing definition of the same id, so the
        // tests depend on these extents and not on what the layout held before.
        bench.layout.m_glyphset.m_glyphs[id] = g;
    };
    add(164, u"%", kSignWidth, kSignCentre, 0.0f);
    add(165, u"&", kSignWidth, kSignCentre, 0.0f);
    add(192, u"b", kAccidentalWidth, 2.0f, kAccidentalY);
    add(195, u"#", kAccidentalWidth, 2.0f, kAccidentalY);
}

// A text bench whose context also points at a part, which is where process() finds the instruments
// for the label. The context holds the address of the bench's own member, so each test builds its
// bench in place and does not copy it.
struct Instrument_bench : Text_bench {
    Instrument_bench()
    {
        addGlyphs(*this);
        ctx.m_part = &part;
    }
    // Stores one instrument in the part's instrument map. Call it before change(), because the
    // label is composed during process(). The reference also goes into the map position, so
    // instruments with different references do not share an entry.
    void addInstrument(std::uint32_t ref, const char16_t* name, std::int32_t sounding = ENUM_TONIC_C,
                       bool in_key = false)
    {
        Score_instrument instrument;
        instrument.m_track_ref = ref;
        instrument.m_track_name = wideToUnits(name);
        instrument.m_sounding_pitch = sounding;
        // The in-key mode is what allows " in B" and the accidental to appear; with the default
        // the label is the bare name, whatever the sounding pitch.
        instrument.m_show_transposition = in_key ? ENUM_SHOW_TRANSPOSITION_INKEY : ENUM_SHOW_TRANSPOSITION_NONE;
        part.maps().instrumentMap(1).setValue(Score_pos(notes_test::kMarker, ref, 1), instrument);
    }
    // Builds a packet, processes it and returns the finished object. An empty or zero argument
    // leaves its property out of the packet, so the defaults exercise absent properties, not
    // properties stored with an empty or zero value.
    std::unique_ptr<Score_obj_instrument> change(const std::vector<std::uint32_t>& refs, std::uint32_t channel = 0,
                                                 std::int32_t apply = 0)
    {
        Core_packet packet(PACKET_USE_INSTRUMENT);
        if (!refs.empty())
            packet.setUInt32Vector(PROP_TRACK_REFS, refs);
        // For this reason the test case with channel 0 covers a packet without any channel, where
        // nothing is appended to the name.
        if (channel != 0)
            packet.setUInt32(PROP_INSTRUMENT_CHANNEL, channel);
        if (apply != 0)
            packet.setEnumCode(PROP_APPLY_TO_VOICE, static_cast<std::uint16_t>(apply));
        auto object = std::make_unique<Score_obj_instrument>();
        object->m_rh_count = 4;
        // Starts from a fresh position record, so any room found in it afterwards was claimed by
        // this object alone.
        position = TPosition_info{};
        object->process(ctx, packet, position);
        return object;
    }
    Score_part part;
};

// Draws an object of either class onto a recording surface and returns the record as text for the
// golden comparison.
std::string measrepDumpOf(Text_bench& bench, Score_object& object)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        object.draw(bench.ctx, Score_draw_opts{});
        // The surface is only lent to the callback, so the context must not keep its address.
        // Putting the bench's canvas back lets the same bench measure text again afterwards.
        bench.ctx.m_canvas = &bench.canvas;
    });
}

}  // namespace

TEST(ObjInstrument, LabelFromTheTrackRefs)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> refs;
        std::uint32_t channel;
        const char16_t* label;
    };
    const std::vector<Case> cases = {
        {"no refs", {}, 0, u"???"},
        {"one ref: the label with its reference", {7}, 0, u"Ref. 7"},
        {"two refs: plain labels", {5, 6}, 0, u"Flute, Oboe"},
        {"channel 3", {5}, 3, u"Flute (3)"},
        {"channel 0 appends nothing", {5}, 0, u"Flute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Instrument_bench bench;
        bench.addInstrument(5, u"Flute");
        bench.addInstrument(6, u"Oboe");
        bench.addInstrument(7, u"");
        const auto change = bench.change(c.refs, c.channel);
        EXPECT_EQ(change->m_text, ustring(c.label));
        // The instruments here sound in C and do not ask for their key to be shown, so no
        // accidental may follow the label.
        EXPECT_EQ(change->m_accidental_glyph, kBasicGlyphNone);
        EXPECT_EQ(change->m_staff_side, kStaffSideAbove);
        EXPECT_EQ(bench.position.m_left_space, 0.0f) << "claims no room";
        EXPECT_EQ(bench.position.m_right_space, 0.0f);
    }
}

// The flat is not part of the text: a B flat clarinet gives the text "Clarinet in B" plus glyph
// 192. Both concert settings must drop the two together, or a lone flat would stand after
// "Clarinet". The default setting behaves like the transposed one.
TEST(ObjInstrument, TransposingInstrumentShowsItsKeyUnlessConcertPitch)
{
    struct Case {
        std::uint32_t transposition;
        const char16_t* label;
        std::int32_t accidental;
    };
    const Case cases[] = {
        {ENUM_SCORE_TRANSPOSITION_TRANSPOSED, u"Clarinet in B", 192},
        {ENUM_SCORE_TRANSPOSITION_DEFAULT, u"Clarinet in B", 192},
        {ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH, u"Clarinet", kBasicGlyphNone},
        {ENUM_SCORE_TRANSPOSITION_CONCERT_TUNING, u"Clarinet", kBasicGlyphNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transposition);
        Instrument_bench bench;
        // Set ahead of change(), since text and accidental are both settled when the packet is
        // processed.
        bench.layout.m_score_transposition = c.transposition;
        bench.addInstrument(5, u"Clarinet", ENUM_TONIC_B_FLAT, true);
        const auto change = bench.change({5});
        EXPECT_EQ(change->m_text, ustring(c.label));
        EXPECT_EQ(change->m_accidental_glyph, c.accidental);
    }
}

TEST(ObjInstrument, FlatDrawnAfterTheLabelAndCountedInTheBounds)
{
    Instrument_bench bench;
    bench.layout.m_score_transposition = ENUM_SCORE_TRANSPOSITION_TRANSPOSED;
    bench.addInstrument(5, u"Clarinet", ENUM_TONIC_B_FLAT, true);
    const auto change = bench.change({5});
    TBounds plain;
    // textBounds() measures the label alone while getBounds() includes the accidental. If the text
    // ends at 50, the whole must end at 54.
    change->textBounds(bench.ctx, plain, false);
    TBounds bounds;
    change->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.right, plain.right + kAccidentalWidth);
    EXPECT_TRUE(matchesGolden("instrument_in_b_flat", measrepDumpOf(bench, *change)));
}

// The level decides the stacking: with no voice given it is 7106, for voice 2 it is 7103, and
// voice 4 lies two levels lower at 7101. No references are needed, as the level does not depend on
// the label.
TEST(ObjInstrument, ApplyToVoiceSetsTheLevel)
{
    struct Case {
        std::int32_t apply;
        std::int32_t level;
    };
    const Case cases[] = {
        {0, 7106},
        {ENUM_APPLY_TO_VOICE_STAFF_VOICE_2, 7103},
        {ENUM_APPLY_TO_VOICE_STAFF_VOICE_4, 7101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        Instrument_bench bench;
        // The temporary owner lives until the end of the statement, so the level is still readable
        // when it is compared.
        EXPECT_EQ(bench.change({}, 0, c.apply)->m_object_level, c.level);
    }
}

TEST(ObjInstrument, WithoutAPartNothingIsComposed)
{
    Instrument_bench bench;
    // The constructor has already attached the part, so it is taken away here, before process()
    // runs. The packet still names a reference, so the object does have something to look up.
    bench.ctx.m_part = nullptr;
    const auto change = bench.change({5});
    EXPECT_TRUE(change->m_instrument_text.empty());
}

// The kind picks both the glyph and the anchor. In a frame 100 wide the two-measure sign is
// centred on x = 100 and begins at 94; the other kinds are centred where a whole-measure rest
// would stand.
TEST(ObjMeasrep, SignAndPlacementByKind)
{
    struct Case {
        const char* what;
        std::int32_t kind;  // 0: no "Measure repeat"
        std::int32_t glyph;
        bool at_end;
    };
    const Case cases[] = {
        {"two measures: centred on the frame's end", ENUM_MEASURE_REPEAT_TWO_MEASURES, 165, true},
        {"one measure: the middle of the measure", ENUM_MEASURE_REPEAT_ONE_MEASURE, 164, false},
        {"no value: the fallback in the middle", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        addGlyphs(bench);
        Core_packet packet(PACKET_MEASURE_REPEAT);
        // Kind 0 sends no property at all, which must lead to the fallback glyph 2 and not to an
        // unset id.
        if (c.kind != 0)
            packet.setEnumCode(PROP_MEASURE_REPEAT, static_cast<std::uint16_t>(c.kind));
        Score_obj_measrep sign;
        sign.process(bench.ctx, packet, bench.position);
        EXPECT_EQ(sign.m_glyph_id, c.glyph);
        // Glyph 2 is not among those addGlyphs() writes, so the expected extent and centre are
        // read from the layout and not taken from the constants above.
        const Canvas_glyph_define& g = bench.layout.glyph(c.glyph, false);
        EXPECT_EQ(bench.position.m_right_space, g.m_right_extent);

        TBounds bounds;
        sign.getBounds(bench.ctx, bounds, false);
        const float anchor = c.at_end ? bench.frame().actualWidth() : bench.frame().restCentreX(bench.layout);
        EXPECT_FLOAT_EQ(bounds.left, anchor - g.m_x_to_center);
        // With the last argument true the bounds are relative to the object's column, so the left
        // edge is 0 for every kind, wherever the anchor lies.
        TBounds column;
        sign.getBounds(bench.ctx, column, true);
        EXPECT_FLOAT_EQ(column.left, 0.0f);
    }
}

TEST(ObjMeasrep, TwoMeasureSignDrawnOnTheBarline)
{
    Text_bench bench;
    addGlyphs(bench);
    Core_packet packet(PACKET_MEASURE_REPEAT);
    packet.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_TWO_MEASURES);
    Score_obj_measrep sign;
    // draw() gets no packet, so process() has to come first to choose the glyph.
    sign.process(bench.ctx, packet, bench.position);
    EXPECT_TRUE(matchesGolden("measrep_two_measures", measrepDumpOf(bench, sign)));
}

namespace {

// Registers the archive classes once, before the first test of the suite saves or loads a box.
class InstrumentArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

}  // namespace

TEST_F(InstrumentArchive, BothClassesRoundTripInABox)
{
    Score_box box;
    auto instrument = std::make_unique<Score_obj_instrument>();
    instrument->m_instrument_text = u"Clarinet in B";
    instrument->m_text = u"Clarinet in B";
    instrument->m_object_level = 7103;
    // Given a real glyph on purpose: only then does finding none after loading show that the field
    // is left out of the record.
    instrument->m_accidental_glyph = 192;
    auto sign = std::make_unique<Score_obj_measrep>();
    sign->m_glyph_id = 165;
    sign->m_rh_count = 8;
    box.m_objects.push_back(std::move(instrument));
    box.m_objects.push_back(std::move(sign));
    const std::vector<std::uint8_t> bytes = saved(box);

    Score_box loaded;
    std::string error;
    // The checks that guard later indexing and dereferencing are assertions, so a failed load ends
    // the test at this point.
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 2u);
    // The cast proves that the concrete class came back, not just some object. The loaded box
    // keeps ownership.
    const auto* back = dynamic_cast<const Score_obj_instrument*>(loaded.m_objects[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_instrument_text, u"Clarinet in B");
    EXPECT_EQ(back->m_object_level, 7103);
    EXPECT_EQ(back->m_accidental_glyph, kBasicGlyphNone) << "the accidental is not archived";
    const auto* sign_back = dynamic_cast<const Score_obj_measrep*>(loaded.m_objects[1].get());
    ASSERT_NE(sign_back, nullptr);
    EXPECT_EQ(sign_back->m_glyph_id, 165);
    EXPECT_EQ(sign_back->m_rh_count, 8);
    // This also covers stored fields not compared one by one, such as m_text. The lost accidental
    // does not disturb it, because it was not written the first time either.
    EXPECT_EQ(saved(loaded), bytes) << "saving the loaded box gives the same bytes";

    std::unique_ptr<Score_object> copy(sign_back->clone());
    // Casting to a reference throws if clone() returns another class, so a wrong type fails the
    // test instead of giving a null pointer.
    EXPECT_EQ(dynamic_cast<Score_obj_measrep&>(*copy).m_glyph_id, 165);
}
