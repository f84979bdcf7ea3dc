#include "score/pasteup/score_pasteup_box.h"

#include "core/core_packet.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_schema_index.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_box_kinds.h"
#include "score/pasteup/score_pasteup_measure_walk.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_place.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/key_spelling.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_notes.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace {

// Room beside a glissando: per character of its text, and once.
constexpr float kGlissCharSpace = 3.0f;
constexpr float kGlissBaseSpace = 15.0f;
// Padding after a jazz-bend glyph, in page units at scaling 1.
constexpr float kJazzBendPad = 12.0f;

// The getters raise the packet error for a property that the packet type
// cannot carry; such a packet reads as without it. The answer is
// validatePacketProperty's (0: a type and a property of the schema, and a
// relation row of the type for it), from the built-in tables alone: the box
// asks it several times for every packet.
[[gnu::always_inline]] inline bool canCarry(std::int32_t packet_type, std::int32_t property)
{
    return relationRowOf(packet_type, property) != nullptr && packet_type > 0 &&
           static_cast<std::size_t>(packet_type) < kPacketTypeTableSize &&
           kPacketTypeTable[packet_type].m_id == packet_type && propertyInfoOf(property) != nullptr;
}

// canCarry for the packet a reader reads.
bool carries(const Core_packet& packet, std::int32_t property)
{
    return canCarry(packet.type(), property);
}
bool carries(const Core_packet_view& packet, std::int32_t property)
{
    return packet.carries(property);
}

// Reader: a Core_packet, or a Core_packet_view of the packet for the reads
// of one packet of the box.
template <typename Reader>
[[gnu::always_inline]] inline std::uint32_t readUInt(const Reader& packet, std::int32_t property,
                                                     std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    if (!carries(packet, property) || packet.getUInt32(property, value) != kPacketOk)
        return fallback;
    return value;
}

template <typename Reader>
[[gnu::always_inline]] inline std::int32_t readInt(const Reader& packet, std::int32_t property, std::int32_t fallback)
{
    std::int32_t value = fallback;
    if (!carries(packet, property) || packet.getInt(property, value) != kPacketOk)
        return fallback;
    return value;
}

template <typename Reader>
[[gnu::always_inline]] inline bool readBool(const Reader& packet, std::int32_t property)
{
    bool value = false;
    return carries(packet, property) && packet.getBool(property, value) == kPacketOk && value;
}

// The first shown staff, a staff starting a new tempo group, or the first
// staff of a group whose head above it is hidden.
bool headsTempoGroup(const Score_system& system, std::uint32_t staff_idx, std::uint32_t first_shown)
{
    if (staff_idx == first_shown)
        return true;
    const Score_sys_staff* staff = system.getStaff(static_cast<std::int32_t>(staff_idx));
    const Score_sys_staff* above = system.getStaff(static_cast<std::int32_t>(staff_idx) - 1);
    if (staff == nullptr || above == nullptr || staff->m_tempo_group == 0)
        return false;
    if (staff->m_tempo_group != above->m_tempo_group)
        return true;
    return above->m_is_hidden;
}

bool showsOnStaff(const Core_packet_view& packet, const Score_system& system, std::uint32_t staff_idx,
                  std::uint32_t first_shown)
{
    if (!packet.carries(PROP_SHOW_ON_STAFFS))
        return true;
    std::uint16_t code = ENUM_SHOW_ON_STAFFS_TOP_STAFF;
    if (packet.getEnumCode(PROP_SHOW_ON_STAFFS, code) != kPacketOk)
        code = ENUM_SHOW_ON_STAFFS_TOP_STAFF;
    const Score_sys_staff* staff = system.getStaff(static_cast<std::int32_t>(staff_idx));
    switch (code) {
    case ENUM_SHOW_ON_STAFFS_VIDEO_STAFF:
        return staff != nullptr && staff->m_is_video_staff;
    case ENUM_SHOW_ON_STAFFS_ALL_STAFFS:
        return true;
    case ENUM_SHOW_ON_STAFFS_STAFF_GROUPS:
        return headsTempoGroup(system, staff_idx, first_shown);
    default:
        return staff_idx == first_shown;
    }
}

