// The clipboard set's life cycle, undo grouping and copying.
#include "ui/entry/ui_clipboard_set.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_part_maps.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_range_targets.h"
#include "util/log.h"

using namespace entry_reads;

#include <algorithm>

namespace {

Core_packet emptyMarkerPoint()
{
    return Core_packet(PACKET_MARKER_POINT);
}

// Missing properties read as 0/1, and the divisor is raised to at least 1, so the result never has
// a zero divisor.
Score_dur durationOf(const Core_packet& packet)
{
    return Score_dur(numberOr(packet, PROP_RHYTHMIC_DURATION, 0),
                     std::max(1u, numberOr(packet, PROP_RHYTHMIC_DIVIS, 1)));
}

std::uint8_t packetVoice(const Core_packet& packet)
{
    return static_cast<std::uint8_t>(numberOr(packet, PROP_VOICE, 1));
}

bool isNoteOrRest(const Core_packet& packet)
{
    return packet.type() == PACKET_NOTES || packet.type() == PACKET_REST;
}

// A mark that stands under or over one staff.
bool isStaffMark(const Core_packet& packet)
{
    const std::int32_t type = packet.type();
    return type == PACKET_DYNAMIC || type == PACKET_EXPRESSION || type == PACKET_HAIRPIN;
}

// A note or rest that names no voice is in voice 1, a mark that names no
// staff nor voice stands on the first staff: a range of another staff
// leaves them out.
bool namesNoVoiceOffStaff(const Core_packet& packet, const Score_selection& target)
{
    // Only a range on a numbered staff whose data staff is 2 or higher can leave a packet out.
    // Single objects, ranges over staff 0 and ranges on the first data staff pass everything.
    if (target.m_sel_type != kTargetRange || target.m_staff_num == 0 || target.m_data_staff_num <= 1)
        return false;
    if (isNoteOrRest(packet))
        return !packet.hasProperty(PROP_VOICE);
    return isStaffMark(packet) && !packet.hasProperty(PROP_STAFF) && !packet.hasProperty(PROP_ATTACHED_VOICE) &&
           !packet.hasProperty(PROP_VOICE);
}

}  // namespace

// Several staves may share one data staff, so the numbers are gathered in a set: data numbers 1,
// 1, 2 give 2. A part without staves still reports 1.
std::uint8_t distinctDataStaves(const Score_part& part)
{
    std::set<std::uint8_t> data;
    for (const Score_sys_staff& staff : part.staves())
        data.insert(staff.m_data_staff_num);
    return static_cast<std::uint8_t>(std::max<std::size_t>(data.size(), 1));
}

void UI_clipboard_staff::appendItem(Score_dur offset, const Core_packet& packet)
{
    m_items.push_back(UI_clipboard_item{false, offset, packet});
}

// Only the run has an offset; the packets put into it follow one another from there. Callers fill
// it through m_runs.back(), so a run must be started before its first packet is added.
void UI_clipboard_staff::startRun(Score_dur offset, std::uint8_t voice)
{
    UI_clipboard_run run;
    run.m_offset = offset;
    run.m_voice = voice;
    m_runs.push_back(std::move(run));
}

// The boundary goes into both lists, because items and runs are kept apart and each needs to show
// where one measure ends and the next begins.
void UI_clipboard_staff::appendMeasureStart()
{
    m_items.push_back(UI_clipboard_item{true, Score_dur(0, 1), emptyMarkerPoint()});
    UI_clipboard_run run;
    run.m_measure_start = true;
    m_runs.push_back(std::move(run));
}

std::uint32_t UI_clipboard_staff::measureCount() const
{
    // The two counts can differ when one list is cleared alone, as copyQuantizedMeasures() does
    // with the runs, so the larger one is taken.
    const auto items = std::count_if(m_items.begin(), m_items.end(), [](const auto& i) { return i.m_measure_start; });
    const auto runs = std::count_if(m_runs.begin(), m_runs.end(), [](const auto& r) { return r.m_measure_start; });
    return static_cast<std::uint32_t>(std::max(items, runs));
}

