// The class registry's code modules: loading and unloading them, the
// deferred unload, removing a code loader and terminating.
#include "cloud/base/message.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/plugin_manager.h"

#include <algorithm>

namespace Zyn {

// ---- modules ---------------------------------------------------------------

void PlugInManager::addModule(CodeModule* module)
{
    if (module == nullptr)
        return;
    module->setRegistry(this);
    PlugInCollection::addModule(module);
}

// Obtains the module's factory, links each described class to the module before registering it,
// then unloads the code again. The result is false when there is no factory or it describes no
// classes.
bool PlugInManager::registerModule(CodeModule& module)
{
    IClassFactory* factory = module.getClassFactory();
    if (factory == nullptr)
        return false;
    const std::vector<ClassDescription*> classes = readClasses(*factory);
    for (ClassDescription* description : classes) {
        description->setLink(&module);
        registerClass(description);
    }
    module.unloadModule();
    return !classes.empty();
}

void PlugInManager::tellLoaded(ICodeResource* resource)
{
    for (ICodeResourceHook* hook : m_hooks)
        hook->onCodeResourceLoaded(resource);
}

void PlugInManager::tellUnloading(ICodeResource* resource)
{
    for (ICodeResourceHook* hook : m_hooks)
        hook->onCodeResourceUnloading(resource);
}

// A module is listed once however often it is scheduled, but every call posts its own message. The
// first message to arrive works through the whole list; a later one finds only what was added
// since.
void PlugInManager::scheduleUnload(CodeModule* module)
{
    ScopedLock locked(m_lock);
    if (std::find(m_deferred.begin(), m_deferred.end(), module) == m_deferred.end())
        m_deferred.push_back(module);
    Message::post(new Message("deferUnload"), asObserver(), 1000);
}

void PlugInManager::runDeferredUnload()
{
    // The list is emptied after one pass, so a module that still has instances at that moment is
    // not tried again until it is scheduled anew.
    ScopedLock locked(m_lock);
    for (CodeModule* module : m_deferred)
        if (module->instanceCount() == 0 && module->isLoaded())
            module->unloadModule();
    m_deferred.clear();
}

void PlugInManager::notify(ISubject*, Message* message)
{
    if (message != nullptr && message->matches("deferUnload"))
        runDeferredUnload();
}

Result PlugInManager::removeCodeLoader(ICodeResourceLoader* loader)
{
    if (loader == nullptr)
        return kResultInvalidArgument;
    std::vector<CodeModule*> noted;
    // A module with three classes is met three times below, yet must reach removeModule() once.
    const auto note = [&noted](CodeModule* module) {
        if (std::find(noted.begin(), noted.end(), module) == noted.end())
            noted.push_back(module);
    };
    for (ClassCategory* category : m_categories) {
        // Counting down keeps the index valid: removing the class at 2 leaves those at 1 and 0 in
        // place.
        for (std::int32_t i = category->countClasses() - 1; i >= 0; --i) {
            ClassDescription* description = category->at(i);
            auto* module = dynamic_cast<CodeModule*>(description->link());
            if (module == nullptr || &module->loader() != loader)
                continue;
            note(module);
            removeClass(*category, description);
        }
    }
    // Modules without a registered class cannot be reached through the categories, so the held
    // modules are searched as well.
    for (Module* held : m_modules)
        if (auto* module = dynamic_cast<CodeModule*>(held); module != nullptr && &module->loader() == loader)
            note(module);
    {
        // m_deferred holds plain pointers, so a module leaves it before removeModule() may end its
        // life.
        ScopedLock locked(m_lock);
        for (CodeModule* module : noted) {
            const auto at = std::find(m_deferred.begin(), m_deferred.end(), module);
            if (at != m_deferred.end())
                m_deferred.erase(at);
        }
    }
    for (CodeModule* module : noted)
        removeModule(module);
    return kResultOk;
}

void PlugInManager::terminate()
{
    // Takes the lock itself, hence its place before the lock below. It passes over modules with
    // live instances; the loop then calls forceUnload() on each code module held, instances or
    // not.
    runDeferredUnload();
    ScopedLock locked(m_lock);
    for (Module* module : m_modules)
        if (auto* code = dynamic_cast<CodeModule*>(module))
            code->forceUnload();
}

}  // namespace Zyn
