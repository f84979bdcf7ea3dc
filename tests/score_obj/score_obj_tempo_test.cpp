// Tempo marks: the metronome mark's characters for each beat, the rounded
// abbreviation, the show flags, the gap before the mark, bounds, the stack
// start and a beat divisor of 0 from a file, which skips the packet.
#include "core/core_property_ids.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_tempo.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using text_test::kTextSize;
using text_test::Text_bench;

struct Beat {
    std::uint32_t count;
    std::uint32_t divis;
    double bpm;
};

// Builds a tempo packet. Without a beat, none of the three beat properties is set, which is how a
// test asks for a packet that carries text only.
Core_packet tempoPacket(const char16_t* text, std::optional<Beat> beat)
{
    Core_packet packet = Text_bench::packet(PACKET_TEMPO, text);
    if (beat) {
        EXPECT_EQ(packet.setUInt32(PROP_BEAT_COUNT, beat->count), kPacketOk);
        EXPECT_EQ(packet.setUInt32(PROP_BEAT_DIVIS, beat->divis), kPacketOk);
        EXPECT_EQ(packet.setDouble(PROP_BEATS_PER_MIN, beat->bpm), kPacketOk);
    }
    return packet;
}

// Runs a new object through process() and hands it to the caller. The default count of 4 puts it
// at x 20, the left edge that the bounds tests expect.
std::unique_ptr<Score_obj_tempo> processed(Text_bench& bench, const Core_packet& packet, std::int32_t count = 4)
{
    auto tempo = std::make_unique<Score_obj_tempo>();
    tempo->m_rh_count = count;
    tempo->process(bench.ctx, packet, bench.position);
    return tempo;
}

std::string dumpOf(Text_bench& bench, Score_object& object)
{
    // The context's canvas is pointed at the dump surface for this one draw and then back at the
    // bench's own, so that later calls on the same bench do not draw into the dump surface.
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        object.draw(bench.ctx, Score_draw_opts{});
        bench.ctx.m_canvas = &bench.canvas;
    });
}

}  // namespace

TEST(ObjTempo, MarkTextPerBeat)
{
    struct Case {
        const char* what;
        Score_dur beat;
        double bpm;
        bool parentheses;
        const char16_t* text;
    };
    // The beat is a fraction of a whole note. 3/8 is a quarter plus its half, so it gives "D@";
    // 7/16 is a quarter with two dots and shows none. 2/8 is reduced first and gives "D". A 32nd
    // has no letter, so the text stops after the opening parenthesis, whereas 2/3 does not even
    // get that. For 1.5e6, %g writes "1.5e+06"; dropping the 'e' and the '+' leaves "1.506".
    const Case cases[] = {
        {"dotted quarter at 60 in parentheses", {3, 8}, 60.0, true, u"(D@=60)"},
        {"half at 72.5 keeps the decimal point", {1, 2}, 72.5, false, u"C=72.5"},
        {"double-dotted quarter shows no dot", {7, 16}, 60.0, false, u"D=60"},
        {"3 over 4 is a dotted half", {3, 4}, 100.0, false, u"C@=100"},
        {"2 over 8 reduces to a quarter", {2, 8}, 90.0, false, u"D=90"},
        {"whole, eighth and sixteenth notes", {1, 1}, 40.0, false, u"B=40"},
        {"eighth", {1, 8}, 200.0, false, u"E=200"},
        {"sixteenth", {1, 16}, 300.0, false, u"F=300"},
        {"a 32nd ends after the parenthesis", {1, 32}, 60.0, true, u"("},
        {"a 32nd without parentheses is empty", {1, 32}, 60.0, false, u""},
        {"a beat that is not one note is empty", {2, 3}, 60.0, true, u""},
        {"%g's exponent keeps only its digits", {1, 4}, 1.5e6, false, u"D=1.506"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Score_obj_tempo::tempoMarkText(c.beat, c.bpm, c.parentheses), ustring(c.text));
    }
}