std::set<std::uint8_t> UI_clipboard_staff::voicesUsed() const
{
    std::set<std::uint8_t> voices;
    // Voice 0 means that no voice is set, so such runs do not count as a used voice.
    for (const UI_clipboard_run& run : m_runs)
        if (run.m_voice != 0)
            voices.insert(run.m_voice);
    return voices;
}

// Once copyStaffRange() has run for this staff, this is the longest first-measure content among
// its copies; before that the default applies.
Score_dur UI_clipboard_staff::firstContent() const
{
    return m_copy_count != 0 ? m_max_first_content : m_default_content;
}

// An explicit staff wins, then the voice, then the attached voice. Voices 1 to 4 belong to staff 1
// and higher ones to staff 2, so a packet with only voice 5 gives 2. With none of the three the
// answer is 1.
std::uint8_t packetStaff(const Core_packet& packet)
{
    if (packet.hasProperty(PROP_STAFF))
        return static_cast<std::uint8_t>(numberOr(packet, PROP_STAFF, 1));
    for (const std::int32_t property : {PROP_VOICE, PROP_ATTACHED_VOICE})
        if (packet.hasProperty(property))
            return numberOr(packet, property, 1) > 4 ? 2 : 1;
    return 1;
}

UI_clipboard_set::UI_clipboard_set() = default;

// The set is created on the first call and lives until the program ends. This function does not
// take globalLock(); a caller that shares the set between threads has to hold that mutex itself.
UI_clipboard_set& UI_clipboard_set::global()
{
    static UI_clipboard_set set;
    return set;
}

std::mutex& UI_clipboard_set::globalLock()
{
    static std::mutex lock;
    return lock;
}

void UI_clipboard_set::reset()
{
    m_staves.clear();
    m_pasted_staves.clear();
    m_staff_ordinals.clear();
    m_measure_lengths.clear();
    m_measure_starts.clear();
    m_filter = UI_target_types();
    // The next copyStaffRange() rebuilds the measure maps, which otherwise stay as they were first
    // built.
    m_time_maps_built = false;
    // Closes the current undo group, so the next recorded inverse starts a new undo step instead
    // of joining the last one.
    m_undo_step_open = false;
    m_keep_region_ids = false;
    m_swap_voices = false;
    m_paste_voice = 0;
    m_timeline_as_notation = false;
    m_quantize_settings = UI_quantize_settings();
}

// The document fills in the inverse while applying the delta, and recordInverse() then decides
// where it is kept.
void UI_clipboard_set::applyDelta(Score_model& document, const Core_packet_list& delta)
{
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    recordInverse(document, std::move(inverse));
}

void UI_clipboard_set::recordInverse(Score_model& document, Core_packet_list&& inverse)
{
    // While the journal is open the inverse goes there alone and the document's undo stack is left
    // untouched. After edits A and B the journal holds the inverse of B, then that of A, so
    // playing it forward undoes them in the right order.
    if (m_journal_open) {
        // Newest first, as merged undo steps are.
        inverse.appendList(m_journal);
        m_journal = std::move(inverse);
        return;
    }
    // The first inverse of a group is pushed as a new step and later ones are merged into it, so
    // one undo takes back the whole operation.
    if (m_undo_step_open) {
        document.mergeUndo(inverse);
    } else {
        document.pushUndo(inverse);
        m_undo_step_open = true;
    }
}

// Walks the metapart's marker points in order and keeps a running sum, so each measure gets its
// length and its start from the beginning of the score. Lengths of 4/4, 3/4 and 4/4 give starts of
// 0, 1 and 7/4.
void UI_clipboard_set::buildTimeMaps(Score_document& document)
{
    m_measure_lengths.clear();
    m_measure_starts.clear();
    Score_dur running(0, 1);
    Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        const std::uint32_t marker = numberOr(packet, PROP_MARKER, 0);
        // A marker point without a length counts as 0/1 and does not move the measures after it.
        Score_dur length(numberOr(packet, PROP_RHYTHMIC_BOUND, 0),
                         std::max(1u, numberOr(packet, PROP_RHYTHMIC_LCM, 1)));
        m_measure_lengths[marker] = length;
        m_measure_starts[marker] = running;
        running = addDurations(running, length);
    }
    m_time_maps_built = true;
}

