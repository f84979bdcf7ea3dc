/*
 * Checks the sounds update against a local HTTPS server and folders of packs in a temporary
 * directory. The fixture registers a control that names the sounds folder and prepares the fetch
 * settings; the tests then point the feed address at a scripted server and compare the
 * availability, message and error text they get. The registered control and the settings are
 * global to the program, so TearDown resets both. The reading of the feed is tested at the end on
 * plain text, without a server.
 */
#include "ui/services/ui_update_sounds.h"

#include "../../cloud/net/http_test_server.h"
#include "../../cloud/net/test_authority.h"
#include "../../playback/quiet_control.h"
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kFeedPath[] = "/scrivo6/scrivo6-sounds.xml";

// Gives the sounds folder that the test has set. With an empty folder soundFolder returns false
// and leaves out as it was, which is how NoSoundsFolderFetchesNothing brings about its failure.
class Folder_control final : public Quiet_control {
public:
    bool soundFolder(ustring& out) const override
    {
        if (folder.empty())
            return false;
        out = folder;
        return true;
    }
    ustring folder;
};

// The length is counted from the body, so it fits whatever feed a test sends.
std::string okReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// With an empty argument this is still a valid feed, one that lists no files.
std::string feed(const std::string& files)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rezu_info>\n" + files + "</rezu_info>\n";
}

// Installed packs are sparse: a pack of 5,000,000,000 bytes costs nothing.
void makePack(const fs::path& path, std::uintmax_t size)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so its byte is in the file before
    // resize_file stretches it. The content is no real pack: the update check compares only names
    // and sizes.
    std::ofstream(path, std::ios::binary).put('r');
    fs::resize_file(path, size);
}

class SoundUpdates : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-sounds-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_sounds = pattern;
        m_control.folder = utf8StringToWide(m_sounds.string());
        // The program holds the address of a member of this fixture, so TearDown has to unregister
        // it before the fixture is destroyed.
        registerDispatcher(&m_control);
        // Runs before the line below reads the path of the authority file from the environment.
        cloud_test::trustedAuthority();
        m_settings.authorityFile = std::getenv("SSL_CERT_FILE");
        // Both limits are wide, 20 seconds each, so that a slow machine does not fail the tests;
        // the stalling test lowers the one for the transfer.
        m_settings.connectTimeoutMs = 20000;
        m_settings.transferTimeoutMs = 20000;
    }
    void TearDown() override
    {
        registerDispatcher(nullptr);
        setSoundUpdateSettings({});
        std::error_code ignored;
        fs::remove_all(m_sounds, ignored);
    }

    // Has to be called for each new server, since the address holds that server's host text. It
    // also hands over the rest of m_settings, so a test changes a limit before calling it.
    void point(const http_test::ScriptedServer& server)
    {
        m_settings.feedAddress = "https://" + server.hostText() + kFeedPath;
        setSoundUpdateSettings(m_settings);
    }

    // The check against a server that answers once with reply.
    bool check(const std::string& reply, bool& available, ustring& message, ustring& error,
               const cloud_test::Credential* credential = &cloud_test::localhostCredential())
    {
        // The server lives only for this call, so its requests are copied out before it goes.
        http_test::ScriptedServer server({{reply, http_test::Step::After::close}}, credential);
        point(server);
        const bool ok = checkSoundUpdates(available, message, error);
        m_requests = server.requests();
        return ok;
    }

    fs::path m_sounds;
    Folder_control m_control;
    Sound_update_settings m_settings;
    // What the server of the last check was asked; empty if the check gave up before fetching.
    std::vector<std::string> m_requests;
};

