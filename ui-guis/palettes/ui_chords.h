#pragma once
// UI_chords: the docked chord library of a score window. Root, quality,
// extension and bass buttons describe a chord symbol; a grid shows the
// current chord without a diagram followed by the library's diagrams for it
// (guitar, or ukulele for that instrument), at most twelve in two rows; a
// second tab shows the distinct chords of the score in pages. Buttons post
// chord commands; grid and recent cells first write the chosen chord into
// the editing state. Window thread only.

#include "graphics/canvas_fontspec.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/score_chord_diagram.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Orders chord records field by field, for maps keyed by chords.
struct Chord_record_less {
    bool operator()(const TChord_diagram& a, const TChord_diagram& b) const;
};

class UI_chords : public UI_interface {
public:
    UI_chords();
    ~UI_chords() override;

    void layout(Canvas_output* canvas) override;
    void setFrame(float x, float y, float width, float height) override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    void updateAreas(Canvas_output* canvas) override;
    void syncFromState(UI_state* state) override;
    void onOkClick(UI_interface_area* area, float x, float y) override;

    // The chord to show (a "Chord symbol" packet) and the tuning it is read with.
    void setCurrentChord(const Core_packet& packet, Score_tab_tuning tuning);
    // The library for the state's instrument (ukulele for instrument 2808),
    // and the part's tunings for drawing diagrams.
    void updateInstrumentLibrary(const Score_part* part, const UI_state& state);
    void clearDiagramChoice();
    void showRecentPage(std::uint32_t page);
    void loadLibraryEntries(const TChord_diagram& chord, const Score_tab_tuning& tuning);
    void updateSelectionMarks();
    static ustring chordNameFontFamily();

    // Grid cells in order (breaks left out).
    std::vector<UI_interface_area*> gridCells() const;

    Canvas_fontspec m_text_font;
    Canvas_fontspec m_music_font;
    Score_layout m_chord_layout;
    TChord_diagram m_lookup_chord;
    Core_packet_list m_entry_packets;
    std::vector<TChord_diagram> m_entries;
    std::uint32_t m_page_start = 0;
    std::uint32_t m_selected_entry = 0;
    std::uint32_t m_grid_layout = 0;
    std::uint32_t m_root_layout = 0;
    std::uint32_t m_quality_layout = 0;
    std::uint32_t m_extension_layout = 0;
    std::uint32_t m_recent_layout = 0;
    std::uint32_t m_cells_per_page = 12;
    bool m_show_diagram = false;
    bool m_recent_chosen = false;
    bool m_match_current = false;
    std::map<TChord_diagram, std::int32_t, Chord_record_less> m_chord_history;
    std::map<const UI_interface_area*, TChord_diagram> m_recent_cells;
    TChord_diagram m_recent_chord;
    std::uint32_t m_recent_page = 0;
    std::vector<std::int32_t> m_recent_page_starts;
    std::uint32_t m_history_serial = 0;
    std::shared_ptr<UI_interface_area> m_recent_next_area, m_recent_prev_area;
    TChord_diagram m_current_chord;
    Score_tab_tuning m_tab_tuning;
    std::shared_ptr<UI_interface_area> m_browse_tab_area, m_recent_tab_area;
    std::int32_t m_shown_tab = 0;
    std::int32_t m_library_kind = 0;
    bool m_reload_requested = false;
    Score_part m_chord_part;
    std::int32_t m_quality_root = 2;

private:
    std::shared_ptr<UI_interface_area> addTextButton(UI_interface_layout& pane, Canvas_output* canvas,
                                                     std::int32_t command, const Canvas_fontspec& font,
                                                     const ustring& text, float shiftY, float base);
    void addQualityButton(UI_interface_layout& pane, Canvas_output* canvas, std::int32_t root, std::int32_t option,
                          std::int32_t command, float width);
    std::shared_ptr<UI_interface_area> makeChordCell(Canvas_output* canvas, const Core_packet& packet,
                                                     std::int32_t command, bool showName, bool withPart);
    void fillLibraryGrid(Canvas_output* canvas);
    void fillQualityPanel(Canvas_output* canvas);
    void fillRecentPanel(Canvas_output* canvas);
    void forgetAreasOf(UI_interface_layout& pane);
};
