#include "cloud/plugins/duktape_engine.h"

#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_type.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/system/error_handler.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zyn {

namespace {

// Hidden keys (never seen by scripts, never passed to proxy traps).
#define NATIVE_KEY DUK_HIDDEN_SYMBOL("native")
#define TARGET_KEY DUK_HIDDEN_SYMBOL("target")
#define METHOD_KEY DUK_HIDDEN_SYMBOL("method")
#define CONTEXT_KEY DUK_HIDDEN_SYMBOL("context")

// UTF-16 units as the engine's 8-bit form: every unit on its own, so a
// surrogate pair becomes two three-byte sequences.
std::string toEngineText(const char16_t* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t index = 0; index < length; ++index) {
        const char32_t unit = text[index];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

std::string toEngineText(const String& text)
{
    return text.chars() != nullptr ? toEngineText(text.chars(), static_cast<std::size_t>(text.length()))
                                   : std::string();
}

// The engine's 8-bit form back to UTF-16; a malformed byte becomes U+FFFD.
String fromEngineText(const char* text, std::size_t length)
{
    std::u16string units;
    units.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t index = 0;
    while (index < length) {
        const unsigned char lead = bytes[index];
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            units.push_back(u'\xFFFD');
            ++index;
            continue;
        }
        if (index + static_cast<std::size_t>(extra) >= length) {
            units.push_back(u'\xFFFD');
            break;
        }
        bool valid = true;
        for (int follow = 1; follow <= extra; ++follow) {
            const unsigned char next = bytes[index + static_cast<std::size_t>(follow)];
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            units.push_back(u'\xFFFD');
            ++index;
            continue;
        }
        index += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            units.push_back(u'\xFFFD');
        }
    }
    String result;
    result.assign(units.c_str(), static_cast<std::int32_t>(units.size()));
    return result;
}

String stringAt(duk_context* ctx, duk_idx_t index)
{
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx, index, &length);
    return text != nullptr ? fromEngineText(text, length) : String();
}

void pushValue(duk_context* ctx, const Variant& value);
bool readValue(duk_context* ctx, duk_idx_t index, Variant& value);
void reportError(duk_context* ctx, const String& sourceName, IScriptingRelay* relay);

// Native text ends at U+0000, so a script text holding one is refused rather
// than cut there.
constexpr char kNulRefused[] = "a script text holding U+0000 cannot cross to native code: it would be cut there";

#define STATE_KEY DUK_HIDDEN_SYMBOL("state")
#define REFS_KEY DUK_HIDDEN_SYMBOL("refs")

class JsObject;

// A context's heap as its script objects see it: gone once the context is.
struct HeapState {
    duk_context* ctx = nullptr;
    IScriptingRelay* relay = nullptr;
    double nextRef = 1;
    // The live wrapper targets (heap pointers) of each native object; a
    // wrapper leaves in its finalizer, before the heap frees it.
    std::unordered_map<IUnknown*, std::vector<void*>> wrappers;
    // The native object of each script object (heap pointer) while it lives,
    // so that one script object is one native object and keeps one stub.
    std::unordered_map<void*, JsObject*> objects;
    // Native code's calls into the heap now running, one inside another.
    int nesting = 0;
};

// Native calls into the heap, one inside another (a script observer that
// signals its own channel), stop well below the engine's C recursion limit:
// the error at that limit jumps past the native frames in between, their
// destructors skipped.
constexpr int kMaxNestedEntries = 100;

class HeapEntry {
public:
    explicit HeapEntry(HeapState& state) : m_state(state), m_allowed(++state.nesting <= kMaxNestedEntries) {}
    ~HeapEntry() { --m_state.nesting; }
    HeapEntry(const HeapEntry&) = delete;
    HeapEntry& operator=(const HeapEntry&) = delete;
    bool allowed() const { return m_allowed; }

private:
    HeapState& m_state;
    bool m_allowed;
};

// The refused entry as a script error of the call's name.
void reportTooDeep(duk_context* ctx, const String& name, IScriptingRelay* relay)
{
    duk_push_error_object(ctx, DUK_ERR_RANGE_ERROR, "script calls nested more than %d deep", kMaxNestedEntries);
    reportError(ctx, name, relay);
    duk_pop(ctx);
}

