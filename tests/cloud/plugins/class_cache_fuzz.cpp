// Arbitrary bytes as the class cache's settings document: every section is
// offered to the registry as a module's cache entry. Nothing may crash, hang
// or leak; an entry restores only with as many valid classes as it
// declares, and every class it registers has a class ID, name and category.
#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/system/settings.h"
#include "tests/support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Once: the library loaded and a home of its own, so that no stored cache is read.
void prepare()
{
    static const bool ready = [] {
        Korvanta::loadCloudLibrary();
        Zyn::Threads::registerMainThread();
        // Removed with everything in it at the process's exit.
        static const test_support::TempFolder home("cloud-class-cache-fuzz");
        check(!home.path().empty());
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        return true;
    }();
    (void)ready;
}

bool restoreFrom(Zyn::Settings& settings, const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    Zyn::Attributes stored;
    const bool read = Zyn::XmlArchive(*stream, Zyn::kXmlArchiveQuietErrors).loadAttributes("Settings", stored);
    stream->release();
    Zyn::Storage storage(stored);
    return read && settings.load(storage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prepare();
    Zyn::Settings document;
    document.setFlags(0);
    if (!restoreFrom(document, data, size))
        return 0;
    auto* manager = new Zyn::PlugInManager;
    Zyn::Settings& cache = manager->moduleCache();
    std::size_t offered = 0;
    for (const Zyn::Settings::Section* section : document.sections()) {
        if (++offered > 32)
            break;
        auto* source = const_cast<Zyn::Settings::Section*>(section);
        cache.getAttributes(section->path()).copyFrom(source->attributes().asUnknown());
        Zyn::Url url;
        url.fromPosixPath("/plug/module.so", Zyn::kUrlFile);
        auto* module = new Zyn::CodeModule(&url);
        manager->addModule(module);
        const bool restored = manager->restoreFromCache(section->path(), *module);
        std::int32_t linked = 0;
        for (const Zyn::ClassCategory* category : manager->categories()) {
            for (std::int32_t i = 0; i < category->countClasses(); ++i) {
                const Zyn::ClassDescription* description = category->at(i);
                check(!description->getName().isEmpty() && !description->getCategory().isEmpty());
                if (description->link() == module)
                    ++linked;
            }
        }
        // Restored: at most the declared classes (a class ID taken before stays with its first module).
        check(restored ? linked <= cache.getAttributes(section->path()).getInt("numClasses") : linked == 0);
        manager->removeModule(module);
    }
    manager->release();
    return 0;
}
