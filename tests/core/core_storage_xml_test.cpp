// Packet-list XML files: the exact text written, and how the reader treats
// unknown types and properties, bad values and damaged files.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "core/core_storage_internal.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture's storage lives for one test. Tests that make several calls on it read the warnings
// and error text of the latest step.
class CoreStorageXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "core-storage-xml-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Copies each byte into one unit, so names and the temporary folder are taken to be ASCII.
    ustring path(const char* name) const
    {
        const std::string text = (m_folder / name).string();
        return ustring(text.begin(), text.end());
    }
    std::string read(const char* name) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const char* name, const std::string& text) const
    {
        // Opening for output alone already truncates, so a second write to the same name replaces
        // the text.
        std::ofstream out(m_folder / name, std::ios::binary);
        out << text;
    }
    // Reads a file holding text; its warnings and error stay in m_storage.
    bool readText(const std::string& text, Core_packet_list& list)
    {
        // The name is fixed, so each call overwrites the input of the call before.
        write("in.tpk", text);
        return m_storage.readPacketFile(path("in.tpk"), kStorageFormatXml, list);
    }

    fs::path m_folder;
    Core_storage m_storage;
};

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The packets go in as given and must bring their own line breaks when the exact text matters.
// Another root name can be passed to show how the reader treats it.
std::string listText(const std::string& packets, const char* root = "packetlist")
{
    return std::string(kDeclaration) + "<" + root + ">\r\n" + packets + "</" + root + ">\r\n";
}

TEST_F(CoreStorageXml, EmptyListIsThreeLines)
{
    ASSERT_TRUE(m_storage.writePacketFile(path("empty.tpk"), kStorageFormatXml, Core_packet_list()));
    // With no packets the text is the declaration, the opening root tag and the closing root tag,
    // each ended by CRLF.
    EXPECT_EQ(read("empty.tpk"), listText(""));
    Core_packet_list list;
    // The list starts with a packet so that the read has to clear it, not merely add nothing.
    list.pushBack(Core_packet(PACKET_REST));
    EXPECT_TRUE(m_storage.readPacketFile(path("empty.tpk"), kStorageFormatXml, list));
    EXPECT_TRUE(list.empty());
}

TEST_F(CoreStorageXml, WritesPacketsByteForByte)
{
    Core_packet_list list;
    Core_packet test(PACKET_TEST);
    // Holds all five characters that are escaped, so the text below shows each entity once or
    // more.
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, u"a<b & \"c\" 'd'>"), kPacketOk);
    // Set after the text but expected before it in the file, so the output does not follow the
    // order of the set calls. The code 1 is written as its text, "tr".
    ASSERT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 1), kPacketOk);
    list.pushBack(test);
    list.pushBack(Core_packet(PACKET_END_MARKER));
    ASSERT_TRUE(m_storage.writePacketFile(path("two.tpk"), kStorageFormatXml, list));
    // The end marker has no properties and still gets an opening and a closing tag on lines of
    // their own, not a self-closing one.
    const std::string expected = listText("  <packet type=\"TEST\" name=\"Test\">\r\n"
                                          "    <property key=\"cfcf\" name=\"Clef type\">tr</property>\r\n"
                                          "    <property key=\"text\" name=\"Score text\">"
                                          "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;</property>\r\n"
                                          "  </packet>\r\n"
                                          "  <packet type=\"MKEN\" name=\"End marker\">\r\n"
                                          "  </packet>\r\n");
    EXPECT_EQ(read("two.tpk"), expected);

    Core_packet_list back;
    ASSERT_TRUE(m_storage.readPacketFile(path("two.tpk"), kStorageFormatXml, back));
    // Reading back gives an equal list, so the entities and the enum text are turned back into the
    // values that were set.
    EXPECT_EQ(back, list);
    EXPECT_TRUE(m_storage.warnings().empty());
}

TEST_F(CoreStorageXml, LeavesOutPickleDataAndAtd)
{
    Core_packet_list list;
    Core_packet pickle(PACKET_PICKLE);
    ASSERT_EQ(pickle.setUInt8Vector(PROP_PICKLE_DATA, {1, 2, 3}), kPacketOk);
    list.pushBack(pickle);
    Core_packet test(PACKET_TEST);
    const std::uint8_t atd[2] = {9, 9};
    // Stored as two raw bytes, 9 and 9, a form that the XML writer leaves out. The write still
    // succeeds.
    ASSERT_EQ(test.setRaw(PROP_STATUS, atd, 2), kPacketOk);
    list.pushBack(test);
    ASSERT_TRUE(m_storage.writePacketFile(path("p.tpk"), kStorageFormatXml, list));
    EXPECT_EQ(read("p.tpk").find("pkdt"), std::string::npos);
    Core_packet_list back;
    ASSERT_TRUE(m_storage.readPacketFile(path("p.tpk"), kStorageFormatXml, back));
    // Both packets survive the round trip; what is dropped is the property, not the packet around
    // it.
    ASSERT_EQ(back.count(), 2u);
    EXPECT_FALSE(back.packetAt(0).hasProperty(PROP_PICKLE_DATA));
    EXPECT_FALSE(back.packetAt(1).hasProperty(PROP_STATUS));
}

