// The class registry's costs, in one run: a scan of 4, 40 and 400 module
// files whose classes come back from the class cache, against loading as
// many files with dlopen (and their factory); and createInstance by class ID
// through the registry with 1, 10 and 100 classes registered, against a
// direct new and the factory alone. The registry never unloads a
// module it loaded, so the dlopen baseline loads copies of its own: on the
// registry's files it would only find them mapped already.

#include "bench_scale.h"
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/plugins/plugin_manager.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr auto kFolderMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

// A home of its own, made once; a folder of module copies per size.
struct Folder {
    fs::path plug;
    std::vector<std::string> files;
};

const fs::path& root()
{
    static const fs::path made = [] {
        Korvanta::loadCloudLibrary();
        Zyn::Threads::registerMainThread();
        const fs::path folder = SCRIVO_PLUGIN_BENCH_ROOT;
        fs::remove_all(folder);
        fs::create_directories(folder / "home" / ".config");
        fs::permissions(folder, kFolderMode);
        setenv("HOME", (folder / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        std::atexit([] { fs::remove_all(SCRIVO_PLUGIN_BENCH_ROOT); });
        return folder;
    }();
    return made;
}

// The registry's copies, or the dlopen baseline's.
enum class Use { registry, dlopen };

const Folder& folder(int size, Use use)
{
    static std::map<std::pair<int, Use>, Folder> made;
    const int count = benchSize(size, 3);
    Folder& result = made[{count, use}];
    if (!result.files.empty())
        return result;
    result.plug = root() / ((use == Use::registry ? "plug-" : "dlopen-") + std::to_string(count));
    fs::create_directories(result.plug);
    fs::permissions(result.plug, kFolderMode);
    for (int i = 0; i < count; ++i) {
        const fs::path file = result.plug / ("module" + std::to_string(i) + ".so");
        fs::copy_file(SCRIVO_PLUGIN_BENCH_MODULE, file, fs::copy_options::overwrite_existing);
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        result.files.push_back(file.string());
    }
    return result;
}

Zyn::PlugInManager* newManager(const Folder& modules)
{
    auto* manager = new Zyn::PlugInManager;
    Zyn::Url trusted;
    trusted.fromPosixPath(modules.plug.c_str(), Zyn::kUrlFolder);
    manager->addTrustedFolder(trusted);
    return manager;
}

std::int32_t scan(Zyn::PlugInManager& manager, const Folder& modules)
{
    Zyn::Url url;
    url.fromPosixPath(modules.plug.c_str(), Zyn::kUrlFolder);
    return manager.scanFolderWithLoader(url, nullptr, 0, nullptr, nullptr);
}

void BM_ScanRestoredFromCache(benchmark::State& state)
{
    const Folder& modules = folder(static_cast<int>(state.range(0)), Use::registry);
    {
        // A cache of this size's modules alone: the first scan loads every
        // module and writes it.
        fs::remove_all(root() / "home" / ".config");
        fs::create_directories(root() / "home" / ".config");
        Zyn::PlugInManager* manager = newManager(modules);
        scan(*manager, modules);
        manager->saveCache();
        manager->release();
    }
    for (auto _ : state) {
        Zyn::PlugInManager* manager = newManager(modules);
        benchmark::DoNotOptimize(scan(*manager, modules));
        // The registry's end (it writes the cache back) is not the scan's.
        state.PauseTiming();
        manager->release();
        state.ResumeTiming();
    }
    state.counters["modules"] = static_cast<double>(modules.files.size());
}
BENCHMARK(BM_ScanRestoredFromCache)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ScanLoadingWithDlopen(benchmark::State& state)
{
    const Folder& modules = folder(static_cast<int>(state.range(0)), Use::dlopen);
    for (auto _ : state) {
        for (const std::string& file : modules.files) {
            void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) {
                state.SkipWithError(dlerror());
                return;
            }
            using GetFactory = Zyn::IClassFactory* (*)();
            auto get = reinterpret_cast<GetFactory>(dlsym(library, "ZynGetClassFactory"));
            if (Zyn::IClassFactory* factory = get != nullptr ? get() : nullptr)
                factory->release();
            dlclose(library);
        }
    }
    state.counters["modules"] = static_cast<double>(modules.files.size());
}
BENCHMARK(BM_ScanLoadingWithDlopen)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

class Plain final : public Zyn::Unknown {
public:
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
};

Zyn::IUnknown* newPlain(const Zyn::UID&, void*)
{
    return new Plain;
}

// A factory of as many classes as there are IDs, each made as a Plain.
Zyn::ClassFactory* plainFactory(std::vector<Zyn::UID>& classIDs, std::int64_t count)
{
    auto* factory = new Zyn::ClassFactory;
    for (std::int64_t i = 0; i < count; ++i) {
        Zyn::ClassInfo info;
        char text[64];
        std::snprintf(text, sizeof text, "{B0B0B0B0-0000-0000-0000-%012llX}", static_cast<unsigned long long>(i + 1));
        info.classID.fromCString(text);
        info.category = Zyn::String("Bench");
        info.name = Zyn::String(text);
        factory->registerClass(info, &newPlain, nullptr);
        classIDs.push_back(info.classID);
    }
    return factory;
}

// Each call makes the next class in turn, so that every registered class is
// looked up; the argument is how many are registered.
void BM_CreateInstanceByClassId(benchmark::State& state)
{
    root();
    auto* manager = new Zyn::PlugInManager;
    std::vector<Zyn::UID> classIDs;
    auto* factory = plainFactory(classIDs, state.range(0));
    manager->registerFactory(factory);
    std::size_t next = 0;
    for (auto _ : state) {
        void* object = nullptr;
        manager->createInstance(classIDs[next], Zyn::kIidUnknown, &object);
        benchmark::DoNotOptimize(object);
        manager->releaseInstance(static_cast<Zyn::IUnknown*>(object));
        next = next + 1 == classIDs.size() ? 0 : next + 1;
    }
    manager->unregisterFactory(factory);
    factory->release();
    manager->release();
}
BENCHMARK(BM_CreateInstanceByClassId)->Arg(1)->Arg(10)->Arg(100);

// The factory's own createInstance, which the registry's calls: what is
// left above it is the registry's (its look-up and instance record).
void BM_FactoryCreateInstance(benchmark::State& state)
{
    root();
    std::vector<Zyn::UID> classIDs;
    auto* factory = plainFactory(classIDs, state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        void* object = nullptr;
        factory->createInstance(classIDs[next], Zyn::kIidUnknown, &object);
        benchmark::DoNotOptimize(object);
        static_cast<Zyn::IUnknown*>(object)->release();
        next = next + 1 == classIDs.size() ? 0 : next + 1;
    }
    factory->release();
}
BENCHMARK(BM_FactoryCreateInstance)->Arg(1)->Arg(10)->Arg(100);

void BM_DirectNew(benchmark::State& state)
{
    for (auto _ : state) {
        auto* object = new Plain;
        benchmark::DoNotOptimize(object);
        object->release();
    }
}
BENCHMARK(BM_DirectNew);

}  // namespace
