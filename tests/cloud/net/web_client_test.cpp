// Web credentials, clients, the protocol registry and remote file entries.
#include "cloud/base/attributes.h"
#include "cloud/io/news_reader.h"
#include "cloud/net/web_client.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_file_info.h"
#include "cloud/net/web_service.h"

#include <gtest/gtest.h>

#include <string>

namespace web_client_test {

using namespace Zyn;

// A protocol of a given name whose clients are plain web clients.
class TestProtocol final : public WebClientProtocol {
public:
    explicit TestProtocol(const char* name) : WebClientProtocol(name) {}
    // The returned client carries one reference that belongs to the caller, which ends it with
    // release().
    IWebClient* createClient() override { return new WebClient; }
};

TEST(CloudWebCredentials, KeepTextsAndCopyAttributesBothWays)
{
    auto* credentials = new WebCredentials;
    EXPECT_TRUE(credentials->getUserName().isEmpty());

    // The leftover entry shows that getAttributes replaces what the target held instead of adding
    // to it.
    Attributes target;
    target.setInt("stale", 1);
    // No own set: the target is emptied, and none is made.
    credentials->getAttributes(&target);
    EXPECT_TRUE(target.isEmpty());
    EXPECT_FALSE(credentials->hasOwnAttributes());

    credentials->setCredentials(String("user"), String("secret"), String("extra"));
    EXPECT_EQ(credentials->getUserName().compare(String("user")), 0);
    EXPECT_EQ(credentials->getPassword().compare(String("secret")), 0);
    EXPECT_EQ(credentials->getAdditionalText().compare(String("extra")), 0);

    // The caller's set is emptied right after it is handed over, and the key still comes back, so
    // the credentials do not depend on what the caller later does with its own object.
    Attributes given;
    given.setString("ServiceURL", String("https://example.org"));
    credentials->setAttributes(&given);
    given.removeAll();
    credentials->getAttributes(&target);
    EXPECT_TRUE(target.contains("ServiceURL"));
    EXPECT_EQ(target.countAttributes(), 1);

    // A copy shares the set.
    auto* copy = static_cast<WebCredentials*>(credentials->clone());
    // The first owner goes away before the copy is read: the shared set and the password must stay
    // alive through the copy alone.
    credentials->release();
    Attributes fromCopy;
    copy->getAttributes(&fromCopy);
    EXPECT_TRUE(fromCopy.contains("ServiceURL"));
    EXPECT_EQ(copy->getPassword().compare(String("secret")), 0);
    copy->release();
}

TEST(CloudWebClient, ConnectAndDisconnectKeepCredentialsAndClearStatus)
{
    auto* client = new WebClient;
    auto* credentials = new WebCredentials;
    client->setCredentials(credentials);
    // One reference comes from new and stays with the test, the other belongs to the client.
    EXPECT_EQ(credentials->referenceCount(), 2);
    EXPECT_FALSE(client->isConnected());

    EXPECT_EQ(client->connect(String("example.org:8080")), kResultOk);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(client->server().compare(String("example.org:8080")), 0);
    // The status is set while connected so that the next calls show which of them clears it:
    // disconnect empties the server text but leaves 404 readable, and the following connect resets
    // it to 0.
    client->setLastStatus(404);
    EXPECT_EQ(client->disconnect(), kResultOk);
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(client->server().isEmpty());
    EXPECT_EQ(client->getLastStatus(), 404);
    EXPECT_EQ(client->connect(String("example.org")), kResultOk);
    EXPECT_EQ(client->getLastStatus(), 0);
    // The credentials belong to the client and not to one connection, so the same object is still
    // set after disconnecting and connecting again.
    EXPECT_EQ(client->credentials(), credentials);
    // The plain client keeps connection state but moves no data, so both transfer calls answer
    // that they are not implemented, even while connected and with null streams.
    EXPECT_EQ(client->download(String("/a"), nullptr, nullptr, nullptr), kResultNotImplemented);
    EXPECT_EQ(client->upload(CString(), nullptr, String("/a"), nullptr, CString(), nullptr), kResultNotImplemented);

    // A clone takes over the connected state and holds its own reference to the same credentials:
    // test, client and copy make 3. Releasing the copy leaves 2, and setting null credentials on
    // the client leaves the test's 1.
    auto* copy = static_cast<WebClient*>(client->clone());
    EXPECT_TRUE(copy->isConnected());
    EXPECT_EQ(credentials->referenceCount(), 3);
    copy->release();
    client->setCredentials(nullptr);
    EXPECT_EQ(credentials->referenceCount(), 1);
    credentials->release();
    client->release();
}

TEST(CloudWebClient, SimpleFileClientAnswersEveryFileOperationAsUnavailable)
{
    auto* client = new SimpleFileClient;
    void* face = nullptr;
    // One object answers for both interfaces. A successful query adds a reference, so the web face
    // is released at once and the file face at the end, apart from the client's own reference. The
    // cast from void* relies on the query having stored a pointer of exactly the requested
    // interface.
    ASSERT_EQ(client->queryInterface(kIidFileClient, &face), kResultOk);
    auto* files = static_cast<IFileClient*>(face);
    void* web = nullptr;
    ASSERT_EQ(client->queryInterface(kIidWebClient, &web), kResultOk);
    static_cast<IWebClient*>(web)->release();

    // The values start away from zero, so a getQuota that left them alone would show up as a sum
    // of 21.
    std::int64_t used = 7;
    std::int64_t available = 7;
    std::int64_t total = 7;
    // The quota is the exception among these calls: it succeeds and reports zeros, while the
    // others return kResultNotImplemented or, for the folder list, null.
    EXPECT_EQ(files->getQuota(used, available, total), kResultOk);
    EXPECT_EQ(used + available + total, 0);
    WebFileInfo info;
    EXPECT_EQ(files->getFileInfo(String("/a"), info), kResultNotImplemented);
    EXPECT_EQ(files->createFolder(String("/a")), kResultNotImplemented);
    EXPECT_EQ(files->listFolder(String("/")), nullptr);
    EXPECT_EQ(files->removeFile(String("/a")), kResultNotImplemented);
    EXPECT_EQ(files->copyFile(String("/b"), String("/a")), kResultNotImplemented);
    EXPECT_EQ(files->moveFile(String("/b"), String("/a")), kResultNotImplemented);
    files->release();
    client->release();
}

TEST(CloudWebService, ProtocolsOfOneNameKeepTheFirst)
{
    WebService* service = WebService::instance();
    ASSERT_NE(service, nullptr);
    // The service is one shared instance that may already hold protocols, so the counts below are
    // relative to this one.
    const std::int32_t before = service->countProtocols();
    auto* first = new TestProtocol("scrivo-test");
    auto* second = new TestProtocol("scrivo-test");
    first->registerProtocol();
    second->registerProtocol();
    // Both objects consider themselves registered, yet the service keeps just the first. The
    // reference counts tell them apart: 2 for the one the service holds, 1 for the one it passed
    // over.
    EXPECT_TRUE(first->isRegistered());
    EXPECT_TRUE(second->isRegistered());
    EXPECT_EQ(service->countProtocols(), before + 1);
    EXPECT_EQ(service->findProtocol("scrivo-test"), first);
    // This lookup compares names with their case.
    EXPECT_EQ(service->findProtocol("Scrivo-test"), nullptr);
    EXPECT_EQ(first->referenceCount(), 2);
    EXPECT_EQ(second->referenceCount(), 1);

    // Unregistering the duplicate clears its own flag but must not remove the first protocol,
    // although the two names are equal. Removal therefore goes by object and not by name.
    second->unregisterProtocol();
    EXPECT_FALSE(second->isRegistered());
    EXPECT_EQ(service->countProtocols(), before + 1);
    EXPECT_EQ(service->findProtocol("scrivo-test"), first);

    first->unregisterProtocol();
    EXPECT_EQ(service->countProtocols(), before);
    EXPECT_EQ(first->referenceCount(), 1);
    // Making clients does not need the registration; the protocol still works after the service
    // has given back its reference.
    IWebClient* client = first->createClient();
    EXPECT_FALSE(client->isConnected());
    client->release();
    first->release();
    second->release();
}

TEST(CloudWebService, FactoriesMakeReadersAndCredentials)
{
    WebService* service = WebService::instance();
    INewsReader* reader = service->createNewsReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getFeed(), nullptr);
    reader->release();
    IWebCredentials* credentials = service->createCredentials();
    ASSERT_NE(credentials, nullptr);
    EXPECT_TRUE(credentials->getUserName().isEmpty());
    credentials->release();
}

