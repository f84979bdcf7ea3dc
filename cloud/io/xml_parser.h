#pragma once
// Zyn::XmlParser: the framework's glue around expat. Names, attributes and
// text reach the content handler as UTF-16; the framework's extra entities
// (nbsp, euro, heart, ...) come from a built-in DTD that every document not
// marked standalone reads. One parser serves one thread and one document.

#include "cloud/base/object.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"
#include "text/ustring.h"

#include <cstdint>
#include <string>

namespace Zyn {

class IStream;

inline constexpr Iid kIidXmlParser = iidFromText("{E66FF5B1-99C8-49C2-8914-6E791EA5AE3C}");
inline constexpr Iid kIidXmlContentHandler = iidFromText("{9982803E-592B-480B-9AC4-4F04C908F46E}");

// Elements deeper than this end the parse with an error naming the line.
inline constexpr std::int32_t kXmlMaxDepth = 256;

// Each event answers 0 to go on; any other value aborts the parse.
class IXmlContentHandler : public IUnknown {
public:
    // The attributes live only for the call.
    virtual Result startElement(const String& name, const IStringDictionary& attributes) = 0;
    virtual Result endElement(const String& name) = 0;
    // Not zero-terminated; one run of text may come in several calls.
    virtual Result characterData(const char16_t* text, std::int32_t length) = 0;
    virtual Result processingInstruction(const String& target, const String& data) = 0;
    virtual Result startNamespace(const String& prefix, const String& uri) = 0;
    virtual Result endNamespace(const String& prefix) = 0;

protected:
    ~IXmlContentHandler() = default;
};

// The base of every handler: each event does nothing and answers 0.
class XmlContentHandler : public Unknown, public IXmlContentHandler {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result startElement(const String&, const IStringDictionary&) override { return kResultOk; }
    Result endElement(const String&) override { return kResultOk; }
    Result characterData(const char16_t*, std::int32_t) override { return kResultOk; }
    Result processingInstruction(const String&, const String&) override { return kResultOk; }
    Result startNamespace(const String&, const String&) override { return kResultOk; }
    Result endNamespace(const String&) override { return kResultOk; }
};

class IXmlParser : public IUnknown {
public:
    // Held without a reference; null removes it.
    virtual void setHandler(IXmlContentHandler* handler) = 0;
    // 0 when the whole document was read without error, 1 on an error or an abort.
    virtual Result parse(IStream* stream) = 0;
    // No further events reach the handler; parse answers 1.
    virtual void abort() = 0;
    virtual std::int64_t getLineNumber() = 0;
    // -1 outside an event.
    virtual std::int64_t getByteIndex() = 0;
    virtual String getErrorText() = 0;
    virtual void setErrorText(const String& text) = 0;
    // A failed parse composes no error text.
    virtual void setQuiet(bool quiet) = 0;

protected:
    ~IXmlParser() = default;
};

class XmlParser final : public Unknown, public IXmlParser {
public:
    explicit XmlParser(bool namespaces);
    ~XmlParser() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    void setHandler(IXmlContentHandler* handler) override { m_handler = handler; }
    Result parse(IStream* stream) override;
    void abort() override { m_aborted = true; }
    std::int64_t getLineNumber() override;
    std::int64_t getByteIndex() override;
    String getErrorText() override { return m_errorText; }
    void setErrorText(const String& text) override { m_errorText = text; }
    void setQuiet(bool quiet) override { m_quiet = quiet; }

    // The built-in DTD: one entity declaration per extra entity of the escaper.
    static const std::string& builtInDtd();

private:
    struct Callbacks;
    void composeError(const char* description);

    void* m_expat;
    IXmlContentHandler* m_handler = nullptr;
    String m_errorText;
    bool m_aborted = false;
    bool m_quiet = false;
    bool m_tooDeep = false;
    std::int32_t m_depth = 0;
    // Reused by the callbacks: the attributes of one start tag, converted text.
    StringDictionary m_attributes;
    ustring m_scratch;
};

// The base of the framework's XML readers: it owns its parser and is the
// parser's handler for its whole life; every event does nothing and answers 0.
class XmlReaderBase : public Object, public IXmlContentHandler {
public:
    explicit XmlReaderBase(bool namespaceAware);
    ~XmlReaderBase() override;
    XmlReaderBase(const XmlReaderBase&) = delete;
    XmlReaderBase& operator=(const XmlReaderBase&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result startElement(const String&, const IStringDictionary&) override { return kResultOk; }
    Result endElement(const String&) override { return kResultOk; }
    Result characterData(const char16_t*, std::int32_t) override { return kResultOk; }
    Result processingInstruction(const String&, const String&) override { return kResultOk; }
    Result startNamespace(const String&, const String&) override { return kResultOk; }
    Result endNamespace(const String&) override { return kResultOk; }

    XmlParser& parser() const { return *m_parser; }

private:
    XmlParser* m_parser;
};

}  // namespace Zyn
