// The built cloud library, bound by the client as the program binds it,
// reads the host program's "resource:///localeinfo.xml" when it starts. The
// host's table is this test's: its locale descriptions are the program's
// own file, in a page the test guards, so that the library's first read of
// those bytes is seen.
#include "ui/services/cloud_library_client.h"

#include "platform/module_resources.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

char* g_guarded = nullptr;
std::size_t g_guardedBytes = 0;
volatile std::sig_atomic_t g_read = 0;
struct sigaction g_previous {};

// A fault inside the guarded page opens it for reading and notes the read;
// any other fault goes to the handler there was before.
void onFault(int, siginfo_t* info, void*)
{
    const auto* at = static_cast<const char*>(info->si_addr);
    if (g_guarded != nullptr && at >= g_guarded && at < g_guarded + g_guardedBytes) {
        ::mprotect(g_guarded, g_guardedBytes, PROT_READ);
        g_read = 1;
        return;
    }
    ::sigaction(SIGSEGV, &g_previous, nullptr);
}

platform::ModuleResource g_entries[] = {{"localeinfo.xml", nullptr, 0}};

}  // namespace

// The host's table, as the resource generator exports it for the program.
extern "C" __attribute__((visibility("default")))
const platform::ModuleResourceTable scrivo_module_resources = {g_entries, 1};

TEST(CloudLibraryResources, TheBuiltLibraryReadsTheHostsLocaleDescriptionsWhenStarted)
{
    std::ifstream in(PROGRAM_LOCALE_INFO, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    g_guardedBytes = (text.size() + page - 1) / page * page;
    void* mapped = ::mmap(nullptr, g_guardedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    g_guarded = static_cast<char*>(mapped);
    std::memcpy(g_guarded, text.data(), text.size());
    g_entries[0].bytes = g_guarded;
    g_entries[0].size = text.size();
    ASSERT_NE(platform::findModuleResource(0, "localeinfo.xml"), nullptr) << "the table is exported";

    struct sigaction handler {};
    handler.sa_sigaction = onFault;
    handler.sa_flags = SA_SIGINFO;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(::sigaction(SIGSEGV, &handler, &g_previous), 0);
    ASSERT_EQ(::mprotect(g_guarded, g_guardedBytes, PROT_NONE), 0);

    CloudLibraryClient::setLibraryFile(CLOUD_LIBRARY_FILE);
    CloudLibraryClient::start(reinterpret_cast<void*>(platform::hostModuleHandle()));
    const bool read = g_read != 0;
    CloudLibraryClient::idle();
    CloudLibraryClient::stop();

    ::mprotect(g_guarded, g_guardedBytes, PROT_READ);
    ::sigaction(SIGSEGV, &g_previous, nullptr);
    EXPECT_TRUE(read) << "the library's start did not read resource:///localeinfo.xml";
    EXPECT_EQ(std::string(g_guarded, text.size()), text);
    g_entries[0] = {"localeinfo.xml", nullptr, 0};
    ::munmap(g_guarded, g_guardedBytes);
    g_guarded = nullptr;
}
