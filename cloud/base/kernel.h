#pragma once
// The framework's one central object: the class list, the initializers and
// terminators that start and stop run by level, and the objects released at
// stop and at unload. Used without a lock: the loading thread registers, the
// thread that starts and stops the library runs the rest.

#include "cloud/base/class_list.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <list>

namespace Zyn {

struct Initializer {
    bool (*function)() = nullptr;
    std::int32_t level = 0;
    const char* name = nullptr;
};

struct Terminator {
    void (*function)() = nullptr;
    std::int32_t level = 0;
};

// Initializers below this level run in the framework start, the rest in the
// cloud library manager's initialisation; terminators from it up run first
// in the stop.
inline constexpr std::int32_t kLateInitializerLevel = 100;

// What registerClasses hands the module's class factory for each class.
struct KernelClassEntry {
    ClassId classId;
    CString group;
    const char* name = nullptr;
    CString subCategory;
    String description;
};

// The class factory of the library's module (set by the row that builds it).
class IKernelClassSink {
public:
    virtual void addClass(const KernelClassEntry& description, const MetaClass& metaClass) = 0;

protected:
    ~IKernelClassSink() = default;
};

class Kernel {
public:
    Kernel();
    // The unload: releases the stop list, then the unload list, each last entry first.
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // The module's kernel, created on first use.
    static Kernel& instance();
    // Module unload: destroys the kernel once.
    static void unload();

    ClassList& classList() { return m_classList; }
    Object& object() { return m_object; }

    // The small table of process-wide objects by entry (not retained); null
    // outside 0..kSingletonCount-1 or when unset.
    static constexpr std::int32_t kSingletonCount = 8;
    Object* singleton(std::int32_t entry) const;
    void setSingleton(std::int32_t entry, Object* object);
    bool isStarted() const { return m_started; }

    // Takes over one reference. To the stop list when the framework has
    // started and untilUnload is false, else to the unload list.
    void addObjectToRelease(IUnknown* object, bool untilUnload);
    void addObjectToRelease(Object* object, bool untilUnload)
    {
        addObjectToRelease(object != nullptr ? object->asUnknown() : nullptr, untilUnload);
    }
    // Takes over the caller's reference; the object is released after the
    // signal handler's next delivery of deferred messages. Nothing for null.
    void deferDestruction(Object* object);
    // Inserted before the first pending entry of a higher level.
    void addInitializer(const Initializer& initializer);
    void addTerminator(const Terminator& terminator);

    // Sets started and runs the pending initializers below kLateInitializerLevel;
    // false when one answers false.
    bool start();
    // The pending initializers left (level kLateInitializerLevel and up), stopping at a false answer.
    bool runLateInitializers();
    // Pending terminators from the highest level down while the level is at
    // least kLateInitializerLevel.
    void runLateTerminators();
    // The classes of a group (null: "Zyn") with a class identifier, handed to
    // the factory; true when at least one was.
    bool registerClasses(IKernelClassSink* factory, const char* group);
    void finishStop();

    std::size_t stopReleaseCount() const { return m_stopRelease.size(); }
    std::size_t unloadReleaseCount() const { return m_unloadRelease.size(); }
    std::size_t pendingInitializerCount() const { return m_pendingInitializers.size(); }
    // In the order they will run.
    const std::list<Initializer>& pendingInitializers() const { return m_pendingInitializers; }
    const std::list<Terminator>& pendingTerminators() const { return m_pendingTerminators; }

private:
    static void releaseAll(std::list<IUnknown*>& objects);
    bool runInitializersWhile(bool (*wanted)(std::int32_t level));

    std::list<IUnknown*> m_unloadRelease;
    std::list<IUnknown*> m_stopRelease;
    Object m_object;
    ClassList m_classList;
    Object* m_singletons[kSingletonCount] = {};
    std::list<Initializer> m_pendingInitializers;
    std::list<Initializer> m_ranInitializers;
    std::list<Terminator> m_pendingTerminators;
    std::list<Terminator> m_ranTerminators;
    bool m_started = false;
};

// The category's group and sub-category: split at the first ':'; an empty
// or missing category is the group "Zyn".
void splitCategory(const char* category, CString& group, CString& subCategory);

}  // namespace Zyn
