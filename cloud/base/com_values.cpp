#include "cloud/base/com_values.h"

#include "cloud/base/object.h"
#include "cloud/base/uid.h"
#include "cloud/base/variant.h"
#include "platform/random_id.h"
#include "text/format.h"

namespace Zyn {

namespace {

// Nested VARIANTs by reference are followed this deep at most.
constexpr int kMaxVariantDepth = 16;

std::int32_t numberOf(const ComVariant& value, bool byReference, bool boolean)
{
    if (!byReference)
        return boolean ? value.boolean : value.i4;
    if (boolean)
        return value.booleanRef != nullptr ? *value.booleanRef : 0;
    return value.i4Ref != nullptr ? *value.i4Ref : 0;
}

// The object's scripting interface, borrowed: the VARIANT keeps it alive.
IScriptObject* scriptObjectOf(IUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    void* object = nullptr;
    if (unknown->queryInterface(kIidScriptObject, &object) != kResultOk || object == nullptr)
        return nullptr;
    auto* script = static_cast<IScriptObject*>(object);
    script->release();
    return script;
}

bool convert(Variant& target, const ComVariant& value, int depth)
{
    target.clear();
    const bool byReference = (value.type & kVtByRef) != 0;
    switch (value.type & kVtTypeMask) {
    case kVtNull:
        return true;
    case kVtI4:
        target.setInt(numberOf(value, byReference, false));
        return true;
    case kVtBool:
        target.setInt(numberOf(value, byReference, true));
        return true;
    case kVtBstr: {
        const Bstr text = byReference ? (value.bstrRef != nullptr ? *value.bstrRef : nullptr) : value.bstr;
        String copy;
        if (text != nullptr)
            copy.append(text);
        target.setString(copy);
        target.share();
        return true;
    }
    case kVtDispatch:
    case kVtUnknown: {
        IUnknown* unknown = byReference ? (value.unknownRef != nullptr ? *value.unknownRef : nullptr) : value.unknown;
        target.setObject(scriptObjectOf(unknown));
        return true;
    }
    case kVtVariant:
        if (!byReference || value.variantRef == nullptr || depth >= kMaxVariantDepth)
            return false;
        return convert(target, *value.variantRef, depth + 1);
    default:
        return false;
    }
}

}  // namespace

String newUIDText()
{
    platform::RandomId id;
    platform::makeRandomId(id);
    UID uid;
    uid.data1 = static_cast<std::uint32_t>(id.data1);
    uid.data2 = static_cast<std::uint16_t>(id.data2);
    uid.data3 = static_cast<std::uint16_t>(id.data3);
    for (int i = 0; i < 8; ++i)
        uid.data4[i] = static_cast<std::uint8_t>(id.data4[i]);
    String text;
    uid.toString(text);
    return text;
}

bool fromComVariant(Variant& target, const ComVariant& value)
{
    return convert(target, value, 0);
}

}  // namespace Zyn
