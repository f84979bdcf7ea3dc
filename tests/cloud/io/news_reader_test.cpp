// News feeds read from Atom and RSS documents that the tests write.
#include "cloud/io/memory_stream.h"
#include "cloud/io/news_reader.h"
#include "cloud/io/xml_tree.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace news_reader_test {

using namespace Zyn;

using cloud_test::narrow;

// A stream over the text, at its start; the caller releases it.
MemoryStream* streamOf(const std::string& text)
{
    auto* stream = new MemoryStream;
    if (!text.empty())
        stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    stream->seek(0, kSeekSet);
    return stream;
}

// Gives up its reference to the stream right after the parse, so the tests go on with the result
// and the feed alone.
Result load(INewsReader& reader, const std::string& text)
{
    MemoryStream* stream = streamOf(text);
    const Result result = reader.parse(stream);
    stream->release();
    return result;
}

// The irregular parts each serve a check: spaces around the id, an enclosure between two alternate
// links, a category without a label, an entry without an id and with an empty date, and a date cut
// off after the month.
const char kAtom[] = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom">
  <id> urn:feed:1 </id>
  <title>Scrivo news</title>
  <updated>2017-03-04T05:06:07Z</updated>
  <author><name>Desk</name><email>desk@example.org</email></author>
  <link rel="self" href="https://example.org/feed"/>
  <entry>
    <id>urn:entry:1</id>
    <title>First</title>
    <updated>2017-03-04T05:06:07+02:00</updated>
    <category term="release"/>
    <link rel="alternate" type="text/html" href="https://example.org/a"/>
    <link rel="enclosure" href="https://example.org/e"/>
    <link rel="alternate" type="image/png" href="https://example.org/b" device-pixel-ratio="2"/>
    <summary>
      Short
    </summary>
    <content>Long text</content>
  </entry>
  <entry>
    <title>Second</title>
    <updated></updated>
    <category term="note" label="Note"/>
  </entry>
  <entry>
    <updated>2018-11</updated>
  </entry>
</feed>
)";

// A title stands both under the root and under the channel, to show which one the feed takes. The
// unrelated element between the items must not end the search for them, and no item has a date.
const char kRss[] = R"(<?xml version="1.0"?>
<rss version="2.0">
  <title>Top level</title>
  <channel>
    <title>Channel title</title>
    <item>
      <guid>item-1</guid>
      <title>One</title>
      <author>one@example.org</author>
      <description> The first </description>
    </item>
    <other/>
    <item><title>Two</title></item>
  </channel>
</rss>
)";

