/*
 * Checks a stream that gathers writes in memory and passes them to its target when its last
 * reference goes. The recording target notes the size of each write offered and the bytes it took,
 * and can be told to take only part or to refuse. Errors raised during that final release are read
 * from an error scope opened beforehand.
 */
#include "cloud/system/deferred_write_stream.h"
#include "cloud/system/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace deferred_write_stream_test {

using namespace Zyn;

// Records each write; takes at most `limit` bytes a call, or refuses with -1.
class RecordingTarget final : public Unknown, public IStream {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr || (iid != kIidStream && iid != kIidUnknown))
            return kResultNoInterface;
        // The caller gets its own reference and has to release it.
        retain();
        *object = static_cast<IStream*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t read(void*, std::int32_t) override { return -1; }
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        // Noted before the refusal check, so the list shows attempts, not successes.
        writes.push_back(size);
        if (refuse)
            return -1;
        // With a limit of 4, an offer of 8 takes 4 and reports 4, which leaves the caller to offer
        // the rest.
        const std::int32_t taken = size < limit ? size : limit;
        received.append(static_cast<const char*>(buffer), static_cast<std::size_t>(taken));
        return taken;
    }
    std::int64_t tell() override { return static_cast<std::int64_t>(received.size()); }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    std::vector<std::int32_t> writes;
    std::string received;
    std::int32_t limit = 1 << 30;
    bool refuse = false;
};

TEST(DeferredWriteStream, HandsTheWholeBlockOverAtTheLastRelease)
{
    auto* target = new RecordingTarget;
    auto* adaptor = new DeferredWriteStream(*target);
    EXPECT_EQ(adaptor->write("hello world", 11), 11);
    // Seeking back makes the next write overwrite: "J" replaces "h", the end stays at 11, and "!"
    // there brings the length to 12.
    EXPECT_EQ(adaptor->seek(0, kSeekSet), 0);
    EXPECT_EQ(adaptor->write("J", 1), 1);
    EXPECT_EQ(adaptor->seek(0, kSeekEnd), 11);
    EXPECT_EQ(adaptor->write("!", 1), 1);
    EXPECT_EQ(adaptor->tell(), 12);
    char buffer[4];
    EXPECT_EQ(adaptor->read(buffer, 4), -1);
    EXPECT_TRUE(adaptor->isSeekable());
    // This pair leaves one reference, so it must not trigger the hand-over.
    adaptor->retain();
    adaptor->release();
    EXPECT_TRUE(target->writes.empty());  // nothing while it lives
    adaptor->release();
    EXPECT_EQ(target->writes, std::vector<std::int32_t>{12});
    EXPECT_EQ(target->received, "Jello world!");
    // The test's own reference kept the target alive after the adaptor was gone, so its records
    // could still be read.
    target->release();
}

TEST(DeferredWriteStream, EmptyShortAndRefusingTargets)
{
    // An empty block still makes one write of size 0. A target taking 4 of 8 is offered the
    // remaining 4 in a second write. A refusal is not retried and leaves one error event.
    const struct {
        const char* data;
        std::int32_t limit;
        bool refuse;
        std::vector<std::int32_t> writes;
        const char* received;
        std::int32_t events;
    } cases[] = {
        {"", 1 << 30, false, {0}, "", 0},
        {"abcdefgh", 4, false, {8, 4}, "abcdefgh", 0},
        {"abc", 1 << 30, true, {3}, "", 1},
    };
    for (const auto& entry : cases) {
        // Opened anew for each case and before the adaptor's release, so the event count starts at
        // zero and catches an error from that release.
        ErrorScope scope;
        auto* target = new RecordingTarget;
        target->limit = entry.limit;
        target->refuse = entry.refuse;
        auto* adaptor = new DeferredWriteStream(*target);
        const std::int32_t length = static_cast<std::int32_t>(std::string(entry.data).size());
        if (length > 0)
            adaptor->write(entry.data, length);
        adaptor->release();
        EXPECT_EQ(target->writes, entry.writes) << entry.data;
        EXPECT_EQ(target->received, entry.received);
        EXPECT_EQ(scope.context()->getEventCount(), entry.events) << entry.data;
        target->release();
    }
}

}  // namespace deferred_write_stream_test
