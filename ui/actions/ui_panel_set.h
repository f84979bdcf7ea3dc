#pragma once
// UI_panel_set: the docked panels of a score window (piano, drum pad,
// fretboard, instrument palettes, parts control, chord library, playlink
// palette), built when the window opens. The actions reach the panels
// through it; the window owns it. The defaults answer as a set without that
// panel: a window without a panel set passes none, tests a fake.
// Interface thread only.

#include "text/ustring.h"

#include <cstdint>

// The font the text-format bar shows.
struct UI_font_record {
    ustring m_family;
    ustring m_variant;
    float m_size = 0.0f;
    bool m_bold = false;
    bool m_italic = false;
};

class UI_panel_set {
public:
    virtual ~UI_panel_set() = default;

    // ---- the parts control
    // The selected insertion gap, -1 without one (or without the control).
    virtual std::int32_t selectedGap() const { return -1; }
    // Rows of the control are marked.
    virtual bool hasSelection() const { return false; }
    virtual void deletePart(std::uint32_t /*part_id*/) {}
    virtual void deleteSelectedParts() {}
    virtual void moveSelectedParts() {}
    // The control is rebuilt by its host.
    virtual void requestHostRelayout() {}

    // ---- the instrument palettes
    // The palette of the kind the link palette shows adds the entry as a new
    // part at the insertion index (-1 for none); false, nothing added, when
    // the set has no such palette.
    virtual bool addInstrumentPart(std::uint32_t /*entry*/, std::int32_t /*insert_index*/) { return false; }

    // ---- the text-format bar
    // Its font; false without the bar.
    virtual bool textFormatFont(UI_font_record& /*font*/) const { return false; }
    // The bar goes (Escape).
    virtual void hideTextFormatBar() {}

    // ---- the piano keyboard and the drum pad
    // Every held key or pad is released, unless the pointer holds it down.
    virtual void releaseAllKeys() {}
    virtual void releaseAllPads() {}

    // ---- the rehearsal playlist
    // The marker of its current row; false when the row does not exist.
    virtual bool markerOfCurrentRow(std::uint32_t& /*marker*/) const { return false; }
    // The measure marker of the current row's rehearsal (from the
    // playlist's table, an entry made when missing) and the cut state its
    // check boxes give; false while the table is empty.
    virtual bool currentRehearsalCut(std::uint32_t& /*marker*/, bool& /*cut*/) { return false; }

protected:
    UI_panel_set() = default;
    UI_panel_set(const UI_panel_set&) = delete;
    UI_panel_set& operator=(const UI_panel_set&) = delete;
};
