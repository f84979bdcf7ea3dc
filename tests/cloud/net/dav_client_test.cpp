// The WebDAV client against the scripted TLS server: the requests it sends
// byte for byte and what it reads from scripted replies.
#include "cloud/base/attributes.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_parser.h"
#include "cloud/net/dav_client.h"
#include "cloud/net/web_service.h"
#include "http_test_server.h"
#include "test_authority.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dav_client_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;

Step reply(const std::string& body, const char* status = "207 Multi-Status")
{
    return {std::string("HTTP/1.1 ") + status + "\r\nContent-Type: application/xml\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body,
            Step::After::keep};
}

Step empty(const char* status = "204 No Content")
{
    return {std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\n\r\n", Step::After::keep};
}

// A client connected to the server over TLS.
DAVClient* connected(const ScriptedServer& server)
{
    auto* client = new DAVClient;
    EXPECT_EQ(client->connect(String(("localhost:" + std::to_string(server.port())).c_str())), kResultOk);
    return client;
}

std::string headerOf(const std::string& request, const std::string& name)
{
    const std::size_t at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return "<none>";
    const std::size_t start = at + 4 + name.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

std::string bodyOf(const std::string& request)
{
    const std::size_t at = request.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : request.substr(at + 4);
}

const std::string kNs = kDavExtensionNamespace;

TEST(DavClientSetUp, SecureWithoutRedirectsAndTheWebServicesDavAnswer)
{
    DAVClient client;
    EXPECT_TRUE(client.isSecure());
    EXPECT_FALSE(client.followsRedirects());
    EXPECT_EQ(client.createFolder(String("/x")), kResultUnexpected);
    EXPECT_EQ(client.getDirectory(String("/x")), nullptr);
    EXPECT_FALSE(client.isLocked(String("/x")));
    EXPECT_EQ(client.unlock(String("/x")), kResultOk);
    Attributes list;
    EXPECT_EQ(client.getProperties(String("/x"), &list), kResultUnexpected);
    WebVolumeInfo volume;
    EXPECT_EQ(client.getVolumeInfo(String("/x"), volume), kResultFailed);
    for (const Iid& iid :
         {kIidWebFileClient, kIidWebPropertyClient, kIidWebShareClient, kIidWebLockClient, kIidWebClient}) {
        IUnknown* face = nullptr;
        ASSERT_EQ(client.queryInterface(iid, reinterpret_cast<void**>(&face)), kResultOk);
        face->release();
    }
    IWebClient* made = WebService::instance()->createClient("dav");
    ASSERT_NE(made, nullptr);
    IWebFileClient* files = nullptr;
    EXPECT_EQ(made->queryInterface(kIidWebFileClient, reinterpret_cast<void**>(&files)), kResultOk);
    files->release();
    made->release();
}

TEST(DavClientListing, ReadsTheMembersOfAFolder)
{
    cloud_test::trustedAuthority();
    const std::string listing =
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:k=\"" + kNs +
        "\">"
        "<D:response><D:href>/dav/folder/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
        "</D:resourcetype></D:prop></D:propstat></D:response>"
        "<D:response><D:href>/dav/folder/My%20File.txt/</D:href><D:propstat><D:prop>"
        "<D:creationdate>2016-03-01T10:20:30Z</D:creationdate>"
        "<D:getlastmodified>Tue, 01 Mar 2016 10:20:30 GMT</D:getlastmodified>"
        "<D:getcontentlength>1234</D:getcontentlength><D:getcontenttype>text/plain</D:getcontenttype>"
        "<D:resourcetype/><k:flags>5</k:flags><D:collection/></D:prop></D:propstat></D:response>"
        "<D:response><D:href>/dav/folder/sub</D:href><D:propstat><D:prop>"
        "<D:getlastmodified>Tue, 01 Foo 2016 10:20:30 GMT</D:getlastmodified>"
        "<D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat></D:response>"
        "<D:response><D:href>local://$APPSETTINGS/x</D:href></D:response>"
        "</D:multistatus>";
    const std::string single = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>"
                               "<D:href>/dav/empty/</D:href></D:response></D:multistatus>";
    ScriptedServer server({reply(listing), reply(single), reply("", "404 Not Found")},
                          &cloud_test::localhostCredential());
    DAVClient* client = connected(server);

    IWebFileInfoList* list = client->getDirectory(String("/dav/folder/"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->countEntries(), 3);
    const WebFileInfo& file = *list->getEntry(0);
    EXPECT_EQ(cloud_test::narrow(file.name), "My File.txt");
    EXPECT_EQ(file.flags, 0x1 | 0x2 | 5);
    EXPECT_EQ(file.size, 1234);
    EXPECT_EQ(file.isFolder, 0);
    EXPECT_EQ(cloud_test::narrow(file.contentType), "text/plain");
    for (const DateTime& time : {file.created, file.modified}) {
        EXPECT_EQ(cloud_test::narrow(DateTime::toString(time)), "2016/03/01 10:20:30.000");
    }
    const WebFileInfo& folder = *list->getEntry(1);
    EXPECT_EQ(cloud_test::narrow(folder.name), "sub");
    EXPECT_EQ(folder.isFolder, 1);
    EXPECT_EQ(folder.modified.month, 1);
    EXPECT_EQ(cloud_test::narrow(list->getEntry(2)->name), "x");

    // A listed href from outside carries the remote-origin mark: its download is refused.
    IAttributeList* options = list->getEntryOptions(2);
    ASSERT_NE(options, nullptr);
    Variant href;
    ASSERT_TRUE(options->getAttribute(href, "href"));
    EXPECT_EQ(cloud_test::narrow(href.asString()), "local://$APPSETTINGS/x");
    auto* target = new MemoryStream;
    EXPECT_EQ(WebService::instance()->download(Url(href.asString()), target, nullptr, options, nullptr, nullptr),
              kResultFailed);
    EXPECT_EQ(target->getSize(), 0);
    target->release();
    list->release();

    IWebFileInfoList* none = client->getDirectory(String("/dav/empty/"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->countEntries(), 0);
    none->release();
    EXPECT_EQ(client->getDirectory(String("/dav/gone/")), nullptr);

    const std::vector<std::string> sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].rfind("PROPFIND /dav/folder/ HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(headerOf(sent[0], "Depth"), "1");
    EXPECT_EQ(headerOf(sent[0], "Content-Type"), "application/xml; charset=\"utf-8\"");
    EXPECT_EQ(bodyOf(sent[0]),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\" xmlns:kvt=\"" + kNs +
                  "\" ><D:prop><D:creationdate/><D:getlastmodified/><D:getcontentlength/><D:getcontenttype/>"
                  "<D:getetag/><D:resourcetype/><kvt:flags/></D:prop></D:propfind>");
    client->release();
}

TEST(DavClientProperties, BodiesAndTheirReplies)
{
    const std::string props = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:k=\"" + kNs +
                              "\"><D:response><D:propstat><D:prop><D:getetag> \"x\" </D:getetag><k:color>red"
                              "</k:color><D:getcontenttype></D:getcontenttype></D:prop></D:propstat>"
                              "</D:response></D:multistatus>";
    const std::string quota = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:propstat>"
                              "<D:prop><D:quota-available-bytes>300</D:quota-available-bytes>"
                              "<D:quota-used-bytes>100</D:quota-used-bytes></D:prop></D:propstat></D:response>"
                              "</D:multistatus>";
    ScriptedServer server({reply(""), reply(""), reply(props), reply(quota), reply(""), reply("", "403 Forbidden")},
                          &cloud_test::localhostCredential());
    DAVClient* client = connected(server);
    Attributes set;
    set.setString("DAV::displayname", String("A"));
    set.setString("color", String("a<b"));
    EXPECT_EQ(client->setProperties(String("/p"), &set), kResultOk);
    Attributes names;
    names.setString("DAV::displayname", String());
    EXPECT_EQ(client->removeProperties(String("/p"), &names), kResultOk);
    Attributes wanted;
    wanted.setString("DAV::getetag", String());
    wanted.setString("DAV::getcontenttype", String("kept"));
    EXPECT_EQ(client->getProperties(String("/p"), &wanted), kResultOk);
    EXPECT_EQ(cloud_test::narrow(wanted.getString("DAV::getetag")), "\"x\"");
    EXPECT_EQ(cloud_test::narrow(wanted.getString("color")), "red");
    EXPECT_EQ(cloud_test::narrow(wanted.getString("DAV::getcontenttype")), "kept");
    WebVolumeInfo volume;
    EXPECT_EQ(client->getVolumeInfo(String("/"), volume), kResultOk);
    EXPECT_EQ(volume.freeBytes, 300);
    EXPECT_EQ(volume.totalBytes, 400);
    EXPECT_EQ(volume.flags, 0x300);
    EXPECT_EQ(client->addShare(String("/p"), String("guest"), kShareRead | kShareDelete), kResultOk);
    // A refused request still answers kResultOk for property changes.
    EXPECT_EQ(client->removeShare(String("/p"), String("guest::rd")), kResultOk);
    EXPECT_EQ(client->getLastStatus(), 403);

    const std::vector<std::string> sent = server.requests();
    ASSERT_EQ(sent.size(), 6u);
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
    EXPECT_EQ(bodyOf(sent[0]), head + "<D:propertyupdate xmlns:D=\"DAV:\" xmlns:kvt=\"" + kNs +
                                   "\" ><D:set><D:prop><D:displayname>A</D:displayname><kvt:color>a&lt;b"
                                   "</kvt:color></D:prop></D:set></D:propertyupdate>");
    EXPECT_EQ(sent[0].rfind("PROPPATCH /p HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(headerOf(sent[0], "Depth"), "0");
    EXPECT_EQ(bodyOf(sent[1]), head + "<D:propertyupdate xmlns:D=\"DAV:\" xmlns:kvt=\"" + kNs +
                                   "\" ><D:remove><D:prop><kvt:DAV::displayname/></D:prop></D:remove>"
                                   "</D:propertyupdate>");
    EXPECT_EQ(bodyOf(sent[2]), head + "<D:propfind xmlns:D=\"DAV:\" xmlns:kvt=\"" + kNs +
                                   "\"><D:prop><D:getetag/></D:prop><D:prop><D:getcontenttype/></D:prop>"
                                   "</D:propfind>");
    EXPECT_NE(bodyOf(sent[4]).find("<kvt:sharesadd>guest::rd</kvt:sharesadd>"), std::string::npos);
    client->release();
}

TEST(DavClientLocks, TokensOwnersAndTheIfHeader)
{
    const auto lockReply = [](const std::string& owner) {
        return reply("<?xml version=\"1.0\"?><D:prop xmlns:D=\"DAV:\"><D:lockdiscovery><D:activelock>"
                     "<D:owner><D:href>" +
                         owner +
                         "</D:href></D:owner><D:locktoken><D:href>"
                         "&lt;opaquelocktoken:1234&gt;</D:href></D:locktoken></D:activelock></D:lockdiscovery>"
                         "</D:prop>",
                     "200 OK");
    };
    // A first server only learns the owner text: a reply naming another owner is refused.
    ScriptedServer first({lockReply("{someone-else}")}, &cloud_test::localhostCredential());
    DAVClient* client = connected(first);
    EXPECT_EQ(client->lock(String("/doc.txt")), kResultFailed);
    EXPECT_EQ(client->lockCount(), 0u);
    const std::string owner = cloud_test::narrow(client->lockOwner());
    ASSERT_EQ(owner.size(), 38u);
    EXPECT_EQ(owner.front(), '{');
    EXPECT_EQ(owner.back(), '}');
    EXPECT_EQ(owner.find_first_of("abcdef"), std::string::npos);
    const std::vector<std::string> lockSent = first.requests();
    ASSERT_EQ(lockSent.size(), 1u);
    EXPECT_EQ(headerOf(lockSent[0], "Timeout"), "Second-3600");
    EXPECT_EQ(headerOf(lockSent[0], "Depth"), "1");
    EXPECT_EQ(bodyOf(lockSent[0]),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/>"
              "</D:lockscope><D:locktype><D:write/></D:locktype><D:owner><D:href>" +
                  owner + "</D:href></D:owner></D:lockinfo>");

    ScriptedServer server({lockReply(owner), empty(), empty(), empty(), empty(), empty()},
                          &cloud_test::localhostCredential());
    EXPECT_EQ(client->connect(String(("localhost:" + std::to_string(server.port())).c_str())), kResultOk);
    EXPECT_EQ(client->lock(String("/doc.txt")), kResultOk);
    EXPECT_EQ(cloud_test::narrow(client->lockOwner()), owner);
    EXPECT_EQ(client->lockCount(), 1u);
    EXPECT_EQ(client->deleteResource(String("/doc.txt")), kResultOk);
    EXPECT_EQ(client->deleteResource(String("/DOC.txt")), kResultOk);
    EXPECT_EQ(client->copyResource(String("/doc.txt/"), String()), kResultOk);
    EXPECT_EQ(client->unlock(String("/never.txt")), kResultOk);
    EXPECT_EQ(client->unlock(String("/doc.txt")), kResultOk);
    EXPECT_EQ(client->lockCount(), 0u);
    EXPECT_EQ(client->moveResource(String("/a"), String("https://localhost/b")), kResultOk);

    const std::vector<std::string> sent = server.requests();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(headerOf(sent[1], "If"), "(<opaquelocktoken:1234>)");
    EXPECT_EQ(headerOf(sent[1], "Depth"), "0");
    EXPECT_EQ(headerOf(sent[2], "If"), "<none>");
    EXPECT_EQ(headerOf(sent[3], "If"), "<none>");
    EXPECT_EQ(headerOf(sent[3], "Destination"), "<none>");
    EXPECT_EQ(headerOf(sent[3], "Depth"), "infinity");
    // The unlock of the never-locked path sent nothing: the next is the real one.
    EXPECT_EQ(sent[4].rfind("UNLOCK /doc.txt HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(headerOf(sent[4], "Lock-Token"), "<opaquelocktoken:1234>");
    EXPECT_EQ(headerOf(sent[4], "Depth"), "<none>");
    EXPECT_EQ(headerOf(sent[5], "Destination"), "https://localhost/b");

    // Another client has its own owner.
    ScriptedServer other({lockReply("x")}, &cloud_test::localhostCredential());
    DAVClient* second = connected(other);
    second->lock(String("/doc.txt"));
    EXPECT_NE(cloud_test::narrow(second->lockOwner()), owner);
    second->release();
    client->release();
}

TEST(DavReplyReading, DatesAndHeaderText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"2016-03-01T10:20:30Z", "2016/03/01 10:20:30.000"},
        {"Tue, 01 Mar 2016 10:20:30 GMT", "2016/03/01 10:20:30.000"},
        {"Tue, 01 Foo 2016 10:20:30 GMT", "2016/01/01 10:20:30.000"},
        {"2016-", "2016/01/01 00:00:00.000"},
        {"x", "0000/01/00 00:00:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cloud_test::narrow(DateTime::toString(Dav::parseDate(c.text))), c.expected) << c.text;
    // A reply nested past the parser's depth limit ends the reading, keeping what came before it.
    std::string deep = "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:propstat><D:prop><D:getetag>e</D:getetag>";
    for (int i = 0; i < kXmlMaxDepth + 10; ++i)
        deep += "<D:x>";
    auto* stream = new MemoryStream;
    stream->write(deep.data(), static_cast<std::int32_t>(deep.size()));
    Attributes read;
    EXPECT_EQ(Dav::readProperties(*stream, read), kResultFalse);
    EXPECT_EQ(cloud_test::narrow(read.getString("DAV::getetag")), "e");
    std::vector<WebFileInfo> list;
    std::vector<String> hrefs;
    EXPECT_EQ(Dav::readResponses(*stream, true, nullptr, &list, &hrefs), kResultFalse);
    EXPECT_TRUE(list.empty());
    stream->release();

    // Blanks and line ends never reach the request line or a header.
    EXPECT_EQ(Dav::asciiOf(String("/a b\r\nX: y")), "/a%20b%0D%0AX:%20y");
}

}  // namespace dav_client_test
