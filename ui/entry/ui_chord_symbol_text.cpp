// Chord symbol texts in and out of the in-place box.
#include "ui/entry/ui_chord_symbol_text.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_chord_entry.h"
#include "score_tools/score_chord_text.h"
#include "score_tools/score_scale.h"
#include "ui/entry/ui_value_texts.h"

#include <vector>

namespace {

enum class Direction { shown, stored };

// The instrument and key of the transposed view, or false for concert pitch.
bool transposedView(const Score_document& document, const Score_layout& layout, const Score_selection& selection,
                    Score_instrument& instrument, TKeysig_info& key)
{
    const Score_part* part = document.findPart(selection.m_part_id);
    if (part == nullptr || part == &document.metapart())
        return false;
    const Score_rhythm_part_env env(*part);
    if (!env.instrumentAt(1, selection.m_from_pos, instrument) ||
        instrument.m_chord_transposition != ENUM_CHORD_TRANSPOSITION_TRANSPOSED ||
        layout.chordTransposition() != ENUM_CHORD_TRANSPOSITION_TRANSPOSED)
        return false;
    const std::uint8_t staff = selection.m_data_staff_num != 0 ? selection.m_data_staff_num : 1;
    env.keyAt(staff, selection.m_from_pos, key.m_tonic, key.m_tonic_mode);
    return true;
}

std::int32_t converted(const Score_layout& layout, const Score_instrument& instrument, const TKeysig_info& key,
                       std::int32_t spelled, Direction direction)
{
    Score_pitch pitch;
    pitch.fromSpelledIndex(spelled);
    if (direction == Direction::shown)
        layout.transposeOneForDisplay(instrument, pitch, key, 0);
    else
        layout.transposeOneRecordForDisplay(instrument, pitch, key, 0);
    return pitch.spelledIndex();
}

void appendNoteName(std::int32_t spelled, ustring& out)
{
    out += noteNameLetter(spelled);
    // Spelled index 3 x letter + alteration + 2: 1 flat, 2 natural, 0 sharp.
    const std::int32_t alteration = (spelled - 2 + 3) % 3;
    if (alteration == 2)
        out += u'b';
    else if (alteration == 1)
        out += u'#';
}

std::uint16_t enumOr(const Core_packet& packet, std::int32_t property, std::uint16_t fallback)
{
    std::uint16_t code = fallback;
    packet.getEnumCode(property, code);
    return code;
}

}  // namespace

bool applyChordSymbolText(const Score_document& document, const Score_layout& layout, const Score_selection& selection,
                          Core_packet& packet, const ustring& text)
{
    TChord_diagram chord;
    if (!parseChordSymbol(text, chord))
        return false;
    if (document.findPart(selection.m_part_id) == nullptr)
        return false;
    Score_instrument instrument;
    TKeysig_info key;
    if (transposedView(document, layout, selection, instrument, key)) {
        chord.m_root = converted(layout, instrument, key, chord.m_root, Direction::stored);
        if (chord.m_has_over)
            chord.m_over = converted(layout, instrument, key, chord.m_over, Direction::stored);
    }
    setEnumCodeIfValid(packet, PROP_CHORD_ROOT, static_cast<std::uint16_t>(chord.m_root));
    setEnumCodeIfValid(packet, PROP_CHORD_FLAVOR, static_cast<std::uint16_t>(chord.m_flavor));
    setEnumCodeIfValid(packet, PROP_CHORD_DISPLAY_OPTIONS, static_cast<std::uint16_t>(chord.m_options));
    std::vector<std::uint8_t> extensions;
    for (const std::int32_t code : chord.m_extensions)
        extensions.push_back(static_cast<std::uint8_t>(code));
    if (extensions.empty())
        packet.removeProperty(PROP_CHORD_EXTENSIONS);
    else
        packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
    if (chord.m_has_over)
        setEnumCodeIfValid(packet, PROP_CHORD_OVER, static_cast<std::uint16_t>(chord.m_over));
    else
        packet.removeProperty(PROP_CHORD_OVER);
    packet.setString(PROP_CHORD_LABEL, chord.m_label);
    return true;
}

void chordSymbolText(const Score_document& document, const Score_layout& layout, const Score_selection& selection,
                     const Core_packet& packet, ustring& out)
{
    out.clear();
    std::uint16_t root = 0;
    if (packet.getEnumCode(PROP_CHORD_ROOT, root) != kPacketOk || document.findPart(selection.m_part_id) == nullptr)
        return;
    std::uint16_t over = 0;
    const bool hasOver = packet.getEnumCode(PROP_CHORD_OVER, over) == kPacketOk;
    std::int32_t shownRoot = root;
    std::int32_t shownOver = over;
    Score_instrument instrument;
    TKeysig_info key;
    if (transposedView(document, layout, selection, instrument, key)) {
        shownRoot = converted(layout, instrument, key, shownRoot, Direction::shown);
        if (hasOver)
            shownOver = converted(layout, instrument, key, shownOver, Direction::shown);
    }
    appendNoteName(shownRoot, out);
    ustring label;
    if (packet.getString(PROP_CHORD_LABEL, label) == kPacketOk && !label.empty()) {
        out += label;
    } else {
        TChord_diagram chord;
        chord.m_root = shownRoot;
        chord.m_flavor = enumOr(packet, PROP_CHORD_FLAVOR, 1);
        chord.m_options = enumOr(packet, PROP_CHORD_DISPLAY_OPTIONS, 1);
        std::vector<std::uint8_t> extensions;
        packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
        chord.m_extensions.assign(extensions.begin(), extensions.end());
        out += buildChordSuffix(chord);
    }
    if (hasOver) {
        out += u'/';
        appendNoteName(shownOver, out);
    }
}
