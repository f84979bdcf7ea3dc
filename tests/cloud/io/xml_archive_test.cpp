/*
 * Saves attribute lists as XML through XmlArchive, loads them back, and compares both the written
 * bytes and the values that return. Most tests share one path: fill an Attributes list, save it to
 * a MemoryStream, rewind, then load into a fresh list under the same root name. The flags given to
 * the archive decide whether character data takes part, in which encoding, and how parse errors
 * count. Streams made with new are released by the test, while objects set with kAttributeTakeOver
 * pass to the list.
 */
#include "cloud/base/kernel.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace xml_archive_test {

using namespace Zyn;

// Copies the stream's whole content, so the string stays valid after a later seek or the stream's
// release.
std::string bytesOf(IMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// Returns a stream the caller must release. The write leaves the position at the end, so it is set
// back to the start for the reader.
MemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new MemoryStream;
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, kSeekSet);
    return stream;
}

void registerMaterial()
{
    // The class list belongs to the shared kernel and outlives a single test, so the look-up keeps
    // a second caller from adding the record again.
    ClassList& classes = Kernel::instance().classList();
    if (classes.findByName("CryptoMaterial") == nullptr)
        classes.add(Material::metaClassRecord());
}

// The "CDATA" stream of a list, read or made.
MemoryStreamObject* textStream(const char16_t* text)
{
    auto* stream = new MemoryStreamObject;
    const std::u16string chars(text);
    // The length is in bytes, two for each char16_t unit, and no terminator is written.
    stream->write(chars.data(), static_cast<std::int32_t>(chars.size() * sizeof(char16_t)));
    return stream;
}

std::string utf8Of(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

// An attribute holds plain text, so a string that looks like a number would come back as one.
// Where that would change the spelling, the writer puts the character U+FFF9 in front: "042" would
// return as 42 and "1.50" would lose its zero, so both are marked. "42" has the same spelling
// either way and goes unmarked, which is why it returns as kInt.
TEST(XmlArchive, ValuesKeepOrLoseTheirTypeByTheStringMark)
{
    struct Case {
        const char* name;
        bool isString;
        const char* text;
        std::int64_t number;
        const char* written;  // the attribute as written
        std::uint16_t back;
    };
    // The mark's three UTF-8 bytes stand in a literal of their own because a hex escape takes in
    // all hex digits that follow: "\xB9042" would be read as one overlong escape.
    const Case cases[] = {
        {"count", false, nullptr, 3, "count=\"3\"", Variant::kInt},
        {"code", true, "042", 0,
         "code=\"\xEF\xBF\xB9"
         "042\"",
         Variant::kString},
        {"label", true, "42", 0, "label=\"42\"", Variant::kInt},
        {"ratio", true, "1.50", 0,
         "ratio=\"\xEF\xBF\xB9"
         "1.50\"",
         Variant::kString},
        {"word", true, "abc", 0, "word=\"abc\"", Variant::kString},
    };
    Attributes attributes;
    for (const Case& c : cases) {
        if (c.isString)
            attributes.setString(c.name, String(c.text));
        else
            attributes.setInt(c.name, c.number);
    }
    auto* stream = new MemoryStream;
    ASSERT_TRUE(XmlArchive(*stream).saveAttributes("Root", attributes));
    const std::string text = bytesOf(*stream);
    stream->seek(0, kSeekSet);
    Attributes back;
    ASSERT_TRUE(XmlArchive(*stream).loadAttributes("Root", back));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        Variant value;
        ASSERT_TRUE(back.getAttribute(value, c.name));
        EXPECT_EQ(value.kind(), c.back);
        String valueText;
        value.toString(valueText);
        // Whatever kind came back, its text must equal what was set, and the mark must be gone
        // from it.
        EXPECT_EQ(utf8Of(valueText), c.isString ? std::string(c.text) : std::to_string(c.number));
    }
    EXPECT_EQ(back.getInt("label"), 42);
    stream->release();
}

