/*
 * Forwards the link's network and transfer calls to the in-process managers, altering just the
 * answers a test wants to steer. The fixture starts the network, builds the link on these views
 * and a fake host, and then drives it by hand: nothing in the link is pumped until a test calls
 * one of the pass helpers. An edit that reaches the host's bounce writes small files into the
 * link's own folders, which a fake workstation can then fetch. The link is torn down before the
 * network and the folder.
 */
#pragma once
// The link tests' fakes: the in-process network seen as local or remote,
// the transfers, a workstation, the dispatcher and score window, and the
// fixture that opens a link on them.

#include "ui/services/ui_arrangio_link.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/platform/farcon/farcon_test_access.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Korvanta::Farcon::link_tests {

inline INetworkManager& net()
{
    return *FarconGetNetworkManager();
}
inline IFileTransferManager& files()
{
    return *FarconGetFileTransferManager();
}

// Finds text anywhere inside an entry. SetUp clears the log, so a hit comes from the current test.
inline bool logged(const char16_t* text)
{
    for (const auto& entry : platform::CrashLog::instance().entries())
        if (entry.text.find(text) != std::u16string::npos)
            return true;
    return false;
}

// Replaces what the file held. The folder must exist already, since the stream creates no
// directories.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The in-process network, except that the servers named here run on
// another computer.
struct NetworkView final : INetworkManager {
    // Looked up at each getServerInfo call, so a test may add an id while the link is open.
    std::set<std::int32_t> remote;
    std::int32_t handleEvent(void* c, const MessageHeader& m) override { return net().handleEvent(c, m); }
    std::int32_t startup(std::int32_t flags) override { return net().startup(flags); }
    std::int32_t shutdown() override { return net().shutdown(); }
    std::int32_t setLocalName(const char* name) override { return net().setLocalName(name); }
    std::int32_t addListener(INetworkListener* l) override { return net().addListener(l); }
    std::int32_t removeListener(INetworkListener* l) override { return net().removeListener(l); }
    std::int32_t registerServer(std::int32_t* id, IEventHandler* h, const ServerDescription& d,
                                std::int32_t flags) override
    {
        return net().registerServer(id, h, d, flags);
    }
    std::int32_t unregisterServer(IEventHandler* h) override { return net().unregisterServer(h); }
    std::int32_t registerEventHandler(std::int32_t* id, IEventHandler* h) override
    {
        return net().registerEventHandler(id, h);
    }
    std::int32_t unregisterEventHandler(IEventHandler* h) override { return net().unregisterEventHandler(h); }
    std::int32_t sendMessage(const MessageHeader& m, std::int32_t flags) override
    {
        return net().sendMessage(m, flags);
    }
    std::int32_t process() override { return net().process(); }
    std::int32_t getServerInfo(ServerInfo& info, std::int32_t id) override
    {
        // The real lookup runs first, so the result and the other fields stay genuine; a location
        // of 0 is what marks the server as remote.
        const std::int32_t result = net().getServerInfo(info, id);
        if (remote.count(id) != 0)
            info.location = 0;
        return result;
    }
    std::int32_t addErrorReporter(INetworkErrorReporter* r) override { return net().addErrorReporter(r); }
    std::int32_t removeErrorReporter(INetworkErrorReporter* r) override { return net().removeErrorReporter(r); }
};

// The in-process transfers, held busy when told, with the cancellations kept.
struct TransferView final : IFileTransferManager {
    // Can force busy but not idle: with false, the real transfers still decide.
    bool busy = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> cancels;
    std::int32_t handleEvent(void* c, const MessageHeader& m) override { return files().handleEvent(c, m); }
    std::int32_t requestFile(FileRequestRecord& r, IFileRequestHandler* h, std::int32_t flags) override
    {
        return files().requestFile(r, h, flags);
    }
    std::int32_t startTransfer(IFileRequestHandler* h, std::int32_t direction, const FileRequestRecord& r) override
    {
        return files().startTransfer(h, direction, r);
    }
    std::int32_t cancelTransfers(std::int32_t peer, std::int32_t flags) override
    {
        // Noted before forwarding, so a cancellation is kept whatever the manager returns.
        cancels.emplace_back(peer, flags);
        return files().cancelTransfers(peer, flags);
    }
    bool isBusy() override { return busy || files().isBusy(); }
};

// What a test holds while a file arrives. It is shared with the Collector, so it outlives the
// collector's deletion; status stays -1 until a first block comes.
struct Fetch {
    std::string bytes;
    std::int16_t status = -1;
    bool done = false;
};