TEST_F(CoreStorageXml, PacketTypesMatchExactlyPropertiesInAnyCase)
{
    Core_packet_list list;
    // Five packets go in: one found by type, one by name, one with its type in the wrong case, one
    // whose type and name disagree, and one with neither attribute.
    ASSERT_TRUE(readText(listText("<packet type=\"WRAP\"/>"
                                  "<packet name=\"Wrapper\"/>"
                                  "<packet type=\"wrap\"/>"
                                  "<packet type=\"TEST\" name=\"Rest\">"
                                  "<property key=\"TEXT\">one</property>"
                                  "<property name=\"SCORE Text\">two</property></packet>"
                                  "<packet/>"),
                         list));
    // The unknown ones are skipped without ending the read, so the TEST packet moves up to index
    // 2.
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.packetAt(0).type(), PACKET_WRAPPER);
    EXPECT_EQ(list.packetAt(1).type(), PACKET_WRAPPER);
    // The type attribute decides over the name, which says "Rest".
    EXPECT_EQ(list.packetAt(2).type(), PACKET_TEST);
    ustring text;
    EXPECT_EQ(list.packetAt(2).getString(PROP_SCORE_TEXT, text), kPacketOk);
    // An upper-case key and a mixed-case name both lead to the same property, so the second value
    // replaces the first.
    EXPECT_EQ(text, u"two");
    const std::vector<ustring> expected = {u"Unrecognized packet type found: wrap",
                                           u"Unrecognized packet type found: "};
    EXPECT_EQ(m_storage.warnings(), expected);
}

// Every schema name and key text, and texts that are neither, give the id the
// rule gives: one map of names and key texts, filled in id order (properties
// by lower-cased name), a later entry replacing an earlier one. Keys are
// found without the name maps, names of four characters must still win.
TEST(CoreStorageNames, EveryNameAndKeyTextFindsTheIdOfTheLastEntry)
{
    // Lowers unit by unit, as the rule for property names asks. Packet names go into their map
    // unchanged because they are matched exactly.
    const auto lowered = [](ustring text) {
        for (char16_t& unit : text)
            unit = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(unit)));
        return text;
    };
    std::unordered_map<ustring, std::int32_t> packets;
    std::unordered_map<ustring, std::int32_t> properties;
    // Ids start at 1 and may have gaps: an id without info or without a name is skipped.
    for (std::int32_t id = 1; id <= kMaxPropertyId; ++id) {
        if (const Core_property_info* info = propertyInfo(id); info != nullptr && info->m_name != nullptr) {
            // Name first, then key text, in id order. If the key text of id 5 equalled the lowered
            // name of id 9, the map would end with 9, and the lookup must agree.
            properties[lowered(info->m_name)] = id;
            properties[coreKeyText(info->m_key)] = id;
        }
    }
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        if (const Core_packet_type_info* info = packetTypeInfo(type); info != nullptr && info->m_name != nullptr) {
            packets[ustring(info->m_name)] = type;
            packets[coreKeyText(info->m_key)] = type;
        }
    }
    const Core_storage storage;
    // Texts close to a key but not one: wrong case, three or five characters, and four units of
    // which the first does not fit in a byte.
    const std::vector<ustring> neither = {u"zqzq", u"ZQZQ", u"doc", u"docu ", u"\u0100ocu", u""};
    for (const auto& [text, type] : packets)
        EXPECT_EQ(storage.packetTypeForName(text), type) << toUtf8(text);
    for (const auto& [text, id] : properties)
        EXPECT_EQ(storage.propertyForName(text), id) << toUtf8(text);
    for (const ustring& text : neither) {
        // The expected id still comes from the maps, so the test holds if the schema gains one of
        // these texts. The count is checked first because operator[] would insert a missing text.
        EXPECT_EQ(storage.packetTypeForName(text), packets.count(text) != 0 ? packets[text] : 0) << toUtf8(text);
        EXPECT_EQ(storage.propertyForName(text), properties.count(text) != 0 ? properties[text] : 0) << toUtf8(text);
    }
}

