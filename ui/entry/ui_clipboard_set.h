#pragma once
// The clipboard set: copied music staff by staff and measure by measure, with
// every position relative to the copy start, the settings that steer a later
// paste, and the grouping of one command's changes into one undo step. The
// program-wide set is shared by the window threads: hold its lock (global())
// for the whole of a command's use. Local sets belong to one command.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score/document/score_selection.h"
#include "score/document/score_seq_items.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "score_tools/score_channel.h"
#include "ui/state/ui_quantize_settings.h"
#include "ui/state/ui_state_values.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class Score_document;
class Score_layout;
class Score_model;
class Score_part;
class UI_state;
struct Score_snap_measure;

// Where a voice's cleared notes began in one measure (the list index of the
// first), and their time.
struct UI_cleared_time {
    std::uint32_t m_index = 0;
    Score_dur m_amount{0, 1};
    std::uint8_t m_staff = 1;
    // A rest of each cleared item's own duration and tuplet, in list order:
    // the rests when the time has no plain rest value (part of a tuplet).
    std::vector<Core_packet> m_in_place;
};

struct UI_clipboard_item {
    bool m_measure_start = false;
    // After the start of its measure, or after the copy start in the first.
    Score_dur m_offset;
    Core_packet m_packet;
};

// Notes and rests of one voice in score order.
struct UI_clipboard_run {
    bool m_measure_start = false;
    Score_dur m_offset;
    Core_packet_list m_packets;
    // 1 to 8; 0 for a measure-start run.
    std::uint8_t m_voice = 0;
};

struct UI_clipboard_staff {
    Score_instrument m_instrument;
    std::uint32_t m_staff_ordinal = 0;
    std::uint8_t m_data_staff_count = 0;
    TStaff_ident m_source;
    TStaff_ident m_dest;
    std::uint32_t m_dest_layout_staff = 0;
    bool m_paste = false;
    bool m_timeline = false;
    bool m_from_handwriting = false;
    std::list<UI_clipboard_item> m_items;
    std::list<UI_clipboard_run> m_runs;
    // Times relative to the first copied measure.
    std::vector<Score_seq_item> m_seq_items;
    bool m_objects_only = true;
    std::uint32_t m_copy_count = 0;
    Score_dur m_default_content;
    Score_dur m_min_first_content;
    Score_dur m_max_first_content;
    Score_dur m_first_measure_length;

    void appendItem(Score_dur offset, const Core_packet& packet);
    void startRun(Score_dur offset, std::uint8_t voice);
    // One measure-start item and one measure-start run.
    void appendMeasureStart();
    // The measure boundaries the entry crosses.
    std::uint32_t measureCount() const;
    std::set<std::uint8_t> voicesUsed() const;
    // m_max_first_content once something was copied, else m_default_content.
    Score_dur firstContent() const;
};

// "Staff" of the packet; else 2 for a "Voice" (or "Attached voice") above 4;
// else 1.
std::uint8_t packetStaff(const Core_packet& packet);
// The number of distinct data staves of the part, at least 1.
std::uint8_t distinctDataStaves(const Score_part& part);

class UI_clipboard_set {
public:
    UI_clipboard_set();

    // The program-wide set, created on first use; lock() around every use.
    static UI_clipboard_set& global();
    static std::mutex& globalLock();

    void reset();
    void setFilter(const UI_target_types& filter) { m_filter = filter; }
    const UI_target_types& filter() const { return m_filter; }

    // Undo grouping: the first applyDelta after beginUndoStep pushes a new
    // step, every later one merges into it.
    void beginUndoStep() { m_undo_step_open = false; }
    void continueUndoStep() { m_undo_step_open = true; }
    bool undoStepOpen() const { return m_undo_step_open; }
    void applyDelta(Score_model& document, const Core_packet_list& delta);
    // Records the inverse of a delta already applied, as applyDelta does.
    void recordInverse(Score_model& document, Core_packet_list&& inverse);

    // Copying. copyRanges copies every target relative to the earliest start;
    // with_meta adds the opening signatures when a target starts the score.
    void copyRanges(Score_document& document, const Score_layout& layout, const std::vector<Score_selection>& targets,
                    bool with_meta);
    void copyTarget(Score_document& document, const Score_layout& layout, const Score_selection& target);
    void copyAllStaves(Score_document& document, const Score_layout& layout, const Score_pos& from,
                       const Score_pos& to);
    void copyStaffRange(Score_document& document, const TStaff_ident& key, const Score_pos& copy_start,
                        const std::vector<Score_selection>& targets);
    void fillStaffOrdinals(Score_document& document, const Score_layout& layout);
    void buildTimeMaps(Score_document& document);

