#include "cloud/io/news_reader.h"

#include "cloud/base/meta_class.h"
#include "cloud/io/xml_parser.h"
#include "cloud/io/xml_tree.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// One named text of an item: a plain object, shown to scripts as Object.
class NewsProperty final : public Object {
public:
    NewsProperty(const CString& propertyName, const String& propertyValue) : name(propertyName), value(propertyValue) {}
    Object* clone() const override { return new (std::nothrow) NewsProperty(name, value); }

    CString name;
    String value;
};

// An owning array's elements cloned into another owning array.
template <typename Element>
void cloneElements(const ObjectArray& from, ObjectArray& to)
{
    for (std::int32_t i = 0; i < from.count(); ++i) {
        Object* copy = from.at(i) != nullptr ? from.at(i)->clone() : nullptr;
        if (copy != nullptr)
            to.add(copy);
    }
}

const CString& propertyName(const char* literal)
{
    return CString::getConstant(literal);
}

String nameOf(const char* literal)
{
    return String(literal, kEncodingAscii);
}

const XmlNode* childNamed(const XmlNode& node, const char* name)
{
    return static_cast<const XmlNode*>(node.findChild(nameOf(name)));
}

String attributeOf(const XmlNode& node, const char* name)
{
    return node.attributes().lookup(nameOf(name));
}

// The first child of that name, its text trimmed, as a property (also when empty).
void readChildText(const XmlNode& node, const char* childName, NewsItem& item, const char* property)
{
    const XmlNode* child = childNamed(node, childName);
    if (child == nullptr)
        return;
    String text = child->getText();
    text.trimWhitespace();
    item.addProperty(propertyName(property), text);
}

// Up to width decimal digits at text[at]; false when none is there.
bool readDigits(const char* text, std::size_t& at, int width, std::int32_t& value)
{
    int digits = 0;
    std::int32_t read = 0;
    while (digits < width && text[at] >= '0' && text[at] <= '9') {
        read = read * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0)
        return false;
    value = read;
    return true;
}

// "yyyy-mm-ddThh:mm:ss" as written: fields up to the first mismatch, the
// rest (fractions, zone) ignored; every field not read is 0.
DateTime readRfc3339(const char* text)
{
    DateTime date{0, 0, 0, 0, 0, 0, 0};
    std::int32_t* const fields[] = {&date.year, &date.month, &date.day, &date.hour, &date.minute, &date.second};
    constexpr int kWidths[] = {4, 2, 2, 2, 2, 2};
    constexpr char kAfter[] = {'-', '-', 'T', ':', ':', '\0'};
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        if (!readDigits(text, at, kWidths[i], *fields[i]))
            break;
        if (kAfter[i] == '\0')
            break;
        if (text[at] != kAfter[i])
            break;
        ++at;
    }
    return date;
}

void readAtomCommon(const XmlNode& node, NewsItem& item)
{
    readChildText(node, "id", item, "id");
    readChildText(node, "title", item, "title");
    if (const XmlNode* author = childNamed(node, "author")) {
        readChildText(*author, "name", item, "authorName");
        readChildText(*author, "email", item, "authorEmail");
    }
    if (const XmlNode* updated = childNamed(node, "updated")) {
        String text = updated->getText();
        text.trimWhitespace();
        CString ascii;
        ascii.assign(text);
        item.setDate(readRfc3339(ascii.chars()));
    }
    if (const XmlNode* category = childNamed(node, "category")) {
        item.addProperty(propertyName("categoryTerm"), attributeOf(*category, "term"));
        item.addProperty(propertyName("categoryLabel"), attributeOf(*category, "label"));
    }
    const String linkName = nameOf("link");
    for (std::int32_t i = 0; i < node.countChildren(); ++i) {
        const auto* child = static_cast<const XmlNode*>(node.getChild(i));
        if (child == nullptr || child->getName().compare(linkName) != 0)
            continue;
        auto* link = new (std::nothrow) NewsLink;
        if (link == nullptr)
            continue;
        link->relation = attributeOf(*child, "rel");
        link->type = attributeOf(*child, "type");
        link->href = attributeOf(*child, "href");
        const String ratio = attributeOf(*child, "device-pixel-ratio");
        if (!ratio.isEmpty())
            link->devicePixelRatio = ratio;
        item.addLink(link);
    }
}

void readRssCommon(const XmlNode& node, NewsItem& item)
{
    readChildText(node, "guid", item, "id");
    readChildText(node, "title", item, "title");
    readChildText(node, "author", item, "authorEmail");
}

bool isNamed(const XmlNode& node, const char* name)
{
    return node.getName().compare(nameOf(name)) == 0;
}

}  // namespace

// ---- NewsLink ------------------------------------------------------------------

MetaClass& NewsLink::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newNewsLink, "NewsLink", nullptr);
    return record;
}

