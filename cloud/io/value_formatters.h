#pragma once
// Zyn::ValueFormatter and Zyn::FormatterList: the framework's value
// formatters as the cloud code reaches them. The built-in formatters ("int",
// "float", "percent", "percent.1", "percent.2") are the framework's own; the
// list takes them from the framework's registry at load, which also makes
// sure the object that registers them is linked in. Any thread after load.

#include "framework/formatters.h"

#include <cstdint>
#include <vector>

namespace Zyn {

using ValueFormatter = Core::Formatter;
// The record a formatter prints into and scans from.
using ValueText = Core::FormatterValue;

class FormatterList {
public:
    static FormatterList& instance();

    // Looks the built-in formatters up in the framework's registry, in their
    // order; true when every one was found. Repeated loads change nothing.
    bool load();
    void clear();

    std::int32_t count() const { return static_cast<std::int32_t>(m_formatters.size()); }
    // Null outside 0..count-1.
    ValueFormatter* at(std::int32_t index) const;
    // The listed formatter of that exact name, or null.
    ValueFormatter* find(const char* name) const;

private:
    std::vector<ValueFormatter*> m_formatters;
};

}  // namespace Zyn
