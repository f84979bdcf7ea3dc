/*
 * Keeps one record for the process and hands out copies of its parts, each call under the same
 * lock. A dialog's read and its later write are two separate calls, so when two windows run the
 * same dialog, the later write replaces the whole part it covers.
 */
#include "ui-win32/dialogs/qeldialogmemory.h"

#include "ui-products/ui_products.h"

#include <mutex>

namespace {

constexpr std::int32_t kFirstArticulation = 3;  // "Staccato"

struct Dialog_memory {
    std::int32_t articulation = kFirstArticulation;
    ustring tweak;
    Go_to_texts go_to;
    Randomize_settings randomize;
    Special_flags clear_special = initialSpecialFlags();
    Part_setup_memory part_setup{0, 0, defaultInstrumentLibrary()};
};

// Not recursive: a function here that holds it must not call another that takes it.
std::mutex g_lock;

// Call only with g_lock held, and do not let the reference outlive the lock. The record is built
// on first use, so defaultInstrumentLibrary is not called during program start.
Dialog_memory& memory()
{
    static Dialog_memory kept;
    return kept;
}

}  // namespace

Special_flags initialSpecialFlags()
{
    Special_flags flags{};
    flags[kSpecialLowerVoice] = true;
    flags[kSpecialUpperVoice] = true;
    return flags;
}

std::int32_t rememberedArticulation()
{
    std::lock_guard<std::mutex> hold(g_lock);
    // The copy is made before hold releases the lock; the other getters rely on the same order.
    return memory().articulation;
}

void rememberArticulation(std::int32_t code)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().articulation = code;
}

ustring rememberedTweak()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return memory().tweak;
}

void rememberTweak(const ustring& text)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().tweak = text;
}

Go_to_texts rememberedGoTo()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return memory().go_to;
}

void rememberGoTo(const Go_to_texts& texts)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().go_to = texts;
}

Randomize_settings rememberedRandomize()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return memory().randomize;
}

void rememberRandomize(const Randomize_settings& settings)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().randomize = settings;
}

Special_flags rememberedClearSpecial()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return memory().clear_special;
}

void rememberClearSpecial(const Special_flags& flags)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().clear_special = flags;
}

Part_setup_memory partSetupMemory()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return memory().part_setup;
}

// Writes the tab alone, so the remembered instrument and library stay.
void rememberPartSetupTab(std::int32_t tab)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().part_setup.tab = tab;
}

// Both are set under one lock, so a reader never gets an instrument paired with another call's
// library.
void rememberPartSetupInstrument(std::int32_t library, std::uint32_t instrument)
{
    std::lock_guard<std::mutex> hold(g_lock);
    memory().part_setup.library = library;
    memory().part_setup.instrument = instrument;
}
