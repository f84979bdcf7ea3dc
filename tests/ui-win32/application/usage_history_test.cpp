/*
 * Exercises usage history files from the record in memory to the upload: record text, file names,
 * writing, counting, deleting, gzip packing and the HTTP form. The fixture makes a fresh temporary
 * user folder with a History subfolder and points the fake application services at it; functions
 * such as countHistoryFiles take no path and find the folder through those services. The
 * collection address is process-wide, so it is saved before a test and put back after it. The
 * upload tests first create three files, the count at which hasHistoryToSend turns true.
 */
#include "ui-win32/application/usage_history.h"

#include "core/core_storage.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/ui-win32/local_http_server.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "util/stream_file_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Packs a four-character literal into one integer, first character in the highest byte: "SELE"
// gives 0x53454C45. The array bound of 5 takes exactly four characters and the terminator, so a
// literal of another length does not compile.
constexpr std::uint32_t code(const char (&text)[5])
{
    // The cast to uint8_t comes first because char may be signed; a byte above 0x7F would
    // otherwise widen with its upper bits set and spoil the other three.
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Reads in binary so that gzip data and line ends arrive unchanged. A file that cannot be opened
// gives an empty string.
std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each gzip member of the file as (name in its header, bytes).
std::vector<std::pair<std::string, std::string>> gzipMembers(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> members;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        z_stream stream{};
        // 15 is the largest window size, and the added 16 makes zlib expect a gzip header and
        // trailer instead of its own format.
        if (inflateInit2(&stream, 15 + 16) != Z_OK)
            break;
        char name[256] = {};
        gz_header header{};
        header.name = reinterpret_cast<Bytef*>(name);
        // One byte is held back, so a name that fills the buffer is cut but still ends in a zero.
        header.name_max = sizeof name - 1;
        inflateGetHeader(&stream, &header);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        // The input covers the rest of the file, not one member; inflate stops by itself at the
        // end of the member and leaves the remainder counted in avail_in.
        stream.avail_in = static_cast<uInt>(bytes.size() - offset);
        std::string out;
        int result = Z_OK;
        while (result == Z_OK) {
            char chunk[4096];
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            result = inflate(&stream, Z_NO_FLUSH);
            out.append(chunk, sizeof chunk - stream.avail_out);
        }
        // With 300 bytes in the file, offset 100 and 120 left over, this member took 80, and the
        // next one starts at 180.
        const std::size_t used = bytes.size() - offset - stream.avail_in;
        inflateEnd(&stream);
        // A damaged or cut-off member ends the walk and is left out, so the caller sees too few
        // members.
        if (result != Z_STREAM_END)
            break;
        members.emplace_back(name, out);
        offset += used;
    }
    return members;
}

class UsageHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer, and root
        // is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "scrivo-history-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        history = root / "History";
        fs::create_directories(history);
        services.userData = utf8StringToWide(root.string());
        savedAddress = historyCollectionAddress();
    }
    void TearDown() override
    {
        setHistoryCollectionAddress(savedAddress);
        // With an error code remove_all reports trouble instead of throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void addHistoryFile(const std::string& name, const std::string& text = "file,/a.scrivo\n")
    {
        std::ofstream(history / name, std::ios::binary) << text;
    }
    // Subfolders are listed too, which lets the deletion test see that one was left alone.
    std::set<std::string> namesLeft() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(history))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path root;
    fs::path history;
    std::string savedAddress;
    Fake_app_services services;
};

TEST_F(UsageHistoryTest, LinesAndNames)
{
    UsageHistory record;
    record.setFile(u"/home/u/\u00c9tude.scrivo");
    record.instruments = {{"Flute", "Concert Flute", ""}, {"Synth", "", "Abcd"}, {"Voice", "", ""}};
    // Zero bytes at the end of a code are not printed: "ab\0\0" comes out as "ab". The action's
    // own code leads the line although its name comes first here.
    record.actions = {{"Insert note", code("ntin"), code("SELE"), code("ab\0\0")}};
    EXPECT_EQ(record.text(), "file,/home/u/\xc3\x89tude.scrivo\n"
                             "inst,Flute,Concert Flute,\n"
                             "inst,Synth,,Abcd\n"
                             "inst,Voice,,\n"
                             "ntin,Insert note,SELE,ab\n");

    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 0 appears as 01 in the name.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    EXPECT_EQ(historyFileName(local, 1), u"20260105-070809-001.shistory");
    EXPECT_EQ(historyFileName(local, 255), u"20260105-070809-255.shistory");
    EXPECT_EQ(historyFileName(local, 0), u"20260105-070809-000.shistory");
}

