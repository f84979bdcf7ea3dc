/*
 * Builds fixed records out of one another: the clef and meter packets go into the clef record and
 * the regions, and two regions make up the region list. Each function returns a new value and
 * keeps no state, so a test can call one again to get an equal record for comparison. The checked
 * archive tests also search the saved bytes for counts and flags that come from these values, so a
 * changed size or flag here can break a search there.
 */
#pragma once
// Sample score records with every archived member set to a value other than
// its default, for the archive round trips and the fuzz seeds.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fontspec.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/document/score_segment_map.h"
#include "score/document/score_seq_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/values/pitch_list.h"
#include "score_tools/score_channel.h"

namespace archive_samples {

inline Core_packet clefPacket()
{
    Core_packet packet(PACKET_CLEF);
    packet.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_ALTO);
    packet.setUInt32(PROP_SCORE_OBJNUM, 77);
    return packet;
}

inline Core_packet keysigPacket(std::uint16_t tonic)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, tonic);
    packet.setBool(PROP_SHOW_CANCEL_KEYSIG, true);
    return packet;
}

inline Core_packet meterPacket()
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {2, 3});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {4, 8});
    return packet;
}

inline TClef_info clef()
{
    // The object number 77 and the alto type repeat the values inside the packet, so the record
    // and its packet agree.
    return TClef_info{clefPacket(), 77, ENUM_CLEF_TYPE_ALTO, -2, 5};
}

inline Score_pitch_list pitchList()
{
    Score_pitch_list list;
    // Two pitches exactly: the checked tests look for a stored count of 2 and take a size of 2 as
    // the sign that a target is unchanged.
    list.pitches = {Score_pitch(-3, 1, 0), Score_pitch(4, -2, 1)};
    return list;
}

inline Score_tab_tuning tuning()
{
    Score_tab_tuning tuning;
    tuning.setTuning({Score_pitch(3, 0), Score_pitch(-1, 0), Score_pitch(-10, 1)}, 3, {0, 5});
    return tuning;
}

inline Canvas_fontspec fontspec()
{
    return Canvas_fontspec{u"Dejavu Serif", u"Bold Italic", 11.5f, true, true};
}

inline Score_instrument instrument()
{
    Score_instrument i;
    i.m_track_ref = 1003;
    i.m_track_name = {u'V', u'l', u'n'};
    i.m_track_abbr = {u'V'};
    i.m_track_uuid = std::vector<std::uint8_t>(16, 0xA5);
    i.m_track_solo = true;
    i.m_track_mute = true;
    i.m_track_gain = -6.5f;
    i.m_track_pan = 0.25f;
    i.m_track_panL = -0.75f;
    i.m_track_panR = 0.5f;
    i.m_mixer_group = {u'S', u't'};
    i.m_audio_outputs = {2, 3};
    i.m_sends = {Score_send{4, -12.0f, true}, Score_send{5, -3.0f, false}};
    i.m_master_mute = true;
    i.m_playback_link = 7;
    i.m_instrument_id = 2401;
    i.m_base_id = 401;
    i.m_drum_set = 9;
    i.m_gliss_style = 2;
    i.m_fixed_pitches = {Score_pitch(1, 1), Score_pitch(2, 0, -1)};
    i.m_midi_bus = 3;
    i.m_midi_channel = 10;
    i.m_midi_program = 41;
    i.m_midi_bank_msb = 1;
    i.m_midi_bank_lsb = 2;
    i.m_send_midi_program = true;
    i.m_soundfont_file = {u'g', u'm', u'.', u's', u'f', u'2'};
    i.m_soundfont_number = 12;
    i.m_plugin_id = 0x53637276;
    // The accented letter lies outside ASCII, so a string narrowed to seven bits would not come
    // back equal.
    i.m_preset_ident = u"Preset \u00e9 7";
    i.m_sounding_direction = 3;
    i.m_sounding_pitch = 11;
    i.m_sounding_octave = 1;
    i.m_sounding_c_octave = 2;
    i.m_score_transposition = 2;
    i.m_chord_transposition = 1;
    i.m_show_transposition = 2;
    i.m_hide_in_mixer = true;
    i.m_score_text = {u'1', u'.'};
    i.m_instrument_channel = 6;
    return i;
}

inline TRegion_pair region(std::uint16_t id)
{
    TRegion_pair r;
    r.m_start_pos = Score_pos(2, 1, 4, 0);
    r.m_end_pos = Score_pos(3, 3, 8, 1);
    r.m_next_pos = Score_pos(4, 0, 1, 0);
    r.m_region_id = id;
    r.m_objnum = 901;
    r.m_staff = 2;
    r.m_staff_side = kStaffSideAbove;
    r.m_rendered_staff_side = kStaffSideBelow;
    // Flags 0 and 6 give the byte pattern 1 0 0 0 0 0 1 0, which the voice count test searches for
    // behind a count of 8. Other flags would make that search fail.
    r.m_voices[0] = true;
    r.m_voices[6] = true;
    r.m_ends_on_note = true;
    r.m_link_back = 11;
    r.m_link_forw = 12;
    r.m_dyn_back = 13;
    r.m_dyn_forw = 14;
    // Start and end hold packets of different types, so an archive that swapped them would be
    // noticed.
    r.m_start_pkt = clefPacket();
    r.m_end_pkt = meterPacket();
    return r;
}

inline Score_region_list regionList()
{
    Score_region_list list;
    list.m_pairs = {region(5), region(6)};
    list.m_region_ids = {5, 6};
    return list;
}

inline Score_seq_item seqItem()
{
    Score_seq_item s;
    s.m_item_type = 2;
    // 1.25 and 2.5 are exact in binary, so they can be compared without a tolerance.
    s.m_start_rtime = 1.25;
    s.m_stop_rtime = 2.5;
    s.m_score_objnum = 31;
    s.m_pitch = Score_pitch(5, -1);
    s.m_tab_string = 4;
    s.m_velocity = 0.75f;
    s.m_midi_opcode = 3;
    s.m_midi_cc = 64;
    s.m_midi_value = 0x1234;
    s.m_articulation = 2;
    s.m_note_symbol = 5;
    return s;
}

}  // namespace archive_samples
