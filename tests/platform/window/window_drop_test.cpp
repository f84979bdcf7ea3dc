// Files dropped by another client through the XDND protocol: the window
// says it takes them, answers the source's positions, fetches the list and
// hands its local files to the listener; everything else is refused.
#include "window_test_fixture.h"

#include "tests/support/window/xdnd_source.h"

namespace window_tests {

namespace {

struct Drop_recorder : Recorder {
    std::vector<FileDrop> drops;
    void onFileDrop(Window&, const FileDrop& drop) override { drops.push_back(drop); }
};

constexpr const char* kUriList = "text/uri-list";

}  // namespace

class XdndTest : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        std::string error;
        source = test_support::XdndSource::connect(server->displayName(), error);
        ASSERT_TRUE(source) << error;
    }
    // Runs our loop and the source's until done or a few seconds pass.
    bool runBoth(const std::function<bool()>& done)
    {
        return display->runUntil(
            [&] {
                source->serve();
                return done();
            },
            5000);
    }

    // Both clients level, without the clock: each round the server has
    // handled the source's messages, our loop what they brought (its answers
    // sent and handled), and the source what came back.
    void settleBoth()
    {
        for (int round = 0; round < 3; ++round) {
            source->sync();
            source->serve();
            test_support::settle(*display);
        }
        source->sync();
        source->serve();
    }

    std::unique_ptr<test_support::XdndSource> source;
};

TEST_F(XdndTest, DroppedFilesReachTheListenerInTheSendersOrder)
{
    Drop_recorder recorder;
    auto window = openWindow(recorder, {40, 30, 200, 150});
    window->acceptFileDrops(true);
    display->sync();
    ASSERT_EQ(source->awareWindowAt(100, 100), window->id());

    source->setData("file:///tmp/b%20c.scrivo\r\n# comment\r\nhttp://example.org/x\r\nfile:///tmp/a.xml\r\n");
    // More than three types: the list goes through XdndTypeList.
    source->enter(window->id(), {kUriList, "text/plain", "UTF8_STRING", "STRING"});
    source->position(100, 110);
    ASSERT_TRUE(runBoth([&] { return source->statuses == 1; }));
    EXPECT_TRUE(source->accepted);
    source->drop();
    ASSERT_TRUE(runBoth([&] { return source->finished && !recorder.drops.empty(); }));
    EXPECT_TRUE(source->succeeded);
    EXPECT_EQ(source->data_requests, 1);
    ASSERT_EQ(recorder.drops.size(), 1u);
    EXPECT_EQ(recorder.drops[0].paths, (std::vector<std::string>{"/tmp/b c.scrivo", "/tmp/a.xml"}));
    EXPECT_EQ(recorder.drops[0].at.x, 60);
    EXPECT_EQ(recorder.drops[0].at.y, 80);
}

TEST_F(XdndTest, DropsThatOfferNoLocalFilesAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> types;
        std::string data;
        bool acceptsDrops;
        bool accepted;
        std::size_t passedOver;  // told to the window; 0: the window hears nothing
    };
    const Case cases[] = {
        {"no file list offered", {"text/plain"}, "file:///tmp/x", true, false, 0},
        {"a window that takes no drops", {kUriList}, "file:///tmp/x", false, false, 0},
        {"a list of other machines' files", {kUriList}, "file://elsewhere/x\r\nhttp://a/b", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drop_recorder recorder;
        auto window = openWindow(recorder, {40, 30, 200, 150});
        window->acceptFileDrops(c.acceptsDrops);
        display->sync();
        source->setData(c.data);
        source->enter(window->id(), c.types);
        source->position(100, 100);
        if (c.acceptsDrops)
            ASSERT_TRUE(runBoth([&] { return source->statuses == 1; }));
        else
            settleBoth();
        EXPECT_EQ(source->accepted, c.accepted);
        source->drop();
        if (c.acceptsDrops) {
            ASSERT_TRUE(runBoth([&] { return source->finished; }));
            EXPECT_FALSE(source->succeeded);
        }
        settleBoth();
        if (c.passedOver == 0) {
            EXPECT_TRUE(recorder.drops.empty());
        } else {
            ASSERT_EQ(recorder.drops.size(), 1u) << "the window says why nothing opens";
            EXPECT_TRUE(recorder.drops[0].paths.empty());
            EXPECT_EQ(recorder.drops[0].passed_over, c.passedOver);
        }
    }
}

TEST_F(XdndTest, LeaveEndsTheDragAndStrayMessagesDoNothing)
{
    Drop_recorder recorder;
    auto window = openWindow(recorder, {40, 30, 200, 150});
    window->acceptFileDrops(true);
    source->setData("file:///tmp/x");
    // A drop with no drag begun, and positions of an older protocol version.
    source->drop();
    source->enter(window->id(), {kUriList}, 2);
    source->position(100, 100);
    settleBoth();
    EXPECT_EQ(source->statuses, 0);
    // Entered, then left: the drop that follows is refused.
    source->enter(window->id(), {kUriList});
    source->position(100, 100);
    ASSERT_TRUE(runBoth([&] { return source->statuses == 1; }));
    source->leave();
    source->drop();
    settleBoth();
    EXPECT_EQ(source->data_requests, 0);
    EXPECT_TRUE(recorder.drops.empty());
    // Taking drops back removes the window's XdndAware.
    window->acceptFileDrops(false);
    display->sync();
    EXPECT_EQ(source->awareWindowAt(100, 100), 0u);
}

}  // namespace window_tests
