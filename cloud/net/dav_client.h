#pragma once
// Zyn::DAVClient: the WebDAV client the web service makes for "dav": file
// operations, properties, exclusive write locks and shares over the HTTP
// client (TLS, no redirects), multistatus replies read with the XML parser
// within its depth limit. One thread at a time.

#include "cloud/base/cstring.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/http_client.h"
#include "cloud/net/web_file_info.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Zyn {

class Attributes;
class IAttributeList;
class IStream;

inline constexpr Iid kIidWebFileClient = iidFromText("{5DDA5C32-D396-4206-9F2E-0B0A2BBDC763}");
inline constexpr Iid kIidWebPropertyClient = iidFromText("{5DDA5C32-D396-4206-9F2E-0B0A2BBDC764}");
inline constexpr Iid kIidWebShareClient = iidFromText("{5DDA5C32-D396-4206-9F2E-0B0A2BBDC765}");
inline constexpr Iid kIidWebLockClient = iidFromText("{5DDA5C32-D396-4206-9F2E-0B0A2BBDC766}");
inline constexpr Iid kIidWebFileInfoList = iidFromText("{7F28C25B-33C4-4D8A-A21E-CEB49FE34B00}");

// The extension namespace of the bodies and the reply reading.
inline constexpr const char* kDavExtensionNamespace = "urn:x-scrivo:davext";

// Share access bits.
inline constexpr std::int32_t kShareRead = 1;
inline constexpr std::int32_t kShareWrite = 2;
inline constexpr std::int32_t kShareDelete = 4;

struct WebVolumeInfo {
    std::int64_t totalBytes = 0;
    std::int64_t freeBytes = 0;
    std::int32_t flags = 0;
};

class IWebFileInfoList : public IUnknown {
public:
    virtual std::int32_t countEntries() const = 0;
    // Null outside 0..count-1.
    virtual const WebFileInfo* getEntry(std::int32_t index) const = 0;
    // The entry's request options (not retained): its full "href" and the
    // remote-origin mark, for the web service's download of it.
    virtual IAttributeList* getEntryOptions(std::int32_t index) const = 0;

protected:
    ~IWebFileInfoList() = default;
};

class WebFileInfoList final : public Unknown, public IWebFileInfoList {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t countEntries() const override { return m_entries.count(); }
    const WebFileInfo* getEntry(std::int32_t index) const override { return m_entries.entryAt(index); }
    IAttributeList* getEntryOptions(std::int32_t index) const override;

    // The href becomes the entry's options.
    bool add(const WebFileInfo& entry, const String& href);

private:
    WebFileInfoArray m_entries{0, 5};
};

class IWebFileClient : public IUnknown {
public:
    virtual Result getVolumeInfo(const String& path, WebVolumeInfo& info) = 0;
    virtual Result getFileInfo(const String& path, WebFileInfo& info) = 0;
    virtual Result createFolder(const String& path) = 0;
    // A new list for the caller; null when not connected or on failure.
    virtual IWebFileInfoList* getDirectory(const String& path) = 0;
    virtual Result deleteResource(const String& path) = 0;
    virtual Result copyResource(const String& path, const String& destination) = 0;
    virtual Result moveResource(const String& path, const String& destination) = 0;

protected:
    ~IWebFileClient() = default;
};

class IWebPropertyClient : public IUnknown {
public:
    virtual Result setProperties(const String& path, IAttributeList* properties) = 0;
    virtual Result getProperties(const String& path, IAttributeList* properties) = 0;
    virtual Result removeProperties(const String& path, IAttributeList* names) = 0;

protected:
    ~IWebPropertyClient() = default;
};

class IWebLockClient : public IUnknown {
public:
    virtual Result lock(const String& path) = 0;
    virtual Result unlock(const String& path) = 0;
    virtual bool isLocked(const String& path) = 0;

protected:
    ~IWebLockClient() = default;
};

class IWebShareClient : public IUnknown {
public:
    virtual Result addShare(const String& path, const String& user, std::int32_t access) = 0;
    virtual Result removeShare(const String& path, const String& share) = 0;
    virtual Result getShares(const String& path, IAttributeList* shares) = 0;

protected:
    ~IWebShareClient() = default;
};

class DAVClient final : public Http::Client,
                        public IWebFileClient,
                        public IWebPropertyClient,
                        public IWebLockClient,
                        public IWebShareClient {
public:
    DAVClient();
    DAVClient(const DAVClient& other);
    ~DAVClient() override;
    DAVClient& operator=(const DAVClient&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    Result getVolumeInfo(const String& path, WebVolumeInfo& info) override;
    Result getFileInfo(const String& path, WebFileInfo& info) override;
    Result createFolder(const String& path) override;
    IWebFileInfoList* getDirectory(const String& path) override;
    Result deleteResource(const String& path) override;
    Result copyResource(const String& path, const String& destination) override;
    Result moveResource(const String& path, const String& destination) override;

    Result setProperties(const String& path, IAttributeList* properties) override;
    Result getProperties(const String& path, IAttributeList* properties) override;
    Result removeProperties(const String& path, IAttributeList* names) override;

    Result lock(const String& path) override;
    Result unlock(const String& path) override;
    bool isLocked(const String& path) override;

    Result addShare(const String& path, const String& user, std::int32_t access) override;
    Result removeShare(const String& path, const String& share) override;
    Result getShares(const String& path, IAttributeList* shares) override;

    const String& lockOwner() const { return *m_owner; }
    std::size_t lockCount() const { return m_locks.size(); }

private:
    struct LockEntry {
        String path;
        CString token;
    };

    // The reply lands in the stream; true for a transaction that succeeded
    // with a status of 200 to 299.
    bool sendXmlRequest(const char* method, const String& path, const std::string& body, const char* depth,
                        IStream* reply);
    // Depth mode 0 "0", 2 "infinity", any other none.
    bool sendPlainRequest(const char* method, const String& path, std::int32_t depth, const String& destination);
    Result simpleRequest(const char* method, const String& path, std::int32_t depth, const String& destination);

    std::list<LockEntry> m_locks;
    std::shared_ptr<String> m_owner;
};

namespace Dav {

// The request target and header text of a path: ASCII, anything else "?",
// blanks and control characters percent-encoded.
std::string asciiOf(const String& text);

// A date of the form "2016-03-01T10:20:30Z" or "Tue, 01 Mar 2016 10:20:30 GMT";
// no time zone is read.
DateTime parseDate(const std::string& text);

// The reply readers, over the XML parser. Each answers the parser's result.
// Every property element with a value into the list.
Result readProperties(IStream& reply, IAttributeList& target);
// A listing (list given: the first "response" dropped, names cut to their
// decoded last segment, the full hrefs beside them) or one resource into
// the record.
Result readResponses(IStream& reply, bool namespaces, WebFileInfo* record, std::vector<WebFileInfo>* list,
                     std::vector<String>* hrefs);
// The lock token and owner a lock reply names.
Result readLock(IStream& reply, String& owner, CString& token);

}  // namespace Dav

Object* newDAVClient();

}  // namespace Zyn
