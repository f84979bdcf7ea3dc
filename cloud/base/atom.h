#pragma once
// Atoms: the one framework object per 8-bit name, so that atoms compare by
// pointer and serve as subjects of notifications under that name.
// Zyn::AtomTable hands them out (names lower-cased in ASCII), the
// process-wide table lives on the kernel's unload list, and
// Zyn::ConstAtomRef looks its name up there once. Any thread.

#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/object_hash_table.h"
#include "cloud/base/object_list.h"
#include "cloud/base/sync_object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidAtom = iidFromText("{7CD01493-C527-41B4-8EA2-60EBAB644FE0}");
inline constexpr Iid kIidAtomTable = iidFromText("{FC1D6474-13C6-492B-A521-CA4EDC7924D9}");

class IAtom : public IUnknown {
public:
    virtual const CString& getName() const = 0;

protected:
    ~IAtom() = default;
};

class IAtomTable : public IUnknown {
public:
    // Retained for the caller; null only when a new atom cannot be made.
    virtual IAtom* getAtom(const char* name) = 0;

protected:
    ~IAtomTable() = default;
};

class Atom : public Object, public IAtom {
public:
    explicit Atom(const CString& name = CString()) : m_name(name), m_length(m_name.length()) {}

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // Same name, in no table.
    Object* clone() const override;
    // Another atom of the same bytes; any other object only when it is this one.
    bool equals(const Object& other) const override;
    // The class-name hash of the name, top bit cleared, modulo the size.
    std::uint32_t getHashCode(std::uint32_t size) const override;

    const CString& getName() const override { return m_name; }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    CString m_name;
    // Compared first: most atoms of one bucket differ in length.
    std::int32_t m_length;
};

class AtomTable : public Object, public IAtomTable {
public:
    AtomTable();
    ~AtomTable() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;

    IAtom* getAtom(const char* name) override;
    std::int32_t atomCount() const;

    // The process-wide table, created on first use by any thread and
    // released at module unload; null when memory runs out.
    static AtomTable* instance();
    // Counts the process-wide tables made: a new one after an unload.
    static std::uint32_t generation();

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    // One atom of the index under the 64-bit hash of its name, with the
    // atom's own (fixed) name text, so that a look-up reads the name and the
    // atom side by side.
    struct Index_slot {
        std::uint64_t hash = 0;
        Atom* atom = nullptr;
        const char* name = nullptr;
    };

    Atom* findIndexed(std::string_view name, std::uint64_t hash) const;
    // False when the index cannot grow.
    bool addIndexed(Atom* atom, std::uint64_t hash);

    AutoPtr<ISyncObject> m_lock;
    // Owns one reference to every atom; the index shares them.
    ObjectList m_atoms;
    // Open addressing, at most half full, so that a look-up reads one slot,
    // then the name and the atom it finds; atoms are never taken out one by one.
    std::vector<Index_slot> m_slots;
    std::size_t m_indexed = 0;
};

// A cached subject interface and a name, looked up in the process-wide table
// on first use and again once a new table replaced it; meant for statics.
// The reference is the table's to outlive.
class ConstAtomRef {
public:
    explicit constexpr ConstAtomRef(const char* name) : m_name(name) {}
    ConstAtomRef(const ConstAtomRef&) = delete;
    ConstAtomRef& operator=(const ConstAtomRef&) = delete;

    // Null when the atom cannot be made.
    ISubject* get() const;
    const char* name() const { return m_name; }

private:
    mutable std::atomic<ISubject*> m_subject{nullptr};
    // The table generation m_subject was found in.
    mutable std::atomic<std::uint32_t> m_generation{0};
    const char* m_name;
};

// A named signal channel's sender: the channel name and its subject, resolved once.
using SignalSource = ConstAtomRef;

// A named signal channel's receiver; the subject is resolved at every change.
class ChannelObserver {
public:
    ChannelObserver(const char* name, IObserver* observer) : m_name(name), m_observer(observer) {}
    ChannelObserver(const ChannelObserver&) = delete;
    ChannelObserver& operator=(const ChannelObserver&) = delete;

    // Nothing when the flag already equals on; otherwise removed first when
    // observing, then added when on.
    void setObserving(bool on);
    bool isObserving() const { return m_observing; }

private:
    const char* m_name;
    IObserver* m_observer;
    bool m_observing = false;
};

// Subject operations through an object's ISubject; an object without one,
// or a channel without a subject, is left alone.
struct Subject {
    static void signal(const SignalSource& source, Message* message);
    // Takes over the message's reference: delivered at once on the main
    // thread, deferred to it from any other.
    static void announce(const SignalSource& source, Message* message);
    static void addObserver(IUnknown* object, IObserver* observer);
    static void removeObserver(IUnknown* object, IObserver* observer);
};

Object* newAtom();
Object* newAtomTable();

}  // namespace Zyn
