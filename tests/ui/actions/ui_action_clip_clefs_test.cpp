// Clef changes and key changes inside a duplicated or pasted range come with
// the copy, and the music after the copy keeps the clef it had.
#include "tests/ui/actions/ui_action_clip_support.h"

using namespace clip_test;

namespace {

Core_packet clef(std::uint16_t type, std::uint32_t count = 0, std::uint32_t divis = 1)
{
    Core_packet packet = placed(PACKET_CLEF, count, divis);
    packet.setEnumCode(PROP_CLEF_TYPE, type);
    return packet;
}

Core_packet key(std::uint16_t tonic)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, tonic);
    packet.setEnumCode(PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR);
    return packet;
}

// Six measures of one whole note each, C4 to A4; the clefs given go first
// into their measures (index 0 is measure 1).
std::vector<std::vector<Core_packet>> withClefs(const std::vector<std::pair<std::size_t, Core_packet>>& clefs)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4"})
        measures.push_back({chord(1, 1, {pitch})});
    for (auto it = clefs.rbegin(); it != clefs.rend(); ++it)
        measures[it->first].insert(measures[it->first].begin(), it->second);
    return measures;
}

// Each clef of the part as "measure:offset kind" ("3:1/2 F"; "end" for a
// clef before the barline), G treble, F bass.
std::string clefsIn(Score_part& part)
{
    std::string out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_CLEF)
            continue;
        const std::int32_t type = readPacketEnumCode(packet, PROP_CLEF_TYPE).value_or(0);
        const Score_pos at = cursor.position();
        std::string offset = "end";
        if (at.m_count != kMeasureEndCount) {
            const std::uint32_t g = std::max(1u, std::gcd(at.m_count, at.m_divis));
            offset = at.m_count == 0 ? "0" : std::to_string(at.m_count / g) + "/" + std::to_string(at.m_divis / g);
        }
        out += (out.empty() ? "" : ", ") + std::to_string(cursor.currentMarker()) + ":" + offset + " " +
               (type == ENUM_CLEF_TYPE_TREBLE ? "G"
                : type == ENUM_CLEF_TYPE_BASS ? "F"
                                              : std::to_string(type));
    }
    return out;
}

// The staff's own clef, before the first measure.
void openWith(Score_model& model, std::uint16_t type)
{
    Score_part& part = firstPart(model);
    std::size_t index = 0;
    ASSERT_TRUE(indexOfMarker(part, part.firstMarker(), index));
    Core_packet opening(PACKET_CLEF);
    opening.setEnumCode(PROP_CLEF_TYPE, type);
    Core_packet_list insertion;
    insertion.pushBack(delta_test::control(PROP_DELTA_EDIT_PART, 1));
    insertion.pushBack(delta_test::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    insertion.pushBack(opening);
    Core_packet_list unused;
    model.applyDelta(insertion, unused, false);
}

// Six measures in 4/4 of the part of withClefs({}) into the window's model,
// the first ones opening with the keys given, in order.
void loadWithKeys(Window& window, const std::vector<std::uint16_t>& tonics)
{
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    Score_packets_builder builder(nullptr);
    for (std::size_t m = 0; m < 6; ++m) {
        std::vector<Core_packet> opening;
        if (m == 0)
            opening.push_back(meter);
        if (m < tonics.size())
            opening.push_back(key(tonics[m]));
        builder.measure(opening);
    }
    builder.addPart(u"Part", withClefs({}), 1, {});
    static_cast<Score_document&>(*window.model) = builder.finish();
}

// Each key signature of the metapart as "measure:tonic ".
std::string keysIn(Score_part& metapart)
{
    std::string keys;
    Score_part_cursor cursor = metapart.cursor();
    while (cursor.stepForward())
        if (cursor.packet()->type() == PACKET_KEY_SIGNATURE)
            keys += std::to_string(cursor.currentMarker()) + ":" +
                    std::to_string(readPacketEnumCode(*cursor.packet(), PROP_TONIC).value_or(0)) + " ";
    return keys;
}

void selectMeasures(Window& window, std::uint32_t first, std::uint32_t last)
{
    window.state.selection().setStart(Score_pos(first, 0, 1, 1));
    window.state.selection().setEnd(Score_pos(last, kMeasureEndCount, 1, 0));
    window.state.selection().addSelectedStaff(1, 1);
}

// Copies the measure, then leaves the caret at the start of measure at.
void copyMeasureWithCaretAt(Window& window, std::uint32_t measure, std::uint32_t at)
{
    selectMeasures(window, measure, measure);
    ASSERT_FALSE(window.perform(kCopy));
    window.state.clearSelection();
    window.state.selection().setStart(Score_pos(at, 0, 1, 1));
    window.state.selection().setEnd(Score_pos(at, 0, 1, 1));
    window.state.selection().addSelectedStaff(1, 1);
}

}  // namespace

