// The demo piece and the generated benchmark scores.
#include "tools/make-demo/demo_score.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_layout_defaults.h"
#include "score/values/score_pitch.h"

#include <vector>

namespace {

// Every measure counts in eighths.
constexpr std::uint32_t kLcm = 8;
// A fixed creation time keeps the demo files byte-identical between runs.
constexpr std::uint32_t kDemoCreation = 1700000000;

constexpr std::uint16_t kClefTreble = 1;
constexpr std::uint16_t kClefBass = 8;
constexpr std::uint32_t kTonicG = 0x67202020;  // "g   "
constexpr std::uint32_t kModeMajor = 0x6D616A20;  // "maj "
constexpr std::uint32_t kDynamicMf = 0x64796D66;  // "dymf"
constexpr std::uint32_t kDynamicP = 0x64793170;  // "dy1p"
constexpr std::uint32_t kSlurStart = 0x73747274;  // "strt"
constexpr std::uint32_t kSlurEnd = 0x656E6420;  // "end "
constexpr std::uint32_t kRitardando = 0x72697420;  // "rit "

// A note or rest: offset and length in eighths; diatone from middle C, or
// kRest for a rest.
constexpr int kRest = 99;
struct Event {
    std::uint32_t at;
    std::uint32_t eighths;
    int diatone;
};

Core_packet markerPoint(std::uint32_t measure)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, measure);
    packet.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
    packet.setUInt32(PROP_MEASURE_NUMBER, measure);
    return packet;
}

Core_packet atCount(std::int32_t type, std::uint32_t count)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    return packet;
}

Core_packet eventPacket(const Event& event)
{
    Core_packet packet = atCount(event.diatone == kRest ? PACKET_REST : PACKET_NOTES, event.at);
    packet.setUInt32(PROP_DURATION_COUNT, event.eighths);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
    packet.setUInt8(PROP_VOICE, 1);
    if (event.diatone != kRest) {
        const Score_pitch pitch(static_cast<std::int8_t>(event.diatone), 0);
        packet.setUInt16Vector(PROP_PITCHES, {pitch.toCode()});
    }
    return packet;
}

Core_packet slurPacket(std::uint32_t count, std::uint16_t region, bool start)
{
    Core_packet packet = atCount(PACKET_SLUR, count);
    packet.setUInt16(PROP_REGION_ID, region);
    packet.setEnum(PROP_START_OR_END, start ? kSlurStart : kSlurEnd);
    return packet;
}

// Region packets carry the position they were entered at; the repair after
// loading removes those without it.
Core_packet enteredSlur(std::uint32_t count, std::uint16_t region, bool start)
{
    Core_packet packet = slurPacket(count, region, start);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    return packet;
}

Core_packet dynamicPacket(std::uint32_t count, std::uint32_t dynamic)
{
    Core_packet packet = atCount(PACKET_DYNAMIC, count);
    packet.setEnum(PROP_DYNAMIC, dynamic);
    return packet;
}

void addPartHeader(Score_part& part, const char16_t* name, const char16_t* abbreviation)
{
    Core_packet control(PACKET_PART_CONTROL);
    control.setString(PROP_PART_NAME, name);
    control.setString(PROP_PART_ABBR, abbreviation);
    control.setEnumCode(PROP_PART_TYPE, 2);  // "Notation"
    control.setUInt8(PROP_NUMBER_OF_STAFFS, 1);
    part.packetList().pushBack(control);
    Core_packet staff(PACKET_STAFF_CONTROL);
    staff.setUInt8(PROP_STAFF, 1);
    staff.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
    part.packetList().pushBack(staff);
}

void addEnd(Core_packet_list& list)
{
    list.pushBack(Core_packet(PACKET_END_MARKER));
    Core_packet final_bar(PACKET_SECTION_BREAK);
    final_bar.setBool(PROP_FINAL_BAR, true);
    list.pushBack(final_bar);
}

