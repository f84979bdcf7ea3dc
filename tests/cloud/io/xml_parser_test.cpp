/*
 * Feeds documents to XmlParser and checks the events, text and error messages that come out.
 * Recorder is the handler: it turns callbacks into lines of text, and the parse helper wires
 * stream, parser and recorder together for most tests. The cases cover the built-in entities,
 * namespaces, an abort by the handler, malformed input, external references and the depth limit.
 * The last one reads back what XmlWriter produced.
 */
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_parser.h"
#include "cloud/io/xml_writer.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_parser_test {

using namespace Zyn;

using cloud_test::narrow;

std::u16string units(const String& value)
{
    return std::u16string(value.view().begin(), value.view().end());
}

// Records every event as one line of text.
class Recorder : public XmlContentHandler {
public:
    Result startElement(const String& name, const IStringDictionary& attributes) override
    {
        std::string line = "start " + narrow(name);
        for (std::int32_t i = 0; i < attributes.count(); ++i)
            line += " " + narrow(attributes.keyAt(i)) + "=" + narrow(attributes.valueAt(i));
        events.push_back(line);
        // Asked without looking at the count, so valueAt(0) has to give an empty string for an
        // element without attributes. An element whose first value is empty leaves the earlier
        // firstValue in place.
        if (!attributes.valueAt(0).isEmpty())
            firstValue = units(attributes.valueAt(0));
        return kResultOk;
    }
    Result endElement(const String& name) override
    {
        events.push_back("end " + narrow(name));
        return kResultOk;
    }
    Result characterData(const char16_t* chars, std::int32_t length) override
    {
        // Text may arrive in several pieces, so it is appended, and the length decides how much is
        // taken.
        text.append(chars, static_cast<std::size_t>(length));
        return kResultOk;
    }
    Result startNamespace(const String& prefix, const String& uri) override
    {
        events.push_back("ns " + narrow(prefix) + " " + narrow(uri));
        return kResultOk;
    }

    std::vector<std::string> events;
    std::u16string text;
    std::u16string firstValue;
};

struct Parse {
    Result result;
    std::string error;
};

// Runs one document through a new parser. With keep set, the parser goes to the caller, who must
// release it; otherwise it is released here. The recorder must outlive the parse.
Parse parse(const std::string& document, Recorder& recorder, bool namespaces = false, IXmlParser** keep = nullptr)
{
    auto* stream = new MemoryStream;
    stream->write(document.data(), static_cast<std::int32_t>(document.size()));
    stream->seek(0, kSeekSet);
    auto* parser = new XmlParser(namespaces);
    parser->setHandler(&recorder);
    // The members of a braced list are evaluated from left to right, so parse has finished before
    // its error text is read. narrow makes a copy that outlasts the parser.
    Parse outcome{parser->parse(stream), narrow(parser->getErrorText())};
    stream->release();
    if (keep != nullptr)
        *keep = parser;
    else
        parser->release();
    return outcome;
}

TEST(XmlParser, ExtraEntitiesComeFromTheBuiltInDtd)
{
    Recorder recorder;
    const Parse outcome = parse("<a>&nbsp;&heart;&euro;&lt;</a>", recorder);
    EXPECT_EQ(outcome.result, kResultOk) << outcome.error;
    EXPECT_EQ(recorder.text, (std::u16string{160, 10084, 8364, u'<'}));

    Recorder standalone;
    const Parse refused = parse("<?xml version=\"1.0\" standalone=\"yes\"?>\n<a>&nbsp;</a>", standalone);
    EXPECT_EQ(refused.result, kResultFalse);
    EXPECT_EQ(refused.error, "An XML reading error occurred in line 2, column 3: undefined entity");
}

TEST(XmlParser, AttributeReferencesAndUtf8)
{
    Recorder recorder;
    // Written as references, the line feed and tab reach the handler unchanged, where literal ones
    // in an attribute would be turned into spaces. The four bytes F0 9F 98 80 are U+1F600, which
    // arrives as a surrogate pair.
    const Parse outcome = parse("<a v=\"x&#10;y&#9;z \xC3\xA9\xF0\x9F\x98\x80\" w='2'/>", recorder);
    EXPECT_EQ(outcome.result, kResultOk) << outcome.error;
    EXPECT_EQ(recorder.firstValue, u"x\ny\tz \u00E9\U0001F600");
    // An empty element gives a start and an end event.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1], "end a");
}

// With namespaces on, names arrive as uri:name, the declaration comes as an event of its own
// before the start, and it is gone from the attributes. With them off, the prefix stays in the
// name and xmlns:x is an ordinary attribute.
TEST(XmlParser, NamespacesOnAndOff)
{
    const std::string document = "<x:a xmlns:x=\"urn:t\"><b/></x:a>";
    Recorder on;
    EXPECT_EQ(parse(document, on, true).result, kResultOk);
    EXPECT_EQ(on.events, (std::vector<std::string>{"ns x urn:t", "start urn:t:a", "start b", "end b", "end urn:t:a"}));
    Recorder off;
    EXPECT_EQ(parse(document, off, false).result, kResultOk);
    EXPECT_EQ(off.events, (std::vector<std::string>{"start x:a xmlns:x=urn:t", "start b", "end b", "end x:a"}));
}

// A handler that sets a text and aborts in the first element.
class Aborter : public Recorder {
public:
    // Not owned, and it must be set before parsing because startElement uses it unchecked.
    IXmlParser* parser = nullptr;
    Result startElement(const String& name, const IStringDictionary& attributes) override
    {
        // Recorded first, so the events show which element the abort came from.
        Recorder::startElement(name, attributes);
        parser->setErrorText(String("stopped here"));
        return kResultFalse;
    }
};

