/*
 * Gives the archive form of the map records that describe a part: clefs, key and time signatures,
 * tracks, instruments, tunings, regions and sequence items. Most members pass straight through ar&
 * in a fixed order. Where memory and archive differ, the function goes through a local copy or a
 * helper from archive_io and converts back when loading. Key and time signatures store their
 * packet and work out some members from it again, which is possible only after the packet has been
 * read.
 */
#pragma once
// Internal to score_archive (includes Boost): the serialize functions of the
// score map records (the maps a part holds and their values). Include only
// from this folder's .cpp files.

#include "core/core_property_ids.h"
#include "score/archive/score_archive_serialize.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/document/score_segment_map.h"
#include "score/document/score_seq_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_channel.h"

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace boost::serialization {

template <class Archive, class T>
void serialize(Archive& ar, Score_segment_map<T>& map, const unsigned int)
{
    // Flag sets are archived inside a Flagset_box, so their map is rebuilt with boxed values
    // first. The choice is made at compile time, and other value types skip the extra map.
    if constexpr (std::is_same_v<T, Score_flagset>) {
        std::map<Score_pos, archive_io::Flagset_box> boxed;
        if constexpr (Archive::is_saving::value) {
            for (const auto& [key, flags] : map.m_entries)
                boxed.emplace_hint(boxed.end(), key, archive_io::Flagset_box{flags});
        }
        // When loading, boxed starts empty and the real map is not touched until this read has
        // succeeded; a throw leaves m_entries as they were.
        ar& boxed;
        if constexpr (Archive::is_loading::value) {
            map.m_entries.clear();
            // boxed is walked in ascending key order, so the end is the right hint for each entry
            // and no search is needed. The flags are moved because boxed is about to be destroyed.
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
    // The packet is stored beside the fields that follow, and loading takes those from the archive
    // instead of working them out from the packet.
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
    // The mode and the previous key are stored because the code below needs them as input: of the
    // current key, just the tonic is looked up in the packet.
    ar& make_nvp("m_tonic_mode", k.m_tonic_mode);
    ar& make_nvp("m_tonic_prev", k.m_tonic_prev);
    ar& make_nvp("m_tonic_mode_prev", k.m_tonic_mode_prev);
    ar& make_nvp("m_has_prev", k.m_has_prev);
    if constexpr (Archive::is_loading::value) {
        std::uint16_t tonic = 0;
        // The packet is asked whether it can have the property before the value is fetched. If
        // either step fails, m_tonic keeps its former value and the fifths below are computed from
        // that; the local 0 is not used.
        if (k.m_packet.canHaveProperty(PROP_TONIC) && k.m_packet.getEnumCode(PROP_TONIC, tonic) == kPacketOk)
            k.m_tonic = tonic;
        // Has to follow the tonic lookup, since it reads the m_tonic just set.
        k.m_fifths = keyFifthsForMode(k.m_tonic, k.m_tonic_mode);
        // Without a previous key the result is 0, whatever m_tonic_prev holds.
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
        // A scratch object takes the packet's reading, so that just the three lists below are
        // taken over and the measure length and divisors stay as archived. If the packet has no
        // meter counts or cannot be read, the lists in t are left as they were.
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
    // Name, abbreviation and mixer group go through this helper, which decides their stored form.
    // Replacing it with a plain ar& could change the bytes.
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
    // The track part comes first. base_object is Boost's way to archive a base class: it also
    // records the relation between the two classes, which a plain cast would not. A change to the
    // Score_track fields therefore changes stored instruments too.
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
    // The tuning is reached through accessors, so these locals serve both directions: they are the
    // values to write when saving, and when loading they are overwritten by the archive.
    std::vector<Score_pitch> pitches = t.stringPitches();
    std::uint8_t capo = t.capo();
    std::vector<std::uint8_t> shortening = t.shortening();
    archive_io::pitchesAsList(ar, pitches, "m_tuning");
    ar& make_nvp("m_tab_capo", capo);
    ar& make_nvp("m_shortning", shortening);
    // Without this call a load would fill the locals and leave t unchanged. It comes after all
    // three reads, so a failed read does not leave a half-changed tuning.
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
        // Checked before the copy, which would otherwise write past the end of the fixed array: 9
        // stored flags throw "region with 9 voice flags". The fields read before this point have
        // already replaced those in r.
        if (voices.size() > r.m_voices.size())
            throw Archive_check_error("region with " + std::to_string(voices.size()) + " voice flags");
        // Fewer flags than voices are accepted. Stored flags true, false, true set the first three
        // voices, and this fill makes the remaining ones false instead of leaving their old
        // values.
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
    // The wrapper used for the layout vectors also takes a std::list. It works on list.m_pairs
    // directly, so no copy back is needed.
    archive_io::Growing_collection<std::list<TRegion_pair>> pairs{list.m_pairs};
    ar& pairs;
    ar& list.m_region_ids;
}

template <class Archive>
void serialize(Archive& ar, Score_seq_item& s, const unsigned int)
{
    // The stamps and tie flags are working fields: never stored, and at their
    // defaults in an item read back.
    if constexpr (Archive::is_loading::value) {
        s.m_on_stamp = 0;
        s.m_off_stamp = 0;
        s.m_tied_in = false;
        s.m_tied_out = false;
    }
    // All fields are stored whatever the item type is, so a MIDI item and a note take the same
    // sequence. Making a field depend on m_item_type would break the reading of existing archives.
    ar& s.m_item_type;
    ar& s.m_start_rtime;
    ar& s.m_stop_rtime;
    ar& s.m_score_objnum;
    ar& s.m_pitch;
    ar& s.m_tab_string;
    ar& s.m_velocity;
    ar& s.m_midi_opcode;
    ar& make_nvp("m_midi_cc", s.m_midi_cc);
    ar& make_nvp("m_midi_value", s.m_midi_value);
    ar& s.m_articulation;
    ar& make_nvp("m_note_symbol", s.m_note_symbol);
}

}  // namespace boost::serialization
