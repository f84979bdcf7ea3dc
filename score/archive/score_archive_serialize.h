#pragma once
// Internal to score_archive (includes Boost): the serialize functions of the
// score records, members in the order the pickles fix. Class version 0
// everywhere; enumerations are int32 members already; a float listed as a
// 4-byte slot is written as its 4 bytes. Loading functions run only on
// Checked_iarchive, so they may use its checks. Include only from this
// folder's .cpp files.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "score/archive/score_archive_checked.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/document/score_segment_map.h"
#include "score/document/score_seq_items.h"
#include "score/records/canvas_fontspec.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/values/key_spelling.h"
#include "score/values/pitch_list.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "score_tools/score_channel.h"
#include "text/ustring.h"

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

// Score_flagset is a plain set here; in the archive it is a class of its own
// whose one member, "flags", holds the set.
struct Flagset_box {
    Score_flagset flags;
};

// A list or vector of records in Boost's collection form (count, item
// version, elements) behind the container's own class record. Read element
// by element, so that memory follows the bytes actually read: Boost's own
// loaders size the container to the count first.
template <class C>
struct Growing_collection {
    C& items;
};

// Bytes that a property of a packet takes at the least: data type, key and
// the byte vector's count.
inline constexpr std::uint64_t kMinPropertyBytes = 4 + 4 + 8;

// Boost's form of a wide string of two-byte units: a size_t count, then the
// units.
template <class Archive>
void saveWide(Archive& ar, const ustring& text)
{
    const std::size_t count = text.size();
    ar << count;
    if (count != 0)
        ar.save_binary(text.data(), count * sizeof(char16_t));
}

inline void loadWide(Checked_iarchive& ar, ustring& text)
{
    std::size_t count = 0;
    ar >> count;
    ar.requireBytes(count, sizeof(char16_t), "wide string length");
    text.resize(count);
    if (count != 0)
        ar.load_binary(text.data(), count * sizeof(char16_t));
}

template <class Archive>
void wide(Archive& ar, ustring& text)
{
    if constexpr (Archive::is_saving::value)
        saveWide(ar, text);
    else
        loadWide(ar, text);
}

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

BOOST_CLASS_TRACKING(archive_io::Flagset_box, boost::serialization::track_never)
BOOST_CLASS_TRACKING(std::u16string, boost::serialization::track_never)

namespace boost::serialization {

template <class C>
struct tracking_level<archive_io::Growing_collection<C>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = track_never);
};

template <class Archive, class C>
void serialize(Archive& ar, archive_io::Growing_collection<C>& box, const unsigned int)
{
    using Item = typename C::value_type;
    if constexpr (Archive::is_saving::value) {
        const collection_size_type count(box.items.size());
        ar << make_nvp("count", count);
        const item_version_type item_version(version<Item>::value);
        ar << make_nvp("item_version", item_version);
        for (const Item& item : box.items)
            ar << make_nvp("item", item);
    } else {
        collection_size_type count;
        ar >> make_nvp("count", count);
        item_version_type item_version(0);
        if (boost::archive::library_version_type(3) < ar.get_library_version())
            ar >> make_nvp("item_version", item_version);
        C items;
        for (std::size_t i = 0; i < count; ++i) {
            Item item;
            ar >> make_nvp("item", item);
            items.push_back(std::move(item));
        }
        box.items = std::move(items);
    }
}

// ustring: one member, its units as a vector of uint16.
template <class Archive>
void serialize(Archive& ar, std::u16string& text, const unsigned int)
{
    std::vector<std::uint16_t> units;
    if constexpr (Archive::is_saving::value)
        units.assign(text.begin(), text.end());
    ar& make_nvp("ustring_data", units);
    if constexpr (Archive::is_loading::value)
        text.assign(units.begin(), units.end());
}

template <class Archive>
void serialize(Archive& ar, archive_io::Flagset_box& box, const unsigned int)
{
    ar& make_nvp("flags", box.flags);
}

// ---- value records

template <class Archive>
void serialize(Archive& ar, Score_pos& p, const unsigned int)
{
    ar& make_nvp("m_marker", p.m_marker);
    ar& make_nvp("m_count", p.m_count);
    ar& make_nvp("m_divis", p.m_divis);
    ar& make_nvp("m_grace_num", p.m_grace_num);
}

template <class Archive>
void serialize(Archive& ar, Score_dur& d, const unsigned int)
{
    ar& make_nvp("m_count", d.m_count);
    ar& make_nvp("m_divis", d.m_divis);
}

