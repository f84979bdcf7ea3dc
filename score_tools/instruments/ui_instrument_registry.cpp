// The process-wide instrument lists: one slot per list, each built once under
// its own lock by the first call that finds it unbuilt.
#include "score_tools/instruments/ui_instrument_list.h"

#include <atomic>
#include <mutex>

namespace {

enum class Slot_id {
    legacy,
    builtin,
    vst_instruments,
    user_presets,
    vst_library_first,  // kinds 7..14, one slot each
    rewire = vst_library_first + 8,
    midi,
    count
};

constexpr std::int32_t kFirstVstLibraryKind = 7;
constexpr std::int32_t kLastVstLibraryKind = 14;

void readShippedList(UI_instrument_list& list, std::int32_t kind)
{
    loadPacketList(list, kind, true);
}

struct Slot {
    std::mutex m_lock;
    std::atomic<bool> m_built{false};
    UI_instrument_list_builder m_builder = nullptr;
    std::int32_t m_kind = 0;  // what the builder is told
    UI_instrument_list m_list;  // written only under the lock while unbuilt
};

struct Registry {
    Slot m_slots[static_cast<int>(Slot_id::count)];

    Registry()
    {
        slot(Slot_id::legacy).m_kind = kLegacyListKind;
        slot(Slot_id::legacy).m_builder = readShippedList;
        slot(Slot_id::builtin).m_kind = kBuiltinListKind;
        slot(Slot_id::builtin).m_builder = readShippedList;
        slot(Slot_id::vst_instruments).m_kind = 5;
        slot(Slot_id::user_presets).m_kind = 6;
        for (std::int32_t k = kFirstVstLibraryKind; k <= kLastVstLibraryKind; ++k)
            m_slots[static_cast<int>(Slot_id::vst_library_first) + k - kFirstVstLibraryKind].m_kind = k;
        slot(Slot_id::rewire).m_kind = 17;
        slot(Slot_id::midi).m_kind = 18;
    }
    Slot& slot(Slot_id id) { return m_slots[static_cast<int>(id)]; }
};

Registry& registry()
{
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
    if (kind >= kFirstVstLibraryKind && kind <= kLastVstLibraryKind)
        return static_cast<Slot_id>(static_cast<int>(Slot_id::vst_library_first) + kind - kFirstVstLibraryKind);
    if (UI_instrument_list::isMidiKind(kind))
        return Slot_id::midi;
    return Slot_id::builtin;
}

const UI_instrument_list& obtain(Slot_id id)
{
    Slot& slot = registry().slot(id);
    if (slot.m_built.load(std::memory_order_acquire))
        return slot.m_list;
    std::lock_guard<std::mutex> guard(slot.m_lock);
    if (!slot.m_built.load(std::memory_order_relaxed) && slot.m_builder != nullptr) {
        UI_instrument_list fresh;
        slot.m_builder(fresh, slot.m_kind);
        if (fresh.isBuilt()) {
            slot.m_list = std::move(fresh);
            slot.m_built.store(true, std::memory_order_release);
        }
    }
    return slot.m_built.load(std::memory_order_relaxed) ? slot.m_list : emptyList();
}

}  // namespace

const UI_instrument_list& UI_instrument_list::ifBuilt(std::int32_t kind)
{
    Slot& slot = registry().slot(slotOfKind(kind));
    return slot.m_built.load(std::memory_order_acquire) ? slot.m_list : emptyList();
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
    slot.m_builder = builder;
}

bool UI_instrument_list::findBuiltinByImportName(ustring_view name, UI_instrument_entry& out)
{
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
