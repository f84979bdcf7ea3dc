/*
 * Speaks WebDAV over the HTTP client: it builds small XML bodies, sends them and turns the XML
 * replies into file records, attributes and lock tokens. Requests with an XML body go through
 * sendXmlRequest, the others through sendPlainRequest, and a status of 200 to 299 counts as
 * success. Replies are collected in a MemoryStream and then parsed by handlers that work as small
 * state machines over element names. A connection is needed before a request can be sent. Tokens
 * of locks taken here are remembered, so that later requests on the same path can find them.
 */
#include "cloud/net/dav_client.h"

#include "cloud/base/attributes.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/stream.h"
#include "cloud/base/url_encoder.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_parser.h"
#include "cloud/net/web_service.h"
#include "platform/random_id.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>

namespace Zyn {

namespace {

constexpr const char* kXmlType = "application/xml; charset=\"utf-8\"";
constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

constexpr std::int32_t kDepthZero = 0;
// Makes sendPlainRequest leave the Depth header out; it does not stand for a depth of 1.
constexpr std::int32_t kDepthNone = 1;
constexpr std::int32_t kDepthInfinity = 2;

// The pieces one after another, sized once (a chain of + on std::string
// draws false bounds warnings from g++ 12 in some builds).
std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    std::string out;
    out.reserve(size);
    for (const std::string_view piece : pieces)
        out.append(piece);
    return out;
}

std::string utf8Of(const String& text)
{
    CString bytes;
    bytes.fromString(text, kEncodingUtf8);
    return bytes.chars();
}

String stringOf(const std::string& text)
{
    return String(text.c_str(), kEncodingUtf8);
}

// Works on UTF-16 units: one outside ASCII becomes '?', so a character stored as a surrogate pair
// gives two of them.
std::string plainAscii(const String& text)
{
    std::string out;
    const char16_t* chars = text.chars();
    const std::int32_t length = text.length();
    for (std::int32_t i = 0; chars != nullptr && i < length; ++i)
        out.push_back(chars[i] < 0x80 ? static_cast<char>(chars[i]) : '?');
    return out;
}

// Quotes stay as they are, so the result fits between tags but not inside an attribute value.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

// "DAV::x" as "D:x", any other name in the extension namespace.
std::string qualified(const std::string& name)
{
    // "DAV::" is five characters long, so "DAV::getetag" gives "D:getetag", while "color" gives
    // "kvt:color". The bodies that use these names declare both prefixes.
    if (name.rfind("DAV::", 0) == 0)
        return "D:" + name.substr(5);
    return "kvt:" + name;
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string utf8Of(const char16_t* text, std::int32_t length)
{
    String chunk;
    chunk.append(text, length);
    return utf8Of(chunk);
}

// Reads up to the first character that cannot belong to the number: "120 kB" gives 120, and text
// without a number gives 0. Values too large are held at the limit of long long.
std::int64_t leadingInteger(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// A token from a reply as a header value: no control characters.
std::string headerSafe(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and be dropped like a control character. Taking out CR and LF keeps the value on one
        // header line.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out.push_back(c);
    }
    return out;
}

std::string fileInfoBody()
{
    return joined({kXmlHead, "<D:propfind xmlns:D=\"DAV:\" xmlns:kvt=\"", kDavExtensionNamespace,
                   "\" ><D:prop><D:creationdate/><D:getlastmodified/><D:getcontentlength/><D:getcontenttype/>"
                   "<D:getetag/><D:resourcetype/><kvt:flags/></D:prop></D:propfind>"});
}

Result parseWith(IStream& reply, bool namespaces, IXmlContentHandler& handler)
{
    // The reply was just written into this stream, so reading has to start over from the
    // beginning.
    reply.seek(0, kSeekSet);
    XmlParser parser(namespaces);
    parser.setQuiet(true);
    parser.setHandler(&handler);
    const Result result = parser.parse(&reply);
    parser.setHandler(nullptr);
    return result;
}

std::string nameOf(const String& name)
{
    return utf8Of(name);
}

// Keeps a state of 0 outside DAV::prop, 1 inside it and 2 inside one of its properties; text
// counts in state 2. Values go straight into the target list, so attributes set before an error in
// the reply remain.
class PropertyHandler final : public XmlContentHandler {
public:
    explicit PropertyHandler(IAttributeList& target) : m_target(target) {}

    Result startElement(const String& name, const IStringDictionary&) override
    {
        const std::string text = nameOf(name);
        if (text == "DAV::prop") {
            m_state = 1;
        } else if (m_state == 1) {
            m_state = 2;
            m_value.clear();
            const std::string prefix = joined({kDavExtensionNamespace, ":"});
            // Extension names lose their namespace and DAV ones stay whole, which is the form
            // qualified() takes. A name thus comes back under the key it was asked for with.
            m_current = text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
        }
        return kResultOk;
    }
    Result characterData(const char16_t* text, std::int32_t length) override
    {
        if (m_state == 2)
            m_value += utf8Of(text, length);
        return kResultOk;
    }
    Result endElement(const String& name) override
    {
        const std::string text = nameOf(name);
        if (text == "DAV::prop") {
            m_state = 0;
            return kResultOk;
        }
        if (m_state != 2 && text != m_current)
            return kResultOk;
        const std::string value = trimmed(m_value);
        // An empty value leaves the attribute as it was, so a placeholder the caller put in stays.
        if (!value.empty()) {
            Variant stored;
            stored.assignText(stringOf(value));
            m_target.setAttribute(m_current.c_str(), stored, kAttributeCopy);
        }
        m_state = 1;
        return kResultOk;
    }

private:
    IAttributeList& m_target;
    std::string m_current;
    std::string m_value;
    int m_state = 0;
};

// Works in two modes. With a list, the responses after the first are copied into it. Without one,
// the first response fills the caller's record, and later ones are read into a scratch record and
// dropped.
class ResponseHandler final : public XmlContentHandler {
public:
    ResponseHandler(WebFileInfo* record, std::vector<WebFileInfo>* list, std::vector<String>* hrefs)
        : m_list(list), m_hrefs(hrefs), m_record(record), m_callers(record), m_skipFirst(list != nullptr)
    {}
    ~ResponseHandler() override
    {
        // A parse that stops inside a response leaves a record allocated here; the caller's own
        // must not be deleted.
        if (m_record != m_callers)
            delete m_record;
    }

    Result startElement(const String& name, const IStringDictionary&) override
    {
        const std::string text = nameOf(name);
        // Names are matched by a part, so both "DAV::href" and a prefixed "D:href" are found,
        // whether or not namespaces are on. Start tags alone change m_code.
        if (contains(text, "response")) {
            if (m_record == nullptr) {
                m_record = new (std::nothrow) WebFileInfo;
                if (m_record == nullptr)
                    return kResultOutOfMemory;
                m_record->size = 0;
                m_record->isFolder = 0;
            }
        } else if (contains(text, "href")) {
            m_code = 1;
        } else if (contains(text, "creationdate")) {
            m_code = 2;
            m_date.clear();
        } else if (contains(text, "getlastmodified")) {
            m_code = 3;
            m_date.clear();
        } else if (contains(text, "getcontentlength")) {
            m_code = 4;
            m_length.clear();
        } else if (contains(text, "getcontenttype")) {
            m_code = 5;
        } else if (contains(text, "resourcetype")) {
            m_code = 6;
        } else if (contains(text, "collection")) {
            if (m_code == 6 && m_record != nullptr)
                m_record->isFolder = 1;
        } else if (contains(text, "flags")) {
            m_code = 9;
        } else {
            m_code = 0;
        }
        return kResultOk;
    }
    Result characterData(const char16_t* text, std::int32_t length) override
    {
        if (m_record == nullptr)
            return kResultOk;
        switch (m_code) {
        case 1:
            // Appended, as is the content type, and flags are or-ed in, so a caller's own record
            // has to come in with these fields blank.
            m_record->name.append(text, length);
            break;
        case 2:
        case 3:
            m_date += utf8Of(text, length);
            break;
        case 4:
            m_length += utf8Of(text, length);
            break;
        case 5:
            m_record->contentType.append(text, length);
            break;
        case 9: {
            int value = 0;
            if (std::sscanf(utf8Of(text, length).c_str(), "%d", &value) != 1)
                value = 0;
            m_record->flags |= value;
            break;
        }
        default:
            break;
        }
        return kResultOk;
    }
    Result endElement(const String& name) override
    {
        if (m_record == nullptr)
            return kResultFailed;
        const std::string text = nameOf(name);
        // m_code stays set after the end tag, so this can run again at an enclosing end tag. By
        // then m_date has gained at most some blanks, and the same time comes out.
        if ((m_code == 2 || m_code == 3) && !m_date.empty()) {
            const DateTime time = Dav::parseDate(m_date);
            if (m_code == 2)
                m_record->created = time;
            else
                m_record->modified = time;
        }
        if (contains(text, "response"))
            close();
        else if (contains(text, "getcontentlength"))
            m_record->size = leadingInteger(m_length);
        return kResultOk;
    }

private:
    static bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

    void close()
    {
        // The text can include blanks that follow the href end tag, because m_code stays 1 until
        // the next start tag; hence the trim. The final slash goes because "/docs/pics/" would
        // otherwise give an empty last part below.
        std::string name = trimmed(utf8Of(m_record->name));
        if (!name.empty() && name.back() == '/')
            name.pop_back();
        if (m_list != nullptr) {
            // A depth 1 reply is taken to start with the folder asked about, which is not one of
            // its own entries.
            if (m_closed > 0 || !m_skipFirst) {
                const std::size_t slash = name.rfind('/');
                const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
                // "/docs/My%20File" is listed as "My File", while hrefs keeps the whole undecoded
                // path. When both vectors are given they grow together, so index i means the same
                // entry in each.
                m_record->name = UrlEncoder(UrlEncoder::kUrlMode, kEncodingUtf8).decode(stringOf(last));
                m_list->push_back(*m_record);
                if (m_hrefs != nullptr)
                    m_hrefs->push_back(stringOf(name));
            }
            delete m_record;
        } else if (m_record == m_callers) {
            m_record->name = stringOf(name);
        } else {
            delete m_record;
        }
        m_record = nullptr;
        ++m_closed;
    }

    std::vector<WebFileInfo>* m_list;
    std::vector<String>* m_hrefs;
    // Owned here unless it equals m_callers. It is null between responses, which tells
    // startElement to allocate a new one.
    WebFileInfo* m_record;
    WebFileInfo* m_callers;
    std::string m_date;
    std::string m_length;
    bool m_skipFirst;
    int m_code = 0;
    int m_closed = 0;
};

// State 7 collects the token and 8 the owner. An href start tag leaves the state alone, since
// either value may sit in an href inside its element.
class LockHandler final : public XmlContentHandler {
public:
    Result startElement(const String& name, const IStringDictionary&) override
    {
        const std::string text = nameOf(name);
        if (text.find("locktoken") != std::string::npos)
            m_state = 7;
        else if (text.find("owner") != std::string::npos)
            m_state = 8;
        else if (text.find("href") == std::string::npos)
            m_state = 0;
        return kResultOk;
    }
    Result characterData(const char16_t* text, std::int32_t length) override
    {
        // Text that begins with a line break is taken as the indentation between tags. Without
        // this test it would be added to the token or replace the owner.
        if (length <= 0 || text[0] == u'\n')
            return kResultOk;
        if (m_state == 7)
            token += utf8Of(text, length);
        else if (m_state == 8)
            owner = utf8Of(text, length);
        return kResultOk;
    }

    std::string owner;
    std::string token;

private:
    int m_state = 0;
};

std::string makeOwner()
{
    platform::RandomId id;
    if (!platform::makeRandomId(id))
        id = platform::RandomId();
    char text[64];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(id.data1), id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2],
                  id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
    return text;
}

}  // namespace