void reportNulRefused(duk_context* ctx, const String& name, IScriptingRelay* relay)
{
    duk_push_error_object(ctx, DUK_ERR_RANGE_ERROR, "%s", kNulRefused);
    reportError(ctx, name, relay);
    duk_pop(ctx);
}

// The context's state as the stash holds it, or null.
std::shared_ptr<HeapState>* sharedStateOf(duk_context* ctx)
{
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, STATE_KEY);
    auto* state = static_cast<std::shared_ptr<HeapState>*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return state;
}

HeapState* heapStateOf(duk_context* ctx)
{
    std::shared_ptr<HeapState>* state = sharedStateOf(ctx);
    return state != nullptr ? state->get() : nullptr;
}

// A property access that may run script code (a getter or setter, a proxy's
// trap, a frozen object's refusal) and so throw; run inside a safe call, as
// no engine error may jump out of native code.
struct PropertyAccess {
    const char* name;
    bool write;
    bool found;
};

duk_ret_t accessProperty(duk_context* ctx, void* data)
{
    auto* access = static_cast<PropertyAccess*>(data);
    if (access->write) {
        duk_put_prop_string(ctx, -2, access->name);
        return 0;
    }
    access->found = duk_has_prop_string(ctx, -1, access->name) != 0;
    if (access->found)
        duk_get_prop_string(ctx, -1, access->name);
    else
        duk_push_undefined(ctx);
    return 1;
}

// Replaces the object on the stack top by its named property (undefined when
// it has none, which found tells); false with the error in its place.
bool getPropertySafely(duk_context* ctx, const char* name, bool& found)
{
    PropertyAccess access{name, false, false};
    const bool done = duk_safe_call(ctx, &accessProperty, &access, 1, 1) == DUK_EXEC_SUCCESS;
    found = done && access.found;
    return done;
}

// Stores the stack top into the object below it; both are replaced by one
// value, the error when the store threw.
bool putPropertySafely(duk_context* ctx, const char* name)
{
    PropertyAccess access{name, true, false};
    return duk_safe_call(ctx, &accessProperty, &access, 2, 1) == DUK_EXEC_SUCCESS;
}

