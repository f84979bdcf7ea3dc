// Notifications into a JavaScript observer reached through a GenericStub
// against the same notifications into a native observer, in one run.

#include "cloud/base/auto_ptr.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/object.h"
#include "cloud/base/variant.h"
#include "cloud/io/memory_stream.h"
#include "cloud/plugins/duktape_engine.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/scripting_manager.h"

#include "bench_scale.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

using namespace Zyn;

class CountingObserver final : public Object {
public:
    // Neither argument is touched, so the native figure is little more than the virtual call and
    // an increment.
    void notify(ISubject*, Message*) override { ++calls; }
    std::int64_t calls = 0;
};

// Keeps the script object a script hands to "keep".
class Keeper final : public Object {
public:
    bool invokeMethod(Variant&, Message& message) override
    {
        // Any other method name is reported as not handled, and kept stays as it was.
        if (!message.matches("keep"))
            return false;
        kept = message.arg(0);
        // The value is read after runScript has returned, when the call's message may no longer
        // back it, so the copy is shared before this method returns.
        kept.share();
        return true;
    }
    Variant kept;
};

// The engine of the process-wide manager started (its stubs let each
// message go after the call, as in the program), the script observer made
// and wrapped.
struct ScriptObserver {
    // Each step rests on the one before: the engine goes into the factory, the factory into the
    // registry, and only then can the manager be asked for an engine by MIME type. An early return
    // leaves observer null, which the benchmark tests before it starts.
    ScriptObserver()
    {
        Threads::registerMainThread();
        registerFrameworkStubClasses();
        registerDuktapeEngine(*factory.get());
        registry.registerFactory(factory.get());
        manager.registerPackage("bench", &package, true);
        engine = manager.findEngineForMimeType(String("application/javascript"));
        if (engine == nullptr)
            return;
        // This global is how the object gets out of the script: its call to keeper.keep arrives in
        // Keeper::invokeMethod.
        engine->context().setGlobalObject("keeper", keeper.get());
        const char* source = "keeper.keep({ seen: 0,\n"
                             "              queryInterface: function (iid) { return this; },\n"
                             "              notify: function (subject, message) { this.seen++; } });\n";
        AutoPtr<MemoryStream> stream(new MemoryStream);
        stream->write(source, static_cast<std::int32_t>(std::strlen(source)));
        // Writing left the position at the end, so the stream is rewound for the loader.
        stream->seek(0, 0);
        AutoPtr<IScript> script(manager.loadScriptFromStream(*stream.get(), String("observer.js"), String(), nullptr));
        Variant argument;
        manager.runScript(argument, *script.get());
        scriptObject = AutoPtr<IScriptObject>(keeper->kept.objectValue());
        // AutoPtr takes over a reference without adding one, as its use with new shows, so the
        // object is retained here to balance the later release. That lets kept be cleared below
        // while scriptObject stays valid.
        if (scriptObject.get() != nullptr)
            scriptObject->retain();
        stub = AutoPtr<IScriptObject>(manager.wrapScriptObject(scriptObject.get()));
        keeper->kept.clear();
        if (stub.get() != nullptr)
            stub->queryInterface(kIidObserver, reinterpret_cast<void**>(&observer));
    }
    // The references to the script object go first, then the engine's global pointing at keeper,
    // and the package and factory registrations last, so nothing is unregistered while this struct
    // still uses it.
    ~ScriptObserver()
    {
        if (observer != nullptr)
            observer->release();
        stub = AutoPtr<IScriptObject>();
        scriptObject = AutoPtr<IScriptObject>();
        if (engine != nullptr)
            engine->context().setGlobalObject("keeper", nullptr);
        manager.unregisterPackage(&package, true);
        registry.unregisterFactory(factory.get());
    }

    UID package{0xBE, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
    PlugInManager& registry = PlugInManager::instance();
    AutoPtr<ClassFactory> factory{new ClassFactory};
    ScriptingManager& manager = ScriptingManager::instance();
    AutoPtr<Keeper> keeper{new Keeper};
    ScriptEngineInstance* engine = nullptr;
    AutoPtr<IScriptObject> scriptObject;
    AutoPtr<IScriptObject> stub;
    // A raw pointer filled by queryInterface; it carries a reference that the destructor releases.
    IObserver* observer = nullptr;
};

// Both observers go through this same loop, with one subject and one message reused for all calls,
// so the difference between the results lies in the observer.
void notifyMany(benchmark::State& state, IObserver& observer)
{
    const std::int64_t count = benchSize<std::int64_t>(100000, 100);
    AutoPtr<Object> subject(new Object);
    AutoPtr<Message> message(new Message("changed"));
    for (auto _ : state) {
        for (std::int64_t index = 0; index < count; ++index)
            observer.notify(subject->asSubject(), message.get());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_NativeObserver(benchmark::State& state)
{
    AutoPtr<CountingObserver> observer(new CountingObserver);
    notifyMany(state, *observer.get());
    benchmark::DoNotOptimize(observer->calls);
}

void BM_ScriptObserverThroughStub(benchmark::State& state)
{
    // Starting the engine and running the script happen here, outside the timed loop.
    ScriptObserver script;
    if (script.observer == nullptr) {
        state.SkipWithError("the script observer was not made");
        return;
    }
    notifyMany(state, *script.observer);
    Variant seen;
    // The script's own counter must equal iterations times count: 3 iterations of 100,000 calls
    // need 300,000. Without this check a stub that dropped calls would merely look fast.
    if (!script.scriptObject->getProperty(seen, "seen") ||
        seen.toInt() != state.iterations() * benchSize<std::int64_t>(100000, 100))
        state.SkipWithError("the script did not hear every notification");
}

BENCHMARK(BM_NativeObserver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptObserverThroughStub)->Unit(benchmark::kMillisecond);

}  // namespace