// ---- reply readers ------------------------------------------------------------------

namespace Dav {

// Blanks and control characters are percent-coded: "a b" gives "a%20b". A '%' is kept, so a path
// already encoded is not encoded twice. Characters outside ASCII have to arrive encoded, since
// plainAscii turns them into '?'.
std::string asciiOf(const String& text)
{
    std::string out;
    for (const char c : plainAscii(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

DateTime parseDate(const std::string& text)
{
    DateTime time;
    // A hyphen picks the ISO form, as in "2024-03-05T10:20:30Z"; anything else is read as the HTTP
    // form, as in "Tue, 05 Mar 2024 10:20:30 GMT". The zone is not read in either form.
    if (text.find('-') != std::string::npos) {
        time.year = 1970;
        time.month = 1;
        time.day = 1;
        // Fields missing from the text keep these values: "2024-03" gives 1 March 2024, 00:00:00.
        int fields[6] = {1970, 1, 1, 0, 0, 0};
        std::sscanf(text.c_str(), "%04d-%02d-%02dT%02d:%02d:%02d", &fields[0], &fields[1], &fields[2], &fields[3],
                    &fields[4], &fields[5]);
        time.year = fields[0];
        time.month = fields[1];
        time.day = fields[2];
        time.hour = fields[3];
        time.minute = fields[4];
        time.second = fields[5];
    } else {
        auto part = [&text](std::size_t at, std::size_t count) {
            // substr throws when the start lies beyond the end, so short text yields empty parts
            // instead, and day or year then reads as 0.
            return at < text.size() ? text.substr(at, count) : std::string();
        };
        // The HTTP form has fixed columns: in the example above "05" starts at 5, "Mar" at 8,
        // "2024" at 12 and the clock at 17. A month name not in the table leaves January.
        time.day = static_cast<std::int32_t>(leadingInteger(part(5, 2)));
        time.year = static_cast<std::int32_t>(leadingInteger(part(12, 4)));
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        time.month = 1;
        const std::string month = part(8, 3);
        for (int i = 0; i < 12; ++i) {
            if (month == kMonths[i])
                time.month = i + 1;
        }
        int clock[3] = {0, 0, 0};
        std::sscanf(part(17, 8).c_str(), "%02d:%02d:%02d", &clock[0], &clock[1], &clock[2]);
        time.hour = clock[0];
        time.minute = clock[1];
        time.second = clock[2];
    }
    time.millisecond = 0;
    return time;
}

Result readProperties(IStream& reply, IAttributeList& target)
{
    PropertyHandler handler(target);
    return parseWith(reply, true, handler);
}

Result readResponses(IStream& reply, bool namespaces, WebFileInfo* record, std::vector<WebFileInfo>* list,
                     std::vector<String>* hrefs)
{
    ResponseHandler handler(record, list, hrefs);
    return parseWith(reply, namespaces, handler);
}

Result readLock(IStream& reply, String& owner, CString& token)
{
    LockHandler handler;
    const Result result = parseWith(reply, true, handler);
    // Both outputs are overwritten even if the parse fails; lock and isLocked judge by them and
    // not by the result.
    owner = stringOf(handler.owner);
    token = CString();
    token.append(handler.token.c_str());
    return result;
}

}  // namespace Dav

// ---- WebFileInfoList ------------------------------------------------------------------

Result WebFileInfoList::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidWebFileInfoList) {
        retain();
        *object = static_cast<IWebFileInfoList*>(this);
        return kResultOk;
    }
    return Unknown::queryInterface(iid, object);
}

bool WebFileInfoList::add(const WebFileInfo& entry, const String& href)
{
    auto* options = new (std::nothrow) Attributes;
    if (options == nullptr)
        return false;
    options->setInt(kRequestRemoteOrigin, 1);
    options->setString("href", href);
    const bool added = m_entries.add(entry, options->asUnknown());
    options->release();
    return added;
}

// Returns a borrowed pointer, good while the list keeps the entry, so the caller must not release
// it. Null means there is no object at the index or it is not an attribute list.
IAttributeList* WebFileInfoList::getEntryOptions(std::int32_t index) const
{
    IUnknown* object = m_entries.objectAt(index);
    if (object == nullptr)
        return nullptr;
    IAttributeList* list = nullptr;
    if (object->queryInterface(kIidAttributeList, reinterpret_cast<void**>(&list)) != kResultOk)
        return nullptr;
    list->release();  // the entry keeps it
    return list;
}

// ---- DAVClient ------------------------------------------------------------------

DAVClient::DAVClient() : Http::Client(true), m_owner(std::make_shared<String>())
{
    setFollowRedirects(false);
}

// Locks are copied by value, so one taken later is known to that client alone. The owner text is
// shared through its pointer, so copies made before the first lock still use the same one.
// Credentials and connection are not taken over here; clone sees to both.
DAVClient::DAVClient(const DAVClient& other)
    : Http::Client(true), IWebFileClient(), IWebPropertyClient(), IWebLockClient(), IWebShareClient(),
      m_locks(other.m_locks), m_owner(other.m_owner)
{
    setFollowRedirects(false);
}

DAVClient::~DAVClient() = default;

MetaClass& DAVClient::metaClassRecord()
{
    // Built on first use. Taking the parent's record as an argument makes sure that one exists
    // first.
    static MetaClass record(&Http::Client::metaClass(), &newDAVClient, "DAVClient", nullptr);
    return record;
}

const MetaClass& DAVClient::metaClass()
{
    return metaClassRecord();
}

const MetaClass& DAVClient::getMetaClass() const
{
    return metaClass();
}

Object* DAVClient::clone() const
{
    auto* copy = new (std::nothrow) DAVClient(*this);
    if (copy == nullptr)
        return nullptr;
    copy->setCredentials(credentials());
    if (isConnected())
        copy->connect(server());
    return copy;
}

Result DAVClient::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // Each interface sits at its own address inside the object, so the cast has to happen before
    // the pointer becomes void*; storing this directly could hand out the wrong address.
    void* face = nullptr;
    if (iid == kIidWebFileClient)
        face = static_cast<IWebFileClient*>(this);
    else if (iid == kIidWebPropertyClient)
        face = static_cast<IWebPropertyClient*>(this);
    else if (iid == kIidWebShareClient)
        face = static_cast<IWebShareClient*>(this);
    else if (iid == kIidWebLockClient)
        face = static_cast<IWebLockClient*>(this);
    if (face != nullptr) {
        retain();
        *object = face;
        return kResultOk;
    }
    return Http::Client::queryInterface(iid, object);
}