TEST_F(CoreStorageXml, UnusablePropertiesAreWarnings)
{
    Core_packet_list list;
    // One property fails in each of three ways: unknown key, known key that this packet type does
    // not take, and a value that does not parse. The valid one comes last to show that reading
    // goes on, and the odd root name is accepted.
    ASSERT_TRUE(readText(listText("<packet type=\"REST\">"
                                  "<property key=\"zzzz\">1</property>"
                                  "<property key=\"cfcf\">tr</property>"
                                  "<property key=\"voce\">nine</property>"
                                  "<property key=\"rhcn\">3</property></packet>",
                                  "anyroot"),
                         list));
    ASSERT_EQ(list.count(), 1u);
    std::uint32_t count = 0;
    EXPECT_EQ(list.packetAt(0).getUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(m_storage.warnings().size(), 3u);
    EXPECT_EQ(m_storage.warnings()[0], u"Unrecognized property found: zzzz");
    EXPECT_EQ(m_storage.warnings()[1], u"Invalid property found: cfcf");
    // rfind with position 0 tests for a prefix. The wording between the prefix and the key and
    // value is left open.
    EXPECT_EQ(m_storage.warnings()[2].rfind(u"Error: ", 0), 0u);
    EXPECT_NE(m_storage.warnings()[2].find(u": voce 'nine'"), ustring::npos);
}

TEST_F(CoreStorageXml, OtherFormatsWriteAndReadNothing)
{
    // Writing in this format reports success though no file appears, while reading fails and
    // empties the list. Callers cannot take the write result as proof of a file.
    EXPECT_TRUE(m_storage.writePacketFile(path("binary.tpk"), kStorageFormatBinary, Core_packet_list()));
    EXPECT_FALSE(fs::exists(m_folder / "binary.tpk"));
    write("x.tpk", listText("<packet type=\"REST\"/>"));
    Core_packet_list list;
    list.pushBack(Core_packet(PACKET_REST));
    EXPECT_FALSE(m_storage.readPacketFile(path("x.tpk"), kStorageFormatBinary, list));
    EXPECT_TRUE(list.empty());
}

TEST_F(CoreStorageXml, DamagedFilesAreErrors)
{
    const char* const cases[] = {
        "",
        "<packetlist><packet type=\"REST\"></packetlist>",
        "<packetlist><packet type=\"REST\">",
        "<packetlist><packet type=\"REST\"></packet>",
    };
    // A new storage for each text, so an error left by one case cannot satisfy the check of the
    // next.
    for (const char* text : cases) {
        Core_storage storage;
        write("bad.tpk", text);
        Core_packet_list list;
        EXPECT_FALSE(storage.readPacketFile(path("bad.tpk"), kStorageFormatXml, list)) << text;
        EXPECT_FALSE(storage.errorText().empty()) << text;
    }
    Core_packet_list list;
    EXPECT_FALSE(m_storage.readPacketFile(path("missing.tpk"), kStorageFormatXml, list));
    EXPECT_FALSE(m_storage.errorText().empty());
}

TEST_F(CoreStorageXml, FailedWriteKeepsTheOldFile)
{
    write("keep.tpk", "old");
    Core_packet_list list;
    // The valid packet comes first, so the failure is met after the list has started well and not
    // on its first entry.
    list.pushBack(Core_packet(PACKET_REST));
    list.pushBack(Core_packet());  // type 0 cannot be written
    EXPECT_FALSE(m_storage.writePacketFile(path("keep.tpk"), kStorageFormatXml, list));
    EXPECT_EQ(m_storage.errorText(), u"Invalid packet type.");
    EXPECT_EQ(read("keep.tpk"), "old");
    // No temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);

    // A plain file stands where the path needs a folder, so opening fails.
    write("file", "");
    const std::string inside = (m_folder / "file" / "x.tpk").string();
    EXPECT_FALSE(m_storage.writePacketFile(ustring(inside.begin(), inside.end()), kStorageFormatXml, list));
    // The list still holds the packet of type 0, yet the error is about opening, so the file is
    // opened before that packet is rejected.
    EXPECT_EQ(m_storage.errorText(), u"Error opening file for writing: Not a directory");
}

TEST_F(CoreStorageXml, BufferHoldsTheFileText)
{
    Core_packet_list list;
    Core_packet rest(PACKET_REST);
    rest.setUInt8(PROP_VOICE, 2);
    list.pushBack(rest);
    ASSERT_TRUE(m_storage.writePacketFile(path("b.tpk"), kStorageFormatXml, list));
    // The call allocates the buffer and the caller releases it with std::free. The length starts
    // at -1 so that a value left unset would show.
    std::uint8_t* bytes = nullptr;
    std::int32_t length = -1;
    ASSERT_TRUE(m_storage.packetListToXmlBuffer(bytes, length, list));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length)), read("b.tpk"));
    std::free(bytes);

    const std::string text = read("b.tpk");
    // The file text is ASCII here, so one unit for each byte gives the same text, and the size
    // passed on counts units.
    const ustring wide(text.begin(), text.end());
    Core_packet_list back;
    ASSERT_TRUE(m_storage.readPacketListXmlText(wide.data(), static_cast<std::uint32_t>(wide.size()), back));
    EXPECT_EQ(back, list);

    list.pushBack(Core_packet());
    EXPECT_FALSE(m_storage.packetListToXmlBuffer(bytes, length, list));
    // On failure the pointer, which still held the freed address, is reset to null and the length
    // to 0, so the caller has nothing to release.
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0);
}

TEST(CoreStorageEscape, EscapesFiveCharactersUpToAZero)
{
    std::string plain = "no change";
    Core_storage::escapeXmlText(plain);
    EXPECT_EQ(plain, "no change");
    // Built in pieces because a literal would end at the zero. The zero and the "<" after it are
    // gone from the result, which stops at the x.
    std::string text = std::string("<&>'\"x") + '\0' + "<";
    Core_storage::escapeXmlText(text);
    EXPECT_EQ(text, "&lt;&amp;&gt;&apos;&quot;x");
}

}  // namespace
