#pragma once
// UI_arrangio_link: hands the open score to the audio workstation over the
// farcon layer. It lists the workstations that announce themselves, renders
// the send into an exchange folder, asks the chosen workstation to fetch the
// files and serves them (and nothing else) to that workstation alone. It is
// also the drawn panel of its own window; the score window that opened it
// pumps it. Interface thread only (the score window's): the discovery
// callbacks, messages and file requests arrive inside the pump's poll.

#include "ui-interface/ui_interface.h"
#include "ui/services/farcon_listener.h"
#include "ui/services/farcon_server.h"
#include "ui/services/ui_arrangio_exchange.h"
#include "ui/state/ui_state_values.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class UI_arrangio_link;
class UI_control_checkbox;
class UI_control_pulldown;

// What the link asks of its score window and the dispatcher.
class Arrangio_link_host {
public:
    virtual ~Arrangio_link_host() = default;
    // A bounce to disk of any score runs.
    virtual bool isRendering() = 0;
    virtual void cancelRender() = 0;
    // Renders the send kind into the link's exchange folder and sets its
    // asset list; the dispatcher's flag is raised when this returns.
    virtual void bounce(UI_arrangio_link& link, std::int32_t sendKind, Score_document* document, Score_part* part,
                        UI_state* state) = 0;
    // The window's merge flag, written when a send has run through its clean-up.
    virtual void setMergeIntoOpenDocument(bool merge) = 0;
};