template <class Archive>
void serialize(Archive& ar, Score_pitch& p, const unsigned int)
{
    ar& make_nvp("m_diatone", p.m_diatone);
    ar& make_nvp("m_chromat", p.m_chromat);
    ar& make_nvp("m_quarter", p.m_quarter);
}

template <class Archive>
void serialize(Archive& ar, Score_pitch_list& list, const unsigned int)
{
    ar& make_nvp("pitches", list.pitches);
}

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

// ---- score map records

template <class Archive, class T>
void serialize(Archive& ar, Score_segment_map<T>& map, const unsigned int)
{
    if constexpr (std::is_same_v<T, Score_flagset>) {
        std::map<Score_pos, archive_io::Flagset_box> boxed;
        if constexpr (Archive::is_saving::value) {
            for (const auto& [key, flags] : map.m_entries)
                boxed.emplace_hint(boxed.end(), key, archive_io::Flagset_box{flags});
        }
        ar& boxed;
        if constexpr (Archive::is_loading::value) {
            map.m_entries.clear();
            for (auto& [key, box] : boxed)
                map.m_entries.emplace_hint(map.m_entries.end(), key, std::move(box.flags));
        }
    } else {
        ar& map.m_entries;
    }
}

template <class Archive>
void serialize(Archive& ar, TClef_info& c, const unsigned int)
{
    ar& c.m_packet;
    ar& c.m_objnum;
    ar& c.m_clef_type;
    ar& c.m_staff_pos;
    ar& c.m_clef_offset;
}

// The tonic and the fifths are not archived: they come from the packet, as
// the map builder derives them.
template <class Archive>
void serialize(Archive& ar, TKeysig_info& k, const unsigned int)
{
    ar& k.m_packet;
    ar& k.m_objnum;
    ar& k.m_from_metapart;
    ar& k.m_show_cancel;
    ar& make_nvp("m_tonic_mode", k.m_tonic_mode);
    ar& make_nvp("m_tonic_prev", k.m_tonic_prev);
    ar& make_nvp("m_tonic_mode_prev", k.m_tonic_mode_prev);
    ar& make_nvp("m_has_prev", k.m_has_prev);
    if constexpr (Archive::is_loading::value) {
        std::uint16_t tonic = 0;
        if (k.m_packet.canHaveProperty(PROP_TONIC) && k.m_packet.getEnumCode(PROP_TONIC, tonic) == kPacketOk)
            k.m_tonic = tonic;
        k.m_fifths = keyFifthsForMode(k.m_tonic, k.m_tonic_mode);
        k.m_fifths_prev = k.m_has_prev ? keyFifthsForMode(k.m_tonic_prev, k.m_tonic_mode_prev) : 0;
    }
}

// The meter counts and the groups are not archived: they are derived from
// the packet again.
template <class Archive>
void serialize(Archive& ar, Score_timesig& t, const unsigned int)
{
    ar& t.m_packet;
    ar& t.m_measure_length;
    ar& t.m_meter_divisor;
    ar& t.m_beaming_divisor;
    ar& make_nvp("m_meter_divisors", t.m_meter_divisors);
    ar& make_nvp("m_meter_beaming_counts", t.m_meter_beaming_counts);
    ar& make_nvp("m_meter_beaming_divisors", t.m_meter_beaming_divisors);
    if constexpr (Archive::is_loading::value) {
        Score_timesig derived;
        if (t.m_packet.canHaveProperty(PROP_METER_COUNTS) && derived.readFromPacket(t.m_packet, false)) {
            t.m_meter_counts = std::move(derived.m_meter_counts);
            t.m_meter_groups = std::move(derived.m_meter_groups);
            t.m_beaming_groups = std::move(derived.m_beaming_groups);
        }
    }
}

template <class Archive>
void serialize(Archive& ar, Score_track& t, const unsigned int)
{
    ar& t.m_track_ref;
    archive_io::unitsAsUstring(ar, t.m_track_name, "m_track_name");
    archive_io::unitsAsUstring(ar, t.m_track_abbr, "m_track_abbr");
    ar& t.m_track_uuid;
    ar& t.m_track_solo;
    ar& t.m_track_mute;
    ar& t.m_track_gain;
    ar& t.m_track_pan;
    ar& make_nvp("m_track_panL", t.m_track_panL);
    ar& make_nvp("m_track_panR", t.m_track_panR);
    archive_io::unitsAsUstring(ar, t.m_mixer_group, "m_mixer_group");
    ar& make_nvp("m_audio_outputs", t.m_audio_outputs);
    ar& t.m_sends;
    ar& make_nvp("m_master_mute", t.m_master_mute);
}

