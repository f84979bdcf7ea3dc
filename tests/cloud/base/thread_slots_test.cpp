/*
 * Checks thread-local slots with destructors, the class factory's lock, generated identifier text
 * and the conversion of COM variants. The slot tests share one log under a mutex: destructors
 * append to it from whichever thread runs them, and takeSeen hands it over and empties it, so each
 * expectation covers only what happened since the previous one. The remaining tests use local
 * state alone.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/com_values.h"
#include "cloud/base/object.h"
#include "cloud/base/sync_object.h"
#include "cloud/base/thread_slots.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace thread_slots_test {

using namespace Zyn;

// What the destructors saw, in order, from any thread.
std::mutex g_seenLock;
std::vector<std::string> g_seen;

// The value must be a C string. The prefix tells which slot's destructor ran, so the log shows
// order as well as content.
void recordFirst(void* value)
{
    const std::lock_guard<std::mutex> hold(g_seenLock);
    g_seen.push_back(std::string("first:") + static_cast<const char*>(value));
}

void recordSecond(void* value)
{
    const std::lock_guard<std::mutex> hold(g_seenLock);
    g_seen.push_back(std::string("second:") + static_cast<const char*>(value));
}

std::vector<std::string> takeSeen()
{
    const std::lock_guard<std::mutex> hold(g_seenLock);
    return std::exchange(g_seen, {});
}

TEST(ThreadSlots, CleanupRunsTheCallingThreadsDestructorsInOrder)
{
    // Drops anything an earlier test left in the shared log.
    takeSeen();
    const std::uint32_t first = allocateThreadSlot(recordFirst);
    const std::uint32_t plain = allocateThreadSlot(nullptr);
    const std::uint32_t second = allocateThreadSlot(recordSecond);
    ASSERT_NE(first, platform::kInvalidTlsSlot);
    ASSERT_NE(plain, platform::kInvalidTlsSlot);
    ASSERT_NE(second, platform::kInvalidTlsSlot);
    static char mainValue[] = "main";
    static char threadValue[] = "thread";
    static char plainValue[] = "plain";
    // The main thread's values are there to show that the worker's cleanup leaves other threads
    // alone.
    platform::tlsSetValue(first, mainValue);
    platform::tlsSetValue(second, mainValue);

    std::thread worker([&] {
        platform::tlsSetValue(first, threadValue);
        platform::tlsSetValue(plain, plainValue);  // no destructor: ignored
        platform::tlsSetValue(second, threadValue);
        // Called explicitly, and the log must then hold one entry per slot with a destructor:
        // cleanup clears no values, yet the thread's exit adds no second call.
        cleanupThreadSlots();
        // The values stay set.
        EXPECT_EQ(platform::tlsGetValue(first), threadValue);
    });
    worker.join();
    // Entries follow the order in which the slots were allocated, and the slot without a
    // destructor leaves none.
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"first:thread", "second:thread"}));

    // Freeing destroys only the calling thread's value, then frees the index.
    EXPECT_TRUE(freeThreadSlot(first));
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"first:main"}));
    // The index was given back by the call above, so a second free reports failure and calls
    // nothing.
    EXPECT_FALSE(freeThreadSlot(first));
    cleanupThreadSlots();
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"second:main"}));

    // Cleanup left "main" in the slot, and freeing would pass it to the destructor again; clearing
    // it first prevents that.
    platform::tlsSetValue(second, nullptr);
    EXPECT_TRUE(freeThreadSlot(second));  // a null value calls nothing
    EXPECT_TRUE(freeThreadSlot(plain));
    EXPECT_TRUE(takeSeen().empty());
}

// A destructor that frees its own slot while the registry runs it.
std::uint32_t g_selfFreeingSlot = platform::kInvalidTlsSlot;

void freeOwnSlot(void*)
{
    // Cleared first, so that freeThreadSlot finds no value and does not call this destructor again
    // from within itself.
    platform::tlsSetValue(g_selfFreeingSlot, nullptr);
    freeThreadSlot(g_selfFreeingSlot);
    recordFirst(const_cast<char*>("freed"));
}

TEST(ThreadSlots, DestructorMayFreeItsOwnSlot)
{
    takeSeen();
    g_selfFreeingSlot = allocateThreadSlot(freeOwnSlot);
    ASSERT_NE(g_selfFreeingSlot, platform::kInvalidTlsSlot);
    static char value[] = "v";
    platform::tlsSetValue(g_selfFreeingSlot, value);
    cleanupThreadSlots();
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"first:freed"}));
    // The slot is gone, so a second pass has nothing to run.
    cleanupThreadSlots();
    EXPECT_TRUE(takeSeen().empty());
}

TEST(LocalClassFactory, LockIsReentrantAndCounted)
{
    AutoPtr<ISyncObject> lock(LocalClassFactory::createInstance(kClassLock));
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->lock(), kResultOk);
    EXPECT_EQ(lock->tryLock(), kResultOk);  // the holder may take it again
    // Starts as success, so the refusal expected below must come from tryLock itself.
    Result other = kResultOk;
    // Needs another thread, because the holder's own tryLock would succeed.
    std::thread([&] { other = lock->tryLock(); }).join();
    EXPECT_EQ(other, kResultFalse);
    // Two takes need two unlocks; only then can another thread get the lock.
    EXPECT_EQ(lock->unlock(), kResultOk);
    EXPECT_EQ(lock->unlock(), kResultOk);
    // Taken and given back on the same thread, since the lock belongs to the thread that holds it.
    std::thread([&] {
        other = lock->tryLock();
        if (other == kResultOk)
            lock->unlock();
    }).join();
    EXPECT_EQ(other, kResultOk);
    EXPECT_EQ(lock->signal(), kResultNotImplemented);
    EXPECT_EQ(lock->wait(0), kResultNotImplemented);
    // An interface id is not a class id, so the factory has nothing to create and returns null.
    EXPECT_EQ(LocalClassFactory::createInstance(kIidSyncObject), nullptr);
}

TEST(NewUidText, BracedUpperCaseVersionFourAndNewEachCall)
{
    std::set<std::u16string> seen;
    for (int i = 0; i < 32; ++i) {
        const String text = newUIDText();
        const std::u16string units(text.view());
        // Two braces, 32 hex digits and four hyphens make 38. An assertion, because the fixed
        // positions below index into the text.
        ASSERT_EQ(units.size(), 38u);
        EXPECT_EQ(units.front(), u'{');
        EXPECT_EQ(units.back(), u'}');
        for (std::size_t position = 1; position < 37; ++position) {
            const char16_t c = units[position];
            // Groups of 8, 4, 4, 4 and 12 digits after the opening brace: digits fill 1 to 8, so
            // the first hyphen is at 9, and the next ones at 14, 19 and 24.
            if (position == 9 || position == 14 || position == 19 || position == 24)
                EXPECT_EQ(c, u'-');
            else
                EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << position;
        }
        // The first digit of the third group, just after the hyphen at 14, holds the version.
        EXPECT_EQ(units[15], u'4');
        seen.insert(units);
    }
    EXPECT_EQ(seen.size(), 32u) << "a different value each call";
}

TEST(ComVariant, ConvertsTheSupportedTypes)
{
    std::int32_t number = -7;
    std::int16_t truth = kVariantTrue;
    char16_t units[] = u"text";
    Bstr bstr = units;
    // The test holds the single reference, and each count of 1 below is measured against it.
    Object* object = newPlainObject();
    IUnknown* unknown = object->asUnknown();
    ComVariant inner;
    inner.type = kVtI4;
    inner.i4 = 12;
    ComVariant nullTarget;
    nullTarget.type = kVtVariant | kVtByRef;
    nullTarget.variantRef = nullptr;

    struct Case {
        const char* name;
        ComVariant value;
        bool ok;
        std::uint16_t kind;
        std::int64_t integer;
    };
    // Sets the type first, then lets the setter fill the one union member that belongs to it.
    const auto make = [](std::uint16_t type, auto setter) {
        ComVariant v;
        v.type = type;
        setter(v);
        return v;
    };
    // Null references differ by type: a null integer reference converts to 0, while a null variant
    // reference fails. Likewise kVtNull succeeds with an empty result, but kVtEmpty is refused.
    // True becomes -1, not 1.
    const Case cases[] = {
        {"null", make(kVtNull, [](ComVariant&) {}), true, Variant::kEmpty, 0},
        {"empty", make(kVtEmpty, [](ComVariant&) {}), false, Variant::kEmpty, 0},
        {"i4", make(kVtI4, [](ComVariant& v) { v.i4 = -5; }), true, Variant::kInt, -5},
        {"i4 ref", make(kVtI4 | kVtByRef, [&](ComVariant& v) { v.i4Ref = &number; }), true, Variant::kInt, -7},
        {"i4 null ref", make(kVtI4 | kVtByRef, [](ComVariant& v) { v.i4Ref = nullptr; }), true, Variant::kInt, 0},
        {"false", make(kVtBool, [](ComVariant& v) { v.boolean = kVariantFalse; }), true, Variant::kInt, 0},
        {"true", make(kVtBool, [](ComVariant& v) { v.boolean = kVariantTrue; }), true, Variant::kInt, -1},
        {"true ref", make(kVtBool | kVtByRef, [&](ComVariant& v) { v.booleanRef = &truth; }), true, Variant::kInt, -1},
        {"variant ref", make(kVtVariant | kVtByRef, [&](ComVariant& v) { v.variantRef = &inner; }), true, Variant::kInt,
         12},
        {"variant null ref", nullTarget, false, Variant::kEmpty, 0},
        {"variant by value", make(kVtVariant, [](ComVariant&) {}), false, Variant::kEmpty, 0},
        {"other type", make(5, [](ComVariant& v) { v.raw = 1; }), false, Variant::kEmpty, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Variant target;
        target.takeObject(object);  // a held reference the conversion releases
        EXPECT_EQ(fromComVariant(target, c.value), c.ok);
        EXPECT_EQ(target.kind(), c.kind);
        EXPECT_EQ(target.intValue(), c.integer);
        // Holds for the failing rows too: a refused conversion still empties the target and drops
        // the object it held.
        EXPECT_EQ(object->referenceCount(), 1);
    }

    Variant byValue;
    Variant byReference;
    ComVariant text;
    text.type = kVtBstr;
    text.bstr = bstr;
    ComVariant textRef;
    textRef.type = kVtBstr | kVtByRef;
    // Points at the pointer, not at the characters, so the conversion has one more level to follow
    // than by value.
    textRef.bstrRef = &bstr;
    ASSERT_TRUE(fromComVariant(byValue, text));
    ASSERT_TRUE(fromComVariant(byReference, textRef));
    EXPECT_TRUE(byValue == byReference);
    EXPECT_TRUE(byValue.isShared());
    units[0] = u'n';  // the variant holds a copy
    EXPECT_EQ(byReference.asString().view(), u"text");

    ComVariant dispatch;
    dispatch.type = kVtDispatch;
    dispatch.unknown = unknown;
    Variant scripted;
    ASSERT_TRUE(fromComVariant(scripted, dispatch));
    EXPECT_EQ(scripted.kind(), Variant::kObject);
    // The variant takes no reference of its own, so the count stays at 1 and the object pointer in
    // it is good only while the test's reference lasts.
    EXPECT_FALSE(scripted.isShared());
    EXPECT_EQ(scripted.objectValue(), static_cast<IScriptObject*>(object));
    EXPECT_EQ(object->referenceCount(), 1);
    object->release();
}

}  // namespace thread_slots_test
