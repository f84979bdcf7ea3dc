/*
 * Runs XmlWriter against a MemoryStream and compares the stream's bytes with literal documents.
 * One sample is written in UTF-8 and in UTF-16, so both goldens come from the same calls and
 * differ in the byte order mark, the declared encoding and the width of the characters. A document
 * is opened with beginDocument, filled while the writer tracks the element depth, and closed by
 * endDocument or by the writer's last release. The smaller tests cover calls made out of order,
 * the splitting of character runs that XML forbids, and the document type line.
 */
#include "cloud/base/string_dictionary.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_writer_test {

using namespace Zyn;

// Holds its own reference to the stream, so the bytes can still be compared after the writer has
// been released.
struct Output {
    MemoryStream* memory = new MemoryStream;
    ~Output() { memory->release(); }
    std::string bytes() const
    {
        // The size is passed explicitly because UTF-16 output contains zero bytes, which would end
        // a plain C string early.
        return std::string(static_cast<const char*>(memory->getMemory()), static_cast<std::size_t>(memory->getSize()));
    }
};

// Builds a String from UTF-16 units, for samples with characters outside ASCII.
String text(const std::u16string& units)
{
    String result;
    result.append(units.data(), static_cast<std::int32_t>(units.size()));
    return result;
}

// The document of both goldens: nesting, a wrapped attribute list, escaping,
// a comment, an empty element and a text element.
void writeSample(IXmlWriter& writer)
{
    StringDictionary attributes;
    attributes.append(String("first"), String("a value of some length that makes the line long"));
    // The line break is expected back as "&#10;", since an XML parser would turn a raw one inside
    // an attribute into a space. U+00E9 stays a character, while U+20AC below becomes "&euro;".
    attributes.append(String("second"), text(u"line\nbreak & <more> \u00E9"));
    attributes.append(String("third"), String("short"));
    StringDictionary one;
    one.append(String("id"), String("1"));
    EXPECT_EQ(writer.startElement(String("Root"), &one, false), kResultOk);
    EXPECT_EQ(writer.startElement(String("Item"), &attributes, false), kResultOk);
    EXPECT_EQ(writer.getDepth(), 2);
    EXPECT_EQ(writer.writeComment(String("a < b")), kResultOk);
    EXPECT_EQ(writer.writeElement(String("Name"), text(u"\u20AC 5")), kResultOk);
    EXPECT_EQ(writer.writeElement(String("Empty"), String()), kResultOk);
    // The last argument closes the element at once, so the depth stays at 2 and no endElement
    // follows. It gives "<Leaf/>", where the empty writeElement above gives "<Empty></Empty>".
    EXPECT_EQ(writer.startElement(String("Leaf"), nullptr, true), kResultOk);
    EXPECT_EQ(writer.getDepth(), 2);
    EXPECT_EQ(writer.endElement(String("Item")), kResultOk);
    EXPECT_EQ(writer.endElement(String("Root")), kResultOk);
    EXPECT_EQ(writer.getDepth(), 0);
}

// With its tab the Item line is 62 characters long after the first attribute and 107 after the
// second, so the break comes before the third. The continuation has the same tab and six spaces,
// the width of "<Item ", which puts "third" under "first".
const std::u16string kSampleText = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   u"<Root id=\"1\">\r\n"
                                   u"\t<Item first=\"a value of some length that makes the line long\" "
                                   u"second=\"line&#10;break &amp; &lt;more&gt; \u00E9\"\r\n"
                                   u"\t      third=\"short\">\r\n"
                                   u"\t\t<!-- a &lt; b -->\r\n"
                                   u"\t\t<Name>&euro; 5</Name>\r\n"
                                   u"\t\t<Empty></Empty>\r\n"
                                   u"\t\t<Leaf/>\r\n"
                                   u"\t</Item>\r\n"
                                   u"</Root>\r\n";

TEST(XmlWriter, Utf8GoldenWrapsAfterNinetyNineCharacters)
{
    Output out;
    auto* writer = new XmlWriter;
    ASSERT_EQ(writer->beginDocument(out.memory, kEncodingUtf8), kResultOk);
    writeSample(*writer);
    EXPECT_EQ(writer->endDocument(), kResultOk);
    writer->release();
    const std::string expected = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<Root id=\"1\">\r\n"
                                 "\t<Item first=\"a value of some length that makes the line long\" "
                                 "second=\"line&#10;break &amp; &lt;more&gt; \xC3\xA9\"\r\n"
                                 "\t      third=\"short\">\r\n"
                                 "\t\t<!-- a &lt; b -->\r\n"
                                 "\t\t<Name>&euro; 5</Name>\r\n"
                                 "\t\t<Empty></Empty>\r\n"
                                 "\t\t<Leaf/>\r\n"
                                 "\t</Item>\r\n"
                                 "</Root>\r\n";
    EXPECT_EQ(out.bytes(), expected);
}