// Turns a position into whole notes from the start of the score and needs buildTimeMaps() to have
// run. In a measure that starts at 7/4, an offset of 1/4 gives 2. A marker absent from the maps
// gives 0.
Score_dur UI_clipboard_set::timeOf(const Score_pos& position) const
{
    const auto start = m_measure_starts.find(position.m_marker);
    if (start == m_measure_starts.end())
        return Score_dur(0, 1);
    Score_dur offset(position.m_count, std::max(1u, position.m_divis));
    // The measure-end count is a sentinel and not a real offset, so it is replaced by the
    // measure's length before the addition.
    if (position.m_count == kMeasureEndCount) {
        const auto length = m_measure_lengths.find(position.m_marker);
        offset = length != m_measure_lengths.end() ? length->second : Score_dur(0, 1);
    }
    return addDurations(start->second, offset);
}

// Entries are found by their source staff, so repeated copies of one staff add to the same entry.
// A new entry has its own source as destination until that is changed.
UI_clipboard_staff& UI_clipboard_set::staffEntry(const TStaff_ident& key)
{
    for (UI_clipboard_staff& staff : m_staves)
        if (staff.m_source == key)
            return staff;
    UI_clipboard_staff& added = m_staves.emplace_back();
    added.m_source = key;
    added.m_dest = key;
    return added;
}

void UI_clipboard_set::addEmptyMeasure(Score_document& document, const TStaff_ident& key)
{
    const Score_part* part = document.findPart(key.m_part_id);
    // Checked before staffEntry(), which would otherwise leave an entry behind for a part that
    // does not exist.
    if (part == nullptr)
        return;
    UI_clipboard_staff& entry = staffEntry(key);
    entry.m_data_staff_count = distinctDataStaves(*part);
    entry.appendMeasureStart();
}

void UI_clipboard_set::addEmptyMeasures(Score_document& document, std::int32_t part_id)
{
    const Score_part* part = document.findPart(part_id);
    if (part == nullptr)
        return;
    // The test against 0 ends the loop when the 8-bit counter wraps after 255; without it a part
    // with 255 staves would never finish.
    for (std::uint8_t staff = 1; staff <= part->staffCount() && staff != 0; ++staff)
        addEmptyMeasure(document, TStaff_ident(part_id, staff));
}

// Keeps a start or end item only when its partner was copied too. Items are matched by object
// number, and a number that occurs an odd number of times loses all its items: with numbers 7, 7
// and 9, only the item numbered 9 goes.
void UI_clipboard_set::dropUnpairedRegionItems(UI_clipboard_staff& staff)
{
    std::set<std::uint32_t> odd;
    // Measure starts, and items with no start-or-end property or no object number, are not part of
    // a pair and always stay.
    auto objnumOf = [](const UI_clipboard_item& item, std::uint32_t& objnum) {
        return !item.m_measure_start && item.m_packet.canHaveProperty(PROP_START_OR_END) &&
               item.m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk;
    };
    for (const UI_clipboard_item& item : staff.m_items) {
        std::uint32_t objnum = 0;
        // Each sighting toggles the number: erase() succeeds on the second one, otherwise the
        // number is inserted. Removal has to wait for a second pass, since a partner may come
        // later in the list.
        if (objnumOf(item, objnum) && !odd.erase(objnum))
            odd.insert(objnum);
    }
    staff.m_items.remove_if([&](const UI_clipboard_item& item) {
        std::uint32_t objnum = 0;
        return objnumOf(item, objnum) && odd.count(objnum) != 0;
    });
}

