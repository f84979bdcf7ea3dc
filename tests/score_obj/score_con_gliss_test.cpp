// Glissandi and slides: the notes the builders find (in the measure, the
// next measure's frame, past the system's end), texts, the side a line takes
// at its notes, lines without notes, tablature slashes, drawing, and the
// archived forms.
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_slide.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"
#include "tests/score_obj/line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace line_test;

// A staff key holds the part in its low 32 bits and the staff number, here 1, above them. Both
// values are widened to 64 bits before the shift, as shifting a 32-bit value by 32 is undefined.
constexpr std::uint64_t kStaffKey = static_cast<std::uint64_t>(kPart) | (std::uint64_t{1} << 32);
// The first argument counts staff degrees from this pitch: kG4 is 4 and kC5 is 7. The distances
// expected in the tests below are differences of these numbers.
const Score_pitch kC4(0, 0);
const Score_pitch kD4(1, 0);
const Score_pitch kG4(4, 0);
const Score_pitch kC5(7, 0);

// Rhythm tables by measure and staff.
struct Tables {
    // Keyed by marker, then staff. The map's sorted order is what lets index() gather the staves
    // of a measure in one pass.
    std::map<std::pair<std::uint32_t, std::uint8_t>, Score_rhythm_table> by_measure;

    // The first item for a measure and staff creates its table. Items stay in the order they were
    // added, not in time order, and the item's own marker and staff choose the table, so both must
    // be set before the call.
    void add(const Score_rhythm_item& item)
    {
        Score_rhythm_table& table = by_measure[{item.m_start.m_marker, item.m_staff}];
        table.m_part_id = kPart;
        table.m_staff_num = item.m_staff;
        table.m_items.push_back(item);
    }
    Score_rhythm_table_lookup lookup() const
    {
        // The function captures this object and returns pointers into its map, so the Tables must
        // outlive every use of the lookup. A measure and staff without items give null, not an
        // empty table.
        return [this](std::uint32_t marker, std::uint8_t staff) -> const Score_rhythm_table* {
            const auto found = by_measure.find({marker, staff});
            return found != by_measure.end() ? &found->second : nullptr;
        };
    }
    // The tables as the system's index of measure entries.
    Score_rhythm_index index() const
    {
        Score_rhythm_index index;
        for (const auto& [key, table] : by_measure) {
            // A new measure begins when the marker differs from the last one. Keys (11,1), (11,2)
            // and (12,1) give two measures, the first with two tables. This relies on equal
            // markers being neighbours in the map.
            if (index.m_measures.empty() || index.m_measures.back().m_marker != key.first) {
                index.m_measures.emplace_back();
                index.m_measures.back().m_marker = key.first;
            }
            // The table is copied, so items added after index() has run don't reach the index. The
            // tests therefore call it when all items are in.
            index.m_measures.back().m_tables.push_back(table);
        }
        return index;
    }
};

// A glissando starting at count quarters in voice 1, with object number 77, which reappears in the
// log text. The setters are checked with EXPECT because gtest's ASSERT macros can't be used in a
// function that returns a value.
Core_packet glissPacket(std::uint32_t count, std::uint16_t type = ENUM_GLISS_TYPE_GLISS)
{
    Core_packet packet(PACKET_GLISS);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 77), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, 4), kPacketOk);
    EXPECT_EQ(packet.setUInt8(PROP_ATTACHED_VOICE, 1), kPacketOk);
    EXPECT_EQ(packet.setEnumCode(PROP_GLISS_TYPE, type), kPacketOk);
    return packet;
}

// The slide's counterpart, with object number 88. The attached pitch tells the builder which head
// of a chord slides, and it travels as the pitch's 16-bit code.
Core_packet slidePacket(std::uint32_t count, std::uint16_t direction, std::uint16_t into_outof, Score_pitch pitch = kC4)
{
    Core_packet packet(PACKET_SLIDE);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 88), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, 4), kPacketOk);
    EXPECT_EQ(packet.setUInt8(PROP_ATTACHED_VOICE, 1), kPacketOk);
    EXPECT_EQ(packet.setUInt16(PROP_ATTACHED_PITCH, pitch.toCode()), kPacketOk);
    EXPECT_EQ(packet.setEnumCode(PROP_SLIDE_DIRECTION, direction), kPacketOk);
    EXPECT_EQ(packet.setEnumCode(PROP_INTO_OUTOF, into_outof), kPacketOk);
    return packet;
}

// A text-dump surface that also keeps the text angle of every text shown.
class Angle_probe : public Canvas_output_tsk {
public:
    Angle_probe(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}
    void showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count) override
    {
        // The angle is read at the moment of the call, since it is a state of the surface that
        // later drawing may change. The call is then passed on, so the text still appears in the
        // dump.
        angles.push_back(textAngle());
        // Copied by length, so the characters need no terminator and may go away after the call.
        texts.emplace_back(characters, count);
        Canvas_output_tsk::showText(ref, characters, count);
    }
    std::vector<float> angles;
    std::vector<std::u16string> texts;
};

