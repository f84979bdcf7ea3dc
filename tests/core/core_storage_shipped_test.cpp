// Shipped packet-list files and their binary copies: a copy reads as the very
// list its XML holds, and a copy that no longer matches its XML (edited
// after, cut short, damaged, missing) is passed over for the XML.
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The edits below look for ">3<", which occurs once here, and swap in ">4<", so the text changes
// while its length stays the same. The upper-case key and the &amp;amp; entity make the parser do
// some work before a copy can equal the XML.
constexpr const char* kListText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<packetlist>\r\n"
                                  "  <packet type=\"TEST\" name=\"Rest\">\r\n"
                                  "    <property key=\"TEXT\">one &amp; two</property>\r\n"
                                  "  </packet>\r\n"
                                  "  <packet type=\"REST\">\r\n"
                                  "    <property key=\"rhcn\">3</property>\r\n"
                                  "  </packet>\r\n"
                                  "</packetlist>\r\n";

// Each test gets a folder of its own, so XML files and copies from one test are not seen by
// another.
class CoreStorageShipped : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a writable string;
        // afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "core-storage-shipped-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path file(const char* name) const { return m_folder / name; }
    // Widens byte by byte, one unit for each char, which gives the right path as long as the path
    // is ASCII.
    static ustring wide(const fs::path& path)
    {
        const std::string text = path.string();
        return ustring(text.begin(), text.end());
    }
    // Returns an empty string when the file cannot be opened. Binary mode keeps the CRLF pairs and
    // the bytes of a copy as they are.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The stream closes on return, so the new length and write time are in place before a test
    // reads or changes them.
    static void write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A failed read therefore still returns a list, and the caller's checks on it
    // go on.
    static Core_packet_list readXml(const fs::path& path)
    {
        Core_storage storage;
        Core_packet_list list;
        EXPECT_TRUE(storage.readPacketFile(wide(path), kStorageFormatXml, list));
        return list;
    }

    fs::path m_folder;
};

TEST_F(CoreStorageShipped, CopyReadsAsTheListTheXmlHolds)
{
    // Every shipped list: the property types they use between them are the
    // ones a copy has to carry.
    const char* const lists[] = {
        "Glyphsets/QelDidod.tpk",      "Glyphsets/QelJazz.tpk",    "Lists/BuiltinInstruments.tpk",
        "Lists/LegacyInstruments.tpk", "Lists/ExpressionList.tpk", "Chordlib/GuitarChords.tpk",
        "Chordlib/UkuleleChords.tpk",
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        // Keeps just the file name, so "Lists/ExpressionList.tpk" lands directly in the test
        // folder without a subfolder. The writer is then given that path and not the one in the
        // resources folder.
        const fs::path xml = file(fs::path(list).filename().c_str());
        fs::copy_file(fs::path(SCRIVO_RESOURCES_FOLDER) / list, xml);
        Core_storage writer;
        ASSERT_TRUE(writer.writePacketChunkCopy(wide(xml))) << toUtf8(writer.errorText());
        const Core_packet_list expected = readXml(xml);
        ASSERT_FALSE(expected.empty());

        Core_storage storage;
        Core_packet_list copy;
        ASSERT_TRUE(storage.readPacketChunkCopy(wide(xml), copy));
        // Fatal, because the loop uses one index for both lists.
        ASSERT_EQ(copy.count(), expected.count());
        // Packets are compared one at a time so that a failure can print both descriptions. The
        // loop stops at the first difference to keep the output short.
        for (std::size_t i = 0; i < copy.count(); ++i) {
            if (copy.packetAt(i) == expected.packetAt(i))
                continue;
            std::string got, wanted;
            copy.packetAt(i).describe(got);
            expected.packetAt(i).describe(wanted);
            ADD_FAILURE() << "packet " << i << " differs:\n" << got << "\nXML:\n" << wanted;
            break;
        }
        EXPECT_TRUE(storage.warnings().empty());
    }
}

