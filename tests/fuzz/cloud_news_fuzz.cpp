// Feeds arbitrary bytes to the framework's news reader and walks whatever
// feed it kept: every item, its texts, date and links, and a copy of it.
#include "cloud/io/memory_stream.h"
#include "cloud/io/news_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const char* const kNames[] = {"id",       "title",   "authorName", "authorEmail", "categoryTerm", "categoryLabel",
                              "language", "summary", "content"};
const char* const kRelations[] = {"alternate", "self", "enclosure", ""};

// Takes the feed itself as well as its items, since both can be read as an INewsItem.
void walk(const Zyn::INewsItem& item)
{
    for (const char* name : kNames)
        check(item.getValue(name).length() >= 0);
    Zyn::DateTime date;
    item.getDate(date);
    // The range is what two digits can hold, not a calendar check: month 13 passes, 100 or a
    // negative value aborts.
    check(date.month >= 0 && date.month <= 99 && date.second >= 0 && date.second <= 99);
    for (const char* relation : kRelations) {
        // There is no count to ask for; the index runs within one relation until a null link ends
        // it. Links are used without being released.
        for (std::int32_t i = 0;; ++i) {
            Zyn::INewsLink* link = item.getLink(relation, i);
            if (link == nullptr)
                break;
            check(link->getValue("relation").compare(Zyn::String(relation)) == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    auto* reader = new Zyn::XmlNewsReader;
    Zyn::INewsReader* face = reader->asNewsReader();
    const Zyn::Result result = face->parse(stream);
    // The feed is walked after this release, so it must not lean on the stream.
    stream->release();
    check(result == Zyn::kResultOk || result == Zyn::kResultFailed);
    Zyn::INewsFeed* feed = face->getFeed();
    // A feed exists exactly when parsing succeeded; a failed parse must not leave a partial one
    // behind.
    check((result == Zyn::kResultOk) == (feed != nullptr));
    if (feed != nullptr) {
        walk(*reader->currentFeed());
        // The index one past the last item must answer null.
        check(feed->getItem(feed->getItemCount()) == nullptr);
        for (std::int32_t i = 0; i < feed->getItemCount(); ++i)
            walk(*feed->getItem(i));
        // A copy holds the same items.
        auto* copy = static_cast<Zyn::NewsFeed*>(reader->currentFeed()->clone());
        // Only the item counts are compared; the copy's items are not walked.
        check(copy != nullptr && copy->getItemCount() == feed->getItemCount());
        copy->release();
    }
    // The interface and the feed were both obtained from the reader, so this comes after their
    // last use.
    reader->release();
    return 0;
}
