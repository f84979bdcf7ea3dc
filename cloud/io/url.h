#pragma once
// Zyn::Url: the framework's name of a resource (a local file or folder, a
// file in a package, a module resource, a web address), kept as protocol,
// host, path and query parameters, with its text, native and POSIX forms
// and path operations; Zyn::UrlWithTitle adds a display title. A url is a
// value used by one thread at a time.

#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/file_type.h"

#include <cstdint>
#include <string>

namespace Zyn {

class IUrlParameters;

inline constexpr Iid kIidUrl = iidFromText("{BFCA729D-5097-4B38-9F15-5213F97900C4}");

// Type arguments of the setters.
inline constexpr std::int32_t kUrlFile = 1;
inline constexpr std::int32_t kUrlFolder = 2;
inline constexpr std::int32_t kUrlDetect = 0;
inline constexpr std::int32_t kUrlKeepType = -1;

// Flag of normalize: resolve "." and ".." segments.
inline constexpr std::int32_t kNormalizePath = 1;

class IUrl : public IUnknown {
public:
    virtual Result clone(IUrl*& copy) const = 0;
    virtual void assign(const IUrl& other) = 0;
    virtual bool isEqualUrl(const IUrl& other, bool compareParameters) const = 0;
    virtual bool isEmpty() const = 0;
    virtual std::int32_t getType() const = 0;
    virtual void getUrl(String& text, bool withParameters) const = 0;
    virtual void setUrl(const String& text, std::int32_t type) = 0;
    virtual const String& getProtocol() const = 0;
    virtual void setProtocol(const String& protocol) = 0;
    virtual const String& getHostName() const = 0;
    virtual void setHostName(const String& host) = 0;
    virtual const String& getPath() const = 0;
    virtual void setPath(const String& path, std::int32_t type) = 0;
    virtual void getParentPath(String& path) const = 0;
    virtual void getName(String& name, bool withExtension) const = 0;
    virtual void setName(const String& name, std::int32_t type) = 0;
    virtual bool getExtension(String& extension) const = 0;
    virtual void setExtension(const String& extension, bool replace) = 0;
    virtual const FileType& getFileType() const = 0;
    virtual void setFileType(const FileType& fileType, bool replace) = 0;
    virtual bool isRootPath() const = 0;
    virtual bool isNativePath() const = 0;
    // Cut to size characters with a terminating zero; false for an empty path.
    virtual bool toNativePath(char16_t* buffer, std::int32_t size) const = 0;
    virtual bool fromNativePath(const char16_t* text, std::int32_t type) = 0;
    // False for an empty path or one that does not fit: a cut path would
    // name another file.
    virtual bool toPosixPath(char* buffer, std::int32_t size) const = 0;
    virtual bool fromPosixPath(const char* text, std::int32_t type) = 0;
    // The whole native path, however long.
    virtual void getNativePathString(String& path) const = 0;
    virtual void setNativePathString(const String& path, std::int32_t type) = 0;
    virtual bool isAbsolute() const = 0;
    virtual bool isRelative() const = 0;
    virtual bool makeAbsolute(const IUrl& base) = 0;
    virtual bool makeRelative(const IUrl& base) = 0;
    virtual bool ascend() = 0;
    virtual bool descend(const String& name, std::int32_t type) = 0;
    virtual void normalize(std::int32_t flags) = 0;
    virtual void getParameters(String& text) const = 0;
    // Created on first use; null only when memory runs out.
    virtual IUrlParameters* getParameterList() = 0;
    virtual void setParameters(const String& text) = 0;

protected:
    ~IUrl() = default;
};

class Url : public Object, public IUrl {
public:
    Url() = default;
    explicit Url(const String& text, std::int32_t type = kUrlFile);
    Url(const Url& other);
    explicit Url(const IUrl& other);
    Url& operator=(const Url& other);
    ~Url() override;

