#pragma once
// Zyn::UrlParameters: the Unicode key-value list of url queries and form
// fields, in insertion order (a key may occur more than once); and
// Zyn::CStringParameters, its 8-bit twin for byte keys such as protocol
// headers. Counted, used through their interfaces; one thread at a time.

#include "cloud/base/cstring.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class UrlEncoder;

inline constexpr Iid kIidUrlParameters = iidFromText("{EA3B3F22-9F08-45D2-A780-4B0BF61E0787}");

class IUrlParameters : public IUnknown {
public:
    // Keys match case-sensitively while the flag is set (it is at creation).
    virtual bool isCaseSensitive() const = 0;
    virtual void setCaseSensitive(std::int32_t flag) = 0;
    virtual std::int32_t countEntries() const = 0;
    // The shared empty string for an index outside the list.
    virtual const String& getKeyAt(std::int32_t index) const = 0;
    virtual const String& getValueAt(std::int32_t index) const = 0;
    // The value of the first entry with the key, or the shared empty string.
    virtual const String& lookup(const String& key) const = 0;
    // Replaces the first match's value, else appends; false when memory runs out.
    virtual bool set(const String& key, const String& value) = 0;
    virtual bool append(const String& key, const String& value) = 0;
    // Removes the first entry with the key.
    virtual void remove(const String& key) = 0;
    virtual void removeAll() = 0;

protected:
    ~IUrlParameters() = default;
};

namespace UrlParameters {

// A new empty list with count 1, or null when memory runs out.
IUrlParameters* create();

// Empties the list and fills it from query text: pieces between '&', ';'
// and '=' (empty ones dropped) are decoded; a piece after one ended by '='
// is that key's value, any other piece ended by '&', ';' or the end is a
// key with an empty value.
void parse(IUrlParameters& list, const String& query, const UrlEncoder& encoder);

}  // namespace UrlParameters

inline constexpr Iid kIidCStringParameters = iidFromText("{F60D4B7B-5FF3-4213-8BDF-D9656064B892}");

// Keys match byte for byte while the flag is set, else with ASCII letters
// folded (other bytes exact). Stored keys and values own a buffer.
class ICStringParameters : public IUnknown {
public:
    virtual bool isCaseSensitive() const = 0;
    virtual void setCaseSensitive(std::int32_t flag) = 0;
    virtual std::int32_t countEntries() const = 0;
    // The shared empty string for an index outside the list.
    virtual const CString& getKeyAt(std::int32_t index) const = 0;
    virtual const CString& getValueAt(std::int32_t index) const = 0;
    virtual const CString& lookup(const CString& key) const = 0;
    virtual bool set(const CString& key, const CString& value) = 0;
    virtual bool append(const CString& key, const CString& value) = 0;
    virtual void remove(const CString& key) = 0;
    virtual void removeAll() = 0;

protected:
    ~ICStringParameters() = default;
};

namespace CStringParameters {

// A new empty list with count 1, or null when memory runs out.
ICStringParameters* create();

}  // namespace CStringParameters

}  // namespace Zyn
