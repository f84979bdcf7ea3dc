// The MusicXML score assembly: the reader's records become the document's
// metapart, parts, header packets and instruments. Packets are appended
// straight to the new document; the document check derives the rest.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_layout_defaults.h"
#include "score/document/score_staff_setup.h"
#include "score/records/score_note_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/tracks/score_instruments.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kFirstMeasureMarker = 100;
constexpr std::uint32_t kMarkerStep = 20;
// The repeats of an ending packet without "Number of repeats".
constexpr std::uint32_t kPlainEndingRepeats = 2;

using Pair = std::pair<std::uint16_t, std::uint16_t>;

// The staff of a hidden rest that fills a voice's gap before the packet: the
// staff of the note or rest after the gap, else the staff of the voice's pair.
std::uint8_t gapRestStaff(std::uint8_t voice, const Core_packet& next)
{
    std::int32_t staff = 0;
    if ((next.type() == PACKET_NOTES || next.type() == PACKET_REST) && next.getInt(PROP_STAFF, staff) == kPacketOk &&
        staff >= 1 && staff <= kConvPartStaves)
        return std::uint8_t(staff);
    return voice > kConvVoicesPerStaff ? 2 : 1;
}

// The leading decimal digits of a measure's "number" ("4" of "4a").
std::u16string_view barDigits(std::u16string_view number)
{
    std::size_t n = 0;
    while (n < number.size() && number[n] >= u'0' && number[n] <= u'9')
        ++n;
    return number.substr(0, n);
}

// A measure the file splits: the next one's number is this one's with a
// suffix ("4" then "4a", "4a" then "4b"), so both carry one bar number.
bool splitBeforeNext(const ustring& number, const ustring& next)
{
    const std::u16string_view digits = barDigits(number);
    return !digits.empty() && next != number && next.size() > digits.size() && barDigits(next) == digits;
}

// "Tonic" and "Tonic mode", C major for what is missing.
Pair keyPair(const Core_packet& key)
{
    std::uint16_t tonic = std::uint16_t(kNoteNameC);
    std::uint16_t mode = ENUM_TONIC_MODE_MAJOR;
    key.getEnumCode(PROP_TONIC, tonic);
    key.getEnumCode(PROP_TONIC_MODE, mode);
    return {tonic, mode};
}

bool hiddenKey(const Core_packet& key)
{
    bool hidden = false;
    return key.hasProperty(PROP_HIDDEN) && key.getBool(PROP_HIDDEN, hidden) == kPacketOk && hidden;
}

bool showsCancel(const Core_packet& key)
{
    bool cancel = false;
    return key.hasProperty(PROP_SHOW_CANCEL_KEYSIG) && key.getBool(PROP_SHOW_CANCEL_KEYSIG, cancel) == kPacketOk &&
           cancel;
}

void copyFloat(const Core_packet& from, Core_packet& to, std::int32_t property)
{
    float value = 0;
    if (from.hasProperty(property) && from.getFloat(property, value) == kPacketOk)
        to.setFloat(property, value);
}

// The first key signature of the measure that holds for all its staves; a
// key of one staff stays in its part.
const Core_packet* firstSharedKey(const Conv_musicxml_measure& measure)
{
    for (const auto& [slot, packet] : measure.m_slots)
        if (packet.type() == PACKET_KEY_SIGNATURE && !packet.hasProperty(PROP_STAFF))
            return &packet;
    return nullptr;
}

// Whether the measure holds a key signature of one staff.
bool hasStaffKey(const Conv_musicxml_measure& measure)
{
    return std::any_of(measure.m_slots.begin(), measure.m_slots.end(), [](const auto& slot) {
        return slot.second.type() == PACKET_KEY_SIGNATURE && slot.second.hasProperty(PROP_STAFF);
    });
}

// The key in force of a part whose staves have keys of their own: no key of
// the metapart is theirs.
constexpr Pair kStaffKeys{0xFFFF, 0xFFFF};

bool fullMeasure(const Conv_musicxml_measure& measure)
{
    return measure.isWholeMeasureRest() ||
           convAtLeast(measure.m_end_pos, Score_dur(measure.m_beats, measure.m_beat_type));
}