TEST(UIActionClipClefs, DuplicateCarriesTheClefChangesOfTheRange)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, Core_packet>> clefs;
        std::uint32_t first;
        std::uint32_t last;
        std::string expected;
    };
    const Case cases[] = {
        {"a treble passage in a bass staff: both changes are copied, the opening bass clef is not repeated",
         {{1, clef(ENUM_CLEF_TYPE_TREBLE)}, {2, clef(ENUM_CLEF_TYPE_BASS)}},
         1,
         3,
         "0:0 F, 2:0 G, 3:0 F, 5:0 G, 6:0 F"},
        {"a change in the middle of a measure keeps its offset, the copy opens in its own clef",
         {{1, clef(ENUM_CLEF_TYPE_TREBLE, 1, 2)}},
         1,
         2,
         "0:0 F, 2:1/2 G, 3:0 F, 4:1/2 G"},
        {"a range without changes adds none", {{1, clef(ENUM_CLEF_TYPE_TREBLE)}}, 2, 3, "0:0 F, 2:0 G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window(withClefs(c.clefs));
        openWith(*window.model, ENUM_CLEF_TYPE_BASS);
        showPart(window, 6);
        selectMeasures(window, c.first, c.last);
        performAndUndo(window, kDuplicate, true, [&] {
            EXPECT_EQ(clefsIn(window.part()), c.expected);
            EXPECT_EQ(markersOf(window.model->metapart()).size(), 6u);
        });
    }
}

// A treble measure copied out of a bass staff and pasted further on: its
// clef comes along, drawn before the barline, and the bass clef is back
// where the pasted measure ends, so the measure after it reads as before.
TEST(UIActionClipClefs, PastedMusicLeavesTheClefAfterItAsItWas)
{
    struct Case {
        const char* what;
        std::uint32_t action;
        std::string expected;
        std::string list;
    };
    const Case cases[] = {
        {"paste over measure 5", kPaste, "0:0 F, 2:0 G, 3:0 F, 4:end G, 5:1/1 F", "K|C|KD|KE|FK|KD|A"},
        {"paste insert before measure 5", kPasteInsert, "0:0 F, 2:0 G, 3:0 F, 4:end G, 5:1/1 F", "K|C|KD|KE|FK|KD|G|A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window(withClefs({{1, clef(ENUM_CLEF_TYPE_TREBLE)}, {2, clef(ENUM_CLEF_TYPE_BASS)}}));
        openWith(*window.model, ENUM_CLEF_TYPE_BASS);
        showPart(window, 7);
        copyMeasureWithCaretAt(window, 2, 5);
        performAndUndo(window, c.action, true, [&] {
            EXPECT_EQ(clefsIn(window.part()), c.expected);
            EXPECT_EQ(listOf(window.part()), c.list);
        });
    }
}

// Key changes travel in the metapart's copy: a duplicate of a C major
// measure and a D major one gives C major and D major again.
TEST(UIActionClipClefs, DuplicateCarriesTheKeyChangesOfTheRange)
{
    Window window({});
    loadWithKeys(window, {ENUM_TONIC_C, ENUM_TONIC_D});
    openWith(*window.model, ENUM_CLEF_TYPE_TREBLE);
    showPart(window, 6);
    selectMeasures(window, 1, 2);
    performAndUndo(window, kDuplicate, true, [&] {
        EXPECT_EQ(keysIn(window.model->metapart()), "1:2 2:5 3:2 4:5 ");
        EXPECT_EQ(listOf(window.part()), "K|C|D|C|D|G|A");
    });
}

// A D major measure copied with every staff and pasted between C major ones:
// the key change comes with it, and the measure after the pasted one is back
// in C major, by its own key or by the one the paste puts back.
TEST(UIActionClipClefs, CopiedKeyChangesArePastedAndTheKeyAfterIsKept)
{
    struct Case {
        const char* what;
        std::uint32_t action;
        std::string keys;
    };
    const Case cases[] = {
        {"paste over measure 5", kPaste, "1:2 2:5 3:2 5:5 6:2 "},
        {"paste insert before measure 5", kPasteInsert, "1:2 2:5 3:2 5:5 6:2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({});
        loadWithKeys(window, {ENUM_TONIC_C, ENUM_TONIC_D, ENUM_TONIC_C});
        openWith(*window.model, ENUM_CLEF_TYPE_TREBLE);
        showPart(window, 7);
        copyMeasureWithCaretAt(window, 2, 5);
        performAndUndo(window, c.action, true, [&] { EXPECT_EQ(keysIn(window.model->metapart()), c.keys); });
    }
}
