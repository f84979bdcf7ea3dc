#pragma once
// The web API's result lists: products with their contents and install
// manifests, and the assets of the user's cloud storage. A list owns its
// items and hands them out through the container interface; it is filled
// from a queue of attribute lists (JSON replies), from a JSON document, or
// from its stored XML form. A list is filled on one thread and then handed
// to its caller.

#include "cloud/base/attributes.h"
#include "cloud/base/container.h"
#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/storable_object.h"
#include "cloud/service/install_manifest.h"

#include <cstdint>

namespace Zyn {

class AttributeQueue;
class IStream;

// The base of every item: an id and a title.
class ResultItem : public Object {
public:
    ResultItem() = default;
    ResultItem(const ResultItem& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // Any result item with the same id (exact case), else the same object.
    bool equals(const Object& other) const override;
    // "id" and "title", always written.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& id() const { return m_id; }
    const String& title() const { return m_title; }
    void setId(const String& id) { m_id = id; }
    void setTitle(const String& title) { m_title = title; }

private:
    String m_id;
    String m_title;
};

// A product: its id is the version identity; it owns its manifest and contents.
class Product final : public ResultItem {
public:
    class Content;

    Product() = default;
    Product(const Product& other);
    ~Product() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "title", "productIdentity", "versionIdentity", "version", the
    // manifest as Base64 text of its document, the contents as children.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    // The product of one reply element (its "id", "title", "version",
    // "description", "type", "manifest" and "content"); null when it has
    // no id or title.
    static Product* fromReply(const Attributes& element);

    const String& productIdentity() const { return m_productIdentity; }
    const String& version() const { return m_version; }
    const String& description() const { return m_description; }
    const String& type() const { return m_type; }
    void setProductIdentity(const String& text) { m_productIdentity = text; }
    void setVersion(const String& text) { m_version = text; }
    // Borrowed; null when there is none.
    const Manifest* manifest() const { return m_manifest; }
    // Takes over the reference (null clears).
    void setManifest(Manifest* manifest);
    OwnedObjects& contents() { return m_contents; }
    const OwnedObjects& contents() const { return m_contents; }

private:
    // A manifest decoded from the Base64 text, kept only when it loads.
    void takeManifestText(const String& text);

    String m_productIdentity;
    String m_version;
    String m_description;
    String m_type;
    Manifest* m_manifest = nullptr;
    OwnedObjects m_contents;
};

class Product::Content final : public ResultItem {
public:
    Content() = default;
    Content(const Content& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "id", "title", "file", "size" (floating point), "version".
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& file() const { return m_file; }
    double size() const { return m_size; }
    const String& version() const { return m_version; }
    void setFile(const String& file) { m_file = file; }
    void setSize(double size) { m_size = size; }
    void setVersion(const String& version) { m_version = version; }

private:
    String m_file;
    double m_size = 0;
    String m_version;
};

// An asset of the cloud storage; its title is the asset's name.
class StorageItem final : public ResultItem {
public:
    StorageItem() = default;
    StorageItem(const StorageItem& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // The stored names: "name", "fileSize", "imageURL", "createdBy.userName",
    // "createdBy.displayName", "createdAt" in seconds since 1970 (UTC).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    // The item of one reply element ("name" or "filename", "filesize",
    // "image", the nested "createdBy").
    static StorageItem* fromReply(const Attributes& element);

    const String& type() const { return m_type; }
    const String& description() const { return m_description; }
    // UTC; 1900-01-01 00:00:00 when not given.
    const DateTime& createdAt() const { return m_createdAt; }
    const String& createdByUserName() const { return m_userName; }
    const String& createdByDisplayName() const { return m_displayName; }
    std::int64_t fileSize() const { return m_fileSize; }
    const String& imageUrl() const { return m_imageUrl; }

private:
    void readCreatedAt(const Attributes& attributes);

    String m_type;
    String m_description;
    DateTime m_createdAt;
    String m_userName;
    String m_displayName;
    std::int64_t m_fileSize = 0;
    String m_imageUrl;
};

class ResultList : public StorableObject, public IContainer {
public:
    ResultList() = default;
    ResultList(const ResultList& other);

    // The container and storable interfaces besides the object's.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    using StorableObject::load;
    using StorableObject::save;
    // Reads no items (they cannot be made again); the items as children.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // Only the classes of the list's items are made from the document.
    bool loadFrom(IStream& stream) override;

    // IContainer: the items in order; the iterator keeps the list alive.
    IUnknownIterator* createIterator() override;
    Iterator* newIterator();

    // One item appended for each attribute list of the queue; other values
    // skipped. Always true.
    virtual bool loadItems(AttributeQueue& queue);
    // A JSON document whose top-level value is an array; false, with the
    // list as it was, for an unreadable document or another top level.
    bool loadFromJson(IStream& stream);

    OwnedObjects& items() { return m_items; }
    const OwnedObjects& items() const { return m_items; }

protected:
    // The item classes a stored document may make; empty: none.
    virtual std::vector<std::string> storedItemClasses() const { return {}; }
    // Appends every unnamed child object of the class.
    void takeChildren(Storage& storage, const MetaClass& itemClass);

private:
    OwnedObjects m_items;
};

class ProductList final : public ResultList {
public:
    ProductList() = default;
    ProductList(const ProductList& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    using ResultList::load;
    bool load(Storage& storage) override;
    // Products without id or title are dropped.
    bool loadItems(AttributeQueue& queue) override;

protected:
    std::vector<std::string> storedItemClasses() const override;
};

class StorageList final : public ResultList {
public:
    StorageList() = default;
    StorageList(const StorageList& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    using ResultList::load;
    bool load(Storage& storage) override;
    bool loadItems(AttributeQueue& queue) override;

protected:
    std::vector<std::string> storedItemClasses() const override;
};

Object* newProduct();
Object* newProductContent();
Object* newStorageItem();
Object* newResultList();
Object* newProductList();
Object* newStorageList();

}  // namespace Zyn