void UI_clipboard_set::fillStaffOrdinals(Score_document& document, const Score_layout& /*layout*/)
{
    m_staff_ordinals.clear();
    bool first = true;
    std::uint32_t ordinal = 0;
    for (const Score_part& part : document.partsVector()) {
        for (const Score_sys_staff& staff : part.staves()) {
            // The very first staff of the score is 0. After it the ordinal rises only at a staff
            // that shows its own data staff; others share the ordinal before them. Staves 1, 2, 3
            // with data staves 1, 1, 3 get 0, 0, 1.
            if (first)
                first = false;
            else if (staff.m_data_staff_num == staff.m_staff_num)
                ++ordinal;
            m_staff_ordinals[TStaff_ident(static_cast<std::int32_t>(part.partId()), staff.m_staff_num)] = ordinal;
        }
    }
}

void UI_clipboard_set::copyTarget(Score_document& document, const Score_layout& layout, const Score_selection& target)
{
    // The ordinals must be filled first, because copyStaffRange() reads them into the entry.
    fillStaffOrdinals(document, layout);
    copyStaffRange(document, TStaff_ident(target.m_part_id, target.m_staff_num), target.m_from_pos, {target});
}

void UI_clipboard_set::copyAllStaves(Score_document& document, const Score_layout& layout, const Score_pos& from,
                                     const Score_pos& to)
{
    // The pair of zeros is the key under which copyRanges() also stores the time and key
    // signatures.
    std::set<TStaff_ident> keys{TStaff_ident(0, 0)};
    for (const Score_part& part : document.partsVector())
        for (const std::uint8_t staff : part.staffNumbers())
            keys.insert(TStaff_ident(static_cast<std::int32_t>(part.partId()), staff));
    std::vector<Score_selection> targets;
    buildRangeTargets(document, layout, keys, from, to, targets);
    copyRanges(document, layout, targets, true);
}

// Every staff is copied from one shared start, the earliest among the targets, so that offsets on
// different staves stay aligned even where their selections begin at different places.
void UI_clipboard_set::copyRanges(Score_document& document, const Score_layout& layout,
                                  const std::vector<Score_selection>& targets, bool with_meta)
{
    const Score_pos score_start(document.metapart().firstMarker(), 0, 1, 0);
    bool at_score_start = false;
    const Score_pos* copy_start = nullptr;
    for (const Score_selection& target : targets) {
        if (target.m_sel_type == kTargetRange && target.m_part_id != 0 &&
            positionAtOrBeforeStrict(target.m_from_pos, score_start))
            at_score_start = true;
        // Targets without a marker cannot set the start. If no target has one, or the list is
        // empty, the copy is logged as failed and nothing changes.
        if (target.m_from_pos.m_marker != kNoMarker &&
            (copy_start == nullptr || positionBefore(target.m_from_pos, *copy_start)))
            copy_start = &target.m_from_pos;
    }
    if (copy_start == nullptr) {
        logMessage(kLogErrors, u"copyRanges: copy begin marker not found (is NULL_MARKER) -- can't copy ranges");
        return;
    }
    const Score_pos start = *copy_start;
    // Targets are grouped by staff so that each staff is walked once with all of its selections,
    // and its copy count rises by one.
    std::map<TStaff_ident, std::vector<Score_selection>> groups;
    for (const Score_selection& target : targets)
        groups[TStaff_ident(target.m_part_id, target.m_staff_num)].push_back(target);
    fillStaffOrdinals(document, layout);
    for (const auto& [key, group] : groups)
        copyStaffRange(document, key, start, group);
    // The signatures are added only on request, and only when a range on a real part reaches back
    // to the start of the score. A map with no value there adds nothing.
    if (!with_meta || !at_score_start)
        return;
    Score_part_maps& maps = document.metapart().maps();
    Score_timesig timesig;
    if (maps.timesigMap(1).valueAt(score_start, timesig))
        staffEntry(TStaff_ident(0, 0)).appendItem(Score_dur(0, 1), timesig.m_packet);
    TKeysig_info keysig;
    if (maps.keysigMap(1).valueAt(score_start, keysig))
        staffEntry(TStaff_ident(0, 0)).appendItem(Score_dur(0, 1), keysig.m_packet);
}

