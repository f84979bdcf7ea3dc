#pragma once
// The score window's dialogs as its commands run them: modally over the
// frame, or through the runner a test puts in a dialog's place (fields set,
// an answer given); and the notation, part and set-up commands that run them.
// Window thread only.
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

class Dialog;
class QelScoreWindow;
class UI_part_setup;
struct Page_setup_values;
struct Pgtext_choice;
struct Print_dialog_values;

class QelWindowDialogs {
public:
    using Command_runner = std::function<int(Dialog&)>;
    using Page_text_runner = std::function<bool(Pgtext_choice&)>;
    using Page_setup_runner = std::function<bool(Page_setup_values&)>;
    using Print_runner = std::function<bool(Print_dialog_values&)>;
    // The part names; true with the counts for OK.
    using Print_parts_runner = std::function<bool(const std::vector<ustring>&, std::vector<int>&)>;
    using Staff_settings_runner = std::function<bool(UI_part_setup&)>;
    // The part; true with the track reference, channel and voice scope chosen.
    using Change_instrument_runner = std::function<bool(std::int32_t, std::uint32_t&, std::int32_t&, std::int32_t&)>;
    using Folder_chooser = std::function<bool(std::filesystem::path&)>;

    explicit QelWindowDialogs(QelScoreWindow& window);
    QelWindowDialogs(const QelWindowDialogs&) = delete;
    QelWindowDialogs& operator=(const QelWindowDialogs&) = delete;

    // Runs one of the commands' dialogs modally over the frame (or through
    // the command runner); kDialogFailed without either.
    int runCommandDialog(Dialog& dialog);

    void setCommandDialogRunner(Command_runner run) { m_run_command_dialog = std::move(run); }
    void setPageTextDialogRunner(Page_text_runner run) { m_run_pgtext_dialog = std::move(run); }
    void setPageSetupDialogRunner(Page_setup_runner run) { m_run_page_setup_dialog = std::move(run); }
    void setPrintDialogRunner(Print_runner run) { m_run_print_dialog = std::move(run); }
    void setPrintPartsDialogRunner(Print_parts_runner run) { m_run_print_parts_dialog = std::move(run); }
    void setStaffSettingsDialogRunner(Staff_settings_runner run) { m_run_staff_settings_dialog = std::move(run); }
    void setChangeInstrumentDialogRunner(Change_instrument_runner run)
    {
        m_run_change_instrument_dialog = std::move(run);
    }
    // The folder of "Create Sampler File...".
    void setSamplerFolderChooser(Folder_chooser choose) { m_choose_sampler_folder = std::move(choose); }

    // The runner in a dialog's place; empty: the dialog itself runs.
    const Page_text_runner& pageTextDialogRunner() const { return m_run_pgtext_dialog; }
    const Page_setup_runner& pageSetupDialogRunner() const { return m_run_page_setup_dialog; }
    const Print_runner& printDialogRunner() const { return m_run_print_dialog; }
    const Print_parts_runner& printPartsDialogRunner() const { return m_run_print_parts_dialog; }
    const Staff_settings_runner& staffSettingsDialogRunner() const { return m_run_staff_settings_dialog; }
    const Change_instrument_runner& changeInstrumentDialogRunner() const { return m_run_change_instrument_dialog; }
    const Folder_chooser& samplerFolderChooser() const { return m_choose_sampler_folder; }

    // ---- the notation dialogs (window_notation_dialogs.cpp)
    void transposeCommand();
    void changeArticulationCommand();
    void tweakDynamicsCommand();
    void timeSignatureCommand();
    void keySignatureCommand();
    // Window action 253: the tuning under the pointer, then the dialog.
    void tabTuningAtPointerCommand();
    void tabTuningCommand();
    void tupletCommand();
    void clearSpecialCommand();
    void randomizeEventsCommand();
    void goToCommand();
    // "Add Title, Header, Footer...": the dialog, the new page text and its
    // in-place editing (window_page_text.cpp).
    void addPageTextCommand();
    // "Preferences...": the settings the record keeps for the window, then
    // the one Preferences dialog over this frame (window_preferences.cpp).
    void preferencesCommand();

    // ---- the part and layout dialogs (window_part_dialogs.cpp). The
    // staff-settings and change-instrument runners take the place of the
    // dialogs whose answers carry more than the result.
    // "Staff Settings" for the part; OK writes it back as one undo step.
    void staffSettingsCommand(std::int32_t partId);
    void staffSettingsForSelectionCommand();
    void staffSettingsAtPointCommand();
    // "Change Instrument" for the part; OK starts the use-instrument entry.
    void changeInstrumentCommand(std::int32_t partId);
    // "Score Parts" for the current layout view.
    void scorePartsCommand();
    void pluginManagerCommand();
    // The layout "Options" of view 0 or 1; nothing without that view.
    void layoutOptionsCommand(std::int32_t view);
    // Enters the parts-control mode, or leaves it for selection (the
    // samples loaded again, an out-of-range layout index back to 0)
    // (window_score_setup.cpp).
    void scoreSetupCommand();
    // Window > Rehearsal Playlist: a new playlist of the score's marks over the view.
    void showPlaylistCommand();
    // File > MIDI Device Commands...: the performance-commands panel
    // (window_performance_commands.cpp).
    void midiDeviceCommandsCommand();

    // ---- the preferences in the window (window_preferences_applied.cpp)
    // Into the editing state: echoes, count-in, pre-roll, quantize, key maps.
    void applyPreferencesToState();
    // WM_USER+17 and +25 from the Preferences dialog's OK.
    void onPreferencesChanged();
    void onThemeChanged();
    // The system's font families and the program's own, sorted, which the
    // text fields list.
    void loadFontFamilies();
    const std::vector<ustring>& fontFamilies() const { return m_font_families; }

private:
    // The view's pointer at the mouse again, then the window's updateFromState.
    void refreshPointerAndState();

    QelScoreWindow& m_window;
    Command_runner m_run_command_dialog;
    Page_text_runner m_run_pgtext_dialog;
    Page_setup_runner m_run_page_setup_dialog;
    Print_runner m_run_print_dialog;
    Print_parts_runner m_run_print_parts_dialog;
    Staff_settings_runner m_run_staff_settings_dialog;
    Change_instrument_runner m_run_change_instrument_dialog;
    Folder_chooser m_choose_sampler_folder;
    std::vector<ustring> m_font_families;
};

// The "Into:" the custom tuplet dialog proposes for n notes.
std::uint32_t proposedTupletInto(std::uint32_t n);
