/*
 * Lets a child process crash on an uncaught exception, then checks from the parent the log it left
 * and the instance mutex it held.
 */
#include "ui-win32/app_control/app_main.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "util/log.h"

#include "tests/ui-win32/app_control/shell_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace shell_test;

[[gnu::noinline]] void runAway()
{
    throw std::runtime_error("the score ran away");
}

// Nothing catches what leaves a noexcept function: std::terminate runs.
void escapeUncaught() noexcept
{
    runAway();
}

TEST(CrashHandler, UncaughtExceptionWritesTheErrorsLogAndFreesTheInstance)
{
    TempFolder temp;
    Session session(temp);
    const auto env = session.applyHere();
    const fs::path log = temp.path() / "Scrivo-errors.log";
    // The child takes the mutex and dies with it, while the parent hasn't held it so far. The last
    // takeInstanceMutex therefore succeeds only if the child's end gave it up.
    EXPECT_DEATH(
        {
            installCrashHandler();
            takeInstanceMutex(u"Scrivo", u"0");
            openCrashLog(log.u16string().c_str());
            escapeUncaught();
        },
        "");
    const std::string text = readFile(log);
    EXPECT_NE(text.find("Uncaught exception: the score ran away"), std::string::npos) << text;
    EXPECT_NE(text.find("Running crash cleanup"), std::string::npos) << text;
    EXPECT_TRUE(takeInstanceMutex(u"Scrivo", u"0"));
    closeInstanceMutex();
}

}  // namespace