// The reply stream stays the caller's, to be read after the return and then released. False covers
// a missing connection, credentials that could not be set, a failed transfer and a status outside
// 200 to 299.
bool DAVClient::sendXmlRequest(const char* method, const String& path, const std::string& body, const char* depth,
                               IStream* reply)
{
    if (!isConnected() || connection() == nullptr)
        return false;
    auto* request = new MemoryStream;
    request->write(body.data(), static_cast<std::int32_t>(body.size()));
    // The write left the position at the end, and the body has to be sent from its start.
    request->seek(0, kSeekSet);
    HttpBody requestBody;
    requestBody.length = static_cast<std::int64_t>(body.size());
    requestBody.contentType = CString(kXmlType);
    requestBody.stream = request;
    HttpBody responseBody;
    responseBody.stream = reply;
    Http::Transaction transaction;
    transaction.prepare(*connection(), method, Dav::asciiOf(path).c_str(), &responseBody, &requestBody);
    transaction.followRedirects = followsRedirects();
    transaction.setUserAgent();
    bool good = transaction.setCredentials(credentials());
    // The 3600 seconds, one hour, are a wish; the server may grant another time.
    if (std::strcmp(method, "LOCK") == 0)
        transaction.headers().set("Timeout", "Second-3600");
    transaction.headers().set("Depth", depth);
    // Cleared first, so a request that never gets going does not leave the status of the one
    // before.
    setLastStatus(0);
    std::int32_t status = 0;
    if (good) {
        good = transaction.perform(status);
        setLastStatus(status);
    }
    request->release();
    return good && status >= 200 && status <= 299;
}

