/*
 * Keeps one Atom per lower-cased name and resolves notification channels through these atoms.
 * AtomTable::getAtom lowers the name, hashes it and searches an open-addressed index under the
 * table's lock; a miss adds a new atom to both the owning list and the index. The process-wide
 * table is made on demand, and a generation counter tells each ConstAtomRef when its cached
 * subject came from an earlier table. ConstAtomRef::get takes gRefLock before the instance lock
 * and the table lock, so code holding either of those must not call it.
 */
#include "cloud/base/atom.h"

#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/signal_handler.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Zyn {

namespace {

// Holds the lock for one scope, or does nothing when given null. The lock is borrowed and must
// outlive the holder.
class TableLock {
public:
    explicit TableLock(ISyncObject* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->lock();
    }
    ~TableLock()
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    // A copy would unlock a second time.
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    ISyncObject* m_lock;
};

}  // namespace

// ---- Atom ----------------------------------------------------------------------

MetaClass& Atom::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newAtom, "Atom", nullptr);
    return record;
}

const MetaClass& Atom::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Atom::getMetaClass() const
{
    return metaClass();
}

Result Atom::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidAtom) {
        // The caller receives a reference of its own and has to release it.
        retain();
        *object = static_cast<IAtom*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* Atom::clone() const
{
    return new (std::nothrow) Atom(m_name);
}

bool Atom::equals(const Object& other) const
{
    if (!other.canCast(Atom::metaClass()))
        return this == &other;
    // The cast is valid only after the canCast test. Comparing the lengths first keeps memcmp
    // within both names.
    const auto& atom = static_cast<const Atom&>(other);
    return m_length == atom.m_length &&
           std::memcmp(m_name.chars(), atom.m_name.chars(), static_cast<std::size_t>(m_length)) == 0;
}

std::uint32_t Atom::getHashCode(std::uint32_t size) const
{
    // Without the top bit the hash also fits a signed 32-bit integer. Size 0 returns it whole,
    // which avoids a division by zero.
    const std::uint32_t hash = hashClassName(m_name.chars()) & 0x7FFFFFFFu;
    return size != 0 ? hash % size : hash;
}

Object* newAtom()
{
    return new (std::nothrow) Atom;
}

// ---- AtomTable -----------------------------------------------------------------

namespace {

// Guards gInstance. The table's destructor takes it too, so a table must not be destroyed by a
// thread that holds it.
std::mutex gInstanceLock;
AtomTable* gInstance = nullptr;
// Tables made so far; a ConstAtomRef's subject belongs to one of them.
std::atomic<std::uint32_t> gGeneration{0};
// Shared by all ConstAtomRefs, and needed only when a cached subject is missing or outdated.
std::mutex gRefLock;

}  // namespace

AtomTable::AtomTable() : m_lock(LocalClassFactory::createInstance(kClassLock))
{
    m_atoms.setOwnsObjects(true);
}

AtomTable::~AtomTable()
{
    // The process-wide table, released by the kernel: a later use makes a new one.
    const std::lock_guard<std::mutex> guard(gInstanceLock);
    // A separate table made by newAtomTable must leave the process-wide pointer alone.
    if (gInstance == this)
        gInstance = nullptr;
}

MetaClass& AtomTable::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newAtomTable, "AtomTable", nullptr);
    return record;
}

const MetaClass& AtomTable::metaClass()
{
    return metaClassRecord();
}

const MetaClass& AtomTable::getMetaClass() const
{
    return metaClass();
}