const MetaClass& NewsLink::metaClass()
{
    return metaClassRecord();
}

const MetaClass& NewsLink::getMetaClass() const
{
    return metaClass();
}

Result NewsLink::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidNewsLink) {
        retain();
        *object = static_cast<INewsLink*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* NewsLink::clone() const
{
    auto* copy = new (std::nothrow) NewsLink;
    if (copy == nullptr)
        return nullptr;
    copy->relation = relation;
    copy->type = type;
    copy->href = href;
    copy->devicePixelRatio = devicePixelRatio;
    return copy;
}

String NewsLink::getValue(const char* name) const
{
    if (name == nullptr)
        return String();
    if (std::strcmp(name, "relation") == 0)
        return relation;
    if (std::strcmp(name, "type") == 0)
        return type;
    if (std::strcmp(name, "href") == 0)
        return href;
    if (std::strcmp(name, "devicePixelRatio") == 0)
        return devicePixelRatio;
    return String();
}

Object* newNewsLink()
{
    return new (std::nothrow) NewsLink;
}

// ---- NewsItem ------------------------------------------------------------------

NewsItem::NewsItem()
{
    m_properties.setOwnsObjects(true);
    m_links.setOwnsObjects(true);
}

MetaClass& NewsItem::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newNewsItem, "NewsItem", nullptr);
    return record;
}

const MetaClass& NewsItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& NewsItem::getMetaClass() const
{
    return metaClass();
}

Result NewsItem::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidNewsItem) {
        retain();
        *object = static_cast<INewsItem*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void NewsItem::copyItemInto(NewsItem& copy) const
{
    copy.m_date = m_date;
    cloneElements<NewsProperty>(m_properties, copy.m_properties);
    cloneElements<NewsLink>(m_links, copy.m_links);
}

Object* NewsItem::clone() const
{
    auto* copy = new (std::nothrow) NewsItem;
    if (copy != nullptr)
        copyItemInto(*copy);
    return copy;
}

namespace {

const NewsProperty* findProperty(const ObjectArray& properties, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < properties.count(); ++i) {
        const auto* property = static_cast<const NewsProperty*>(properties.at(i));
        if (std::strcmp(property->name.chars(), name) == 0)
            return property;
    }
    return nullptr;
}

}  // namespace

String NewsItem::getValue(const char* name) const
{
    const NewsProperty* property = findProperty(m_properties, name);
    return property != nullptr ? property->value : String();
}

bool NewsItem::hasValue(const char* name) const
{
    return findProperty(m_properties, name) != nullptr;
}

INewsLink* NewsItem::getLink(const char* relation, std::int32_t index) const
{
    const String wanted(relation, kEncodingAscii);
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < m_links.count(); ++i) {
        auto* link = static_cast<NewsLink*>(m_links.at(i));
        if (link->relation.compare(wanted) != 0)
            continue;
        if (seen == index)
            return link;
        ++seen;
    }
    return nullptr;
}

void NewsItem::addProperty(const CString& name, const String& value)
{
    auto* property = new (std::nothrow) NewsProperty(name, value);
    if (property != nullptr)
        m_properties.add(property);
}

void NewsItem::addLink(NewsLink* link)
{
    if (link != nullptr)
        m_links.add(link);
}

Object* newNewsItem()
{
    return new (std::nothrow) NewsItem;
}

// ---- NewsFeed ------------------------------------------------------------------

NewsFeed::NewsFeed()
{
    m_items.setOwnsObjects(true);
}

MetaClass& NewsFeed::metaClassRecord()
{
    static MetaClass record(&NewsItem::metaClass(), &newNewsFeed, "NewsFeed", nullptr);
    return record;
}

const MetaClass& NewsFeed::metaClass()
{
    return metaClassRecord();
}

const MetaClass& NewsFeed::getMetaClass() const
{
    return metaClass();
}

Result NewsFeed::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidNewsFeed) {
        retain();
        *object = static_cast<INewsFeed*>(this);
        return kResultOk;
    }
    return NewsItem::queryInterface(iid, object);
}

Object* NewsFeed::clone() const
{
    auto* copy = new (std::nothrow) NewsFeed;
    if (copy == nullptr)
        return nullptr;
    copyItemInto(*copy);
    cloneElements<NewsItem>(m_items, copy->m_items);
    return copy;
}

INewsItem* NewsFeed::getItem(std::int32_t index) const
{
    if (index < 0 || index >= m_items.count())
        return nullptr;
    return static_cast<NewsItem*>(m_items.at(index));
}

void NewsFeed::addItem(NewsItem* item)
{
    if (item != nullptr)
        m_items.add(item);
}

Object* newNewsFeed()
{
    return new (std::nothrow) NewsFeed;
}

// ---- NewsReader ----------------------------------------------------------------

NewsReader::NewsReader() = default;