TEST(XmlArchive, CharacterDataTravelsOnlyWithItsFlag)
{
    struct Case {
        std::uint32_t flags;
        const char* section;  // in the document, or null when left out
    };
    const Case cases[] = {
        {0, nullptr},
        {kXmlArchiveCharacterData, "<![CDATA[h\xC3\xA9llo <b>]]>"},
        {kXmlArchiveCharacterData | kXmlArchiveUtf8Text, "<![CDATA[h\xC3\xA9llo <b>]]>"},
    };
    // One flag set serves both directions in a pass, so the reader expects the same text encoding
    // the writer used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Attributes attributes;
        attributes.setInt("n", 1);
        MemoryStreamObject* body = nullptr;
        // The stream's content has to suit the flag: UTF-8 bytes with kXmlArchiveUtf8Text,
        // char16_t units without it. The written section is UTF-8 in both cases.
        if ((c.flags & kXmlArchiveUtf8Text) != 0) {
            body = new MemoryStreamObject;
            const std::string utf8 = "h\xC3\xA9llo <b>";
            body->write(utf8.data(), static_cast<std::int32_t>(utf8.size()));
        } else {
            body = textStream(u"h\u00E9llo <b>");
        }
        // The list takes over the caller's reference, so body is not released here.
        attributes.setObject("CDATA", body, kAttributeTakeOver);
        auto* stream = new MemoryStream;
        ASSERT_TRUE(XmlArchive(*stream, c.flags).saveAttributes("Note", attributes));
        const std::string text = bytesOf(*stream);
        if (c.section != nullptr)
            EXPECT_NE(text.find(c.section), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("CDATA"), std::string::npos) << text;

        stream->seek(0, kSeekSet);
        Attributes back;
        ASSERT_TRUE(XmlArchive(*stream, c.flags).loadAttributes("Note", back));
        EXPECT_EQ(back.getInt("n"), 1);
        Variant value;
        const bool collected = back.getAttribute(value, "CDATA");
        EXPECT_EQ(collected, c.section != nullptr);
        // With the UTF-8 flag the collected stream holds UTF-8 bytes and can be compared directly.
        // Without it, readCDATAText turns the stream into a String first.
        if (collected && (c.flags & kXmlArchiveUtf8Text) != 0) {
            auto* bytes = dynamic_cast<MemoryStreamObject*>(objectFrom(value.objectValue()));
            ASSERT_NE(bytes, nullptr);
            // The writer puts the section on a line of its own.
            EXPECT_EQ(bytesOf(*bytes), "\nh\xC3\xA9llo <b>\n");
        } else if (collected) {
            String read;
            ASSERT_TRUE(XmlArchive::readCDATAText(back, read));
            EXPECT_EQ(utf8Of(read), "\nh\xC3\xA9llo <b>\n");
        }
        stream->release();
    }
}

// Text belongs to the innermost attribute list around it: "top" goes to the root's list and
// "in&side" to the nested one, with the &amp; already resolved. Both are stored under the name
// "CDATA".
TEST(XmlArchive, ElementTextIsCollectedPerListAndReadAsText)
{
    MemoryStream* stream =
        streamOf("<ServiceResponse a=\"1\">top<Attributes x:id=\"sub\">in&amp;side</Attributes></ServiceResponse>");
    Attributes back;
    ASSERT_TRUE(XmlArchive(*stream, kXmlArchiveCharacterData).loadAttributes("ServiceResponse", back));
    String text;
    ASSERT_TRUE(XmlArchive::readCDATAText(back, text));
    EXPECT_EQ(utf8Of(text), "top");
    auto* sub = dynamic_cast<Attributes*>(objectFrom(back.findAttribute("sub")->getValue().objectValue()));
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(XmlArchive::readCDATAText(*sub, text));
    EXPECT_EQ(utf8Of(text), "in&side");

    // No attribute: false and the text untouched; an empty stream: true, untouched.
    Attributes none;
    String kept("kept");
    EXPECT_FALSE(XmlArchive::readCDATAText(none, kept));
    none.setObject("CDATA", new MemoryStreamObject, kAttributeTakeOver);
    EXPECT_TRUE(XmlArchive::readCDATAText(none, kept));
    EXPECT_EQ(utf8Of(kept), "kept");

    // Without the flag the text is not collected.
    stream->seek(0, kSeekSet);
    // The same document is read again from the start, now by an archive without flags.
    Attributes plain;
    ASSERT_TRUE(XmlArchive(*stream).loadAttributes("ServiceResponse", plain));
    EXPECT_FALSE(plain.contains("CDATA"));
    stream->release();
}