namespace {

// The clef in force at the position on the staff, appended at the start.
void appendClefInForce(Score_part& part, std::uint8_t staff, const Score_pos& at, bool at_measure_end,
                       UI_clipboard_staff& entry)
{
    if (staff == 0 || staff > part.staffCount())
        return;
    TClef_info clef;
    if (!part.maps().clefMap(staff).valueAt(at, clef))
        return;
    Core_packet packet = clef.m_packet;
    // The clef stands at the end of its measure, but the copied material begins at offset 0, so
    // the copied packet's position is rewritten to 0/1.
    if (at_measure_end) {
        packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    }
    entry.appendItem(Score_dur(0, 1), packet);
}

// Which clef is added depends on where the range begins. At the start of the score or at a
// measure's end it is the clef in force; at a barline it is a clef standing at the end of the
// measure before. A range that begins inside a measure gets none.
void appendClefAtStart(Score_document& document, Score_part& part, const Score_selection& target,
                       const Score_pos& score_start, UI_clipboard_staff& entry)
{
    const Score_pos& from = target.m_from_pos;
    std::vector<std::uint8_t> staves;
    // Staff 0 stands for all staves of the part, taken from the last to the first.
    if (target.m_staff_num != 0)
        staves.push_back(target.m_staff_num);
    else
        for (std::uint8_t s = part.staffCount(); s >= 1; --s)
            staves.push_back(s);
    if (positionAtOrBeforeStrict(from, score_start)) {
        for (const std::uint8_t staff : staves)
            appendClefInForce(part, staff, from, false, entry);
    } else if (from.m_count == kMeasureEndCount) {
        // The sentinel count is swapped for the measure's real length, so that the clef map is
        // asked with an actual offset.
        const auto length = measureLength(document.metapart(), from.m_marker);
        for (const std::uint8_t staff : staves)
            appendClefInForce(part, staff, Score_pos(from.m_marker, length.first, std::max(1u, length.second)), true,
                              entry);
    } else if (from.m_count == 0) {
        // A clef change at a barline is stored at the end of the previous measure, outside the
        // range, so it is fetched from there. In 3/4 time that is offset 3/4 of the measure
        // before.
        const std::uint32_t previous = findPreviousMarker(document.metapart(), from.m_marker);
        if (previous == kNoMarker)
            return;
        const auto length = measureLength(document.metapart(), previous);
        const Score_pos end(previous, length.first, std::max(1u, length.second));
        for (const std::uint8_t staff : staves) {
            if (staff > part.staffCount())
                continue;
            // The map keys a clef before the notes at its offset by a grace
            // index; any index at the measure's end counts.
            for (const auto& [key, clef] : part.maps().clefMap(staff).entries()) {
                if (key.m_marker == end.m_marker && compareOffsets(key, end) == 0) {
                    Core_packet packet = clef.m_packet;
                    packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
                    packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
                    entry.appendItem(Score_dur(0, 1), packet);
                }
            }
        }
    }
}

// Accepts four blocks of 250 codes, starting at 1000, 1500, 1750 and 2000. Codes 1250 to 1499 lie
// between blocks and are refused.
bool hasObjectClassCode(const Score_selection& target)
{
    const std::uint16_t code = target.m_packet_objsub;
    return (code >= 1000 && code <= 1249) || (code >= 1500 && code <= 1749) || (code >= 1750 && code <= 1999) ||
           (code >= 2000 && code <= 2249);
}

// Gives the place within the block, so 1503 yields 3. A code outside the blocks yields 0, which is
// also a valid index, so hasObjectClassCode() has to be asked first.
std::uint32_t subIndex(const Score_selection& target)
{
    const std::uint16_t code = target.m_packet_objsub;
    for (const std::uint16_t first : {1000, 1500, 1750, 2000})
        if (code >= first && code < first + 250 && !(first == 1000 && code >= 1250))
            return code - first;
    return 0;
}

}  // namespace

