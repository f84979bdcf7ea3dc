#pragma once
// The framework's forward-only text and XML writers: indented lines through
// a text streamer, attribute values, element text and comments escaped.
// One thread at a time per writer.

#include "cloud/base/cstring.h"
#include "cloud/base/stream.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/text_streamer.h"
#include "cloud/io/xml_escaper.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidTextWriter = iidFromText("{D7E06D6B-9C01-426B-B87D-2875B4FDCCC1}");
inline constexpr Iid kIidEscapingTextWriter = iidFromText("{9AE4E410-2FF0-4C31-B512-65813C7E52D4}");
inline constexpr Iid kIidMarkupWriter = iidFromText("{F3640AC2-2323-42A8-A834-EBB036FBBF38}");
inline constexpr Iid kIidXmlWriter = iidFromText("{233F3A82-6682-4D4F-A8EF-3B3338941384}");

// Results: kResultOk, kResultFalse when the streamer refused a write,
// kResultUnexpected without an open document.
class ITextWriter : public IUnknown {
public:
    virtual Result setLineFormat(std::int32_t format) = 0;
    virtual Result beginDocument(IStream* stream, TextEncoding encoding) = 0;
    virtual Result endDocument() = 0;
    virtual Result writeLine(const String& text) = 0;

protected:
    ~ITextWriter() = default;
};

class IEscapingTextWriter : public ITextWriter {
public:
    virtual Result writeRaw(const String& text, bool newline) = 0;
    virtual Result encodeAscii(CString& out, const String& text) = 0;
    virtual Result encode(String& out, const String& text) = 0;
    virtual Result decode(String& out, const String& text) = 0;

protected:
    ~IEscapingTextWriter() = default;
};

class IMarkupWriter : public IEscapingTextWriter {
public:
    virtual Result writeDocType(const String& name, const String& publicId, const String& systemId,
                                const String& internalSubset) = 0;
    virtual Result setIndentation(bool enabled) = 0;
    // attributes may be null.
    virtual Result startElement(const String& name, const IStringDictionary* attributes, bool empty) = 0;
    // kResultUnexpected, writing nothing, when no element is open.
    virtual Result endElement(const String& name) = 0;
    virtual Result writeElement(const String& name, const String& value) = 0;
    virtual Result writeComment(const String& text) = 0;
    virtual std::int32_t getDepth() = 0;

protected:
    ~IMarkupWriter() = default;
};

class IXmlWriter : public IMarkupWriter {
public:
    // encoding 0: the source's 16-bit units through the streamer; else the
    // source's bytes, which must be in the document's encoding, unchanged.
    virtual Result writeCData(IStream* source, TextEncoding encoding) = 0;

protected:
    ~IXmlWriter() = default;
};

// The chain of writers, each adding the operations of its interface.
template <typename Interface>
class TextWriterBase : public Unknown, public Interface {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return this->retainCount(); }
    std::uint32_t release() override { return this->releaseCount(); }

    Result setLineFormat(std::int32_t format) override;
    Result beginDocument(IStream* stream, TextEncoding encoding) override;
    Result endDocument() override;
    Result writeLine(const String& text) override;

protected:
    ~TextWriterBase() override;
    virtual bool answers(const Iid& iid) const;
    Result openStreamer(IStream* stream, TextEncoding encoding);
    bool writeIndent();
    String indent() const;
    // The text written with or without the line end.
    bool put(const String& text, bool lineEnd);

    std::int32_t m_lineFormat = kLineEndCrLf;
    bool m_indentationOff = false;
    TextStreamer* m_streamer = nullptr;
    std::int32_t m_depth = 0;
    XmlEscaper m_escaper;
};

template <typename Interface>
class EscapingTextWriterBase : public TextWriterBase<Interface> {
public:
    Result writeLine(const String& text) override;
    Result writeRaw(const String& text, bool newline) override;
    Result encodeAscii(CString& out, const String& text) override;
    Result encode(String& out, const String& text) override;
    Result decode(String& out, const String& text) override;

protected:
    bool answers(const Iid& iid) const override;
};

template <typename Interface>
class MarkupWriterBase : public EscapingTextWriterBase<Interface> {
public:
    Result writeDocType(const String& name, const String& publicId, const String& systemId,
                        const String& internalSubset) override;
    Result setIndentation(bool enabled) override;
    Result startElement(const String& name, const IStringDictionary* attributes, bool empty) override;
    Result endElement(const String& name) override;
    Result writeElement(const String& name, const String& value) override;
    Result writeComment(const String& text) override;
    std::int32_t getDepth() override { return this->m_depth; }

protected:
    bool answers(const Iid& iid) const override;
};

class TextWriter final : public TextWriterBase<ITextWriter> {};
class EscapingTextWriter final : public EscapingTextWriterBase<IEscapingTextWriter> {};
class MarkupWriter final : public MarkupWriterBase<IMarkupWriter> {};

class XmlWriter final : public MarkupWriterBase<IXmlWriter> {
public:
    // Encoding 0 is 'U16L'; a code without a declaration name is refused.
    Result beginDocument(IStream* stream, TextEncoding encoding) override;
    Result writeCData(IStream* source, TextEncoding encoding) override;

protected:
    bool answers(const Iid& iid) const override;

private:
    TextEncoding m_encoding = 0;
};

}  // namespace Zyn
