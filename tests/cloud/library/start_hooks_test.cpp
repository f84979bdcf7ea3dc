#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/boxed.h"
#include "cloud/base/framework.h"
#include "cloud/base/framework_thread.h"
#include "cloud/base/kernel.h"
#include "cloud/base/library_statics.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "cloud/base/translated_texts.h"
#include "cloud/class_registrations.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/value_formatters.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/system/deferred_write_stream.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/system_information.h"
#include "platform/threads.h"
#include "tests/cloud/cloud_text.h"
#include "tests/cloud/stack_locales.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace start_hooks_test {

using namespace Zyn;

using cloud_test::narrow;

constexpr std::uint32_t macCode(const char (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// Answers "<context>:<key>" and records what it was asked.
class RecordingLocales final : public cloud_test::StackLocales {
public:
    String translate(const char* context, const char* key) override
    {
        const std::string asked = std::string(context != nullptr ? context : "") + ":" + key;
        const std::lock_guard<std::mutex> hold(m_lock);
        keys.push_back(asked);
        return String(asked.c_str(), kEncodingUtf8);
    }
    std::vector<std::string> keys;

private:
    std::mutex m_lock;
};

class StartHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::unloadCloudLibrary();
        Korvanta::loadCloudLibrary();
        registered = FileTypeRegistry::instance().registeredFileTypes();
    }
    // The process-wide registry as the test found it: a start registers the
    // built-in types and sets their descriptions.
    void TearDown() override
    {
        setLocaleManager(nullptr);
        FileTypeRegistry& registry = FileTypeRegistry::instance();
        for (const FileType& type : registry.registeredFileTypes())
            registry.unregisterFileType(type);
        for (const FileType& type : registered)
            registry.registerFileType(type);
    }

    std::vector<std::string> pendingNames()
    {
        std::vector<std::string> names;
        for (const Initializer& initializer : Kernel::instance().pendingInitializers())
            names.push_back(std::string(initializer.name) + "@" + std::to_string(initializer.level));
        return names;
    }

    std::vector<FileType> registered;
};

TEST_F(StartHooks, TextWithoutLocaleManagerIsItsKey)
{
    EXPECT_EQ(narrow(Texts::fileErrorAccessDenied.get()), "Access is denied");
    EXPECT_STREQ(Texts::fileErrorAccessDenied.context, "FileErrors");
    // Kept: a manager installed later changes nothing.
    RecordingLocales locales;
    setLocaleManager(&locales);
    EXPECT_EQ(narrow(Texts::fileErrorAccessDenied.get()), "Access is denied");
    EXPECT_TRUE(locales.keys.empty());
    EXPECT_EQ(narrow(Texts::webApiConnectFailed.get()),
              "WebAPI:Failed to connect to the server.\nPlease check your Internet connection and try again.");
    EXPECT_EQ(translatedTexts().size(), 7u + 14u + 25u + 1u + 1u + 9u + 2u);
}

TEST_F(StartHooks, BuiltInFileTypesBeforeAndAfterTheStart)
{
    FileTypeRegistry& registry = FileTypeRegistry::instance();
    for (std::int32_t number = 1; number <= kBuiltInFileTypeCount; ++number) {
        ASSERT_NE(builtInFileType(number), nullptr);
        EXPECT_TRUE(builtInFileType(number)->description.isEmpty()) << number;
        EXPECT_TRUE(registry.getFileType(number).description.isEmpty()) << number;
    }
    EXPECT_EQ(builtInFileType(0), nullptr);
    EXPECT_EQ(builtInFileType(14), nullptr);
    struct Case {
        std::int32_t number;
        const char* extension;
        const char* mimeType;
        std::uint32_t macType;
    };
    for (const Case& each :
         {Case{13, "ubj", "application/ubjson", macCode("????")}, Case{10, "zip", "application/zip", macCode("ZIP\0")},
          Case{9, "so", "application/octet-stream", macCode("????")}, Case{2, "xml", "text/xml", macCode("TEXT")}}) {
        const FileType& type = *builtInFileType(each.number);
        EXPECT_EQ(narrow(type.extension), each.extension);
        EXPECT_EQ(narrow(type.mimeType), each.mimeType);
        EXPECT_EQ(type.macType, each.macType) << each.extension;
        EXPECT_EQ(type.macCreator, 0u);
    }
    ASSERT_NE(languagePackFileType(), nullptr);
    EXPECT_EQ(narrow(languagePackFileType()->description), "Language Pack");
    FileType found;
    EXPECT_FALSE(registry.findFileTypeByExtension(String("langpack"), found));

    RecordingLocales locales;
    setLocaleManager(&locales);
    ASSERT_TRUE(Framework::start(nullptr));
    EXPECT_EQ(narrow(builtInFileType(13)->description), "FileType:UBJSON File");
    EXPECT_EQ(narrow(registry.getFileType(9).description), "FileType:Application Extension");
    ASSERT_TRUE(registry.findFileTypeByExtension(String("so"), found));
    EXPECT_EQ(narrow(found.description), "FileType:Application Extension");
    EXPECT_FALSE(registry.findFileTypeByExtension(String("LangPack"), found)) << "look-ups compare exactly";
    ASSERT_TRUE(registry.findFileTypeByExtension(String("langpack"), found));
    EXPECT_EQ(narrow(found.description), "FileType:Language Pack");
    EXPECT_EQ(narrow(found.mimeType), "application/x-korvanta-languagepack");
    EXPECT_EQ(found.macType, macCode("lgpk"));
    // The thirteen descriptions in number order, then the language pack's.
    ASSERT_EQ(locales.keys.size(), 14u);
    EXPECT_EQ(locales.keys.front(), "FileType:Text File");
    EXPECT_EQ(locales.keys[12], "FileType:UBJSON File");
    EXPECT_EQ(locales.keys.back(), "FileType:Language Pack");
    Framework::stop();
}

