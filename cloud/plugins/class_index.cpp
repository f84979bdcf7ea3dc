#include "cloud/plugins/class_index.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <thread>

namespace Zyn {

namespace {

constexpr std::size_t kFirstCapacity = 64;

struct Halves {
    std::uint64_t low;
    std::uint64_t high;
};

static_assert(sizeof(UID) == sizeof(Halves), "a class ID is two 64-bit words");

Halves halvesOf(const UID& classID)
{
    Halves halves;
    std::memcpy(&halves, &classID, sizeof halves);
    return halves;
}

bool sameId(const UID& a, const UID& b)
{
    const Halves x = halvesOf(a);
    const Halves y = halvesOf(b);
    return ((x.low ^ y.low) | (x.high ^ y.high)) == 0;
}

}  // namespace

ClassIndex::Table::Table(std::size_t capacity)
    : mask(capacity - 1), shift(64 - std::countr_zero(capacity)),
      slots(std::make_unique<std::atomic<const ClassRecord*>[]>(capacity))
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
    // Multiplicative: the product's top bits, which every bit of the folded
    // ID reaches, pick the slot.
    const Halves halves = halvesOf(classID);
    return static_cast<std::size_t>((halves.low ^ std::rotl(halves.high, 32)) * 0x9E3779B97F4A7C15ull);
}

std::atomic<const ClassRecord*>* ClassIndex::slotOf(Table& table, const UID& classID) const
{
    // At most a quarter of the slots are used, so the probe ends at a free one.
    for (std::size_t i = hashOf(classID) >> table.shift;; i = (i + 1) & table.mask) {
        const ClassRecord* record = table.slots[i].load(std::memory_order_acquire);
        if (record == nullptr || sameId(record->classID, classID))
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
    while (capacity < (m_live + 1) * 8)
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
    if (before == nullptr && (table->used + 1) * 4 > table->mask + 1) {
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

InstanceClasses::Table::Table(std::size_t capacity) : mask(capacity - 1), slots(std::make_unique<Slot[]>(capacity)) {}

InstanceClasses::InstanceClasses()
{
    m_tables.push_back(std::make_unique<Table>(16));
    m_table.store(m_tables.back().get(), std::memory_order_release);
}

InstanceClasses::~InstanceClasses() = default;

std::size_t InstanceClasses::homeOf(const Table& table, const void* instance)
{
    auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(instance));
    address = (address ^ (address >> 29)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(address >> 32) & table.mask;
}

ClassDescription* InstanceClasses::lookUp(const Table& table, const void* instance)
{
    // Bounded, as a change under way may move entries past the reader.
    std::size_t i = homeOf(table, instance);
    for (std::size_t n = 0; n <= table.mask; ++n, i = (i + 1) & table.mask) {
        const void* held = table.slots[i].instance.load(std::memory_order_acquire);
        if (held == nullptr)
            return nullptr;
        if (held == instance)
            return table.slots[i].description.load(std::memory_order_acquire);
    }
    return nullptr;
}

void InstanceClasses::place(Table& table, const void* instance, ClassDescription* description)
{
    std::size_t i = homeOf(table, instance);
    while (table.slots[i].instance.load(std::memory_order_relaxed) != nullptr)
        i = (i + 1) & table.mask;
    table.slots[i].description.store(description, std::memory_order_release);
    table.slots[i].instance.store(instance, std::memory_order_release);
}

void InstanceClasses::beginChange()
{
    // One writer, so no atomic increment. Every slot store after it releases,
    // so a reader that sees one sees the count odd (or past) when it reads
    // the count again.
    m_changes.store(m_changes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void InstanceClasses::endChange()
{
    m_changes.store(m_changes.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void InstanceClasses::grow()
{
    const Table& old = *m_table.load(std::memory_order_relaxed);
    auto table = std::make_unique<Table>((old.mask + 1) * 2);
    // From a free slot on, so that every run is read in probe order.
    std::size_t start = 0;
    while (old.slots[start].instance.load(std::memory_order_relaxed) != nullptr)
        ++start;
    for (std::size_t n = 0; n <= old.mask; ++n) {
        const Slot& slot = old.slots[(start + n) & old.mask];
        if (const void* instance = slot.instance.load(std::memory_order_relaxed))
            place(*table, instance, slot.description.load(std::memory_order_relaxed));
    }
    m_table.store(table.get(), std::memory_order_release);
    m_tables.push_back(std::move(table));
}

void InstanceClasses::add(const void* instance, ClassDescription* description)
{
    beginChange();
    if ((m_count + 1) * 2 > m_table.load(std::memory_order_relaxed)->mask + 1)
        grow();
    place(*m_table.load(std::memory_order_relaxed), instance, description);
    ++m_count;
    endChange();
}

ClassDescription* InstanceClasses::findWhileChangesHeld(const void* instance) const
{
    return m_count == 0 ? nullptr : lookUp(*m_table.load(std::memory_order_relaxed), instance);
}

ClassDescription* InstanceClasses::find(const void* instance) const
{
    for (;;) {
        const std::uint64_t before = m_changes.load(std::memory_order_acquire);
        if (before % 2 != 0) {
            std::this_thread::yield();
            continue;
        }
        ClassDescription* found = lookUp(*m_table.load(std::memory_order_acquire), instance);
        if (m_changes.load(std::memory_order_relaxed) == before)
            return found;
    }
}

ClassDescription* InstanceClasses::takeFirst(const void* instance)
{
    if (m_count == 0)
        return nullptr;
    Table& table = *m_table.load(std::memory_order_relaxed);
    const auto at = [&table](std::size_t i) { return table.slots[i].instance.load(std::memory_order_relaxed); };
    std::size_t hole = homeOf(table, instance);
    while (at(hole) != instance) {
        if (at(hole) == nullptr)
            return nullptr;
        hole = (hole + 1) & table.mask;
    }
    beginChange();
    ClassDescription* taken = table.slots[hole].description.load(std::memory_order_relaxed);
    // Close the run up: a later entry moves into the hole unless its home
    // lies cyclically after the hole and not after the entry itself.
    for (std::size_t next = (hole + 1) & table.mask; at(next) != nullptr; next = (next + 1) & table.mask) {
        const std::size_t home = homeOf(table, at(next));
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays)
            continue;
        table.slots[hole].description.store(table.slots[next].description.load(std::memory_order_relaxed),
                                            std::memory_order_release);
        table.slots[hole].instance.store(at(next), std::memory_order_release);
        hole = next;
    }
    table.slots[hole].instance.store(nullptr, std::memory_order_release);
    table.slots[hole].description.store(nullptr, std::memory_order_release);
    --m_count;
    endChange();
    return taken;
}

void InstanceClasses::clear()
{
    beginChange();
    Table& table = *m_table.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i <= table.mask; ++i) {
        table.slots[i].instance.store(nullptr, std::memory_order_release);
        table.slots[i].description.store(nullptr, std::memory_order_release);
    }
    m_count = 0;
    endChange();
}

}  // namespace Zyn