// A text in the packet replaces the one chosen by the type, but the type itself is still recorded
// as given. The third row also shows that a type without a text leaves the string empty instead of
// failing.
TEST(GlissBuild, TextComesFromTheTypeUnlessThePacketGivesOne)
{
    struct Case {
        const char* what;
        std::uint16_t type;
        const char16_t* score_text;
        std::u16string expected;
    };
    const Case cases[] = {
        {"portamento", ENUM_GLISS_TYPE_PORTAMENTO, nullptr, u"port."},
        {"glissando", ENUM_GLISS_TYPE_GLISS, nullptr, u"gliss."},
        {"no type text", ENUM_GLISS_TYPE_NONE, nullptr, u""},
        {"score text wins", ENUM_GLISS_TYPE_PORTAMENTO, u"xyz", u"xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        Tables tables;
        // Only the start note is supplied, which is enough for the builder: without an end note it
        // still returns a glissando.
        tables.add(rhythmItem(101, 11, 1, 1, {kC4}, -6));
        Core_packet packet = glissPacket(1, c.type);
        // A null score_text leaves the property out of the packet altogether, which is a different
        // case from an empty string.
        if (c.score_text != nullptr) {
            ASSERT_EQ(packet.setString(PROP_SCORE_TEXT, c.score_text), kPacketOk);
        }
        const auto gliss = Score_con_gliss::build(bench.system, kStaffKey, 11, packet, tables.lookup(), nullptr);
        ASSERT_NE(gliss, nullptr);
        EXPECT_EQ(gliss->m_text, c.expected);
        EXPECT_EQ(gliss->m_style_id, 32);
        EXPECT_EQ(gliss->m_gliss_type, c.type);
        EXPECT_EQ(gliss->m_score_objnum, 77);
        EXPECT_TRUE(gliss->isLevelInRange(40, 0));
    }
}

// The end is looked for at the position where the start note ends. With a start at count 1 and a
// length of 1 that is count 2, so a note at count 3 isn't taken and the object number stays 0. A
// start at 3 ends with the 4/4 measure, so the search goes on at count 0 of the next one.
TEST(GlissBuild, FindsTheEndNoteInTheMeasureTheNextFrameOrPastTheSystem)
{
    struct Case {
        const char* what;
        std::uint32_t marker;
        std::uint32_t count;
        std::vector<Score_rhythm_item> items;
        bool next_tables;
        std::int32_t end_objnum;
    };
    const Case cases[] = {
        {"the next note of the measure",
         11,
         1,
         {rhythmItem(101, 11, 1, 1, {kC4}, -6), rhythmItem(102, 11, 2, 1, {kG4}, -2)},
         false,
         102},
        {"a grace note before it comes first", 11, 1,
         [] {
             // The grace note shares position 11:2 with note 102 and is added after it, so finding
             // 103 shows that the grace order decides and not the place in the list. A lambda
             // builds the items because the third needs two members changed.
             std::vector<Score_rhythm_item> items{rhythmItem(101, 11, 1, 1, {kC4}, -6),
                                                  rhythmItem(102, 11, 2, 1, {kG4}, -2),
                                                  rhythmItem(103, 11, 2, 0, {kD4}, -5)};
             items[2].m_start.m_grace_num = 1;
             items[2].m_grace = true;
             return items;
         }(),
         false, 103},
        {"nothing where the note ends inside the measure",
         11,
         1,
         {rhythmItem(101, 11, 1, 1, {kC4}, -6), rhythmItem(102, 11, 3, 1, {kG4}, -2)},
         false,
         0},
        {"the first note of the next measure's frame",
         11,
         3,
         {rhythmItem(101, 11, 3, 1, {kC4}, -6), rhythmItem(102, 12, 0, 1, {kG4}, -2)},
         false,
         102},
        {"the next-measure tables at the system's end", 13, 3, {rhythmItem(101, 13, 3, 1, {kC4}, -6)}, true, 104},
        {"no next-measure tables at the system's end", 13, 3, {rhythmItem(101, 13, 3, 1, {kC4}, -6)}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        Tables tables;
        for (const Score_rhythm_item& item : c.items)
            tables.add(item);
        // Measure 14 lies past the bench's last measure, so its notes can be reached only through
        // the separate next-measure argument. It is built for every case but handed over only
        // where the case asks for it.
        Score_rhythm_measure next;
        next.m_marker = 14;
        Score_rhythm_table table;
        table.m_part_id = kPart;
        table.m_staff_num = 1;
        table.m_items.push_back(rhythmItem(104, 14, 0, 1, {kC5}, 1));
        next.m_tables.push_back(table);
        const auto gliss = Score_con_gliss::build(bench.system, kStaffKey, c.marker, glissPacket(c.count),
                                                  tables.lookup(), c.next_tables ? &next : nullptr);
        // A missing end note is no failure: the glissando is still built, and its end tween then
        // says where the line stops. For a start at count 3 that tween has count 4 in the same
        // measure, not count 0 of the next.
        ASSERT_NE(gliss, nullptr);
        EXPECT_EQ(gliss->m_objnum_start, 101);
        EXPECT_EQ(gliss->m_objnum_end, c.end_objnum);
        // The end tween stands where the start note ends.
        EXPECT_EQ(gliss->m_end_tween.m_pos1.m_count, c.count + 1);
    }
}

// An end voice in the packet moves the search for the end note to that voice's staff. Voice 5
// leads to staff 2, while the start note is still found on staff 1 through voice 1.
TEST(GlissBuild, EndVoiceOfTheSecondStaffLooksThere)
{
    Line_bench bench;
    Tables tables;
    tables.add(rhythmItem(101, 11, 1, 1, {kC4}, -6));
    Score_rhythm_item below = rhythmItem(102, 11, 2, 1, {Score_pitch(-5, 0)}, 1);
    // Staff and voice are changed before add(), which files the item under the staff it carries at
    // that moment.
    below.m_staff = 2;
    below.m_voice = 5;
    tables.add(below);
    Core_packet packet = glissPacket(1);
    ASSERT_EQ(packet.setUInt8(PROP_END_VOICE, 5), kPacketOk);
    const auto gliss = Score_con_gliss::build(bench.system, kStaffKey, 11, packet, tables.lookup(), nullptr);
    ASSERT_NE(gliss, nullptr);
    EXPECT_EQ(gliss->m_end_voice, 5);
    EXPECT_EQ(gliss->m_staff_num_end, 2);
    EXPECT_EQ(gliss->m_objnum_end, 102);
    // The end pitch has degree -5 against 0 at the start, so the line falls.
    EXPECT_TRUE(gliss->m_gliss_down);
}

// From the chord of kG4 and kC5 the first pitch, kG4, is recorded. The distance to kC4 is the
// plain size 4, with no sign; the direction is kept apart in m_gliss_down. The sub-object numbers
// stay 0 because a glissando joins whole notes, where a slide names a head.
TEST(GlissBuild, RecordsPitchesDirectionAndDistance)
{
    Line_bench bench;
    Tables tables;
    tables.add(rhythmItem(101, 11, 1, 1, {kG4, kC5}, -2));
    tables.add(rhythmItem(102, 11, 2, 1, {kC4}, -6));
    const auto gliss = Score_con_gliss::build(bench.system, kStaffKey, 11, glissPacket(1), tables.lookup(), nullptr);
    ASSERT_NE(gliss, nullptr);
    EXPECT_EQ(gliss->m_start_pitch, kG4);
    EXPECT_EQ(gliss->m_end_pitch, kC4);
    EXPECT_TRUE(gliss->m_gliss_down);
    EXPECT_EQ(gliss->m_gliss_staff_degrees, 4);
    EXPECT_EQ(gliss->m_objsub_start, 0);
    EXPECT_EQ(gliss->m_objsub_end, 0);
    EXPECT_EQ(gliss->m_staff_num_end, 1);
}

// This overload makes its own rhythm tables from the part's packets, so no lookup is passed. The
// first half note starts at count 0 and ends at count 2, exactly where the second begins, so 502
// is the end note.
TEST(GlissBuild, BuildsTheTablesFromTheDocumentsPart)
{
    Score_document document;
    Score_part* part = document.addPart(kPart);
    ASSERT_NE(part, nullptr);
    Core_packet_list& packets = part->packetList();
    packets.pushBack(score_test::markerPoint(11, 4, 4));
    Core_packet first = score_test::notes(0, 2, 4, 1, {kC4.toCode()});
    // The object numbers are what the builder reports as start and end, so each is set before its
    // packet goes into the list.
    ASSERT_EQ(first.setUInt32(PROP_SCORE_OBJNUM, 501), kPacketOk);
    Core_packet second = score_test::notes(2, 2, 4, 1, {kG4.toCode()});
    ASSERT_EQ(second.setUInt32(PROP_SCORE_OBJNUM, 502), kPacketOk);
    packets.pushBack(first);
    packets.pushBack(second);
    score_test::addEnd(packets);
    // The cache is rebuilt after the last packet is in, so that it covers the complete list.
    part->rebuildMarkerCache();

    Line_bench bench;
    const auto gliss =
        Score_con_gliss::build(document, bench.layout, bench.system, kStaffKey, 11, glissPacket(0), nullptr);
    ASSERT_NE(gliss, nullptr);
    EXPECT_EQ(gliss->m_objnum_start, 501);
    EXPECT_EQ(gliss->m_objnum_end, 502);
    EXPECT_EQ(gliss->m_start_pitch, kC4);
    EXPECT_EQ(gliss->m_end_pitch, kG4);
    EXPECT_FALSE(gliss->m_gliss_down);
    EXPECT_EQ(gliss->m_gliss_staff_degrees, 4);
}

// Unlike a slide, a glissando whose start note is missing is still built. It logs one message and
// then takes its end points from the recorded positions instead of from notes.
TEST(GlissBuild, MissingStartNoteIsLoggedAndTheLineStandsAtItsPositions)
{
    Line_bench bench;
    Tables tables;
    // The capture must exist before the build so that it receives the message. Comparing the whole
    // list also proves that nothing else was logged.
    const Score_log_capture log;
    auto gliss = Score_con_gliss::build(bench.system, kStaffKey, 12, glissPacket(2), tables.lookup(), nullptr);
    ASSERT_NE(gliss, nullptr);
    EXPECT_EQ(log.texts(),
              std::vector<std::u16string>{u"gliss could not find start note to connect to. gliss obj num = 77"});
    EXPECT_EQ(gliss->m_objnum_start, 0);
    TPoint p0;
    TPoint p1;
    // With both object numbers 0 there is no note to ask, so the x values come from the tweens:
    // 12:2 for the start and 12:4 for the end.
    ASSERT_TRUE(gliss->endPoints(bench.ctx, p0, p1));
    // Half a line space below the centre at 12:2; the end at the measure's
    // end, level (no distance known).
    EXPECT_FLOAT_EQ(p0.x, xAt(12, 2));
    EXPECT_FLOAT_EQ(p0.y, -2.5f);
    EXPECT_FLOAT_EQ(p1.x, xAt(12, 4));
    EXPECT_FLOAT_EQ(p1.y, -2.5f);
}

// Positions are fractions of count over divisor, so a divisor of 0 gives no position at all. Both
// builders return null and log one message each; one capture counts across the two calls, hence 1
// and then 2.
TEST(GlissBuild, DivisorOfZeroSkipsThePacket)
{
    Line_bench bench;
    Tables tables;
    tables.add(rhythmItem(101, 11, 1, 1, {kC4}, -6));
    Core_packet packet = glissPacket(1);
    ASSERT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, 0), kPacketOk);
    const Score_log_capture log;
    EXPECT_EQ(Score_con_gliss::build(bench.system, kStaffKey, 11, packet, tables.lookup(), nullptr), nullptr);
    EXPECT_EQ(log.texts().size(), 1u);
    Core_packet slide = slidePacket(1, kSlideUp, kSlideOutof);
    ASSERT_EQ(slide.setUInt32(PROP_RHYTHMIC_DIVIS, 0), kPacketOk);
    // The slide builder takes the index of measures, where the glissando builder takes a lookup
    // function, so the same tables are offered in another form.
    const Score_rhythm_index index = tables.index();
    EXPECT_EQ(Score_con_slide::build(bench.system, kStaffKey, 11, slide, &index, nullptr), nullptr);
    EXPECT_EQ(log.texts().size(), 2u);
}