// The notes of a tablature part that the file gives no string take the
// strings a note entered by hand would get for its pitch; the strings the
// file gives stay. A chord that would lose a note for want of a free string
// keeps the strings it has: the count of its notes left without one.
std::size_t assignMissingTabStrings(Core_packet& packet, const Score_tab_tuning& tuning)
{
    Score_note_items items;
    items.readFromPacket(packet);
    const auto unplaced = static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const Score_note_item& item) { return item.m_tab_string == 0; }));
    if (unplaced == 0)
        return 0;
    Score_note_items placed = items;
    placed.assignTabStrings(tuning);
    if (placed.size() != items.size())
        return unplaced;
    placed.writeToPacket(packet);
    return 0;
}
}  // namespace

void Conv_musicxml_reader::keyKeylessTransposingParts()
{
    for (auto& [id, part] : m_parts) {
        if (part.m_measures.empty() || part.m_instruments.empty() || part.m_is_percussion || part.m_unpitched)
            continue;
        const auto opening = part.m_initial_instrument_id.empty()
                                 ? part.m_instruments.begin()
                                 : part.m_instruments.find(part.m_initial_instrument_id);
        if (opening == part.m_instruments.end() || opening->second.m_sounding_pitch == kNoteNameC)
            continue;
        const bool keyed = std::any_of(part.m_measures.begin(), part.m_measures.end(), [](const auto& entry) {
            return std::any_of(entry.second.m_slots.begin(), entry.second.m_slots.end(),
                               [](const auto& slot) { return slot.second.type() == PACKET_KEY_SIGNATURE; });
        });
        if (keyed)
            continue;
        // A part that writes no key shows none: its sounding key is the
        // written C moved by its transposition (F for a horn in F). Filed
        // for each staff, it stays in the part and gives the others no key.
        Score_pitch tonic;
        tonic.fromSpelledIndex(kNoteNameC);
        tonic.transposeInterval(kTransposeUp, kNoteNameC, ENUM_TONIC_MODE_MAJOR, opening->second.m_sounding_pitch,
                                ENUM_TONIC_MODE_MAJOR, 0);
        Core_packet key(PACKET_KEY_SIGNATURE);
        key.setEnumCode(PROP_TONIC, std::uint16_t(tonic.spelledIndex()));
        key.setEnumCode(PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR);
        for (std::uint8_t staff = 1; staff <= std::max<std::uint8_t>(part.m_staves, 1); ++staff) {
            key.setUInt8(PROP_STAFF, staff);
            part.m_measures.begin()->second.addAtStart(key);
        }
    }
}

void Conv_musicxml_reader::mergeKeySignatures()
{
    std::set<Conv_musicxml_measure_key> changes;
    for (auto& [id, part] : m_parts) {
        bool have_last = false;
        Pair last;
        bool last_hidden = false;
        for (auto& [key, measure] : part.m_measures) {
            const Core_packet* first = firstSharedKey(measure);
            if (first == nullptr)
                continue;
            const Pair pair = keyPair(*first);
            if (have_last && pair == last && hiddenKey(*first) == last_hidden) {
                measure.removeEqual(*first);
                continue;
            }
            changes.insert(key);
            last = pair;
            last_hidden = hiddenKey(*first);
            have_last = true;
        }
    }
    // Parts without a record for a change key cast no vote; no record is made
    // for them, so the work stays with what the file holds. A key filed in
    // the metapart changes every part that has no key of its own there, so
    // it is filed only when no such part is in another key: a change one part
    // makes alone stays in that part.
    std::map<ustring, Pair> in_force;  // per part id: its key, where it has one
    std::optional<Pair> meta_in_force;
    for (const Conv_musicxml_measure_key& key : changes) {
        std::vector<std::pair<Pair, int>> votes;
        Pair winner{std::uint16_t(kNoteNameC), ENUM_TONIC_MODE_MAJOR};
        int best = 0;
        std::set<Pair> cancelling;  // keys a part writes with the naturals of the key before
        std::set<Pair> shown;  // keys a part writes to be printed
        std::vector<Conv_musicxml_measure*> records;
        std::vector<const ustring*> followers;  // parts with no key of their own here
        for (auto& [id, part] : m_parts) {
            const auto found = part.m_measures.find(key);
            if (found == part.m_measures.end())
                continue;
            records.push_back(&found->second);
            const Core_packet* first = firstSharedKey(found->second);
            if (first == nullptr) {
                if (hasStaffKey(found->second))
                    in_force[id] = kStaffKeys;
                else if (!part.m_is_percussion && !part.m_unpitched)
                    followers.push_back(&id);
                continue;
            }
            const Pair pair = keyPair(*first);
            in_force[id] = pair;
            if (showsCancel(*first))
                cancelling.insert(pair);
            if (!hiddenKey(*first))
                shown.insert(pair);
            auto it = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == pair; });
            if (it == votes.end()) {
                votes.emplace_back(pair, 0);
                it = votes.end() - 1;
            }
            if (++it->second > best) {
                best = it->second;
                winner = pair;
            }
        }
        const bool changes_another = std::any_of(followers.begin(), followers.end(), [&](const ustring* id) {
            const auto own = in_force.find(*id);
            const std::optional<Pair> current =
                own != in_force.end() ? std::optional<Pair>(own->second) : meta_in_force;
            return current.has_value() && *current != winner;
        });
        if (changes_another)
            continue;
        for (const ustring* id : followers)
            in_force[*id] = winner;
        meta_in_force = winner;
        Core_packet key_packet(PACKET_KEY_SIGNATURE);
        key_packet.setEnumCode(PROP_TONIC, winner.first);
        key_packet.setEnumCode(PROP_TONIC_MODE, winner.second);
        // Hidden where every part that writes it hides it; a part that
        // differs keeps its own.
        if (shown.count(winner) == 0)
            key_packet.setBool(PROP_HIDDEN, true);
        Core_packet cancel_packet = key_packet;
        cancel_packet.setBool(PROP_SHOW_CANCEL_KEYSIG, true);
        Conv_musicxml_measure& meta = m_meta_measures[key];
        meta.m_key = key;
        meta.addAtStart(cancelling.count(winner) != 0 ? cancel_packet : key_packet);
        for (Conv_musicxml_measure* record : records) {
            record->removeEqual(key_packet);
            record->removeEqual(cancel_packet);
        }
    }
}

