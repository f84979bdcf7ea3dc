// transpose: transposition of the pitched packets of the targets from one key
// to another, and of the key signatures before the first measure.
#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/pitch_list.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"

namespace {

// One property into its own propset pair.
template <typename Set>
void appendOneProperty(std::int32_t type, Core_packet_list& steps, Set set)
{
    Core_packet change(type);
    set(change);
    appendPropsetPair(change, steps);
}

}  // namespace

void UI_edit_command::setTransposeInterval(std::int32_t from_note, std::int32_t to_note, std::int32_t direction,
                                           std::int32_t octaves)
{
    // The pair itself, not the key at the selection moved by it: that key's
    // target may have no name of its own (G sharp major for F sharp major
    // up a second), and its enharmonic name would move every letter a third.
    m_from_tonic = from_note;
    m_from_mode = ENUM_TONIC_MODE_MAJOR;
    m_to_tonic = to_note;
    m_to_mode = ENUM_TONIC_MODE_MAJOR;
    m_direction = direction;
    m_octaves = octaves;
}

bool UI_edit_command::transposeSpelledName(std::int32_t name, bool simplify, std::int32_t& out) const
{
    Score_pitch pitch;
    pitch.fromSpelledIndex(name);
    pitch.transposeInterval(m_direction, m_from_tonic, ENUM_TONIC_MODE_MAJOR, m_to_tonic, ENUM_TONIC_MODE_MAJOR,
                            static_cast<std::int8_t>(m_octaves));
    if (simplify)
        pitch.simplifySpelling();
    else
        pitch.respellWithin(m_max_flats, m_max_sharps);
    out = pitch.spelledIndex();
    return out != name;
}

void UI_edit_command::transposePitches(std::vector<Score_pitch>& pitches, bool diatonic)
{
    transposePitchList(pitches, m_direction, m_from_tonic, m_from_mode, m_to_tonic, m_to_mode,
                       static_cast<std::int8_t>(m_octaves));
    respellPitchList(pitches, m_max_flats, m_max_sharps);
    if (!diatonic)
        return;
    m_scale.setScaleSpelling(m_key.m_tonic, m_key.m_tonic_mode, ENUM_TONIC_C);
    for (Score_pitch& pitch : pitches)
        pitch.m_chromat = m_scale.scaleAlterationForPitch(pitch);
}

bool UI_edit_command::transposePacket(const Core_packet& packet, Core_packet_list& steps)
{
    const std::int32_t type = packet.type();
    bool changed = false;
    std::vector<Score_pitch> pitches;
    if (packet.canHaveProperty(PROP_PITCHES) && readPitchList(pitches, packet, PROP_PITCHES) == kPacketOk) {
        transposePitches(pitches, m_diatonic);
        appendOneProperty(type, steps, [&](Core_packet& change) { writePitchList(pitches, change, PROP_PITCHES); });
        changed = true;
    }
    std::uint16_t code = 0;
    std::int32_t name = 0;
    if (packet.canHaveProperty(PROP_CHORD_ROOT) && packet.getEnumCode(PROP_CHORD_ROOT, code) == kPacketOk &&
        transposeSpelledName(code, false, name)) {
        appendOneProperty(type, steps, [&](Core_packet& change) {
            change.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(name));
        });
        changed = true;
    }
    if (type == PACKET_KEY_SIGNATURE && m_transpose_keysigs && packet.getEnumCode(PROP_TONIC, code) == kPacketOk &&
        transposeSpelledName(code, true, name)) {
        appendOneProperty(type, steps, [&](Core_packet& change) {
            change.setEnumCode(PROP_TONIC, static_cast<std::uint16_t>(name));
        });
        changed = true;
    }
    if (packet.canHaveProperty(PROP_CHORD_OVER) && packet.getEnumCode(PROP_CHORD_OVER, code) == kPacketOk &&
        transposeSpelledName(code, false, name)) {
        appendOneProperty(type, steps, [&](Core_packet& change) {
            change.setEnumCode(PROP_CHORD_OVER, static_cast<std::uint16_t>(name));
        });
        changed = true;
    }
    if (packet.canHaveProperty(PROP_ATTACHED_PITCH) && packet.getRaw(PROP_ATTACHED_PITCH, &code) == kPacketOk) {
        std::vector<Score_pitch> one(1);
        one[0].fromCode(code);
        transposePitches(one, false);
        appendOneProperty(type, steps,
                          [&](Core_packet& change) { change.setUInt16(PROP_ATTACHED_PITCH, one[0].toCode()); });
        changed = true;
    }
    if (packet.canHaveProperty(PROP_ATTACHED_PITCHES) &&
        readPitchList(pitches, packet, PROP_ATTACHED_PITCHES) == kPacketOk) {
        transposePitches(pitches, false);
        appendOneProperty(type, steps,
                          [&](Core_packet& change) { writePitchList(pitches, change, PROP_ATTACHED_PITCHES); });
        changed = true;
    }
    return changed;
}

bool UI_edit_command::transposeInitialKeys(Score_model& document, const Score_selection& target)
{
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return false;
    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(target.m_part_id));
    delta.pushBack(control);
    Score_part_filter filter;
    filter.setType(PACKET_KEY_SIGNATURE);
    filter.setBeforeMarker(document.metapart().firstMarker());
    Score_part_cursor cursor = part->cursorFiltered(filter);
    std::uint32_t last_index = 0;
    bool changed = false;
    Core_packet_list steps;
    while (cursor.stepForward()) {
        steps.clear();
        if (!transposePacket(*cursor.packet(), steps))
            continue;
        Core_packet move(PACKET_DELTA_CONTROL);
        move.setUInt32(PROP_DELTA_MOVE, cursor.steps() - last_index);
        delta.pushBack(move);
        delta.appendList(steps);
        last_index = cursor.steps();
        changed = true;
    }
    if (!changed)
        return false;
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    m_changed ? document.mergeUndo(inverse) : document.pushUndo(inverse);
    return true;
}
