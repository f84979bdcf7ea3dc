#include "score/archive/score_archive.h"

#include "score/archive/score_archive_maps.h"
#include "score/archive/score_archive_record_io.h"

#include <exception>
#include <string>

namespace archive_io {

const Core_storage& keyMaps()
{
    static const Core_storage storage;
    return storage;
}

}  // namespace archive_io

// The records of score_archive.h.
template bool saveArchiveRecord(const Score_pos&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_dur&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_pitch&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_pitch_list&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const ustring&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Canvas_fontspec&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_flagset&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_send&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TSounding_info&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TRules_info&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Core_packet&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TClef_info&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TKeysig_info&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_timesig&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_track&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_instrument&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_tab_tuning&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TRegion_pair&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_region_list&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_seq_item&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<TClef_info>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<TKeysig_info>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<Score_timesig>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<Score_instrument>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<Score_tab_tuning>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<TRules_info>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<TSounding_info>&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_segment_map<Score_flagset>&, std::vector<std::uint8_t>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_pos&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_dur&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_pitch&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_pitch_list&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, ustring&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Canvas_fontspec&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_flagset&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_send&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TSounding_info&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TRules_info&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Core_packet&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TClef_info&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TKeysig_info&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_timesig&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_track&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_instrument&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_tab_tuning&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TRegion_pair&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_region_list&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_seq_item&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<TClef_info>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<TKeysig_info>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<Score_timesig>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<Score_instrument>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<Score_tab_tuning>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<TRules_info>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<TSounding_info>&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_segment_map<Score_flagset>&, std::string&);
