// The web API v2 storage requests and the upload handler against the
// scripted TLS server, on a clock the test moves; the byte upload held back
// where the test drives its reports itself.
#include "cloud/base/class_list.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/variant.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/net/transfer_manager.h"
#include "cloud/service/storage_upload.h"
#include "cloud/service/web_api_v2.h"
#include "cloud/system/native_file_system.h"
#include "cloud/system/settings.h"
#include "cloud/system/system_information.h"
#include "tests/cloud/net/http_test_server.h"
#include "tests/cloud/net/test_authority.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace storage_upload_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;
namespace fs = std::filesystem;

std::int64_t gNow = 0;

std::int64_t testClock()
{
    return gNow;
}

std::string okJson(const std::string& json)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(json.size()) +
           "\r\nConnection: close\r\n\r\n" + json;
}

const std::string kCreated =
    okJson(R"({"resultCode":"OK","response":{"uploadUrl":"https://localhost:$PORT/put","assetId":"a1"}})");

bool pumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        SignalHandler::instance().flush(nullptr);
        std::this_thread::yield();
    }
    return true;
}

std::vector<std::string> progressOf(const std::vector<std::string>& requests)
{
    std::vector<std::string> percents;
    for (const std::string& request : requests) {
        if (request.rfind("POST /v2/user/storage/update_progress ", 0) != 0)
            continue;
        const std::size_t at = request.find("percentDone=");
        percents.push_back(at == std::string::npos ? "?" : request.substr(at + 12, request.find('&', at) - at - 12));
    }
    return percents;
}

// Holds the server's one serving thread in its TLS accept: later connections wait.
class Blocker {
public:
    explicit Blocker(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Blocker() { release(); }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool connected = false;

private:
    int m_fd = -1;
};

// Stands in for a transfer when the handler is started by hand: its
// observer notes the code of "uploadComplete".
class RecordingTransfer final : public Object, public ITransfer {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Object::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void notify(ISubject*, Message* message) override
    {
        if (message->matches("uploadComplete") && message->argCount() > 0)
            ended = message->arg(0).intValue();
    }

    std::int32_t getState() const override { return kTransferRunning; }
    void addListener(ITransferListener*) override {}
    void removeListeners() override {}
    std::int32_t getDirection() const override { return kTransferUpload; }
    const String& getFileName() const override { return m_text; }
    std::int64_t getFileSize() const override { return 0; }
    const String& getSourceTitle() const override { return m_text; }
    void setSourceTitle(const String&) override {}
    const String& getDestinationTitle() const override { return m_text; }
    void setDestinationTitle(const String&) override {}
    const IUrl& getSource() const override { return m_url; }
    const IUrl& getDestination() const override { return m_url; }
    IWebCredentials* getCredentials() const override { return nullptr; }
    double getProgress() const override { return 0; }
    double getSpeed() const override { return 0; }
    bool isChunked() const override { return false; }
    bool isNameFromResponse() const override { return false; }
    void setUserObject(IUnknown*) override {}
    IUnknown* getUserObject() const override { return nullptr; }
    const DateTime& getTimestamp() const override { return m_time; }
    Result relocate(const IUrl&) override { return kResultUnexpected; }

