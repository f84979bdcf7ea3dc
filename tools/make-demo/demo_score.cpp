// The demo piece and the generated benchmark scores.
#include "tools/make-demo/demo_score.h"

#include "core/core_property_ids.h"
#include "score/document/score_layout_defaults.h"
#include "score/values/score_pitch.h"
#include "tools/make-demo/demo_packets.h"

#include <vector>

namespace {

using namespace demo_build;

// Fills a Score_document with either the short demo piece or a generated score of a requested
// size. Each builder resets the document, writes the document header, then the metapart, and then
// the parts one after another through the packet builders of demo_build. The metapart and the
// parts number their measures alike from 1, which is how a part's music lines up with the shared
// meter and tempo. Builders that use listed instruments add each one before its part header, which
// needs the reference.
constexpr std::uint16_t kClefTreble = 1;
// The 16-bit codes that addClef writes as the clef type.
constexpr std::uint16_t kClefBass = 8;

// Built-in list entries.
constexpr std::uint32_t kFluteEntry = 2301;
constexpr std::uint32_t kCelloEntry = 2203;
constexpr std::uint32_t kPianoEntry = 2100;

}  // namespace

void buildDemoScore(Score_document& document)
{
    // Drops what the document held, since the builders below append.
    document.reset();
    addDocumentHeader(document, u"Étude for Two");
    addDemoLayout(document, u"Étude for Two", 2);
    // The 4 has to match the number of measures in the flute and cello tables below. It also
    // creates the markers that the insertions into measures 3 and 4 look for.
    addMetapart(document, 4, 96.0, u"Allegretto");

    // Quicker from measure 3 (quarter = 120), and a ritardando over the last
    // measure to three quarters of that tempo (quarter = 90).
    Core_packet_list& meta = document.metapart().packetList();
    Core_packet quicker = atCount(PACKET_TEMPO, 0);
    quicker.setUInt32(PROP_BEAT_COUNT, 1);
    quicker.setUInt32(PROP_BEAT_DIVIS, 4);
    quicker.setDouble(PROP_BEATS_PER_MIN, 120.0);
    quicker.setString(PROP_SCORE_TEXT, u"Più mosso");
    addToMeasureStart(meta, 3, quicker);
    Core_packet ritardando = atCount(PACKET_TEMPO_CHANGE, 0);
    ritardando.setUInt32(PROP_SPECIFIC_COUNT, 0);
    ritardando.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    ritardando.setEnum(PROP_TEMPO_CHANGE_TYPE, kRitardando);
    ritardando.setDouble(PROP_ADJUST_BPM, 0.75);
    ritardando.setString(PROP_SCORE_TEXT, u"rit.");
    addToMeasureStart(meta, 4, ritardando);
    // The piece has a single slur, so its start and end share region 1.
    auto demoSlur = [](std::uint32_t count, bool start) { return enteredSlur(count, 1, start); };

    // Flute: a slurred rise in the first measure, then down to G.
    const std::vector<std::vector<Event>> flute = {
        {{0, 2, 4}, {2, 2, 5}, {4, 2, 6}, {6, 2, 8}},
        {{0, 1, 7}, {1, 1, 6}, {2, 2, 5}, {4, 4, 4}},
        {{0, 2, kRest}, {2, 2, 6}, {4, 2, 5}, {6, 2, 4}},
        {{0, 8, 4}},
    };
    // Cello: the roots below.
    const std::vector<std::vector<Event>> cello = {
        {{0, 4, -10}, {4, 4, -6}},
        {{0, 8, -10}},
        {{0, 4, -7}, {4, 4, -6}},
        {{0, 4, -10}, {4, 4, kRest}},
    };

    // Seeds 1 and 2 keep the two instruments' uuids apart.
    const std::uint32_t flute_ref = addListedInstrument(document, kFluteEntry, 1);
    const std::uint32_t cello_ref = addListedInstrument(document, kCelloEntry, 2);
    Score_part* part = document.addPart(0);
    addPartHeader(*part, u"Flute", u"Fl.", flute_ref);
    addClef(part->packetList(), kClefTreble);
    for (std::uint32_t m = 0; m < flute.size(); ++m) {
        part->packetList().pushBack(markerPoint(m + 1));
        if (m == 0) {
            part->packetList().pushBack(dynamicPacket(0, kDynamicMf));
            part->packetList().pushBack(demoSlur(0, true));
        }
        for (const Event& event : flute[m])
            part->packetList().pushBack(eventPacket(event));
        // The slur ends at offset 6, where the last quarter of the measure starts, not at 8, where
        // it stops sounding.
        if (m == 0)
            part->packetList().pushBack(demoSlur(6, false));
    }
    addEnd(part->packetList());

    part = document.addPart(0);
    addPartHeader(*part, u"Cello", u"Vc.", cello_ref);
    addClef(part->packetList(), kClefBass);
    for (std::uint32_t m = 0; m < cello.size(); ++m) {
        part->packetList().pushBack(markerPoint(m + 1));
        if (m == 0) {
            part->packetList().pushBack(dynamicPacket(0, kDynamicP));
        }
        for (const Event& event : cello[m])
            part->packetList().pushBack(eventPacket(event));
    }
    addEnd(part->packetList());
}

