#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/zyn_string.h"
#include "test_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace message_test {

using namespace Zyn;
using cloud_test::RecordingObserver;
using Calls = std::vector<std::string>;

Variant number(std::int32_t value)
{
    Variant variant;
    variant.setInt(value);
    return variant;
}

TEST(CloudMessage, ThreeArgumentsAndOutOfRangeIndexesGiveTheEmptyVariant)
{
    Message message("three", number(10), number(11), number(12));
    EXPECT_EQ(message.getArgCount(), 3);
    EXPECT_EQ(message.getArg(2).intValue(), 12);
    EXPECT_EQ(message.getArg(3).kind(), Variant::kEmpty);
    EXPECT_EQ(message.getArg(-1).kind(), Variant::kEmpty);
    EXPECT_STREQ(message.getID(), "three");

    Message copy(static_cast<IMessage&>(message));
    EXPECT_STREQ(copy.getID(), "three");
    EXPECT_EQ(copy.getArgCount(), 3);
    EXPECT_EQ(copy.getArg(1).intValue(), 11);

    Object* clone = message.clone();
    ASSERT_NE(clone, nullptr);
    auto* cloned = static_cast<Message*>(clone);
    EXPECT_EQ(&cloned->getMetaClass(), &Message::metaClass());
    EXPECT_STREQ(cloned->getID(), "three");
    EXPECT_EQ(cloned->getArg(0).intValue(), 10);
    clone->release();

    void* found = nullptr;
    ASSERT_EQ(message.queryInterface(kIidMessage, &found), kResultOk);
    EXPECT_EQ(found, static_cast<IMessage*>(&message));
    message.release();  // the query's reference
}

TEST(CloudMessage, ScriptsReadTheIdentifierAndArguments)
{
    Message message("scripted", number(5), number(6));
    Variant value;
    ASSERT_TRUE(message.getProperty(value, "id"));
    CString text;
    text.assign(value.asString());
    EXPECT_STREQ(text.chars(), "scripted");
    ASSERT_TRUE(message.getProperty(value, "argCount"));
    EXPECT_EQ(value.intValue(), 2);
    EXPECT_FALSE(message.setProperty("argCount", number(1)));
    EXPECT_FALSE(message.getProperty(value, "other"));

    struct Case {
        Variant index;
        std::uint16_t kind;
        std::int64_t value;
    };
    Variant real;
    real.setFloat(1.7);
    Variant negative;
    negative.setFloat(-0.5);
    const Case cases[] = {{number(0), Variant::kInt, 5},
                          {real, Variant::kInt, 6},
                          {negative, Variant::kInt, 5},
                          {number(2), Variant::kEmpty, 0}};
    for (const Case& c : cases) {
        Message call("getArg", c.index);
        Variant result;
        ASSERT_TRUE(message.invokeMethod(result, call));
        EXPECT_EQ(result.kind(), c.kind);
        if (c.kind == Variant::kInt) {
            EXPECT_EQ(result.intValue(), c.value);
        }
    }
    Message count("getArgCount");
    Variant result;
    ASSERT_TRUE(message.invokeMethod(result, count));
    EXPECT_EQ(result.intValue(), 2);
    Message other("other");
    EXPECT_FALSE(message.invokeMethod(result, other));

    const String renamed("renamed");
    Variant name;
    name.setString(renamed);
    ASSERT_TRUE(message.setProperty("id", name));
    EXPECT_STREQ(message.getID(), "renamed");
}

class CloudMessagePost : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        ASSERT_TRUE(Threads::isMainThread());
        SignalHandler::instance().flush(nullptr);
    }
    void TearDown() override { SignalHandler::instance().cancelMessages(&observer); }

    RecordingObserver observer;
};

TEST_F(CloudMessagePost, PostsAtMinusOneMergeByIdentifierAndPostsAtZeroNever)
{
    struct Case {
        const char* first;
        const char* second;
        std::int32_t delay;
        Calls delivered;
    };
    const Case cases[] = {
        {"progressNotify", "progressNotify", -1, {"progressNotify:2"}},
        {"started", "finished", -1, {"started:1", "finished:2"}},
        {"progressNotify", "progressNotify", 0, {"progressNotify:1", "progressNotify:2"}},
    };
    for (const Case& c : cases) {
        observer.calls.clear();
        Message::post(new Message(c.first, number(1)), &observer, c.delay);
        Message::post(new Message(c.second, number(2)), &observer, c.delay);
        ASSERT_EQ(SignalHandler::instance().flush(nullptr), kResultOk);
        EXPECT_EQ(observer.calls, c.delivered) << c.first << " " << c.second << " at " << c.delay;
    }
    EXPECT_EQ(Message::post(new Message("dropped"), nullptr, -1), kResultInvalidPointer);
    EXPECT_EQ(Message::post(nullptr, &observer, -1), kResultInvalidPointer);
}

}  // namespace message_test
