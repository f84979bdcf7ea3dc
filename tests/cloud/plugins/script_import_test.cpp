// Imports made by a running script, resolved against it: inside its
// package, beside its file, and "resource" urls of registered packages;
// standalone environments over a private engine instance.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/file_system.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/variant.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script.h"
#include "cloud/plugins/scripting_manager.h"
#include "fake_script_engine.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace script_import_test {

using namespace Zyn;
using cloud_test::narrow;
using fake_engine::EngineRow;
using fake_engine::log;

// A stream ready to be read from its start. The write leaves the position behind the last byte, so
// without the seek a reader would find no data. The caller takes over the new stream.
IStream* streamOf(const std::string& bytes)
{
    auto* stream = new MemoryStream;
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, 0);
    return stream;
}

std::string textOf(const IUrl& url)
{
    String text;
    url.getUrl(text, false);
    return narrow(text);
}

// Files by url text; every url asked for is recorded.
class FakeFiles final : public IFileSystem {
public:
    Result queryInterface(const Iid&, void** object) override
    {
        *object = nullptr;
        // Every interface is refused and the pointer cleared. The fixed counts below fit this: the
        // object is a member of the fixture and its life does not hang on references.
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown*) override
    {
        asked.push_back(textOf(url) + "@" + std::to_string(mode));
        auto file = files.find(textOf(url));
        return file != files.end() ? streamOf(file->second) : nullptr;
    }
    // Existence checks are not recorded; the list holds opens only.
    bool fileExists(const IUrl& url) override { return files.count(textOf(url)) != 0; }
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl&, std::int32_t) override { return nullptr; }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }

    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
};

// A package: files by path, and its root location as a file resource.
class FakePackage final : public FileResource, public IPackageFileSystem {
public:
    FakePackage() : FileResource(Url(String("package://pkg/"), kUrlFolder)) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        // Answered here because the base class does not know this interface. The cast picks the
        // matching base before the pointer turns into void*, as the two bases lie at different
        // addresses. The reference is taken before the pointer is handed out.
        if (iid == kIidPackageFileSystem) {
            retain();
            *object = static_cast<IPackageFileSystem*>(this);
            return kResultOk;
        }
        return FileResource::queryInterface(iid, object);
    }
    // Calls through either base end in the one count kept by FileResource.
    std::uint32_t retain() override { return FileResource::retain(); }
    std::uint32_t release() override { return FileResource::release(); }
    IStream* openStream(const IUrl& url, std::int32_t mode) override
    {
        asked.push_back(narrow(url.getPath()) + "@" + std::to_string(mode));
        auto file = files.find(narrow(url.getPath()));
        return file != files.end() ? streamOf(file->second) : nullptr;
    }
    IFileSystem* getRootFileSystem() override { return nullptr; }
    std::int32_t countOpenStreams() const override { return 0; }

    std::map<std::string, std::string> files;
    std::vector<std::string> asked;

protected:
    bool openResource(std::int32_t) override { return true; }
    bool createResource(std::int32_t) override { return false; }
    bool closeResource() override { return true; }
};

