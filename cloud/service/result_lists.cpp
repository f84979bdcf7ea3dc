#include "cloud/service/result_lists.h"

#include "cloud/base/warning_output.h"
#include "cloud/io/json_archive.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/service/size_text.h"
#include "cloud/service/stored_values.h"
#include "cloud/service/web_api.h"

#include <new>

namespace Zyn {

namespace {

// Result lists retain the objects they queue.
constexpr std::int32_t kQueueShared = 4;

Object* objectIn(const Variant& value)
{
    return value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
}

// A link from outside names a web location (or no scheme at all); one naming
// another scheme ("local", "file") is dropped, never followed.
String webLinkOf(const String& text)
{
    if (text.isEmpty())
        return text;
    const Url url(text);
    return url.getProtocol().isEmpty() || isRemoteSafeUrl(url) ? text : String();
}

// The attribute list stored under the name, or null.
const Attributes* listIn(const Attributes& attributes, const char* name)
{
    Variant value;
    if (!attributes.getAttribute(value, name))
        return nullptr;
    return dynamic_cast<const Attributes*>(objectIn(value));
}

// Each value of the queue that is an attribute list, in order.
template <typename Visit>
void forEachList(AttributeQueue& queue, Visit visit)
{
    for (std::int32_t i = 0; i < queue.count(); ++i) {
        auto* item = dynamic_cast<Attribute*>(queue.at(i));
        Object* object = item != nullptr ? objectIn(item->getValue()) : queue.at(i);
        if (auto* list = dynamic_cast<Attributes*>(object))
            visit(*list);
    }
}

AttributeQueue* queueIn(const Attributes& attributes, const char* name)
{
    Variant value;
    if (!attributes.getAttribute(value, name))
        return nullptr;
    return dynamic_cast<AttributeQueue*>(objectIn(value));
}

// A text by the size text rule; a number as it is; anything else 0.
double sizeOf(const Variant& value)
{
    if (value.kind() == Variant::kInt)
        return static_cast<double>(value.intValue());
    if (value.kind() == Variant::kFloat)
        return value.floatValue();
    double bytes = 0;
    if (value.kind() == Variant::kString)
        parseSizeText(value.asString(), bytes);
    return bytes;
}

// A number as it is (floating point truncated), a text read as an integer, else 0.
std::int64_t integerOf(const Variant& value)
{
    if (value.kind() == Variant::kString) {
        std::int64_t number = 0;
        return value.asString().toInt(number) ? number : 0;
    }
    return storedNumber(value);
}

bool isUnsetTime(const DateTime& time)
{
    const DateTime unset;
    return time.year == unset.year && time.month == unset.month && time.day == unset.day && time.hour == unset.hour &&
           time.minute == unset.minute && time.second == unset.second;
}

// Walks a list's items and keeps the list alive while it does.
class ResultListIterator final : public Iterator {
public:
    explicit ResultListIterator(ResultList& list) : m_list(list) { m_list.retain(); }
    ~ResultListIterator() override { m_list.release(); }

    void first() override { m_index = 0; }
    void last() override { m_index = m_list.items().count() - 1; }
    Object* next() override
    {
        if (done())
            return nullptr;
        return m_list.items().at(m_index++);
    }
    Object* previous() override
    {
        if (done())
            return nullptr;
        return m_list.items().at(m_index--);
    }
    bool done() override { return m_index < 0 || m_index >= m_list.items().count(); }

private:
    ResultList& m_list;
    std::int32_t m_index = 0;
};

}  // namespace

// ---- ResultItem -----------------------------------------------------------------

MetaClass& ResultItem::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), nullptr, "ResultItem", nullptr);
    return record;
}

const MetaClass& ResultItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ResultItem::getMetaClass() const
{
    return metaClass();
}

ResultItem::ResultItem(const ResultItem& other) : Object(), m_id(other.m_id), m_title(other.m_title) {}

Object* ResultItem::clone() const
{
    return new (std::nothrow) ResultItem(*this);
}

bool ResultItem::equals(const Object& other) const
{
    if (!other.canCast(ResultItem::metaClass()))
        return &other == this;
    return m_id.view() == static_cast<const ResultItem&>(other).m_id.view();
}

bool ResultItem::load(Storage& storage)
{
    m_id = storedText(storage.attributes(), "id");
    m_title = storedText(storage.attributes(), "title");
    return true;
}

