#pragma once
// UI_part_setup: the picture of one part's setup held as packets (the part
// control, the instrument, four staff controls, four clefs and the other
// header packets) before it is written into a document. Filled from a part
// or from an instrument-list entry and changed through the setters; the
// importers write it straight into a new, empty part of a score under
// construction, everyone else turns it into a delta (ui/setup). The record
// changes no document itself, except applyToNewPart; it only draws track
// references from the document's counter. Document thread.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score/values/score_pitch.h"
#include "score_tools/instruments/ui_instrument_entry.h"
#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

class Score_document;
class Score_part;

// "Part setup type" codes: the staff kinds.
inline constexpr std::int32_t kStaffKindStandard = 1;
inline constexpr std::int32_t kStaffKindGrand = 2;
inline constexpr std::int32_t kStaffKindOrgan = 3;
inline constexpr std::int32_t kStaffKindTablature = 4;
inline constexpr std::int32_t kStaffKindStandardAndTab = 5;
inline constexpr std::int32_t kStaffKindDrumSet = 6;
inline constexpr std::int32_t kStaffKindPercussion = 7;

class UI_part_setup {
public:
    static constexpr std::size_t kStaffSlots = 4;

    // Without a document the instrument has no reference and no uuid.
    UI_part_setup();
    // Draws the instrument's reference from the document's counter and a
    // fresh random uuid.
    explicit UI_part_setup(Score_document& document);

    // Instrument, staves by the entry's staff layout (with_staff_kind), groups,
    // names, tunings and clef from an instrument-list entry.
    void applyInstrumentEntry(const UI_instrument_entry& entry, bool with_staff_kind);
    // The instrument half of applyInstrumentEntry.
    void setInstrumentFromEntry(const UI_instrument_entry& entry);

    // Staff count, staff types, tablature settings, stem modes and clefs of
    // a staff kind; a kind outside 1..7 gives one standard staff.
    void setStaffKind(std::int32_t kind);
    // The clef of the first standard staff among staves 1 and 2 (1 when neither is).
    std::int32_t notationClef() const;
    void setNotationClef(std::int32_t clef);
    // The notation clef of the instrument's list entry (treble without one).
    void applyDefaultClef();

    // A code outside the "Part type" enumeration changes nothing; false then.
    bool setPartType(std::int32_t code);
    void setPartNames(ustring_view name, ustring_view abbreviation);
    void setTrackNames(ustring_view name, ustring_view abbreviation);
    void setTrackPan(float left, float right);
    // Anything but kUuidBytes bytes leaves the uuid the record has.
    void setTrackUuid(const std::vector<std::uint8_t>& uuid);
    std::uint32_t trackReference() const;
    std::uint32_t instrumentId() const;
    std::int32_t playbackLink() const;

    // m_action becomes 1 when the document holds the record's instrument, else 0.
    void readInstrument(const Score_document& document);
    // Registers the instrument (updating the document's one of the same
    // reference, else adding it) with its plug-in state in slot 0, then
    // appends the part control, a "Use instrument" and the staff controls and
    // clefs of the used staves to the part. No delta.
    void applyToNewPart(Score_document& document, Score_part& part);

    // ---- the record read from a part
    // The packets before the part's first "Marker point": the part control,
    // the first "Use instrument" and the instrument of its first reference
    // (a default one when the document lacks it), the staff controls and
    // clefs of staves 1..4 in their slots, every other packet (a staff or
    // clef of another staff, a later "Use instrument") in m_other_packets.
    // m_action is left for readInstrument.
    void readFromPart(const Score_document& document, const Score_part& part);
    void markAsNew() { m_action = 0; }
    void markForDeletion() { m_action = 2; }
    std::uint32_t partNumber() const { return m_part_id; }
    void setPartId(std::uint32_t part_id) { m_part_id = part_id; }
    // A fresh header from the entry, staff kind included.
    void resetForEntry(const UI_instrument_entry& entry);

    // ---- getters and setters; an absent property reads as its default
    ustring partName() const;
    ustring partAbbr() const;
    bool partIsNamed() const;
    void setPartIsNamed(bool named);
    std::int32_t partType() const;  // 2 Notation when absent
    void setMixerGroup(ustring_view group);
    void setTrackReference(std::uint32_t ref);
    // Kinds 2..21 but 4, 15 and 16; any other leaves the packet; false then.
    bool setPlaybackLink(std::int32_t kind);
    std::int32_t midiChannel() const;  // 1 when absent
    // The id the instrument's entry has in the list of its playback link.
    std::uint32_t instrumentListId() const;
    // Absent properties leave their out-value as it was.
    void transposition(std::int32_t& direction, std::int32_t& pitch, std::int32_t& octave) const;
    // The octave goes into "Sounding octave" and "Sounding c octave".
    void setTransposition(std::int32_t direction, std::int32_t pitch, std::int32_t octave);
    bool chordsTransposed() const;
    void setChordsTransposed(bool transposed);
    // Staff 1's "Tab tuning", replaced by staff 2's when that staff has one.
    std::vector<Score_pitch> tabTuning() const;
    void setTabTuning(const std::vector<Score_pitch>& tuning);
    bool isTriggerInstrument() const;
    void copyInstrumentPacket(Core_packet& out) const { out = m_instrument; }
    std::int32_t voiceStemMode() const { return m_voice_stem_mode; }
    bool showCirclesInTab() const { return m_show_circles_in_tab; }

    // ---- staff kinds read back, stem modes, circles, labels
    // The kind the staves show, 1..7.
    std::int32_t staffKind() const;
    // Modes 1..3 only, on all four staves.
    void setVoiceStemMode(std::int32_t mode);
    void setShowCirclesInTab(bool show);
    // Translated; empty for codes outside the tables.
    static ustring staffKindLabel(std::int32_t kind);
    static ustring voiceStemModeLabel(std::int32_t mode);

    std::int32_t m_action = 0;  // 0 add, 1 edit, 2 delete
    std::uint32_t m_part_id = 0;
    std::uint32_t m_header_count = 0;
    std::uint8_t m_staff_count = 1;
    Core_packet m_part_control;
    Core_packet m_instrument;
    std::vector<std::uint8_t> m_plugin_data;
    std::vector<float> m_plugin_params;
    std::array<Core_packet, kStaffSlots> m_staff_controls;
    std::array<Core_packet, kStaffSlots> m_clefs;
    Core_packet_list m_other_packets;
    // The header's first "Use instrument" as read, so that what it carries
    // beside the reference is written back; empty for a new record.
    Core_packet m_use_instrument;
    std::int32_t m_voice_stem_mode = 3;  // Separate up/down
    bool m_show_circles_in_tab = false;
};
