/*
 * Feeds a stream to expat piece by piece and hands what expat finds to a content handler as
 * UTF-16. parse drives the loop; expat calls back into the static functions of Callbacks, which
 * recover the XmlParser from the user data pointer and convert text through its shared scratch
 * buffer. A handler result other than kResultOk only raises a flag, which silences later events
 * and ends the loop after the current piece. Error text is composed once per parse, from expat's
 * position at the time of the failure.
 */
#include "cloud/io/xml_parser.h"

#include "cloud/base/stream.h"
#include "cloud/io/xml_escaper.h"
#include "text/text_convert.h"

#include <expat.h>

#include <string_view>

namespace Zyn {

namespace {

constexpr std::int32_t kPieceSize = 8192;
constexpr int kLastDescribedError = 40;

XML_Parser expatOf(void* parser)
{
    return static_cast<XML_Parser>(parser);
}

// expat's UTF-8 as UTF-16 in out; plain ASCII is widened in place.
void widenUtf8(std::string_view in, ustring& out)
{
    // One ASCII byte makes one UTF-16 unit, so this size is final unless the loop meets a longer
    // sequence.
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (byte >= 0x80) {
            // The first byte from 0x80 up ends the shortcut: the widened prefix is thrown away and
            // the whole input is converted from its start.
            out.clear();
            utf8ToWideTolerant(in, out);
            return;
        }
        out[i] = byte;
    }
}

// Null and empty text both give an empty String. scratch is a work buffer whose old content is
// lost with each conversion, so no caller may keep a view into it across calls.
String stringFromUtf8(const XML_Char* text, ustring& scratch)
{
    String result;
    if (text == nullptr || *text == '\0')
        return result;
    widenUtf8(std::string_view(text), scratch);
    result.assign(scratch.data(), static_cast<std::int32_t>(scratch.size()));
    return result;
}

String stringFromUtf8(const XML_Char* text)
{
    ustring scratch;
    return stringFromUtf8(text, scratch);
}

}  // namespace

// Nested in XmlParser so that the callbacks reach its private members while the header stays free
// of expat's types.
struct XmlParser::Callbacks {
    // Expat can still call back after XML_StopParser, and it finishes the current piece after an
    // abort, so each callback asks here before it touches the handler.
    static bool live(XmlParser& parser)
    {
        return !parser.m_aborted && !parser.m_tooDeep && parser.m_handler != nullptr;
    }

    static void report(XmlParser& parser, Result result)
    {
        if (result != kResultOk)
            parser.abort();
    }