TEST(XmlWriter, Utf16GoldenDeclaresUtf16)
{
    Output out;
    auto* writer = new XmlWriter;
    // Encoding 0 selects UTF-16 here: the mark and the declaration below both say so.
    ASSERT_EQ(writer->beginDocument(out.memory, 0), kResultOk);
    writeSample(*writer);
    writer->release();  // the last reference closes the document
    std::u16string expected = kSampleText;
    expected.replace(expected.find(u"UTF-8"), 5, u"UTF-16");
    std::string bytes = "\xFF\xFE";
    // Low byte first, to match the mark: U+00E9 becomes E9 00.
    for (char16_t c : expected) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(out.bytes(), bytes);
}

TEST(XmlWriter, RefusesWithoutDocumentAndAtDepthZero)
{
    Output out;
    auto* writer = new XmlWriter;
    EXPECT_EQ(writer->writeLine(String("x")), kResultUnexpected);
    EXPECT_EQ(writer->startElement(String("a"), nullptr, false), kResultUnexpected);
    // A refused encoding leaves the stream empty and the writer unopened, so the next
    // beginDocument can succeed.
    EXPECT_EQ(writer->beginDocument(out.memory, fourCharCode("SJIS")), kResultInvalidArgument);
    EXPECT_EQ(out.memory->getSize(), 0);
    // Set before beginDocument, because the declaration already ends with a line end.
    writer->setLineFormat(kLineEndLf);
    ASSERT_EQ(writer->beginDocument(out.memory, kEncodingAscii), kResultOk);
    EXPECT_EQ(writer->beginDocument(out.memory, kEncodingAscii), kResultUnexpected);
    EXPECT_EQ(writer->endElement(String("a")), kResultUnexpected);
    EXPECT_EQ(writer->getDepth(), 0);
    writer->setIndentation(false);
    writer->startElement(String("a"), nullptr, false);
    writer->writeElement(String("b"), String("c"));
    writer->endElement(String("a"));
    writer->endDocument();
    EXPECT_EQ(out.bytes(), "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>\n<b>c</b>\n</a>\n");
    void* any = nullptr;
    EXPECT_EQ(writer->queryInterface(kIidMarkupWriter, &any), kResultOk);
    static_cast<IUnknown*>(any)->release();
    // The pointer still holds the earlier interface, so the null below shows that a failed query
    // clears it.
    EXPECT_EQ(writer->queryInterface(kIidStream, &any), kResultNoInterface);
    EXPECT_EQ(any, nullptr);
    writer->release();
}

TEST(XmlWriter, CommentHyphensAndCDataEndsAreSplit)
{
    Output out;
    auto* writer = new XmlWriter;
    writer->setLineFormat(kLineEndLf);
    ASSERT_EQ(writer->beginDocument(out.memory, kEncodingUtf8), kResultOk);
    // Two hyphens in a row are not allowed in an XML comment, so "b---c" becomes "b- - -c". The
    // last hyphen is kept off the closing mark by a space.
    writer->writeComment(String("a--b---c-"));
    auto* source = new MemoryStream;
    const char content[] = "x]]>y";
    source->write(content, 5);
    EXPECT_EQ(writer->writeCData(source, kEncodingUtf8), kResultOk);
    const char16_t wide[] = u"p]]>q";
    auto* units = new MemoryStream;
    // Five units of two bytes each, without the terminating zero.
    units->write(wide, 10);
    EXPECT_EQ(writer->writeCData(units, 0), kResultOk);
    // A refused section writes nothing: the document stays whole.
    EXPECT_EQ(writer->writeCData(source, kEncodingUtf16Le), kResultInvalidArgument);
    writer->release();
    source->release();
    units->release();
    // "]]>" would end a CDATA section, so it is spread over two: the first ends after "]]" and the
    // second starts with ">". Both streams stood at their end after being filled, yet their whole
    // content appears.
    EXPECT_EQ(out.bytes(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!-- a- -b- - -c- -->\n"
                           "<![CDATA[x]]]]><![CDATA[>y]]>\n"
                           "<![CDATA[p]]]]><![CDATA[>q]]>\n");
}

TEST(XmlWriter, DocTypeLine)
{
    Output out;
    auto* writer = new XmlWriter;
    writer->setLineFormat(kLineEndLf);
    ASSERT_EQ(writer->beginDocument(out.memory, kEncodingLatin1), kResultOk);
    writer->writeDocType(String("doc"), String("-//P//EN"), String("doc.dtd"), String("<!ENTITY e \"v\">"));
    // Without a public identifier the line uses SYSTEM and stays on one line; without an internal
    // subset the brackets are left out.
    writer->writeDocType(String("doc"), String(), String("s.dtd"), String());
    writer->release();
    EXPECT_EQ(out.bytes(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                           "<!DOCTYPE doc PUBLIC \"-//P//EN\"\n  \"doc.dtd\" [\n<!ENTITY e \"v\">]>\n"
                           "<!DOCTYPE doc SYSTEM \"s.dtd\">\n");
}

}  // namespace xml_writer_test