// Prepares clefs and timeline items for the range targets, then walks the part's packets from the
// first marker. Notes and rests go into runs by voice, other packets into the item list, and
// measure boundaries into both. Lastly it drops unpaired items and updates the first-measure
// figures.
void UI_clipboard_set::copyStaffRange(Score_document& document, const TStaff_ident& key, const Score_pos& copy_start,
                                      const std::vector<Score_selection>& targets)
{
    // timeOf() depends on these maps, so they are built before the walk.
    if (!m_time_maps_built)
        buildTimeMaps(document);
    Score_part* part = document.findPart(key.m_part_id);
    if (part == nullptr || targets.empty())
        return;
    UI_clipboard_staff& entry = staffEntry(key);
    entry.m_data_staff_count = distinctDataStaves(*part);
    const auto ordinal = m_staff_ordinals.find(key);
    entry.m_staff_ordinal = ordinal != m_staff_ordinals.end() ? ordinal->second : 0;
    const Score_pos score_start(document.metapart().firstMarker(), 0, 1, 0);
    const bool timeline = part->partType() == kPartTypeSequence && !part->isMetapart();
    for (const Score_selection& target : targets) {
        if (target.m_sel_type != kTargetRange || key.m_part_id == 0)
            continue;
        appendClefAtStart(document, *part, target, score_start, entry);
        entry.m_timeline = timeline;
        if (!timeline)
            continue;
        // The window of whole measures, in the times the timeline items carry.
        const std::uint32_t after = findNextMarker(document.metapart(), target.m_to_pos.m_marker);
        const double from = scoreTimeAtPos(document, Score_pos(target.m_from_pos.m_marker, 0, 1, 0));
        // When no measure follows, the window closes at the end of the last one.
        const double to =
            after != kNoMarker
                ? scoreTimeAtPos(document, Score_pos(after, 0, 1, 0))
                : scoreTimeAtPos(document, Score_pos(document.metapart().lastMarker(), kMeasureEndCount, 1, 0));
        entry.m_seq_items.clear();
        for (const Score_seq_item& item : part->seqItems()) {
            // The window takes in its start but not its end, so an item starting on the closing
            // barline belongs to the next measure. With a window from 8 to 12, an item from 9.5 to
            // 10 is stored as 1.5 to 2.
            if (item.m_start_rtime < from || item.m_start_rtime >= to)
                continue;
            Score_seq_item copy = item;
            copy.m_start_rtime -= from;
            copy.m_stop_rtime -= from;
            entry.m_seq_items.push_back(copy);
        }
    }

    Score_part_cursor cursor = part->cursorAtMarker(copy_start.m_marker);
    std::uint32_t current_marker = copy_start.m_marker;
    // Offsets in the first measure count from the copy's start, later ones from the barline. With
    // a copy starting at 1/4, a note at 1/2 gets offset 1/4 there but 1/2 in the next measure.
    Score_pos measure_start = copy_start;
    bool objects_only = true;
    Score_dur first_content(0, 1);
    std::size_t passed = 0;
    while (cursor.stepForward()) {
        Core_packet& packet = *cursor.packet();
        bool matched = false;
        bool range_matched = false;
        bool whole_matched = false;
        for (const Score_selection& target : targets) {
            bool past = false;
            // isInSelection() comes first in the condition because it also sets the past flag,
            // which is read even when the packet does not match.
            if (cursor.isInSelection(target, past) && !namesNoVoiceOffStaff(packet, target)) {
                matched = true;
                if (target.m_sel_type == kTargetRange) {
                    objects_only = false;
                    range_matched = true;
                }
                if (target.m_packet_objsub == 1)
                    whole_matched = true;
            }
            if (past)
                ++passed;
        }
        if (passed >= targets.size())
            break;
        if (!matched)
            continue;
        // When voices are swapped, only notes, rests and packets that can be attached to a voice
        // are taken.
        if (m_swap_voices && !isNoteOrRest(packet) && !packet.canHaveProperty(PROP_ATTACHED_VOICE))
            continue;
        // A slide is copied only as part of a range, not when selected by itself.
        if (packet.type() == PACKET_SLIDE && !range_matched)
            continue;
        bool opens_measure = false;
        // One boundary is added for every measure passed since the last match, so going from
        // measure 3 to 6 adds three and silent measures keep their place.
        if (cursor.currentMarker() > current_marker) {
            std::uint32_t marker = current_marker;
            while (marker != kNoMarker && marker < cursor.currentMarker()) {
                marker = findNextMarker(document.metapart(), marker);
                addEmptyMeasure(document, key);
            }
            current_marker = cursor.currentMarker();
            measure_start = Score_pos(current_marker, 0, 1, 0);
            opens_measure = true;
        }
        // A marker point is not stored itself, but it has to get this far because it may have
        // opened its measure above.
        if (packet.type() == PACKET_MARKER_POINT)
            continue;
        const Score_pos position = cursor.position();
        Score_dur offset(0, 1);
        // A packet that lies before the measure's reference point keeps offset 0 instead of
        // getting a negative one.
        if (!positionBefore(position, measure_start)) {
            offset = subtractDurations(timeOf(position), timeOf(measure_start));
            reduceDuration(offset);
        }
        if (!isNoteOrRest(packet)) {
            entry.appendItem(offset, packet);
            continue;
        }
        const std::uint8_t voice = packetVoice(packet);
        // An empty list also counts as having no runs, and this is tested first below, so back()
        // is not reached without an element. Voices 1, 1, 2, 1 within a measure make three runs.
        const bool no_runs = std::none_of(entry.m_runs.begin(), entry.m_runs.end(),
                                          [](const UI_clipboard_run& run) { return !run.m_measure_start; });
        if (no_runs || opens_measure || entry.m_runs.back().m_voice != voice)
            entry.startRun(offset, voice);
        Core_packet copy = packet;
        std::uint32_t objnum = 0;
        // When only single notes of a chord are selected, the copy keeps just their pitches. For a
        // three-note chord with codes 1000 and 1002 selected, the first and third stay. A range or
        // a whole-object match leaves the chord complete.
        if (packet.type() == PACKET_NOTES && !range_matched && !whole_matched &&
            packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk) {
            std::vector<std::uint16_t> pitches;
            packet.getUInt16Vector(PROP_PITCHES, pitches);
            std::vector<std::uint16_t> kept;
            for (const Score_selection& target : targets) {
                if (hasObjectClassCode(target) && target.m_packet_objnum == objnum && subIndex(target) < pitches.size())
                    kept.push_back(pitches[subIndex(target)]);
            }
            copy.setUInt16Vector(PROP_PITCHES, kept);
        }
        entry.m_runs.back().m_packets.pushBack(copy);
        // Only notes and rests from the copy's first measure add to this sum: a quarter and a half
        // give 3/4.
        if (current_marker == copy_start.m_marker)
            first_content = addDurations(first_content, durationOf(packet));
    }
    // Stays true when nothing matched, since only a match through a range clears it.
    entry.m_objects_only = objects_only;
    if (!m_keep_region_ids)
        dropUnpairedRegionItems(entry);
    // The first copy sets both bounds directly, because comparing against their initial values
    // could let those win. The count is therefore raised only afterwards.
    if (entry.m_copy_count == 0) {
        entry.m_min_first_content = first_content;
        entry.m_max_first_content = first_content;
    } else {
        if (durLess(first_content, entry.m_min_first_content))
            entry.m_min_first_content = first_content;
        if (durLess(entry.m_max_first_content, first_content))
            entry.m_max_first_content = first_content;
    }
    ++entry.m_copy_count;
    // Set once: later copies of the staff keep the length found first, unless its count was 0.
    if (entry.m_first_measure_length.m_count == 0) {
        const auto length = measureLength(document.metapart(), copy_start.m_marker);
        entry.m_first_measure_length = Score_dur(length.first, std::max(1u, length.second));
    }
}