struct Collector final : IFileRequestHandler {
    // Must be set before the request is made, as both callbacks below use it unchecked.
    std::shared_ptr<Fetch> fetch;
    bool readBlock(FileDataRecord&) override { return false; }
    bool writeBlock(const FileDataRecord& block) override
    {
        fetch->status = block.status;
        // A block with a higher status still updates status, but its data is kept out of bytes.
        if (block.status <= kBlockMore)
            fetch->bytes.append(reinterpret_cast<const char*>(block.data), block.length);
        return true;
    }
    void finished() override
    {
        fetch->done = true;
        // The collector owns itself, so it must come from new and must not be touched after this
        // call.
        delete this;
    }
};

// A workstation: announces itself, keeps the requests it receives, answers
// location queries when told to and fetches files from the link.
struct FakeWorkstation final : IEventHandler {
    // Filled in by registerServer, then used as the sender of replies and file requests.
    std::int32_t id = 0;
    struct Received {
        std::string id;
        std::int32_t sender = 0;
        std::unique_ptr<MessageAttributes> attributes;
    };
    std::vector<Received> received;

    explicit FakeWorkstation(const char* name = "Arrangio/Main", const char* cat = "DAW", const char* pid = "ar5")
    {
        ServerDescription description;
        description.name = name;
        description.cat = cat;
        description.pid = pid;
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_EQ(net().registerServer(&id, this, description, 0), kResultOk);
    }
    ~FakeWorkstation() { net().unregisterServer(this); }
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        // Blocks of a running fetch belong to the transfer manager, which passes them to the
        // Collector. They return early and so never show up in received.
        if (m.type == kTypeFileData || m.type == kTypeFileStatus)
            return files().handleEvent(nullptr, m);
        if (isAttributeMessageType(m.type)) {
            auto attributes = std::make_unique<MessageAttributes>();
            std::string error;
            EXPECT_TRUE(attributes->decode(m, error)) << error;
            const char* name = attributes->id();
            // Braced values are evaluated left to right, so name is copied into a string before
            // attributes is moved. A missing id is stored as an empty string.
            received.push_back({name ? name : "", m.sender, std::move(attributes)});
        }
        return 0;
    }
    std::vector<std::string> ids() const
    {
        std::vector<std::string> out;
        for (const auto& r : received)
            out.push_back(r.id);
        return out;
    }
    // Searches from the newest message back and gives null when none has that name. The result
    // belongs to received: it survives the vector growing, but not the entry being removed.
    const MessageAttributes* last(const char* name) const
    {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->id == name)
                return it->attributes.get();
        return nullptr;
    }
    void replyLocation(std::int32_t to, const std::string& folder)
    {
        MessageAttributes reply("FileLocationReply");
        reply.getOrAdd("targetFolder")->setString(folder.c_str());
        reply.sender = id;
        reply.receiver = to;
        AttributeMessage message(reply, kTypeJsonMessage);
        ASSERT_EQ(net().sendMessage(message.header(), 0), kResultOk);
    }
    // Returns at once, usually before anything has arrived; run passes until done is set before
    // reading bytes.
    std::shared_ptr<Fetch> fetch(std::int32_t from, const char* path, std::int32_t command = kCommandRetrieve,
                                 const char* second = "")
    {
        auto fetch = std::make_shared<Fetch>();
        auto* collector = new Collector;
        collector->fetch = fetch;
        FileRequestRecord request = makeFileRequest(id, from, command, path, second);
        EXPECT_EQ(files().requestFile(request, collector, 1), kResultOk);
        return fetch;
    }
};

// The dispatcher and the score window as the link sees them.
struct FakeHost final : Arrangio_link_host {
    // Set by bounce and never cleared here, not even by cancelRender: a test ends the render by
    // setting it to false.
    bool rendering = false;
    std::int32_t cancels = 0;
    std::vector<std::int32_t> bounces;
    // Empty until the link has said anything, which keeps "never told" apart from false.
    std::optional<bool> merge;
    bool isRendering() override { return rendering; }
    void cancelRender() override { ++cancels; }
    void bounce(UI_arrangio_link& link, std::int32_t kind, Score_document*, Score_part*, UI_state*) override
    {
        bounces.push_back(kind);
        rendering = true;
        // With a base name of Song, an audio send leaves Song.tapelog and Flute.wav and lists the
        // one asset; any other kind leaves Song.scrivex and an empty list. The files are there at
        // once, while isRendering still says true.
        if (kind == UI_arrangio_link::kSendAudio) {
            writeFile(link.exchangeFolder() / (toUtf8(link.baseName()) + ".tapelog"), "session");
            writeFile(link.mediaFolder() / "Flute.wav", "RIFF flute");
            link.setAssetList({"Media/Flute.wav"});
        } else {
            writeFile(link.exchangeFolder() / (toUtf8(link.baseName()) + ".scrivex"), "notes");
            link.setAssetList({});
        }
    }
    void setMergeIntoOpenDocument(bool value) override { merge = value; }
};