bool ResultItem::save(Storage& storage) const
{
    storage.attributes().setString("id", m_id);
    storage.attributes().setString("title", m_title);
    return true;
}

// ---- Product --------------------------------------------------------------------

MetaClass& Product::metaClassRecord()
{
    static MetaClass record(&ResultItem::metaClass(), &newProduct, "Product", "Licenser.Product");
    return record;
}

const MetaClass& Product::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Product::getMetaClass() const
{
    return metaClass();
}

Product::Product(const Product& other)
    : ResultItem(other), m_productIdentity(other.m_productIdentity), m_version(other.m_version),
      m_description(other.m_description), m_type(other.m_type), m_contents(other.m_contents)
{
    if (other.m_manifest != nullptr)
        m_manifest = static_cast<Manifest*>(other.m_manifest->clone());
}

Product::~Product()
{
    if (m_manifest != nullptr)
        m_manifest->release();
}

Object* Product::clone() const
{
    return new (std::nothrow) Product(*this);
}

void Product::setManifest(Manifest* manifest)
{
    if (m_manifest != nullptr)
        m_manifest->release();
    m_manifest = manifest;
}

void Product::takeManifestText(const String& text)
{
    if (text.isEmpty())
        return;
    auto* manifest = new (std::nothrow) Manifest;
    if (manifest == nullptr)
        return;
    if (manifest->loadFromBase64Text(text)) {
        setManifest(manifest);
        return;
    }
    manifest->release();
    CString name;
    name.appendString(id(), kEncodingUtf8);
    reportWarning("Product \"%s\": its install manifest could not be read; it is listed without one\n",
                  name.chars() != nullptr ? name.chars() : "");
}

Product* Product::fromReply(const Attributes& element)
{
    const String id = storedText(element, "id");
    const String title = storedText(element, "title");
    if (id.isEmpty() || title.isEmpty())
        return nullptr;
    auto* product = new (std::nothrow) Product;
    if (product == nullptr)
        return nullptr;
    product->setId(id);
    product->m_productIdentity = id;
    product->setTitle(title);
    product->m_version = storedText(element, "version");
    product->m_description = storedText(element, "description");
    product->m_type = storedText(element, "type");
    product->takeManifestText(storedText(element, "manifest"));
    if (AttributeQueue* contents = queueIn(element, "content")) {
        forEachList(*contents, [&](const Attributes& entry) {
            const String contentId = storedText(entry, "id");
            const String file = storedText(entry, "file");
            if (contentId.isEmpty() || file.isEmpty())
                return;
            auto* content = new (std::nothrow) Content;
            if (content == nullptr)
                return;
            content->setId(contentId);
            content->setTitle(storedText(entry, "title"));
            content->setFile(file);
            content->setVersion(storedText(entry, "version"));
            Variant size;
            entry.getAttribute(size, "size");
            content->setSize(sizeOf(size));
            product->m_contents.add(content);
        });
    }
    return product;
}

bool Product::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    setTitle(storedText(attributes, "title"));
    m_productIdentity = storedText(attributes, "productIdentity");
    setId(storedText(attributes, "versionIdentity"));
    m_version = storedText(attributes, "version");
    takeManifestText(storedText(attributes, "manifest"));
    while (Object* content = attributes.getObject(kUnnamedChildren, Content::metaClass()))
        m_contents.add(content);
    return true;
}

bool Product::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    attributes.setString("title", title());
    attributes.setString("productIdentity", m_productIdentity);
    attributes.setString("versionIdentity", id());
    attributes.setString("version", m_version);
    if (m_manifest != nullptr) {
        auto* document = new (std::nothrow) MemoryStream;
        if (document != nullptr && m_manifest->saveTo(*document)) {
            const Material bytes(document->getMemory(), document->getSize());
            attributes.setString("manifest", bytes.asString());
        }
        if (document != nullptr)
            document->release();
    }
    queueChildren(attributes, m_contents, kQueueShared);
    return true;
}

// ---- Product::Content -------------------------------------------------------------

MetaClass& Product::Content::metaClassRecord()
{
    static MetaClass record(&ResultItem::metaClass(), &newProductContent, "Product::Content",
                            "Licenser.Product.Content");
    return record;
}

const MetaClass& Product::Content::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Product::Content::getMetaClass() const
{
    return metaClass();
}

