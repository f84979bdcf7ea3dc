#pragma once
// The score window's dialogs as its commands run them: modally over the
// frame, or through the runner a test puts in a dialog's place (fields set,
// an answer given). Window thread only.
#include "text/ustring.h"

#include <cstdint>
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
    using Folder_chooser = std::function<bool(ustring&)>;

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

private:
    QelScoreWindow& m_window;
    Command_runner m_run_command_dialog;
    Page_text_runner m_run_pgtext_dialog;
    Page_setup_runner m_run_page_setup_dialog;
    Print_runner m_run_print_dialog;
    Print_parts_runner m_run_print_parts_dialog;
    Staff_settings_runner m_run_staff_settings_dialog;
    Change_instrument_runner m_run_change_instrument_dialog;
    Folder_chooser m_choose_sampler_folder;
};