// A script object seen from native code: its properties and methods are the
// JavaScript object's. The object stays reachable in the heap's stash until
// the last reference goes; while it lives, the script object gives it again.
// Handed to native code, a JavaScript object answers the framework
// interfaces that have stub classes through its GenericStub (made on the
// first such query and linked back here while it lives), never with the
// native object's own do-nothing implementations.
class JsObject final : public Object, public IScriptSideLink {
public:
    JsObject(std::shared_ptr<HeapState> state, double ref, void* target)
        : m_state(std::move(state)), m_ref(ref), m_target(target)
    {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidScriptSideLink) {
            retain();
            *object = static_cast<IScriptSideLink*>(this);
            return kResultOk;
        }
        if (StubRegistry::instance().find(iid) != nullptr) {
            if (m_wrapper != nullptr)
                return m_wrapper->queryInterface(iid, object);
            return StubRegistry::instance().createStub(iid, static_cast<IScriptObject*>(this), object);
        }
        return Object::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    void setNativeWrapper(IScriptObject* wrapper) override { m_wrapper = wrapper; }
    ~JsObject() override
    {
        m_state->objects.erase(m_target);
        if (duk_context* ctx = m_state->ctx) {
            pushRefs(ctx);
            duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(m_ref));
            duk_pop(ctx);
        }
    }

    bool getProperty(Variant& value, const char* name) override
    {
        duk_context* ctx = m_state->ctx;
        if (ctx == nullptr || name == nullptr)
            return false;
        const HeapEntry entry(*m_state);
        if (!entry.allowed()) {
            reportTooDeep(ctx, String(name), m_state->relay);
            return false;
        }
        pushSelf(ctx);
        bool found = false;
        if (!getPropertySafely(ctx, name, found))
            reportError(ctx, String(name), m_state->relay);
        else if (found && !readValue(ctx, -1, value)) {
            reportNulRefused(ctx, String(name), m_state->relay);
            found = false;
        }
        duk_pop(ctx);
        return found;
    }

    bool setProperty(const char* name, const Variant& value) override
    {
        duk_context* ctx = m_state->ctx;
        if (ctx == nullptr || name == nullptr)
            return false;
        const HeapEntry entry(*m_state);
        if (!entry.allowed()) {
            reportTooDeep(ctx, String(name), m_state->relay);
            return false;
        }
        pushSelf(ctx);
        pushValue(ctx, value);
        const bool done = putPropertySafely(ctx, name);
        if (!done)
            reportError(ctx, String(name), m_state->relay);
        duk_pop(ctx);
        return done;
    }

    // False when there is no such function or it threw (reported).
    bool invokeMethod(Variant& result, Message& message) override
    {
        duk_context* ctx = m_state->ctx;
        if (ctx == nullptr)
            return false;
        const HeapEntry entry(*m_state);
        if (!entry.allowed()) {
            reportTooDeep(ctx, String(message.identifier()), m_state->relay);
            return false;
        }
        pushSelf(ctx);
        duk_dup_top(ctx);
        bool found = false;
        if (!getPropertySafely(ctx, message.identifier(), found)) {
            reportError(ctx, String(message.identifier()), m_state->relay);
            duk_pop_2(ctx);
            return false;
        }
        if (!duk_is_callable(ctx, -1)) {
            duk_pop_2(ctx);
            return false;
        }
        duk_dup(ctx, -2);
        for (std::int32_t index = 0; index < message.argCount(); ++index)
            pushValue(ctx, message.arg(index));
        bool done = duk_pcall_method(ctx, message.argCount()) == DUK_EXEC_SUCCESS;
        if (!done) {
            reportError(ctx, String(message.identifier()), m_state->relay);
        } else if (!readValue(ctx, -1, result)) {
            reportNulRefused(ctx, String(message.identifier()), m_state->relay);
            done = false;
        }
        duk_pop_2(ctx);
        return done;
    }

    // The JavaScript object of this native object, when it is one.
    static bool pushIfSelf(duk_context* ctx, IScriptObject* object)
    {
        auto* self = dynamic_cast<JsObject*>(objectFrom(object));
        if (self == nullptr || self->m_state->ctx != ctx)
            return false;
        self->pushSelf(ctx);
        return true;
    }

    // A native object for the JavaScript object at the index (the caller's reference).
    static JsObject* make(duk_context* ctx, duk_idx_t index)
    {
        std::shared_ptr<HeapState>* state = sharedStateOf(ctx);
        if (state == nullptr)
            return nullptr;
        void* target = duk_get_heapptr(ctx, index);
        auto known = (*state)->objects.find(target);
        if (known != (*state)->objects.end()) {
            known->second->retain();
            return known->second;
        }
        const double ref = (*state)->nextRef++;
        auto* object = new (std::nothrow) JsObject(*state, ref, target);
        if (object == nullptr)
            return nullptr;
        (*state)->objects.emplace(target, object);
        index = duk_normalize_index(ctx, index);
        pushRefs(ctx);
        duk_dup(ctx, index);
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(ref));
        duk_pop(ctx);
        return object;
    }

private:
    static void pushRefs(duk_context* ctx)
    {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, REFS_KEY);
        duk_remove(ctx, -2);
    }
    void pushSelf(duk_context* ctx) const
    {
        pushRefs(ctx);
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(m_ref));
        duk_remove(ctx, -2);
    }

    std::shared_ptr<HeapState> m_state;
    double m_ref;
    // The script object's heap pointer, kept reachable through the stash.
    void* m_target;
    // The GenericStub around this object while it lives (not retained).
    IScriptObject* m_wrapper = nullptr;
};

// The value at the index as a variant that owns its text or object.
bool readValue(duk_context* ctx, duk_idx_t index, Variant& value)
{
    value.clear();
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_BOOLEAN:
        value.setBool(duk_get_boolean(ctx, index) != 0);
        break;
    case DUK_TYPE_NUMBER: {
        const double number = duk_get_number(ctx, index);
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.2e18)
            value.setInt64(static_cast<std::int64_t>(number));
        else
            value.setFloat(number);
        break;
    }
    case DUK_TYPE_STRING: {
        duk_size_t length = 0;
        const char* bytes = duk_get_lstring(ctx, index, &length);
        if (bytes != nullptr && std::memchr(bytes, 0, length) != nullptr)
            return false;
        const String text = stringAt(ctx, index);
        value.setString(text);
        value.share();
        break;
    }
    case DUK_TYPE_OBJECT: {
        const bool native = duk_get_prop_string(ctx, index, NATIVE_KEY) != 0;
        if (native)
            value.takeObject(static_cast<IScriptObject*>(duk_get_pointer(ctx, -1)));
        duk_pop(ctx);
        if (!native) {
            if (JsObject* object = JsObject::make(ctx, index)) {
                value.takeObject(object);
                object->release();
            }
        }
        break;
    }
    default:
        break;
    }
    return true;
}