// 14 December 2026, noon local time.
inline std::time_t songDay()
{
    std::tm day{};
    day.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December.
    day.tm_mon = 11;
    day.tm_mday = 14;
    day.tm_hour = 12;
    // Lets mktime decide whether daylight saving applies in the local zone, so the hour stays
    // noon.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

class ArrangioLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setTransport(Transport::inProcess);
        ASSERT_EQ(net().startup(0), kResultOk);
        // mkdtemp overwrites the X's in place, so this must be a writable array. Each test gets a
        // folder of its own.
        char folder[] = "/tmp/arrangio-link-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        platform::CrashLog::instance().setEchoToStderr(false);
        platform::CrashLog_test_access::clear();
    }
    void TearDown() override
    {
        // The link goes first, while the network and the folder it works with still exist.
        m_link.reset();
        net().shutdown();
        std::filesystem::remove_all(m_folder);
    }
    // A second call builds the new link before the old one is destroyed, so both exist for a
    // moment. With prepare false the exchange is left unprepared.
    UI_arrangio_link& open(bool prepare = true)
    {
        m_link = std::make_unique<UI_arrangio_link>(m_host, &m_view, &m_transfers);
        // Folder and clock are set before prepareExchange, so the exchange is prepared with the
        // test's values in place.
        m_link->setTemporaryFolder(m_folder);
        m_link->setClock(songDay);
        if (prepare)
            m_link->prepareExchange(u"Song");
        m_link->buildContents(nullptr, nullptr);
        return *m_link;
    }
    // The panel window's request pass, which also follows a click at once.
    void requests()
    {
        if (m_link->m_want_edit) {
            // Cleared before the edit runs, so a request made during performEdit is kept for the
            // next pass.
            m_link->m_want_edit = false;
            m_link->performEdit(nullptr, nullptr, nullptr);
        }
    }
    // A click's request pass, then one timer pump and its request pass.
    void pass()
    {
        requests();
        m_link->refresh();
        requests();
    }
    // The condition is tested before the first pass, so one that already holds costs no pass.
    // After ten seconds it returns false without failing the test; the caller has to assert the
    // result.
    bool passUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pass();
            std::this_thread::yield();
        }
        return true;
    }
    // Passes until the link lists count workstations.
    void discover(std::size_t count)
    {
        // The count must match exactly: an extra workstation also runs into the time limit. A
        // failure here leaves discover but not the test that called it.
        ASSERT_TRUE(passUntil([&] { return m_link->servers().size() == count; }));
    }
    // Lets every message sent so far arrive.
    void settle()
    {
        // A fixed number of passes, which suits checks that nothing happens, where passUntil would
        // have no condition to wait for.
        for (int k = 0; k < 6; ++k)
            pass();
    }
    void choose(std::int32_t serverId)
    {
        m_pulldown = std::make_shared<UI_control_pulldown>(nullptr, 0, false);
        m_pulldown->addEntry(u"w", serverId);
        // The value is the server id, and its entry has to be there before it can be selected.
        m_pulldown->selectValue(serverId);
        m_link->setServerPulldown(m_pulldown);
    }
    // Opens the link, lets it find the one workstation and chooses it; remote:
    // the workstation is seen as on another computer.
    UI_arrangio_link& openWith(const FakeWorkstation& workstation, bool remote)
    {
        // Marked before the link opens, so the link never sees this workstation as local.
        if (remote)
            m_view.remote.insert(workstation.id);
        UI_arrangio_link& link = open();
        discover(1);
        choose(workstation.id);
        return link;
    }
    std::filesystem::path m_folder;
    // The link is given the host and both views without owning them, so they are declared before
    // it and destroyed after it.
    FakeHost m_host;
    NetworkView m_view;
    TransferView m_transfers;
    std::unique_ptr<UI_arrangio_link> m_link;
    std::shared_ptr<UI_control_pulldown> m_pulldown;
};

}  // namespace Korvanta::Farcon::link_tests