bool DAVClient::sendPlainRequest(const char* method, const String& path, std::int32_t depth, const String& destination)
{
    if (!isConnected() || connection() == nullptr)
        return false;
    auto* reply = new MemoryStream;
    HttpBody responseBody;
    responseBody.stream = reply;
    Http::Transaction transaction;
    transaction.prepare(*connection(), method, Dav::asciiOf(path).c_str(), &responseBody, nullptr);
    transaction.followRedirects = followsRedirects();
    transaction.setUserAgent();
    bool good = transaction.setCredentials(credentials());
    // The destination argument has two uses: for UNLOCK it carries the lock token, for other
    // methods the target of a copy or move. With a token present the If, Depth and Destination
    // headers are skipped.
    const std::string unlockToken = std::strcmp(method, "UNLOCK") == 0 ? utf8Of(destination) : std::string();
    if (!unlockToken.empty()) {
        transaction.headers().set("Lock-Token", headerSafe(unlockToken).c_str());
    } else {
        // The first entry with exactly this path supplies the token.
        for (const LockEntry& entry : m_locks) {
            if (entry.path.compare(path) == 0) {
                std::string value(1, '(');
                value += headerSafe(entry.token.chars());
                value += ')';
                if (value.size() > 4095)
                    value.resize(4095);
                transaction.headers().set("If", value.c_str());
                break;
            }
        }
        if (depth == kDepthZero)
            transaction.headers().set("Depth", "0");
        else if (depth == kDepthInfinity)
            transaction.headers().set("Depth", "infinity");
        if (!destination.isEmpty())
            transaction.headers().set("Destination", Dav::asciiOf(destination).c_str());
    }
    setLastStatus(0);
    std::int32_t status = 0;
    if (good) {
        good = transaction.perform(status);
        setLastStatus(status);
    }
    reply->release();
    return good && status >= 200 && status <= 299;
}