IScriptObject* nativeOf(duk_context* ctx, duk_idx_t index)
{
    duk_get_prop_string(ctx, index, NATIVE_KEY);
    auto* object = static_cast<IScriptObject*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return object;
}

// Releases the native object of a wrapper the heap collects.
duk_ret_t finalizeWrapper(duk_context* ctx)
{
    if (IScriptObject* object = nativeOf(ctx, 0)) {
        if (HeapState* state = heapStateOf(ctx)) {
            auto entry = state->wrappers.find(object);
            if (entry != state->wrappers.end()) {
                std::vector<void*>& targets = entry->second;
                targets.erase(std::remove(targets.begin(), targets.end(), duk_get_heapptr(ctx, 0)), targets.end());
                if (targets.empty())
                    state->wrappers.erase(entry);
            }
        }
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, 0, NATIVE_KEY);
        object->release();
    }
    return 0;
}

// Every wrapper of the object lets it go at once (the script keeps an empty
// wrapper); false when the heap holds none.
bool releaseWrappers(duk_context* ctx, IUnknown* object)
{
    HeapState* state = heapStateOf(ctx);
    if (state == nullptr)
        return false;
    auto entry = state->wrappers.find(object);
    if (entry == state->wrappers.end())
        return false;
    const std::vector<void*> targets = std::move(entry->second);
    state->wrappers.erase(entry);
    for (void* target : targets) {
        duk_push_heapptr(ctx, target);
        IScriptObject* native = nativeOf(ctx, -1);
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, -2, NATIVE_KEY);
        duk_pop(ctx);
        if (native != nullptr)
            native->release();
    }
    return true;
}

// The call of a native method; false with the error's text when it failed.
// Nothing here may throw past a C++ object: the engine's errors jump.
bool invokeNative(duk_context* ctx, std::string& error)
{
    const duk_idx_t count = duk_get_top(ctx);
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, TARGET_KEY);
    IScriptObject* object = nativeOf(ctx, -1);
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, METHOD_KEY);
    const std::string name = duk_get_string(ctx, -1) != nullptr ? duk_get_string(ctx, -1) : "";
    duk_pop_2(ctx);
    if (object == nullptr) {
        error = "the object of \"" + name + "\" is gone";
        return false;
    }
    Message message(name.c_str());
    for (duk_idx_t index = 0; index < count && index < Message::kMaxArguments; ++index) {
        Variant argument;
        if (!readValue(ctx, index, argument)) {
            error = "an argument of \"" + name + "\": " + kNulRefused;
            return false;
        }
        message.addArgument(argument);
    }
    Variant result;
    if (!object->invokeMethod(result, message)) {
        error = "\"" + name + "\" is not a method of the object";
        return false;
    }
    pushValue(ctx, result);
    return true;
}

// A method of a native object: the call goes to its invokeMethod.
duk_ret_t callMethod(duk_context* ctx)
{
    char text[256] = {};
    {
        std::string error;
        if (invokeNative(ctx, error))
            return 1;
        error.copy(text, sizeof(text) - 1);
    }
    return duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s", text);
}

// Proxy trap get (target, key, receiver): a property of the native object,
// else its method of that name.
duk_ret_t trapGet(duk_context* ctx)
{
    if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1))
        return 0;
    IScriptObject* object = nativeOf(ctx, 0);
    const char* name = duk_get_string(ctx, 1);
    if (object == nullptr || name == nullptr)
        return 0;
    Variant value;
    if (object->getProperty(value, name)) {
        pushValue(ctx, value);
        return 1;
    }
    duk_push_c_function(ctx, &callMethod, DUK_VARARGS);
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, TARGET_KEY);
    duk_push_string(ctx, name);
    duk_put_prop_string(ctx, -2, METHOD_KEY);
    return 1;
}

// Proxy trap set (target, key, value, receiver).
duk_ret_t trapSet(duk_context* ctx)
{
    IScriptObject* object = nativeOf(ctx, 0);
    const char* name = duk_is_symbol(ctx, 1) ? nullptr : duk_get_string(ctx, 1);
    bool done = false;
    if (object != nullptr && name != nullptr) {
        Variant value;
        if (!readValue(ctx, 2, value))
            return duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s", kNulRefused);
        done = object->setProperty(name, value);
    }
    duk_push_boolean(ctx, done ? 1 : 0);
    return 1;
}