// Non-zero "Cross staff notes" entries, and the pitch count.
void crossStaffCounts(const Core_packet_view& packet, std::uint32_t& cross, std::uint32_t& pitches)
{
    cross = 0;
    pitches = 0;
    packet.getListCount(PROP_PITCHES, pitches);
    std::uint32_t entries = 0;
    if (!packet.carries(PROP_CROSS_STAFF_NOTES) || packet.getListCount(PROP_CROSS_STAFF_NOTES, entries) != kPacketOk ||
        entries == 0)
        return;
    // "Cross staff notes" holds UInt8 elements: they are read in place.
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    if (packet.getRawList(PROP_CROSS_STAFF_NOTES, begin, end, count) != kPacketOk)
        return;
    for (std::uint32_t i = 0; i < entries && i < count; ++i)
        if (begin[i] != 0)
            ++cross;
}

// Whether a packet of the staff's own part belongs on this staff.
bool partPacketOnStaff(const Core_packet_view& packet, const Score_part& part, const Score_sys_staff& staff,
                       std::uint8_t staff_num)
{
    const std::int32_t type = packet.type();
    const bool tab = staff.isTablature();
    if (type == PACKET_CLEF && tab)
        return false;
    // A tablature staff takes the notes and rests of every staff of its part.
    if (tab && (type == PACKET_NOTES || type == PACKET_REST))
        return true;
    const std::int32_t own = readInt(packet, PROP_STAFF, 1);
    std::uint32_t cross = 0;
    std::uint32_t pitches = 0;
    if (type == PACKET_NOTES)
        crossStaffCounts(packet, cross, pitches);
    // Cross-staff notes reach the other staff of the pair (staves 1 and 2)
    // only; a part's further staves hold none of them.
    if (own != staff_num)
        return own > part.staffCount() || (cross != 0 && own <= 2 && staff_num <= 2);
    const bool all_cross = part.staffCount() > 1 && pitches != 0 && cross >= pitches;
    return !all_cross;
}

// A tablature staff leaves out a rest where another voice sounds.
bool tabRestCovered(const Score_rhythm_table* table, std::uint32_t count, std::uint8_t voice)
{
    if (table == nullptr)
        return false;
    for (const Score_rhythm_item& item : table->m_items)
        if (item.m_start.m_count == count && item.m_voice != voice && !item.m_rest)
            return true;
    return false;
}

template <typename Reader>
TPosition_info newEntry(const Reader& packet, std::int32_t count, const Score_frame& frame, std::uint32_t staff_idx)
{
    TPosition_info entry;
    entry.m_count = count;
    entry.m_divis = frame.m_rhythmic_lcm;
    entry.m_len_count = static_cast<std::int32_t>(readUInt(packet, PROP_RHYTHMIC_DURATION, 0));
    entry.m_len_divis = static_cast<std::int32_t>(readUInt(packet, PROP_RHYTHMIC_DIVIS, 1));
    entry.m_staff_idx = static_cast<std::int32_t>(staff_idx);
    entry.m_kind = kPositionKindRhythmic;
    return entry;
}

// Processes the object, measures it and hands it to the box; its entry gets
// the object's number.
void placeObject(Score_pasteup_ctx& ctx, Score_box& box, std::unique_ptr<Score_object> object,
                 const Core_packet& packet, TPosition_info& entry)
{
    object->process(ctx, packet, entry);
    entry.objnum = object->m_score_objnum;
    TBounds bounds;
    object->getVerticalBounds(ctx, bounds);
    box.growVertical(Score_rect_bounds{bounds.left, bounds.right, bounds.above, bounds.below});
    box.m_objects.push_back(std::move(object));
}

// The map entry in force at pos, and its key; null when none.
template <typename T>
const T* entryAtOrBefore(const Score_segment_map<T>& map, const Score_pos& pos, Score_pos& key)
{
    const auto& entries = map.entries();
    auto it = entries.upper_bound(pos);
    if (it == entries.begin())
        return nullptr;
    --it;
    key = it->first;
    return &it->second;
}

