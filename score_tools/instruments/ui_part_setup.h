#pragma once
// UI_part_setup: the picture of one part's setup held as packets (the part
// control, the instrument, four staff controls and four clefs) before it is
// written into a document. This holds the importers' path: fill the record
// from an instrument-list entry, set names, type, uuid and pan, and write
// it straight into a new, empty part of a score under construction.
// Document thread.

#include "core/core_packet.h"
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
    void takeInstrumentEntry(const UI_instrument_entry& entry, bool with_staff_kind)
    {
        applyInstrumentEntry(entry, with_staff_kind);
    }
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
    void setPanRange(float left, float right) { setTrackPan(left, right); }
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
    void applyToPart(Score_document& document, Score_part& part) { applyToNewPart(document, part); }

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
    std::int32_t m_voice_stem_mode = 3;  // Separate up/down
    bool m_show_circles_in_tab = false;
};
