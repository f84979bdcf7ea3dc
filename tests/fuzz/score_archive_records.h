#pragma once
// The records that the archive fuzz target reads, by selector byte: the
// target and the seed generator share the order. The selector after the
// last record kind reads a whole layout pickle. Layout records hold objects
// and connectors of the test classes, which registerTestArchiveClasses
// registers, and chords of notes (registerScoreObjArchiveClasses).

#include "core/core_packet.h"
#include "graphics/canvas_fontspec.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_layout.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/document/score_segment_map.h"
#include "score/document/score_seq_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/values/pitch_list.h"
#include "score_obj/score_obj_archive.h"
#include "score_tools/score_channel.h"
#include "tests/score/archive/archive_test_classes.h"

#include <cstddef>
#include <tuple>
#include <type_traits>

using Fuzzed_archive_records =
    std::tuple<Score_pos, Score_dur, Score_pitch, Score_pitch_list, ustring, Canvas_fontspec, Score_flagset, Score_send,
               TSounding_info, TRules_info, Core_packet, TClef_info, TKeysig_info, Score_timesig, Score_track,
               Score_instrument, Score_tab_tuning, TRegion_pair, Score_region_list, Score_seq_item,
               Score_segment_map<TClef_info>, Score_segment_map<TKeysig_info>, Score_segment_map<Score_timesig>,
               Score_segment_map<Score_instrument>, Score_segment_map<Score_tab_tuning>, Score_segment_map<TRules_info>,
               Score_segment_map<TSounding_info>, Score_segment_map<Score_flagset>, TPoint, TRect, TSuborder_place,
               Pair_u32_float, Hashed_map_u32_f, TPosition_info, Score_sys_staff, Score_connector::Pos, Score_box,
               Score_frame, Score_system, Score_page_system_info, Score_page_text, Score_page, Score_continuous_ymap>;

inline constexpr std::size_t kFuzzedRecordKinds = std::tuple_size_v<Fuzzed_archive_records>;

// The selector of record class T.
template <class T, std::size_t I = 0>
constexpr std::size_t fuzzedSelectorOf()
{
    if constexpr (std::is_same_v<std::tuple_element_t<I, Fuzzed_archive_records>, T>)
        return I;
    else
        return fuzzedSelectorOf<T, I + 1>();
}
// The selector of a layout pickle.
inline constexpr std::size_t kFuzzedLayoutPickle = kFuzzedRecordKinds;
inline constexpr std::size_t kFuzzedSelectors = kFuzzedRecordKinds + 1;