    // Building staves directly.
    UI_clipboard_staff& staffEntry(const TStaff_ident& key);
    void addStaff(const UI_clipboard_staff& staff) { m_staves.push_back(staff); }
    void clearStaves() { m_staves.clear(); }
    void addEmptyMeasure(Score_document& document, const TStaff_ident& key);
    void addEmptyMeasures(Score_document& document, std::int32_t part_id);
    // The quantizer's measures (one list per voice) as the runs of the
    // target's staff entry, measure by measure from the target's start marker
    // to its end marker, each followed by a measure start
    // (ui_clipboard_quantized.cpp). Nothing when the part is missing.
    void copyQuantizedMeasures(Score_document& document, const Score_selection& target,
                               const std::vector<std::vector<Score_snap_measure>>& voices);
    // Drops the copied region ends whose other end was not copied.
    static void dropUnpairedRegionItems(UI_clipboard_staff& staff);

    // Score time in whole notes of a position, from the time maps.
    Score_dur timeOf(const Score_pos& position) const;

    // Clearing (ui_clear_engine.cpp). Each returns whether it changed the
    // score; every change goes through applyDelta.
    bool matchesFilter(const Core_packet& packet, const Score_dur& measure_length, std::uint8_t data_staff) const;
    bool clearObjectTarget(Score_model& document, std::int32_t transposition_mode, const Score_selection& target);
    bool clearStaffRange(Score_model& document, const Score_selection& target, bool remove_measures);
    bool clearTimelineRange(Score_model& document, const Score_selection& target);
    // Rests in place of the cleared notes of each (marker, voice).
    void leaveRests(Score_model& document, Score_part& part, const Score_selection& target,
                    const std::map<std::pair<std::uint32_t, std::uint8_t>, UI_cleared_time>& cleared,
                    const std::set<std::uint32_t>& deletions, std::uint8_t data_staff);
    // Region ends that removed measures cut, put back at the range's edges.
    void putBackRegionEnds(Score_model& document, Score_part& part, const Score_selection& target,
                           const std::vector<Core_packet>& at_start, const std::vector<Core_packet>& at_end);
    void clearRangeAllStaves(Score_model& document, const Score_pos& from, const Score_pos& to, bool remove_measures);
    void shiftTimelineItems(Score_model& document, Score_part& part, double time, double amount);
    void shiftTimelineItemsLater(Score_model& document, const Score_pos& position, const Score_dur& by);
    void shiftTimelineItemsEarlier(Score_model& document, const Score_pos& position, const Score_dur& by);

    // Paste destinations and the paste entry (ui_paste_entry.cpp).
    // Destinations from the system and staff at the state's selection start;
    // nothing changes when no system holds that measure.
    void assignPasteTargets(Score_document& document, Score_layout& layout, const UI_state& state);
    void setTargetsToSource();
    void setTarget(const TStaff_ident& source, const TStaff_ident& dest);
    // The system indexes of the part entries that take part, in list order.
    void destinationStaffIndexes(std::vector<std::uint32_t>& out) const;
    bool plainItemsOnly() const;
    // Returns false when a staff's paste was refused and undone.
    bool paste(Score_model& document, const Score_pos& position, bool share_added, bool no_preparation, bool keep_start,
               bool replace);
    const Score_pos& lastPastePosition() const { return m_last_paste_pos; }
    const Score_pos& pasteEnd() const { return m_paste_end; }
    std::set<TStaff_ident> pastedStaves() const { return m_pasted_staves; }

    std::list<UI_clipboard_staff> m_staves;
    std::map<TStaff_ident, std::uint32_t> m_staff_ordinals;
    UI_target_types m_filter;
    std::map<std::uint32_t, Score_dur> m_measure_lengths;
    std::map<std::uint32_t, Score_dur> m_measure_starts;
    bool m_time_maps_built = false;
    bool m_undo_step_open = false;
    Score_pos m_last_paste_pos{0, 0, 1, 0};
    Score_pos m_paste_end{0, 0, 1, 0};
    std::set<TStaff_ident> m_pasted_staves;
    bool m_keep_region_ids = false;
    bool m_swap_voices = false;
    // Deleted notes and rests leave rests of their time in the measures that
    // stay (clearStaffRange); measures about to be removed get none.
    bool m_leave_rests = false;
    std::set<std::uint32_t> m_measures_going;
    std::uint8_t m_paste_voice = 0;
    bool m_timeline_as_notation = false;
    // The copied clefs are pasted as clef changes, and the music after each
    // pasted staff keeps the clef it had (the commands a musician pastes
    // with); other pastes leave clefs to their callers.
    bool m_carry_clefs = false;
    // Timed items pasted into a notation part are quantized with these.
    UI_quantize_settings m_quantize_settings;

    // While a paste runs, the inverses of its deltas (newest first), recorded
    // as one undo step when it succeeds and applied back when it fails.
    bool m_journal_open = false;
    Core_packet_list m_journal;
};

// Puts one staff entry into its destination (ui_paste_staff.cpp). start may
// move back to where the destination voices' music ends (unless keep_start);
// end is the end of the placed music. False when nothing could be pasted
// cleanly: a missing part, no free region id, or a marker sequence the paste
// would make invalid (that change is undone).
bool pasteStaff(UI_clipboard_set& set, Score_model& document, UI_clipboard_staff& entry, Score_pos& start,
                Score_pos& end, bool keep_start);
// Removes the properties the score model derives (positions, objnums, ties).
void stripDerivedProperties(Core_packet& packet);
