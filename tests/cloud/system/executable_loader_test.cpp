/*
 * Starts, watches and ends real processes and loads real shared libraries through the loader. Two
 * helper binaries, whose paths the build supplies as macros, give known answers: one echoes its
 * arguments and returns an exit code, the other exports a function. Each test works in a scratch
 * folder of its own, and failed starts are observed through a listener on the log broadcaster. The
 * image test also follows how handles enter and leave the loader's list as images are loaded and
 * released.
 */
#include "cloud/base/file_system.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/executable_loader.h"
#include "cloud/system/native_file_system.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace executable_loader_test {

using namespace Zyn;
namespace fs = std::filesystem;

// Gives an empty text when the conversion fails, for example because the path does not fit the
// buffer.
std::string posix(const IUrl& url)
{
    char buffer[4096] = {};
    return url.toPosixPath(buffer, sizeof buffer) ? buffer : "";
}

Url fileUrl(const fs::path& path)
{
    Url url;
    url.fromPosixPath(path.c_str(), kUrlFile);
    return url;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the warnings the broadcaster hands on.
class WarningCounter final : public IEventSink {
public:
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // Fixed counts, because the counter lives on the stack and must not be deleted by a release.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    Result reportEvent(const AlertEvent& event) override
    {
        if (event.severity == AlertSeverity::warning)
            messages.push_back(std::u16string(event.message.view()));
        return kResultOk;
    }
    std::vector<std::u16string> messages;
};

class ExecutableLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time apart. Anything left by an earlier
        // process with the same id is removed first.
        scratch = fs::path(::testing::TempDir()) / ("executable_loader_test_" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    fs::path scratch;
    System loader;
    const fs::path probe = PROCESS_PROBE;
};

TEST_F(ExecutableLoaderTest, ArgumentsArriveAsGivenAndTheExitCodeIsWaitedFor)
{
    const Url program = fileUrl(probe);
    std::int64_t id = 0;
    const Url output = fileUrl(scratch / "out.txt");
    IStream* stream = NativeFileSystem::instance().openStream(output, kOpenWrite | kOpenCreate, nullptr);
    ASSERT_NE(stream, nullptr);
    const std::vector<String> arguments = {String("a b"), String("c"), String("$(touch x); \"q\"")};
    // With the wait flag the result is the exit code. The probe returns 40 plus the number of its
    // arguments: 43 for these three, 40 for none further down.
    EXPECT_EQ(loader.createProcess(id, program, arguments, kProcessWait | kProcessUseOutputStream, stream), 43);
    stream->release();
    EXPECT_GT(id, 0);
    // The third argument arrives literally, so no shell has expanded it, and no file "x" appears.
    // "done" goes to the error output, as the capture below shows, so the stream receives both
    // outputs.
    EXPECT_EQ(readAll(scratch / "out.txt"), "[a b]\n[c]\n[$(touch x); \"q\"]\ndone\n");
    EXPECT_FALSE(fs::exists("x"));

    // Without the stream flag the stream is not used.
    stream =
        NativeFileSystem::instance().openStream(fileUrl(scratch / "unused.txt"), kOpenWrite | kOpenCreate, nullptr);
    ASSERT_NE(stream, nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The stream is passed without its flag, so the process writes to the inherited outputs. They
    // are captured here, and the file stays empty.
    EXPECT_EQ(loader.createProcess(id, program, {}, kProcessWait, stream), 40);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "done\n");
    ::testing::internal::GetCapturedStdout();
    stream->release();
    EXPECT_EQ(fs::file_size(scratch / "unused.txt"), 0u);
}

TEST_F(ExecutableLoaderTest, AMissingExecutableWarnsOnceAndWritesNoId)
{
    WarningCounter counter;
    getLogEventBroadcaster()->addListener(&counter);
    const Url missing = fileUrl(scratch / "no such program");
    std::int64_t id = 77;
    // Waiting for a program that cannot start returns the system's error number, 2 for a missing
    // file. The same failure without waiting returns kResultFailed. Both leave the id at 77 and
    // give one warning each.
    EXPECT_EQ(loader.createProcess(id, missing, {String("a")}, kProcessWait, nullptr), 2);
    EXPECT_EQ(id, 77);
    ASSERT_EQ(counter.messages.size(), 1u);
    const std::string path = (scratch / "no such program").string();
    EXPECT_EQ(counter.messages[0],
              u"CreateProcess() " + std::u16string(path.begin(), path.end()) + u" failed with error 2!");
    EXPECT_EQ(loader.createProcess(id, missing, {}, 0, nullptr), kResultFailed);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(counter.messages.size(), 2u);
    // The broadcaster must not keep a pointer to a counter that is about to leave the stack.
    getLogEventBroadcaster()->removeListener(&counter);
}

TEST_F(ExecutableLoaderTest, ARunningProcessIsFoundAndEnded)
{
    std::int64_t id = 0;
    // Without the wait flag the call returns kResultOk at once. Thirty seconds of sleep leave time
    // to find the process and end it.
    ASSERT_EQ(loader.createProcess(id, fileUrl("/bin/sleep"), {String("30")}, 0, nullptr), kResultOk);
    ASSERT_GT(id, 0);
    Url path;
    EXPECT_EQ(loader.getProcessPath(path, id), kResultOk);
    EXPECT_EQ(fs::path(posix(path)).filename(), "sleep");
    EXPECT_EQ(loader.terminateProcess(id), kResultOk);
    // Waits for the process to be gone (its reaper runs on its own).
    test_support::waitUntil([&] {
        Url gone;
        // Either sign is enough: the exe entry has gone, or the loader no longer finds a path for
        // the id.
        return !fs::exists("/proc/" + std::to_string(id) + "/exe") || loader.getProcessPath(gone, id) != kResultOk;
    });
    Url gone;
    EXPECT_EQ(loader.getProcessPath(gone, id), kResultFailed);
    // An id of 0 has to be refused: to the system's kill call it means the caller's whole process
    // group, which includes this test.
    EXPECT_EQ(loader.terminateProcess(0), kResultFailed);
}

TEST_F(ExecutableLoaderTest, ImagesNameTheirModulesAndEachModuleIsListedOnce)
{
    IExecutableImage* main = loader.getMainImage();
    ASSERT_NE(main, nullptr);
    // Repeated calls give the same object, and the test does not release it.
    EXPECT_EQ(loader.getMainImage(), main);
    Url mainPath;
    ASSERT_TRUE(main->getPath(mainPath));
    EXPECT_EQ(posix(mainPath), fs::read_symlink("/proc/self/exe").string());
    String identifier;
    EXPECT_TRUE(main->getIdentifier(identifier));
    EXPECT_EQ(identifier.length(), 16);
    for (char16_t unit : identifier.view())
        EXPECT_TRUE((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F')) << char(unit);
    EXPECT_EQ(main->getMetaInfo(), nullptr);

    IExecutableImage* image = nullptr;
    // A failed load leaves the image pointer null, so there is nothing to release.
    EXPECT_EQ(loader.loadImage(fileUrl(scratch / "missing.so"), image), kResultFailed);
    EXPECT_EQ(image, nullptr);
    ASSERT_EQ(loader.loadImage(fileUrl(IMAGE_PROBE), image), kResultOk);
    ASSERT_NE(image, nullptr);
    // The cast has to match the real signature of the exported function, since nothing checks it.
    auto* answer = reinterpret_cast<int (*)()>(image->getFunctionPointer("probeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    Url imagePath;
    ASSERT_TRUE(image->getPath(imagePath));
    // The image reports its path with links resolved, hence the comparison with the canonical
    // form.
    EXPECT_EQ(posix(imagePath), fs::canonical(IMAGE_PROBE).string());
    EXPECT_EQ(image->getFunctionPointer("no_such_function_here"), nullptr);
    std::vector<void*> handles = loader.registeredHandles();
    EXPECT_EQ(std::count(handles.begin(), handles.end(), image->getNativeHandle()), 1);

    IModuleIterator* modules = loader.createImageIterator();
    ASSERT_NE(modules, nullptr);
    std::vector<std::string> paths;
    // The modules are used without being released; only the iterator is. The main image comes
    // first.
    while (IExecutableImage* module = modules->next()) {
        Url path;
        if (module->getPath(path))
            paths.push_back(posix(path));
    }
    modules->release();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), posix(mainPath));
    // A set drops duplicates, so equal sizes show that no path was listed twice.
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    EXPECT_TRUE(
        std::any_of(paths.begin(), paths.end(), [&](const std::string& path) { return path == posix(imagePath); }));

    // Read before the release, because the image may be gone afterwards. The release must take the
    // handle off the list.
    void* handle = image->getNativeHandle();
    image->release();
    handles = loader.registeredHandles();
    EXPECT_EQ(std::count(handles.begin(), handles.end(), handle), 0);
    // The handle serves here only as a list entry: the main image and this one make 2, and
    // removing it leaves 1.
    loader.addImage(handle);
    EXPECT_EQ(loader.registeredHandles().size(), 2u);
    loader.removeImage(handle);
    EXPECT_EQ(loader.registeredHandles().size(), 1u);
}

}  // namespace executable_loader_test