Result DAVClient::simpleRequest(const char* method, const String& path, std::int32_t depth, const String& destination)
{
    // Asked here as well as in sendPlainRequest, because its false would not tell a missing
    // connection from a refused request.
    if (!isConnected() || connection() == nullptr)
        return kResultUnexpected;
    return sendPlainRequest(method, path, depth, destination) ? kResultOk : kResultFailed;
}

Result DAVClient::getVolumeInfo(const String& path, WebVolumeInfo& info)
{
    Attributes list;
    // The names in the list are the question and the values the answer. A quota the server does
    // not report stays empty and reads as 0. With 300 used and 700 available, totalBytes becomes
    // 1000.
    list.setString("DAV::quota-available-bytes", String());
    list.setString("DAV::quota-used-bytes", String());
    if (getProperties(path, &list) != kResultOk)
        return kResultFailed;
    const std::int64_t used = leadingInteger(utf8Of(list.getString("DAV::quota-used-bytes")));
    const std::int64_t available = leadingInteger(utf8Of(list.getString("DAV::quota-available-bytes")));
    info.freeBytes = available;
    info.totalBytes = used + available;
    info.flags = static_cast<std::int32_t>(leadingInteger(utf8Of(list.getString("flags")))) | 0x100 | 0x200;
    return kResultOk;
}

