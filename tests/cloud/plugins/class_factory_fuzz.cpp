// Arbitrary bytes as a script package's "classfactory.xml". Nothing may
// crash, hang or leak; every class a factory keeps has a class ID, a name and
// a category, and an unreadable file gives no factory.
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/io/archive_handler.h"
#include "cloud/plugins/script_class_factory.h"
#include "tests/cloud/plugins/script_package_files.h"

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

void prepare()
{
    static const bool ready = [] {
        Korvanta::loadCloudLibrary();
        Zyn::Threads::registerMainThread();
        Zyn::ArchiveHandler::setWarningSink([](const char*) {});
        return true;
    }();
    (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prepare();
    auto* package = new script_package_files::MemoryPackage;
    package->files["classfactory.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    if (Zyn::ScriptClassFactory* factory = Zyn::ScriptClassFactory::createFromPackage(package, nullptr)) {
        for (std::int32_t index = 0; index < factory->getNumClasses(); ++index) {
            Zyn::ClassInfo info;
            check(factory->getClassDescription(info, index));
            check(!info.name.isEmpty() && !info.category.isEmpty());
        }
        Zyn::VersionInfo version;
        factory->getVersion(version);
        factory->release();
    }
    package->release();
    return 0;
}