// The marker of the measure before this one; 0 for the first.
std::uint32_t previousMarker(const Score_part& metapart, std::uint32_t marker)
{
    const auto& cache = metapart.markerCache();
    auto it = cache.find(marker);
    if (it == cache.end() || it == cache.begin())
        return 0;
    return std::prev(it)->first;
}

// Under "Transposed" display: the measure record's transposition tonic and,
// where a sounding transposition starts at this measure's start or inside
// the one before, the key moved by its interval. True when the key must be
// shown here for that reason: once, where the written key changes.
// key_starts_here: the key itself changes at this measure's start.
bool applyDisplayTransposition(const Score_layout& layout, const Score_part& part, const Score_part& metapart,
                               std::uint32_t marker, bool key_starts_here, TKeysig_info& key,
                               Score_measure_record& record)
{
    if (layout.scoreTransposition() != ENUM_SCORE_TRANSPOSITION_TRANSPOSED || part.maps().sounding_maps.size() < 2)
        return false;
    Score_pos at;
    const TSounding_info* sounding = entryAtOrBefore(part.maps().soundingMapAt(1), Score_pos(marker, 0, 1), at);
    if (sounding == nullptr)
        return false;
    record.m_transposition_tonic = sounding->m_sounding_pitch;
    if (sounding->m_sounding_pitch == sounding->m_prev_sounding_pitch)
        return false;
    const std::uint32_t previous = previousMarker(metapart, marker);
    const bool starts_here = at.m_marker == marker && at.m_count == 0;
    // A change at the start of the measure before was shown there.
    const bool starts_inside_previous = previous != 0 && at.m_marker == previous && at.m_count != 0;
    if (!starts_here && !starts_inside_previous)
        return false;
    // The sounding key before this measure: the one a key starting here
    // replaces, else the key in force itself; written under the old pitch.
    if (!key_starts_here || !key.m_has_prev)
        key.m_fifths_prev = key.m_fifths;
    key.m_fifths_prev -=
        noteNameToFifths(sounding->m_prev_sounding_pitch) - noteNameToFifths(sounding->m_sounding_pitch);
    key.m_show_cancel = true;
    key.m_has_prev = true;
    return true;
}

bool isFirstOfScore(const Score_pasteup_params& params, const Score_layout& layout, bool first_measure)
{
    return layout.isContinuous() && params.m_first_system != 0 && first_measure;
}

}  // namespace