// Swaps the process-wide file system for a recording one and gives each test its own registry,
// engine factory and manager. A test calls start() with the path to import, loads and runs a
// script, reads the log through imports() and ends with stop().
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        // Kept for TearDown, which must put it back: m_files goes away with the fixture and may
        // not stay installed.
        m_before = getFileSystem();
        setFileSystem(&m_files);
    }
    void TearDown() override { setFileSystem(m_before); }

    // A manager started with one fake engine that imports the path while running.
    void start(const char* importPath)
    {
        // The last field is the path the engine imports during a run; null makes it import
        // nothing.
        m_row = {
            "{5C000000-0000-0000-0000-0000000000A1}", "fake", "fk", "application/x-fake", true, kResultOk, importPath};
        m_rows = {m_row};
        // The order counts: the engine goes into the factory, the factory into the registry, and
        // only then is the manager built over that registry.
        fake_engine::addEngines(*m_factory.get(), m_rows);
        m_registry->registerFactory(m_factory.get());
        m_manager = AutoPtr<ScriptingManager>(new ScriptingManager(m_registry.get()));
        m_manager->registerPackage("tools", &m_tools, true);
        // Drops the calls made while starting, so that a test's expectations begin with its own
        // steps.
        log().clear();
    }
    void stop()
    {
        // Undoes start() backwards. The manager is gone before the factory with its engine leaves
        // the registry.
        m_manager->unregisterPackage(&m_tools, true);
        m_manager = AutoPtr<ScriptingManager>();
        m_registry->unregisterFactory(m_factory.get());
    }
    std::vector<std::string> imports()
    {
        std::vector<std::string> found;
        for (const std::string& call : log()) {
            // A search bound to position 0 tests for the prefix. The entry "fake.imported:none"
            // gives "none"; calls of other kinds are skipped.
            if (call.rfind("fake.imported:", 0) == 0)
                found.push_back(call.substr(std::strlen("fake.imported:")));
        }
        return found;
    }

    FakeFiles m_files;
    IFileSystem* m_before = nullptr;
    EngineRow m_row{};
    std::vector<EngineRow> m_rows;
    // The identifier behind the package name "tools"; redirected resource urls carry its text.
    UID m_tools{0x7001, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    AutoPtr<PlugInManager> m_registry{new PlugInManager};
    AutoPtr<ClassFactory> m_factory{new ClassFactory};
    // Declared last and so destroyed first, ahead of the factory and the registry, when a failed
    // ASSERT leaves a test before stop().
    AutoPtr<ScriptingManager> m_manager;
};

TEST_F(ImportTest, ABareNameFromAPackageOpensItInThatPackage)
{
    start("lib.fk");
    AutoPtr<FakePackage> package(new FakePackage);
    package->files["lib.fk"] = "x";
    // The script comes from a stream, so its name and package are passed along; its path is then
    // put together from the package's root and "main.fk".
    AutoPtr<IStream> stream(streamOf("main"));
    AutoPtr<IScript> main(
        m_manager->loadScriptFromStream(*stream.get(), String("main.fk"), String("pkg-id"), package->asUnknown()));
    ASSERT_NE(main.get(), nullptr);
    EXPECT_EQ(textOf(main->getPath()), "package://pkg/main.fk");
    Variant argument;
    EXPECT_TRUE(m_manager->runScript(argument, *main.get()));
    // An entry reads url, package identifier and source, parted by bars. The source "x" comes back
    // with a line end added.
    EXPECT_EQ(imports(), (std::vector<std::string>{"package://pkg/lib.fk|pkg-id|x\r\n"}));
    // One request to the package and none to the file system: the package alone is asked for a
    // bare name.
    EXPECT_EQ(package->asked, (std::vector<std::string>{"lib.fk@6"}));
    EXPECT_TRUE(m_files.asked.empty());

    // A name the package lacks gives none.
    package->files.clear();
    // imports() reads the whole log, so the first run's entry has to go before the second run.
    log().clear();
    EXPECT_TRUE(m_manager->runScript(argument, *main.get()));
    EXPECT_EQ(imports(), (std::vector<std::string>{"none"}));
    stop();
}

TEST_F(ImportTest, ABareNameFromALooseFileLoadsTheFileBesideIt)
{
    start("lib.fk");
    m_files.files["file:///scripts/main.fk"] = "main";
    m_files.files["file:///scripts/lib.fk"] = "y";
    // Loaded by url with an empty package identifier, which is why the middle part of the expected
    // entry below is empty.
    AutoPtr<IScript> main(m_manager->loadScript(Url(String("file:///scripts/main.fk")), String()));
    ASSERT_NE(main.get(), nullptr);
    Variant argument;
    EXPECT_TRUE(m_manager->runScript(argument, *main.get()));
    EXPECT_EQ(imports(), (std::vector<std::string>{"file:///scripts/lib.fk||y\r\n"}));
    // Both opens go through the file system in this order; "lib.fk" has taken the place of
    // "main.fk" in the running script's url.
    EXPECT_EQ(m_files.asked, (std::vector<std::string>{"file:///scripts/main.fk@6", "file:///scripts/lib.fk@6"}));
    stop();
}