Result DAVClient::getFileInfo(const String& path, WebFileInfo& info)
{
    auto* reply = new MemoryStream;
    const bool good = sendXmlRequest("PROPFIND", path, fileInfoBody(), "0", reply);
    if (good)
        Dav::readResponses(*reply, false, &info, nullptr, nullptr);
    reply->release();
    // Depends on the HTTP outcome alone, not on how the parse went.
    return good ? kResultOk : kResultFailed;
}

Result DAVClient::createFolder(const String& path)
{
    return simpleRequest("MKCOL", path, kDepthZero, String());
}

// Null means that the request could not be made, was refused, or memory ran out; an empty folder
// gives a list without entries. The caller takes over the list's reference.
IWebFileInfoList* DAVClient::getDirectory(const String& path)
{
    if (!isConnected() || connection() == nullptr)
        return nullptr;
    auto* reply = new MemoryStream;
    const bool good = sendXmlRequest("PROPFIND", path, fileInfoBody(), "1", reply);
    WebFileInfoList* result = nullptr;
    if (good) {
        std::vector<WebFileInfo> records;
        std::vector<String> hrefs;
        Dav::readResponses(*reply, true, nullptr, &records, &hrefs);
        result = new (std::nothrow) WebFileInfoList;
        for (std::size_t i = 0; result != nullptr && i < records.size(); ++i) {
            WebFileInfo entry = records[i];
            entry.flags |= 0x1 | 0x2;
            result->add(entry, hrefs[i]);
        }
    }
    reply->release();
    return result;
}

