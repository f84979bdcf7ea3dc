// A native test module. The build defines MODULE_NAME, MODULE_CLASS_ID,
// MODULE_CLASS_NAME and, for a main, MODULE_MAIN_ANSWER (true or false) or
// MODULE_MAIN_CRASHES, MODULE_DISCARDABLE for a class list that is never
// cached, and MODULE_RICH for every field of the class and version and two
// class attributes. Every call is appended to the file the log variable names.
#include "cloud/plugins/class_factory.h"
#include "modules/probe.h"

#include <cstdio>
#include <cstdlib>

namespace {

void log(const char* what)
{
    const char* path = std::getenv(plugin_probe::kLogVariable);
    if (path == nullptr)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %s\n", MODULE_NAME, what);
        std::fclose(file);
    }
}

class Probe final : public Zyn::Unknown, public plugin_probe::IProbe {
public:
    Probe() { log("create"); }
    ~Probe() override { log("destroy"); }
    Zyn::Result queryInterface(const Zyn::Iid& iid, void** object) override
    {
        if (iid == plugin_probe::kIidProbe || iid == Zyn::kIidUnknown) {
            retain();
            *object = static_cast<plugin_probe::IProbe*>(this);
            return Zyn::kResultOk;
        }
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    int answer() override { return 42; }
};

Zyn::IUnknown* newProbe(const Zyn::UID&, void*)
{
    return static_cast<Zyn::Unknown*>(new Probe);
}

}  // namespace

#if defined(MODULE_MAIN_ANSWER) || defined(MODULE_MAIN_CRASHES)
extern "C" __attribute__((visibility("default"))) bool ZynModuleMain(void*, std::int32_t reason)
{
    log(reason == 1 ? "main 1" : "main 2");
#ifdef MODULE_MAIN_CRASHES
    if (reason == 1)
        std::abort();
    return true;
#else
    return reason == 1 ? MODULE_MAIN_ANSWER : true;
#endif
}
#endif

extern "C" __attribute__((visibility("default"))) Zyn::IClassFactory* ZynGetClassFactory()
{
    log("factory");
    auto* factory = new Zyn::ClassFactory;
    Zyn::VersionInfo version;
    version.name = Zyn::String(MODULE_NAME);
    version.version = Zyn::String("1.0");
#ifdef MODULE_RICH
    version.vendor = Zyn::String("Vendor <&> \"quoted\"");
    version.copyright = Zyn::String("(c) 2026");
    version.url = Zyn::String("https://example.org/rich");
#endif
    factory->setVersion(version);
    Zyn::ClassInfo info;
    info.classID.fromCString(MODULE_CLASS_ID);
    info.category = Zyn::String("Effects");
    info.name = Zyn::String(MODULE_CLASS_NAME);
#ifdef MODULE_DISCARDABLE
    info.flags = Zyn::kClassInfoDiscardable;
#endif
#ifdef MODULE_RICH
    info.subCategory = Zyn::String("Analog");
    info.description = Zyn::String("Every field set");
#endif
    factory->registerClass(info, &newProbe, nullptr);
#ifdef MODULE_RICH
    if (Zyn::ClassFactory::Entry* entry = factory->findClass(info.classID)) {
        entry->attributes = new Zyn::PersistentAttributes;
        entry->attributes->setString("Class:LocalizedName", Zyn::String("Reich"));
        entry->attributes->setInt("Channels", 6);
    }
#endif
    return factory;
}