Result AtomTable::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidAtomTable) {
        retain();
        *object = static_cast<IAtomTable*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

namespace {

// Names up to this many bytes are lower-cased on the stack.
constexpr std::size_t kShortName = 64;
// Must be a power of two: the probes use size - 1 as a bit mask, and growth by doubling keeps that
// true.
constexpr std::size_t kFirstSlots = 64;

}  // namespace

// Probes linearly from the hash's slot until a free one ends the search. With 64 slots, hash 130
// starts at 130 & 63 = 2 and goes on to 3, wrapping from 63 to 0. The loop ends because addIndexed
// leaves at least half of the slots free. The caller must hold the table's lock.
Atom* AtomTable::findIndexed(std::string_view name, std::uint64_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask; m_slots[i].atom != nullptr; i = (i + 1) & mask) {
        if (m_slots[i].hash != hash)
            continue;
        // Stops at the end of a shorter name: a hash shared by two names
        // never reads past either.
        // The caller retains the atom it finds: fetch it while the names compare.
        __builtin_prefetch(m_slots[i].atom);
        const char* known = m_slots[i].name;
        // The zero test rejects longer names: looking for "cat", the stored "category" matches in
        // three bytes, but its fourth is 'e'.
        if (std::strncmp(known, name.data(), name.size()) == 0 && known[name.size()] == '\0')
            return m_slots[i].atom;
    }
    return nullptr;
}

namespace {

// Into the first free slot of its probe; the slots are never full.
template <class Slot>
void placeSlot(std::vector<Slot>& slots, const Slot& slot)
{
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
    while (slots[at].atom != nullptr)
        at = (at + 1) & mask;
    slots[at] = slot;
}

}  // namespace