TEST_F(StartHooks, HooksRunByLevelAndAgainAfterAStop)
{
    const std::vector<std::string> all = {
        "Thread@0",         "LanguagePack1@0",      "StubFactory@0",         "FileTypeRegistry@1",
        "LanguagePack2@20", "WebAPIV1Security@100", "WebServiceProtocol@800"};
    EXPECT_EQ(pendingNames(), all);
    ASSERT_EQ(Kernel::instance().pendingTerminators().size(), 3u);
    EXPECT_EQ(Kernel::instance().pendingTerminators().front().level, 0);
    EXPECT_EQ(Kernel::instance().pendingTerminators().back().level, 1000);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Framework::start(nullptr));
        EXPECT_EQ(pendingNames(), (std::vector<std::string>{"WebAPIV1Security@100", "WebServiceProtocol@800"}));
        EXPECT_TRUE(Threads::isMainThread());
        FrameworkThread* main = mainThreadObject();
        ASSERT_NE(main, nullptr);
        EXPECT_STREQ(main->getName(), "Win32 Thread");
        EXPECT_EQ(main->getThreadId(), platform::currentThreadId());
        EXPECT_TRUE(main->isListed());
        // The manager's share: level 100 and up.
        ASSERT_TRUE(Kernel::instance().runLateInitializers());
        EXPECT_TRUE(pendingNames().empty());
        Framework::stop();
        EXPECT_FALSE(main->isListed()) << "the stop takes the main thread off the list";
        EXPECT_EQ(pendingNames(), all);
        EXPECT_EQ(Kernel::instance().pendingTerminators().size(), 3u);
    }
}

// A script object that lists IPersistAttributes and stores by writing one attribute.
class StoringScript final : public Object {
public:
    StoringScript() : m_interfaces(new ObjectList)
    {
        m_interfaces->setOwnsObjects(true);
        m_interfaces->add(new Boxed::UID(uidFromIid(kIidPersistAttributes)));
    }
    ~StoringScript() override { m_interfaces->release(); }
    bool getProperty(Variant& value, const char* name) override
    {
        if (std::string(name) != "interfaces")
            return false;
        value.setObject(m_interfaces);
        return true;
    }
    bool invokeMethod(Variant& result, Message& message) override
    {
        if (std::string(message.identifier()) != "storeValues" || message.argCount() != 1)
            return false;
        auto* list = dynamic_cast<Attributes*>(message.arg(0).objectValue());
        if (list == nullptr)
            return false;
        list->setString("stored", String("by the script"));
        result.setInt(3);
        return true;
    }

private:
    ObjectList* m_interfaces;
};

TEST_F(StartHooks, TheStartRegistersTheScriptStubsAndTheStopEndsThem)
{
    struct Expected {
        const char* name;
        Iid iid;
    };
    const Expected expected[] = {
        {"IClassFactory", iidFromText("{BEAC2A68-8C44-4CE3-B446-589BD9215CEE}")},
        {"IComponent", iidFromText("{11688BDB-F961-4535-ACDA-1D29758EC6C8}")},
        {"IObjectNode", iidFromText("{DD45C0C2-0903-4648-9AA0-CB89E5A6CD02}")},
        {"IObserver", iidFromText("{FBB66AB6-CDF0-4E39-8E8E-0CB99F062C46}")},
        {"IPersistAttributes", iidFromText("{479A1FC0-9F10-4FA0-94B0-6B8D15D48740}")},
    };
    EXPECT_EQ(StubRegistry::existing(), nullptr) << "nothing before the start";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Framework::start(nullptr));
        ASSERT_NE(StubRegistry::existing(), nullptr);
        StubRegistry& registry = *StubRegistry::existing();
        std::vector<std::string> names;
        for (const Expected& each : expected) {
            names.emplace_back(each.name);
            Iid iid;
            ASSERT_TRUE(registry.findByName(each.name, iid)) << each.name;
            EXPECT_EQ(iid, each.iid) << each.name;
            EXPECT_NE(registry.find(each.iid), nullptr) << each.name;
        }
        EXPECT_EQ(registry.names(), names);

        // Its job: a script that says it stores attributes serves the native interface.
        AutoPtr<StoringScript> script(new StoringScript);
        void* object = nullptr;
        ASSERT_EQ(PlugInManager::instance().createStub(kIidPersistAttributes, script->asUnknown(), &object), kResultOk);
        AutoPtr<IPersistAttributes> persist(static_cast<IPersistAttributes*>(object));
        AutoPtr<Attributes> attributes(new Attributes);
        EXPECT_EQ(persist->storeValues(*attributes.get()), 3);
        EXPECT_EQ(narrow(attributes->getString("stored")), "by the script");
        persist.reset();

        Framework::stop();
        EXPECT_EQ(StubRegistry::existing(), nullptr) << "the stop ends the registry";
    }
}