TEST_F(UsageHistoryTest, WritesOnlyWhatWasRecorded)
{
    UsageHistory record;
    record.setFile(u"/a.scrivo");
    ASSERT_TRUE(record.actions.empty());
    // A file name without any action is not enough to write a file.
    record.write();
    EXPECT_TRUE(namesLeft().empty());

    // A zero code leaves its field empty, while the space in "cut " is part of the code and is
    // kept.
    record.actions = {{"Cut", code("cut "), code("SELE"), 0}};
    record.write();
    record.write();
    const std::set<std::string> names = namesLeft();
    ASSERT_EQ(names.size(), 2u);
    // Date, time and their dashes take 8 + 1 + 6 + 1 characters, so the counter starts at index
    // 16, where the comparison below reads it.
    const std::regex pattern(R"(\d{8}-\d{6}-\d{3}\.shistory)");
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
        EXPECT_EQ(contentsOf(history / name), "file,/a.scrivo\ncut ,Cut,SELE,\n");
    }
    // The counter rises from one file to the next.
    EXPECT_NE(names.begin()->substr(16, 3), names.rbegin()->substr(16, 3));

    // No History folder: nothing.
    fs::remove_all(history);
    // write() must not create the folder again.
    record.write();
    EXPECT_FALSE(fs::exists(history));
}

TEST_F(UsageHistoryTest, InstrumentsOfADocument)
{
    Core_storage context;
    Score_model model;
    ASSERT_TRUE(openScoreModel(context,
                               utf8StringToWide(std::string(SCRIVO_RESOURCES_FOLDER) + "/demo/etude-for-two.scrivo"),
                               model, nullptr));
    UsageHistory record;
    // The stale entry shows that collecting replaces the list: appending would give three
    // instruments.
    record.instruments = {{"stale", "", ""}};
    record.collectInstruments(model);
    ASSERT_EQ(record.instruments.size(), 2u);
    EXPECT_EQ(record.instruments[0].name, "Flute");
    EXPECT_EQ(record.instruments[1].name, "Cello");
    for (const UsageHistory_instrument& instrument : record.instruments)
        EXPECT_TRUE(instrument.plugin.empty());
}

TEST_F(UsageHistoryTest, CountingAndTheThirdFile)
{
    EXPECT_EQ(countHistoryFiles(), 0u);
    addHistoryFile("20260101-000000-001.shistory");
    // The extension is matched without regard to case.
    addHistoryFile("20260101-000000-002.SHISTORY");
    // A folder with the right extension is neither counted nor deleted.
    fs::create_directories(history / "folder.shistory");
    addHistoryFile("notes.txt");
    addHistoryFile("send.gz");
    EXPECT_EQ(countHistoryFiles(), 2u);
    EXPECT_FALSE(hasHistoryToSend());
    addHistoryFile("20260101-000000-003.ShIsToRy");
    EXPECT_EQ(countHistoryFiles(), 3u);
    EXPECT_TRUE(hasHistoryToSend());

    EXPECT_TRUE(deleteHistoryFiles());
    EXPECT_EQ(namesLeft(), (std::set<std::string>{"folder.shistory", "notes.txt", "send.gz"}));
    // Without a user folder the count is zero and deleting reports failure.
    services.userData.clear();
    EXPECT_EQ(countHistoryFiles(), 0u);
    EXPECT_FALSE(deleteHistoryFiles());
}

TEST_F(UsageHistoryTest, PackDecompressesToTheFiles)
{
    // The 50001-byte text needs several 4096-byte rounds to unpack, and the empty file must still
    // get a member of its own.
    const std::map<std::string, std::string> files = {
        {"20260101-000000-001.shistory", "file,/a.scrivo\ninst,Flute,,\n"},
        {"20260101-000000-002.SHISTORY", std::string(50000, 'x') + "\n"},
        {"20260101-000000-003.shistory", ""},
    };
    for (const auto& [name, text] : files)
        addHistoryFile(name, text);
    addHistoryFile("other.txt", "not packed");
    // The pack is written into the folder being packed, and must not end up as one of its own
    // members.
    const fs::path target = history / "send.gz";
    ASSERT_TRUE(packHistoryFiles(utf8StringToWide(history.string()), utf8StringToWide(target.string())));
    const auto members = gzipMembers(contentsOf(target));
    ASSERT_EQ(members.size(), files.size());
    // Going through a map makes the comparison independent of member order; the size check above
    // would catch a member packed twice.
    std::map<std::string, std::string> unpacked(members.begin(), members.end());
    EXPECT_EQ(unpacked, files);

    EXPECT_FALSE(packHistoryFiles(utf8StringToWide((root / "none").string()), utf8StringToWide(target.string())));
    fs::create_directories(root / "empty");
    EXPECT_FALSE(packHistoryFiles(utf8StringToWide((root / "empty").string()),
                                  utf8StringToWide((root / "empty" / "send.gz").string())));
}