TEST_F(CoreStorageShipped, CopyThatNoLongerMatchesItsXmlIsPassedOver)
{
    const fs::path xml = file("list.tpk");
    const fs::path copy = fs::path(packetChunkCopyPath(wide(xml)));
    // The actions capture the two paths by reference and run later, in the loop, once a good XML
    // and copy are in place.
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"the XML edited after the copy was made",
         [&] {
             std::string text = read(xml);
             text.replace(text.find(">3<"), 3, ">4<");
             write(xml, text);
         }},
        {"the XML edited, its time put back before the copy's",
         [&] {
             std::string text = read(xml);
             text.replace(text.find(">3<"), 3, ">4<");
             write(xml, text);
             // Length and age both look right here: the text is as long as before and the XML is
             // older than its copy. What gives the edit away is a time other than the recorded
             // one, which leads to a check of the bytes.
             fs::last_write_time(xml, fs::last_write_time(copy) - std::chrono::seconds(5));
         }},
        {"the XML grown by a byte", [&] { write(xml, read(xml) + "\n"); }},
        {"the copy cut short", [&] { write(copy, read(copy).substr(0, read(copy).size() - 3)); }},
        {"the copy cut inside its header", [&] { write(copy, read(copy).substr(0, 10)); }},
        {"the copy with bytes after its chunk", [&] { write(copy, read(copy) + "x"); }},
        {"the copy of another layout",
         [&] {
             std::string bytes = read(copy);
             // One byte changes and the size stays, so the copy has to be refused for what it
             // holds.
             bytes[7] = 9;
             write(copy, bytes);
         }},
        {"the copy's packet count too high",
         [&] {
             std::string bytes = read(copy);
             // Raises the byte at offset 28 + 8 + 3 = 39 by one. The file keeps its length, so a
             // size check alone would let this copy through.
             bytes[28 + 8 + 3] = static_cast<char>(bytes[28 + 8 + 3] + 1);
             write(copy, bytes);
         }},
        {"the copy empty", [&] { write(copy, ""); }},
        {"no copy", [&] { fs::remove(copy); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Both files are made anew in each round, since the damage before may have edited the XML
        // or removed the copy.
        write(xml, kListText);
        Core_storage writer;
        ASSERT_TRUE(writer.writePacketChunkCopy(wide(xml))) << toUtf8(writer.errorText());
        damage.apply();
        // Read after the damage, because some cases edit the XML: the expected count is then 4 and
        // no longer 3. No case breaks the XML, so two packets are always there.
        const Core_packet_list expected = readXml(xml);
        ASSERT_EQ(expected.count(), 2u);

        Core_storage storage;
        Core_packet_list list;
        // A packet is put in first to show that a refused copy leaves the list empty and not with
        // its old content.
        list.pushBack(Core_packet(PACKET_REST));
        EXPECT_FALSE(storage.readPacketChunkCopy(wide(xml), list));
        EXPECT_TRUE(list.empty());
        // A copy that is passed over is a normal outcome, so it leaves neither an error nor a
        // warning behind.
        EXPECT_TRUE(storage.errorText().empty());
        EXPECT_TRUE(storage.warnings().empty());

        // The same storage and damaged copy now go through the call that falls back to the XML,
        // and the result must be the edited list where the XML was edited.
        ASSERT_TRUE(storage.readShippedPacketFile(wide(xml), list));
        EXPECT_TRUE(list == expected);
        std::uint32_t count = 0;
        EXPECT_EQ(list.packetAt(1).getUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    }
}

// An XML of the recorded length and time, older than its copy, is taken as
// it was; any other time has its bytes checked, and unchanged bytes keep the
// copy in use.
TEST_F(CoreStorageShipped, CopyOfAnXmlTouchedSinceIsReadWhileItsBytesMatch)
{
    const fs::path xml = file("list.tpk");
    const fs::path copy = fs::path(packetChunkCopyPath(wide(xml)));
    write(xml, kListText);
    // Moves the XML a minute back before the copy is made, so that it is clearly older than the
    // copy even where file times are coarse.
    fs::last_write_time(xml, fs::last_write_time(xml) - std::chrono::seconds(60));
    Core_storage writer;
    ASSERT_TRUE(writer.writePacketChunkCopy(wide(xml))) << toUtf8(writer.errorText());
    const Core_packet_list expected = readXml(xml);
    const fs::file_time_type recorded = fs::last_write_time(xml);
    // The recorded time, a time that is older than the copy but not the recorded one, and a time
    // later than the copy. The last two differ from the record, so they rely on the unchanged
    // bytes.
    const fs::file_time_type times[] = {recorded, recorded - std::chrono::seconds(30),
                                        fs::last_write_time(copy) + std::chrono::seconds(120)};
    for (const fs::file_time_type time : times) {
        fs::last_write_time(xml, time);
        Core_storage storage;
        Core_packet_list list;
        ASSERT_TRUE(storage.readPacketChunkCopy(wide(xml), list));
        EXPECT_TRUE(list == expected);
    }
}

// With neither XML nor copy there is nothing to fall back to, so this failure does set the error
// text, unlike a refused copy.
TEST_F(CoreStorageShipped, ShippedFileWithoutXmlIsAnError)
{
    Core_storage storage;
    Core_packet_list list;
    EXPECT_FALSE(storage.readShippedPacketFile(wide(file("none.tpk")), list));
    EXPECT_FALSE(storage.errorText().empty());
}

TEST_F(CoreStorageShipped, NoCopyIsWrittenOfXmlThatReadsOnlyInPart)
{
    // The first two texts are well-formed and a plain read would merely warn about them. A copy
    // made from them would lack what was skipped, so the writer must refuse them just as it does
    // broken XML.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"an unknown property", "<packetlist><packet type=\"REST\"><property key=\"zzzz\">1</property></packet>"
                                "</packetlist>"},
        {"an unknown packet type", "<packetlist><packet type=\"ZZZZ\"/></packetlist>"},
        {"broken XML", "<packetlist><packet type=\"REST\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path xml = file("part.tpk");
        write(xml, c.text);
        Core_storage storage;
        EXPECT_FALSE(storage.writePacketChunkCopy(wide(xml)));
        EXPECT_FALSE(storage.errorText().empty());
        // Also keeps the rounds apart: they share one file name, and a copy left by one would be
        // found by the next.
        EXPECT_FALSE(fs::exists(packetChunkCopyPath(wide(xml))));
    }
}

}  // namespace