Product::Content::Content(const Content& other)
    : ResultItem(other), m_file(other.m_file), m_size(other.m_size), m_version(other.m_version)
{}

Object* Product::Content::clone() const
{
    return new (std::nothrow) Content(*this);
}

bool Product::Content::load(Storage& storage)
{
    ResultItem::load(storage);
    Attributes& attributes = storage.attributes();
    m_file = storedText(attributes, "file");
    Variant size;
    attributes.getAttribute(size, "size");
    m_size = size.kind() == Variant::kInt     ? static_cast<double>(size.intValue())
             : size.kind() == Variant::kFloat ? size.floatValue()
                                              : 0;
    m_version = storedText(attributes, "version");
    return true;
}

bool Product::Content::save(Storage& storage) const
{
    ResultItem::save(storage);
    Attributes& attributes = storage.attributes();
    attributes.setString("file", m_file);
    storeFloat(attributes, "size", m_size);
    attributes.setString("version", m_version);
    return true;
}

// ---- StorageItem --------------------------------------------------------------------

MetaClass& StorageItem::metaClassRecord()
{
    static MetaClass record(&ResultItem::metaClass(), &newStorageItem, "StorageItem", "Licenser.StorageItem");
    return record;
}

const MetaClass& StorageItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& StorageItem::getMetaClass() const
{
    return metaClass();
}

StorageItem::StorageItem(const StorageItem& other)
    : ResultItem(other), m_type(other.m_type), m_description(other.m_description), m_createdAt(other.m_createdAt),
      m_userName(other.m_userName), m_displayName(other.m_displayName), m_fileSize(other.m_fileSize),
      m_imageUrl(other.m_imageUrl)
{}

Object* StorageItem::clone() const
{
    return new (std::nothrow) StorageItem(*this);
}

void StorageItem::readCreatedAt(const Attributes& attributes)
{
    if (attributes.contains("createdAt"))
        m_createdAt = DateTime::fromUnixTime(storedNumber(attributes, "createdAt"));
}

StorageItem* StorageItem::fromReply(const Attributes& element)
{
    auto* item = new (std::nothrow) StorageItem;
    if (item == nullptr)
        return nullptr;
    item->setId(storedText(element, "id"));
    String title = storedText(element, "name");
    if (title.isEmpty())
        title = storedText(element, "filename");
    item->setTitle(title);
    item->m_type = storedText(element, "type");
    item->m_description = storedText(element, "description");
    if (const Attributes* createdBy = listIn(element, "createdBy")) {
        item->m_userName = storedText(*createdBy, "username");
        item->m_displayName = storedText(*createdBy, "display_name");
    }
    item->readCreatedAt(element);
    Variant fileSize;
    element.getAttribute(fileSize, "filesize");
    item->m_fileSize = integerOf(fileSize);
    item->m_imageUrl = webLinkOf(storedText(element, "image"));
    return item;
}

bool StorageItem::load(Storage& storage)
{
    const Attributes& attributes = storage.attributes();
    setId(storedText(attributes, "id"));
    setTitle(storedText(attributes, "name"));
    m_type = storedText(attributes, "type");
    m_description = storedText(attributes, "description");
    m_userName = storedText(attributes, "createdBy.userName");
    m_displayName = storedText(attributes, "createdBy.displayName");
    readCreatedAt(attributes);
    m_fileSize = storedNumber(attributes, "fileSize");
    m_imageUrl = webLinkOf(storedText(attributes, "imageURL"));
    return true;
}

bool StorageItem::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    attributes.setString("id", id());
    attributes.setString("name", title());
    attributes.setString("type", m_type);
    attributes.setString("description", m_description);
    attributes.setString("createdBy.userName", m_userName);
    attributes.setString("createdBy.displayName", m_displayName);
    if (!isUnsetTime(m_createdAt))
        storeInteger(attributes, "createdAt", DateTime::toUnixTime(m_createdAt));
    if (m_fileSize != 0)
        storeInteger(attributes, "fileSize", m_fileSize);
    if (!m_imageUrl.isEmpty())
        attributes.setString("imageURL", m_imageUrl);
    return true;
}

// ---- ResultList ---------------------------------------------------------------------

MetaClass& ResultList::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newResultList, "ResultList", nullptr);
    return record;
}

