#pragma once
// The "MIDI Device Commands" panel: the performance commands page by page,
// the MIDI notes bound to each, learning new notes from the device, clearing
// and restoring them, and the note held on the device. Its binding store
// reads the defaults "ControllerActions.tpk" (the "Lists" folder of the data
// folder, never written) and reads and writes the user's copy in the
// per-user data folder; every change is saved at once.
//
// Interface thread only: the score window's, which also fills the held-note
// set the panel reads.

#include "core/core_enum_codes.h"
#include "ui-interface/ui_interface.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

class UI_item_text;

class UI_performance_commands : public UI_interface {
    friend struct UI_performance_commands_test_access;

public:
    static constexpr std::uint32_t kPageRows = 22;
    // "Close performance command dialog": the window destroys the panel.
    static constexpr std::int32_t kCloseCommand = ENUM_UI_COMMAND_UCPD;
    static constexpr std::int32_t kNoCommand = 1;

    UI_performance_commands();
    ~UI_performance_commands() override;

    // The user's copy in the per-user data folder; empty while no folder is
    // known.
    std::filesystem::path userFile() const;

    // ---- the binding store
    // Empties m_commands, then an empty row per distinct command of the
    // defaults file (missing or unreadable: none, silently).
    void loadCommandList();
    // Empties every set and m_bound_notes, then binds the user's file's notes,
    // each to the first command listing it.
    void loadBindings();
    // Rebuilds m_bound_notes from m_commands and writes the user's file,
    // sorted by command, then note. Problems are logged; the store is kept.
    void saveBindings();
    // The user's file replaced by a copy of the defaults.
    void restoreDefaultFile();
    // notes = the command's default notes that no other command holds (the
    // caller has taken the command's notes out of m_bound_notes).
    void loadDefaultBindings(std::int32_t command, std::set<std::uint8_t>& notes);

    // ---- the panel
    ustring title() const override;
    float preferredWidth() const override { return 721; }
    float preferredHeight() const override { return 580; }
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    // Rebuilds the shown rows or updates their texts and the current note.
    void updateAreas(Canvas_output* canvas) override;
    // Takes over the state's held notes; learning binds the free ones.
    void syncFromState(UI_state* state) override;
    // Reloads the state's controller actions into its MIDI input.
    void applyToState(UI_state* state, UI_preferences* preferences) override;

    // "C4" for 60: the note spelled in C major.
    static ustring noteName(std::uint8_t note);
    // Ascending, joined with ", ".
    static ustring noteListText(const std::set<std::uint8_t>& notes);

    std::shared_ptr<UI_interface_area> m_reset_area;
    std::shared_ptr<UI_interface_area> m_close_area;
    std::shared_ptr<UI_interface_area> m_prev_area;
    std::shared_ptr<UI_interface_area> m_next_area;
    std::shared_ptr<UI_interface_area> m_header_area;
    std::shared_ptr<UI_item_text> m_current_note_text;
    std::array<std::uint32_t, 5> m_column_layouts{};
    std::uint32_t m_first_row = 0;
    // Record button, command button, bindings text, clear button, default button.
    std::map<std::int32_t, std::array<std::shared_ptr<UI_interface_area>, 5>> m_row_items;
    std::map<std::int32_t, std::set<std::uint8_t>> m_commands;
    std::set<std::uint8_t> m_bound_notes;
    bool m_learning = false;
    bool m_note_held = false;
    bool m_needs_rebuild = false;
    std::uint8_t m_held_note = 0;
    std::int32_t m_learn_command = kNoCommand;

private:
    void buildRows(Canvas_output* canvas);
    void buildRow(Canvas_output* canvas, std::int32_t command, bool firstOfPage);
    void toggleLearning(std::int32_t command);
    void takeOutBoundNotes(std::int32_t command);
    ustring bindingsText(std::int32_t command) const;
    UI_interface_layout* column(std::size_t index);

    std::filesystem::path m_defaults_file;
    std::filesystem::path m_user_folder;
    Canvas_output* m_canvas = nullptr;
};
