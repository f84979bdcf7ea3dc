// Feeds arbitrary bytes to the framework's XML parser, with and without
// namespaces, through a handler that keeps what it is given, then as a tree.
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_parser.h"
#include "cloud/io/xml_tree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Tracks the nesting and uses all it is given, so a bad length or pointer from the parser is read
// here rather than passed over.
class Collector : public Zyn::XmlContentHandler {
public:
    Zyn::Result startElement(const Zyn::String& name, const Zyn::IStringDictionary& attributes) override
    {
        ++depth;
        // The root element counts as depth 1, so kXmlMaxDepth nested elements pass and one more
        // aborts.
        check(depth <= Zyn::kXmlMaxDepth);
        kept += static_cast<std::size_t>(name.length());
        for (std::int32_t i = 0; i < attributes.count(); ++i)
            kept += static_cast<std::size_t>(attributes.keyAt(i).length() + attributes.valueAt(i).length());
        return kResult;
    }
    Zyn::Result endElement(const Zyn::String&) override
    {
        --depth;
        // An end without a matching start would bring the depth to -1.
        check(depth >= 0);
        return kResult;
    }
    Zyn::Result characterData(const char16_t* text, std::int32_t length) override
    {
        // The parser must not report empty runs of text.
        check(length > 0);
        text_.append(text, static_cast<std::size_t>(length));
        return kResult;
    }

    static constexpr Zyn::Result kResult = Zyn::kResultOk;
    int depth = 0;
    std::size_t kept = 0;
    std::u16string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each pass builds its own stream, parser and collector, so no position, depth or error
    // carries over from the pass without namespaces.
    for (bool namespaces : {false, true}) {
        auto* stream = new Zyn::MemoryStream;
        stream->write(data, static_cast<std::int32_t>(size));
        stream->seek(0, Zyn::kSeekSet);
        auto* parser = new Zyn::XmlParser(namespaces);
        Collector collector;
        // The handler is a plain pointer to a local, which is why the parser is released before
        // the collector goes out of scope.
        parser->setHandler(&collector);
        const Zyn::Result result = parser->parse(stream);
        check(result == Zyn::kResultOk || result == Zyn::kResultFalse);
        // Balance is demanded only on success, since a refused document may stop inside open
        // elements; it must explain itself with an error text instead.
        if (result == Zyn::kResultOk)
            check(collector.depth == 0);
        else
            check(!parser->getErrorText().isEmpty());
        parser->release();
        stream->release();
    }
    // The same bytes as a tree: a loaded tree saves and loads back.
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    Zyn::XmlTree tree;
    // Loading may refuse the bytes, but once it accepts them, saving and loading the result must
    // both succeed.
    if (tree.load(stream)) {
        auto* saved = new Zyn::MemoryStream;
        check(tree.save(saved));
        saved->seek(0, Zyn::kSeekSet);
        Zyn::XmlTree again;
        check(again.load(saved));
        // Compares only the number of the root's direct children, not their names, order or deeper
        // levels.
        check(again.getRoot()->countChildren() == tree.getRoot()->countChildren());
        saved->release();
    } else {
        // As with the parser, a refusal must come with a message.
        check(!tree.getErrorMessage().isEmpty());
    }
    stream->release();
    return 0;
}