void addDocumentHeader(Score_document& document, const char16_t* title)
{
    document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
    Core_packet header(PACKET_DOCUMENT);
    header.setUInt32(PROP_FILE_VERSION, 1);
    header.setUInt32(PROP_FILE_CREATION, kDemoCreation);
    header.setString(PROP_DOCUMENT_TITLE, title);
    document.headerPackets().pushBack(header);
}

Core_packet demoPageText(std::uint32_t objnum, const char16_t* text, std::uint16_t metadata, std::uint16_t vert,
                         float padding)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    packet.setString(PROP_PAGE_TEXT, text);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    packet.setEnumCode(PROP_METADATA_ID, metadata);
    packet.setEnumCode(PROP_VERT_ANCHOR, vert);
    packet.setEnumCode(PROP_HORZ_ANCHOR, ENUM_HORZ_ANCHOR_CENTER);
    packet.setFloat(PROP_PADDING_VERTICAL, padding);
    return packet;
}

// The full-score layout on letter pages: the title at the top of the first
// page, the page number at the foot of every page.
void addDemoLayout(Score_document& document, const char16_t* title)
{
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, 2, true, false);
    Core_packet_list& header = document.headerPackets();
    header.pushBack(layout);
    Core_packet heading = demoPageText(1, title, ENUM_METADATA_ID_TITLE, ENUM_VERT_ANCHOR_TOP, 36.0f);
    heading.setEnumCode(PROP_SHOW_ON_FIRST, ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY);
    header.pushBack(heading);
    header.pushBack(demoPageText(2, u"#", ENUM_METADATA_ID_PAGE_NUMBER, ENUM_VERT_ANCHOR_BOTTOM, 24.0f));
}

// The metapart: one "Marker point" per measure, the signatures and the tempo
// mark in the first.
void addMetapart(Score_document& document, std::uint32_t measures, double beats_per_minute, const char16_t* tempo)
{
    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t measure = 1; measure <= measures; ++measure) {
        meta.pushBack(markerPoint(measure));
        if (measure != 1)
            continue;
        Core_packet key = atCount(PACKET_KEY_SIGNATURE, 0);
        key.setEnum(PROP_TONIC, kTonicG);
        key.setEnum(PROP_TONIC_MODE, kModeMajor);
        meta.pushBack(key);
        Core_packet meter = atCount(PACKET_TIME_SIGNATURE, 0);
        meter.setUInt32Vector(PROP_METER_COUNTS, {4});
        meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
        meta.pushBack(meter);
        Core_packet mark = atCount(PACKET_TEMPO, 0);
        mark.setUInt32(PROP_BEAT_COUNT, 1);
        mark.setUInt32(PROP_BEAT_DIVIS, 4);
        mark.setDouble(PROP_BEATS_PER_MIN, beats_per_minute);
        mark.setString(PROP_SCORE_TEXT, tempo);
        meta.pushBack(mark);
    }
    addEnd(meta);
}

// The opening clef stands before the first measure: one at the first
// measure's start is taken for a stray copy and removed after loading.
void addClef(Core_packet_list& list, std::uint16_t clef)
{
    Core_packet packet = atCount(PACKET_CLEF, 0);
    packet.setEnumCode(PROP_CLEF_TYPE, clef);
    list.pushBack(packet);
}

}  // namespace