void Conv_musicxml_reader::promoteTimeSignatures()
{
    // A part without a record for the measure holds no time signature there.
    for (const auto& [key, packet] : m_time_signatures) {
        bool shared = true;
        std::vector<Conv_musicxml_measure*> records;
        for (auto& [id, part] : m_parts) {
            const auto found = part.m_measures.find(key);
            if (found == part.m_measures.end())
                continue;
            records.push_back(&found->second);
            bool equal = false;
            bool any = false;
            for (const auto& [slot, p] : found->second.m_slots) {
                if (p.type() != PACKET_TIME_SIGNATURE)
                    continue;
                any = true;
                equal = equal || p == packet;
            }
            if (any && !equal) {
                shared = false;
                break;
            }
        }
        if (!shared)
            continue;
        Conv_musicxml_measure& meta = m_meta_measures[key];
        meta.m_key = key;
        meta.addAtStart(packet);
        for (Conv_musicxml_measure* record : records)
            record->removeEqual(packet);
    }
}

bool Conv_musicxml_reader::assemble(Score_document& document)
{
    buildMetapart(document);
    // A file's brace around a part whose staves the layout braces by
    // themselves (two staves, or a part split from a larger one) is drawn
    // outside their braces.
    m_outer_brace_groups.clear();
    for (const ustring& id : m_part_ids) {
        const Conv_musicxml_part_state& state = m_parts[id];
        const std::uint8_t staves = state.m_has_tab_staff ? (state.m_tab_only ? 1 : 2) : state.m_staves;
        if (state.m_brace_group != 0 && (staves == 2 || state.m_staff_base != 0 || !state.m_split_ids.empty()))
            m_outer_brace_groups.insert(state.m_brace_group);
    }
    std::uint32_t index = 1;
    for (const ustring& id : m_part_ids)
        buildPart(document, id, index++);
    addHeaderPackets(document);
    ensureDefaultChannels(document, m_master_plugin_settings);
    // A part id listed twice gives one part's instruments once.
    std::set<ustring> done;
    std::vector<Instrument_to_add> instruments;
    for (const ustring& id : m_part_ids) {
        if (!done.insert(id).second)
            continue;
        for (const auto& [instrument_id, instrument] : m_parts[id].m_instruments)
            instruments.push_back({&instrument, instrument.m_track_ref});
    }
    addInstruments(document, instruments);
    return true;
}