    static void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& parser = *static_cast<XmlParser*>(data);
        // Depth is counted before the check for a live handler, so it stays right when no handler
        // is set. With a limit of 256, the 256th open element passes and the 257th stops the
        // parse.
        if (++parser.m_depth > kXmlMaxDepth && !parser.m_tooDeep) {
            parser.m_tooDeep = true;
            // Composed while expat still stands at the offending tag, which gives the message its
            // line and column.
            parser.composeError("elements nested too deeply");
            // XML_FALSE makes the stop final, so the XML_Parse call now running returns an error
            // to parse.
            XML_StopParser(expatOf(parser.m_expat), XML_FALSE);
            return;
        }
        if (!live(parser))
            return;
        StringDictionary& dictionary = parser.m_attributes;
        dictionary.removeAll();
        ustring& scratch = parser.m_scratch;
        // Expat passes names and values in turn, closed by a null name, hence the step of two.
        for (const XML_Char** p = attributes; p != nullptr && p[0] != nullptr; p += 2)
            dictionary.append(stringFromUtf8(p[0], scratch), stringFromUtf8(p[1], scratch));
        const Result result = parser.m_handler->startElement(stringFromUtf8(name, scratch), dictionary);
        dictionary.removeAll();
        report(parser, result);
    }

    static void XMLCALL endElement(void* data, const XML_Char* name)
    {
        auto& parser = *static_cast<XmlParser*>(data);
        // Matches the unconditional increment in startElement, so it may not move behind the check
        // for a live handler.
        --parser.m_depth;
        if (live(parser))
            report(parser, parser.m_handler->endElement(stringFromUtf8(name, parser.m_scratch)));
    }

    static void XMLCALL characterData(void* data, const XML_Char* text, int length)
    {
        auto& parser = *static_cast<XmlParser*>(data);
        if (!live(parser) || length <= 0)
            return;
        ustring& wide = parser.m_scratch;
        widenUtf8(std::string_view(text, static_cast<std::size_t>(length)), wide);
        // The pointer leads into the shared scratch buffer and holds only until the next
        // conversion; a handler that needs the text later must copy it.
        report(parser, parser.m_handler->characterData(wide.data(), static_cast<std::int32_t>(wide.size())));
    }

    static void XMLCALL processingInstruction(void* data, const XML_Char* target, const XML_Char* text)
    {
        auto& parser = *static_cast<XmlParser*>(data);
        if (live(parser))
            report(parser, parser.m_handler->processingInstruction(stringFromUtf8(target), stringFromUtf8(text)));
    }

    // For a default namespace expat passes a null prefix, which reaches the handler as an empty
    // String.
    static void XMLCALL startNamespace(void* data, const XML_Char* prefix, const XML_Char* uri)
    {
        auto& parser = *static_cast<XmlParser*>(data);
        if (live(parser))
            report(parser, parser.m_handler->startNamespace(stringFromUtf8(prefix), stringFromUtf8(uri)));
    }

    static void XMLCALL endNamespace(void* data, const XML_Char* prefix)
    {
        auto& parser = *static_cast<XmlParser*>(data);
        if (live(parser))
            report(parser, parser.m_handler->endNamespace(stringFromUtf8(prefix)));
    }

    // Every external reference, whatever its ids, reads the built-in DTD: no system id is opened.
    static int XMLCALL externalEntity(XML_Parser expat, const XML_Char* context, const XML_Char*, const XML_Char*,
                                      const XML_Char*)
    {
        // The child parser inherits the handlers and user data of its parent, but has to be freed
        // here on its own.
        XML_Parser entity = XML_ExternalEntityParserCreate(expat, context, nullptr);
        if (entity == nullptr)
            return XML_STATUS_ERROR;
        const std::string& dtd = builtInDtd();
        const XML_Status status = XML_Parse(entity, dtd.data(), static_cast<int>(dtd.size()), XML_TRUE);
        XML_ParserFree(entity);
        // XML_STATUS_ERROR is zero, the value by which expat learns that the reference failed.
        return status;
    }
};