Result DAVClient::deleteResource(const String& path)
{
    return simpleRequest("DELETE", path, kDepthZero, String());
}

Result DAVClient::copyResource(const String& path, const String& destination)
{
    // Takes a folder along with everything below it.
    return simpleRequest("COPY", path, kDepthInfinity, destination);
}

Result DAVClient::moveResource(const String& path, const String& destination)
{
    return simpleRequest("MOVE", path, kDepthInfinity, destination);
}

// Once connected, kResultOk says that the request was tried, not that the server agreed.
// getProperties and removeProperties work the same way; the server's code is kept through
// setLastStatus.
Result DAVClient::setProperties(const String& path, IAttributeList* properties)
{
    if (!isConnected() || connection() == nullptr)
        return kResultUnexpected;
    std::string body = joined(
        {kXmlHead, "<D:propertyupdate xmlns:D=\"DAV:\" xmlns:kvt=\"", kDavExtensionNamespace, "\" ><D:set><D:prop>"});
    const std::int32_t count = properties != nullptr ? properties->countAttributes() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        Variant value;
        properties->getAttributeName(name, i);
        properties->getAttributeValue(value, i);
        String text;
        value.toString(text);
        const std::string element = qualified(plainAscii(String(name.chars(), kEncodingUtf8)));
        // The value alone is escaped, so the tags around it stay intact and the '<' in "a<b" goes
        // out as an entity. Names are not escaped and must be valid XML names.
        body += "<" + element + ">" + escaped(plainAscii(text)) + "</" + element + ">";
    }
    body += "</D:prop></D:set></D:propertyupdate>";
    auto* reply = new MemoryStream;
    sendXmlRequest("PROPPATCH", path, body, "0", reply);
    reply->release();
    return kResultOk;
}

Result DAVClient::getProperties(const String& path, IAttributeList* properties)
{
    if (!isConnected() || connection() == nullptr)
        return kResultUnexpected;
    std::string body = joined({kXmlHead, "<D:propfind xmlns:D=\"DAV:\" xmlns:kvt=\"", kDavExtensionNamespace, "\">"});
    const std::int32_t count = properties != nullptr ? properties->countAttributes() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        properties->getAttributeName(name, i);
        body += "<D:prop><" + qualified(plainAscii(String(name.chars(), kEncodingUtf8))) + "/></D:prop>";
    }
    body += "</D:propfind>";
    auto* reply = new MemoryStream;
    // The list has been read in full before the reply writes into it. A refused request leaves its
    // values unchanged.
    if (sendXmlRequest("PROPFIND", path, body, "0", reply) && properties != nullptr)
        Dav::readProperties(*reply, *properties);
    reply->release();
    return kResultOk;
}

Result DAVClient::removeProperties(const String& path, IAttributeList* names)
{
    if (!isConnected() || connection() == nullptr)
        return kResultUnexpected;
    std::string body = joined({kXmlHead, "<D:propertyupdate xmlns:D=\"DAV:\" xmlns:kvt=\"", kDavExtensionNamespace,
                               "\" ><D:remove><D:prop>"});
    const std::int32_t count = names != nullptr ? names->countAttributes() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        names->getAttributeName(name, i);
        // Unlike setProperties, this puts the name into the extension namespace without
        // qualified(), so it takes plain names such as "color".
        body += "<kvt:" + plainAscii(String(name.chars(), kEncodingUtf8)) + "/>";
    }
    body += "</D:prop></D:remove></D:propertyupdate>";
    auto* reply = new MemoryStream;
    sendXmlRequest("PROPPATCH", path, body, "0", reply);
    reply->release();
    return kResultOk;
}