TEST_F(UsageHistoryTest, UploadSendsTheFormAndReportsTheAnswer)
{
    for (int i = 1; i <= 3; ++i)
        addHistoryFile("20260101-000000-00" + std::to_string(i) + ".shistory");
    // Both 2xx answers count as sent; the redirect 302 is a failure just as 500 is.
    struct Case {
        int status;
        bool sent;
    } cases[] = {{200, true}, {204, true}, {500, false}, {302, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        test_support::Local_http_server server(c.status);
        setHistoryCollectionAddress(server.address());
        EXPECT_EQ(sendHistory(), c.sent);
        const std::string request = server.request();
        // rfind with position 0 can match only at the start, so this tests the request line.
        EXPECT_EQ(request.rfind("POST /receive_history.cgi HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(request.find("Content-Disposition: form-data; name=\"history\"; filename=\"send.gz\""),
                  std::string::npos);
        // The body carries the pack: its first member's gzip magic.
        EXPECT_NE(request.find("\x1f\x8b\x08"), std::string::npos);
        EXPECT_EQ(countHistoryFiles(), 3u) << "sending deletes nothing";
        // The temporary pack is gone after a refused upload as well as after an accepted one.
        EXPECT_FALSE(fs::exists(history / "send.gz"));
    }
}

TEST_F(UsageHistoryTest, NoPeerOrNoAddressSendsNothing)
{
    for (int i = 1; i <= 3; ++i)
        addHistoryFile("20260101-000000-00" + std::to_string(i) + ".shistory");
    setHistoryCollectionAddress("");
    EXPECT_FALSE(sendHistory());
    // The server is destroyed at the end of the block, so its address then names a port where it
    // no longer listens.
    std::string closedPort;
    {
        test_support::Local_http_server server(200);
        closedPort = server.address();
    }
    setHistoryCollectionAddress(closedPort);
    EXPECT_FALSE(sendHistory());
    // Only http and https go out.
    setHistoryCollectionAddress("file://" + (root / "copy").string());
    EXPECT_FALSE(sendHistory());
    EXPECT_FALSE(fs::exists(root / "copy"));
    EXPECT_EQ(countHistoryFiles(), 3u);
}

TEST_F(UsageHistoryTest, FilesInAnOwnerOnlyFolderAreOwnerOnly)
{
    // Under 022 a file created with mode 0666 becomes 0644, which the check below would reject.
    // The mask belongs to the whole process and is restored before any assertion can leave the
    // test.
    const mode_t saved = ::umask(022);
    fs::permissions(history, fs::perms::owner_all);
    UsageHistory record;
    record.setFile(u"/a.scrivo");
    record.actions = {{"Cut", code("cut "), code("SELE"), 0}};
    record.write();
    ::umask(saved);
    const std::set<std::string> names = namesLeft();
    ASSERT_EQ(names.size(), 1u);
    const fs::perms written = fs::status(history / *names.begin()).permissions();
    EXPECT_EQ(written & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST(StreamFileWriter, WritesBytesOrKeepsTheReason)
{
    // The process id keeps test runs at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("scrivo-stream-" + std::to_string(::getpid()));
    {
        StreamFileWriter writer(utf8StringToWide(file.string()));
        ASSERT_NE(writer.stream(), nullptr);
        *writer.stream() << "a\nb" << '\0' << 'c';
        EXPECT_TRUE(writer.errorText().empty());
    }
    // The length is given because the zero byte would otherwise end the literal after three
    // characters.
    EXPECT_EQ(contentsOf(file), std::string("a\nb\0c", 5));
    fs::remove(file);

    StreamFileWriter missing(u"/nonexistent-folder/x.txt");
    EXPECT_EQ(missing.stream(), nullptr);
    // The system's reason is still available after the failed open, while close() reports failure.
    EXPECT_EQ(missing.errorText(), u"No such file or directory");
    EXPECT_FALSE(missing.close());
}

}  // namespace
