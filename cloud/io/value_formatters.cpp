#include "cloud/io/value_formatters.h"

#include <cstring>

namespace Zyn {

namespace {

constexpr const char* kBuiltInNames[] = {"int", "float", "percent", "percent.1", "percent.2"};

}  // namespace

FormatterList& FormatterList::instance()
{
    static FormatterList list;
    return list;
}

bool FormatterList::load()
{
    m_formatters.clear();
    bool all = true;
    for (const char* name : kBuiltInNames) {
        ValueFormatter* formatter = Core::getFormatter(name);
        if (formatter != nullptr)
            m_formatters.push_back(formatter);
        else
            all = false;
    }
    return all;
}

void FormatterList::clear()
{
    m_formatters.clear();
}

ValueFormatter* FormatterList::at(std::int32_t index) const
{
    return index >= 0 && index < count() ? m_formatters[static_cast<std::size_t>(index)] : nullptr;
}

ValueFormatter* FormatterList::find(const char* name) const
{
    for (ValueFormatter* formatter : m_formatters) {
        if (name != nullptr && formatter->getName() != nullptr && std::strcmp(formatter->getName(), name) == 0)
            return formatter;
    }
    return nullptr;
}

}  // namespace Zyn