void Conv_musicxml_reader::buildMetapart(Score_document& document)
{
    Core_packet_list& meta = document.metapart().packetList();
    if (!m_meta_measures.empty()) {
        Conv_musicxml_measure& first = m_meta_measures.begin()->second;
        for (std::int32_t type : {PACKET_TIME_SIGNATURE, PACKET_KEY_SIGNATURE}) {
            if (const Core_packet* found = first.firstOfType(type)) {
                const Core_packet packet = *found;
                first.removeEqual(packet);
                meta.pushBack(packet);
            }
        }
    }
    bool pending_double = false;
    bool pending_forward = false;
    bool pending_final = false;
    std::uint8_t pending_style = 0;  // the right barline's style code
    bool pending_backward = false;
    bool pending_ending = false;
    std::uint32_t pending_repeats = 0;
    std::uint32_t pending_times = 0;
    // The measures some pitched part fills, found in one pass over the records.
    std::set<Conv_musicxml_measure_key> full;
    for (const auto& [id, part] : m_parts) {
        if (part.m_unpitched)
            continue;
        for (const auto& [key, measure] : part.m_measures) {
            if (fullMeasure(measure))
                full.insert(key);
        }
    }
    std::uint32_t marker = kFirstMeasureMarker;
    bool after_partial = false;
    for (std::size_t i = 0; i < m_measure_list.size(); ++i) {
        const Conv_musicxml_measure_key& key = m_measure_list[i];
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, marker);
        // Only the first measure is a pickup by its content; a short measure
        // later on keeps its number unless the file calls it implicit. The
        // second half of a split bar (4, then 4a) counts as the bar, even
        // where the file calls it implicit: its first half does not count.
        const auto record = m_meta_measures.find(key);
        const bool pickup = record != m_meta_measures.end() && !after_partial &&
                            (record->second.m_implicit || (marker == kFirstMeasureMarker && full.count(key) == 0));
        // An invisible barline before an implicit measure splits a bar too.
        const auto next =
            i + 1 < m_measure_list.size() ? m_meta_measures.find(m_measure_list[i + 1]) : m_meta_measures.end();
        const bool hidden_split = record != m_meta_measures.end() &&
                                  std::as_const(record->second).m_bar_styles.get().m_right == u"none" &&
                                  next != m_meta_measures.end() && next->second.m_implicit;
        after_partial = !pickup && i + 1 < m_measure_list.size() &&
                        (splitBeforeNext(key.m_number, m_measure_list[i + 1].m_number) || hidden_split);
        if (pickup)
            point.setEnumCode(PROP_MARKER_TYPE, ENUM_MARKER_TYPE_PICKUP);
        else if (after_partial)
            point.setEnumCode(PROP_MARKER_TYPE, ENUM_MARKER_TYPE_PARTIAL);
        // A bar no part fills later on is as long as what it holds: it is
        // spaced to its content, not as a full bar.
        else if (marker != kFirstMeasureMarker && record != m_meta_measures.end() && full.count(key) == 0)
            point.setBool(PROP_TRIM_MEASURE_WIDTH, true);
        meta.pushBack(point);
        if (record != m_meta_measures.end()) {
            const Conv_musicxml_measure& m = record->second;
            // The file's breaks belong to the full score, the first layout.
            if (m.m_new_page || m.m_new_system) {
                Core_packet brk(PACKET_SYSTEM_BREAK);
                brk.setEnumCode(PROP_FORCE_BREAK, m.m_new_page ? ENUM_FORCE_BREAK_PAGE : ENUM_FORCE_BREAK_SYSTEM);
                brk.setUInt32(PROP_LAYOUT_ID, 0);
                meta.pushBack(brk);
            }
            countBarlineLosses(m, after_partial);
            // A final barline inside the piece; a start repeat there draws its own thick line.
            const bool final_bar = pending_final && !m.m_left_forward_repeat && !pending_forward;
            // A repeat sign draws its own lines, whatever the style says.
            const bool repeat_here =
                m.m_left_forward_repeat || m.m_left_backward_repeat || pending_forward || pending_backward;
            std::uint8_t style = convBarStyleCode(m.m_bar_styles.get().m_left);
            if (style == 0)
                style = pending_style;
            if (m.m_left_double_bar || pending_double || final_bar) {
                Core_packet brk(PACKET_SECTION_BREAK);
                brk.setBool(final_bar ? PROP_FINAL_BAR : PROP_DOUBLE_BAR, true);
                meta.pushBack(brk);
            } else if (style != 0 && !repeat_here) {
                Core_packet brk(PACKET_SECTION_BREAK);
                brk.setUInt8(PROP_PRINT_STYLE, style);
                meta.pushBack(brk);
            }
            const std::pair<bool, std::uint16_t> repeats[] = {
                {m.m_left_forward_repeat || pending_forward, ENUM_REPEAT_TYPE_REPEAT_START},
                {m.m_left_backward_repeat || pending_backward, ENUM_REPEAT_TYPE_REPEAT_END},
                {m.m_left_ending_start || pending_ending, ENUM_REPEAT_TYPE_REPEAT_ENDING},
            };
            for (const auto& [wanted, type] : repeats) {
                if (!wanted)
                    continue;
                Core_packet repeat(PACKET_SECTION_REPEAT);
                repeat.setEnumCode(PROP_REPEAT_TYPE, type);
                const std::uint32_t ending_repeats = m.m_left_ending_start ? m.m_ending_repeats : pending_repeats;
                if (type == ENUM_REPEAT_TYPE_REPEAT_ENDING && ending_repeats > kPlainEndingRepeats)
                    repeat.setUInt32(PROP_NUMBER_OF_REPEATS, ending_repeats);
                const std::uint32_t times = m.m_left_backward_repeat ? m.m_left_repeat_times : pending_times;
                if (type == ENUM_REPEAT_TYPE_REPEAT_END && times > kPlainEndingRepeats)
                    repeat.setUInt32(PROP_NUMBER_OF_REPEATS, times);
                if (type == ENUM_REPEAT_TYPE_REPEAT_END && m.m_last_ending_measures > 1)
                    repeat.setUInt32(PROP_LAST_ENDING_MEASURES, m.m_last_ending_measures);
                meta.pushBack(repeat);
            }
            // A last ending that no repeat end opens is drawn over one measure.
            if (m.m_last_ending_measures > 1 && !(m.m_left_backward_repeat || pending_backward))
                m_losses.count(Conv_musicxml_loss::long_last_ending);
            for (const auto& [slot, packet] : m.m_slots)
                meta.pushBack(packet);
            pending_double = m.m_right_double_bar;
            pending_style = m.m_right_backward_repeat ? 0 : convBarStyleCode(m.m_bar_styles.get().m_right);
            // Inside the piece a heavy or heavy-heavy barline is drawn as it is.
            pending_final = m.m_right_final_bar && !m.m_right_backward_repeat && pending_style == 0;
            pending_forward = m.m_right_forward_repeat;
            pending_backward = m.m_right_backward_repeat;
            pending_times = m.m_right_repeat_times;
            pending_ending = m.m_right_ending_start;
            pending_repeats = m.m_right_ending_start ? m.m_ending_repeats : 0;
        }
        marker += kMarkerStep;
    }
    // No measure follows the last one: its closing barline goes after the
    // "End marker", where the score's closing barline is read. A file that
    // ends without a final or a repeat barline ends with a plain one.
    meta.pushBack(Core_packet(PACKET_END_MARKER));
    if (pending_backward) {
        Core_packet repeat(PACKET_SECTION_REPEAT);
        repeat.setEnumCode(PROP_REPEAT_TYPE, ENUM_REPEAT_TYPE_REPEAT_END);
        if (pending_times > kPlainEndingRepeats)
            repeat.setUInt32(PROP_NUMBER_OF_REPEATS, pending_times);
        meta.pushBack(repeat);
    }
    const auto last = m_measure_list.empty() ? m_meta_measures.end() : m_meta_measures.find(m_measure_list.back());
    const std::uint8_t closing_style = pending_backward ? 0 : pending_style;
    const bool final_bar =
        pending_backward || (last != m_meta_measures.end() && last->second.m_right_final_bar && closing_style == 0);
    if (final_bar || pending_double) {
        Core_packet closing(PACKET_SECTION_BREAK);
        closing.setBool(final_bar ? PROP_FINAL_BAR : PROP_DOUBLE_BAR, true);
        meta.pushBack(closing);
    } else if (closing_style != 0) {
        Core_packet closing(PACKET_SECTION_BREAK);
        closing.setUInt8(PROP_PRINT_STYLE, closing_style);
        meta.pushBack(closing);
    }
}

