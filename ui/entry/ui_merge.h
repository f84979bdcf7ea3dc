#pragma once
// Score merging: a second score appended to the end of an open one. The
// source's parts are paired with the target's parts by name, the source's
// measures follow the target's last measure after one "join" measure, and
// the source's instrument references are translated into the target's
// instruments of the same names. The target's packet lists are written
// directly, without an undo step; the caller repairs the target afterwards.
// Window thread of the target document.

#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <vector>

class Score_document;
class Score_part;

struct UI_merge_instrument {
    ustring m_name;  // "Track name"
    std::int32_t m_track_ref = 0;
    std::int32_t m_playback_link = 0;
    std::int32_t m_instrument_id = 0;
};

// One part as the merge sees it; its instruments sorted by name.
struct UI_merge_part {
    ustring m_name;  // "Part name"
    std::int32_t m_part_id = 0;
    std::vector<UI_merge_instrument> m_instruments;
};

// One-to-one pairs of target and source part ids.
class UI_merge_pairing {
public:
    // False, with nothing added, when either id is already paired.
    bool add(std::int32_t target_id, std::int32_t source_id);
    bool hasTarget(std::int32_t target_id) const { return m_by_target.count(target_id) != 0; }
    bool hasSource(std::int32_t source_id) const { return m_by_source.count(source_id) != 0; }
    // The target paired with the source; false when none.
    bool targetOf(std::int32_t source_id, std::int32_t& target_id) const;
    std::size_t size() const { return m_by_source.size(); }

private:
    std::map<std::int32_t, std::int32_t> m_by_target;
    std::map<std::int32_t, std::int32_t> m_by_source;
};

// Source track reference -> target track reference.
using UI_merge_track_map = std::map<std::uint32_t, std::uint32_t>;

// True when merged. False with the message set when the names do not pass
// their checks, some source part has no partner or the source's measures
// cannot be numbered after the target's; the target is then unchanged. The
// source loses its "Score objnum" properties.
bool mergeScores(Score_document& target, Score_document& source, ustring_view source_name, ustring& message);
// The checks and the pairing alone: false with the message when a name check
// fails; otherwise true, the message naming the unpaired parts when there are.
bool checkMerge(const Score_document& target, const Score_document& source, ustring_view source_name, ustring& message);
// Records in the order of the first layout's "Part order".
void collectMergeParts(const Score_document& document, std::vector<UI_merge_part>& out);
bool checkMergeNames(const std::vector<UI_merge_part>& parts, ustring& message);
// Pairs the source with the first target of its name that holds an
// instrument of every name the source uses, unless either is paired already.
bool matchMergePart(const std::vector<UI_merge_part>& target, const UI_merge_part& source, UI_merge_pairing& pairing);
void mapMergeInstruments(const std::vector<UI_merge_part>& target, const UI_merge_part& source,
                         std::int32_t target_part_id, UI_merge_track_map& out);
// Cuts the target metapart at its "End marker", appends the join measure at
// join_marker, then the source metapart's measures renumbered; first_marker
// is the source's first measure as renumbered.
void mergeMetapart(Score_part& target, Score_part& source, std::uint32_t join_marker, std::uint32_t first_marker,
                   bool attacca, ustring_view source_name);
// The join measure and the source part's measures appended to the target
// part, instrument references translated through the map.
void mergePart(Score_part& target, Score_part& source, const UI_merge_track_map& tracks, std::uint32_t join_marker,
               std::uint32_t first_marker);
// The smallest multiple of 1000 above the metapart's last marker.
std::uint32_t joinMarker(const Score_document& document);
// The last measure of the metapart holds an "atta" expression.
bool endsWithAttacca(Score_document& document);