void pasteupBox(const Score_pasteup_params& params, Score_document& document, Canvas_output* canvas,
                Score_layout& layout, Score_system& system, Score_frame& frame, Score_part& source,
                std::uint8_t staff_num, std::uint32_t marker, std::uint32_t staff_idx,
                const Score_rhythm_table* rhythm_table, std::vector<TPosition_info>& positions, bool first_measure)
{
    if (staff_idx >= frame.m_boxes.size() || staff_idx >= system.m_staves.size())
        return;
    if (frame.m_rhythmic_lcm <= 0) {
        logMessage(1, u"pasteupBox: measure %u has no \"Rhythmic LCM\"; its items are skipped", marker);
        return;
    }
    Score_sys_staff& staff = system.m_staves[staff_idx];
    Score_part* own_part = document.findPart(staff.m_part_id);
    if (own_part == nullptr)
        return;
    Score_box& box = frame.m_boxes[staff_idx];
    const bool from_meta = source.isMetapart();
    const Score_pos start(marker, 0, 1);
    const std::uint32_t first_shown = system.firstShownStaffIndex();
    const bool tab = staff.isTablature();

    Score_measure_record record;
    record.m_rhythm_table = rhythm_table;
    Score_part_maps& maps = own_part->maps();
    const std::uint8_t own_staff = staff.m_staff_num != 0 ? staff.m_staff_num : staff_num;
    Score_pos key;
    if (own_staff <= maps.clef_maps.size())
        if (const TClef_info* clef = entryAtOrBefore(maps.clefMap(own_staff), start, key))
            record.m_clef = *clef;

    // Meters and keys come from the staff's part, which holds the
    // metapart's too; the source's maps when the part has none sized.
    Score_part_maps& sig_maps = own_staff <= maps.timesig_maps.size() ? maps : source.maps();
    const std::uint8_t sig_staff = &sig_maps == &maps ? own_staff : staff_num;
    bool has_timesig = false;
    bool own_timesig_here = false;
    if (sig_staff >= 1 && sig_staff <= sig_maps.timesig_maps.size())
        if (const Score_timesig* meter = entryAtOrBefore(sig_maps.timesigMap(sig_staff), start, key)) {
            has_timesig = true;
            own_timesig_here =
                key.m_marker == marker && !meter->m_from_metapart && !readBool(meter->m_packet, PROP_HIDDEN);
        }
    TKeysig_info key_record;
    bool has_key = false;
    Score_pos key_pos;
    if (sig_staff >= 1 && sig_staff <= sig_maps.keysig_maps.size())
        if (const TKeysig_info* keysig = entryAtOrBefore(sig_maps.keysigMap(sig_staff), start, key_pos)) {
            key_record = *keysig;
            has_key = true;
        }
    const bool key_starts_here = key_pos.m_marker == marker && key_pos.m_count == 0;
    const bool transposed_key = has_key && applyDisplayTransposition(layout, *own_part, document.metapart(), marker,
                                                                     key_starts_here, key_record, record);

    Score_pasteup_ctx ctx = system.boxContext(canvas, layout, frame, staff_idx);
    ctx.m_measure = &record;
    ctx.m_part = &source;
    ctx.m_staff_num = staff_num;
    ctx.m_from_meta = from_meta;

    const bool first_of_score = isFirstOfScore(params, layout, first_measure);
    if (from_meta && has_key && !frame.m_is_after_header && !tab && !first_of_score &&
        !isHiddenHere(layout, key_record.m_packet) &&
        ((key_pos.m_marker == marker && keyChangesSignature(key_record)) || transposed_key)) {
        auto object = std::make_unique<Score_obj_keysig>();
        object->setKeyInfo(key_record);
        TPosition_info entry = newEntry(key_record.m_packet, 0, frame, staff_idx);
        placeObject(ctx, box, std::move(object), key_record.m_packet, entry);
        positions.push_back(entry);
    }

    const Core_packet* meta_marker_point = nullptr;
    if (Core_packet_node* node = document.metapart().cachedMarkerNode(marker))
        meta_marker_point = &node->m_packet;
    const bool extended = meta_marker_point != nullptr && readBool(*meta_marker_point, PROP_EXTENDED_MEASURE);
    const bool signatures_shown_by_header = layout.isContinuous() ? first_of_score : frame.m_is_after_header;

    // The packets of the measure; each is read through one view of it,
    // which a "Notes" object processes from too.
    std::optional<Core_packet_view> view;
    walkMeasurePackets(source, marker, [&](Core_packet& packet) {
        const std::int32_t type = packet.type();
        if (type == PACKET_MARKER_POINT) {
            if (!from_meta) {
                const std::uint32_t total = readUInt(packet, PROP_RHYTHMIC_TOTAL, 0);
                const std::uint32_t bound = readUInt(packet, PROP_RHYTHMIC_BOUND, 0);
                box.m_partially_completed = has_timesig && total != 0 && total != bound && !extended;
                box.m_rhythmic_total = total;
                if (total != 0)
                    box.m_rhythmic_empty = false;
            }
            return true;
        }
        view.emplace(packet);
        if (from_meta && !showsOnStaff(*view, system, staff_idx, first_shown))
            return true;
        if (readBool(*view, PROP_HIDDEN) && !layout.m_reveal_hidden)
            return true;
        if (!from_meta && !partPacketOnStaff(*view, source, staff, staff_num))
            return true;
        if (from_meta && type == PACKET_TIME_SIGNATURE && own_timesig_here)
            return true;

        std::int32_t count = static_cast<std::int32_t>(readUInt(*view, PROP_RHYTHMIC_COUNT, 0));
        const std::int32_t grace = static_cast<std::int32_t>(readUInt(*view, PROP_SPECIFIC_GRACE, 0));
        if (tab && !staff.m_staff_tab_only && type == PACKET_REST) {
            const auto voice = static_cast<std::uint8_t>(readInt(*view, PROP_VOICE, 1));
            if (tabRestCovered(rhythm_table, static_cast<std::uint32_t>(count), voice))
                return true;
        }
        if (type == PACKET_CLEF && count == frame.m_rhythmic_bound)
            count = -2;
        std::uint32_t objnum = 0;
        // A packet without a number gets one: the view reads it anew.
        if (view->carries(PROP_SCORE_OBJNUM) && view->getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk) {
            objnum = document.objnumOf(packet);
            view.emplace(packet);
        }
        bool cut_mark = false;
        if (type == PACKET_FLOW && view->carries(PROP_FLOW_DIRECTION)) {
            std::uint16_t direction = 0;
            if (view->getEnumCode(PROP_FLOW_DIRECTION, direction) == kPacketOk)
                cut_mark = direction == ENUM_FLOW_DIRECTION_CUT_START || direction == ENUM_FLOW_DIRECTION_CUT_END;
        }
        const bool signature = type == PACKET_TIME_SIGNATURE || (type == PACKET_CLEF && count == 0);
        if (signature && signatures_shown_by_header)
            return true;

        TPosition_info entry = newEntry(*view, count, frame, staff_idx);
        if (type == PACKET_GLISS) {
            addPositionExtents(params, layout, system, packet, entry, positions);
            return true;
        }
        std::unique_ptr<Score_object> object = makeBoxObject(type, tab);
        if (!object)
            return true;
        object->m_rh_count = count;
        object->m_grace_num = grace;
        // The packet's number unless process gives the object another.
        object->m_score_objnum = static_cast<std::int32_t>(objnum);
        Score_object* placed = object.get();
        // A chord of a staff that is not tablature (makeBoxObject's
        // Score_obj_notes) reads the packet through the box's view; its
        // process leaves the packet as it was, so the view still reads it.
        const bool notes = type == PACKET_NOTES && !tab;
        TBounds bounds;
        bool measured = false;
        if (notes)
            measured = static_cast<Score_obj_notes*>(placed)->processPacket(ctx, *view, entry, &bounds);
        else
            object->process(ctx, packet, entry);
        entry.objnum = placed->m_score_objnum;
        const Score_pos at(marker, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(frame.m_rhythmic_lcm),
                           static_cast<std::uint32_t>(grace));
        if (!cut_mark && layout.isPositionInHiddenCut(at))
            placed->m_object_visible = false;
        if (!measured)
            placed->getVerticalBounds(ctx, bounds);
        box.growVertical(Score_rect_bounds{bounds.left, bounds.right, bounds.above, bounds.below});
        box.m_objects.push_back(std::move(object));

        if (type != PACKET_TIME_SIGNATURE && type != PACKET_TEMPO && type != PACKET_REHEARSAL && type != PACKET_REST)
            staff.m_cannot_be_hidden = true;
        if (type == PACKET_NOTES || type == PACKET_LYRIC || type == PACKET_SHAPE)
            ++staff.m_active_items;
        const bool tab_rhythmic = tab && (type == PACKET_NOTES || type == PACKET_REST);
        if (!tab_rhythmic && view->carries(PROP_BOX_OBJNUM)) {
            const auto index = static_cast<std::uint16_t>(box.m_objects.size() - 1);
            std::int32_t stored = -1;
            // Only a changed number is written, so a second run leaves the
            // packet as the first left it. Other objects' process is not
            // known to leave the packet alone: the packet reads for them.
            const std::int32_t status =
                notes ? view->getInt(PROP_BOX_OBJNUM, stored) : packet.getInt(PROP_BOX_OBJNUM, stored);
            if (status != kPacketOk || stored != index)
                packet.setUInt16(PROP_BOX_OBJNUM, index);
        }
        if (count == 0 && grace != 0)
            ++box.m_initial_grace_count;
        positions.push_back(entry);
        if (type == PACKET_JAZZ_BEND)
            addPositionExtents(params, layout, system, packet, entry, positions);
        return true;
    });
}

