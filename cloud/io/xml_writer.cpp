#include "cloud/io/xml_writer.h"

#include "cloud/io/memory_stream.h"

#include <new>
#include <string>
#include <vector>

namespace Zyn {

namespace {

String writerText(const std::u16string& units)
{
    String result;
    result.append(units.data(), static_cast<std::int32_t>(units.size()));
    return result;
}

std::u16string writerUnits(const String& text)
{
    const char16_t* chars = text.chars();
    return chars != nullptr ? std::u16string(chars, static_cast<std::size_t>(text.length())) : std::u16string();
}

struct Declaration {
    TextEncoding encoding;
    const char* name;
};

constexpr Declaration kDeclarations[] = {
    {kEncodingAscii, "US-ASCII"}, {kEncodingLatin1, "ISO-8859-1"}, {kEncodingUtf8, "UTF-8"},
    {kEncodingUtf16Le, "UTF-16"}, {kEncodingUtf16Be, "UTF-16"},
};

// "--" may not stand in a comment: a space goes between every two hyphens.
std::u16string separateHyphens(const std::u16string& text)
{
    std::u16string result;
    for (char16_t c : text) {
        if (c == u'-' && !result.empty() && result.back() == u'-')
            result += u' ';
        result += c;
    }
    return result;
}

constexpr char16_t kCDataSplit[] = u"]]><![CDATA[";

}  // namespace

// ---- TextWriterBase -----------------------------------------------------------

template <typename Interface>
TextWriterBase<Interface>::~TextWriterBase()
{
    releaseInterface(static_cast<ITextStreamer*>(m_streamer));
}

template <typename Interface>
bool TextWriterBase<Interface>::answers(const Iid& iid) const
{
    return iid == kIidUnknown || iid == kIidTextWriter;
}

template <typename Interface>
Result TextWriterBase<Interface>::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (answers(iid)) {
        retain();
        *object = static_cast<Interface*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

template <typename Interface>
Result TextWriterBase<Interface>::setLineFormat(std::int32_t format)
{
    m_lineFormat = format;
    return kResultOk;
}

template <typename Interface>
Result TextWriterBase<Interface>::openStreamer(IStream* stream, TextEncoding encoding)
{
    if (m_streamer != nullptr)
        return kResultUnexpected;
    m_streamer = new (std::nothrow) TextStreamer(stream, encoding, m_lineFormat, 0);
    return m_streamer != nullptr ? kResultOk : kResultOutOfMemory;
}

template <typename Interface>
Result TextWriterBase<Interface>::beginDocument(IStream* stream, TextEncoding encoding)
{
    return openStreamer(stream, encoding);
}

template <typename Interface>
Result TextWriterBase<Interface>::endDocument()
{
    releaseInterface(static_cast<ITextStreamer*>(m_streamer));
    m_streamer = nullptr;
    return kResultOk;
}

template <typename Interface>
String TextWriterBase<Interface>::indent() const
{
    if (m_indentationOff || m_depth <= 0)
        return String();
    return writerText(std::u16string(static_cast<std::size_t>(m_depth), u'\t'));
}

template <typename Interface>
bool TextWriterBase<Interface>::put(const String& text, bool lineEnd)
{
    return m_streamer->writeLine(text, lineEnd);
}

template <typename Interface>
bool TextWriterBase<Interface>::writeIndent()
{
    return m_depth <= 0 || put(indent(), false);
}

template <typename Interface>
Result TextWriterBase<Interface>::writeLine(const String& text)
{
    if (m_streamer == nullptr)
        return kResultUnexpected;
    if (!writeIndent())
        return kResultFalse;
    return put(text, true) ? kResultOk : kResultFalse;
}

// ---- EscapingTextWriterBase ---------------------------------------------------

template <typename Interface>
bool EscapingTextWriterBase<Interface>::answers(const Iid& iid) const
{
    return iid == kIidEscapingTextWriter || TextWriterBase<Interface>::answers(iid);
}

template <typename Interface>
Result EscapingTextWriterBase<Interface>::writeLine(const String& text)
{
    String escaped;
    this->m_escaper.encode(escaped, text);
    return TextWriterBase<Interface>::writeLine(escaped);
}

template <typename Interface>
Result EscapingTextWriterBase<Interface>::writeRaw(const String& text, bool newline)
{
    if (this->m_streamer == nullptr)
        return kResultUnexpected;
    return this->put(text, newline) ? kResultOk : kResultFalse;
}

template <typename Interface>
Result EscapingTextWriterBase<Interface>::encodeAscii(CString& out, const String& text)
{
    this->m_escaper.encodeAscii(out, text);
    return kResultOk;
}

template <typename Interface>
Result EscapingTextWriterBase<Interface>::encode(String& out, const String& text)
{
    this->m_escaper.encode(out, text);
    return kResultOk;
}

template <typename Interface>
Result EscapingTextWriterBase<Interface>::decode(String& out, const String& text)
{
    this->m_escaper.decode(out, text);
    return kResultOk;
}

// ---- MarkupWriterBase ---------------------------------------------------------

template <typename Interface>
bool MarkupWriterBase<Interface>::answers(const Iid& iid) const
{
    return iid == kIidMarkupWriter || EscapingTextWriterBase<Interface>::answers(iid);
}

template <typename Interface>
Result MarkupWriterBase<Interface>::setIndentation(bool enabled)
{
    this->m_indentationOff = !enabled;
    return kResultOk;
}

template <typename Interface>
Result MarkupWriterBase<Interface>::writeDocType(const String& name, const String& publicId, const String& systemId,
                                                 const String& internalSubset)
{
    if (this->m_streamer == nullptr)
        return kResultUnexpected;
    String line("<!DOCTYPE ");
    line.append(name).append(String::getConstant(" "));
    if (!publicId.isEmpty()) {
        line.append(String::getConstant("PUBLIC \"")).append(publicId).append(String::getConstant("\""));
        if (!systemId.isEmpty())
            line.append(getLineEndText(this->m_lineFormat)).append(String::getConstant("  "));
    }
    if (!systemId.isEmpty()) {
        if (publicId.isEmpty())
            line.append(String::getConstant("SYSTEM "));
        line.append(String::getConstant("\"")).append(systemId).append(String::getConstant("\""));
    }
    if (!internalSubset.isEmpty())
        line.append(String::getConstant(" ["))
            .append(getLineEndText(this->m_lineFormat))
            .append(internalSubset)
            .append(String::getConstant("]"));
    line.append(String::getConstant(">"));
    return this->put(line, true) ? kResultOk : kResultFalse;
}

template <typename Interface>
Result MarkupWriterBase<Interface>::startElement(const String& name, const IStringDictionary* attributes, bool empty)
{
    if (this->m_streamer == nullptr)
        return kResultUnexpected;
    const String indent = this->indent();
    String line = indent;
    line.append(String::getConstant("<")).append(name);
    const std::int32_t count = attributes != nullptr ? attributes->count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        String value;
        this->m_escaper.encode(value, attributes->valueAt(i));
        line.append(String::getConstant(" "))
            .append(attributes->keyAt(i))
            .append(String::getConstant("=\""))
            .append(value)
            .append(String::getConstant("\""));
        if (i + 1 < count && line.length() > 99) {
            if (!this->put(line, true))
                return kResultFalse;
            line = indent;
            line.append(writerText(std::u16string(static_cast<std::size_t>(name.length()) + 1, u' ')));
        }
    }
    if (empty) {
        line.append(String::getConstant("/>"));
    } else {
        line.append(String::getConstant(">"));
        ++this->m_depth;
    }
    return this->put(line, true) ? kResultOk : kResultFalse;
}

template <typename Interface>
Result MarkupWriterBase<Interface>::endElement(const String& name)
{
    if (this->m_streamer == nullptr || this->m_depth <= 0)
        return kResultUnexpected;
    --this->m_depth;
    String line = this->indent();
    line.append(String::getConstant("</")).append(name).append(String::getConstant(">"));
    return this->put(line, true) ? kResultOk : kResultFalse;
}

template <typename Interface>
Result MarkupWriterBase<Interface>::writeElement(const String& name, const String& value)
{
    if (this->m_streamer == nullptr)
        return kResultUnexpected;
    String escaped;
    this->m_escaper.encode(escaped, value);
    String line = this->indent();
    line.append(String::getConstant("<")).append(name).append(String::getConstant(">")).append(escaped);
    line.append(String::getConstant("</")).append(name).append(String::getConstant(">"));
    return this->put(line, true) ? kResultOk : kResultFalse;
}

template <typename Interface>
Result MarkupWriterBase<Interface>::writeComment(const String& text)
{
    if (this->m_streamer == nullptr)
        return kResultUnexpected;
    String escaped;
    this->m_escaper.encode(escaped, text);
    String start = this->indent();
    start.append(String::getConstant("<!-- "));
    if (!this->put(start, false) || !this->put(writerText(separateHyphens(writerUnits(escaped))), false) ||
        !this->put(String::getConstant(" -->"), true))
        return kResultFalse;
    return kResultOk;
}

template class TextWriterBase<ITextWriter>;
template class TextWriterBase<IEscapingTextWriter>;
template class TextWriterBase<IMarkupWriter>;
template class TextWriterBase<IXmlWriter>;
template class EscapingTextWriterBase<IEscapingTextWriter>;
template class EscapingTextWriterBase<IMarkupWriter>;
template class EscapingTextWriterBase<IXmlWriter>;
template class MarkupWriterBase<IMarkupWriter>;
template class MarkupWriterBase<IXmlWriter>;

// ---- XmlWriter ----------------------------------------------------------------

bool XmlWriter::answers(const Iid& iid) const
{
    return iid == kIidXmlWriter || MarkupWriterBase<IXmlWriter>::answers(iid);
}

Result XmlWriter::beginDocument(IStream* stream, TextEncoding encoding)
{
    if (encoding == 0)
        encoding = kEncodingUtf16Le;
    const char* declared = nullptr;
    for (const Declaration& declaration : kDeclarations) {
        if (declaration.encoding == encoding)
            declared = declaration.name;
    }
    if (declared == nullptr)
        return kResultInvalidArgument;
    const Result opened = openStreamer(stream, encoding);
    if (opened != kResultOk)
        return opened;
    m_encoding = encoding;
    String line("<?xml version=\"1.0\" encoding=\"");
    line.append(String(declared)).append(String::getConstant("\"?>"));
    return put(line, true) ? kResultOk : kResultFalse;
}

Result XmlWriter::writeCData(IStream* source, TextEncoding encoding)
{
    if (m_streamer == nullptr)
        return kResultUnexpected;
    // Refusals come before "<![CDATA[", so that a refused section leaves the document whole.
    IMemoryStream* memory = nullptr;
    if (encoding != 0) {
        if (encoding != m_encoding)
            return kResultInvalidArgument;
        if (source == nullptr ||
            source->queryInterface(kIidMemoryStream, reinterpret_cast<void**>(&memory)) != kResultOk)
            return kResultNotImplemented;
    } else if (source == nullptr) {
        return kResultInvalidPointer;
    }
    const bool wide = m_encoding == kEncodingUtf16Le || m_encoding == kEncodingUtf16Be;
    const bool bigEndian = m_encoding == kEncodingUtf16Be;
    bool written = put(String::getConstant("<![CDATA["), false);
    if (memory != nullptr) {
        // Bytes as they are, with "]]>" split over two sections: scanned in the encoding's units.
        const auto* bytes = static_cast<const unsigned char*>(memory->getMemory());
        const std::size_t size = static_cast<std::size_t>(memory->getSize());
        const std::size_t step = wide ? 2 : 1;
        auto unitAt = [&](std::size_t at) -> char16_t {
            if (!wide)
                return bytes[at];
            return static_cast<char16_t>(bigEndian ? (bytes[at] << 8) | bytes[at + 1]
                                                   : (bytes[at + 1] << 8) | bytes[at]);
        };
        std::size_t start = 0;
        std::size_t at = 0;
        while (written && at + 3 * step <= size) {
            if (unitAt(at) == u']' && unitAt(at + step) == u']' && unitAt(at + 2 * step) == u'>') {
                const std::size_t end = at + 2 * step;
                written = m_streamer->flush() &&
                          m_streamer->stream()->write(bytes + start, static_cast<std::int32_t>(end - start)) ==
                              static_cast<std::int32_t>(end - start) &&
                          put(writerText(kCDataSplit), false) && m_streamer->flush();
                start = end;
                at = end;
            } else {
                at += step;
            }
        }
        if (written && m_streamer->flush()) {
            written = m_streamer->stream()->write(bytes + start, static_cast<std::int32_t>(size - start)) ==
                      static_cast<std::int32_t>(size - start);
        } else {
            written = false;
        }
        memory->release();
    } else {
        source->seek(0, kSeekSet);
        std::u16string units;
        unsigned char pair[2];
        while (source->read(pair, 2) == 2)
            units += static_cast<char16_t>(pair[0] | (pair[1] << 8));  // units in memory order
        std::u16string content;
        for (std::size_t i = 0; i < units.size(); ++i) {
            content += units[i];
            if (units[i] == u']' && i + 2 < units.size() && units[i + 1] == u']' && units[i + 2] == u'>') {
                content += u']';
                content += kCDataSplit;
                ++i;
            }
        }
        written = written && put(writerText(content), false);
    }
    if (!put(String::getConstant("]]>"), true))
        written = false;
    return written ? kResultOk : kResultFalse;
}

}  // namespace Zyn
