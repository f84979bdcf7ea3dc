#pragma once
// UI_playlist: the rehearsal playlist, one row per rehearsal mark of the
// score: a button with the mark's name (kCommandJumpRehearsal with the row,
// to go there) and a "Cut" box (kCommandCutRehearsal with the row, to cut or restore the
// section as an undoable edit of the mark). The window performs both and
// reads the row back through the panel set. Window thread only.

#include "core/core_enum_codes.h"
#include "score/queries/score_measure_queries.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <map>
#include <vector>

class Score_model;
class UI_playlist;

inline constexpr std::int32_t kCommandJumpRehearsal = ENUM_UI_COMMAND_JRUI;
inline constexpr std::int32_t kCommandCutRehearsal = ENUM_UI_COMMAND_CTRH;
inline constexpr float kPlaylistRowHeight = 28;
inline constexpr float kPlaylistWidth = 450;

// The "Cut" box of one row: its click toggles it and posts kCommandCutRehearsal
// with the row.
class UI_playlist_checkbox : public UI_control_checkbox {
public:
    UI_playlist_checkbox(Canvas_output* canvas, const ustring& label, UI_playlist& owner, std::int32_t row);

    void onClick() override;
    void setChecked(bool checked) override;

    UI_playlist& m_owner;
    std::int32_t m_row;
};

class UI_playlist : public UI_interface {
public:
    UI_playlist();
    ~UI_playlist() override;

    // The marks of the model's metapart, rows numbered from 1 in score
    // order; false without a model. The caller asks for a rebuild.
    bool loadRehearsalMarks(Score_model* model);
    // The measure marker of the row's mark; false for a row without one.
    bool rowMarker(std::int32_t row, std::uint32_t& marker) const;
    // Rows in use (an entry without a name takes its number too).
    std::size_t rowCount() const { return m_entries.size(); }
    // max(kPlaylistWidth, rows x row height).
    float panelHeight() const;

    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerUp(float x, float y, float scale) override;

    // A box's click: the row it names and the state it now shows.
    void cutClicked(std::int32_t row, bool cut);

    std::vector<Score_rehearsal_entry> m_entries;
    std::map<std::int32_t, Score_rehearsal_entry> m_rows;
    float m_row_height = kPlaylistRowHeight;
    // The row of the last click and, for a box, its state.
    std::int32_t m_current_row = 0;
    bool m_current_cut = false;
    std::vector<UI_playlist_checkbox*> m_cut_boxes;
};
