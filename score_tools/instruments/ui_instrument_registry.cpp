// The process-wide instrument lists: one slot per list, each built once under
// its own lock by the first call that finds it unbuilt. A refill publishes a
// fresh list; the lists it replaces stay alive for the references handed out.
#include "score_tools/instruments/ui_instrument_list.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Keeps one slot per instrument list and hands out references to finished lists. A request maps
// its kind to a slot and reads the published pointer without a lock; only when that is null does
// it take the slot's lock, run the builder and publish the result. Published lists are neither
// changed nor freed, which is what lets readers go on without a lock. Builders must be registered
// before the first request.
enum class Slot_id {
    legacy,
    builtin,
    vst_instruments,
    user_presets,
    vst_library_first,  // kinds 7..14, one slot each
    // The eight library kinds take values 4 to 11, so this is 12, midi is 13 and count is 14, the
    // size of the slot array.
    rewire = vst_library_first + 8,
    midi,
    count
};

constexpr std::int32_t kFirstVstLibraryKind = 7;
constexpr std::int32_t kLastVstLibraryKind = 14;

// Passes true for soundsOnly, so the registry's legacy and built-in lists hold only entries with
// sounds enabled.
void readShippedList(UI_instrument_list& list, std::int32_t kind)
{
    loadPacketList(list, kind, true);
}

// The mutex and the atomic make a slot impossible to copy or move, so slots live in a fixed array
// and are used by reference.
struct Slot {
    std::mutex m_lock;
    // The published list; null while unbuilt. Set only under the lock.
    std::atomic<const UI_instrument_list*> m_current{nullptr};
    // While this is null, requests for the list get the shared empty list, unless a refill has
    // published one.
    UI_instrument_list_builder m_builder = nullptr;
    std::int32_t m_kind = 0;  // what the builder is told
    // Every list ever published, never freed: a reader may still hold one.
    std::vector<std::unique_ptr<UI_instrument_list>> m_published;

    // Under the lock. An empty list leaves the slot unbuilt.
    void publish(std::unique_ptr<UI_instrument_list> fresh)
    {
        // An empty result also withdraws a list published earlier; readers that hold it are
        // unaffected, as m_published still owns it.
        if (!fresh->isBuilt()) {
            m_current.store(nullptr, std::memory_order_release);
            return;
        }
        // The slot takes ownership before the pointer becomes visible. The release store pairs
        // with the acquire load of lock-free readers, so whoever sees the pointer also sees the
        // filled list. Growth of the vector moves only the owning pointers, not the lists.
        m_published.push_back(std::move(fresh));
        m_current.store(m_published.back().get(), std::memory_order_release);
    }
};

struct Registry {
    Slot m_slots[static_cast<int>(Slot_id::count)];

    Registry()
    {
        slot(Slot_id::legacy).m_kind = kLegacyListKind;
        slot(Slot_id::legacy).m_builder = readShippedList;
        slot(Slot_id::builtin).m_kind = kBuiltinListKind;
        slot(Slot_id::builtin).m_builder = readShippedList;
        // From here on slots get a kind but no builder; those come through setListBuilder.
        slot(Slot_id::vst_instruments).m_kind = 5;
        slot(Slot_id::user_presets).m_kind = 6;
        for (std::int32_t k = kFirstVstLibraryKind; k <= kLastVstLibraryKind; ++k)
            m_slots[static_cast<int>(Slot_id::vst_library_first) + k - kFirstVstLibraryKind].m_kind = k;
        slot(Slot_id::rewire).m_kind = 17;
        // Kinds 18 to 21 share this slot, so its builder is told 18 whichever of them was asked
        // for.
        slot(Slot_id::midi).m_kind = 18;
    }
    Slot& slot(Slot_id id) { return m_slots[static_cast<int>(id)]; }
};

Registry& registry()
{
    // A local static is constructed once, on first use, even when several threads arrive together.
    static Registry instance;
    return instance;
}

const UI_instrument_list& emptyList()
{
    static const UI_instrument_list empty;
    return empty;
}