TEST_F(SoundUpdates, ComparesSizesOfBundledAndExpansionPacksByExactName)
{
    makePack(m_sounds / "Bundled" / "Piano.rezu", 1000);
    // This size does not fit in 32 bits. Cut to 32 bits it would become 705,032,704 and no longer
    // equal the size in the feed.
    makePack(m_sounds / "Bundled" / "Large.rezu", 5000000000ull);
    makePack(m_sounds / "Expansion" / "Strings Expansion.rezu", 2000);
    makePack(m_sounds / "S2" / "S2 Choir.rezu", 10);
    // This pack lies one folder too deep and is left out of the comparison, although its name is
    // in the feed.
    makePack(m_sounds / "Bundled" / "Old" / "Harp.rezu", 10);
    makePack(m_sounds / "Bundled" / "Organ.rezu", 10);
    makePack(m_sounds / "Bundled" / "Notes.txt", 10);
    // Any difference in size counts as an update, a smaller one too: 999 in the feed against 1000
    // on disk lists Piano.rezu. Organ.rezu has 10 bytes, so the entries 10 and then 11 leave it
    // out because the first counts, while "10x" reads as 0 and puts it in. The message follows the
    // folders, Bundled first, and not the order of the feed.
    const struct {
        const char* name;
        std::string files;
        bool available;
        const char16_t* message;
    } cases[] = {
        {"equal names and sizes",
         "<file name=\"Piano.rezu\" size=\"1000\"/><file name=\"Large.rezu\" size=\"5000000000\"/>"
         "<file name=\"Strings Expansion.rezu\" size=\"2000\"/>",
         false, u"All sounds are up to date."},
        {"one byte off a 64-bit size", "<file name=\"Large.rezu\" size=\"5000000001\"/>", true,
         u"Updated versions of these sounds are available:\nLarge.rezu"},
        {"S2 and sub-folders are not compared",
         "<file name=\"S2 Choir.rezu\" size=\"99\"/><file name=\"Harp.rezu\" size=\"99\"/>", false,
         u"All sounds are up to date."},
        {"a name in another case is no match", "<file name=\"piano.rezu\" size=\"1\"/>", false,
         u"All sounds are up to date."},
        {"only .rezu files", "<file name=\"Notes.txt\" size=\"1\"/>", false, u"All sounds are up to date."},
        {"bundled before expansion; a name seen twice keeps its first size",
         "<file name=\"Strings Expansion.rezu\" size=\"1\"/><file name=\"Piano.rezu\" size=\"999\"/>"
         "<file name=\"Organ.rezu\" size=\"10\"/><file name=\"Organ.rezu\" size=\"11\"/>"
         "<other name=\"Large.rezu\" size=\"1\"/>",
         true, u"Updated versions of these sounds are available:\nPiano.rezu\nStrings Expansion.rezu"},
        {"a size that is no number counts as 0", "<file name=\"Organ.rezu\" size=\"10x\"/>", true,
         u"Updated versions of these sounds are available:\nOrgan.rezu"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Starts as the opposite of what is expected, so a check that never sets it fails.
        bool available = !entry.available;
        ustring message, error;
        ASSERT_TRUE(check(okReply(feed(entry.files)), available, message, error)) << toUtf8(error);
        EXPECT_EQ(available, entry.available);
        EXPECT_EQ(message, entry.message);
        ASSERT_EQ(m_requests.size(), 1u);
        // rfind with position 0 looks only at the start, which makes this a test of the request
        // line.
        EXPECT_EQ(m_requests[0].rfind(std::string("GET ") + kFeedPath + " HTTP/1.1\r\n", 0), 0u) << m_requests[0];
    }
}

TEST_F(SoundUpdates, FailuresGiveTheirTexts)
{
    makePack(m_sounds / "Bundled" / "Piano.rezu", 1000);
    cloud_test::Credential otherAuthority, unverified;
    cloud_test::makeCredential(otherAuthority, "Unknown Authority", nullptr);
    // The certificate is for localhost, the right host, so the unknown authority is what makes it
    // fail.
    cloud_test::makeCredential(unverified, "localhost", &otherAuthority);
    // A reply with a bad status gives its response code, while a connection that fails gives an
    // error code. The second case arrives well and is proper XML, but has another root element.
    const struct {
        const char* name;
        std::string reply;
        const cloud_test::Credential* credential;
        const char16_t* error;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         &cloud_test::localhostCredential(), u"Sound updates could not be fetched (response code 404)."},
        {"no rezu_info", okReply("<?xml version=\"1.0\"?>\n<sounds><file name=\"Piano.rezu\" size=\"1\"/></sounds>"),
         &cloud_test::localhostCredential(), u"The sounds update data could not be parsed."},
        {"an unverified certificate", okReply(feed("")), &unverified,
         u"Sound updates could not be fetched (error code 60)."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Starts true, to show that a failed check sets it to false.
        bool available = true;
        ustring message, error;
        EXPECT_FALSE(check(entry.reply, available, message, error, entry.credential));
        EXPECT_FALSE(available);
        EXPECT_EQ(error, entry.error);
    }
}

TEST_F(SoundUpdates, AStallingServerEndsAtTheTimeOut)
{
    // Short enough to keep the test quick; point passes it on below.
    m_settings.transferTimeoutMs = 300;
    // Ten bytes of the hundred announced, then nothing.
    http_test::ScriptedServer server(
        {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<rezu_info", http_test::Step::After::keep}},
        &cloud_test::localhostCredential());
    point(server);
    // The body holds text beforehand, to show that a failed fetch leaves the caller's string alone
    // and does not store the ten bytes received.
    std::string body = "kept";
    ustring error;
    // The server keeps the connection open, so only the time limit can end this call.
    EXPECT_FALSE(fetchSoundsFeed(body, error));
    EXPECT_EQ(error, u"Sound updates could not be fetched (error code 28).");
    EXPECT_EQ(body, "kept");
}

TEST_F(SoundUpdates, AnEndlessBodyEndsAtTheCap)
{
    // The cap is 65,536 bytes, while the server sends over four million and announces a thousand
    // million. The error code 23 tells this end from the time-out, which gives 28.
    m_settings.maxBodyBytes = 64 << 10;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n<rezu_info>";
    http_test::ScriptedServer server({{head + std::string(4 << 20, ' '), http_test::Step::After::keep}},
                                     &cloud_test::localhostCredential());
    point(server);
    std::string body;
    ustring error;
    EXPECT_FALSE(fetchSoundsFeed(body, error));
    EXPECT_EQ(error, u"Sound updates could not be fetched (error code 23).");
    EXPECT_TRUE(body.empty());

    // A body at the cap is taken whole.
    m_settings.maxBodyBytes = 4096;
    // The blanks fill the feed up to exactly 4096 bytes, the cap itself, so a cap that was off by
    // one would refuse it.
    const std::string whole = feed(std::string(4096 - feed("").size(), ' '));
    http_test::ScriptedServer exact({{okReply(whole), http_test::Step::After::close}},
                                    &cloud_test::localhostCredential());
    // Passes on both the new server and the lower cap.
    point(exact);
    ASSERT_TRUE(fetchSoundsFeed(body, error)) << toUtf8(error);
    EXPECT_EQ(body, whole);
}

TEST_F(SoundUpdates, NoSoundsFolderFetchesNothing)
{
    // An empty folder makes the control answer false.
    m_control.folder.clear();
    bool available = true;
    ustring message, error;
    EXPECT_FALSE(check(okReply(feed("")), available, message, error));
    EXPECT_EQ(error, u"The sounds update could not find the current sounds folder.");
    // A server was ready to answer, yet the folder is looked up first and nothing is asked of it.
    EXPECT_TRUE(m_requests.empty());
    // Without a registered control there is no one to ask for the folder, and the result is the
    // same error.
    registerDispatcher(nullptr);
    EXPECT_FALSE(checkSoundUpdates(available, message, error));
    EXPECT_EQ(error, u"The sounds update could not find the current sounds folder.");
}

TEST(SoundsFeed, ReadsFileChildrenOfRezuInfo)
{
    // An entry needs a name, but not a good size: a missing, a negative or a too large one becomes
    // 0. The twenty nines exceed the largest 64-bit number, 18,446,744,073,709,551,615. Element
    // names are case-sensitive, so "File" is skipped, and rezu_info must be the root. An empty
    // rezu_info is a valid feed, an empty text is not.
    const struct {
        const char16_t* text;
        bool ok;
        Sounds_feed sizes;
    } cases[] = {
        {u"<rezu_info><file name=\"a.rezu\" size=\"12\"/><file name=\"\" size=\"3\"/>"
         u"<file name=\"b.rezu\"/><File name=\"c.rezu\" size=\"1\"/><file name=\"d.rezu\" size=\"-4\"/></rezu_info>",
         true,
         {{u"a.rezu", 12}, {u"b.rezu", 0}, {u"d.rezu", 0}}},
        {u"<rezu_info/>", true, {}},
        {u"<feed><rezu_info><file name=\"a.rezu\" size=\"1\"/></rezu_info></feed>", false, {}},
        {u"", false, {}},
        {u"<rezu_info><file name=\"big.rezu\" size=\"99999999999999999999\"/></rezu_info>", true, {{u"big.rezu", 0}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(toUtf8(entry.text));
        Util_markup markup;
        markup.setDoc(entry.text);
        Sounds_feed sizes;
        ustring error;
        EXPECT_EQ(readSoundsFeed(markup, sizes, error), entry.ok);
        EXPECT_EQ(sizes, entry.sizes);
        EXPECT_EQ(error, entry.ok ? u"" : u"The sounds update data could not be parsed.");
    }
    EXPECT_EQ(updateSoundsButtonText(), u"Update Sounds");
    EXPECT_EQ(visitDownloadPageButtonText(), u"Visit Download Page");
    EXPECT_EQ(closeButtonText(), u"Close");
}

}  // namespace
