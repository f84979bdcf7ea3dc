#pragma once
// The class registry's two shared tables: the class index, which any thread
// reads without a lock while the configuring thread changes it, and the
// classes of handed-out instances that cannot name their own.

#include "cloud/base/uid.h"
#include "cloud/plugins/class_factory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zyn {

class ClassDescription;

// One registered class as the index hands it out; never changed once published.
struct ClassRecord {
    UID classID;
    // Null once the class has gone.
    ClassDescription* description = nullptr;
    // The entry of the ready-made factory that the class's plain code
    // resource wraps: instances come from it directly, not through the link.
    // Null for every other link.
    const ClassFactory::Entry* entry = nullptr;
};

// Open addressing over published records. A slot keeps the class ID it was
// first given, so a reader never sees a slot change its key; records and
// outgrown tables stay until the index goes, as a reader may still hold one.
// One writer at a time; readers on any thread.
class ClassIndex {
public:
    ClassIndex();
    ~ClassIndex();
    ClassIndex(const ClassIndex&) = delete;
    ClassIndex& operator=(const ClassIndex&) = delete;

    // The class's record, or null when it is not registered.
    const ClassRecord* find(const UID& classID) const;
    // Publishes the record under its class ID, replacing any earlier one.
    void insert(const ClassRecord& record);
    // The description's record goes: looked for under the class ID first,
    // then in every slot (its class ID may have changed since).
    void remove(const UID& classID, const ClassDescription* description);

private:
    struct Table {
        explicit Table(std::size_t capacity);
        std::size_t mask;
        // Of a 64-bit hash, down to the slot's bits.
        int shift;
        std::unique_ptr<std::atomic<const ClassRecord*>[]> slots;
        std::size_t used = 0;
    };

    static std::size_t hashOf(const UID& classID);
    std::atomic<const ClassRecord*>* slotOf(Table& table, const UID& classID) const;
    const ClassRecord* keep(const ClassRecord& record);
    void grow();

    std::atomic<Table*> m_table;
    std::size_t m_live = 0;
    std::vector<std::unique_ptr<Table>> m_tables;
    std::vector<std::unique_ptr<ClassRecord>> m_records;
};

// Instance pointer to class descriptions (not owned), earliest first: an
// object handed out twice is in twice. Every change comes under the
// registry's lock, so there is one writer at a time; a look-up made off that
// lock reads without one and reads again when a change met it. Any thread.
class InstanceClasses {
public:
    InstanceClasses();
    ~InstanceClasses();
    InstanceClasses(const InstanceClasses&) = delete;
    InstanceClasses& operator=(const InstanceClasses&) = delete;

    void add(const void* instance, ClassDescription* description);
    // The earliest class of the instance, or null.
    ClassDescription* find(const void* instance) const;
    // As find, for a caller holding the lock under which every add and
    // takeFirst runs: no change can meet the read.
    ClassDescription* findWhileChangesHeld(const void* instance) const;
    // Takes out the earliest class of the instance and answers it, or null.
    ClassDescription* takeFirst(const void* instance);
    void clear();
    // For a caller holding that lock.
    bool emptyWhileChangesHeld() const { return m_count == 0; }

private:
    struct Slot {
        std::atomic<const void*> instance{nullptr};
        std::atomic<ClassDescription*> description{nullptr};
    };
    struct Table {
        explicit Table(std::size_t capacity);
        std::size_t mask;
        std::unique_ptr<Slot[]> slots;
    };

    static std::size_t homeOf(const Table& table, const void* instance);
    static ClassDescription* lookUp(const Table& table, const void* instance);
    static void place(Table& table, const void* instance, ClassDescription* description);
    void grow();
    void beginChange();
    void endChange();

    // Linear probing, closed up on removal, so that the entries of one
    // instance lie along its probe in the order they came. Outgrown tables
    // stay until the table goes, as a look-up may still be reading one.
    std::atomic<Table*> m_table;
    std::vector<std::unique_ptr<Table>> m_tables;
    std::size_t m_count = 0;
    // Odd while a change is under way.
    std::atomic<std::uint64_t> m_changes{0};
};

}  // namespace Zyn