TEST_F(ImportTest, AResourceUrlOfARegisteredPackageNameIsRedirectedToItsIdentifier)
{
    String idText;
    m_tools.toString(idText);
    // Only the host part changes: the name "tools" gives way to the identifier's text, while the
    // path stays.
    const std::string redirected = "resource://" + narrow(idText) + "/lib.fk";
    struct Row {
        const char* path;
        std::string opened;
    };
    // The name "other" is not registered and a file url is no resource url, so both must be asked
    // for unchanged.
    const Row rows[] = {
        {"resource://tools/lib.fk", redirected},
        {"resource://other/lib.fk", "resource://other/lib.fk"},
        {"file:///else/lib.fk", "file:///else/lib.fk"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        start(row.path);
        m_files.asked.clear();
        m_files.files["file:///scripts/main.fk"] = "main";
        AutoPtr<IScript> main(m_manager->loadScript(Url(String("file:///scripts/main.fk")), String()));
        ASSERT_NE(main.get(), nullptr);
        // Loading main.fk was recorded as well; cleared so that only the import's own request is
        // compared.
        m_files.asked.clear();
        Variant argument;
        // None of the imported files exist, so the result is not checked. What counts is the url
        // that was asked for.
        m_manager->runScript(argument, *main.get());
        EXPECT_EQ(m_files.asked, (std::vector<std::string>{row.opened + "@6"}));
        stop();
        // start() adds the engine to the factory again for the next row, so each round gets an
        // empty one.
        m_factory = AutoPtr<ClassFactory>(new ClassFactory);
    }
}

TEST_F(ImportTest, OutsideARunningScriptAnImportGivesNone)
{
    start(nullptr);
    // With no script running there is nothing to resolve the name against; the call gives null
    // before a file is touched.
    EXPECT_EQ(m_manager->importScript(String("lib.fk")), nullptr);
    EXPECT_TRUE(m_files.asked.empty());
    stop();
}

TEST_F(ImportTest, AStandaloneEnvironmentHasAPrivateEngineThatGoesWithIt)
{
    start("lib.fk");
    const UID id{0x7002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    // No engine serves this type. The empty log shows that none was created on the way.
    EXPECT_EQ(m_manager->createStandaloneEnvironment(String("application/x-other"), &id, nullptr), nullptr);
    EXPECT_TRUE(log().empty());

    AutoPtr<Attributes> attributes(new Attributes);
    Variant three;
    three.setInt(3);
    attributes->setAttribute("depth", three, 0);
    AutoPtr<IScriptingEnvironment> environment(
        m_manager->createStandaloneEnvironment(String("application/x-fake"), &id, attributes.get()));
    ASSERT_NE(environment.get(), nullptr);
    const std::string idText = fake_engine::uidText(id);
    // The attribute reaches the new engine as a property before it is initialized; the package and
    // the relay follow after.
    EXPECT_EQ(log(), (std::vector<std::string>{"fake.created", "fake.engine.setProperty:depth=3", "fake.initialize",
                                               "fake.addPackage:" + idText, "fake.setRelay"}));

    // Its engine imports through the forwarder, against its own run stack.
    m_files.files["file:///solo/main.fk"] = "main";
    m_files.files["file:///solo/lib.fk"] = "z";
    AutoPtr<IScript> main(environment->loadScript(Url(String("file:///solo/main.fk")), String()));
    ASSERT_NE(main.get(), nullptr);
    // The extension is not the engine's own, yet the environment accepts the url.
    EXPECT_TRUE(environment->canRun(Url(String("file:///solo/any.other"))));
    log().clear();
    Variant argument;
    EXPECT_TRUE(environment->runScript(argument, *main.get()));
    EXPECT_EQ(imports(), (std::vector<std::string>{"file:///solo/lib.fk||z\r\n"}));
    // The manager's engine saw none of it.
    EXPECT_EQ(log().size(), 2u);

    log().clear();
    // Letting go of the environment tears the engine down at once, although the test still holds a
    // script loaded through it. The package goes first, then the context, and the engine is
    // terminated before its release.
    environment = AutoPtr<IScriptingEnvironment>();
    EXPECT_EQ(log(), (std::vector<std::string>{"fake.removePackage:" + idText, "fake.context released",
                                               "fake.terminate", "fake.released"}));
    stop();
}

}  // namespace script_import_test
