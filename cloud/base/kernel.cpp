/*
 * Keeps the module's start and stop work and the objects to release with it. Initializers and
 * terminators wait in pending lists sorted by level and move to the ran lists as they run. start
 * runs the early initializers and runLateInitializers the rest; runLateTerminators and then
 * finishStop work back down from the highest level. finishStop then swaps the lists so that
 * another start can run them again. The class list is read separately, to describe classes to a
 * factory.
 */
#include "cloud/base/kernel.h"

#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/signal_routing.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// Not locked: module loading is single-threaded.
Kernel* gKernel = nullptr;

// The module's statics are destroyed: the unload.
struct KernelUnloader {
    ~KernelUnloader() { Kernel::unload(); }
} gKernelUnloader;

template <typename Record>
void insertByLevel(std::list<Record>& records, const Record& record)
{
    // Goes behind entries of the same level, so equal levels keep the order they were added in.
    // With levels 10, 20, 20 a new 20 goes last and a new 15 goes second. Terminators are taken
    // from the back, so equal levels end in reverse order.
    auto at = records.begin();
    while (at != records.end() && at->level <= record.level)
        ++at;
    try {
        records.insert(at, record);
    } catch (const std::bad_alloc&) {
        // Out of memory: the entry stays unrecorded.
    }
}

}  // namespace

Kernel::Kernel() = default;

Kernel::~Kernel()
{
    releaseAll(m_stopRelease);
    releaseAll(m_unloadRelease);
}

Object* Kernel::singleton(std::int32_t entry) const
{
    // An index outside the table gives null here and is ignored by setSingleton.
    return entry >= 0 && entry < kSingletonCount ? m_singletons[entry] : nullptr;
}

void Kernel::setSingleton(std::int32_t entry, Object* object)
{
    if (entry >= 0 && entry < kSingletonCount)
        m_singletons[entry] = object;
}

Kernel& Kernel::instance()
{
    if (gKernel == nullptr)
        gKernel = new Kernel;
    return *gKernel;
}

void Kernel::unload()
{
    Kernel* kernel = gKernel;
    // Cleared before the delete, so code run by the destructor cannot reach the dying kernel
    // through it.
    gKernel = nullptr;
    delete kernel;
}

void Kernel::releaseAll(std::list<IUnknown*>& objects)
{
    while (!objects.empty()) {
        IUnknown* object = objects.back();
        // Removed before the release, so the list is consistent if the object's destruction adds
        // to it; the loop then releases the addition too. The last object added goes first.
        objects.pop_back();
        releaseInterface(object);
    }
}

void Kernel::addObjectToRelease(IUnknown* object, bool untilUnload)
{
    if (object == nullptr)
        return;
    // The caller's reference passes to the list, with no retain here. Objects added before the
    // kernel starts are kept until the unload, whatever the flag says.
    std::list<IUnknown*>& target = !untilUnload && m_started ? m_stopRelease : m_unloadRelease;
    try {
        target.push_back(object);
    } catch (const std::bad_alloc&) {
        // Out of memory: the reference stays with the object, unrecorded.
    }
}

void Kernel::deferDestruction(Object* object)
{
    if (object == nullptr)
        return;
    Variant held;
    held.takeObject(static_cast<IScriptObject*>(object));
    auto* message = new (std::nothrow) Message("deferDestruction", held);
    if (message != nullptr)
        SignalHandler::instance().postMessage(m_object.asObserver(), message, 0);
    // Comes last, because the object is needed until the message is posted. The caller's reference
    // is given up even when no message could be made.
    object->release();
}

void Kernel::addInitializer(const Initializer& initializer)
{
    insertByLevel(m_pendingInitializers, initializer);
}

void Kernel::addTerminator(const Terminator& terminator)
{
    insertByLevel(m_pendingTerminators, terminator);
}

