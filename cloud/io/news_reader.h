#pragma once
// News feeds: Zyn::NewsReader holds at most one feed; Zyn::XmlNewsReader
// fills it from an Atom ("feed") or RSS ("rss") document read into a node
// tree. A feed is a Zyn::NewsItem with items of its own; items carry named
// text properties, a date-time and Zyn::NewsLinks. One thread at a time per
// reader and feed.

#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

class IStream;
class XmlNode;
class NewsFeed;

inline constexpr Iid kIidNewsReader = iidFromText("{89B5475D-A0BF-419D-9ED6-04A7999C0493}");
inline constexpr Iid kIidNewsItem = iidFromText("{41B4EBAB-D635-45DA-AE7B-3F40C9368C53}");
inline constexpr Iid kIidNewsFeed = iidFromText("{55827769-6FD6-46D2-B37E-AB0AA66B7866}");
inline constexpr Iid kIidNewsLink = iidFromText("{75FD9CED-E1B6-49B7-9DDA-62D7440C2144}");

class INewsLink : public IUnknown {
public:
    // "relation", "type", "href" or "devicePixelRatio" (byte-exact); else empty.
    virtual String getValue(const char* name) const = 0;

protected:
    ~INewsLink() = default;
};

class INewsItem : public IUnknown {
public:
    // The first property of that name, byte-exact; empty when there is none.
    virtual String getValue(const char* name) const = 0;
    virtual void getDate(DateTime& date) const = 0;
    // The index-th link (from 0) whose relation is exactly the text; not retained, or null.
    virtual INewsLink* getLink(const char* relation, std::int32_t index) const = 0;

protected:
    ~INewsItem() = default;
};

// The item operations on the feed's own fields, then its items.
class INewsFeed : public IUnknown {
public:
    virtual String getValue(const char* name) const = 0;
    virtual void getDate(DateTime& date) const = 0;
    virtual INewsLink* getLink(const char* relation, std::int32_t index) const = 0;
    virtual std::int32_t getItemCount() const = 0;
    // Not retained; null outside 0..count-1.
    virtual INewsItem* getItem(std::int32_t index) const = 0;

protected:
    ~INewsFeed() = default;
};

class INewsReader : public IUnknown {
public:
    // Drops the current feed, then reads the stream from where it stands;
    // a failure drops the half-read feed too and answers kResultFailed.
    virtual Result parse(IStream* stream) = 0;
    // The current feed, not retained, or null; never makes one.
    virtual INewsFeed* getFeed() = 0;

protected:
    ~INewsReader() = default;
};

class NewsLink : public Object, public INewsLink {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // Shares the four texts.
    Object* clone() const override;

    String getValue(const char* name) const override;

    String relation;
    String type;
    String href;
    String devicePixelRatio;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

class NewsItem : public Object, public INewsItem {
public:
    NewsItem();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // The date-time, copies of the properties and of the links.
    Object* clone() const override;

    String getValue(const char* name) const override;
    void getDate(DateTime& date) const override { date = m_date; }
    INewsLink* getLink(const char* relation, std::int32_t index) const override;

    // Appended in reading order; a name may occur twice.
    void addProperty(const CString& name, const String& value);
    void setDate(const DateTime& date) { m_date = date; }
    // Takes over the caller's reference.
    void addLink(NewsLink* link);
    // Also an empty value counts.
    bool hasValue(const char* name) const;
    std::int32_t propertyCount() const { return m_properties.count(); }
    std::int32_t linkCount() const { return m_links.count(); }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

protected:
    void copyItemInto(NewsItem& copy) const;

private:
    DateTime m_date;
    ObjectArray m_properties;
    ObjectArray m_links;
};

class NewsFeed : public NewsItem, public INewsFeed {
public:
    NewsFeed();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // Also copies of the items.
    Object* clone() const override;

    String getValue(const char* name) const override { return NewsItem::getValue(name); }
    void getDate(DateTime& date) const override { NewsItem::getDate(date); }
    INewsLink* getLink(const char* relation, std::int32_t index) const override
    {
        return NewsItem::getLink(relation, index);
    }
    std::int32_t getItemCount() const override { return m_items.count(); }
    INewsItem* getItem(std::int32_t index) const override;

    // Takes over the caller's reference.
    void addItem(NewsItem* item);

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    ObjectArray m_items;
};

class NewsReader : public Object {
public:
    NewsReader();
    ~NewsReader() override;

    // INewsReader is answered by a part of the reader, since its operations
    // share their names with the reader's own.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // Shares the current feed.
    Object* clone() const override;

    // The current feed, made empty when there is none; not retained, null
    // only when memory runs out.
    virtual NewsFeed* getOrCreateFeed();
    // False here; readers of a format fill getOrCreateFeed's feed from the stream.
    virtual bool parse(IStream& stream);

    NewsFeed* currentFeed() const { return m_feed; }
    INewsReader* asNewsReader() { return &m_interface; }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

protected:
    void dropFeed();
    // The copy holds its own reference to this reader's feed.
    void shareFeedWith(NewsReader& copy) const;

private:
    class Interface final : public INewsReader {
    public:
        explicit Interface(NewsReader& reader) : m_reader(reader) {}
        Result queryInterface(const Iid& iid, void** object) override { return m_reader.queryInterface(iid, object); }
        std::uint32_t retain() override { return m_reader.retain(); }
        std::uint32_t release() override { return m_reader.release(); }
        Result parse(IStream* stream) override;
        INewsFeed* getFeed() override;

    private:
        NewsReader& m_reader;
    };

    NewsFeed* m_feed = nullptr;
    Interface m_interface{*this};
};

class XmlNewsReader : public NewsReader {
public:
    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // True when the root is "feed" (Atom) or "rss" with a "channel" (RSS).
    // An RSS document without a channel leaves the feed-level fields read.
    bool parse(IStream& stream) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    bool readAtom(const XmlNode& root);
    bool readRss(const XmlNode& root);
};

Object* newNewsReader();
Object* newXmlNewsReader();
Object* newNewsItem();
Object* newNewsFeed();
Object* newNewsLink();

}  // namespace Zyn
