#include "cloud/plugins/class_index.h"

#include "cloud/plugins/class_description.h"

#include <algorithm>
#include <cstdint>

namespace Zyn {

namespace {

constexpr std::size_t kFirstCapacity = 64;

}  // namespace

ClassIndex::Table::Table(std::size_t capacity)
    : mask(capacity - 1), slots(std::make_unique<std::atomic<const ClassRecord*>[]>(capacity))
{
    for (std::size_t i = 0; i < capacity; ++i)
        slots[i].store(nullptr, std::memory_order_relaxed);
}

ClassIndex::ClassIndex()
{
    m_tables.push_back(std::make_unique<Table>(kFirstCapacity));
    m_table.store(m_tables.back().get(), std::memory_order_release);
}

ClassIndex::~ClassIndex() = default;

std::size_t ClassIndex::hashOf(const UID& classID)
{
    return static_cast<std::size_t>(mixedHashOf(classID));
}

std::atomic<const ClassRecord*>* ClassIndex::slotOf(Table& table, const UID& classID) const
{
    // At most half the slots are used, so the probe ends at a free one.
    for (std::size_t i = hashOf(classID) & table.mask;; i = (i + 1) & table.mask) {
        const ClassRecord* record = table.slots[i].load(std::memory_order_acquire);
        if (record == nullptr || record->classID == classID)
            return &table.slots[i];
    }
}

const ClassRecord* ClassIndex::find(const UID& classID) const
{
    const ClassRecord* record =
        slotOf(*m_table.load(std::memory_order_acquire), classID)->load(std::memory_order_acquire);
    return record != nullptr && record->description != nullptr ? record : nullptr;
}

const ClassRecord* ClassIndex::keep(const ClassRecord& record)
{
    m_records.push_back(std::make_unique<ClassRecord>(record));
    return m_records.back().get();
}

void ClassIndex::grow()
{
    std::size_t capacity = kFirstCapacity;
    while (capacity < (m_live + 1) * 4)
        capacity *= 2;
    auto table = std::make_unique<Table>(capacity);
    const Table& old = *m_table.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i <= old.mask; ++i) {
        const ClassRecord* record = old.slots[i].load(std::memory_order_relaxed);
        if (record == nullptr || record->description == nullptr)
            continue;
        slotOf(*table, record->classID)->store(record, std::memory_order_relaxed);
        ++table->used;
    }
    m_table.store(table.get(), std::memory_order_release);
    m_tables.push_back(std::move(table));
}

void ClassIndex::insert(const ClassRecord& record)
{
    Table* table = m_table.load(std::memory_order_relaxed);
    std::atomic<const ClassRecord*>* slot = slotOf(*table, record.classID);
    const ClassRecord* before = slot->load(std::memory_order_relaxed);
    if (before == nullptr && (table->used + 1) * 2 > table->mask + 1) {
        grow();
        table = m_table.load(std::memory_order_relaxed);
        slot = slotOf(*table, record.classID);
        before = slot->load(std::memory_order_relaxed);
    }
    if (before == nullptr)
        ++table->used;
    if (before == nullptr || before->description == nullptr)
        ++m_live;
    slot->store(keep(record), std::memory_order_release);
}

void ClassIndex::remove(const UID& classID, const ClassDescription* description)
{
    Table& table = *m_table.load(std::memory_order_relaxed);
    std::atomic<const ClassRecord*>* slot = slotOf(table, classID);
    const ClassRecord* record = slot->load(std::memory_order_relaxed);
    if (record == nullptr || record->description != description) {
        slot = nullptr;
        for (std::size_t i = 0; i <= table.mask && slot == nullptr; ++i) {
            record = table.slots[i].load(std::memory_order_relaxed);
            if (record != nullptr && record->description == description)
                slot = &table.slots[i];
        }
        if (slot == nullptr)
            return;
    }
    ClassRecord gone;
    gone.classID = record->classID;
    slot->store(keep(gone), std::memory_order_release);
    --m_live;
}

// InstanceClasses -----------------------------------------------------------

std::size_t InstanceClasses::homeOf(const void* instance) const
{
    auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(instance));
    address = (address ^ (address >> 29)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(address >> 32) & (m_slots.size() - 1);
}

void InstanceClasses::place(const Slot& slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = homeOf(slot.instance);
    while (m_slots[i].instance != nullptr)
        i = (i + 1) & mask;
    m_slots[i] = slot;
    ++m_count;
}

void InstanceClasses::grow()
{
    std::vector<Slot> old(std::max<std::size_t>(16, m_slots.size() * 2));
    old.swap(m_slots);
    m_count = 0;
    if (old.empty())
        return;
    // From a free slot on, so that every run is read in probe order.
    std::size_t start = 0;
    while (old[start].instance != nullptr)
        ++start;
    for (std::size_t n = 0; n < old.size(); ++n) {
        const Slot& slot = old[(start + n) % old.size()];
        if (slot.instance != nullptr)
            place(slot);
    }
}

void InstanceClasses::add(const void* instance, ClassDescription* description)
{
    const std::lock_guard<std::mutex> locked(m_lock);
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    place({instance, description});
}

ClassDescription* InstanceClasses::findWhileChangesHeld(const void* instance) const
{
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = homeOf(instance); m_slots[i].instance != nullptr; i = (i + 1) & mask)
        if (m_slots[i].instance == instance)
            return m_slots[i].description;
    return nullptr;
}

ClassDescription* InstanceClasses::find(const void* instance) const
{
    const std::lock_guard<std::mutex> locked(m_lock);
    return findWhileChangesHeld(instance);
}

ClassDescription* InstanceClasses::takeFirst(const void* instance)
{
    const std::lock_guard<std::mutex> locked(m_lock);
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = homeOf(instance);
    while (m_slots[hole].instance != instance) {
        if (m_slots[hole].instance == nullptr)
            return nullptr;
        hole = (hole + 1) & mask;
    }
    ClassDescription* taken = m_slots[hole].description;
    // Close the run up: a later entry moves into the hole unless its home
    // lies cyclically after the hole and not after the entry itself.
    for (std::size_t next = (hole + 1) & mask; m_slots[next].instance != nullptr; next = (next + 1) & mask) {
        const std::size_t home = homeOf(m_slots[next].instance);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays)
            continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = Slot();
    --m_count;
    return taken;
}

void InstanceClasses::clear()
{
    const std::lock_guard<std::mutex> locked(m_lock);
    m_slots.clear();
    m_count = 0;
}

}  // namespace Zyn