// A rising line normally leaves above its start and arrives below its end, and a falling line the
// reverse. For a second the sides are swapped, and a unison takes those of a falling second.
TEST(GlissSide, SecondsTakeTheirSidesFromThePitchOrder)
{
    struct Case {
        const char* what;
        Score_pitch start;
        Score_pitch end;
        bool start_above;
        bool end_above;
    };
    const Case cases[] = {
        {"rising fifth: leaves above, arrives below", kC4, kG4, true, false},
        {"falling fifth: leaves below, arrives above", kG4, kC4, false, true},
        {"rising second: leaves below, arrives above", kC4, kD4, false, true},
        {"falling second: leaves above, arrives below", kD4, kC4, true, false},
        {"unison: as a falling line", kC4, kC4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        // Both notes stand at degree 0, so their heights can't influence the result and only the
        // pitches decide the sides. The reference returned by place() lets the test read the
        // requests the note received.
        Line_note& from = bench.place(11, new Line_note(101, 1, 0));
        Line_note& to = bench.place(11, new Line_note(102, 2, 0));
        Score_con_gliss gliss;
        gliss.m_part_id = kPart;
        gliss.m_staff_num_start = gliss.m_staff_num_end = 1;
        gliss.m_objnum_start = 101;
        gliss.m_objnum_end = 102;
        gliss.m_start_pitch = c.start;
        gliss.m_end_pitch = c.end;
        // For a unison this is false, yet the expected sides are those of a falling second, so
        // they don't follow from this flag alone.
        gliss.m_gliss_down = c.end < c.start;
        TPoint p0;
        TPoint p1;
        ASSERT_TRUE(gliss.endPoints(bench.ctx, p0, p1));
        // Each note must be asked exactly once per call of endPoints; the checks below read that
        // single request.
        ASSERT_EQ(from.m_requests.size(), 1u);
        ASSERT_EQ(to.m_requests.size(), 1u);
        EXPECT_EQ(from.m_requests[0].m_side == Score_attach_side::Above, c.start_above);
        EXPECT_EQ(to.m_requests[0].m_side == Score_attach_side::Above, c.end_above);
        EXPECT_EQ(from.m_requests[0].m_end, Score_attach_end::Start);
        EXPECT_EQ(to.m_requests[0].m_end, Score_attach_end::End);
        EXPECT_TRUE(from.m_requests[0].m_avoid_collisions);
        // Leaving rightward after the head, arriving before it.
        EXPECT_FLOAT_EQ(p0.x, xAt(11, 1) + 6.0f);
        EXPECT_FLOAT_EQ(p1.x, xAt(11, 2) - 2.0f);
    }
}

// Draws the connector on a text-dump surface that records the texts.
template <class Connector>
std::string drawn(Line_bench& bench, Connector& connector, std::vector<float>* angles = nullptr,
                  std::vector<std::u16string>* texts = nullptr)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    // The stream grows its own buffer. Pointer and size are reliable only after a flush or close,
    // which is why the string is built after fclose and the buffer freed last.
    std::FILE* file = open_memstream(&buffer, &size);
    {
        // The block ends the probe's life before the stream is closed, so the probe never outlives
        // the file it writes to. The angles and texts are copied out inside it for the same
        // reason.
        Canvas_resources resources;
        Angle_probe probe(&resources, file);
        probe.setScreenMode(false);
        bench.ctx.m_canvas = &probe;
        Score_draw_opts options;
        connector.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
        if (angles != nullptr)
            *angles = probe.angles;
        if (texts != nullptr)
            *texts = probe.texts;
    }
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The line runs from x 16 to x 58, about 42 units long. A text 20 wide fits, while one 60 wide is
// left out and only the line remains.
TEST(GlissDraw, TextRunsAlongTheLineWhenItFits)
{
    struct Case {
        const char* what;
        float text_width;
        std::int32_t end_degree;
        bool shown;
    };
    const Case cases[] = {
        {"level line, narrow text", 20.0f, 0, true},
        {"rising line, narrow text", 20.0f, 8, true},
        {"text wider than the line", 60.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        bench.place(11, new Line_note(101, 0, 0));
        bench.place(11, new Line_note(102, 2, c.end_degree));
        Score_con_gliss gliss;
        gliss.m_part_id = kPart;
        gliss.m_staff_num_start = gliss.m_staff_num_end = 1;
        gliss.m_objnum_start = 101;
        gliss.m_objnum_end = 102;
        gliss.m_start_pitch = kC4;
        gliss.m_end_pitch = kC5;
        gliss.m_text = u"port.";
        // The given bounds decide the fit, not the font: the text is the same in every case and
        // only this width changes.
        gliss.m_text_bounds = TBounds{0.0f, c.text_width, 4.0f, -1.0f};
        TPoint p0;
        TPoint p1;
        ASSERT_TRUE(gliss.endPoints(bench.ctx, p0, p1));
        std::vector<float> angles;
        std::vector<std::u16string> texts;
        const std::string dump = drawn(bench, gliss, &angles, &texts);
        // Checked before the branch on c.shown, so it also holds for the case where the text is
        // dropped: the line must be drawn either way.
        EXPECT_NE(dump.find("setLineWidth (w=0.75)"), std::string::npos) << dump;
        if (!c.shown) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts, std::vector<std::u16string>{u"port."});
        const float dx = p1.x - p0.x;
        const float dy = p1.y - p0.y;
        // This is the share of the line left free before the text when it is centred. On the level
        // case the line is about 42.05 long, so g is (1 - 20 / 42.05) / 2, or about 0.262, and the
        // text starts near x 27.
        const float g = (1.0f - c.text_width / std::sqrt(dx * dx + dy * dy)) * 0.5f;
        char expected[96];
        // The position is formatted with %g to match the text of the dump, so a difference below
        // its six digits doesn't matter. The 3.5 lifts the text off the line.
        std::snprintf(expected, sizeof expected, "textPos (x=%g,y=%g,scale=1)", double{p0.x + dx * g},
                      double{p0.y + dy * g + 3.5f});
        EXPECT_NE(dump.find(expected), std::string::npos) << dump;
        // The angle is in radians and follows the slope of the line itself. The end lies to the
        // right of the start in these cases, so atan is enough and dx isn't 0.
        EXPECT_FLOAT_EQ(angles[0], std::atan(dy / dx));
    }
}

TEST(GlissDraw, OutlineAndPickRectangleIncludeTheTextHeight)
{
    Line_bench bench;
    bench.place(11, new Line_note(101, 0, 0));
    bench.place(11, new Line_note(102, 2, 4));
    Score_con_gliss gliss;
    gliss.m_part_id = kPart;
    gliss.m_staff_num_start = gliss.m_staff_num_end = 1;
    gliss.m_objnum_start = 101;
    gliss.m_objnum_end = 102;
    gliss.m_start_pitch = kC4;
    gliss.m_end_pitch = kC5;
    gliss.m_text = u"gliss.";
    // The text is 5 high, from -1 to 4. That height is added to the upper end of the outline,
    // which turns y 9 into 14.
    gliss.m_text_bounds = TBounds{0.0f, 10.0f, 4.0f, -1.0f};
    Score_draw_opts options;
    // In this mode draw() leaves its points in the options instead of painting them. The list goes
    // from start to end and back, so four points hold only two different ones.
    options.m_outline_only = true;
    gliss.draw(bench.ctx, options);
    // From (16, 1) above the first head to (58, 9) below the second, 5 high.
    const std::vector<TPoint> expected{{16.0f, 1.0f}, {58.0f, 14.0f}, {58.0f, 14.0f}, {16.0f, 1.0f}};
    ASSERT_EQ(options.m_outline.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
    }
}

// An end that isn't to the right of the start is moved to 15 units after it, so the line never has
// zero or negative length. Glissandi and slides share this rule.
TEST(LineLength, NotesInOneColumnOrReversedGiveFifteenUnits)
{
    struct Case {
        const char* what;
        std::int32_t end_count;
        float end_shift;
    };
    // The start leaves at 31 in its frame (count 1, 6 right of its column).
    const Case cases[] = {{"end left of the start", 0, 0.0f}, {"equal x", 1, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        bench.place(11, new Line_note(101, 1, 0));
        // The head's arrival point is 2 left of its column, so a shift of 8 puts it at 25 - 2 + 8
        // = 31, exactly where the start leaves. That covers equality as well as the reversed
        // order.
        bench.place(11, new Line_note(102, c.end_count, 0)).m_x_shift = c.end_shift;
        Score_con_gliss gliss;
        gliss.m_part_id = kPart;
        gliss.m_staff_num_start = gliss.m_staff_num_end = 1;
        gliss.m_objnum_start = 101;
        gliss.m_objnum_end = 102;
        Score_con_slide slide;
        slide.m_part_id = kPart;
        slide.m_staff_num = 1;
        slide.m_objnum_start = 101;
        slide.m_objnum_end = 102;
        TPoint p0;
        TPoint p1;
        ASSERT_TRUE(gliss.endPoints(bench.ctx, p0, p1));
        EXPECT_FLOAT_EQ(p0.x, xAt(11, 1) + 6.0f);
        EXPECT_FLOAT_EQ(p1.x - p0.x, 15.0f);
        ASSERT_TRUE(slide.endPoints(bench.ctx, p0, p1));
        EXPECT_FLOAT_EQ(p1.x - p0.x, 15.0f);
    }
}

// The sliding head is found by its pitch and numbered 1000 plus its place in the chord, so kG4 as
// second of two gives 1001. A pitch the chord doesn't have gives 0, but the slide is still built.
TEST(SlideBuild, FindsTheSlidingHeadAndTheNextNote)
{
    struct Case {
        const char* what;
        std::uint32_t marker;
        std::uint32_t count;
        Score_pitch attached;
        std::vector<Score_rhythm_item> items;
        bool next_tables;
        std::int16_t objsub;
        std::int32_t end_objnum;
        // Counted from the chord's first pitch, not from the sliding head: with kG4 sliding from
        // the chord of kC4 and kG4 to kC5 the value is 7, not 3. Without an end note it is 0.
        std::int32_t distance;
    };
    const Case cases[] = {
        {"second head slides to the next note",
         11,
         1,
         kG4,
         {rhythmItem(101, 11, 1, 1, {kC4, kG4}, -6), rhythmItem(102, 11, 2, 1, {kC5}, 1)},
         false,
         1001,
         102,
         7},
        {"no head of that pitch",
         11,
         1,
         kD4,
         {rhythmItem(101, 11, 1, 1, {kC4, kG4}, -6), rhythmItem(102, 11, 2, 1, {kC5}, 1)},
         false,
         0,
         102,
         7},
        {"into the next measure's frame",
         12,
         3,
         kC4,
         {rhythmItem(101, 12, 3, 1, {kC4}, -6), rhythmItem(102, 13, 0, 1, {kD4}, -5)},
         false,
         1000,
         102,
         1},
        {"past the system through the next-measure tables",
         13,
         3,
         kC4,
         {rhythmItem(101, 13, 3, 1, {kC4}, -6)},
         true,
         1000,
         104,
         7},
        {"nothing at the end position",
         11,
         0,
         kC4,
         {rhythmItem(101, 11, 0, 1, {kC4}, -6), rhythmItem(102, 11, 3, 1, {kD4}, -5)},
         false,
         1000,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        Tables tables;
        for (const Score_rhythm_item& item : c.items)
            tables.add(item);
        // Taken after all items have been added, because the index holds copies of the tables. It
        // must stay alive during the build, which receives only its address.
        const Score_rhythm_index index = tables.index();
        Score_rhythm_measure next;
        next.m_marker = 14;
        Score_rhythm_table table;
        table.m_part_id = kPart;
        table.m_staff_num = 1;
        table.m_items.push_back(rhythmItem(104, 14, 0, 1, {kC5}, 1));
        next.m_tables.push_back(table);
        // The end is sought where the start note ends, as for a glissando. Only the last measure
        // of the system needs the extra measure 14; from 12:3 the builder finds 13:0 in the index.
        const auto slide = Score_con_slide::build(bench.system, kStaffKey, c.marker,
                                                  slidePacket(c.count, kSlideDown, kSlideOutof, c.attached), &index,
                                                  c.next_tables ? &next : nullptr);
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->m_objnum_start, 101);
        EXPECT_EQ(slide->m_objsub_start, c.objsub);
        EXPECT_EQ(slide->m_objnum_end, c.end_objnum);
        EXPECT_EQ(slide->m_degree_distance, c.distance);
        EXPECT_EQ(slide->m_direction, kSlideDown);
        EXPECT_EQ(slide->m_intooutof, kSlideOutof);
        EXPECT_EQ(slide->m_score_objnum, 88);
        EXPECT_TRUE(slide->isLevelInRange(38, 0));
        // The end takes the same head number as the start, including 0 when no head matched.
        // Without an end note the number isn't checked.
        if (c.end_objnum != 0) {
            EXPECT_EQ(slide->m_objsub_end, c.objsub);
        }
    }
}

// The first call asks for count 2 while the only note stands at count 1; the second asks for the
// right count but has no index to look in. Both end alike, with no slide and the same message,
// where a glissando would still be built.
TEST(SlideBuild, MissingStartNoteOrIndexGivesNoSlide)
{
    Line_bench bench;
    Tables tables;
    tables.add(rhythmItem(101, 11, 1, 1, {kC4}, -6));
    const Score_rhythm_index index = tables.index();
    const Score_log_capture log;
    EXPECT_EQ(
        Score_con_slide::build(bench.system, kStaffKey, 11, slidePacket(2, kSlideUp, kSlideOutof), &index, nullptr),
        nullptr);
    EXPECT_EQ(
        Score_con_slide::build(bench.system, kStaffKey, 11, slidePacket(1, kSlideUp, kSlideOutof), nullptr, nullptr),
        nullptr);
    const std::u16string message = u"Slide could not find start note to connect to. Slide obj num = 88";
    EXPECT_EQ(log.texts(), (std::vector<std::u16string>{message, message}));
}

// A slide out of the head of degree 0 at 11:1 to the note at 11:3.
struct Slide_case {
    Line_bench bench;
    Score_con_slide slide;

    // With end_note false there is no second note and the end number is 0, so the slide has to
    // work out its end from the distance of 2 degrees. The staff type is switched after the notes
    // are placed, as it matters only when the slide is drawn.
    Slide_case(std::int32_t direction, std::int32_t into_outof, bool tablature, bool end_note)
    {
        bench.place(11, new Line_note(101, 1, 0));
        if (end_note)
            bench.place(11, new Line_note(102, 3, 2));
        if (tablature)
            bench.system.m_staves[0].m_staff_type = kStaffTypeTablature;
        slide.m_part_id = kPart;
        slide.m_staff_num = 1;
        slide.m_objnum_start = 101;
        slide.m_objnum_end = end_note ? 102 : 0;
        slide.m_direction = direction;
        slide.m_intooutof = into_outof;
        // Two degrees are 5 units of height. With no end note, a falling slide that leaves at y -1
        // therefore ends at -6, 15 units further right.
        slide.m_degree_distance = 2;
        slide.m_start_pitch = kC4;
        slide.m_end_pitch = kG4;
    }
};

// On a five-line staff each end takes its height from its own note. On tablature the slash is
// centred on the start note's y, 1.75 to either side, and the end note gives only the x. Going
// down, y -1 becomes 0.75 and -2.75, although the end note stands at degree 2.
TEST(SlideDraw, LinesAndTablatureSlashes)
{
    struct Case {
        const char* what;
        std::int32_t direction;
        bool tablature;
        bool end_note;
        TPoint start;
        TPoint end;
    };
    // The start leaves at x 41 (y 1 above, -1 below); the end arrives at 83.
    const Case cases[] = {
        {"up to the next note", kSlideUp, false, true, {41.0f, 1.0f}, {83.0f, 4.0f}},
        {"down without an end note: 15 units, sloped by the distance",
         kSlideDown,
         false,
         false,
         {41.0f, -1.0f},
         {56.0f, -6.0f}},
        {"tablature, down: 0.35 line space above to below", kSlideDown, true, true, {41.0f, 0.75f}, {83.0f, -2.75f}},
        {"tablature, up: below to above", kSlideUp, true, true, {41.0f, -0.75f}, {83.0f, 2.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slide_case s(c.direction, kSlideOutof, c.tablature, c.end_note);
        Score_draw_opts options;
        // The outline has the same end points as the painted line, so the geometry can be checked
        // without a surface.
        options.m_outline_only = true;
        s.slide.draw(s.bench.ctx, options);
        ASSERT_EQ(options.m_outline.size(), 4u);
        EXPECT_FLOAT_EQ(options.m_outline[0].x, c.start.x);
        EXPECT_FLOAT_EQ(options.m_outline[0].y, c.start.y);
        EXPECT_FLOAT_EQ(options.m_outline[1].x, c.end.x);
        EXPECT_FLOAT_EQ(options.m_outline[1].y, c.end.y);
    }
}

TEST(SlideDraw, IntoDrawsNothing)
{
    // Tablature and an end note are both present, so the kind kSlideInto is the only thing that
    // keeps the line from being drawn.
    Slide_case s(kSlideUp, kSlideInto, true, true);
    Score_draw_opts options;
    options.m_outline_only = true;
    s.slide.draw(s.bench.ctx, options);
    EXPECT_TRUE(options.m_outline.empty());
    // This second draw goes through a real surface, to show that not only the outline stays empty.
    // It is also why the start note has two requests below.
    EXPECT_EQ(drawn(s.bench, s.slide).find("lineTo"), std::string::npos);
    // The start note was still asked (once per draw), as a line arriving at
    // it; the end note never.
    const auto& requests = static_cast<Line_note&>(*s.bench.boxOf(11).m_objects[0]).m_requests;
    // The box holds its objects through a base class, and the cast back is valid because
    // Slide_case placed only Line_note objects, the start note first.
    ASSERT_EQ(requests.size(), 2u);
    for (const Score_attach_request& request : requests)
        EXPECT_EQ(request.m_kind, Score_attach_kind::SlideInto);
    EXPECT_TRUE(static_cast<Line_note&>(*s.bench.boxOf(11).m_objects[1]).m_requests.empty());
}

TEST(SlideDraw, GoldenStroke)
{
    // The stored dump covers the whole sequence of drawing calls for a falling tablature slash,
    // including line width and order, which the point checks above don't see.
    Slide_case s(kSlideDown, kSlideOutof, true, true);
    EXPECT_TRUE(matchesGolden("slide_tab_outof_down", drawn(s.bench, s.slide)));
}

// In pick mode the connector fills the rectangle around its body, so a click near the thin line
// can hit it. The text isn't drawn separately: its height of 5 is already in the glissando's
// rectangle, where 8 units of rise and 5 of text make h 13.
TEST(LinePick, PickModeFillsTheBodyRectangleInsteadOfStroking)
{
    struct Case {
        const char* what;
        bool glissando;
        const char* rectangle;
    };
    // Glissando: (16, 1) to (58, 9) with a text 5 high; slide: (41, 1) to
    // (83, 4) on a five-line staff.
    const Case cases[] = {
        {"glissando with its text height", true, "rectangle (x=16,y=1,w=42,h=13)"},
        {"slide", false, "rectangle (x=41,y=1,w=42,h=3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line_bench bench;
        Score_con_gliss gliss;
        // Built for every case, though the glissando row doesn't use it. It brings its own bench,
        // so its notes 101 and 102 can't be confused with those of the glissando, which have the
        // same numbers.
        Slide_case s(kSlideUp, kSlideOutof, false, true);
        if (c.glissando) {
            bench.place(11, new Line_note(101, 0, 0));
            bench.place(11, new Line_note(102, 2, 4));
            gliss.m_part_id = kPart;
            gliss.m_staff_num_start = gliss.m_staff_num_end = 1;
            gliss.m_objnum_start = 101;
            gliss.m_objnum_end = 102;
            gliss.m_start_pitch = kC4;
            gliss.m_end_pitch = kC5;
            gliss.m_text = u"gliss.";
            gliss.m_text_bounds = TBounds{0.0f, 10.0f, 4.0f, -1.0f};
        }
        Line_bench& used = c.glissando ? bench : s.bench;
        const std::string dump = dumpDrawing([&](Canvas_output& surface) {
            // The mode must be set before draw(), which chooses between filling and stroking while
            // it runs.
            surface.setPickMode(true);
            used.ctx.m_canvas = &surface;
            Score_draw_opts options;
            if (c.glissando)
                gliss.draw(used.ctx, options);
            else
                s.slide.draw(used.ctx, options);
            // The surface belongs to dumpDrawing and the bench lives on after the callback, so the
            // borrowed pointer is cleared here.
            used.ctx.m_canvas = nullptr;
        });
        EXPECT_NE(dump.find(c.rectangle), std::string::npos) << dump;
        EXPECT_NE(dump.find("fill"), std::string::npos) << dump;
        // Finding the rectangle alone wouldn't show that the normal drawing was left out, so the
        // dump is also searched for a stroke and for text.
        EXPECT_EQ(dump.find("stroke"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("showText"), std::string::npos) << dump;
    }
}

}  // namespace