void buildGeneratedScore(Score_document& document, std::uint32_t parts, std::uint32_t measures)
{
    document.reset();
    addDocumentHeader(document, u"Generated score");
    addMetapart(document, measures, 120.0, u"Moderato");
    // Flute, cello and piano in turn, each part an instrument of its own.
    constexpr std::uint32_t kEntries[] = {kFluteEntry, kCelloEntry, kPianoEntry};
    for (std::uint32_t p = 0; p < parts; ++p) {
        // The entries repeat after three parts, but the part index as seed gives parts with the
        // same entry different uuids.
        const std::uint32_t ref = addListedInstrument(document, kEntries[p % 3], static_cast<std::uint8_t>(p));
        Score_part* part = document.addPart(0);
        addPartHeader(*part, u"Part", u"Pt.", ref);
        Core_packet_list& list = part->packetList();
        for (std::uint32_t m = 1; m <= measures; ++m) {
            list.pushBack(markerPoint(m));
            if (m == 1) {
                addClef(list, kClefTreble);
                list.pushBack(dynamicPacket(0, kDynamicMf));
            }
            // Gives consecutive measures different slur regions and keeps the id between 1 and
            // 60000, within 16 bits and never 0: measure 1 gets 2, measure 59999 gets 60000, and
            // measure 60000 gets 1.
            const auto region = static_cast<std::uint16_t>(m % 60000 + 1);
            list.pushBack(enteredSlur(0, region, true));
            // Four quarters at offsets 0, 2, 4 and 6. The remainder is cast to int before 7 is
            // taken off, because an unsigned subtraction would wrap. The diatones run from -7 to
            // 6: in measure 1 of the first part the notes are -6, -5, -4 and -3.
            for (std::uint32_t beat = 0; beat < 4; ++beat)
                list.pushBack(eventPacket({beat * 2, 2, static_cast<int>((m + beat + p) % 14) - 7}));
            list.pushBack(enteredSlur(6, region, false));
        }
        addEnd(list);
    }
}

// Uses neither listed instruments nor page texts, so unlike the two builders above it does not
// look up the built-in list.
void buildLayoutBenchScore(Score_document& document, std::uint32_t parts, std::uint32_t measures)
{
    document.reset();
    addDocumentHeader(document, u"Generated layout score");
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, parts, true, false);
    document.headerPackets().pushBack(layout);
    addMetapart(document, measures, 120.0, u"Moderato");
    for (std::uint32_t p = 0; p < parts; ++p) {
        Score_part* part = document.addPart(0);
        addPartHeader(*part, u"Part", u"Pt.", 0);
        Core_packet_list& list = part->packetList();
        const bool bass = p % 2 == 1;
        // Diatones around each clef's middle line.
        const int centre = bass ? -8 : 4;
        for (std::uint32_t m = 1; m <= measures; ++m) {
            list.pushBack(markerPoint(m));
            if (m == 1)
                addClef(list, bass ? kClefBass : kClefTreble);
            // Measures 1, 9, 17 and so on get a dynamic, alternating mf and p: 1 % 16 and 17 % 16
            // are 1 and give mf, while 9 gives p.
            if (m % 8 == 1)
                list.pushBack(dynamicPacket(0, m % 16 == 1 ? kDynamicMf : kDynamicP));
            const auto region = static_cast<std::uint16_t>(m % 60000 + 1);
            // Shifts the figure by -2 to 2 steps, so neighbouring measures and parts differ.
            // Measure 1 of part 0 gets 1 - 2 = -1, and its eighths climb through 3, 4, 5 and 6
            // around the treble centre of 4.
            const int step = static_cast<int>((m + p) % 5) - 2;
            // Four slurred eighths (two beamed pairs), a chord and a note or a rest.
            list.pushBack(enteredSlur(0, region, true));
            for (std::uint32_t i = 0; i < 4; ++i)
                list.pushBack(eventPacket({i, 1, centre + step + static_cast<int>(i)}));
            // Offset 3 is where the fourth eighth starts, so the chord stays outside the slur.
            list.pushBack(enteredSlur(3, region, false));
            Core_packet chord = eventPacket({4, 2, centre + step});
            const Score_pitch third(static_cast<std::int8_t>(centre + step + 2), 0);
            const Score_pitch fifth(static_cast<std::int8_t>(centre + step + 4), 0);
            // Replaces the single pitch that eventPacket set with three, each two staff steps
            // above the last: 3, 5 and 7 for a step of -1. Position, length and voice stay as they
            // were.
            chord.setUInt16Vector(PROP_PITCHES, {Score_pitch(static_cast<std::int8_t>(centre + step), 0).toCode(),
                                                 third.toCode(), fifth.toCode()});
            list.pushBack(chord);
            // Fills the last quarter, so the measure adds up to 4 + 2 + 2 = 8 eighths. The note
            // mirrors the step about the centre: a step of -1 gives 5 in treble.
            list.pushBack(eventPacket({6, 2, m % 4 == 0 ? kRest : centre - step}));
        }
        addEnd(list);
    }
}

void buildEmptyPartsScore(Score_document& document, std::uint32_t parts, std::uint32_t measures)
{
    document.reset();
    addDocumentHeader(document, u"Empty parts");
    addMetapart(document, measures, 120.0, u"Moderato");
    for (std::uint32_t p = 0; p < parts; ++p) {
        // The part control is written directly, because addPartHeader would add a staff control
        // too. The parts get no markers and no end packets; the measures exist in the metapart
        // alone.
        Core_packet control(PACKET_PART_CONTROL);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, 1);
        document.addPart(0)->packetList().pushBack(control);
    }
}