void Conv_musicxml_reader::buildPart(Score_document& document, const ustring& part_id, std::uint32_t part_index)
{
    Conv_musicxml_part_state& state = m_parts[part_id];
    // A "-xtab" part stands for the TAB staff of its twin, written as a part of
    // its own: the twin gives way to it. Other parts stay.
    if (state.m_is_tab_part) {
        ustring twin = part_id;
        if (const std::size_t at = twin.find(u"-xtab"); at != ustring::npos)
            twin.erase(at, 5);
        const auto built = m_built_parts.find(twin);
        if (twin != part_id && built != m_built_parts.end()) {
            std::vector<Score_part>& parts = document.partsVector();
            parts.erase(std::remove_if(parts.begin(), parts.end(),
                                       [&](const Score_part& p) { return p.partId() == built->second; }),
                        parts.end());
            if (m_trigger_part == built->second)
                m_trigger_part = 0;
            m_built_parts.erase(built);
        }
    }
    Score_part* part = document.addPart(0);
    const std::uint32_t document_id = part->partId();
    m_built_parts[part_id] = document_id;
    if (state.m_unpitched)
        m_trigger_part = document_id;
    Core_packet_list& list = part->packetList();

    const bool tab = state.m_has_tab_staff;
    Core_packet control(PACKET_PART_CONTROL);
    control.setString(PROP_PART_NAME, state.m_part_name);
    if (!state.m_part_abbreviation.empty())
        control.setString(PROP_PART_ABBR, state.m_part_abbreviation);
    control.setUInt8(PROP_NUMBER_OF_STAFFS, tab ? (state.m_tab_only ? 1 : 2) : state.m_staves);
    list.pushBack(control);

    if (!state.m_instruments.empty()) {
        const Score_instrument* instrument = &state.m_instruments.begin()->second;
        if (!state.m_initial_instrument_id.empty())
            instrument = &state.m_instruments[state.m_initial_instrument_id];
        if (instrument->m_track_ref != 0) {
            Core_packet use;
            makeUseInstrumentPacket(use, std::int32_t(instrument->m_track_ref));
            list.pushBack(use);
        }
    }

    std::uint32_t staff_type = state.m_is_percussion ? ENUM_STAFF_TYPE_DRUM_SET : ENUM_STAFF_TYPE_STANDARD;
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    if (!state.m_measures.empty()) {
        const Conv_musicxml_measure& first = state.m_measures.begin()->second;
        staff_type = first.m_staff_kind;
        if (first.m_tab_tuning.get().stringCount() > 0)
            tuning = first.m_tab_tuning.get();
    }
    const std::uint8_t plain_staves = tab ? 1 : state.m_staves;
    // The layout braces the staves of a two-staff part by itself (its part
    // id + 10000); a part of three or four staves gets that group written, as
    // a file's part of several staves is braced unless it says otherwise. A
    // part of a split file part joins the brace of the first part; the
    // bracket and barline groups join them.
    std::uint16_t brace_group = state.m_brace_group;
    if (state.m_staff_base != 0) {
        if (const auto first = m_built_parts.find(state.m_file_id); first != m_built_parts.end())
            brace_group = std::uint16_t(first->second + kPartBraceGroupBase);
    } else if (brace_group == 0 && plain_staves > 2) {
        brace_group = std::uint16_t(document_id + kPartBraceGroupBase);
    }
    for (std::uint8_t n = 1; n <= plain_staves; ++n) {
        Core_packet staff(PACKET_STAFF_CONTROL);
        staff.setUInt8(PROP_STAFF, n);
        staff.setEnumCode(PROP_STAFF_TYPE, std::uint16_t(staff_type));
        if (state.m_bracket_group != 0)
            staff.setUInt16(PROP_BRACKET_GROUP, state.m_bracket_group);
        if (state.m_barline_group != 0)
            staff.setUInt16(PROP_BARLINE_GROUP, state.m_barline_group);
        if (brace_group != 0)
            staff.setUInt16(PROP_BRACE_GROUP, brace_group);
        if (state.m_sub_bracket_group != 0)
            staff.setUInt16(PROP_SUB_BRACKET_GROUP, state.m_sub_bracket_group);
        if (state.m_mensurstrich_group != 0)
            staff.setUInt16(PROP_MENSURSTRICH_GROUP, state.m_mensurstrich_group);
        if (state.m_brace_group != 0 && m_outer_brace_groups.count(state.m_brace_group) != 0)
            staff.setUInt16(PROP_OUTER_BRACE_GROUP, state.m_brace_group);
        // Two voices the file writes on one staff keep their own stems, up
        // and down, also where their rhythms agree.
        const std::size_t voices = state.m_staff_voices[n - 1].size();
        if (m_from_legacy_reader || voices >= 2)
            staff.setEnum(PROP_VOICE_STEM_MODE, convFourCc("sept"));
        list.pushBack(staff);
    }
    const std::uint8_t tab_staff = state.m_tab_only ? 1 : 2;
    if (tab) {
        Core_packet staff(PACKET_STAFF_CONTROL);
        staff.setUInt8(PROP_STAFF, tab_staff);
        staff.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
        std::vector<std::uint16_t> codes;
        for (const Score_pitch& pitch : tuning.stringPitches())
            codes.push_back(pitch.toCode());
        staff.setUInt16Vector(PROP_TAB_TUNING, codes);
        list.pushBack(staff);
    }

    state.m_clefs.clear();
    if (!(tab && state.m_tab_only)) {
        Conv_musicxml_measure* first = state.m_measures.empty() ? nullptr : &state.m_measures.begin()->second;
        for (std::uint8_t n = 1; n <= plain_staves; ++n) {
            Core_packet clef(PACKET_CLEF);
            clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
            clef.setUInt8(PROP_STAFF, n);
            if (first != nullptr) {
                for (const auto& [slot, packet] : first->m_slots) {
                    std::int32_t staff = 0;
                    if (packet.type() == PACKET_CLEF && packet.getInt(PROP_STAFF, staff) == kPacketOk && staff == n) {
                        clef = packet;
                        break;
                    }
                }
                first->removeEqual(clef);
            }
            clef.removeProperty(PROP_SPECIFIC_COUNT);
            clef.removeProperty(PROP_SPECIFIC_DIVIS);
            list.pushBack(clef);
            state.m_clefs.push_back(clef);
        }
    }
    if (tab) {
        Core_packet clef(PACKET_CLEF);
        clef.setUInt8(PROP_STAFF, tab_staff);
        clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TAB);
        list.pushBack(clef);
        state.m_clefs.push_back(clef);
    }

    std::uint32_t marker = kFirstMeasureMarker;
    for (const Conv_musicxml_measure_key& key : m_measure_list) {
        const auto record = state.m_measures.find(key);
        if (record != state.m_measures.end()) {
            Core_packet point(PACKET_MARKER_POINT);
            point.setUInt32(PROP_MARKER, marker);
            list.pushBack(point);
            Score_dur running(0, 1);
            std::int32_t voice = -1;
            for (const auto& [slot, packet] : record->second.m_slots) {
                if (slot.m_voice != voice) {
                    voice = slot.m_voice;
                    running = Score_dur(0, 1);
                }
                const Score_dur offset(slot.m_pos.m_count, slot.m_pos.m_divis);
                if (slot.m_voice != 0 && convLess(running, offset)) {
                    if (const std::optional<Score_dur> gap = convSubtract(offset, running)) {
                        Core_packet rest(PACKET_REST);
                        rest.setUInt8(PROP_VOICE, slot.m_voice);
                        rest.setUInt32(PROP_DURATION_COUNT, gap->m_count);
                        rest.setUInt32(PROP_DURATION_DIVIS, gap->m_divis);
                        if (const std::uint8_t staff = gapRestStaff(slot.m_voice, packet); staff != 1)
                            rest.setUInt8(PROP_STAFF, staff);
                        rest.setBool(PROP_HIDDEN_REST, true);
                        list.pushBack(rest);
                        running = offset;
                    }
                }
                if (tab && packet.type() == PACKET_NOTES) {
                    Core_packet notes = packet;
                    if (const std::size_t left = assignMissingTabStrings(notes, tuning); left != 0)
                        m_losses.count(Conv_musicxml_loss::tab_string_taken, {}, left);
                    list.pushBack(notes);
                } else {
                    list.pushBack(packet);
                }
                // A grace note takes no time of its voice.
                bool grace = false;
                if (packet.canHaveProperty(PROP_IS_GRACE_NOTE) &&
                    packet.getBool(PROP_IS_GRACE_NOTE, grace) == kPacketOk && grace)
                    continue;
                if (packet.canHaveProperty(PROP_DURATION_COUNT)) {
                    std::uint32_t count = 0;
                    std::uint32_t divis = 1;
                    packet.getUInt32(PROP_DURATION_COUNT, count);
                    packet.getUInt32(PROP_DURATION_DIVIS, divis);
                    if (const std::optional<Score_dur> next = convAdd(running, Score_dur(count, divis)))
                        running = *next;
                    else
                        warn(formatWideString(u"MusicXML: part %s: a duration does not fit its measure; no rests "
                                              u"fill the gaps after it",
                                              part_id.c_str()));
                }
            }
        }
        marker += kMarkerStep;
    }
    if (m_from_legacy_reader && state.m_hidden) {
        std::vector<std::uint32_t> hidden;
        m_layout.getUInt32Vector(PROP_PART_HIDDEN, hidden);
        hidden.push_back(part_index);
        m_layout.setUInt32Vector(PROP_PART_HIDDEN, hidden);
    }
}