bool Kernel::runInitializersWhile(bool (*wanted)(std::int32_t level))
{
    // The list is sorted, so the first unwanted level ends the run. The front is read anew each
    // turn, so an initializer added by a running one is still picked up.
    while (!m_pendingInitializers.empty() && wanted(m_pendingInitializers.front().level)) {
        const Initializer initializer = m_pendingInitializers.front();
        // Moved before the call, so an initializer that fails counts as run and is not tried again
        // by the next run; those behind it stay pending.
        m_ranInitializers.splice(m_ranInitializers.end(), m_pendingInitializers, m_pendingInitializers.begin());
        if (initializer.function != nullptr && !initializer.function())
            return false;
    }
    return true;
}

bool Kernel::start()
{
    // Set before the initializers run, so that objects they hand to addObjectToRelease go to the
    // stop list.
    m_started = true;
    return runInitializersWhile([](std::int32_t level) { return level < kLateInitializerLevel; });
}

bool Kernel::runLateInitializers()
{
    return runInitializersWhile([](std::int32_t) { return true; });
}

void Kernel::runLateTerminators()
{
    while (!m_pendingTerminators.empty() && m_pendingTerminators.back().level >= kLateInitializerLevel) {
        const Terminator terminator = m_pendingTerminators.back();
        // Added at the front to keep the ran list ascending: of levels 10, 100 and 200, first 200
        // and then 100 move, giving 100, 200; finishStop later puts 10 ahead of them.
        m_ranTerminators.splice(m_ranTerminators.begin(), m_pendingTerminators, std::prev(m_pendingTerminators.end()));
        if (terminator.function != nullptr)
            terminator.function();
    }
}

void Kernel::finishStop()
{
    while (!m_pendingTerminators.empty()) {
        const Terminator terminator = m_pendingTerminators.back();
        m_ranTerminators.splice(m_ranTerminators.begin(), m_pendingTerminators, std::prev(m_pendingTerminators.end()));
        if (terminator.function != nullptr)
            terminator.function();
    }
    // After all terminators, which may still use these objects.
    releaseAll(m_stopRelease);
    // A later start finds them pending again.
    m_pendingInitializers.swap(m_ranInitializers);
    // The loop above emptied the pending list, so the ran list is empty after the swap.
    m_pendingTerminators.swap(m_ranTerminators);
    routeCancelSignals(m_object.asSubject());
    routeCancelMessages(m_object.asObserver());
}

void splitCategory(const char* category, CString& group, CString& subCategory)
{
    if (category == nullptr || category[0] == '\0') {
        group = CString("Zyn");
        subCategory = CString();
        return;
    }
    // Only the first colon splits: "System:A:B" gives group "System" and subcategory "A:B", while
    // "System" alone gives an empty subcategory.
    const char* colon = std::strchr(category, ':');
    if (colon == nullptr) {
        group = CString(category);
        subCategory = CString();
        return;
    }
    group = CString(category).subString(0, static_cast<std::int32_t>(colon - category));
    subCategory = CString(colon + 1);
}

bool Kernel::registerClasses(IKernelClassSink* factory, const char* group)
{
    if (factory == nullptr)
        return false;
    // A null group means "Zyn", the same group splitCategory gives a class without a category.
    const CString& wanted = CString::getConstant(group != nullptr ? group : "Zyn");
    int count = 0;
    for (const MetaClass* metaClass : m_classList.classes()) {
        // A class with a zero id is left out of registration.
        if (metaClass->classId.isZero())
            continue;
        KernelClassEntry description;
        splitCategory(metaClass->category, description.group, description.subCategory);
        if (std::strcmp(description.group.chars(), wanted.chars()) != 0)
            continue;
        description.classId = metaClass->classId;
        description.name = metaClass->getClassName();
        if (metaClass->description != nullptr)
            description.description = String(metaClass->description);
        // The description lives only for this turn of the loop, so the factory must copy what it
        // keeps.
        factory->addClass(description, *metaClass);
        ++count;
    }
    return count > 0;
}

}  // namespace Zyn