const MetaClass& ResultList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ResultList::getMetaClass() const
{
    return metaClass();
}

ResultList::ResultList(const ResultList& other) : StorableObject(), IContainer(), m_items(other.m_items) {}

Object* ResultList::clone() const
{
    return new (std::nothrow) ResultList(*this);
}

Result ResultList::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidContainer) {
        retain();
        *object = static_cast<IContainer*>(this);
        return kResultOk;
    }
    return StorableObject::queryInterface(iid, object);
}

IUnknownIterator* ResultList::createIterator()
{
    return newIterator();
}

Iterator* ResultList::newIterator()
{
    return new (std::nothrow) ResultListIterator(*this);
}

bool ResultList::load(Storage&)
{
    return true;
}

bool ResultList::save(Storage& storage) const
{
    queueChildren(storage.attributes(), m_items, kQueueShared);
    return true;
}

bool ResultList::loadFrom(IStream& stream)
{
    Attributes attributes;
    XmlArchive archive(stream);
    archive.allowClasses(storedItemClasses());
    if (!archive.loadAttributes(rootName(), attributes))
        return false;
    Storage storage(attributes);
    return load(storage);
}

void ResultList::takeChildren(Storage& storage, const MetaClass& itemClass)
{
    while (Object* item = storage.attributes().getObject(kUnnamedChildren, itemClass))
        m_items.add(item);
}

bool ResultList::loadItems(AttributeQueue& queue)
{
    forEachList(queue, [&](const Attributes& element) {
        auto* item = new (std::nothrow) ResultItem;
        if (item == nullptr)
            return;
        item->setId(storedText(element, "id"));
        item->setTitle(storedText(element, "title"));
        m_items.add(item);
    });
    return true;
}

bool ResultList::loadFromJson(IStream& stream)
{
    Attributes document;
    if (!JsonArchive(stream).readAttributes("", document))
        return false;
    AttributeQueue* top = queueIn(document, "");
    return top != nullptr && loadItems(*top);
}

// ---- ProductList ---------------------------------------------------------------------

MetaClass& ProductList::metaClassRecord()
{
    static MetaClass record(&ResultList::metaClass(), &newProductList, "ProductList", "Licenser.ProductList");
    return record;
}

const MetaClass& ProductList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ProductList::getMetaClass() const
{
    return metaClass();
}

Object* ProductList::clone() const
{
    return new (std::nothrow) ProductList(*this);
}

bool ProductList::load(Storage& storage)
{
    takeChildren(storage, Product::metaClass());
    return true;
}

bool ProductList::loadItems(AttributeQueue& queue)
{
    forEachList(queue, [&](const Attributes& element) {
        if (Product* product = Product::fromReply(element))
            items().add(product);
    });
    return true;
}

std::vector<std::string> ProductList::storedItemClasses() const
{
    return {Product::metaClass().getClassName(), Product::Content::metaClass().getClassName()};
}

// ---- StorageList ---------------------------------------------------------------------

MetaClass& StorageList::metaClassRecord()
{
    static MetaClass record(&ResultList::metaClass(), &newStorageList, "StorageList", nullptr);
    return record;
}

const MetaClass& StorageList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& StorageList::getMetaClass() const
{
    return metaClass();
}

Object* StorageList::clone() const
{
    return new (std::nothrow) StorageList(*this);
}

bool StorageList::load(Storage& storage)
{
    takeChildren(storage, StorageItem::metaClass());
    return true;
}

bool StorageList::loadItems(AttributeQueue& queue)
{
    forEachList(queue, [&](const Attributes& element) {
        if (StorageItem* item = StorageItem::fromReply(element))
            items().add(item);
    });
    return true;
}

std::vector<std::string> StorageList::storedItemClasses() const
{
    return {StorageItem::metaClass().getClassName()};
}

// ---- Factories ------------------------------------------------------------------------

Object* newProduct()
{
    return new (std::nothrow) Product;
}

Object* newProductContent()
{
    return new (std::nothrow) Product::Content;
}

Object* newStorageItem()
{
    return new (std::nothrow) StorageItem;
}

Object* newResultList()
{
    return new (std::nothrow) ResultList;
}

Object* newProductList()
{
    return new (std::nothrow) ProductList;
}

Object* newStorageList()
{
    return new (std::nothrow) StorageList;
}

}  // namespace Zyn