    std::optional<std::int64_t> ended;

private:
    String m_text;
    Url m_url;
    DateTime m_time;
};

class StorageUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cloud-storage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root + "/home");
        const char* home = getenv("HOME");
        m_home = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        setenv("HOME", (root + "/home").c_str(), 1);
        information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
        m_information = getSystemInformation();
        setSystemInformation(&information);
        m_fileSystem = getFileSystem();
        setFileSystem(&NativeFileSystem::instance());
        ClassList& classes = Kernel::instance().classList();
        if (classes.findByName("WebTransfer") == nullptr)
            classes.add(Transfer::metaClassRecord());
        if (classes.findByName("Section") == nullptr)
            classes.add(Settings::Section::metaClassRecord());
        gNow = 1000;
        setUploadClock(&testClock);
        server = new Server;
        server->setLocale(CString("de"));
    }
    void TearDown() override
    {
        SignalHandler::instance().flush(nullptr);
        TransferManager::instance().removeAll(true);
        server->release();
        setUploadClock(nullptr);
        setSystemInformation(m_information);
        setFileSystem(m_fileSystem);
        if (m_home)
            setenv("HOME", m_home->c_str(), 1);
        else
            unsetenv("HOME");
        std::error_code error;
        fs::remove_all(root, error);
    }

    void pointAt(const ScriptedServer& http)
    {
        ASSERT_TRUE(
            server->setBaseUrl(Url(String(("https://localhost:" + std::to_string(http.port()) + "/v2").c_str()))));
    }
    Url file(std::size_t bytes)
    {
        const std::string path = root + "/song.mscz";
        std::ofstream(path) << std::string(bytes, 'x');
        Url url;
        url.fromPosixPath(path.c_str(), kUrlFile);
        return url;
    }
    Transfer* upload(std::size_t bytes)
    {
        UploadRequest request;
        request.token = String("tok");
        request.categoryId = String("scores");
        return server->uploadFile(file(bytes), request);
    }
    static UploadHandler& handlerOf(Transfer& transfer) { return *static_cast<UploadHandler*>(transfer.handler()); }
    static void progress(UploadHandler& handler, double fraction)
    {
        Variant value;
        value.setFloat(fraction);
        Message message("progressNotify", value);
        handler.notify(nullptr, &message);
    }

    std::string root;
    LinuxSystemInformation information;
    Server* server = nullptr;

private:
    std::optional<std::string> m_home;
    ISystemInformation* m_information = nullptr;
    IFileSystem* m_fileSystem = nullptr;
};

TEST_F(StorageUpload, RequestsLeaveOutEmptyFieldsAndSendBigSizes)
{
    ScriptedServer http({{okJson(R"({"resultCode":"OK","response":{}})"), Step::After::close},
                         {okJson(R"({"resultCode":"OK","response":[]})"), Step::After::close}},
                        &cloud_test::localhostCredential());
    pointAt(http);
    AssetDescriptor asset;
    asset.token = String("tok");
    asset.categoryId = String("scores");
    asset.fileName = String("big.bin");
    asset.extension = String("bin");
    asset.mimeType = String("application/octet-stream");
    asset.fileSize = 5000000000LL;
    IAsyncOperation* created = server->requestAssetCreation(asset);
    ASSERT_TRUE(pumpUntil([&] { return created->getState() >= IAsyncOperation::kStateCompleted; }));
    created->release();
    StorageQuery query;
    query.token = String("tok");
    query.categoryId = String("scores");
    IAsyncOperation* listed = server->requestStorageList(query);
    ASSERT_TRUE(pumpUntil([&] { return listed->getState() >= IAsyncOperation::kStateCompleted; }));
    listed->release();
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string body = requests[0].substr(requests[0].find("\r\n\r\n") + 4);
    EXPECT_EQ(body, "categoryId=scores&fileName=big%2Ebin&extension=bin&mimeType=application%2Foctet%2Dstream&"
                    "fileSize=5000000000&access%5Ftoken=tok&language=de");
    EXPECT_EQ(requests[1].rfind("GET /v2/user/storage?categoryId=scores&access_token=tok&language=de HTTP/1.1", 0), 0u)
        << requests[1];
    EXPECT_EQ(server->getStorageSizeLimit(), 5368709120LL);
    Url download;
    AssetLocation location;
    location.token = String("tok");
    location.categoryId = String("scores");
    location.assetId = String("a1");
    server->makeAssetDownloadUrl(download, location);
    String text;
    download.getUrl(text, true);
    CString ascii;
    ascii.appendString(text, kEncodingUtf8);
    EXPECT_EQ(
        std::string(ascii.chars()).find("/v2/user/storage/download?categoryId=scores&assetId=a1&access_token=tok"),
        std::string("https://localhost:").size() + std::to_string(http.port()).size());
}

