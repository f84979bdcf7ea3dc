#include "cloud/plugins/class_index.h"

#include "cloud/plugins/class_description.h"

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

InstanceClasses::Shard& InstanceClasses::shardOf(const void* instance) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(instance);
    return m_shards[(address >> 4 ^ address >> 9) % kShards];
}

void InstanceClasses::add(const void* instance, ClassDescription* description)
{
    Shard& shard = shardOf(instance);
    const std::lock_guard<std::mutex> locked(shard.lock);
    Classes& classes = shard.classes[instance];
    if (classes.first == nullptr)
        classes.first = description;
    else
        classes.later.push_back(description);
}

ClassDescription* InstanceClasses::find(const void* instance) const
{
    Shard& shard = shardOf(instance);
    const std::lock_guard<std::mutex> locked(shard.lock);
    const auto at = shard.classes.find(instance);
    return at != shard.classes.end() ? at->second.first : nullptr;
}

void InstanceClasses::removeFirst(const void* instance)
{
    Shard& shard = shardOf(instance);
    const std::lock_guard<std::mutex> locked(shard.lock);
    const auto at = shard.classes.find(instance);
    if (at == shard.classes.end())
        return;
    Classes& classes = at->second;
    if (classes.later.empty()) {
        shard.classes.erase(at);
        return;
    }
    classes.first = classes.later.front();
    classes.later.erase(classes.later.begin());
}

void InstanceClasses::clear()
{
    for (Shard& shard : m_shards) {
        const std::lock_guard<std::mutex> locked(shard.lock);
        shard.classes.clear();
    }
}

}  // namespace Zyn