// A stream that cannot seek, keeping what is written.
class ForwardSink final : public Unknown, public IStream {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void*, std::int32_t) override { return -1; }
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
        return size;
    }
    std::int64_t tell() override { return static_cast<std::int64_t>(bytes.size()); }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }
    std::string bytes;
};

TEST_F(StartHooks, LoadingListsTheFormattersAndInstallsTheWriteBuffer)
{
    EXPECT_EQ(FormatterList::instance().count(), 5);
    ASSERT_NE(FormatterList::instance().find("percent.2"), nullptr);

    auto* sink = new ForwardSink;
    IStream* view = FileUtilities::instance().createSeekableStream(*sink, true);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isSeekable());
    view->write("abcd", 4);
    view->seek(1, kSeekSet);
    view->write("X", 1);
    EXPECT_TRUE(sink->bytes.empty()) << "held back until the release";
    view->release();
    EXPECT_EQ(sink->bytes, "aXcd");
    sink->release();

    Korvanta::unloadCloudLibrary();
    EXPECT_EQ(FormatterList::instance().count(), 0);
    auto* other = new ForwardSink;
    EXPECT_EQ(FileUtilities::instance().createSeekableStream(*other, true), nullptr);
    other->release();
    Korvanta::loadCloudLibrary();
}

TEST_F(StartHooks, SlotsAndLibraryTextsLiveFromLoadToUnload)
{
    for (FrameworkSlot slot : {FrameworkSlot::httpClient, FrameworkSlot::runtimeHelpers, FrameworkSlot::errorHandler})
        EXPECT_NE(frameworkThreadSlot(slot), platform::kInvalidTlsSlot);
    EXPECT_NE(frameworkThreadSlot(FrameworkSlot::httpClient), frameworkThreadSlot(FrameworkSlot::errorHandler));
    EXPECT_TRUE(languageCode().isEmpty());
    EXPECT_TRUE(userAgent().isEmpty());
    setLanguageCode("de");
    setUserAgent("Scrivo/1.0");
    EXPECT_STREQ(languageCode().chars(), "de");
    EXPECT_STREQ(userAgent().chars(), "Scrivo/1.0");
    Korvanta::unloadCloudLibrary();
    EXPECT_EQ(frameworkThreadSlot(FrameworkSlot::httpClient), platform::kInvalidTlsSlot);
    EXPECT_TRUE(languageCode().isEmpty());
    EXPECT_TRUE(userAgent().isEmpty());
    Korvanta::loadCloudLibrary();
}

TEST_F(StartHooks, TwoFirstCallersGetOneCompleteTranslation)
{
    // Both threads are inside the manager before either keeps its answer.
    class RacingLocales final : public cloud_test::StackLocales {
    public:
        String translate(const char*, const char* key) override
        {
            const int caller = m_callers.fetch_add(1);
            m_bothAsking.arrive_and_wait();
            return String((std::string(key) + (caller == 0 ? " (first answer)" : " (second answer)")).c_str());
        }

    private:
        std::atomic<int> m_callers{0};
        std::latch m_bothAsking{2};
    } locales;
    setLocaleManager(&locales);
    std::string answers[2];
    std::thread first([&answers] { answers[0] = narrow(Texts::localesToday.get()); });
    std::thread second([&answers] { answers[1] = narrow(Texts::localesToday.get()); });
    first.join();
    second.join();
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_TRUE(answers[0] == "Today (first answer)" || answers[0] == "Today (second answer)") << answers[0];
    EXPECT_EQ(narrow(Texts::localesToday.get()), answers[0]);
}

TEST_F(StartHooks, SystemInformationStandsBehindItsInterfaceWhileLoaded)
{
    ISystemInformation* loaded = getSystemInformation();
    EXPECT_EQ(loaded, static_cast<ISystemInformation*>(&SystemInformation::instance()));
    ASSERT_TRUE(Framework::start(nullptr));
    EXPECT_EQ(getSystemInformation(), loaded);
    Framework::stop();
    Korvanta::unloadCloudLibrary();
    // The stand-in clock still tells the time.
    EXPECT_NE(getSystemInformation(), loaded);
    DateTime now;
    getSystemInformation()->getLocalTime(now);
    EXPECT_GT(now.year, 2000);
    Korvanta::loadCloudLibrary();
    EXPECT_EQ(getSystemInformation(), static_cast<ISystemInformation*>(&SystemInformation::instance()));
}

}  // namespace start_hooks_test