template <class Archive>
void serialize(Archive& ar, Score_instrument& i, const unsigned int)
{
    ar& make_nvp("Score_track", base_object<Score_track>(i));
    ar& i.m_playback_link;
    ar& i.m_instrument_id;
    ar& i.m_base_id;
    ar& i.m_drum_set;
    ar& i.m_gliss_style;
    archive_io::pitchesAsList(ar, i.m_fixed_pitches, "m_fixed_pitches");
    ar& i.m_midi_bus;
    ar& make_nvp("m_midi_channel", i.m_midi_channel);
    ar& make_nvp("m_midi_program", i.m_midi_program);
    ar& make_nvp("m_midi_bank_msb", i.m_midi_bank_msb);
    ar& make_nvp("m_midi_bank_lsb", i.m_midi_bank_lsb);
    ar& make_nvp("m_send_midi_program", i.m_send_midi_program);
    archive_io::unitsAsUstring(ar, i.m_soundfont_file, "m_soundfont_file");
    ar& make_nvp("m_soundfont_number", i.m_soundfont_number);
    ar& make_nvp("m_plugin_id", i.m_plugin_id);
    archive_io::wide(ar, i.m_preset_ident);
    ar& i.m_sounding_direction;
    ar& make_nvp("m_sounding_pitch", i.m_sounding_pitch);
    ar& make_nvp("m_sounding_octave", i.m_sounding_octave);
    ar& make_nvp("m_sounding_c_octave", i.m_sounding_c_octave);
    ar& i.m_score_transposition;
    ar& i.m_chord_transposition;
    ar& i.m_show_transposition;
    ar& make_nvp("m_hide_in_mixer", i.m_hide_in_mixer);
    archive_io::unitsAsUstring(ar, i.m_score_text, "m_score_text");
    ar& make_nvp("m_instrument_channel", i.m_instrument_channel);
}

template <class Archive>
void serialize(Archive& ar, Score_tab_tuning& t, const unsigned int)
{
    std::vector<Score_pitch> pitches = t.stringPitches();
    std::uint8_t capo = t.capo();
    std::vector<std::uint8_t> shortening = t.shortening();
    archive_io::pitchesAsList(ar, pitches, "m_tuning");
    ar& make_nvp("m_tab_capo", capo);
    ar& make_nvp("m_shortning", shortening);
    if constexpr (Archive::is_loading::value)
        t.setTuning(pitches, capo, shortening);
}

// The voice flags are a vector of bool in the archive; more than the eight
// voices cannot come from a genuine record.
template <class Archive>
void serialize(Archive& ar, TRegion_pair& r, const unsigned int)
{
    ar& r.m_start_pos;
    ar& r.m_end_pos;
    ar& r.m_next_pos;
    ar& r.m_region_id;
    ar& r.m_objnum;
    ar& r.m_staff;
    ar& r.m_staff_side;
    ar& make_nvp("m_rendered_staff_side", r.m_rendered_staff_side);
    std::vector<bool> voices(r.m_voices.begin(), r.m_voices.end());
    ar& voices;
    if constexpr (Archive::is_loading::value) {
        if (voices.size() > r.m_voices.size())
            throw Archive_check_error("region with " + std::to_string(voices.size()) + " voice flags");
        r.m_voices.fill(false);
        std::copy(voices.begin(), voices.end(), r.m_voices.begin());
    }
    ar& make_nvp("m_ends_on_note", r.m_ends_on_note);
    ar& make_nvp("m_link_back", r.m_link_back);
    ar& make_nvp("m_link_forw", r.m_link_forw);
    ar& make_nvp("m_dyn_back", r.m_dyn_back);
    ar& make_nvp("m_dyn_forw", r.m_dyn_forw);
    ar& make_nvp("m_start_pkt", r.m_start_pkt);
    ar& make_nvp("m_end_pkt", r.m_end_pkt);
}

template <class Archive>
void serialize(Archive& ar, Score_region_list& list, const unsigned int)
{
    archive_io::Growing_collection<std::list<TRegion_pair>> pairs{list.m_pairs};
    ar& pairs;
    ar& list.m_region_ids;
}

template <class Archive>
void serialize(Archive& ar, Score_seq_item& s, const unsigned int)
{
    ar& s.m_kind;
    ar& s.m_start_rtime;
    ar& s.m_stop_rtime;
    ar& s.m_objnum;
    ar& s.m_pitch;
    ar& s.m_spare;
    ar& s.m_velocity;
    ar& s.m_midi_opcode;
    ar& make_nvp("m_midi_cc", s.m_midi_cc);
    ar& make_nvp("m_midi_value", s.m_midi_value);
    ar& s.m_articulation;
    ar& make_nvp("m_note_symbol", s.m_note_symbol);
}

}  // namespace boost::serialization
