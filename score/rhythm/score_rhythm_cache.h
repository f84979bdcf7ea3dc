#pragma once
// Score_rhythm_cache: the rhythm tables a layout built, kept across edits, so
// that the paste-up after an edit builds only the tables of what the edit
// changed. An entry is found by part, staff and measure and holds what else
// its build read beside the part's packets and maps; the document's edit log
// names the parts and measures to forget. Owner's thread.

#include "score/document/score_edit_log.h"
#include "score/rhythm/score_rhythm_table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

// What a table's build reads beside the packets and maps of its part.
struct Score_rhythm_inputs {
    std::uint8_t m_data_staff = 0;
    std::int32_t m_staff_type = 0;
    std::int32_t m_tab_stems = 0;
    std::int32_t m_center_line_stem = 0;
    std::int32_t m_transposition = 0;
    bool m_extended_measure = false;
    std::uint8_t m_staff_count = 0;
    std::uint32_t m_tab_staff = 0;
    std::uint8_t m_highest_voice = 0;

    bool operator==(const Score_rhythm_inputs&) const = default;
};

class Score_rhythm_cache {
public:
    // Forgets what the records of the log since the last call name; all of
    // it when the log is another one, lost records, or is off (then nothing
    // is kept until it is on).
    void follow(const Score_edit_log& log);
    bool active() const { return m_active; }
    // Null when no table of the part's staff and measure was kept from the
    // same inputs.
    const Score_rhythm_table* find(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker,
                                   const Score_rhythm_inputs& inputs) const;
    // The same kept table, for a measure entry to share rather than copy
    // (Score_rhythm_tables::share): it stays alive while the entry holds it,
    // also once the cache forgets it.
    std::shared_ptr<const Score_rhythm_table> findShared(std::uint32_t part_id, std::uint8_t staff_num,
                                                         std::uint32_t marker, const Score_rhythm_inputs& inputs) const;
    // Nothing while not active. The table is copied; the shared one is kept
    // as it is (it must not change: a measure entry's shared() gives one).
    void keep(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker, const Score_rhythm_inputs& inputs,
              const Score_rhythm_table& table);
    void keep(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker, const Score_rhythm_inputs& inputs,
              std::shared_ptr<const Score_rhythm_table> table);
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        Score_rhythm_inputs m_inputs;
        // Never null; never changed once kept.
        std::shared_ptr<const Score_rhythm_table> m_table;
    };
    const Entry* findEntry(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker,
                           const Score_rhythm_inputs& inputs) const;
    // Part id, staff, marker.
    using Key = std::tuple<std::uint32_t, std::uint8_t, std::uint32_t>;

    void forget(const Score_edit_range& range);

    std::map<Key, Entry> m_entries;
    std::uint64_t m_identity = 0;
    std::uint64_t m_seen = 0;
    bool m_active = false;
};
