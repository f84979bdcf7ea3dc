// The Guitar Zuv conversion's packet makers: time signatures, technique
// regions, hammer-on slurs, expressions and bends.
#include "convert/conv_gp_reader.h"

#include "core/core_property_ids.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t kRegionStaff = 1;
// A bend point's position runs from 0 to this over the beat.
constexpr double kBendPointSpan = 60.0;
constexpr std::uint8_t kNoPresetBendType = 10;

std::uint32_t packetsFourCc(ustring_view text)
{
    return fourCharCodeFromText(text);
}

// The preset shape a bend type stands for when its points cannot be used.
std::int32_t bendPreset(std::uint8_t type)
{
    // Several types share a shape: 2 and 3 both give 4. A type without a case, such as 1, gives
    // shape 0. Type 10 does not get here from convertBend, which returns before asking.
    switch (type) {
    case 2:
    case 3:
        return 4;
    case 4:
        return 3;
    case 5:
        return 5;
    case 6:
    case 7:
        return 11;
    case 8:
        return 8;
    case 9:
        return 10;
    case 11:
        return 9;
    default:
        return 0;
    }
}

// The segment kind that leads to a point of amount g from amount p.
std::uint8_t bendSegmentKind(std::uint8_t type, std::int32_t g, std::int32_t p, std::int32_t vibrato)
{
    // Up to type 5 the direction decides: from 0 to 4 gives 0, from 4 back to 0 gives 1. On a
    // level stretch the vibrato decides: none gives 2, 1 gives 4, 2 or more gives 3.
    if (type <= 5) {
        if (g != p)
            return g > p ? 0 : 1;
        return vibrato == 1 ? 4 : vibrato >= 2 ? 3 : 2;
    }
    // Here 6 needs both a level stretch and vibrato; everything else gives 5. Type 6 and types
    // above 11 fall through to 0.
    if (type >= 7 && type <= 11)
        return g != p || vibrato < 1 ? 5 : 6;
    return 0;
}

}  // namespace

void setGpPosition(Core_packet& packet, const Score_dur& position)
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
}

Core_packet makeGpTimeSignature(std::uint32_t numerator, std::uint32_t denominator)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    // The properties are lists, and a plain meter has one entry in each: 6/8 is stored as {6} and
    // {8}.
    packet.setUInt32Vector(PROP_METER_COUNTS, {numerator});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {denominator});
    return packet;
}

void addTechniqueRegion(Core_packet_list& out, std::uint16_t technique, bool start, std::uint16_t region,
                        const Score_dur& position)
{
    Core_packet packet(PACKET_GUITAR_TECHNIQUE);
    setGpPosition(packet, position);
    // Start and end are separate packets tied by the region id, so the caller passes the same
    // region for both. The codes are four characters long, hence the space after "end".
    packet.setEnum(PROP_START_OR_END, packetsFourCc(start ? u"strt" : u"end "));
    packet.setEnumCode(PROP_GUITAR_TECHNIQUE, technique);
    packet.setUInt16(PROP_REGION_ID, region);
    packet.setUInt8(PROP_STAFF, kRegionStaff);
    // Side, text and style go on the start packet alone; the end only marks where the region
    // stops.
    if (start) {
        packet.setEnum(PROP_STAFF_SIDE, packetsFourCc(u"abov"));
        packet.setString(PROP_SCORE_TEXT, techniqueText(technique));
        packet.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(techniqueStyleId(technique)));
    }
    out.pushBack(packet);
}

void addHammerSlur(Core_packet_list& out, bool start, std::uint16_t region, const Score_dur& position)
{
    Core_packet packet(PACKET_SLUR);
    setGpPosition(packet, position);
    packet.setEnum(PROP_START_OR_END, packetsFourCc(start ? u"strt" : u"end "));
    packet.setUInt16(PROP_REGION_ID, region);
    packet.setUInt8(PROP_STAFF, kRegionStaff);
    // The slur is bound to the first voice of its staff.
    packet.setEnum(PROP_APPLY_TO_VOICE, packetsFourCc(u"voc1"));
    if (start)
        packet.setEnum(PROP_STAFF_SIDE, packetsFourCc(u"abov"));
    out.pushBack(packet);
}

void addGpExpression(Core_packet_list& out, ustring_view ident, const Score_dur& position)
{
    Core_packet packet(PACKET_EXPRESSION);
    setGpPosition(packet, position);
    packet.setEnum(PROP_STAFF_SIDE, packetsFourCc(u"abov"));
    packet.setString(PROP_EXPRESSION_IDENT, ident);
    out.pushBack(packet);
}

void Conv_gp_reader::convertBend(const File_gp_bend& bend, const Score_dur& position, double duration,
                                 std::uint16_t pitch_code, Core_packet_list& out) const
{
    std::vector<std::uint8_t> kinds;
    std::vector<std::int8_t> amounts;
    std::vector<double> times;
    const std::size_t points = bend.m_positions.size();
    // The three lists run in parallel, one entry per point. If their lengths differ, none of the
    // points is used and the type's preset shape takes their place. Type 10 has no preset, so no
    // packet is written for it.
    if (points == 0 || bend.m_values.size() != points || bend.m_vibratos.size() != points) {
        if (bend.m_type == kNoPresetBendType)
            return;
        makeBendShape(bendPreset(bend.m_type), duration, kinds, amounts, times);
    } else {
        // The first point is compared with an unbent 0, so an opening value of 4 counts as a rise
        // and an opening 0 as level.
        std::int32_t previous = 0;
        for (std::size_t i = 0; i < points; ++i) {
            const std::int32_t at = bend.m_positions[i];
            // Position 30 in a beat lasting 0.5 falls at 0.25. Positions beyond 60 are held at the
            // end of the beat.
            times.push_back(at > kBendPointSpan ? duration : at / kBendPointSpan * duration);
            const std::int32_t amount = bend.m_values[i];
            // Quarter tones are a signed byte in the packet.
            amounts.push_back(static_cast<std::int8_t>(std::clamp(amount, -128, 127)));
            // Kinds are chosen from the amounts as read, before clamping: 200 after 150 is still a
            // rise, though both are stored as 127.
            kinds.push_back(bendSegmentKind(bend.m_type, amount, previous, bend.m_vibratos[i]));
            previous = amount;
        }
    }
    Core_packet packet(PACKET_BEND);
    setGpPosition(packet, position);
    packet.setEnum(PROP_INTO_OUTOF, packetsFourCc(u"outf"));
    packet.setUInt16Vector(PROP_ATTACHED_PITCHES, {pitch_code});
    packet.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, kinds);
    packet.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, amounts);
    packet.setDoubleVector(PROP_BEND_WTIMES, times);
    out.pushBack(packet);
}