Result XmlContentHandler::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidXmlContentHandler || iid == kIidUnknown) {
        retain();
        *object = static_cast<IXmlContentHandler*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

const std::string& XmlParser::builtInDtd()
{
    // Built on the first call and then kept for the life of the program, so the returned reference
    // stays valid. A character 160 named nbsp, for example, gives an entity nbsp whose value is
    // the decimal reference to 160.
    static const std::string text = [] {
        std::string dtd;
        for (const XmlEntity& entity : XmlEscaper::extraEntities()) {
            dtd += "<!ENTITY ";
            dtd += entity.name;
            dtd += " \"&#" + std::to_string(static_cast<int>(entity.character)) + ";\">\r\n";
        }
        return dtd;
    }();
    return text;
}

XmlReaderBase::XmlReaderBase(bool namespaceAware) : m_parser(new XmlParser(namespaceAware))
{
    m_parser->setHandler(this);
}

XmlReaderBase::~XmlReaderBase()
{
    // Someone else may still hold a reference to the parser, so it must forget this handler before
    // the reader is gone.
    m_parser->setHandler(nullptr);
    m_parser->release();
}

Result XmlReaderBase::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidXmlContentHandler) {
        retain();
        *object = static_cast<IXmlContentHandler*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// With namespaces, expat joins URI and local name by a colon: prefix a bound to urn:x turns a:b
// into urn:x:b. If expat cannot be created, m_expat stays null and parse answers kResultFalse.
XmlParser::XmlParser(bool namespaces)
    : m_expat(namespaces ? XML_ParserCreateNS(nullptr, ':') : XML_ParserCreate(nullptr))
{
    XML_Parser expat = expatOf(m_expat);
    if (expat == nullptr)
        return;
    XML_SetUserData(expat, this);
    XML_SetElementHandler(expat, &Callbacks::startElement, &Callbacks::endElement);
    XML_SetCharacterDataHandler(expat, &Callbacks::characterData);
    XML_SetProcessingInstructionHandler(expat, &Callbacks::processingInstruction);
    // Makes expat ask for an external DTD even when the document has no DOCTYPE; it works only
    // together with the parameter entity parsing set below.
    XML_UseForeignDTD(expat, XML_TRUE);
    XML_SetExternalEntityRefHandler(expat, &Callbacks::externalEntity);
    XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
    if (namespaces)
        XML_SetNamespaceDeclHandler(expat, &Callbacks::startNamespace, &Callbacks::endNamespace);
}

XmlParser::~XmlParser()
{
    if (m_expat != nullptr)
        XML_ParserFree(expatOf(m_expat));
}

Result XmlParser::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidXmlParser || iid == kIidUnknown) {
        retain();
        *object = static_cast<IXmlParser*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::int64_t XmlParser::getLineNumber()
{
    return m_expat != nullptr ? static_cast<std::int64_t>(XML_GetCurrentLineNumber(expatOf(m_expat))) : 0;
}

std::int64_t XmlParser::getByteIndex()
{
    return m_expat != nullptr ? static_cast<std::int64_t>(XML_GetCurrentByteIndex(expatOf(m_expat))) : -1;
}

// The first text wins: one set by a handler through setErrorText during the parse is not
// overwritten.
void XmlParser::composeError(const char* description)
{
    if (m_quiet || !m_errorText.isEmpty())
        return;
    XML_Parser expat = expatOf(m_expat);
    const std::string message = "An XML reading error occurred in line " +
                                std::to_string(XML_GetCurrentLineNumber(expat)) + ", column " +
                                std::to_string(XML_GetCurrentColumnNumber(expat)) + ": " + description;
    m_errorText = stringFromUtf8(message.c_str());
}

Result XmlParser::parse(IStream* stream)
{
    m_errorText.clear();
    m_aborted = false;
    m_tooDeep = false;
    m_depth = 0;
    if (m_expat == nullptr)
        return kResultFalse;
    XML_Parser expat = expatOf(m_expat);
    bool failed = false;
    char buffer[kPieceSize];
    while (stream != nullptr) {
        const std::int32_t got = stream->read(buffer, kPieceSize);
        // A negative count ends the input just as zero does. The final call below then decides
        // whether the document was complete.
        if (got <= 0)
            break;
        if (XML_Parse(expat, buffer, got, XML_FALSE) != XML_STATUS_OK) {
            failed = true;
            break;
        }
        if (m_aborted)
            break;
    }
    // An abort leaves the error text to the handler, and the depth check has already composed its
    // own.
    if (m_aborted || m_tooDeep)
        return kResultFalse;
    // The empty final call tells expat that the input has ended. A null or empty stream fails
    // here, because no root element was found.
    if (!failed && XML_Parse(expat, buffer, 0, XML_TRUE) == XML_STATUS_OK)
        return kResultOk;
    if (m_tooDeep || m_aborted)
        return kResultFalse;
    const XML_Error code = XML_GetErrorCode(expat);
    const int number = static_cast<int>(code);
    // XML_ErrorString can answer null for a code it does not know, and null must not reach the
    // string concatenation in composeError.
    composeError(number >= 1 && number <= kLastDescribedError ? XML_ErrorString(code) : "");
    return kResultFalse;
}

}  // namespace Zyn