TEST_F(StorageUpload, AnUploadCreatesPutsAndReports100BeforeSuccess)
{
    // Every step answers the same: the create-asset reply serves the PUT and the reports too.
    ScriptedServer http(std::vector<Step>(8, Step{kCreated, Step::After::close}), &cloud_test::localhostCredential());
    pointAt(http);
    Transfer* transfer = upload(3000);
    ASSERT_NE(transfer, nullptr);
    ASSERT_EQ(TransferManager::instance().addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent), kResultOk);
    ASSERT_TRUE(pumpUntil([&] { return transfer->getState() >= kTransferCompleted; }));
    EXPECT_EQ(transfer->getState(), kTransferCompleted);
    const auto requests = http.requests();
    ASSERT_GE(requests.size(), 3u) << (requests.empty() ? std::string() : requests.back());
    EXPECT_EQ(requests[0].rfind("POST /v2/user/storage/create_asset ", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("fileName=song%2Emscz"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("fileSize=3000&"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[1].rfind("PUT /put ", 0), 0u) << requests[1];
    EXPECT_NE(requests[1].find("Content-Type: application/octet-stream\r\n"), std::string::npos);
    const auto percents = progressOf(requests);
    ASSERT_FALSE(percents.empty());
    // The clock stands still: at most the first report, then the final one.
    EXPECT_LE(percents.size(), 2u);
    EXPECT_EQ(percents.back(), "100");
    transfer->release();
}

TEST_F(StorageUpload, ReportsAreThrottledAndNeverOverlap)
{
    // The bytes go to a server held by the blocker: they wait while the test reports.
    ScriptedServer bytes({{okJson("{}"), Step::After::close}}, &cloud_test::localhostCredential());
    Blocker blocker(bytes.port());
    ASSERT_TRUE(blocker.connected);
    const std::string created = okJson(R"({"resultCode":"OK","response":{"uploadUrl":"https://localhost:)" +
                                       std::to_string(bytes.port()) + R"(/put","assetId":"a1"}})");
    std::vector<Step> script(8, Step{okJson(R"({"resultCode":"OK"})"), Step::After::close});
    script[0].reply = created;
    ScriptedServer http(script, &cloud_test::localhostCredential());
    pointAt(http);
    Transfer* transfer = upload(100);
    UploadHandler& handler = handlerOf(*transfer);
    ASSERT_EQ(TransferManager::instance().addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent), kResultOk);
    ASSERT_TRUE(pumpUntil([&] { return handler.isUploading(); }));
    const auto reportsSent = [&] { return progressOf(http.requests()).size(); };

    progress(handler, 0.1);  // the first notification always reports
    EXPECT_TRUE(handler.hasRequestInFlight());
    gNow = 1000 + 6000;
    progress(handler, 0.3);  // due, but one is in flight
    ASSERT_TRUE(pumpUntil([&] { return !handler.hasRequestInFlight(); }));
    EXPECT_EQ(reportsSent(), 1u);
    gNow = 1000 + 4999;
    progress(handler, 0.4);  // 4999 ms after the first report: too early
    EXPECT_FALSE(handler.hasRequestInFlight());
    gNow = 1000 + 5000;
    progress(handler, 0.999);  // 5000 ms: due, and 0.999 is 99
    ASSERT_TRUE(pumpUntil([&] { return !handler.hasRequestInFlight(); }));
    EXPECT_EQ(transfer->getState(), kTransferRunning);
    // The bytes go through now; their own reports come within the same 5 s.
    blocker.release();
    ASSERT_TRUE(pumpUntil([&] { return transfer->getState() >= kTransferCompleted; }));
    EXPECT_EQ(transfer->getState(), kTransferCompleted);
    // The first notification may be the byte upload's own start report (0).
    const auto percents = progressOf(http.requests());
    ASSERT_EQ(percents.size(), 3u);
    EXPECT_TRUE(percents[0] == "10" || percents[0] == "0") << percents[0];
    EXPECT_EQ(percents[1], "99");
    EXPECT_EQ(percents[2], "100");
    ASSERT_EQ(bytes.requests().size(), 1u);
    EXPECT_EQ(bytes.requests()[0].rfind("PUT /put ", 0), 0u);
    transfer->release();
}

