#pragma once
// Files by url for framework code and scripts: the scriptable File object,
// the FileDescriptor record that listings hand out, the file-name filters
// and the folder listing, and the helpers that remove a url. All file work
// goes through the process-wide file system. One thread at a time.

#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/io/url.h"

#include <cstdint>

namespace Zyn {

class Attributes;
class IRegularExpression;
class IUnknownIterator;
class IItemIterator;

inline constexpr Iid kIidFileDescriptor = iidFromText("{03834D15-8525-4FB8-84AB-1A4D2894F8C7}");
inline constexpr Iid kIidUrlFilter = iidFromText("{0CC450AD-3C9D-4F78-B232-DE380DE1C17E}");

class IFileDescriptor : public IUnknown {
public:
    // The name before its last '.', unless that '.' leads; false when empty.
    virtual bool getTitle(String& title) const = 0;
    virtual bool getFileName(String& name) const = 0;
    // False without an extension; else the registered type or a bare one.
    virtual bool getFileType(FileType& type) const = 0;
    virtual bool getFileSize(std::int64_t& size) const = 0;
    // False while the time is unset.
    virtual bool getFileTime(DateTime& time) const = 0;
    virtual bool getMetaInfo(Attributes& info) const = 0;

protected:
    ~IFileDescriptor() = default;
};

class FileDescriptor final : public Object, public IFileDescriptor {
public:
    FileDescriptor() = default;
    ~FileDescriptor() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    // Shares the meta information.
    Object* clone() const override;

    bool getTitle(String& title) const override;
    bool getFileName(String& name) const override;
    bool getFileType(FileType& type) const override;
    bool getFileSize(std::int64_t& size) const override;
    bool getFileTime(DateTime& time) const override;
    bool getMetaInfo(Attributes& info) const override;

    void setFileName(const String& name) { m_name = name; }
    void setFileSize(std::int64_t size) { m_size = size; }
    void setFileTime(const DateTime& time) { m_time = time; }
    // Retains the list (null clears it).
    void setMetaInfo(Attributes* info);

private:
    String m_name;
    std::int64_t m_size = -1;
    DateTime m_time;
    Attributes* m_metaInfo = nullptr;
};

class IUrlFilter : public IUnknown {
public:
    virtual const IUrl& getFolder() const = 0;
    virtual const String& getPattern() const = 0;
    virtual bool matches(const String& name) const = 0;
    virtual std::int32_t getSetting() const = 0;
    virtual std::int32_t getFlags() const = 0;

protected:
    ~IUrlFilter() = default;
};

// Flags of a plain filter.
inline constexpr std::int32_t kFilterCaseSensitive = 1;
inline constexpr std::int32_t kFilterWholeName = 2;

class UrlFilter final : public Unknown, public IUrlFilter {
public:
    // A pattern with '*' is a wildcard ('*' any text, every other character
    // literal, letter case ignored); any other pattern, or a wildcard that
    // does not compile, matches names that contain it. Null when memory runs out.
    static UrlFilter* create(const IUrl& folder, const String& pattern);
    ~UrlFilter() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const IUrl& getFolder() const override { return m_folder; }
    const String& getPattern() const override { return m_pattern; }
    bool matches(const String& name) const override;
    std::int32_t getSetting() const override { return 0; }
    std::int32_t getFlags() const override { return m_flags; }

    bool isWildcard() const { return m_expression != nullptr; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    // The expression a wildcard pattern becomes.
    static String wildcardExpression(const String& pattern);

private:
    UrlFilter(const IUrl& folder, const String& pattern);

    Url m_folder;
    String m_pattern;
    std::int32_t m_flags = 0;
    IRegularExpression* m_expression = nullptr;
};

// A file named by a url, for scripts: the property "path" and the methods
// "exists", "remove", "rename", "moveTo" and "copyTo".
class File final : public Object {
public:
    File() = default;
    explicit File(const IUrl& url) : m_url(url) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool invokeMethod(Variant& result, Message& message) override;

    const Url& url() const { return m_url; }

private:
    Url m_url;
};

namespace FileSystem {

// Listing flags of newObjectArray.
inline constexpr std::int32_t kListFiles = 1;
inline constexpr std::int32_t kListFolders = 2;

// A file's removal for a file url, a folder's for any other.
bool removeUrl(const IUrl& url, std::int32_t flags);
// The folder's entries whose names match the pattern, as copies of their
// urls, walked through the item iterator of a holding iterator (owned by
// the caller, null without a file system or a listing).
IItemIterator* newObjectArray(const IUrl& folder, const String& pattern, std::int32_t flags);
// The object stored in the file (a reference the caller releases), read
// through the file utilities; null when the file cannot be opened or read.
Object* loadObject(const IUrl& url);

}  // namespace FileSystem

}  // namespace Zyn