    // A package url: protocol "package", the package identifier as host.
    static Url package(const String& packageId, const String& path, std::int32_t type);
    // A resource of the host module (its handle recorded at initialisation)
    // or of the given module, the handle written as 16 hexadecimal digits.
    static Url resource(const String& path);
    static Url resource(std::uint64_t module, const String& path, std::int32_t type);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // Object
    Object* clone() const override;
    bool equals(const Object& other) const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    bool getProperty(Variant& value, const char* name) override;
    bool invokeMethod(Variant& result, Message& message) override;

    // IUrl
    Result clone(IUrl*& copy) const override;
    void assign(const IUrl& other) override;
    bool isEqualUrl(const IUrl& other, bool compareParameters) const override;
    bool isEmpty() const override;
    std::int32_t getType() const override { return m_type; }
    void getUrl(String& text, bool withParameters) const override;
    void setUrl(const String& text, std::int32_t type) override;
    const String& getProtocol() const override { return m_protocol; }
    void setProtocol(const String& protocol) override { m_protocol = protocol; }
    const String& getHostName() const override { return m_host; }
    void setHostName(const String& host) override { m_host = host; }
    const String& getPath() const override { return m_path; }
    void setPath(const String& path, std::int32_t type) override;
    void getParentPath(String& path) const override;
    void getName(String& name, bool withExtension) const override;
    void setName(const String& name, std::int32_t type) override;
    bool getExtension(String& extension) const override;
    void setExtension(const String& extension, bool replace) override;
    const FileType& getFileType() const override;
    void setFileType(const FileType& fileType, bool replace) override;
    bool isRootPath() const override;
    bool isNativePath() const override;
    bool toNativePath(char16_t* buffer, std::int32_t size) const override;
    bool fromNativePath(const char16_t* text, std::int32_t type) override;
    bool toPosixPath(char* buffer, std::int32_t size) const override;
    bool fromPosixPath(const char* text, std::int32_t type) override;
    void getNativePathString(String& path) const override;
    void setNativePathString(const String& path, std::int32_t type) override;
    bool isAbsolute() const override { return !isRelative(); }
    bool isRelative() const override;
    bool makeAbsolute(const IUrl& base) override;
    bool makeRelative(const IUrl& base) override;
    bool ascend() override;
    bool descend(const String& name, std::int32_t type) override;
    void normalize(std::int32_t flags) override;
    void getParameters(String& text) const override;
    IUrlParameters* getParameterList() override;
    void setParameters(const String& text) override;

    bool isFolder() const { return m_type == kUrlFolder; }
    // setUrl as a file, then the path percent-decoded and set again.
    void setDecodedUrl(const String& text);
    // "/" + path (+ "/" for a folder) + "?" + parameters: a request target.
    void getRequestPath(String& text) const;
    // The whole POSIX path in UTF-8 ("" for an empty path).
    std::string getPosixPathString() const;
    // The text before its first "?" path-encoded, the rest as it is.
    static void encodeText(String& out, const String& text);

private:
    void applyType(std::int32_t type);
    void copyFrom(const IUrl& other);
    void setPathText(const std::u16string& path);

    std::int32_t m_type = kUrlFile;
    String m_protocol;
    String m_host;
    String m_path;
    mutable FileType m_fileType;
    IUrlParameters* m_parameters = nullptr;
};

class UrlWithTitle final : public Url {
public:
    UrlWithTitle() = default;
    UrlWithTitle(const Url& url, const String& title) : Url(url), m_title(title) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    Object* clone() const override;
    // The two texts compared: -1, 0 or 1.
    int compare(const Object& other) const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // The title, or the native path when there is none.
    bool toString(String& text, std::int32_t flags) const override;

    const String& getTitle() const { return m_title; }
    void setTitle(const String& title) { m_title = title; }

private:
    String m_title;
};

Object* newUrl();
Object* newUrlWithTitle();

}  // namespace Zyn
