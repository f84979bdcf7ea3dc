/*
 * Builds parameter descriptors from constant row tables and finds them by position or id. The
 * DescriptorList constructor registers the value classes, makes one descriptor per row and then
 * checks whether ids equal positions, which decides how indexOfId searches. A failed lookup ends
 * at one shared empty descriptor, so callers of at and find need no null test.
 */
#include "dsp/param_descriptor.h"

#include "dsp/value_classes.h"
#include "framework/formatters.h"
#include "framework/interpolators.h"

#include <cstring>

namespace Korvanta::Dsp {

namespace {

void copyText(char (&field)[kParamTextSize], const char* text)
{
    field[0] = '\0';
    if (text == nullptr)
        return;
    std::strncpy(field, text, kParamTextSize - 1);
    // strncpy writes no terminator when the text has 31 characters or more.
    field[kParamTextSize - 1] = '\0';
}

ParamDescriptor* makeDescriptor(const ParamRow& row)
{
    auto* descriptor = new ParamDescriptor();
    descriptor->id = row.id;
    descriptor->setTexts(row.key, row.name, row.shortName);
    descriptor->flags = row.flags | kParamShortName;
    descriptor->defaultValue = row.defaultValue;
    descriptor->steps = row.steps;
    if (row.listTexts != nullptr) {
        descriptor->formatter = new Core::StringListFormatter("list", row.listTexts, row.steps);
        // The flag makes the destructor delete this formatter. One from getFormatter is shared and
        // must not carry it.
        descriptor->flags |= kParamOwnsFormatter | kParamList;
        // Entries are numbered from 0, so a list of 4 covers 0 to 3.
        descriptor->interpolator = new Core::LinearInterpolator(0.0f, float(row.steps - 1));
        return descriptor;
    }
    if (row.formatter != nullptr && row.formatter[0] != '\0')
        descriptor->formatter = Core::getFormatter(row.formatter);
    if (row.steps == 0) {
        Core::Interpolator* interpolator = nullptr;
        if (row.interpolator != nullptr && row.interpolator[0] != '\0')
            interpolator = Core::createInterpolator(row.interpolator);
        // Also reached when createInterpolator returns null for the given name.
        if (interpolator == nullptr)
            interpolator = new Core::LinearInterpolator();
        interpolator->setRange(row.min, row.max, row.middle);
        descriptor->interpolator = interpolator;
    }
    return descriptor;
}

}  // namespace

ParamDescriptor::ParamDescriptor()
{
    flags = kParamShortName;
    // The public pointers refer to the object's own buffers, so setTexts can change the texts
    // later without touching them; a copied object would point into the old one.
    key = m_key;
    name = m_name;
    shortName = m_shortName;
}

ParamDescriptor::~ParamDescriptor()
{
    delete interpolator;
    if ((flags & kParamOwnsFormatter) != 0)
        delete formatter;
}

void ParamDescriptor::setTexts(const char* keyText, const char* nameText, const char* shortText)
{
    copyText(m_key, keyText);
    copyText(m_name, nameText);
    copyText(m_shortName, shortText);
}

const ParamDescriptor& ParamDescriptor::empty()
{
    static const ParamDescriptor descriptor;
    return descriptor;
}

DescriptorList::DescriptorList(const ParamRow* rows, std::int32_t count) : m_items(count > 0 ? count : 1)
{
    registerValueClasses();
    for (std::int32_t i = 0; i < count; ++i)
        m_items.append(makeDescriptor(rows[i]));
    // Ids 0, 1, 2 match their positions; ids 0, 2 do not, and one mismatch is enough to make the
    // list sparse.
    for (std::int32_t i = 0; i < m_items.count(); ++i) {
        if (m_items.at(i)->id != i)
            m_sparse = true;
    }
}

DescriptorList::~DescriptorList()
{
    for (ParamDescriptor* descriptor : m_items)
        delete descriptor;
}

const ParamDescriptor& DescriptorList::at(std::int32_t position) const
{
    const ParamDescriptor* descriptor = m_items.at(position);
    return descriptor != nullptr ? *descriptor : ParamDescriptor::empty();
}

const ParamDescriptor& DescriptorList::find(std::int32_t id) const
{
    // An unknown id becomes position -1, which at answers with the empty descriptor.
    return at(indexOfId(id));
}

std::int32_t DescriptorList::indexOfId(std::int32_t id) const
{
    // In a dense list the id is the position, so a range check replaces the search.
    if (!m_sparse)
        return id >= 0 && id < m_items.count() ? id : -1;
    for (std::int32_t i = 0; i < m_items.count(); ++i) {
        if (m_items.at(i)->id == id)
            return i;
    }
    return -1;
}

}  // namespace Korvanta::Dsp
