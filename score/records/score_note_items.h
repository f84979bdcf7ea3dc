#pragma once
// The notes of one chord. A "Notes" packet keeps its per-note data in
// parallel list properties, one element per pitch; Score_note_items turns them
// into an ordered list of records that code edits note by note, and back.
// It also keeps the string bookkeeping of tablature: distinct strings (a
// diamond note may share its string with one stopped note: the touched point
// of a harmonic), free strings for new notes, and the sounding pitch of a
// touched harmonic. Plain values; used on the thread that owns the document.

#include "core/core_packet.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <set>
#include <vector>

class Core_packet_view;
class Score_tab_tuning;

struct Score_note_item {
    // Place in the packet's lists when read; 0 for items made elsewhere.
    std::uint32_t m_index = 0;
    Score_pitch m_pitch;
    // 1-based string of the tablature tuning; 0 for none.
    std::uint8_t m_tab_string = 0;
    // 0 none, 1 x, 2 triangle, 3 slashed, 4 circle x, 5 diamond.
    std::uint8_t m_note_symbol = 0;
    // 0 none; otherwise the accidental display style.
    std::uint8_t m_cautionary = 0;
    // -1: not set.
    float m_intensity = -1.0f;
    // Recorded start and stop offsets; 0: not set.
    double m_seq_start = 0.0;
    double m_seq_stop = 0.0;
    bool m_ghost = false;
    bool m_cross_staff = false;
};

class Score_note_items {
public:
    using const_iterator = std::vector<Score_note_item>::const_iterator;
    using iterator = std::vector<Score_note_item>::iterator;

    // Empties the list and fills it from the packet's lists; a list shorter
    // than "Pitches" is completed with unset values, a longer one cut.
    // Returns 0, 1 when "Pitches" is absent (the list stays empty), or the
    // schema status.
    std::int32_t readFromPacket(const Core_packet& packet);
    // The same from a view of the packet, which answers which lists it holds.
    std::int32_t readFromPacket(const Core_packet_view& view);
    // Stores the lists; a property that no note uses is removed, so every
    // stored list has one element per pitch. Returns the first non-zero
    // status, else 0.
    std::int32_t writeToPacket(Core_packet& packet) const;

    // Appends the item unless its string (when not 0), or with string 0 its
    // pitch, is already in use; false and no change otherwise.
    bool addIfFree(const Score_note_item& item);
    // Appends the item on a free string of the tuning; false when there is none.
    bool addWithFreeString(const Score_note_item& item, const Score_tab_tuning& tuning);
    // Re-adds every item with a free string, from the highest pitch down;
    // items without a free string are dropped.
    void assignTabStrings(const Score_tab_tuning& tuning);
    // No string used twice among the diamond notes, nor among the others.
    bool stringsDistinct() const;
    // Adds each string that carries both a diamond note and a stopped note.
    void harmonicStrings(std::set<std::uint8_t>& strings) const;
    // The sounding pitch of the touched harmonic on the string, in C major.
    Score_pitch harmonicPitchOnString(std::uint8_t string) const;
    // An item on the pitch's diatonic step, whatever its alteration.
    bool hasNoteOnLine(const Score_pitch& pitch) const;
    bool usesString(std::uint8_t string) const;
    bool hasNoteOnLineAndString(const Score_pitch& pitch, std::uint8_t string) const;

    // Score_pitch::transposeInterval / transposeIntervalBack on every pitch.
    void transpose(std::int32_t direction, std::int32_t from_tonic, std::int32_t from_mode, std::int32_t to_tonic,
                   std::int32_t to_mode, std::int8_t octaves);
    void transposeBack(std::int32_t direction, std::int32_t from_tonic, std::int32_t from_mode, std::int32_t to_tonic,
                       std::int32_t to_mode, std::int8_t octaves);

    bool hasItems() const { return !m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    void clear() { m_items.clear(); }
    void push_back(const Score_note_item& item) { m_items.push_back(item); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }

private:
    // In order; adding an item may move the others (iterators do not last).
    std::vector<Score_note_item> m_items;
};

// transposeInterval with both keys in the major mode.
void transposePitchMajor(Score_pitch& pitch, std::int32_t direction, std::int32_t from_tonic, std::int32_t to_tonic,
                         std::int8_t octaves);
void transposePitchListMajor(std::vector<Score_pitch>& pitches, std::int32_t direction, std::int32_t from_tonic,
                             std::int32_t to_tonic, std::int8_t octaves);
// Removes the first pitch on the diatonic step, keeping the order of the rest.
void removeFirstOnStep(std::vector<Score_pitch>& pitches, std::int32_t step);