Slot_id slotOfKind(std::int32_t kind)
{
    switch (kind) {
    case kLegacyListKind:
        return Slot_id::legacy;
    case 5:
        return Slot_id::vst_instruments;
    case 6:
        return Slot_id::user_presets;
    case 17:
        return Slot_id::rewire;
    default:
        break;
    }
    // Kind 10, for example, gives 4 + 10 - 7 = 7, the fourth library slot.
    if (kind >= kFirstVstLibraryKind && kind <= kLastVstLibraryKind)
        return static_cast<Slot_id>(static_cast<int>(Slot_id::vst_library_first) + kind - kFirstVstLibraryKind);
    if (UI_instrument_list::isMidiKind(kind))
        return Slot_id::midi;
    // Every kind without a slot of its own ends here, so 1 and 22 give the built-in list just as 3
    // does.
    return Slot_id::builtin;
}

const UI_instrument_list& obtain(Slot_id id)
{
    Slot& slot = registry().slot(id);
    if (const UI_instrument_list* current = slot.m_current.load(std::memory_order_acquire))
        return *current;
    // The builder runs with this lock held, and the mutex is not recursive, so a builder must not
    // request the list it is building.
    std::lock_guard<std::mutex> guard(slot.m_lock);
    // Checked again because another thread may have built the list while this one waited. Relaxed
    // order is enough here, since the mutex already orders the writes.
    if (slot.m_current.load(std::memory_order_relaxed) == nullptr && slot.m_builder != nullptr) {
        auto fresh = std::make_unique<UI_instrument_list>();
        slot.m_builder(*fresh, slot.m_kind);
        slot.publish(std::move(fresh));
    }
    const UI_instrument_list* current = slot.m_current.load(std::memory_order_relaxed);
    return current != nullptr ? *current : emptyList();
}

}  // namespace

const UI_instrument_list& UI_instrument_list::ifBuilt(std::int32_t kind)
{
    const UI_instrument_list* current = registry().slot(slotOfKind(kind)).m_current.load(std::memory_order_acquire);
    return current != nullptr ? *current : emptyList();
}

void UI_instrument_list::refill(std::int32_t kind, const std::function<void(UI_instrument_list&)>& fill)
{
    Slot& slot = registry().slot(slotOfKind(kind));
    // Held during the fill too, so fill must not request this list or refill it. If fill throws,
    // nothing is published and the former list stays current.
    std::lock_guard<std::mutex> guard(slot.m_lock);
    auto fresh = std::make_unique<UI_instrument_list>();
    fill(*fresh);
    slot.publish(std::move(fresh));
}

const UI_instrument_list& UI_instrument_list::listOfKind(std::int32_t kind)
{
    return obtain(slotOfKind(kind));
}

const UI_instrument_list& UI_instrument_list::legacy()
{
    return obtain(Slot_id::legacy);
}

const UI_instrument_list& UI_instrument_list::builtin()
{
    return obtain(Slot_id::builtin);
}

const UI_instrument_list& UI_instrument_list::midiChannels()
{
    return obtain(Slot_id::midi);
}

const UI_instrument_list& UI_instrument_list::rewireChannels()
{
    return obtain(Slot_id::rewire);
}

const UI_instrument_list& UI_instrument_list::vstInstruments()
{
    return obtain(Slot_id::vst_instruments);
}

const UI_instrument_list& UI_instrument_list::userPresets()
{
    return obtain(Slot_id::user_presets);
}

const UI_instrument_list& UI_instrument_list::vstLibraryPresets(std::int32_t kind)
{
    return listOfKind(kind);
}

void UI_instrument_list::setListBuilder(std::int32_t kind, UI_instrument_list_builder builder)
{
    Slot& slot = registry().slot(slotOfKind(kind));
    std::lock_guard<std::mutex> guard(slot.m_lock);
    // Affects later builds only; a list already published stays. The kind merely selects the slot,
    // so a builder registered for 20 is still told 18.
    slot.m_builder = builder;
}

bool UI_instrument_list::findBuiltinByImportName(ustring_view name, UI_instrument_entry& out)
{
    // The name is compared as given, neither trimmed nor lower-cased. When several entries share
    // it, the lowest id wins, as the map is walked in ascending order.
    for (const auto& [id, entry] : ifBuilt(kBuiltinListKind).m_entries) {
        for (const ustring& stored : entry.m_import_names) {
            if (stored == name) {
                out = entry;
                return true;
            }
        }
    }
    return false;
}