NewsReader::~NewsReader()
{
    dropFeed();
}

MetaClass& NewsReader::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newNewsReader, "NewsReader", nullptr);
    return record;
}

const MetaClass& NewsReader::metaClass()
{
    return metaClassRecord();
}

const MetaClass& NewsReader::getMetaClass() const
{
    return metaClass();
}

Result NewsReader::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidNewsReader) {
        retain();
        *object = static_cast<INewsReader*>(&m_interface);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* NewsReader::clone() const
{
    auto* copy = new (std::nothrow) NewsReader;
    if (copy != nullptr)
        shareFeedWith(*copy);
    return copy;
}

void NewsReader::shareFeedWith(NewsReader& copy) const
{
    if (m_feed != nullptr)
        m_feed->retain();
    copy.dropFeed();
    copy.m_feed = m_feed;
}

NewsFeed* NewsReader::getOrCreateFeed()
{
    if (m_feed == nullptr)
        m_feed = new (std::nothrow) NewsFeed;
    return m_feed;
}

bool NewsReader::parse(IStream&)
{
    return false;
}

void NewsReader::dropFeed()
{
    if (m_feed != nullptr) {
        NewsFeed* feed = m_feed;
        m_feed = nullptr;
        feed->release();
    }
}

Result NewsReader::Interface::parse(IStream* stream)
{
    m_reader.dropFeed();
    const bool parsed = stream != nullptr && m_reader.parse(*stream);
    if (!parsed) {
        m_reader.dropFeed();
        return kResultFailed;
    }
    return kResultOk;
}

INewsFeed* NewsReader::Interface::getFeed()
{
    return m_reader.m_feed;
}

Object* newNewsReader()
{
    return new (std::nothrow) NewsReader;
}

// ---- XmlNewsReader -------------------------------------------------------------

MetaClass& XmlNewsReader::metaClassRecord()
{
    static MetaClass record(&NewsReader::metaClass(), &newXmlNewsReader, "XmlNewsReader", nullptr);
    return record;
}

const MetaClass& XmlNewsReader::metaClass()
{
    return metaClassRecord();
}

const MetaClass& XmlNewsReader::getMetaClass() const
{
    return metaClass();
}

Object* XmlNewsReader::clone() const
{
    auto* copy = new (std::nothrow) XmlNewsReader;
    if (copy != nullptr)
        shareFeedWith(*copy);
    return copy;
}

bool XmlNewsReader::parse(IStream& stream)
{
    XmlTreeBuilder builder(true, false);
    builder.parser().setQuiet(true);
    const bool built = builder.parser().parse(&stream) == kResultOk;
    XmlNode* root = built ? builder.takeRoot() : nullptr;
    if (root == nullptr)
        return false;
    bool read = false;
    if (isNamed(*root, "feed"))
        read = readAtom(*root);
    else if (isNamed(*root, "rss"))
        read = readRss(*root);
    root->release();
    return read;
}

bool XmlNewsReader::readAtom(const XmlNode& root)
{
    NewsFeed* feed = getOrCreateFeed();
    if (feed == nullptr)
        return false;
    readAtomCommon(root, *feed);
    const String language = attributeOf(root, "xml:lang");
    if (!language.isEmpty())
        feed->addProperty(propertyName("language"), language);
    const String entryName = nameOf("entry");
    for (std::int32_t i = 0; i < root.countChildren(); ++i) {
        const auto* entry = static_cast<const XmlNode*>(root.getChild(i));
        if (entry == nullptr || entry->getName().compare(entryName) != 0)
            continue;
        auto* item = new (std::nothrow) NewsItem;
        if (item == nullptr)
            continue;
        readAtomCommon(*entry, *item);
        readChildText(*entry, "summary", *item, "summary");
        readChildText(*entry, "content", *item, "content");
        feed->addItem(item);
    }
    return true;
}

bool XmlNewsReader::readRss(const XmlNode& root)
{
    NewsFeed* feed = getOrCreateFeed();
    if (feed == nullptr)
        return false;
    readRssCommon(root, *feed);
    readChildText(root, "language", *feed, "language");
    const XmlNode* channel = childNamed(root, "channel");
    if (channel == nullptr)
        return false;
    const String itemName = nameOf("item");
    for (std::int32_t i = 0; i < channel->countChildren(); ++i) {
        const auto* element = static_cast<const XmlNode*>(channel->getChild(i));
        if (element == nullptr || element->getName().compare(itemName) != 0)
            continue;
        auto* item = new (std::nothrow) NewsItem;
        if (item == nullptr)
            continue;
        readRssCommon(*element, *item);
        readChildText(*element, "description", *item, "summary");
        feed->addItem(item);
    }
    return true;
}

Object* newXmlNewsReader()
{
    return new (std::nothrow) XmlNewsReader;
}

}  // namespace Zyn
