// A score that holds one packet of every packet type of the schema, each with
// a few properties of different data types: the score-file fuzz target's
// widest seed.
#include "tools/make-demo/demo_score.h"

#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "text/format.h"

#include <set>
#include <vector>

namespace {

constexpr std::size_t kPropertiesPerPacket = 4;
// Inside every integer type's range; properties with limits take their lower one.
constexpr double kSampleInteger = 3;
constexpr double kSampleFraction = 2.5;

bool isTimelineType(std::int32_t type)
{
    return type >= PACKET_SEQUENCE_NOTE && type <= PACKET_SEQUENCE_OSC;
}

// Where a type goes: the header takes the document and layout types and the
// program's own (those after the part types), the metapart the measure
// types, the part the rest; the sequence types go in its timeline list.
Core_packet_list& listFor(Score_document& document, Score_part& part, std::int32_t type)
{
    if (type == PACKET_WRAPPER)
        return document.wrapperPackets();
    if (type < PACKET_MARKER_POINT || type > PACKET_GUITAR_TUNING)
        return document.headerPackets();
    if (type <= PACKET_SYNCPOINT)
        return document.metapart().packetList();
    return isTimelineType(type) ? part.timelineList() : part.packetList();
}

// Files carry every stored property but ATD values.
bool canTakeSample(const Core_relation_info& row)
{
    const Core_property_info* info = propertyInfo(row.m_property_id);
    if (info == nullptr || info->m_removed_flag)
        return false;
    if (info->m_data_type == kDataTypeAtd || info->m_data_type == kDataTypeAtdList)
        return false;
    return info->m_data_type != kDataTypeEnum || info->m_values != nullptr;
}

// A text the property's text reader takes: its first enumeration value, its
// own name with a letter beyond ASCII, or a number inside its limits (twice
// for a list).
ustring sampleText(const Core_property_info& info)
{
    switch (info.m_data_type) {
    case kDataTypeEnum:
        return info.m_values[0].m_value_text;
    case kDataTypeBool:
        return u"True";
    case kDataTypeString:
        return ustring(info.m_name) + u" \u00e9";
    default:
        break;
    }
    const bool floating = info.m_data_type == kDataTypeFloat || info.m_data_type == kDataTypeDouble ||
                          info.m_data_type == kDataTypeFloatList || info.m_data_type == kDataTypeDoubleList;
    double number = floating ? kSampleFraction : kSampleInteger;
    if (info.m_minimum != info.m_maximum)
        number = info.m_minimum;
    const ustring text = formatWideString(u"%.17g", number);
    return isNumericListType(info.m_data_type) ? text + u" " + text : text;
}

// A few of the type's stored properties: the first of each data type, then
// the next ones in row order.
Core_packet samplePacket(std::int32_t type)
{
    Core_packet packet(type);
    std::vector<const Core_relation_info*> rows;
    packet.listPropertyRows(kListStoredRows, rows);
    std::set<std::int32_t> data_types;
    std::size_t set = 0;
    for (const bool new_types_only : {true, false}) {
        for (const Core_relation_info* row : rows) {
            if (set == kPropertiesPerPacket)
                return packet;
            if (!canTakeSample(*row) || packet.hasProperty(row->m_property_id) ||
                (new_types_only && data_types.count(row->m_data_type) != 0))
                continue;
            if (packet.setFromText(row->m_property_id, sampleText(*propertyInfo(row->m_property_id))) == kPacketOk) {
                data_types.insert(row->m_data_type);
                ++set;
            }
        }
    }
    return packet;
}

}  // namespace

void buildEveryPacketTypeScore(Score_document& document)
{
    document.reset();
    Score_part& part = *document.addPart(0);
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        if (packetTypeInfo(type) != nullptr)
            listFor(document, part, type).pushBack(samplePacket(type));
    }
}