// A wrapper that holds one reference of the native object.
void pushObject(duk_context* ctx, IScriptObject* object)
{
    if (object == nullptr) {
        duk_push_null(ctx);
        return;
    }
    if (JsObject::pushIfSelf(ctx, object))
        return;
    object->retain();
    duk_push_object(ctx);
    duk_push_pointer(ctx, object);
    duk_put_prop_string(ctx, -2, NATIVE_KEY);
    if (HeapState* state = heapStateOf(ctx))
        state->wrappers[object].push_back(duk_get_heapptr(ctx, -1));
    duk_push_c_function(ctx, &finalizeWrapper, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_object(ctx);
    duk_push_c_function(ctx, &trapGet, 3);
    duk_put_prop_string(ctx, -2, "get");
    duk_push_c_function(ctx, &trapSet, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_push_proxy(ctx, 0);
}

void pushValue(duk_context* ctx, const Variant& value)
{
    switch (value.kind()) {
    case Variant::kInt:
        duk_push_number(ctx, static_cast<double>(value.intValue()));
        break;
    case Variant::kFloat:
        duk_push_number(ctx, value.floatValue());
        break;
    case Variant::kString: {
        const std::string text = toEngineText(value.asString());
        duk_push_lstring(ctx, text.data(), text.size());
        break;
    }
    case Variant::kObject:
        pushObject(ctx, value.objectValue());
        break;
    default:
        duk_push_undefined(ctx);
        break;
    }
}

// Internal failures only (scripts' errors are caught): there is no way back.
void fatalError(void*, const char* message)
{
    AlertEvent event(String("JavaScript engine failure: "), AlertSeverity::exception);
    event.message.appendCString(kEncodingUtf8, message != nullptr ? message : "");
    ErrorHandler::instance().reportEvent(event);
    std::abort();
}

class DuktapeContext final : public Unknown, public IScriptContext {
public:
    DuktapeContext()
        : m_ctx(duk_create_heap(nullptr, nullptr, nullptr, this, &fatalError)), m_state(std::make_shared<HeapState>())
    {
        if (m_ctx == nullptr)
            return;
        m_state->ctx = m_ctx;
        duk_push_global_stash(m_ctx);
        duk_push_pointer(m_ctx, &m_state);
        duk_put_prop_string(m_ctx, -2, STATE_KEY);
        duk_push_object(m_ctx);
        duk_put_prop_string(m_ctx, -2, REFS_KEY);
        duk_pop(m_ctx);
    }
    ~DuktapeContext() override
    {
        m_state->ctx = nullptr;
        if (m_ctx != nullptr)
            duk_destroy_heap(m_ctx);
    }
    bool isValid() const { return m_ctx != nullptr; }

    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    void reservedFirst() override {}
    void setProperty(const char*, const Variant&) override {}
    void addPackage(const UID& packageId) override { m_packages.push_back(packageId); }
    void removePackage(const UID& packageId) override
    {
        for (auto entry = m_packages.begin(); entry != m_packages.end(); ++entry) {
            if (*entry == packageId) {
                m_packages.erase(entry);
                return;
            }
        }
    }
    void setRelay(IScriptingRelay* relay) override
    {
        m_relay = relay;
        m_state->relay = relay;
    }
    void setGlobalObject(const char* name, IScriptObject* object) override
    {
        if (name == nullptr)
            return;
        // The script may have made the name read-only.
        duk_push_global_object(m_ctx);
        pushObject(m_ctx, object);
        if (!putPropertySafely(m_ctx, name))
            reportError(m_ctx, String(name), m_relay);
        duk_pop(m_ctx);
    }
    void reservedSecond() override {}

    Result runScript(const Variant&, IScript& script) override
    {
        if (!evaluate(script))
            return kResultFailed;
        duk_pop(m_ctx);
        return kResultOk;
    }

    IUnknown* executeScript(IScript& script) override
    {
        if (!evaluate(script))
            return nullptr;
        Variant value;
        if (!readValue(m_ctx, -1, value)) {
            ScriptCode code;
            script.getCode(code);
            reportNulRefused(m_ctx, code.sourceName, m_relay);
        }
        duk_pop(m_ctx);
        IScriptObject* object = value.kind() == Variant::kObject ? value.objectValue() : nullptr;
        if (object != nullptr)
            object->retain();
        return object;
    }

    void collectGarbage(bool full) override
    {
        duk_gc(m_ctx, 0);
        if (full)
            duk_gc(m_ctx, 0);
    }
    // A native object that lives only for a call (a notification's message).
    bool releaseTemporary(IUnknown* object) override
    {
        return m_ctx != nullptr && object != nullptr && releaseWrappers(m_ctx, object);
    }
    void engineNotify() override {}

private:
    // Compiles and runs the script; true with its value on the stack, false
    // (nothing left on the stack) after reporting the error.
    bool evaluate(IScript& script)
    {
        ScriptCode code;
        script.getCode(code);
        const HeapEntry entry(*m_state);
        if (!entry.allowed()) {
            reportTooDeep(m_ctx, code.sourceName, m_relay);
            return false;
        }
        const std::string source =
            code.text != nullptr ? toEngineText(code.text, static_cast<std::size_t>(code.length)) : std::string();
        const std::string name = toEngineText(code.sourceName);
        duk_push_lstring(m_ctx, name.data(), name.size());
        if (duk_pcompile_lstring_filename(m_ctx, 0, source.data(), source.size()) != 0 ||
            duk_pcall(m_ctx, 0) != DUK_EXEC_SUCCESS) {
            reportError(m_ctx, code.sourceName, m_relay);
            duk_pop(m_ctx);
            return false;
        }
        return true;
    }

    duk_context* m_ctx;
    std::shared_ptr<HeapState> m_state;
    IScriptingRelay* m_relay = nullptr;
    std::vector<UID> m_packages;
};

// The error on the stack top into the calling thread's error context and to
// the relay; the stack is left as it was.
void reportError(duk_context* ctx, const String& sourceName, IScriptingRelay* relay)
{
    duk_dup_top(ctx);
    {
        if (duk_is_error(ctx, -1)) {
            duk_dup_top(ctx);
            bool found = false;
            if (getPropertySafely(ctx, "stack", found) && duk_is_string(ctx, -1))
                duk_replace(ctx, -2);
            else
                duk_pop(ctx);
        }
        duk_size_t length = 0;
        const char* text = duk_safe_to_lstring(ctx, -1, &length);
        AlertEvent event(text != nullptr ? fromEngineText(text, length) : String(), AlertSeverity::error);
        event.resultCode = kResultFailed;
        event.file = sourceName;
        ErrorHandler::instance().reportEvent(event);
        if (relay != nullptr)
            relay->reportEvent(event);
    }
    duk_pop(ctx);
}

class DuktapeEngine final : public Unknown, public IScriptEngine, public IComponent {
public:
    DuktapeEngine() : m_type(String("js"), String("application/javascript"), String("JavaScript")) {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidScriptEngine || iid == kIidUnknown) {
            retain();
            *object = static_cast<IScriptEngine*>(this);
            return kResultOk;
        }
        if (iid == kIidComponent) {
            retain();
            *object = static_cast<IComponent*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const FileType& getScriptFileType() const override { return m_type; }
    void setProperty(const char*, const Variant&) override {}
    IScriptContext* createContext() override
    {
        if (!m_initialized)
            return nullptr;
        auto* context = new (std::nothrow) DuktapeContext;
        if (context != nullptr && !context->isValid()) {
            context->release();
            return nullptr;
        }
        return context;
    }
    std::int64_t handleRequest(Message&) override { return 0; }

    // The host is not retained: it owns the engine.
    Result initialize(IUnknown*) override
    {
        m_initialized = true;
        return kResultOk;
    }
    void terminate() override { m_initialized = false; }
    bool canTerminate() override { return true; }

private:
    FileType m_type;
    bool m_initialized = false;
};

}  // namespace

IUnknown* newDuktapeEngine(const UID&, void*)
{
    return static_cast<IScriptEngine*>(new (std::nothrow) DuktapeEngine);
}

bool registerDuktapeEngine(ClassFactory& factory)
{
    ClassInfo info;
    info.classID.fromCString(kDuktapeEngineClassId);
    info.category = String("ScriptEngine");
    info.name = String("JavaScript");
    info.description = String("JavaScript engine");
    return factory.registerClass(info, &newDuktapeEngine, nullptr);
}

}  // namespace Zyn
