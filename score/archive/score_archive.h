#pragma once
// The score records in the binary archive form that pickles carry: one
// archive (Boost's binary header, then the record with its class records)
// per call. Reading goes through a checked input archive: every count and
// length is checked against the bytes left before anything is allocated, and
// nesting is limited, so a truncated or forged archive fails with an error.
//
// Supported records: Score_pos, Score_dur, Score_pitch, Score_pitch_list,
// ustring, Canvas_fontspec, Score_flagset, Score_send, TSounding_info,
// TRules_info, Core_packet, TClef_info, TKeysig_info, Score_timesig,
// Score_track, Score_instrument, Score_tab_tuning, TRegion_pair,
// Score_region_list, Score_seq_item and Score_segment_map of TClef_info,
// TKeysig_info, Score_timesig, Score_instrument, Score_tab_tuning, TRules_info,
// TSounding_info and Score_flagset; and the layout records that
// score_archive_layout.h lists. Any thread; no shared state (layout records
// read the class registry of score_archive_classes.h, which is filled at
// start-up).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Replaces out with the archive of value. False, with the exception's text in
// error, when the archive fails (out then holds the bytes written so far).
template <typename T>
bool saveArchiveRecord(const T& value, std::vector<std::uint8_t>& out, std::string& error);

// Reads one archive that holds exactly one record. False, with the reason in
// error and value unchanged, for a bad header, a count or length beyond the
// bytes left, nesting that goes too deep, too few bytes or bytes left over.
template <typename T>
bool loadArchiveRecord(std::span<const std::uint8_t> bytes, T& value, std::string& error);
