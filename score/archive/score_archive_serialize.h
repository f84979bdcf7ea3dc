#pragma once
// Internal to score_archive (includes Boost): the helpers and the serialize
// functions of the value records and Core_packet, members in the order the pickles fix. Class version 0
// everywhere; enumerations are int32 members already; a float listed as a
// 4-byte slot is written as its 4 bytes. Loading functions run only on
// Checked_iarchive, so they may use its checks. Include only from this
// folder's .cpp files.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "graphics/canvas_fontspec.h"
#include "score/archive/score_archive_checked.h"
#include "score/document/score_part_maps.h"
#include "score/values/pitch_list.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "score/values/score_values_archive.h"
#include "text/ustring.h"
#include "util/archive/archive_text.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace archive_io {

// Bytes that a property of a packet takes at the least: data type, key and
// the byte vector's count.
inline constexpr std::uint64_t kMinPropertyBytes = 4 + 4 + 8;

// A member held as UTF-16 units in a vector, archived as a ustring.
template <class Archive>
void unitsAsUstring(Archive& ar, unit_vector& units, const char* name)
{
    ustring text(units.begin(), units.end());
    ar& boost::serialization::make_nvp(name, text);
    if constexpr (Archive::is_loading::value)
        units.assign(text.begin(), text.end());
}

// A member held as a vector of pitches, archived as a Score_pitch_list.
template <class Archive>
void pitchesAsList(Archive& ar, std::vector<Score_pitch>& pitches, const char* name)
{
    Score_pitch_list list;
    if constexpr (Archive::is_saving::value)
        list.pitches = pitches;
    ar& boost::serialization::make_nvp(name, list);
    if constexpr (Archive::is_loading::value)
        pitches = std::move(list.pitches);
}

// The packet-type and property look-ups by key.
const Core_storage& keyMaps();

}  // namespace archive_io

namespace boost::serialization {

template <class Archive>
void serialize(Archive& ar, Canvas_fontspec& f, const unsigned int)
{
    ar& make_nvp("m_font_family", f.m_font_family);
    ar& make_nvp("m_font_variant", f.m_font_variant);
    ar& make_nvp("m_font_size", f.m_font_size);
    ar& make_nvp("m_font_bold", f.m_font_bold);
    ar& make_nvp("m_font_italic", f.m_font_italic);
}

template <class Archive>
void serialize(Archive& ar, Score_send& s, const unsigned int)
{
    ar& s.m_bus_ref;
    ar& s.m_gain;
    ar& s.m_mute;
}

template <class Archive>
void serialize(Archive& ar, TSounding_info& s, const unsigned int)
{
    ar& s.m_sounding_pitch;
    ar& s.m_sounding_octave;
    ar& s.m_prev_sounding_pitch;
}

template <class Archive>
void serialize(Archive& ar, TRules_info& r, const unsigned int)
{
    archive_io::wide(ar, r.m_rules_name);
    ar& r.m_rules_id;
}

// ---- Core_packet: key, property count, then per present property its data
// type, key and portable bytes

template <class Archive>
void save(Archive& ar, const Core_packet& packet, const unsigned int)
{
    std::int32_t key = 0;
    std::vector<const Core_relation_info*> rows;
    if (packet.type() != 0) {
        if (const Core_packet_type_info* info = packetTypeInfo(packet.type()))
            key = static_cast<std::int32_t>(info->m_key);
        packet.listPropertyRows(kListPresentRows, rows);
    }
    const std::int32_t count = static_cast<std::int32_t>(rows.size());
    ar << key;
    ar << count;
    std::vector<std::uint8_t> bytes;
    for (const Core_relation_info* row : rows) {
        const Core_property_info* info = propertyInfo(row->m_property_id);
        const std::int32_t data_type = row->m_data_type;
        const std::int32_t property_key = info != nullptr ? static_cast<std::int32_t>(info->m_key) : 0;
        try {
            if (packet.getPortableBytes(row->m_property_id, bytes) != kPacketOk)
                bytes.clear();
        } catch (const Core_packet_error&) {
            bytes.clear();  // logged by the packet; the property is left out on reading
        }
        ar << data_type;
        ar << property_key;
        ar << bytes;
    }
}

// Unknown packet or property keys and values that cannot be stored are
// dropped: a pickle is a cache of data the packets hold.
inline void load(Checked_iarchive& ar, Core_packet& packet, const unsigned int)
{
    std::int32_t key = 0;
    std::int32_t count = 0;
    ar >> key;
    ar >> count;
    if (count < 0)
        throw Archive_check_error("negative packet property count");
    ar.requireBytes(static_cast<std::uint64_t>(count), archive_io::kMinPropertyBytes, "packet property count");
    const Core_storage& maps = archive_io::keyMaps();
    const std::int32_t type = key != 0 ? maps.packetTypeForKey(static_cast<std::uint32_t>(key)) : 0;
    Core_packet loaded(type);
    std::vector<std::uint8_t> bytes;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t data_type = 0;
        std::int32_t property_key = 0;
        ar >> data_type;
        ar >> property_key;
        ar >> bytes;
        if (type == 0 || bytes.empty())
            continue;
        const std::int32_t property_id = maps.propertyForKey(static_cast<std::uint32_t>(property_key));
        if (property_id == 0)
            continue;
        std::size_t consumed = 0;
        loaded.setFromPortableBytes(data_type, property_id, bytes.data(), bytes.size(), 0, consumed);
    }
    packet = std::move(loaded);
}

template <class Archive>
void serialize(Archive& ar, Core_packet& packet, const unsigned int version)
{
    split_free(ar, packet, version);
}

}  // namespace boost::serialization
