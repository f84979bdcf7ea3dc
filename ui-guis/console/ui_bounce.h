#pragma once
// UI_bounce: the "Export Audio" panel. Three faces in turn: the options
// (destination, format, mode, what to render), the progress of the running
// bounce and its result. It renders nothing itself: on OK it builds the
// list of target files, hands them to the render request of the actions and
// polls the dispatcher until the render has ended; a finished bounce of the
// master may start the sharing-service uploader. The file names and target
// lists are in ui_bounce_files.cpp. Window thread only.

#include "playback/dispatcher/ply_render_item.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface.h"
#include "ui/state/ui_mode_codes.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_document;
class Score_layout;
class Score_track;
class UI_interface_area;
class UI_item_text;
class UI_preferences;

// Four-character codes of the panel's choices: formats, modes, targets.
inline constexpr std::int32_t kBounceWav16 = std::int32_t(uiModeCode("wv16"));
inline constexpr std::int32_t kBounceWav24 = std::int32_t(uiModeCode("wv24"));
inline constexpr std::int32_t kBounceWav32 = std::int32_t(uiModeCode("wv32"));
inline constexpr std::int32_t kBounceMp3 = std::int32_t(uiModeCode("mpp3"));
inline constexpr std::int32_t kBounceOffline = std::int32_t(uiModeCode("offl"));
inline constexpr std::int32_t kBounceRealtime = std::int32_t(uiModeCode("real"));
inline constexpr std::int32_t kBounceMaster = std::int32_t(uiModeCode("mast"));
inline constexpr std::int32_t kBounceBuses = std::int32_t(uiModeCode("buss"));
inline constexpr std::int32_t kBounceAllInstruments = std::int32_t(uiModeCode("alli"));
inline constexpr std::int32_t kBounceSession = std::int32_t(uiModeCode("capt"));

// Faces.
inline constexpr std::int32_t kBounceOptions = 0;
inline constexpr std::int32_t kBounceRunning = 1;
inline constexpr std::int32_t kBounceDone = 3;

// The track reference the master file records.
inline constexpr std::int32_t kBounceMasterTrack = 100;

class UI_bounce : public UI_interface {
public:
    UI_bounce();
    ~UI_bounce() override;

    // ---- what the opener calls
    void setFolder(const ustring& folder) { m_folder = folder; }
    // "/" and NUL are dropped: the name never reaches another folder.
    void setBaseName(const ustring& name);
    // The score's title.
    void readDocumentInfo(Score_document& document, const Score_layout* layout);
    void setFormat(std::int32_t code) { m_format = code; }
    // Switches the face. Switching to 1 is refused (false, with the panel's
    // warning) while any render runs, when the folder cannot be written or
    // when a target would not lie in it.
    bool setState(std::int32_t state);
    void setShareAfterBounce(bool on) { m_share_after_bounce = on; }
    // What a finished bounce of the master starts when sharing is on
    // (launchSoundCloudUpload); tests put another in its place.
    using Uploader = void (*)(const ustring& file, const ustring& title);
    static Uploader s_uploader;

    // ---- UI_interface
    ustring title() const override;
    float preferredWidth() const override { return 475; }
    float preferredHeight() const override { return 355; }
    // Polls the running bounce.
    void refresh() override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    // The base writes the active control's preference; then preference 1
    // becomes the format, and a new format shows the new name in full.
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    // Starts the render (state 1 only).
    void performEdit(Score_document* document, Score_part* part, UI_state* state) override;
    void onCancelClick(UI_interface_area* area, float x, float y) override;
    void onOkClick(UI_interface_area* area, float x, float y) override;
    // The path chosen through Browse: its folder and stem, no more numbering.
    void setFileTargetPath(const ustring& path) override;
    ustring fileTargetExtension() const override { return extension(); }
    bool choosesFolder() const override { return false; }
    ustring chooserStartPath() const override { return fullPath(); }

    // ---- file names and targets (ui_bounce_files.cpp)
    ustring extension() const;
    ustring plainFileName() const;
    ustring numberedFileName() const;
    ustring fileName() const;
    ustring fullPath() const;
    ustring targetFileName(const Score_track& track) const;
    void collectTargets(Score_document& document, std::vector<Ply_render_item>& targets) const;
    static void numberDuplicateTargets(std::vector<Ply_render_item>& targets);
    // fullPath with its extension replaced by ".tapelog".
    ustring sessionPath() const;
    // Every target is a file directly inside folder whose name is neither
    // empty, "." nor "..".
    static bool targetsInsideFolder(const ustring& folder, const std::vector<Ply_render_item>& targets);

    std::int32_t m_state = kBounceOptions;
    bool m_bounce_running = false;
    ustring m_progress_line1, m_progress_line2;
    std::shared_ptr<UI_interface_area> m_progress_row1, m_progress_row2;
    ustring m_folder;
    ustring m_base_name;
    ustring m_title;
    // No upload unless asked for.
    bool m_share_after_bounce = false;
    std::int32_t m_targets_kind = 0;
    bool m_auto_name = true;
    std::int32_t m_format = kBounceWav16;
    // Owned by the layout.
    UI_item_text* m_name_item = nullptr;
    // The stored choices, kept from the last build or control action.
    std::int32_t m_mode_choice = kBounceOffline;
    std::int32_t m_targets_choice = kBounceMaster;
    // What the last start handed to the render.
    std::vector<Ply_render_item> m_targets;
    // The dispatcher's render counter before the request.
    std::int32_t m_render_status_before = 0;

private:
    void showProgressLines(const ustring& line1, const ustring& line2);
    void readChoices(const UI_preferences* preferences);
    void buildOptionsFace(Canvas_output* canvas);
    void buildProgressFace(Canvas_output* canvas);
    bool folderWritable() const;
    void warn(const ustring& caption, const ustring& text);
    // Shown name of the options face: the file name cut to its last 48.
    ustring shownFileName() const;
};

// The uploader beside the program: "soundcloud.exe" in the program's folder
// with the client id, the file and the title (double quotes removed), one
// argument each, in that folder, not waited for. A start that fails is
// logged and shown as "Problem opening SoundCloud: " and the system's text.
void launchSoundCloudUpload(const ustring& file, const ustring& title);