TEST(CloudWebFileInfo, NewEntriesHoldTheDefaults)
{
    const WebFileInfo entry;
    // Both dates begin at midnight on 1 January 1900, not at a zeroed date, so month and day are
    // valid numbers even in an untouched entry.
    for (const DateTime* date : {&entry.created, &entry.modified}) {
        EXPECT_EQ(date->year, 1900);
        EXPECT_EQ(date->month, 1);
        EXPECT_EQ(date->day, 1);
        EXPECT_EQ(date->hour + date->minute + date->second + date->millisecond, 0);
    }
    EXPECT_EQ(entry.size, 0);
    EXPECT_EQ(entry.isFolder, 0);
    EXPECT_TRUE(entry.name.isEmpty());
    EXPECT_EQ(WebFileInfo::defaultEntry().size, 0);
}

TEST(CloudWebFileInfo, ResizeRoundsToTheStepAndCutsTheCount)
{
    // The second argument is the step in which capacity grows. Twelve entries need three steps of
    // five, hence a capacity of 15 below.
    WebFileInfoArray array(0, 5);
    auto* attached = new WebCredentials;
    for (int i = 0; i < 12; ++i) {
        WebFileInfo entry;
        entry.name = String(("/file" + std::to_string(i)).c_str());
        entry.size = i;
        // Entry 3 alone carries an object, which makes it possible to follow one reference through
        // the growing and shrinking that follows.
        ASSERT_TRUE(array.add(entry, i == 3 ? attached->asUnknown() : nullptr));
    }
    EXPECT_EQ(array.count(), 12);
    EXPECT_EQ(array.capacity(), 15);
    EXPECT_EQ(attached->referenceCount(), 2);

    // Asking for 12 rounds up to 15, which is the present capacity, so neither entries nor
    // capacity change.
    EXPECT_TRUE(array.resize(12));
    EXPECT_EQ(array.capacity(), 15);
    EXPECT_EQ(array.count(), 12);

    // The request for 3 rounds up to 5, and the count is cut to that rounded capacity, not to 3.
    // Entries 0 to 4 survive and index 5 is already outside.
    EXPECT_TRUE(array.resize(3));
    EXPECT_EQ(array.capacity(), 5);
    EXPECT_EQ(array.count(), 5);
    EXPECT_EQ(array.entryAt(4)->size, 4);
    EXPECT_EQ(array.entryAt(4)->name.compare(String("/file4")), 0);
    EXPECT_EQ(array.entryAt(5), nullptr);
    EXPECT_EQ(array.entryAt(-1), nullptr);
    EXPECT_EQ(array.objectAt(3), attached->asUnknown());
    EXPECT_EQ(array.objectAt(2), nullptr);
    // Index 7 was a valid entry before the cut; now it answers null, as an index past the end
    // does.
    EXPECT_EQ(array.objectAt(7), nullptr);
    // The move kept exactly one reference in the array.
    EXPECT_EQ(attached->referenceCount(), 2);

    // Zero stays zero when rounded. Dropping the last entries also gives back the array's
    // reference to the attached object, from 2 to 1.
    EXPECT_TRUE(array.resize(0));
    EXPECT_EQ(array.count(), 0);
    EXPECT_EQ(array.capacity(), 0);
    EXPECT_EQ(attached->referenceCount(), 1);
    attached->release();
}

}  // namespace web_client_test
