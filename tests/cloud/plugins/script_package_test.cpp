// Script packages through the "Script" loader: trusted folders only, the
// description and its ID, the uplink, the class factory, mounting and the
// ordered tear-down with its leak report.
#include "cloud/base/alert_event.h"
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/variant.h"
#include "cloud/class_registrations.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/package_info.h"
#include "cloud/io/translation_table.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_parser.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/duktape_engine.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_class_factory.h"
#include "cloud/plugins/script_package.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/scripting_manager.h"
#include "cloud/system/error_handler.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/package_handler.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace script_package_test {

using namespace Zyn;
namespace fs = std::filesystem;
using cloud_test::narrow;

// Filled from three sides: the recorder below and the two sinks set in SetUp. Tests clear it just
// before the step whose warnings they check.
std::vector<std::string> gWarnings;

// Listens from construction to destruction. It is a member of the fixture, so its reference counts
// are fixed and do not govern its life.
class WarningRecorder final : public IEventSink {
public:
    WarningRecorder() { getLogEventBroadcaster()->addListener(this); }
    ~WarningRecorder() { getLogEventBroadcaster()->removeListener(this); }
    Result queryInterface(const Iid&, void** object) override
    {
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    Result reportEvent(const AlertEvent& event) override
    {
        // Events of other severities are dropped, so an empty list means no warnings, not that
        // nothing was logged.
        if (event.severity == AlertSeverity::warning)
            gWarnings.push_back(narrow(event.message));
        return kResultOk;
    }
};

// A folder url unless told otherwise; pass kUrlFile for a path that names a file.
Url folderUrl(const fs::path& path, std::int32_t type = kUrlFolder)
{
    Url url;
    url.fromPosixPath(path.c_str(), type);
    return url;
}

// One class, so a factory read from this text reports a count of 1. Several tests use it without
// writing grooves.js, because loading a package does not need the source file.
constexpr const char* kFactory =
    "<ClassFactory>\n"
    "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000001}\" name=\"Swing\" category=\"Grooves\"\n"
    "               sourceFile=\"grooves.js\" functionName=\"makeSwing\"/>\n"
    "</ClassFactory>\n";

// Gives each test a trusted root folder on disk, a temporary folder outside it and a started
// scripting manager. package() writes a package below the root, load() sends it through the
// loader, and gWarnings collects what was reported meanwhile.
class ScriptPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        // Process id and test name together keep runs side by side apart, as in
        // "4711-PackagesThatDoNotLoad".
        m_root = fs::path(SCRIPT_PACKAGE_ROOT) /
                 (std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so each test begins
        // with an empty root.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // A temporary folder of the test's own, beside the root: the build, and so
        // the root, may itself lie below the system's.
        m_temp = m_root.string() + "-tmp";
        fs::create_directories(m_temp);
        const char* before = std::getenv("TMPDIR");
        // Copied at once, since setenv below may invalidate the pointer. The optional tells an
        // unset variable from an empty one, and TearDown needs that to restore it exactly.
        m_savedTemp = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        setenv("TMPDIR", m_temp.c_str(), 1);
        // New folders get their bits from the umask, which may allow group writing. Write access
        // for group and others is taken from the parent and the root before the root is declared
        // trusted.
        fs::permissions(m_root.parent_path(), fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        fs::permissions(m_root, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        PlugInManager::instance().addTrustedFolder(folderUrl(m_root));
        gWarnings.clear();
        // These two handlers report through sinks of their own instead of the log events, so they
        // feed the same list from here.
        ArchiveHandler::setWarningSink([](const char* text) { gWarnings.emplace_back(text); });
        PackageHandler::setWarningSink([](const char* text) { gWarnings.emplace_back(text); });
        // Started, so that releasing a package gives its factory back.
        ScriptingManager::instance().registerPackage("fixture", &m_fixture, true);
        // Remembers that a matching unregisterPackage is owed; stopScripting() pays it once.
        m_started = true;
    }
    // The framework's stubs and the JavaScript engine in the registry, then
    // the manager started again; the caller unregisters the factory.
    AutoPtr<ClassFactory> startWithJavaScript()
    {
        registerFrameworkStubClasses();
        // The manager is stopped before the engine's factory is registered and started after it,
        // so that it starts with the engine already in the registry. Tests check this through
        // engineCount().
        stopScripting();
        AutoPtr<ClassFactory> engines(new ClassFactory);
        registerDuktapeEngine(*engines.get());
        PlugInManager::instance().registerFactory(engines.get());
        ScriptingManager::instance().registerPackage("fixture", &m_fixture, true);
        m_started = true;
        return engines;
    }
    void stopScripting()
    {
        // The flag makes a second call harmless: tests stop the manager themselves at a chosen
        // point, and TearDown calls this again.
        if (m_started)
            ScriptingManager::instance().unregisterPackage(&m_fixture, true);
        m_started = false;
    }
    void TearDown() override
    {
        // Stopped first, while the sinks still take warnings and the package folders are still on
        // disk.
        stopScripting();
        ArchiveHandler::setWarningSink(nullptr);
        PackageHandler::setWarningSink(nullptr);
        fs::remove_all(m_root);
        fs::remove_all(m_temp);
        // An unset variable is unset again, not left as an empty string.
        if (m_savedTemp)
            setenv("TMPDIR", m_savedTemp->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    fs::path package(const std::string& name, const std::string& metainfo, const char* factory = kFactory)
    {
        // Writes a package folder below the trusted root. An empty metainfo or a null factory
        // leaves that file out, which is how tests build incomplete packages.
        const fs::path folder = m_root / name;
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        // The stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the loader reads it.
        if (!metainfo.empty())
            std::ofstream(folder / "metainfo.xml") << metainfo;
        if (factory != nullptr)
            std::ofstream(folder / "classfactory.xml") << factory;
        return folder;
    }
    // The second argument goes into the root element as further attributes, such as the executable
    // or the translation file; without it the element carries the ID alone.
    static std::string description(const char* id, const char* more = "")
    {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"") + id + "\" " +
               more + "/>\n";
    }
    ICodeResource* load(const Url& url)
    {
        // A made-up non-null start value, so a loader that fails without clearing the pointer is
        // caught by the check below. A resource that comes back belongs to the caller, who must
        // release it.
        ICodeResource* resource = reinterpret_cast<ICodeResource*>(1);
        const Result result = ScriptCodeLoader::instance().createCodeResource(resource, url);
        EXPECT_EQ(result == kResultOk, resource != nullptr);
        return resource;
    }
    // Counts warnings, not hits: a warning that contains the text twice still adds 1.
    std::size_t count(const std::string& part) const
    {
        std::size_t found = 0;
        for (const std::string& warning : gWarnings)
            found += warning.find(part) != std::string::npos ? 1 : 0;
        return found;
    }

    fs::path m_root;
    fs::path m_temp;
    std::optional<std::string> m_savedTemp;
    WarningRecorder m_recorder;
    // Stands for the fixture as a package. The same identifier has to be used for registering and
    // unregistering.
    UID m_fixture{0x5A, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
    bool m_started = false;
};

TEST_F(ScriptPackageTest, ADescriptionFileNamesItsFolderAndTheFactoryComesFromTheFile)
{
    const fs::path folder = package("grooves", description("test.grooves"));
    // The url names the description file, yet the path the resource reports further down is the
    // folder around it.
    ICodeResource* resource = load(folderUrl(folder / "metainfo.xml", kUrlFile));
    ASSERT_NE(resource, nullptr);
    EXPECT_STREQ(resource->getType(), "Script");
    ASSERT_NE(resource->getClassFactory(), nullptr);
    EXPECT_EQ(resource->getClassFactory()->getNumClasses(), 1);
    Url path;
    ASSERT_TRUE(resource->getPath(path));
    EXPECT_TRUE(path.isEqualUrl(folderUrl(folder), false));
    ASSERT_NE(resource->getMetaInfo(), nullptr);

    gWarnings.clear();
    // The manager is still running, so the package can give its factory back, and no leak is
    // reported.
    resource->release();
    EXPECT_EQ(count("Detected Scripting Leak!"), 0u);

    // Unmounted with it: the same ID loads again.
    ICodeResource* again = load(folderUrl(folder));
    // Needs the first package's mount to be gone; the same ID would be refused while it stands.
    ASSERT_NE(again, nullptr);
    // A plain pointer without a reference of its own. It outlives the package below because the
    // stopped manager leaves the package's reference in place.
    IClassFactory* kept = again->getClassFactory();
    stopScripting();
    gWarnings.clear();
    again->release();
    // The manager has stopped: the factory is reported once and not released.
    EXPECT_EQ(count("Detected Scripting Leak!"), 1u);
    EXPECT_EQ(kept->getNumClasses(), 1);
    // Gives up the reference that the package left behind, so the test itself does not leak the
    // factory.
    kept->release();
}

TEST_F(ScriptPackageTest, AnExecutableScriptBuildsTheFactoryAndFallsBackToTheFile)
{
    AutoPtr<ClassFactory> engines = startWithJavaScript();
    // Without an engine the executable could not run and the test would say nothing about it.
    ASSERT_GT(ScriptingManager::instance().engineCount(), 0);
    const fs::path folder =
        package("executable", description("test.executable", "CodeResource:Executable=\"main.js\""), nullptr);
    // The file evaluates to an object whose function receives the uplink and returns the factory.
    // The package has no classfactory.xml, so the count of 2 can come from the script alone.
    std::ofstream(folder / "main.js") << "({ ZynGetClassFactory: function (uplink) {\n"
                                         "    return { queryInterface: function (iid) { return this; },\n"
                                         "             getNumClasses: function () { return 2; },\n"
                                         "             where: uplink.path };\n"
                                         "} })\n";
    ICodeResource* resource = load(folderUrl(folder));
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->getClassFactory(), nullptr);
    EXPECT_EQ(resource->getClassFactory()->getNumClasses(), 2);
    resource->release();

    // A script that does not run: the description file serves.
    const fs::path broken = package("broken", description("test.broken", "CodeResource:Executable=\"main.js\""));
    // Does not parse. The package also has the one-class factory file, so a count of 1 shows that
    // the file was used.
    std::ofstream(broken / "main.js") << "this is not JavaScript";
    ICodeResource* fallback = load(folderUrl(broken));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getClassFactory()->getNumClasses(), 1);
    fallback->release();

    // A factory function that gives nothing fails without the fallback.
    const fs::path empty = package("empty", description("test.empty", "CodeResource:Executable=\"main.js\""));
    // This script does run, and its function returns 0 instead of an object. The factory file is
    // present here too, but the load fails: the fallback is for scripts that do not run, not for a
    // function without a result.
    std::ofstream(empty / "main.js") << "({ ZynGetClassFactory: function (uplink) { return 0; } })";
    EXPECT_EQ(load(folderUrl(empty)), nullptr);
    stopScripting();
    // The factory was registered by startWithJavaScript() and leaves the registry only after the
    // manager has stopped.
    PlugInManager::instance().unregisterFactory(engines.get());
}

TEST_F(ScriptPackageTest, TwoClassesOfOneSourceFileRunItOnce)
{
    AutoPtr<ClassFactory> engines = startWithJavaScript();
    ASSERT_GT(ScriptingManager::instance().engineCount(), 0);
    const fs::path folder = package(
        "shared", description("test.shared"),
        "<ClassFactory>\n"
        "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000001}\" name=\"Swing\" category=\"Grooves\"\n"
        "               sourceFile=\"grooves.js\" functionName=\"makeSwing\"/>\n"
        "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000002}\" name=\"Shuffle\" category=\"Grooves\"\n"
        "               sourceFile=\"grooves.js\" functionName=\"makeShuffle\"/>\n"
        "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000003}\" name=\"Gone\" category=\"Grooves\"\n"
        "               sourceFile=\"missing.js\" functionName=\"make\"/>\n"
        "</ClassFactory>\n");
    // Each run of the file raises a counter on the global object, and both functions report its
    // value. One run for two classes gives 1 in both; a second run would give 2.
    std::ofstream(folder / "grooves.js")
        << "var global = (function () { return this; })();\n"
           "global.runs = (global.runs || 0) + 1;\n"
           "({ makeSwing: function (uplink) { return { kind: 'swing', runs: global.runs }; },\n"
           "   makeShuffle: function (uplink) { return { kind: 'shuffle', runs: global.runs,\n"
           "                                            home: uplink.packageInfo != null }; } })\n";
    ICodeResource* resource = load(folderUrl(folder));
    ASSERT_NE(resource, nullptr);
    IClassFactory* factory = resource->getClassFactory();
    ASSERT_NE(factory, nullptr);
    struct Row {
        const char* classID;
        const char* kind;
    };
    // The first class comes up again at the end, so repeated instances of one class are covered as
    // well.
    const Row rows[] = {{"{C1A55000-0000-0000-0000-000000000001}", "swing"},
                        {"{C1A55000-0000-0000-0000-000000000002}", "shuffle"},
                        {"{C1A55000-0000-0000-0000-000000000001}", "swing"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.classID);
        UID id;
        ASSERT_TRUE(id.fromCString(row.classID));
        void* object = nullptr;
        ASSERT_EQ(factory->createInstance(id, kIidScriptObject, &object), kResultOk);
        // Takes over the reference that createInstance handed out.
        AutoPtr<IScriptObject> instance(static_cast<IScriptObject*>(object));
        Variant value;
        ASSERT_TRUE(instance->getProperty(value, "kind"));
        EXPECT_EQ(narrow(value.asString()), row.kind);
        ASSERT_TRUE(instance->getProperty(value, "runs"));
        EXPECT_EQ(value.toInt(), 1);
    }
    // The third class names missing.js. The package loaded in spite of that, since a source is
    // read only when an instance is wanted; the failure appears here.
    UID gone;
    ASSERT_TRUE(gone.fromCString("{C1A55000-0000-0000-0000-000000000003}"));
    // A non-null start value proves that a failed call clears the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(gone, kIidScriptObject, &object), kResultClassNotFound);
    EXPECT_EQ(object, nullptr);
    resource->release();
    stopScripting();
    PlugInManager::instance().unregisterFactory(engines.get());
}

TEST_F(ScriptPackageTest, ClassesWhoseScriptsFailMakeNoInstance)
{
    AutoPtr<ClassFactory> engines = startWithJavaScript();
    ASSERT_GT(ScriptingManager::instance().engineCount(), 0);
    struct Row {
        const char* name;
        const char* source;
        const char* functionName;
    };
    // Three kinds of failure: the file does not parse, throws or yields no object; the named
    // member is absent or not callable; the function throws or returns something other than an
    // object. The row "other-name" has a good function, but the description asks for "missing".
    const Row rows[] = {
        {"throws", "({ make: function (uplink) { throw new Error('no'); } })\n", "make"},
        {"number", "({ make: function (uplink) { return 5; } })\n", "make"},
        {"null", "({ make: function (uplink) { return null; } })\n", "make"},
        {"no-function", "({ make: 5 })\n", "make"},
        {"other-name", "({ make: function (uplink) { return {}; } })\n", "missing"},
        {"top-level-throw", "throw new Error('at load');\n", "make"},
        {"syntax", "({ make: function (uplink) { return {; } })\n", "make"},
        {"no-object", "42\n", "make"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char classId[64];
        // Each row needs a class of its own. The index is printed as two hex digits, so the first
        // row's identifier ends in 0101 and the last one's in 0108.
        std::snprintf(classId, sizeof(classId), "{C1A55000-0000-0000-0000-0000000001%02X}", ++index);
        const std::string factoryText = std::string("<ClassFactory>\n  <ScriptClass classID=\"") + classId +
                                        "\" name=\"Bad\" category=\"Bad\" sourceFile=\"bad.js\" functionName=\"" +
                                        row.functionName + "\"/>\n</ClassFactory>\n";
        // The row's name goes into both the folder and the package ID, so rows do not collide on
        // disk or as mounted packages.
        const fs::path folder =
            package(row.name, description((std::string("test.bad.") + row.name).c_str()), factoryText.c_str());
        std::ofstream(folder / "bad.js") << row.source;
        // Opened for this row and closed by popContext() at its end, round the script errors the
        // row provokes.
        ErrorHandler::instance().pushContext();
        ICodeResource* resource = load(folderUrl(folder));
        // Loading succeeds for every row, even with a source that does not parse; the fault
        // surfaces only at createInstance.
        ASSERT_NE(resource, nullptr);
        IClassFactory* factory = resource->getClassFactory();
        ASSERT_NE(factory, nullptr);
        UID id;
        ASSERT_TRUE(id.fromCString(classId));
        void* object = reinterpret_cast<void*>(1);
        // Which error comes back is left open. Fixed are only that the call fails and that the
        // pointer is cleared.
        EXPECT_NE(factory->createInstance(id, kIidScriptObject, &object), kResultOk);
        EXPECT_EQ(object, nullptr);
        resource->release();
        ErrorHandler::instance().popContext();
    }
    stopScripting();
    PlugInManager::instance().unregisterFactory(engines.get());
}

// Creator for a class that is registered just to bring in a new category; the test asks for no
// instance of it.
IUnknown* makeNothing(const UID&, void*)
{
    return nullptr;
}

TEST_F(ScriptPackageTest, AScannedPackagesClassObservesTheRegistryThroughItsStubAndIsReleasedCleanly)
{
    AutoPtr<ClassFactory> engines = startWithJavaScript();
    ASSERT_GT(ScriptingManager::instance().engineCount(), 0);
    const char* const kWatcher = "{C1A55000-0000-0000-0000-0000000000A1}";
    const fs::path folder = package(
        "watching", description("test.watching"),
        "<ClassFactory>\n"
        "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-0000000000A1}\" name=\"Watcher\" category=\"Watchers\"\n"
        "               sourceFile=\"watch.js\" functionName=\"makeWatcher\"/>\n"
        "</ClassFactory>\n");
    // Answers every interface with itself and writes down each message as its id, a space, the
    // argument count and a semicolon. The text shows both what arrived and how often.
    std::ofstream(folder / "watch.js") << "({ makeWatcher: function (uplink) {\n"
                                          "    return { heard: '',\n"
                                          "             queryInterface: function (iid) { return this; },\n"
                                          "             notify: function (subject, message) {\n"
                                          "                 this.heard += message.id + ' ' + message.argCount + ';';\n"
                                          "             } };\n"
                                          "} })\n";

    // A registry of its own scans the trusted root for script packages.
    AutoPtr<PlugInManager> registry(new PlugInManager);
    // The trusted folder added in SetUp belongs to the process-wide registry; this one has its own
    // list and needs the root as well. The JavaScript engine still comes from the process-wide
    // one.
    registry->addTrustedFolder(folderUrl(m_root));
    gWarnings.clear();
    // One package was written below the root, so the scan must find exactly one.
    EXPECT_EQ(registry->scanFolderForType(folderUrl(m_root), "Script", 1, nullptr, nullptr), 1);
    UID watcherId;
    ASSERT_TRUE(watcherId.fromCString(kWatcher));
    IClassDescription* description = registry->getClassDescription(watcherId);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description->getCodeType(), "Script");
    ASSERT_EQ(registry->modules().size(), 1u);
    // The concrete type is needed for instanceCount() and isLoaded(), which the checks below read.
    auto* module = dynamic_cast<CodeModule*>(registry->modules()[0]);
    ASSERT_NE(module, nullptr);

    void* object = nullptr;
    ASSERT_EQ(registry->createInstance(watcherId, kIidObserver, &object), kResultOk);
    auto* observer = static_cast<IObserver*>(object);
    // Creating through the registry counts the instance on its module; releaseInstance() further
    // down has to take it back.
    EXPECT_EQ(module->instanceCount(), 1);
    // The script's object stands in through a generic stub, which holds it.
    IScriptObjectHolder* holder = nullptr;
    ASSERT_EQ(observer->queryInterface(kIidScriptObjectHolder, reinterpret_cast<void**>(&holder)), kResultOk);
    // Used up to the last look at "heard", and the holder is released only after that.
    IScriptObject* script = holder->getScriptObject();
    ASSERT_NE(script, nullptr);

    // A new category in a factory of the registry is told once on its channel.
    AutoPtr<ClassFactory> extra(new ClassFactory);
    // Registered while still empty and before anyone observes, so this step adds nothing to what
    // the watcher hears.
    ASSERT_EQ(registry->registerFactory(extra.get()), kResultOk);
    {
        // The block ends the channel's observer while the script's stub is still alive, since the
        // channel was given that stub by pointer.
        ChannelObserver channel("Zyn.PlugIns", observer);
        channel.setObserving(true);
        ClassInfo info;
        info.classID.fromCString("{C1A55000-0000-0000-0000-0000000000A2}");
        info.name = String("Extra");
        info.category = String("Extras");
        // The factory is already registered, so a later class reaches the registry through
        // updateFactory(), and the new category is announced at that point.
        extra->registerClass(info, &makeNothing, nullptr);
        EXPECT_EQ(registry->updateFactory(extra.get()), kResultOk);
        channel.setObserving(false);
    }
    Variant heard;
    ASSERT_TRUE(script->getProperty(heard, "heard"));
    // One message with one argument. A second notification would append another piece and fail the
    // comparison.
    EXPECT_EQ(narrow(heard.asString()), "ClassCategoryChanged 1;");
    holder->release();

    // Released through the registry: the module's count falls to zero and
    // the forced unload at the end has nothing to warn of.
    registry->releaseInstance(observer);
    EXPECT_EQ(module->instanceCount(), 0);
    registry->unregisterFactory(extra.get());
    gWarnings.clear();
    registry->terminate();
    // Read while the registry object still exists; it is dropped only two steps later.
    EXPECT_FALSE(module->isLoaded());
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(gWarnings.empty()) << gWarnings.front();
    registry = AutoPtr<PlugInManager>();
    stopScripting();
    // Counted after the manager has stopped, so a leak reported as late as that would show as
    // well.
    EXPECT_EQ(count("Detected Scripting Leak!"), 0u);
    PlugInManager::instance().unregisterFactory(engines.get());
}

TEST_F(ScriptPackageTest, ATranslationTableThatDoesNotLoadIsAWarningOnly)
{
    const fs::path folder =
        package("translated", description("test.translated", "Package:TranslationFile=\"missing.mo\""));
    gWarnings.clear();
    // The description names missing.mo, which was not written. The package must load all the same.
    ICodeResource* resource = load(folderUrl(folder));
    ASSERT_NE(resource, nullptr);
    // At most one: the test allows the missing table to pass without a warning, but not to be
    // reported twice.
    EXPECT_LE(count("Failed to load Translation Table of test.translated!"), 1u);
    resource->release();
}

TEST_F(ScriptPackageTest, TheUplinkAnswersPathAndPackageInfoOnly)
{
    const fs::path folder = package("uplink", description("test.uplink"));
    PackageHandler& packages = PackageHandler::instance();
    // Opens the package for the length of the test, so the uplink's folder is a real, opened one.
    AutoPtr<FolderPackage> opened(packages.openPackage(folderUrl(folder)));
    ASSERT_NE(opened.get(), nullptr);
    // A fresh package info without a loaded description is enough, because only the names the
    // uplink answers to are tested.
    AutoPtr<PackageInfo> info(static_cast<PackageInfo*>(newPackageInfo()));
    AutoPtr<ScriptUplink> uplink(new ScriptUplink(*info.get(), folderUrl(folder)));
    Variant value;
    EXPECT_TRUE(uplink->getProperty(value, "path"));
    // The path arrives as an object, not as text.
    EXPECT_EQ(value.kind(), Variant::kObject);
    EXPECT_TRUE(uplink->getProperty(value, "packageInfo"));
    // Names are matched with their case: "path" is known and "Path" is not.
    EXPECT_FALSE(uplink->getProperty(value, "Path"));
    EXPECT_FALSE(uplink->getProperty(value, "packageinfo"));
}

TEST_F(ScriptPackageTest, ASecondPackageOfOneIdStaysUnmounted)
{
    const fs::path first = package("first", description("test.same"));
    const fs::path second = package("second", description("test.same"));
    // Kept loaded during the second attempt. The ID is taken as long as this resource lives.
    ICodeResource* one = load(folderUrl(first));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(load(folderUrl(second)), nullptr);
    EXPECT_EQ(count("A package with the same ID already exists: test.same"), 1u);
    // Asks for a file inside the second folder, so a mount of that folder would be noticed even
    // though the load had failed.
    EXPECT_FALSE(PackageHandler::instance().isMountedLocation(folderUrl(second / "classfactory.xml", kUrlFile)));
    one->release();
}

TEST_F(ScriptPackageTest, PackagesThatDoNotLoad)
{
    struct Row {
        const char* name;
        std::string metainfo;
        const char* factory;
        // The complete expected list, with order and line ends; an empty one means the load fails
        // silently.
        std::vector<std::string> warnings;
    };
    // Nesting past the XML reader's depth limit, and files cut short.
    std::string deep;
    // Twice the reader's limit of opening tags, none of them closed here, so the limit is reached
    // well before the text ends.
    for (int level = 0; level < 2 * kXmlMaxDepth; ++level)
        deep += "<a>";
    // Kept in a variable because Row holds a bare pointer into it, and the text has to live as
    // long as the rows are used.
    const std::string deepFactory = "<ClassFactory>" + deep + "</ClassFactory>";
    // Two outcomes: an empty ID or an absent file fails without a word, while a file that is there
    // but cut short, too deep or of the wrong root element brings one warning naming it.
    const Row rows[] = {
        {"empty-id", description("", "Package:TranslationFile=\"strings.mo\""), kFactory, {}},
        {"deep-description",
         "<MetaInformation Package:ID=\"test.deep\">" + deep + "</MetaInformation>",
         kFactory,
         {"Failed to load \"metainfo.xml\" from package!\n"}},
        {"cut-description",
         "<MetaInformation Package:ID=\"test.cut",
         kFactory,
         {"Failed to load \"metainfo.xml\" from package!\n"}},
        {"deep-factory",
         description("test.deepfactory"),
         deepFactory.c_str(),
         {"Failed to load \"classfactory.xml\" from package!\n"}},
        {"cut-factory",
         description("test.cutfactory"),
         "<ClassFactory>\n  <ScriptClass classID=\"{C1A5",
         {"Failed to load \"classfactory.xml\" from package!\n"}},
        {"no-description", "", kFactory, {}},
        {"wrong-root",
         "<Description Package:ID=\"x\"/>",
         kFactory,
         {"Failed to load \"metainfo.xml\" from package!\n"}},
        {"no-factory", description("test.nofactory"), nullptr, {}},
        {"bad-factory",
         description("test.badfactory"),
         "<Factory/>",
         {"Failed to load \"classfactory.xml\" from package!\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = package(row.name, row.metainfo, row.factory);
        gWarnings.clear();
        EXPECT_EQ(load(folderUrl(folder)), nullptr);
        // Compares whole lists, so an unexpected further warning fails the row too.
        EXPECT_EQ(gWarnings, row.warnings);
    }
}

TEST_F(ScriptPackageTest, APackageOutsideTheTrustedFoldersIsRefused)
{
    // SetUp pointed TMPDIR at the folder beside the root, and temp_directory_path() follows that
    // variable. The package therefore lies outside the trusted root, even when the build itself
    // sits below the system's temporary folder.
    const fs::path temp = fs::temp_directory_path() / ("script-package-" + std::to_string(::getpid()));
    fs::create_directories(temp);
    // Description and factory are both complete, so only the location can be the cause of the
    // refusal.
    std::ofstream(temp / "metainfo.xml") << description("test.temp");
    std::ofstream(temp / "classfactory.xml") << kFactory;
    gWarnings.clear();
    EXPECT_EQ(load(folderUrl(temp)), nullptr);
    EXPECT_EQ(count("refused"), 1u);
    fs::remove_all(temp);
}

TEST_F(ScriptPackageTest, AMetaClassMakesAResolverUnderItsPackage)
{
    // Covers three forms of url: a relative one, one with the $package placeholder, and one bound
    // to a language.
    const fs::path folder =
        package("meta", description("test.meta"),
                "<ClassFactory>\n"
                "  <ScriptMetaClass classID=\"{C1A55000-0000-0000-0000-0000000000FF}\">\n"
                "    <ScriptClassResource id=\"icon\" url=\"images/icon.png\"/>\n"
                "    <ScriptClassResource id=\"site\" url=\"package://$package/site/index.html\"/>\n"
                "    <ScriptClassResource id=\"help\" language=\"de\" url=\"help/de.html\"/>\n"
                "  </ScriptMetaClass>\n"
                "</ClassFactory>\n");
    ICodeResource* resource = load(folderUrl(folder));
    ASSERT_NE(resource, nullptr);
    IClassFactory* factory = resource->getClassFactory();
    UID metaId;
    ASSERT_TRUE(metaId.fromCString("{C1A55000-0000-0000-0000-0000000000FF}"));
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(metaId, kIidResourceResolver, &object), kResultOk);
    AutoPtr<IResourceResolver> resolver(static_cast<IResourceResolver*>(object));
    struct Row {
        const char* id;
        const char* language;
        Result result;
        const char* url;
    };
    // A relative url is put below the package's root, and $package becomes the ID test.meta. An
    // entry without a language answers a request for "en"; "help" exists for "de" alone, so "en"
    // gets kResultFalse, as does an unknown id.
    const Row rows[] = {
        {"icon", "en", kResultOk, "package://test.meta/images/icon.png"},
        {"site", "", kResultOk, "package://test.meta/site/index.html"},
        {"help", "en", kResultFalse, nullptr},
        {"none", "", kResultFalse, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Url resolved;
        EXPECT_EQ(resolver->resolveResource(resolved, row.id, row.language), row.result);
        // Rows without a url expect no answer, so the url is compared only where one was found.
        if (row.url != nullptr) {
            String text;
            resolved.getUrl(text, false);
            EXPECT_EQ(narrow(text), row.url);
        }
    }
    // The class instance holds no native object; a resolver is no class factory.
    IClassInstance* instance = nullptr;
    ASSERT_EQ(resolver->queryInterface(kIidClassInstance, reinterpret_cast<void**>(&instance)), kResultOk);
    EXPECT_EQ(instance->getClassDescription(), nullptr);
    instance->release();
    // The same class asked for an interface it does not serve: the call must fail and clear the
    // made-up pointer.
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(metaId, kIidClassFactory, &object), kResultClassNotFound);
    EXPECT_EQ(object, nullptr);
    // Dropped by hand so that it goes before the package whose class made it; left to the end of
    // the scope, it would outlive the package.
    resolver = AutoPtr<IResourceResolver>();
    resource->release();
}

TEST_F(ScriptPackageTest, ClassNamesAreLocalizedFromThePackagesTable)
{
    const fs::path folder = package(
        "localized", description("test.localized", "Package:TranslationFile=\"texts\""),
        "<ClassFactory>\n"
        "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000011}\" name=\"Swing\" category=\"Grooves\"\n"
        "               description=\"A lilt\" sourceFile=\"g.js\" functionName=\"f\"/>\n"
        "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000012}\" name=\"Straight\" category=\"Grooves\"\n"
        "               sourceFile=\"g.js\" functionName=\"f\"/>\n"
        "</ClassFactory>\n");
    // The table file "texts" was not written. Loading goes on without it, and the translations are
    // put in by hand below.
    ICodeResource* resource = load(folderUrl(folder));
    ASSERT_NE(resource, nullptr);
    // Every table the locale manager loads is its one table.
    ITranslationTable* table = LocaleManager::instance().getTable();
    ASSERT_NE(table, nullptr);
    // The keys are the name and the description just as the factory file spells them. "Straight"
    // gets no entry on purpose.
    table->addTranslation("Swing", CString(""), String("Schwung"));
    table->addTranslation("A lilt", CString(""), String("Ein Wiegen"));
    IClassFactory* factory = resource->getClassFactory();
    struct Row {
        const char* classID;
        bool answer;
        const char* name;
        const char* description;
    };
    // The answer is true for the class with translations and false both for an untranslated class
    // and for an identifier the factory does not know.
    const Row rows[] = {
        {"{C1A55000-0000-0000-0000-000000000011}", true, "Schwung", "Ein Wiegen"},
        // Untranslated: nothing set.
        {"{C1A55000-0000-0000-0000-000000000012}", false, nullptr, nullptr},
        {"{C1A55000-0000-0000-0000-000000000099}", false, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.classID);
        UID id;
        ASSERT_TRUE(id.fromCString(row.classID));
        // A new set for each row, so that an attribute from the row before cannot be mistaken for
        // an answer.
        AutoPtr<Attributes> attributes(new Attributes);
        EXPECT_EQ(factory->getClassAttributes(*attributes.get(), id, String("de")), row.answer);
        Variant value;
        // Checks for absence as well: an untranslated class must leave the attribute unset instead
        // of filling in the original name.
        EXPECT_EQ(attributes->getAttribute(value, "Class:LocalizedName"), row.name != nullptr);
        if (row.name != nullptr) {
            EXPECT_EQ(narrow(value.asString()), row.name);
        }
        EXPECT_EQ(attributes->getAttribute(value, "Class:LocalizedDescription"), row.description != nullptr);
        if (row.description != nullptr) {
            EXPECT_EQ(narrow(value.asString()), row.description);
        }
    }
    resource->release();
}

}  // namespace script_package_test