TEST(ObjTempo, ProcessFillsTheMarkAndTheRoundedAbbreviation)
{
    struct Case {
        double bpm;
        const char16_t* abbr;
    };
    // 72.5 is the telling case: halves go up to 73, where rounding to the nearest even number
    // would give 72.
    const Case cases[] = {{60.0, u"60"}, {120.6, u"121"}, {120.4, u"120"}, {72.5, u"73"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        Text_bench bench;
        const auto tempo = processed(bench, tempoPacket(u"Allegro", Beat{1, 4, c.bpm}));
        EXPECT_EQ(tempo->m_abbr_text, ustring(c.abbr));
        // In the bench each character is kTextSize wide, so a width is the character count times
        // 8: "121" measures 24.
        EXPECT_EQ(tempo->m_abbr_bounds.right, kTextSize * static_cast<float>(tempo->m_abbr_text.size()));
        EXPECT_EQ(tempo->m_bpm_bounds.right, kTextSize * static_cast<float>(tempo->m_bpm_text.size()));
    }
    Text_bench bench;
    // The packet sets no show flags, so what follows are the defaults: parentheses and mark shown,
    // abbreviation off.
    const auto tempo = processed(bench, tempoPacket(u"Allegro", Beat{3, 8, 60.0}));
    EXPECT_EQ(tempo->m_text, u"Allegro");
    EXPECT_EQ(tempo->m_bpm_text, u"(D@=60)");
    EXPECT_TRUE(tempo->m_show_parens);
    EXPECT_TRUE(tempo->m_show_mm);
    EXPECT_FALSE(tempo->m_show_abbr);
    EXPECT_EQ(tempo->m_object_level, 8130);
    EXPECT_EQ(tempo->m_padding_top, 1.0f);
    EXPECT_EQ(tempo->m_padding_bottom, 1.0f);
    // The gap is the larger of two widths, that of an "x" and that of a staff space, so here 8
    // wins over 5.
    EXPECT_EQ(tempo->m_mid_space, kTextSize) << "an \"x\" (8) is wider than a staff space (5)";
}

TEST(ObjTempo, PacketFlagsReplaceTheDefaults)
{
    Text_bench bench;
    Core_packet packet = tempoPacket(u"Lento", Beat{1, 2, 50.0});
    // Each flag gets the opposite of its default, so a flag that process() failed to read would
    // show.
    packet.setBool(PROP_SHOW_TEMPO_PARENS, false);
    packet.setBool(PROP_SHOW_TEMPO_MM, false);
    packet.setBool(PROP_SHOW_TEMPO_ABBR, true);
    const auto tempo = processed(bench, packet);
    EXPECT_FALSE(tempo->m_show_parens);
    EXPECT_FALSE(tempo->m_show_mm);
    EXPECT_TRUE(tempo->m_show_abbr);
    // The parentheses are part of the stored mark text and are not added while drawing, so the
    // flag has to be read before the mark is built.
    EXPECT_EQ(tempo->m_bpm_text, u"C=50") << "the mark follows the packet's parentheses flag";
}

TEST(ObjTempo, WithoutABeatTheMarkKeepsItsValue)
{
    Text_bench bench;
    Score_obj_tempo tempo;
    // Values are planted before process() runs, because empty strings could not tell "left alone"
    // from "cleared".
    tempo.m_bpm_text = u"D=99";
    tempo.m_abbr_text = u"99";
    tempo.process(bench.ctx, tempoPacket(u"Presto", std::nullopt), bench.position);
    EXPECT_EQ(tempo.m_bpm_text, u"D=99");
    EXPECT_EQ(tempo.m_abbr_text, u"99");
}

TEST(ObjTempo, BeatDivisorZeroSkipsThePacket)
{
    Text_bench bench;
    // A divisor of 0 has no value as a fraction. The whole packet is dropped, not just the mark:
    // even "Allegro" is not stored, and so the drawing has no text at all.
    const auto tempo = processed(bench, tempoPacket(u"Allegro", Beat{1, 0, 60.0}));
    EXPECT_TRUE(tempo->m_text.empty());
    EXPECT_TRUE(tempo->m_bpm_text.empty());
    EXPECT_TRUE(tempo->m_abbr_text.empty());
    EXPECT_EQ(dumpOf(bench, *tempo).find("showText"), std::string::npos) << "nothing is drawn";
}

TEST(ObjTempo, EmptyTextHasNoGapBeforeTheMark)
{
    Text_bench bench;
    // A null text stands for a tempo that has only a mark. With nothing to its left, the gap is 0
    // and the mark starts at the object's left edge.
    const auto tempo = processed(bench, tempoPacket(nullptr, Beat{1, 4, 60.0}));
    EXPECT_EQ(tempo->m_mid_space, 0.0f);
    TBounds bounds;
    tempo->getBounds(bench.ctx, bounds, false);
    // Count 4 lies at x 20; "(D=60)" is 6 characters of 8.
    EXPECT_EQ(bounds.left, 20.0f);
    EXPECT_EQ(bounds.right, 20.0f + 6.0f * kTextSize);
    EXPECT_TRUE(matchesGolden("tempo_mark_without_text", dumpOf(bench, *tempo)));
}

TEST(ObjTempo, BoundsAndDrawingFollowTheFlags)
{
    struct Case {
        const char* what;
        bool mm;
        bool abbr;
        float right;  // from the left edge at x 20
    };
    // "Allegro" 56 wide, gap 8, "(D@=60)" 56 wide.
    const Case cases[] = {
        {"text and mark", true, false, 56.0f + 8.0f + 56.0f},
        {"text alone", false, false, 56.0f},
        {"abbreviated: the mark's room after nothing", true, true, 8.0f + 56.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Core_packet packet = tempoPacket(u"Allegro", Beat{3, 8, 60.0});
        packet.setBool(PROP_SHOW_TEMPO_MM, c.mm);
        packet.setBool(PROP_SHOW_TEMPO_ABBR, c.abbr);
        const auto tempo = processed(bench, packet);
        TBounds bounds;
        tempo->getBounds(bench.ctx, bounds, false);
        EXPECT_EQ(bounds.left, 20.0f);
        EXPECT_EQ(bounds.right - bounds.left, c.right);
    }
    Text_bench bench;
    Core_packet packet = tempoPacket(u"Allegro", Beat{3, 8, 60.0});
    const auto tempo = processed(bench, packet);
    EXPECT_TRUE(matchesGolden("tempo_text_and_mark", dumpOf(bench, *tempo)));
    // The packet is reused with one more flag. The object processed before keeps the flags it read
    // then, which is why its part bounds below still cover text, gap and mark.
    packet.setBool(PROP_SHOW_TEMPO_ABBR, true);
    const auto abbreviated = processed(bench, packet);
    EXPECT_TRUE(matchesGolden("tempo_abbreviated", dumpOf(bench, *abbreviated)));

    TBounds part;
    tempo->getPartBounds(bench.ctx, part, 0);
    EXPECT_EQ(part.left, 20.0f);
    EXPECT_EQ(part.right, 20.0f + 56.0f + 8.0f + 56.0f);
    // The bounds reach one text size above the baseline and nothing below it.
    EXPECT_EQ(part.above, kTextSize);
    EXPECT_EQ(part.below, 0.0f);
}

TEST(ObjTempo, StackStartsOneAndAHalfSpacesBeyondTheBarline)
{
    Text_bench bench;
    Score_sys_staff& staff = bench.staff();
    // The barline ends are counted in the staff's line spacing, but the margin of one and a half
    // in its staff space, so the two terms scale separately.
    staff.m_barline_above = 2.0f;
    staff.m_barline_below = -2.0f;
    Score_obj_tempo tempo;
    tempo.m_render_bounds = TBounds{0.0f, 10.0f, 8.0f, -2.0f};
    tempo.m_staff_side = kStaffSideAbove;
    // Above the staff a further 2 units come off, unscaled by either spacing. Below the staff both
    // terms turn negative and no such correction follows.
    EXPECT_FLOAT_EQ(tempo.defaultStaffDistance(staff), 2.0f * staff.m_line_spc + 1.5f * staff.m_spc - 2.0f);
    tempo.m_staff_side = kStaffSideBelow;
    EXPECT_FLOAT_EQ(tempo.defaultStaffDistance(staff), -2.0f * staff.m_line_spc - 1.5f * staff.m_spc);
}