// Objects in a document are made by class name. Without a call to allowClasses the registered
// class is made; after the call, a class missing from the list is left out, while the load as a
// whole still succeeds.
TEST(XmlArchive, OnlyAllowedClassesAreMade)
{
    registerMaterial();
    Attributes attributes;
    attributes.setObject("key", new Material("ab", 2), kAttributeTakeOver);
    auto* sub = new Attributes;
    sub->setInt("inner", 5);
    attributes.setObject("sub", sub, kAttributeTakeOver);
    auto* stream = new MemoryStream;
    ASSERT_TRUE(XmlArchive(*stream).saveAttributes("Root", attributes));

    struct Case {
        // Tells "allowClasses not called" from "called with an empty list". The first lets the
        // material through, the second refuses it.
        bool restrict;
        std::vector<std::string> allowed;
        bool keyMade;
    };
    const Case cases[] = {
        {false, {}, true},
        {true, {"CryptoMaterial"}, true},
        {true, {}, false},
        {true, {"Other"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed.size());
        stream->seek(0, kSeekSet);
        // A new archive for each case keeps one case's list from reaching the next.
        XmlArchive archive(*stream);
        if (c.restrict)
            archive.allowClasses(c.allowed);
        Attributes back;
        ASSERT_TRUE(archive.loadAttributes("Root", back));
        EXPECT_EQ(back.contains("key"), c.keyMade);
        EXPECT_TRUE(back.contains("sub"));  // plain lists make no class
    }
    stream->release();
}

// The load fails when the document's root has another name than the one asked for. A document that
// breaks off inside <b> fails too, unless kXmlArchiveIgnoreErrors is set, which keeps what was
// read so far. kXmlArchiveQuietErrors does not change the result: the load still returns false.
TEST(XmlArchive, RootNameAndParseErrorFlags)
{
    struct Case {
        const char* document;
        const char* root;
        std::uint32_t flags;
        bool loads;
    };
    const Case cases[] = {
        {"<Settings a=\"1\"/>", "ServiceResponse", 0, false},
        {"<Settings a=\"1\"/>", "Settings", 0, true},
        {"<Settings a=\"1\"><b>", "Settings", 0, false},
        {"<Settings a=\"1\"><b>", "Settings", kXmlArchiveIgnoreErrors, true},
        {"<Settings a=\"1\"><b>", "Settings", kXmlArchiveQuietErrors, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        MemoryStream* stream = streamOf(c.document);
        Attributes back;
        EXPECT_EQ(XmlArchive(*stream, c.flags).loadAttributes(c.root, back), c.loads);
        stream->release();
    }
}

// The whole document, byte for byte: declaration, namespace, marks, nested
// list, queue, object and character data.
TEST(XmlArchive, WritesTheGoldenDocument)
{
    registerMaterial();
    Attributes attributes;
    attributes.setInt("count", 3);
    attributes.setString("code", String("042"));
    auto* sub = new Attributes;
    sub->setString("inner", String("x"));
    attributes.setObject("sub", sub, kAttributeTakeOver);
    Variant one;
    one.setInt(1);
    Variant two;
    two.setInt(2);
    // Queueing twice under one name gathers both values in one queue, in this order.
    attributes.queueAttribute("items", one, kAttributeShare);
    attributes.queueAttribute("items", two, kAttributeShare);
    // The text contains "]]>", which would end a CDATA section early. The writer has to break it
    // up so that it reads back whole, as the comparison after the load shows.
    attributes.setObject("CDATA", textStream(u"a]]>b"), kAttributeTakeOver);
    auto* stream = new MemoryStream;
    ASSERT_TRUE(
        XmlArchive(*stream, kXmlArchiveNamespace | kXmlArchiveCharacterData).saveAttributes("Root", attributes));
    // Opened in binary mode so that line ends are compared as they are stored, without
    // translation.
    std::ifstream golden(std::string(SCRIVO_CLOUD_IO_DATA) + "/archive_golden.xml", std::ios::binary);
    ASSERT_TRUE(golden.good());
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(bytesOf(*stream), expected.str());

    stream->seek(0, kSeekSet);
    Attributes back;
    ASSERT_TRUE(XmlArchive(*stream, kXmlArchiveCharacterData).loadAttributes("Root", back));
    String text;
    ASSERT_TRUE(XmlArchive::readCDATAText(back, text));
    // The layout's white space around the child elements is text as well.
    EXPECT_EQ(utf8Of(text), "\n\t\n\t\n\t\t\n\t\t\n\t\na]]>b\n");
    EXPECT_EQ(utf8Of(back.getString("code")), "042");
    stream->release();
}

}  // namespace xml_archive_test

namespace xml_archive_test {

// An instruction with data opens a section, and the same instruction without data ends it. The mac
// and debug sections are dropped with their elements and text. The win section is kept, which also
// shows that skipping ended at the closing instructions before it. The expected values hold for a
// Windows target in a configuration other than debug.
TEST(XmlArchive, SectionsForOtherPlatformsAndConfigurationsAreSkipped)
{
    MemoryStream* stream = streamOf("<Settings a=\"1\">"
                                    "<?platform mac?><Attributes x:id=\"mac\" m=\"1\"/>text<?platform?>"
                                    "<?config debug?><Attributes x:id=\"debug\" d=\"1\"/><?config?>"
                                    "<?platform win?><Attributes x:id=\"ours\" w=\"1\"/><?platform?>"
                                    "</Settings>");
    Attributes back;
    ASSERT_TRUE(XmlArchive(*stream, kXmlArchiveCharacterData).loadAttributes("Settings", back));
    // Stands on the root element itself, ahead of the first instruction.
    EXPECT_TRUE(back.contains("a"));
    EXPECT_EQ(back.findAttribute("mac"), nullptr);
    EXPECT_EQ(back.findAttribute("debug"), nullptr);
    EXPECT_NE(back.findAttribute("ours"), nullptr);
    // The skipped text was not collected either.
    EXPECT_FALSE(back.contains("CDATA"));
    stream->release();
}

}  // namespace xml_archive_test