void buildDemoScore(Score_document& document)
{
    document.reset();
    addDocumentHeader(document, u"Étude for Two");
    addDemoLayout(document, u"Étude for Two");
    addMetapart(document, 4, 96.0, u"Allegretto");

    // Quicker from measure 3 (quarter = 120), and a ritardando over the last
    // measure to three quarters of that tempo (quarter = 90).
    Core_packet_list& meta = document.metapart().packetList();
    auto addToMeasureStart = [&meta](std::uint32_t measure, const Core_packet& packet) {
        for (Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
            std::uint32_t marker = 0;
            if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0 &&
                marker == measure) {
                meta.insertBefore(node->m_next, packet);
                return;
            }
        }
    };
    Core_packet quicker = atCount(PACKET_TEMPO, 0);
    quicker.setUInt32(PROP_BEAT_COUNT, 1);
    quicker.setUInt32(PROP_BEAT_DIVIS, 4);
    quicker.setDouble(PROP_BEATS_PER_MIN, 120.0);
    quicker.setString(PROP_SCORE_TEXT, u"Più mosso");
    addToMeasureStart(3, quicker);
    Core_packet ritardando = atCount(PACKET_TEMPO_CHANGE, 0);
    ritardando.setUInt32(PROP_SPECIFIC_COUNT, 0);
    ritardando.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    ritardando.setEnum(PROP_TEMPO_CHANGE_TYPE, kRitardando);
    ritardando.setDouble(PROP_ADJUST_BPM, 0.75);
    ritardando.setString(PROP_SCORE_TEXT, u"rit.");
    addToMeasureStart(4, ritardando);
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

    Score_part* part = document.addPart(0);
    addPartHeader(*part, u"Flute", u"Fl.");
    addClef(part->packetList(), kClefTreble);
    for (std::uint32_t m = 0; m < flute.size(); ++m) {
        part->packetList().pushBack(markerPoint(m + 1));
        if (m == 0) {
            part->packetList().pushBack(dynamicPacket(0, kDynamicMf));
            part->packetList().pushBack(demoSlur(0, true));
        }
        for (const Event& event : flute[m])
            part->packetList().pushBack(eventPacket(event));
        if (m == 0)
            part->packetList().pushBack(demoSlur(6, false));
    }
    addEnd(part->packetList());

    part = document.addPart(0);
    addPartHeader(*part, u"Cello", u"Vc.");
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
    for (std::uint32_t p = 0; p < parts; ++p) {
        Score_part* part = document.addPart(0);
        addPartHeader(*part, u"Part", u"Pt.");
        Core_packet_list& list = part->packetList();
        for (std::uint32_t m = 1; m <= measures; ++m) {
            list.pushBack(markerPoint(m));
            if (m == 1) {
                addClef(list, kClefTreble);
                list.pushBack(dynamicPacket(0, kDynamicMf));
            }
            const auto region = static_cast<std::uint16_t>(m % 60000 + 1);
            list.pushBack(enteredSlur(0, region, true));
            for (std::uint32_t beat = 0; beat < 4; ++beat)
                list.pushBack(eventPacket({beat * 2, 2, static_cast<int>((m + beat + p) % 14) - 7}));
            list.pushBack(enteredSlur(6, region, false));
        }
        addEnd(list);
    }
}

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
        addPartHeader(*part, u"Part", u"Pt.");
        Core_packet_list& list = part->packetList();
        const bool bass = p % 2 == 1;
        // Diatones around each clef's middle line.
        const int centre = bass ? -8 : 4;
        for (std::uint32_t m = 1; m <= measures; ++m) {
            list.pushBack(markerPoint(m));
            if (m == 1)
                addClef(list, bass ? kClefBass : kClefTreble);
            if (m % 8 == 1)
                list.pushBack(dynamicPacket(0, m % 16 == 1 ? kDynamicMf : kDynamicP));
            const auto region = static_cast<std::uint16_t>(m % 60000 + 1);
            const int step = static_cast<int>((m + p) % 5) - 2;
            // Four slurred eighths (two beamed pairs), a chord and a note or a rest.
            list.pushBack(enteredSlur(0, region, true));
            for (std::uint32_t i = 0; i < 4; ++i)
                list.pushBack(eventPacket({i, 1, centre + step + static_cast<int>(i)}));
            list.pushBack(enteredSlur(3, region, false));
            Core_packet chord = eventPacket({4, 2, centre + step});
            const Score_pitch third(static_cast<std::int8_t>(centre + step + 2), 0);
            const Score_pitch fifth(static_cast<std::int8_t>(centre + step + 4), 0);
            chord.setUInt16Vector(PROP_PITCHES, {Score_pitch(static_cast<std::int8_t>(centre + step), 0).toCode(),
                                                 third.toCode(), fifth.toCode()});
            list.pushBack(chord);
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
        Core_packet control(PACKET_PART_CONTROL);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, 1);
        document.addPart(0)->packetList().pushBack(control);
    }
}