void pasteupChordPart(const Score_pasteup_params&, Score_document& document, Canvas_output* canvas,
                      Score_layout& layout, Score_system& system, Score_frame& frame, Score_part& part,
                      std::uint8_t staff_num, std::uint32_t marker, std::uint32_t staff_idx,
                      std::vector<TPosition_info>& positions)
{
    const std::uint32_t chord_id = layout.chordPart();
    if (staff_idx != 0 || chord_id == 0 || chord_id == part.partId() || frame.m_boxes.empty() ||
        system.m_staves.empty() || frame.m_rhythmic_lcm <= 0)
        return;
    Score_part* chord_part = document.findPart(static_cast<std::int32_t>(chord_id));
    if (chord_part == nullptr)
        return;
    Score_pasteup_ctx ctx = system.boxContext(canvas, layout, frame, 0);
    ctx.m_part = chord_part;
    ctx.m_staff_num = staff_num;
    Score_box& box = frame.m_boxes[0];
    Score_part_cursor cursor = chord_part->cursorAtMarker(marker);
    while (cursor.stepForward()) {
        if (cursor.currentMarker() != marker)
            break;
        Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_CHORD_SYMBOL)
            continue;
        const auto count = static_cast<std::int32_t>(readUInt(packet, PROP_RHYTHMIC_COUNT, 0));
        TPosition_info entry;
        entry.m_count = count;
        entry.m_divis = frame.m_rhythmic_lcm;
        entry.m_kind = kPositionKindRhythmic;
        std::unique_ptr<Score_object> object = makeBoxObject(PACKET_CHORD_SYMBOL, false);
        object->m_rh_count = count;
        placeObject(ctx, box, std::move(object), packet, entry);
        positions.push_back(entry);
    }
}