Result DAVClient::lock(const String& path)
{
    if (!isConnected() || connection() == nullptr)
        return kResultUnexpected;
    // Made at the first lock and written through the shared pointer, so a client and its copies
    // show one owner from then on.
    if (m_owner->isEmpty())
        *m_owner = stringOf(makeOwner());
    const std::string body =
        joined({kXmlHead,
                "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope><D:locktype>"
                "<D:write/></D:locktype><D:owner><D:href>",
                escaped(utf8Of(*m_owner)), "</D:href></D:owner></D:lockinfo>"});
    auto* reply = new MemoryStream;
    Result result = kResultFailed;
    if (sendXmlRequest("LOCK", path, body, "1", reply)) {
        String owner;
        CString token;
        Dav::readLock(*reply, owner, token);
        // The reply names the lock's holder; the lock counts as ours when that text equals the
        // owner just sent. Otherwise no token is stored and the call fails.
        if (owner.compare(*m_owner) == 0) {
            m_locks.push_back(LockEntry{path, token});
            result = kResultOk;
        }
    }
    reply->release();
    return result;
}

Result DAVClient::unlock(const String& path)
{
    for (auto it = m_locks.begin(); it != m_locks.end(); ++it) {
        if (it->path.compare(path) != 0)
            continue;
        if (it->token.isEmpty())
            return kResultOk;
        const CString token = it->token;
        sendPlainRequest("UNLOCK", path, kDepthNone, String(token.chars(), kEncodingUtf8));
        // The entry goes whatever the server answered. Erasing invalidates the iterators of both
        // loops, which is why both are left at once.
        for (auto entry = m_locks.begin(); entry != m_locks.end(); ++entry) {
            if (std::strcmp(entry->token.chars(), token.chars()) == 0) {
                m_locks.erase(entry);
                break;
            }
        }
        return kResultOk;
    }
    // No entry for the path: there is nothing to undo and no request is sent.
    return kResultOk;
}

// Another client's lock counts too, since the server is asked and m_locks is not consulted. False
// can also mean that the question could not be sent or was refused.
bool DAVClient::isLocked(const String& path)
{
    if (!isConnected() || connection() == nullptr)
        return false;
    const std::string body =
        joined({kXmlHead, "<D:propfind xmlns:D='DAV:'><D:prop><D:lockdiscovery/></D:prop></D:propfind>"});
    auto* reply = new MemoryStream;
    bool locked = false;
    if (sendXmlRequest("PROPFIND", path, body, "0", reply)) {
        String owner;
        CString token;
        Dav::readLock(*reply, owner, token);
        locked = !token.isEmpty();
    }
    reply->release();
    return locked;
}

Result DAVClient::addShare(const String& path, const String& user, std::int32_t access)
{
    // The user "guest" with read and write gives "guest::rw"; with none of the three bits set the
    // text ends at the colons. It travels as a property write, so the result is that of
    // setProperties.
    std::string value = utf8Of(user) + "::";
    if ((access & kShareRead) != 0)
        value += "r";
    if ((access & kShareWrite) != 0)
        value += "w";
    if ((access & kShareDelete) != 0)
        value += "d";
    Attributes list;
    list.setString("sharesadd", stringOf(value));
    return setProperties(path, &list);
}

Result DAVClient::removeShare(const String& path, const String& share)
{
    Attributes list;
    list.setString("sharesremove", share);
    return setProperties(path, &list);
}

Result DAVClient::getShares(const String& path, IAttributeList* shares)
{
    if (shares == nullptr)
        return kResultInvalidArgument;
    // The empty placeholder makes getProperties ask for shareslist, and the answer lands under the
    // same key. Other names already in the list are asked for too.
    Variant empty;
    empty.assignText(String());
    shares->setAttribute("shareslist", empty, kAttributeCopy);
    return getProperties(path, shares);
}

Object* newDAVClient()
{
    return new (std::nothrow) DAVClient;
}

}  // namespace Zyn
