/*
 * Checks how reported errors are collected in nested contexts, one stack for each thread, and how
 * an event is turned into text. A scope opens a context and closes it at its end, and events go to
 * the newest open one. The tests then look at counts, children and the result derived from a
 * context, including a context that is kept by reference after its scope has closed.
 */
#include "cloud/base/zyn_string.h"
#include "cloud/system/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace error_handler_test {

using namespace Zyn;

// Makes an owned UTF-16 copy, which compares directly with u"" literals.
std::u16string units(const String& value)
{
    return std::u16string(value.view());
}

// Leaves no context open behind a failed case.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (handler.getContextDepth() > 0)
            handler.popContext();
    }
    ErrorHandler& handler = ErrorHandler::instance();
};

TEST_F(ErrorHandlerTest, AnEventWithoutAContextIsDroppedAndOneInsideIsStamped)
{
    // Nothing is open yet, so the event goes nowhere, and popping an empty stack answers
    // kResultFalse.
    reportError(String("lost"), kResultFailed);
    EXPECT_EQ(handler.getCurrentContext(), nullptr);
    EXPECT_EQ(handler.popContext(), kResultFalse);

    ErrorScope scope;
    ASSERT_NE(scope.context(), nullptr);
    EXPECT_EQ(scope.context()->getEventCount(), 0);
    reportError(String("kept"), kResultFailed);
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    const AlertEvent& event = scope.context()->getEvent(0);
    EXPECT_EQ(event.severity, AlertSeverity::error);
    EXPECT_EQ(units(event.message), u"kept");
    EXPECT_EQ(event.resultCode, kResultFailed);
    EXPECT_TRUE(event.hasTime());
    // Index 5 is past the single event and yields an event with an empty message.
    EXPECT_TRUE(scope.context()->getEvent(5).message.isEmpty());
    EXPECT_EQ(ErrorContext::getResult(*scope.context()), kResultFailed);
}

TEST_F(ErrorHandlerTest, NestedScopesKeepTheirEventsAndTheOuterResultIsOne)
{
    ErrorScope outer;
    {
        ErrorScope inner;
        EXPECT_EQ(handler.getContextDepth(), 2);
        reportError(String("inner"), kResultInvalidArgument);
        EXPECT_EQ(inner.context()->getEventCount(), 1);
    }
    EXPECT_EQ(handler.getContextDepth(), 1);
    EXPECT_EQ(outer.context()->getEventCount(), 0);
    // Closing the inner scope lowers the depth but keeps its context as a child of the outer one,
    // with its event.
    ASSERT_EQ(outer.context()->getChildCount(), 1);
    EXPECT_EQ(outer.context()->getChild(0)->getEventCount(), 1);
    // The outer context has no event of its own, only a child with one. Its result is then 1, not
    // the child's error code.
    EXPECT_EQ(ErrorContext::getResult(*outer.context()), 1);
}

TEST_F(ErrorHandlerTest, PassToParentCopiesOnlyFromTheNewestContext)
{
    ErrorScope outer;
    ErrorScope inner;
    reportError(String("one"), 5);
    reportError(String("two"), 6);
    // The outer context is not the newest, so the call is refused and copies nothing; otherwise
    // the count of two below would not hold.
    EXPECT_EQ(handler.passToParent(outer.context()), kResultUnexpected);
    EXPECT_EQ(handler.passToParent(inner.context()), kResultOk);
    ASSERT_EQ(outer.context()->getEventCount(), 2);
    EXPECT_EQ(units(outer.context()->getEvent(1).message), u"two");
    // The first event decides the result: 5 from "one", not 6 from "two".
    EXPECT_EQ(ErrorContext::getResult(*outer.context()), 5);
}

TEST_F(ErrorHandlerTest, ContextsBelongToTheirThread)
{
    ErrorScope scope;
    // The new thread starts at depth 0, so its event is dropped although this thread has a scope
    // open.
    std::thread other([] {
        reportError(String("elsewhere"), kResultFailed);
        EXPECT_EQ(ErrorHandler::instance().getContextDepth(), 0);
    });
    other.join();
    EXPECT_EQ(scope.context()->getEventCount(), 0);
}

TEST_F(ErrorHandlerTest, AnInstanceByClassNameSharesTheThreadsContexts)
{
    ErrorScope scope;
    Object* made = newErrorHandler();
    ASSERT_NE(made, nullptr);
    IErrorHandler* other = nullptr;
    ASSERT_EQ(made->queryInterface(kIidEventSink, reinterpret_cast<void**>(&other)), kResultOk);
    other->reportEvent(AlertEvent(String("through another"), AlertSeverity::info));
    EXPECT_EQ(other->getCurrentContext(), scope.context());
    // The query gave a reference of its own, so both it and the one from newErrorHandler are
    // released.
    other->release();
    made->release();
    EXPECT_EQ(scope.context()->getEventCount(), 1);
    // The static one is never freed by a release.
    handler.release();
    EXPECT_EQ(handler.getContextDepth(), 1);
}

TEST_F(ErrorHandlerTest, AKeptContextOutlivesTheTreeAndAnswersItsInterface)
{
    IErrorContext* kept = nullptr;
    {
        ErrorScope scope;
        reportError(String("kept after"), 9);
        // The reference taken here is what keeps the context and its event readable after the
        // scope ends.
        ASSERT_EQ(scope.context()->queryInterface(kIidErrorContext, reinterpret_cast<void**>(&kept)), kResultOk);
    }
    EXPECT_EQ(handler.getContextDepth(), 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->getEventCount(), 1);
    EXPECT_EQ(kept->getEvent(0).resultCode, 9);
    kept->release();
}

TEST_F(ErrorHandlerTest, AnEventAtTheUnsetTimeIsStamped)
{
    ErrorScope scope;
    AlertEvent event(String("late"), AlertSeverity::warning);
    // The first of January 1900 counts as no time at all, so reporting replaces it with a current
    // one.
    event.time = DateTime{1900, 1, 1, 0, 0, 0, 0};
    handler.reportEvent(event);
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    EXPECT_GT(scope.context()->getEvent(0).time.year, 2000);
}

TEST(AlertEventText, FlagsChooseTheTimeAndTheLabel)
{
    AlertEvent info(String("msg"), AlertSeverity::info);
    info.time = DateTime{2026, 12, 29, 23, 5, 7, 9};
    // The flags are bits: 2 adds the label, and 3 adds the time as well. Milliseconds are padded
    // to three digits, so 9 becomes .009.
    EXPECT_EQ(units(info.toString(3)), u"2026/12/29 23:05:07.009 [Info]: msg");
    EXPECT_EQ(units(info.toString(0)), u"msg");
    EXPECT_EQ(units(info.toString(2)), u"[Info]: msg");

    AlertEvent error(String("broke"), AlertSeverity::error);
    error.module = String("Scrivo");
    // Flag 3 asks for the time, but this event was never given one, so the text begins with the
    // label. The module follows in brackets.
    EXPECT_EQ(units(error.toString(3)), u"[Error] (Scrivo): broke");
    // A severity of 7 has no label; the space and the module are still written.
    error.severity = static_cast<AlertSeverity>(7);
    EXPECT_EQ(units(error.toString(2)), u" (Scrivo): broke");
}

}  // namespace error_handler_test