// A handler result other than kResultOk ends the parse. Neither the children nor the end of <a>
// are reported, and the text set by the handler takes the place of a reading error message.
TEST(XmlParser, AbortStopsEventsAndKeepsTheHandlersText)
{
    auto* stream = new MemoryStream;
    const std::string document = "<a><b/><c>text</c></a>";
    stream->write(document.data(), static_cast<std::int32_t>(document.size()));
    stream->seek(0, kSeekSet);
    auto* parser = new XmlParser(false);
    Aborter aborter;
    aborter.parser = parser;
    parser->setHandler(&aborter);
    EXPECT_EQ(parser->parse(stream), kResultFalse);
    EXPECT_EQ(narrow(parser->getErrorText()), "stopped here");
    EXPECT_EQ(aborter.events, std::vector<std::string>{"start a"});
    EXPECT_TRUE(aborter.text.empty());
    parser->release();
    stream->release();
}

TEST(XmlParser, MalformedAndTruncatedDocumentsNameLineAndColumn)
{
    struct Case {
        std::string document;
        std::string error;
    };
    const Case cases[] = {
        {"<a>\n  <b></b>\n", "An XML reading error occurred in line 3, column 0: no element found"},
        {"", "An XML reading error occurred in line 1, column 0: no element found"},
        {"<a>\n<b></a>", "An XML reading error occurred in line 2, column 5: mismatched tag"},
        {"<a><!DOCTYPE x SYSTEM \"/etc/passwd\"></a>", ""},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        const Parse outcome = parse(c.document, recorder);
        EXPECT_EQ(outcome.result, kResultFalse) << c.document;
        if (!c.error.empty()) {
            EXPECT_EQ(outcome.error, c.error);
        }
    }
}

TEST(XmlParser, ExternalReferencesReadOnlyTheBuiltInDtd)
{
    // The system id is never opened: its entity stays unknown and is skipped.
    Recorder recorder;
    // The declared but unread parameter entity is what lets &x; pass: a parser that has not read
    // all declarations may skip an unknown entity instead of failing. &nbsp; still resolves to
    // U+00A0.
    const Parse outcome =
        parse("<!DOCTYPE a SYSTEM \"file:///etc/hostname\" [<!ENTITY % p SYSTEM \"/etc/passwd\"> %p;]>"
              "<a>&nbsp;&x;</a>",
              recorder);
    EXPECT_EQ(outcome.result, kResultOk) << outcome.error;
    EXPECT_EQ(recorder.text, u"\u00A0");
}

// Exactly kXmlMaxDepth open elements are accepted, and one more is refused before its start event
// reaches the handler.
TEST(XmlParser, NestingBeyondTheLimitFailsWithItsLine)
{
    std::string deep;
    for (int i = 0; i < kXmlMaxDepth; ++i)
        deep += "<e>\n";
    for (int i = 0; i < kXmlMaxDepth; ++i)
        deep += "</e>";
    Recorder fits;
    EXPECT_EQ(parse(deep, fits).result, kResultOk);

    std::string tooDeep = deep;
    // An opening "<e>\n" is four characters long, so this offset lies just behind the last of
    // them. That puts <f/> at the start of line kXmlMaxDepth + 1, the position the message names.
    tooDeep.insert(static_cast<std::size_t>(kXmlMaxDepth) * 4, "<f/>");
    Recorder refused;
    const Parse outcome = parse(tooDeep, refused);
    EXPECT_EQ(outcome.result, kResultFalse);
    EXPECT_EQ(outcome.error, "An XML reading error occurred in line " + std::to_string(kXmlMaxDepth + 1) +
                                 ", column 0: elements nested too deeply");
    // The starts of the <e> elements alone: no <f>, and no end events after the failure.
    EXPECT_EQ(refused.events.size(), static_cast<std::size_t>(kXmlMaxDepth));
}

// Neither "--" within a comment nor "]]>" within a CDATA section is allowed in XML, so the writer
// has to change or split them. The parser accepting the result, with the section's text whole,
// shows that it did.
TEST(XmlParser, WrittenCommentsAndSectionsReadBack)
{
    auto* out = new MemoryStream;
    auto* writer = new XmlWriter;
    ASSERT_EQ(writer->beginDocument(out, kEncodingUtf8), kResultOk);
    writer->startElement(String("a"), nullptr, false);
    writer->writeComment(String("x -- y"));
    auto* cdata = new MemoryStream;
    cdata->write("1]]>2", 5);
    EXPECT_EQ(writer->writeCData(cdata, kEncodingUtf8), kResultOk);
    // The document was begun as UTF-8, so content declared as UTF-16 is refused and adds nothing
    // to the text read back.
    EXPECT_EQ(writer->writeCData(cdata, kEncodingUtf16Le), kResultInvalidArgument);
    writer->endElement(String("a"));
    writer->release();
    cdata->release();
    const std::string document(static_cast<const char*>(out->getMemory()), static_cast<std::size_t>(out->getSize()));
    out->release();
    Recorder recorder;
    const Parse outcome = parse(document, recorder);
    EXPECT_EQ(outcome.result, kResultOk) << outcome.error << "\n" << document;
    std::u16string text;
    for (char16_t c : recorder.text) {
        // Line ends and tabs around the section arrive as character data too, so they are taken
        // out before the comparison.
        if (c != u'\r' && c != u'\n' && c != u'\t')
            text += c;
    }
    EXPECT_EQ(text, u"1]]>2");
}

}  // namespace xml_parser_test