TEST(CloudNewsReader, ReadsAtomFeedsEntriesDatesAndLinks)
{
    XmlNewsReader reader;
    ASSERT_EQ(load(*reader.asNewsReader(), kAtom), kResultOk);
    INewsFeed* feed = reader.asNewsReader()->getFeed();
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(narrow(feed->getValue("id")), "urn:feed:1");
    EXPECT_EQ(narrow(feed->getValue("title")), "Scrivo news");
    // Names are matched with their case, and a name that is not found gives an empty string.
    EXPECT_TRUE(narrow(feed->getValue("Title")).empty());
    // The children of the author element become values of the feed itself, under joined names.
    EXPECT_EQ(narrow(feed->getValue("authorName")), "Desk");
    EXPECT_EQ(narrow(feed->getValue("authorEmail")), "desk@example.org");
    ASSERT_NE(feed->getLink("self", 0), nullptr);
    EXPECT_EQ(narrow(feed->getLink("self", 0)->getValue("href")), "https://example.org/feed");
    // No xml:lang on the root: no language property at all.
    EXPECT_FALSE(reader.currentFeed()->hasValue("language"));
    DateTime date;
    feed->getDate(date);
    // Comparing arrays checks all seven fields in one expectation.
    EXPECT_EQ((std::array<std::int32_t, 7>{date.year, date.month, date.day, date.hour, date.minute, date.second,
                                           date.millisecond}),
              (std::array<std::int32_t, 7>{2017, 3, 4, 5, 6, 7, 0}));

    ASSERT_EQ(feed->getItemCount(), 3);
    // An index past the end or below zero gives null.
    EXPECT_EQ(feed->getItem(3), nullptr);
    EXPECT_EQ(feed->getItem(-1), nullptr);
    INewsItem* first = feed->getItem(0);
    // The offset is ignored, the time kept as written.
    first->getDate(date);
    EXPECT_EQ((std::array<std::int32_t, 4>{date.year, date.hour, date.second, date.millisecond}),
              (std::array<std::int32_t, 4>{2017, 5, 7, 0}));
    // The line breaks and indentation around the text are trimmed away.
    EXPECT_EQ(narrow(first->getValue("summary")), "Short");
    EXPECT_EQ(narrow(first->getValue("content")), "Long text");
    EXPECT_EQ(narrow(first->getValue("categoryTerm")), "release");
    // hasValue is reached through the class, as it tells a property that is set but empty from one
    // that is absent. A category without a label still sets an empty categoryLabel, whereas an
    // entry without an id gets no id at all.
    auto* firstItem = static_cast<NewsItem*>(first);
    EXPECT_TRUE(firstItem->hasValue("categoryLabel"));
    EXPECT_TRUE(narrow(first->getValue("categoryLabel")).empty());

    // The index counts only links of the given relation. The enclosure in between is passed over,
    // so 1 is the image link and 2 is already past the end.
    INewsLink* second = first->getLink("alternate", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(narrow(second->getValue("href")), "https://example.org/b");
    EXPECT_EQ(narrow(second->getValue("type")), "image/png");
    // Attribute names are translated: device-pixel-ratio is found as devicePixelRatio, and rel as
    // relation.
    EXPECT_EQ(narrow(second->getValue("devicePixelRatio")), "2");
    EXPECT_EQ(narrow(second->getValue("relation")), "alternate");
    EXPECT_TRUE(narrow(second->getValue("Href")).empty());
    EXPECT_EQ(first->getLink("alternate", 2), nullptr);
    EXPECT_TRUE(narrow(first->getLink("alternate", 0)->getValue("devicePixelRatio")).empty());
    EXPECT_EQ(first->getLink("Alternate", 0), nullptr);

    // An empty "updated" zeroes every field; a cut one keeps what it has.
    feed->getItem(1)->getDate(date);
    // The variable still held the first entry's date, so these zeros were written by getDate and
    // not left over.
    EXPECT_EQ((std::array<std::int32_t, 3>{date.year, date.month, date.day}), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(narrow(feed->getItem(1)->getValue("categoryLabel")), "Note");
    feed->getItem(2)->getDate(date);
    EXPECT_EQ((std::array<std::int32_t, 3>{date.year, date.month, date.day}),
              (std::array<std::int32_t, 3>{2018, 11, 0}));
    // An entry without "id" has no such property, not an empty one.
    EXPECT_FALSE(static_cast<NewsItem*>(feed->getItem(1))->hasValue("id"));
}

TEST(CloudNewsReader, ReadsTheLanguageOfAtomAndRssFeedsOnlyWhenGiven)
{
    XmlNewsReader reader;
    ASSERT_EQ(load(*reader.asNewsReader(), R"(<feed xml:lang="de-AT"><title>T</title></feed>)"), kResultOk);
    EXPECT_EQ(narrow(reader.asNewsReader()->getFeed()->getValue("language")), "de-AT");

    // The same reader is used again, so this also shows that the language of the feed before does
    // not carry over.
    ASSERT_EQ(load(*reader.asNewsReader(), kRss), kResultOk);
    EXPECT_FALSE(reader.currentFeed()->hasValue("language"));
    // The language stands directly under the root and is trimmed. An empty channel is enough for a
    // feed, which then has no items.
    ASSERT_EQ(load(*reader.asNewsReader(), "<rss><language> en </language><channel/></rss>"), kResultOk);
    EXPECT_EQ(narrow(reader.asNewsReader()->getFeed()->getValue("language")), "en");
    EXPECT_EQ(reader.asNewsReader()->getFeed()->getItemCount(), 0);
}

TEST(CloudNewsReader, ReadsRssItemsOfTheChannel)
{
    XmlNewsReader reader;
    ASSERT_EQ(load(*reader.asNewsReader(), kRss), kResultOk);
    INewsFeed* feed = reader.asNewsReader()->getFeed();
    ASSERT_NE(feed, nullptr);
    // The feed's own fields come from the "rss" element, not the channel.
    EXPECT_EQ(narrow(feed->getValue("title")), "Top level");
    ASSERT_EQ(feed->getItemCount(), 2);
    INewsItem* one = feed->getItem(0);
    // RSS elements appear under the names used for Atom: guid as id, author as authorEmail,
    // description as summary. A client can read both formats in the same way.
    EXPECT_EQ(narrow(one->getValue("id")), "item-1");
    EXPECT_EQ(narrow(one->getValue("title")), "One");
    EXPECT_EQ(narrow(one->getValue("authorEmail")), "one@example.org");
    EXPECT_EQ(narrow(one->getValue("summary")), "The first");
    EXPECT_EQ(narrow(feed->getItem(1)->getValue("title")), "Two");
    DateTime date;
    one->getDate(date);
    // An item with no date at all gives the year 1900, while the empty date in the Atom feed gave
    // 0; the two cases differ.
    EXPECT_EQ(date.year, 1900);
}

TEST(CloudNewsReader, RefusedDocumentsLeaveNoFeed)
{
    // The cases go from text that is no complete XML to well-formed documents with the wrong
    // structure. The root name is matched with its case, and an item directly under rss does not
    // make up for a missing channel.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not XML", "feed me"},
        {"truncated", "<feed><title>Cut"},
        {"capital Feed", "<Feed><title>T</title></Feed>"},
        {"other root", "<html><title>T</title></html>"},
        {"rss without channel", "<rss><title>T</title><item/></rss>"},
    };
    for (const auto& entry : cases) {
        XmlNewsReader reader;
        // A good document comes first, so the null below shows that the refused one removed a feed
        // that was really there.
        ASSERT_EQ(load(*reader.asNewsReader(), kAtom), kResultOk);
        EXPECT_EQ(load(*reader.asNewsReader(), entry.text), kResultFailed) << entry.what;
        EXPECT_EQ(reader.asNewsReader()->getFeed(), nullptr) << entry.what;
        EXPECT_EQ(reader.currentFeed(), nullptr) << entry.what;
    }
}

TEST(CloudNewsReader, KeepsOneFeedUntilTheNextLoad)
{
    NewsReader plain;
    EXPECT_EQ(plain.asNewsReader()->getFeed(), nullptr);
    EXPECT_EQ(plain.currentFeed(), nullptr);
    NewsFeed* made = plain.getOrCreateFeed();
    EXPECT_NE(made, nullptr);
    // The feed is made once and handed out again after that. The count stays at 1, as neither call
    // adds a reference for the caller.
    EXPECT_EQ(plain.getOrCreateFeed(), made);
    EXPECT_EQ(made->referenceCount(), 1);
    // The base reader reads nothing and keeps no feed.
    EXPECT_EQ(load(*plain.asNewsReader(), kAtom), kResultFailed);
    EXPECT_EQ(plain.asNewsReader()->getFeed(), nullptr);

    XmlNewsReader reader;
    ASSERT_EQ(load(*reader.asNewsReader(), kAtom), kResultOk);
    NewsFeed* kept = reader.currentFeed();
    // This reference keeps the first feed alive when the next load makes the reader drop its own,
    // after which the count is back to 1.
    kept->retain();
    ASSERT_EQ(load(*reader.asNewsReader(), kRss), kResultOk);
    // Each load makes a new feed instead of refilling the old one, so a feed that a client still
    // holds does not change under it.
    EXPECT_NE(reader.currentFeed(), kept);
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_EQ(kept->getItemCount(), 3);
    EXPECT_EQ(narrow(kept->getValue("title")), "Scrivo news");

    NewsFeed* second = reader.currentFeed();
    second->retain();
    // A failed load also takes the feed from the reader, but the one retained here keeps its items
    // and values.
    EXPECT_EQ(load(*reader.asNewsReader(), "<html/>"), kResultFailed);
    EXPECT_EQ(reader.asNewsReader()->getFeed(), nullptr);
    EXPECT_EQ(second->getItemCount(), 2);
    EXPECT_EQ(narrow(second->getValue("title")), "Top level");
    second->release();
    kept->release();
}

TEST(CloudNewsReader, AFeedRetainedByAClientOutlivesItsReader)
{
    auto* reader = new XmlNewsReader;
    void* found = nullptr;
    // The query adds a second reference to the one from new. Both are released below, and only
    // then is the feed used.
    ASSERT_EQ(reader->queryInterface(kIidNewsReader, &found), kResultOk);
    auto* face = static_cast<INewsReader*>(found);
    ASSERT_EQ(load(*face, kAtom), kResultOk);
    INewsFeed* feed = face->getFeed();
    // A client that wants to keep the feed beyond its reader must take this reference while the
    // reader still holds the feed.
    feed->retain();
    face->release();
    reader->release();
    EXPECT_EQ(feed->getItemCount(), 3);
    EXPECT_EQ(narrow(feed->getValue("id")), "urn:feed:1");
    // A feed answers both its own and the item interface.
    void* item = nullptr;
    ASSERT_EQ(feed->queryInterface(kIidNewsItem, &item), kResultOk);
    EXPECT_EQ(narrow(static_cast<INewsItem*>(item)->getValue("title")), "Scrivo news");
    // The query for the item interface added a reference of its own, separate from the one
    // released below.
    static_cast<INewsItem*>(item)->release();
    feed->release();
}

TEST(CloudNewsReader, SkipsWhatTheConditionsSwitchOff)
{
    XmlNewsReader reader;
    // The first platform instruction opens a condition and the empty one closes it. The title and
    // entry between them must leave no trace, so one item remains of the two written.
    const Result result = load(*reader.asNewsReader(), R"(<feed>
  <?platform mac?><title>Elsewhere</title><entry><title>Hidden</title></entry><?platform?>
  <title>Here</title><entry><title>Shown</title></entry>
</feed>)");
    ASSERT_EQ(result, kResultOk);
    INewsFeed* feed = reader.asNewsReader()->getFeed();
    EXPECT_EQ(narrow(feed->getValue("title")), "Here");
    ASSERT_EQ(feed->getItemCount(), 1);
    EXPECT_EQ(narrow(feed->getItem(0)->getValue("title")), "Shown");
}

TEST(CloudNewsReader, CopiesOfFeedsAndReaders)
{
    XmlNewsReader reader;
    ASSERT_EQ(load(*reader.asNewsReader(), kAtom), kResultOk);
    // Cloning a feed goes deep: the copy has entries of its own, and their links come along.
    auto* feedCopy = static_cast<NewsFeed*>(reader.currentFeed()->clone());
    ASSERT_NE(feedCopy, nullptr);
    EXPECT_NE(feedCopy->getItem(0), reader.currentFeed()->getItem(0));
    EXPECT_EQ(feedCopy->getItemCount(), 3);
    EXPECT_EQ(narrow(feedCopy->getItem(0)->getLink("alternate", 1)->getValue("href")), "https://example.org/b");
    feedCopy->release();

    auto* readerCopy = static_cast<XmlNewsReader*>(reader.clone());
    ASSERT_NE(readerCopy, nullptr);
    EXPECT_TRUE(readerCopy->isClass(XmlNewsReader::metaClass()));
    // A cloned reader shares the feed instead: the pointer is the same and the count goes to 2,
    // then back to 1 when the copy is released.
    EXPECT_EQ(readerCopy->currentFeed(), reader.currentFeed());
    EXPECT_EQ(reader.currentFeed()->referenceCount(), 2);
    readerCopy->release();
    EXPECT_EQ(reader.currentFeed()->referenceCount(), 1);
}

}  // namespace news_reader_test