class UI_arrangio_link final : public Korvanta::Farcon::NetworkListener,
                               public Korvanta::Farcon::IEventHandler,
                               public Korvanta::Farcon::FileServerImplementation,
                               public UI_interface {
public:
    // The folder level under the temporary folder.
    static constexpr const char* kApplicationId = "org.scrivo.Scrivo";

    static constexpr std::int32_t kStateNoWorkstation = 0;
    static constexpr std::int32_t kStateReady = 1;
    static constexpr std::int32_t kStateLocationQuery = 2;
    static constexpr std::int32_t kStateBouncing = 3;
    static constexpr std::int32_t kStateContacting = 4;
    static constexpr std::int32_t kStateTransferring = 5;
    static constexpr std::int32_t kStateCleaningUp = 6;

    // Actions the score window performs for the information panel.
    static constexpr std::int32_t kCommandArrangioInformation = 925;
    static constexpr std::int32_t kCommandBuyArrangio = 926;
    static constexpr std::int32_t kCommandLaunchArrangio = 927;

    static constexpr std::int32_t kSendAudio = 1;
    static constexpr std::int32_t kSendMidi = 2;
    static constexpr std::int32_t kSendScore = 3;

    explicit UI_arrangio_link(Arrangio_link_host& host,
                              Korvanta::Farcon::INetworkManager* network = FarconGetNetworkManager(),
                              Korvanta::Farcon::IFileTransferManager* files = FarconGetFileTransferManager());
    ~UI_arrangio_link() override;

    // Opening: a fresh exchange folder under the temporary folder.
    void prepareExchange(const ustring& documentName);
    void setMerge(bool merge) { m_merge = merge; }
    // The editing state's selected staves when the panel opens.
    void copyStaffSelection(const std::set<TStaff_ident>& staves) { m_sel_staffs = staves; }
    const std::set<TStaff_ident>& selectedStaffs() const { return m_sel_staffs; }
    // The product name the messages carry as "senderName".
    void setSenderName(ustring name) { m_sender_name = std::move(name); }
    // The send panel's controls; the link reads them when a send starts.
    void setServerPulldown(std::weak_ptr<UI_control_pulldown> pulldown) { m_server_pulldown = std::move(pulldown); }
    void setMergeCheckbox(std::weak_ptr<UI_control_checkbox> checkbox) { m_merge_checkbox = std::move(checkbox); }
    // Where the exchange folders are made (default: the system's temporary folder).
    void setTemporaryFolder(const std::filesystem::path& folder) { m_temporary = folder; }
    // Whether the workstation is installed (default: isArrangioInstalled).
    void setInstalledCheck(std::function<bool()> installed) { m_installed = std::move(installed); }
    // Seconds since the epoch; the date of the exchange names.
    void setClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // The send buttons: 1 audio, 2 MIDI, 3 score; other values do nothing.
    void setMode(std::int32_t value);
    void onCancel();
    bool isServerLocal(std::int32_t serverId);

    std::string datedFolderName() const;
    std::string exchangeFileName() const;
    void handleFileLocationReply(const Korvanta::Farcon::MessageHeader& message);
    void removeExchangeFolder();

    // NetworkListener
    void addServer(const Korvanta::Farcon::ServerRecord& server) override;
    void removeServer(std::int32_t serverId) override;
    void serverDidChange(std::int32_t serverId) override;
    void handleError(std::int32_t error, const char* host, std::uint16_t port) override;

    // IEventHandler
    std::int32_t handleEvent(void* context, const Korvanta::Farcon::MessageHeader& message) override;

    // FileServerImplementation: the workstation may fetch files, nothing else.
    void handleRequest(const Korvanta::Farcon::FileRequestRecord& request) override;
    Korvanta::Farcon::IFileRequestHandler* openForRead(const char* path, bool compressed) override;
    Korvanta::Farcon::IFileRequestHandler* openForWrite(const char*, bool) override { return nullptr; }
    Korvanta::Farcon::IFileRequestHandler* listDirectory(const char*, const char*) override { return nullptr; }
    bool deleteFile(const char*) override { return false; }
    bool renameFile(const char*, const char*) override { return false; }

    // UI_interface
    ustring title() const override;
    float preferredWidth() const override { return 540; }
    float preferredHeight() const override { return 400; }
    // The pump: the network's work, then at most one step of a send.
    void refresh() override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    // The pending work of a step, one at a time.
    void performEdit(Score_document* document, Score_part* part, UI_state* state) override;
    // The pull-down and the check box are bound to no preference: the link
    // reads them when a send starts, and nothing is written to the state.
    void applyToState(UI_state*, UI_preferences*) override {}
    void onFormClick(std::int32_t value) override { setMode(value); }
    void onCancelClick(UI_interface_area*, float, float) override { onCancel(); }

    // The panel's build (helpers of buildContents).
    void addServerToPulldown(const Korvanta::Farcon::ServerRecord& server);
    std::shared_ptr<UI_control_pulldown> serverPulldown() const { return m_server_pulldown.lock(); }
    std::shared_ptr<UI_control_checkbox> mergeCheckbox() const { return m_merge_checkbox.lock(); }

    std::int32_t state() const { return m_state; }
    std::int32_t sendKind() const { return m_send_kind; }
    std::int32_t serverId() const { return m_server_id; }
    std::int32_t handlerId() const { return m_handler_id; }
    bool merge() const { return m_merge; }
    bool locationKnown() const { return m_location_known; }
    bool transferStarted() const { return m_transfer_started; }
    const ustring& statusText() const { return m_status_text; }
    const ustring& statusDetail() const { return m_status_detail; }
    const std::vector<Korvanta::Farcon::ServerRecord>& servers() const { return m_servers; }
    const std::filesystem::path& exchangeFolder() const { return m_exchange_folder; }
    const std::filesystem::path& mediaFolder() const { return m_media_folder; }
    const std::filesystem::path& presetsFolder() const { return m_presets_folder; }
    const ustring& baseName() const { return m_base_name; }
    const ustring& audioExtension() const { return m_audio_extension; }
    // Names relative to the main file's folder, "/" between their parts.
    void setAssetList(std::vector<std::string> assets) { m_asset_list = std::move(assets); }
    const std::vector<std::string>& assetList() const { return m_asset_list; }

private:
    void addBackground();
    UI_interface_layout& addRow();
    void addLogoRow(UI_interface_layout& row);
    void addCancelRow(UI_interface_layout& row);
    void addDescription(UI_interface_layout& row, const char16_t* text, float width, float lineHeight, float x,
                        float y);
    void buildInfoPanel();
    void buildSendPanel();
    void buildProgressPanel(std::int32_t command, const ustring& label);
    void startSend();
    void setStatus(const char16_t* text);
    void enterLocationQuery();
    void enterBouncing();
    void enterContacting();
    void enterTransferring();
    void enterCleaningUp();
    void finishTransfer();
    void sendFileLocationQuery();
    void sendPushFiles();
    void addSenderName(Korvanta::Farcon::MessageAttributes& attributes) const;
    void sendAttributes(const Korvanta::Farcon::MessageAttributes& attributes);
    bool makeExchangeFolders(const std::filesystem::path& root, std::string& error) const;

    Arrangio_link_host& m_host;
    Korvanta::Farcon::IFileTransferManager* m_transfers;
    std::vector<Korvanta::Farcon::ServerRecord> m_servers;
    bool m_listening = false;
    bool m_location_known = false;
    bool m_transfer_started = false;
    std::int32_t m_state = kStateNoWorkstation;
    std::int32_t m_send_kind = kSendAudio;
    std::int32_t m_server_id = 0;
    std::int32_t m_handler_id = 0;
    bool m_pending_location_query = false;
    bool m_pending_bounce = false;
    bool m_pending_push = false;
    bool m_pending_cleanup = false;
    ustring m_status_text;
    ustring m_status_detail;
    std::filesystem::path m_exchange_folder;
    std::filesystem::path m_media_folder;
    std::filesystem::path m_presets_folder;
    bool m_merge = false;
    ustring m_base_name;
    ustring m_audio_extension;
    std::vector<std::string> m_asset_list;
    std::set<TStaff_ident> m_sel_staffs;
    std::weak_ptr<UI_control_pulldown> m_server_pulldown;
    std::weak_ptr<UI_control_checkbox> m_merge_checkbox;
    std::filesystem::path m_temporary;
    std::function<std::time_t()> m_clock;
    ustring m_sender_name = u"Scrivo";
    std::function<bool()> m_installed;
    // The surface of the build in progress; null outside it.
    Canvas_output* m_build_canvas = nullptr;
};