bool AtomTable::addIndexed(Atom* atom, std::uint64_t hash)
{
    // Grows before the index would be more than half full: with 64 slots the 33rd atom gives 66 >
    // 64 and doubles them to 128. An empty index takes this path too.
    if ((m_indexed + 1) * 2 > m_slots.size()) {
        std::vector<Index_slot> grown;
        try {
            grown.resize(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
        } catch (const std::bad_alloc&) {
            // The old slots are untouched so far, so the index stays usable after a failure.
            return false;
        }
        // The mask changes with the size, so the slots have to be placed anew instead of copied by
        // position.
        for (const Index_slot& slot : m_slots)
            if (slot.atom != nullptr)
                placeSlot(grown, slot);
        m_slots.swap(grown);
    }
    // The slot borrows the atom's own text, which stays valid as long as the atom keeps its name
    // and stays in the list.
    placeSlot(m_slots, Index_slot{hash, atom, atom->getName().chars()});
    ++m_indexed;
    return true;
}

IAtom* AtomTable::getAtom(const char* name)
{
    // ASCII letters only, as isupper and tolower do in the "C" locale:
    // bytes above 127 keep their case.
    const std::size_t size = name != nullptr ? std::strlen(name) : 0;
    char shortName[kShortName];
    std::string longName;
    char* lowered = shortName;
    // A name of 63 bytes still fits the stack buffer with its terminating zero; one of 64 goes to
    // the string.
    if (size >= kShortName) {
        longName.resize(size);
        lowered = longName.data();
    }
    for (std::size_t i = 0; i < size; ++i) {
        const char c = name[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lowered[size] = '\0';
    const std::string_view key(lowered, size);
    if (!m_lock)
        return nullptr;
    // Lower-casing and hashing touch only local data and are done before the lock is taken.
    const std::uint64_t hash = std::hash<std::string_view>{}(key);
    const TableLock holder(m_lock.get());
    if (Atom* known = findIndexed(key, hash)) {
        // Retained while the lock is still held.
        known->retain();
        return known;
    }
    auto* found = new (std::nothrow) Atom(CString(lowered));
    if (found == nullptr)
        return nullptr;
    // An empty name for a non-empty key means that the text was not stored; such an atom would
    // never match its key.
    if (size != 0 && found->getName().isEmpty()) {
        found->release();
        return nullptr;
    }
    if (!m_atoms.add(found)) {
        found->release();
        return nullptr;
    }
    if (!addIndexed(found, hash)) {
        // Undoes the add. An atom in the list but not in the index would not be found, and the
        // next call would make a second one for the same name.
        m_atoms.remove(found);
        found->release();
        return nullptr;
    }
    // The first reference stays with the list; this one is the caller's.
    found->retain();
    return found;
}

std::int32_t AtomTable::atomCount() const
{
    const TableLock holder(m_lock.get());
    return m_atoms.count();
}

AtomTable* AtomTable::instance()
{
    const std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance == nullptr) {
        gInstance = new (std::nothrow) AtomTable;
        if (gInstance != nullptr) {
            Kernel::instance().addObjectToRelease(gInstance, true);
            // Counted while the instance lock is held. The first table is generation 1, so a
            // ConstAtomRef that starts at 0 cannot match it.
            gGeneration.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    return gInstance;
}

std::uint32_t AtomTable::generation()
{
    return gGeneration.load(std::memory_order_acquire);
}

Object* newAtomTable()
{
    return new (std::nothrow) AtomTable;
}

// ---- ConstAtomRef --------------------------------------------------------------

ISubject* ConstAtomRef::get() const
{
    // The generation first: the subject stored before it is the one read.
    if (m_generation.load(std::memory_order_acquire) == AtomTable::generation())
        if (ISubject* subject = m_subject.load(std::memory_order_acquire))
            return subject;
    // Looked up again in a table made after a module unload released the
    // one the subject came from, whose observers are gone with it.
    const std::lock_guard<std::mutex> guard(gRefLock);
    AtomTable* table = AtomTable::instance();
    // Read after instance(), which may have just made a table and raised the count.
    const std::uint32_t generation = AtomTable::generation();
    ISubject* subject = m_subject.load(std::memory_order_acquire);
    // Another thread may have resolved the name while this one waited for the lock.
    if (subject != nullptr && m_generation.load(std::memory_order_acquire) == generation)
        return subject;
    IAtom* atom = table != nullptr ? table->getAtom(m_name) : nullptr;
    if (atom == nullptr)
        return nullptr;
    // The lookup's reference stays with the record, so the subject outlives the table.
    subject = static_cast<Atom*>(atom)->asSubject();
    // The subject is stored before its generation, so a reader that sees the new generation also
    // sees the subject that belongs to it.
    m_subject.store(subject, std::memory_order_release);
    m_generation.store(generation, std::memory_order_release);
    return subject;
}

// Delivers on the calling thread and leaves the message's reference with the caller, unlike
// announce.
void Subject::signal(const SignalSource& source, Message* message)
{
    if (ISubject* subject = source.get())
        subject->signal(message);
}

void Subject::announce(const SignalSource& source, Message* message)
{
    if (message == nullptr)
        return;
    ISubject* subject = source.get();
    if (subject == nullptr) {
        // Ownership has already passed to this function, so the message is released even when
        // nobody can receive it.
        message->release();
    } else if (Threads::isMainThread()) {
        subject->signal(message);
        // signal leaves the reference here, whereas deferSignal below takes it over.
        message->release();
    } else {
        subject->deferSignal(message);
    }
}

void Subject::addObserver(IUnknown* object, IObserver* observer)
{
    // The Zyn:: qualifier is needed: without it the call would name this member itself and
    // recurse.
    Zyn::addObserver(object, observer);
}

void Subject::removeObserver(IUnknown* object, IObserver* observer)
{
    Zyn::removeObserver(object, observer);
}

void ChannelObserver::setObserving(bool on)
{
    // Keeps a repeated call from registering the observer twice or removing it twice.
    if (m_observing == on)
        return;
    AtomTable* table = AtomTable::instance();
    IAtom* atom = table != nullptr ? table->getAtom(m_name) : nullptr;
    IUnknown* channel = atom != nullptr ? static_cast<Atom*>(atom)->asUnknown() : nullptr;
    if (m_observing)
        Subject::removeObserver(channel, m_observer);
    m_observing = on;
    if (on)
        Subject::addObserver(channel, m_observer);
    // Gives back getAtom's reference; the table's list keeps its own.
    if (atom != nullptr)
        atom->release();
}

}  // namespace Zyn