void addPositionExtents(const Score_pasteup_params&, const Score_layout& layout, const Score_system& system,
                        const Core_packet& packet, const TPosition_info& current,
                        std::vector<TPosition_info>& positions)
{
    TPosition_info entry = current;
    entry.m_voice = 0;
    entry.m_any_voice = true;
    entry.m_kind = kPositionKindRhythmic;
    if (packet.type() == PACKET_GLISS) {
        std::uint16_t gliss_type = ENUM_GLISS_TYPE_GLISS;
        packet.getEnumCode(PROP_GLISS_TYPE, gliss_type);
        ustring text = glissandoText(gliss_type);
        ustring score_text;
        if (canCarry(PACKET_GLISS, PROP_SCORE_TEXT) && packet.getString(PROP_SCORE_TEXT, score_text) == kPacketOk)
            text = score_text;
        entry.m_right_space = kGlissCharSpace * static_cast<float>(text.size()) + kGlissBaseSpace;
    } else if (packet.type() == PACKET_JAZZ_BEND) {
        std::uint16_t bend_type = ENUM_JAZZ_BEND_TYPE_NONE;
        packet.getEnumCode(PROP_JAZZ_BEND_TYPE, bend_type);
        if (bend_type == ENUM_JAZZ_BEND_TYPE_NONE)
            return;
        const Score_sys_staff* staff = system.getStaff(current.m_staff_idx);
        const float scaling = staff != nullptr ? staff->m_scaling : 1.0f;
        const float width = layout.glyph(jazzBendGlyph(bend_type), false).m_x_to_right;
        const float extent = scaling * width + kJazzBendPad * scaling;
        if (isJazzBendBeforeNote(bend_type))
            entry.m_left_space = extent;
        else
            entry.m_right_space = extent;
    } else {
        return;
    }
    positions.push_back(entry);
}
