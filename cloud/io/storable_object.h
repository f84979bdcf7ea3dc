#pragma once
// Zyn::StorableObject: a framework object that saves itself as a document of
// its own: its attribute list in XML under a root element named after its
// class (the persistent name, else the class name). Zyn::XmlArchive is the
// XML form of an attribute list, here for plain values (numbers and
// strings). One thread at a time per object.

#include "cloud/base/archive.h"
#include "cloud/base/attributes.h"
#include "cloud/base/object.h"
#include "cloud/io/file_type.h"

#include <string>
#include <utility>
#include <vector>

namespace Zyn {

class IStream;
class IUrl;

inline constexpr Iid kIidStorable = iidFromText("{B131B242-BFF4-446F-96E4-EC19DFAD11E6}");

// An object that writes itself to a stream as a document of its own.
class IStorable : public IUnknown {
public:
    // The document's file type; true.
    virtual bool getFormat(FileType& format) const = 0;
    // False for a null stream or when writing or reading failed.
    virtual bool save(IStream* stream) const = 0;
    virtual bool load(IStream* stream) = 0;

protected:
    ~IStorable() = default;
};

// Flags of an XML archive.
inline constexpr std::uint32_t kXmlArchiveCharacterData = 1;  // "CDATA" streams written, text collected
inline constexpr std::uint32_t kXmlArchiveUtf8Text = 2;  // character data as UTF-8, else 16-bit units
inline constexpr std::uint32_t kXmlArchiveNamespace = 4;  // the root declares "xmlns:x"
inline constexpr std::uint32_t kXmlArchiveIgnoreErrors = 8;  // a load reports success after a parse error
inline constexpr std::uint32_t kXmlArchiveQuietErrors = 16;  // no error text composed after a parse error

class XmlArchive final : public Archive {
public:
    explicit XmlArchive(IStream& stream, std::uint32_t flags = 0) : Archive(stream, flags) {}

    // Loading makes objects only of these classes (persistent or class
    // names); elements of other classes are skipped like unknown ones.
    // Without a call every registered class may be made.
    void allowClasses(std::vector<std::string> names)
    {
        m_allowed = std::move(names);
        m_restricted = true;
    }

    std::int32_t getFormat() const override { return 0; }
    bool isUntyped() const override { return false; }
    bool writeAttributes(const char* rootName, const Attributes& attributes) override
    {
        return saveAttributes(rootName, attributes);
    }
    bool readAttributes(const char* rootName, Attributes& attributes) override
    {
        return loadAttributes(rootName, attributes);
    }

    // The list under the root element, with every nested list, queue and
    // object (saved through its own save; a "CDATA" stream is a character
    // data section with kXmlArchiveCharacterData, else left out); false when
    // the writer failed or a value could not be written.
    bool saveAttributes(const char* rootName, const Attributes& attributes);
    // False for malformed XML or a root element of another name (unless the
    // flags ignore errors); objects of unknown classes are dropped.
    bool loadAttributes(const char* rootName, Attributes& attributes);

    // The 16-bit text of the list's "CDATA" stream; false when there is none.
    // The text is set only when the stream holds at least one character.
    static bool readCDATAText(const Attributes& attributes, String& text);

private:
    std::vector<std::string> m_allowed;
    bool m_restricted = false;
};

class StorableObject : public Object, public IStorable {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // The object's state through the framework's storage operations.
    using Object::load;
    using Object::save;
    // IStorable: XML ("xml", "text/xml"); the stream forms below.
    bool getFormat(FileType& format) const override;
    bool save(IStream* stream) const override;
    bool load(IStream* stream) override;

    const char* rootName() const;
    // The attribute list through the object's save, in the archive's form.
    virtual bool saveTo(IStream& stream) const;
    virtual bool loadFrom(IStream& stream);
    // A file url is replaced only once the save succeeded (temporary file
    // beside it, synced, renamed); other urls take the stream of the file system.
    bool saveToFile(const IUrl& url) const;
    // A file that does not open or read leaves the object as it was.
    bool loadFromFile(const IUrl& url);

    // "saveToFile" and "loadFromFile" with a url object; false for anything else.
    bool invokeMethod(Variant& result, Message& message) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

Object* newStorableObject();

// The file utilities' stored-object reader: the target loads the stream, or
// with no target an object of the class that the root element names (a
// persistent name or a class name) is made and loads it. The object with a
// reference for the caller, or null.
Object* readStoredObject(IStream& stream, Object* target);

}  // namespace Zyn
