#pragma once
// UI_farconnet_control: Scrivo as a server on the remote-control network.
// Senders push a main file and its assets ("PushFiles"); the service fetches
// them into a fresh folder and hands the list to the shell once every
// transfer has ended. It also keeps the list of the other servers. One per
// process; everything but the server list belongs to the polling thread.

#include "ui/services/farcon_listener.h"
#include "ui/services/farcon_server.h"
#include "ui/services/ui_farconnet_protocol.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

class UI_farconnet_control final : public UI_farconnet_protocol,
                                   public Korvanta::Farcon::NetworkListener,
                                   public Korvanta::Farcon::ServerImplementation,
                                   public Korvanta::Farcon::FileServerImplementation {
public:
    // The folder level under the temporary folder.
    static constexpr const char* kApplicationId = "org.scrivo.Scrivo";
    // The default limit of one received file.
    static constexpr std::int64_t kDefaultMaxReceivedFileBytes = std::int64_t(4) << 30;

    UI_farconnet_control();
    ~UI_farconnet_control() override;

    // UI_farconnet_protocol
    bool registerServer(ustring& errorText) override;
    bool unregisterServer(ustring& errorText) override;
    void poll() override;
    bool hasReceivedFiles() override;
    void takeReceivedFiles(std::vector<ReceivedFile>& destination) override;
    void clearReceivedFiles() override;
    bool isOpenableFile(const ustring& path) override;

    // Where received folders are made (default: the system's temporary folder).
    void setTemporaryFolder(const std::filesystem::path& folder) { m_temporary = folder; }
    void setMaxReceivedFileBytes(std::int64_t bytes) { m_maxFileBytes = bytes; }

    // NetworkListener
    void stop() override;
    void addServer(const Korvanta::Farcon::ServerRecord& server) override;
    void removeServer(std::int32_t serverId) override;
    void serverDidChange(std::int32_t) override {}
    void handleError(std::int32_t, const char*, std::uint16_t) override {}

    void handleMachineInfo(const Korvanta::Farcon::MessageHeader&) override {}
    void handleTimeCode(const Korvanta::Farcon::MessageHeader&) override {}
    void handleFileRequest(const Korvanta::Farcon::MessageHeader&) override {}
    void handleBounce(const Korvanta::Farcon::MessageHeader&) override {}
    void handleAttributeMessage(const Korvanta::Farcon::MessageHeader& message) override;
    void handlePlayerMessage(const Korvanta::Farcon::MessageHeader&) override {}
    void handleUnused(const Korvanta::Farcon::MessageHeader&) override {}
    void afterEvent() override {}

    // FileServerImplementation: nothing is served.
    Korvanta::Farcon::IFileRequestHandler* openForWrite(const char*, bool) override { return nullptr; }
    Korvanta::Farcon::IFileRequestHandler* listDirectory(const char*, const char*) override { return nullptr; }
    bool deleteFile(const char*) override { return false; }
    bool renameFile(const char*, const char*) override { return false; }

    // Creation's steps 3 to 5; false with the user's text.
    bool startNetworking(ustring& errorText);

private:
    struct PushRequest {
        std::int32_t sender = 0;
        bool merge = false;
        std::string usage;
        std::string primary;
        std::vector<std::string> assets;
    };
    void actOnPush(const PushRequest& request);
    // False when the file could not be made (it exists, or the folder is bad).
    bool requestFile(std::int32_t sender, const std::string& name, const std::filesystem::path& folder);

    std::vector<ReceivedFile> m_received;
    std::vector<Korvanta::Farcon::ServerRecord> m_servers;
    std::mutex m_serversLock;
    std::filesystem::path m_temporary;
    std::int64_t m_maxFileBytes = kDefaultMaxReceivedFileBytes;
};

namespace platform {
class RegistryHive;
}

// The user's "FarconNetwork" setting under root/Preferences: the IPv4
// address on which to reach other computers; empty (the default) for none.
std::string farconNetworkSetting(const platform::RegistryHive& user, const ustring& root);
// The user's "FarconMaxFileMB" setting under root/Preferences: the largest
// file a sender may push, in MiB; kDefaultMaxReceivedFileBytes when it is
// absent, 0 or not a number.
std::int64_t farconMaxFileSetting(const platform::RegistryHive& user, const ustring& root);

// False with the user's text; a second call answers true with a note. With a
// network address the service is also reached over the network by peers
// that hold the pairing secret.
bool createFarconControl(ustring& errorText, const std::string& networkAddress = {});
void destroyFarconControl();
UI_farconnet_control* farconControl();

// "This computer" for a server on this computer, else its computer name.
ustring serverDisplayName(const Korvanta::Farcon::ServerRecord& server);

// A name a sender may give for a file: relative, every part non-empty and
// neither "." nor "..", no backslash, drive prefix or NUL, at most 255 bytes.
bool isSafeRemoteName(const std::string& name);
