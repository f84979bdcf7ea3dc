#pragma once
// "Plug-in Manager": every plug-in the VST host found in its folders or has
// enabled, with its state; Enable, Disable and Browse ask the host, which
// keeps the enabled list and its cache file. Every refresh rescans the
// folders first. Window thread of the dialog.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class Ply_vst_host;

inline constexpr std::int32_t kVstEnableTemplate = 190;
inline constexpr std::int32_t kVstEnableList = 4269;
inline constexpr std::int32_t kVstEnableEnable = 4261;
inline constexpr std::int32_t kVstEnableDisable = 4263;
inline constexpr std::int32_t kVstEnableBrowse = 4265;

class QelEditVstEnableDlg : public QelDialogImpl<QelEditVstEnableDlg> {
public:
    // Null: the process's host.
    explicit QelEditVstEnableDlg(Ply_vst_host* host = nullptr);

    // Chooses files for Browse; false when cancelled (tests set their own).
    std::function<bool(std::vector<std::filesystem::path>&)> m_choose_files;
    // Shows the collected failures (tests set their own; default the rich message box).
    std::function<void(const ustring&)> m_show_message;
    // After Close (and Esc): the plug-in instruments offered to parts are rebuilt.
    std::function<void()> m_rebuild_instruments;

    void refreshList();
    void enableSelected();
    void disableSelected();
    void browse();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void report(const ustring& message);

    Ply_vst_host* m_host;
    std::int32_t m_initial_selection = 0;
};
