/*
 * Builds the application object, runs it and hands back its exit code, with a terminate handler
 * installed first so that a failure in the object's construction is logged too. An uncaught
 * exception goes through terminateHandler(), which logs it, runs crashCleanup() and aborts.
 */
#include "ui-win32/app_control/app_main.h"

#include "platform/crash_log.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/application/qelappctl.h"
#include "util/log.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// An exception that nothing caught: the cleanup, then the errors log, which
// stays on this machine.
[[noreturn]] void terminateHandler()
{
    // Null when std::terminate was called without an exception in flight; the cleanup still runs.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            logMessage(kLogErrors, u"Uncaught exception: %S", e.what());
        } catch (...) {
            logMessage(kLogErrors, u"Uncaught exception of an unknown type");
        }
    }
    crashCleanup();
    platform::CrashLog::instance().writeFile();
    std::abort();
}

}  // namespace

void crashCleanup()
{
    logMessage(kLogErrors, u"Running crash cleanup");
    closeInstanceMutex();
}

void installCrashHandler()
{
    std::set_terminate(terminateHandler);
}

int scrivoMain(int argc, char** argv)
{
    installCrashHandler();
    std::vector<std::string> args(argv, argv + argc);
    int exitCode = 0;
    {
        QelAppCtl app;
        QelAppCtl::setInstance(&app);
        exitCode = app.runApplication(args);
        // Cleared before the object dies at the closing brace, so that no pointer to it is left.
        QelAppCtl::setInstance(nullptr);
    }
    return exitCode;
}