void Conv_musicxml_reader::addHeaderPackets(Score_document& document)
{
    Core_packet_list& header = document.headerPackets();
    Core_packet document_packet(PACKET_DOCUMENT);
    if (!m_rights.empty())
        document_packet.setString(PROP_DOCUMENT_RIGHTS, m_rights);
    header.pushBack(document_packet);
    loadGlyphset(kImportGlyphset, header);
    addQuarterToneGlyphs(header);
    const std::uint32_t parts = std::uint32_t(document.partCount());

    Core_packet full(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(full, parts, true, false);
    // A file that gives no page size keeps the letter page, whatever its parts.
    full.setFloat(PROP_PAGE_WIDTH, kLetterPageWidth);
    full.setFloat(PROP_PAGE_HEIGHT, kLetterPageHeight);
    for (std::int32_t property : {PROP_SPACE_HEIGHT, PROP_TAB_SPACE_HEIGHT, PROP_PAGE_HEIGHT, PROP_PAGE_WIDTH})
        copyFloat(m_layout, full, property);
    std::vector<std::uint32_t> hidden;
    if (m_layout.getUInt32Vector(PROP_PART_HIDDEN, hidden) == kPacketOk)
        full.setUInt32Vector(PROP_PART_HIDDEN, hidden);
    if (m_from_legacy_reader)
        full.setEnum(PROP_PAGE_MODE, convFourCc("pgac"));
    if (m_trigger_part != 0)
        full.setUInt32(PROP_TRIGGER_PART, m_trigger_part);
    // The file's multi-measure rests: a layout folds runs of whole-measure
    // rests only where it shows one part.
    if (m_min_multirest != 0) {
        if (parts == 1)
            full.setUInt32(PROP_MIN_MULTIREST_MEASURES, m_min_multirest);
        else
            m_losses.count(Conv_musicxml_loss::score_multirest, {}, m_multirests);
    }
    header.pushBack(full);
    planPageHeader();
    addPageTexts(header, full, full);

    Core_packet parts_layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(parts_layout, parts, true, true);
    if (m_min_multirest != 0)
        parts_layout.setUInt32(PROP_MIN_MULTIREST_MEASURES, m_min_multirest);
    header.pushBack(parts_layout);
    addPageTexts(header, parts_layout, full);

    Core_packet ipad(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(ipad, parts, true, false);
    ipad.setString(PROP_LAYOUT_NAME, u"iPad");
    ipad.setFloat(PROP_PAGE_WIDTH, 774);
    ipad.setFloat(PROP_PAGE_HEIGHT, 864);
    ipad.setEnum(PROP_PAGE_MODE, convFourCc("pgdn"));
    ipad.setFloat(PROP_SPACE_HEIGHT, 6);
    ipad.setFloat(PROP_TAB_SPACE_HEIGHT, 9);
    ipad.setFloat(PROP_LEFT_MARGIN, 10);
    ipad.setFloat(PROP_RIGHT_MARGIN, 20);
    ipad.setFloat(PROP_FIRST_PAGE_MARGIN, 144);
    ipad.setFloat(PROP_TOP_MARGIN, 10);
    ipad.setFloat(PROP_BOTTOM_MARGIN, 10);
    ipad.setFloat(PROP_SYSTEM_SPACING, 2);
    ipad.setFloat(PROP_STAFF_BOUNDS_PAD, 0);
    header.pushBack(ipad);
    addPageTexts(header, ipad, full);
}

void Conv_musicxml_reader::addGroupTitles(Core_packet_list& header) const
{
    for (const Conv_musicxml_group_name& group : m_group_names) {
        std::vector<std::uint32_t> parts;
        for (const ustring& id : group.m_part_ids) {
            const auto built = m_built_parts.find(id);
            if (built != m_built_parts.end() && std::find(parts.begin(), parts.end(), built->second) == parts.end())
                parts.push_back(built->second);
        }
        if (parts.empty())
            continue;
        Core_packet packet(PACKET_STAFF_TITLE);
        packet.setString(PROP_TITLE_TEXT, group.m_name);
        if (!group.m_abbreviation.empty())
            packet.setString(PROP_TITLE_ABBR, group.m_abbreviation);
        packet.setUInt32Vector(PROP_TITLE_PARTS, parts);
        header.pushBack(packet);
    }
}
