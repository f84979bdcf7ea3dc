// The class registry's costs, in one run: a scan of 200 module files whose
// classes come back from the class cache, against loading the same files
// with dlopen (and their factory); and createInstance by class ID through
// the registry, against a direct new.

#include "bench_scale.h"
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/plugins/plugin_manager.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The copies and a home of their own, made once.
struct Folder {
    fs::path plug;
    std::vector<std::string> files;
};

const Folder& folder()
{
    static const Folder made = [] {
        Korvanta::loadCloudLibrary();
        Zyn::Threads::registerMainThread();
        Folder result;
        const fs::path root = SCRIVO_PLUGIN_BENCH_ROOT;
        fs::remove_all(root);
        result.plug = root / "plug";
        fs::create_directories(result.plug);
        fs::create_directories(root / "home" / ".config");
        const auto mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(root, mode);
        fs::permissions(result.plug, mode);
        setenv("HOME", (root / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        const int count = benchSize(200, 3);
        for (int i = 0; i < count; ++i) {
            const fs::path file = result.plug / ("module" + std::to_string(i) + ".so");
            fs::copy_file(SCRIVO_PLUGIN_BENCH_MODULE, file, fs::copy_options::overwrite_existing);
            fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
            result.files.push_back(file.string());
        }
        std::atexit([] { fs::remove_all(SCRIVO_PLUGIN_BENCH_ROOT); });
        return result;
    }();
    return made;
}

Zyn::PlugInManager* newManager()
{
    auto* manager = new Zyn::PlugInManager;
    Zyn::Url trusted;
    trusted.fromPosixPath(folder().plug.c_str(), Zyn::kUrlFolder);
    manager->addTrustedFolder(trusted);
    return manager;
}

std::int32_t scan(Zyn::PlugInManager& manager)
{
    Zyn::Url url;
    url.fromPosixPath(folder().plug.c_str(), Zyn::kUrlFolder);
    return manager.scanFolderWithLoader(url, nullptr, 0, nullptr, nullptr);
}

void BM_ScanRestoredFromCache(benchmark::State& state)
{
    {
        // The first scan loads every module and writes the cache.
        Zyn::PlugInManager* manager = newManager();
        scan(*manager);
        manager->saveCache();
        manager->release();
    }
    for (auto _ : state) {
        Zyn::PlugInManager* manager = newManager();
        benchmark::DoNotOptimize(scan(*manager));
        // The registry's end (it writes the cache back) is not the scan's.
        state.PauseTiming();
        manager->release();
        state.ResumeTiming();
    }
    state.counters["modules"] = static_cast<double>(folder().files.size());
}
BENCHMARK(BM_ScanRestoredFromCache)->Unit(benchmark::kMillisecond);

void BM_ScanLoadingWithDlopen(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        for (const std::string& file : folder().files) {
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
    state.counters["modules"] = static_cast<double>(folder().files.size());
}
BENCHMARK(BM_ScanLoadingWithDlopen)->Unit(benchmark::kMillisecond);

class Plain final : public Zyn::Unknown {
public:
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
};

Zyn::IUnknown* newPlain(const Zyn::UID&, void*)
{
    return new Plain;
}

void BM_CreateInstanceByClassId(benchmark::State& state)
{
    folder();
    Zyn::PlugInManager* manager = newManager();
    auto* factory = new Zyn::ClassFactory;
    Zyn::ClassInfo info;
    info.classID.fromCString("{B0B0B0B0-0000-0000-0000-000000000001}");
    info.category = Zyn::String("Bench");
    info.name = Zyn::String("Plain");
    factory->registerClass(info, &newPlain, nullptr);
    manager->registerFactory(factory);
    for (auto _ : state) {
        void* object = nullptr;
        manager->createInstance(info.classID, Zyn::kIidUnknown, &object);
        benchmark::DoNotOptimize(object);
        manager->releaseInstance(static_cast<Zyn::IUnknown*>(object));
    }
    manager->unregisterFactory(factory);
    factory->release();
    manager->release();
}
BENCHMARK(BM_CreateInstanceByClassId);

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