TEST_F(StorageUpload, AnUploadWithoutAWebUploadUrlFailsAndSendsNoBytes)
{
    const std::vector<std::string> replies = {
        okJson(R"({"resultCode":"OK","response":{"uploadUrl":"","assetId":"a1"}})"),
        okJson(R"({"resultCode":"OK","response":{"uploadUrl":"local://$APPSETTINGS/x","assetId":"a1"}})"),
        okJson(R"({"resultCode":"OK","response":{"uploadUrl":"file:///etc/passwd","assetId":"a1"}})"),
        okJson(R"({"resultCode":"Failed","response":"no"})"),
    };
    // A file where the local upload URL points stays as it was.
    Url local;
    ASSERT_TRUE(information.resolveLocation(local, Url(String("local://$APPSETTINGS/x"))));
    char localPath[1024];
    ASSERT_TRUE(local.toPosixPath(localPath, sizeof localPath));
    fs::create_directories(fs::path(localPath).parent_path());
    std::ofstream(localPath) << "kept";
    const auto contents = [&] {
        std::ifstream in(localPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        ScriptedServer http({{reply, Step::After::close}, {reply, Step::After::close}},
                            &cloud_test::localhostCredential());
        pointAt(http);
        Transfer* transfer = upload(100);
        ASSERT_EQ(TransferManager::instance().addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent),
                  kResultOk);
        ASSERT_TRUE(pumpUntil([&] { return transfer->getState() >= kTransferCompleted; }));
        EXPECT_EQ(transfer->getState(), kTransferFailed);
        EXPECT_FALSE(handlerOf(*transfer).isUploading());
        EXPECT_EQ(http.requests().size(), 1u);
        // Started by hand, the handler tells its transfer the unspecified failure.
        auto* recording = new RecordingTransfer;
        auto* bytes = new MemoryStream;
        bytes->write("xyz", 3);
        bytes->seek(0, kSeekSet);
        UploadHandler& handler = handlerOf(*transfer);
        ASSERT_EQ(handler.start(recording, bytes), kResultOk);
        ASSERT_TRUE(pumpUntil([&] { return recording->ended.has_value(); }));
        EXPECT_EQ(*recording->ended, static_cast<std::int32_t>(0x80004005u));
        EXPECT_FALSE(handler.isUploading());
        EXPECT_EQ(http.requests().size(), 2u) << "the create request only, no PUT";
        EXPECT_EQ(bytes->tell(), 0) << "the bytes were not read";
        EXPECT_EQ(contents(), "kept");
        handler.stop(recording);
        bytes->release();
        recording->release();
        transfer->release();
    }
}

TEST_F(StorageUpload, StopDuringTheByteUploadCancelsIt)
{
    ScriptedServer http(std::vector<Step>(4, Step{kCreated, Step::After::close}), &cloud_test::localhostCredential());
    pointAt(http);
    Transfer* transfer = upload(8 << 20);
    UploadHandler& handler = handlerOf(*transfer);
    ASSERT_EQ(TransferManager::instance().addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent), kResultOk);
    ASSERT_TRUE(pumpUntil([&] { return handler.isUploading(); }));
    ASSERT_EQ(TransferManager::instance().cancelTransfer(static_cast<ITransfer*>(transfer)), kResultOk);
    EXPECT_FALSE(handler.isUploading());
    EXPECT_FALSE(handler.hasRequestInFlight());
    EXPECT_TRUE(handler.assetId().isEmpty());
    const std::size_t seen = http.requests().size();
    progress(handler, 0.5);
    for (int round = 0; round < 100; ++round)
        SignalHandler::instance().flush(nullptr);
    EXPECT_FALSE(handler.hasRequestInFlight());
    // At most the first report, sent before the stop.
    EXPECT_LE(progressOf(http.requests()).size(), 1u);
    EXPECT_LE(http.requests().size(), seen + 1) << "at most the PUT that was on its way";
    transfer->release();
}

}  // namespace storage_upload_test
