// The ".pset" property files of sample sets: applying one property, reading
// a file, and writing a set's properties back as text.
#include "playback/sampler/ply_sample_set.h"

#include "playback/destination/ply_rule_names.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The whole text one decimal integer: leading blanks and a sign, then digits
// and nothing after them. Values that fit neither 32-bit signed nor unsigned
// are refused; negative ones keep their two's-complement bits.
bool wholeInteger(ustring_view text, std::uint32_t& out)
{
    // Leading blanks are skipped here, but a blank after the digits is refused by the digit test
    // below. The result is stored in out at the very end, so refused text leaves it unchanged.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Catches empty text, blanks alone and a sign without digits, which would otherwise read as 0.
    if (i == text.size())
        return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
        // Testing after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit value cannot overflow however long the text is.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    if (negative) {
        // The magnitude may reach 2147483648, the size of the smallest signed value. "-2147483648"
        // is accepted, "-2147483649" refused, and "-1" is stored as 4294967295.
        if (value > -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min()))
            return false;
        value = -value;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// Changes out only when a number was read, so the caller's gain is not replaced by a failed scan.
bool readGain(ustring_view value, float& out)
{
    const std::string narrow = toUtf8(value);
    float gain = 0.0f;
    if (scanNarrow(narrow.c_str(), " %g ", &gain) != 1)
        return false;
    out = gain;
    return true;
}

// Reads at most kMaxPropertyFileBytes; a larger file is refused whole.
bool readPropertyBytes(const ustring& path, std::string& bytes, ustring& error)
{
    const std::string name = toUtf8(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = u"The file could not be found.";
        return false;
    }
    // The extra byte reveals an oversized file without asking for its size: 1048576 bytes pass,
    // and one more makes got exceed the limit.
    bytes.resize(kMaxPropertyFileBytes + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (got > kMaxPropertyFileBytes) {
        error = u"The file is too large.";
        return false;
    }
    // A short count from fread means either the end of the file or an error, and ferror tells them
    // apart. An empty file succeeds with no bytes.
    if (std::ferror(file.get()) != 0) {
        error = u"The file could not be read.";
        return false;
    }
    bytes.resize(got);
    return true;
}

std::string narrowText(ustring_view text)
{
    std::string out;
    wideToUtf8(text, out);
    return out;
}

// Names are escaped so that the text reads back as the same property.
std::string markupText(ustring_view text)
{
    return narrowText(escapeMarkupText(text));
}

}  // namespace

// Applies one name and value pair. Names it does not know are ignored, and for numbers, dynamics,
// gains and the release code an unreadable value leaves the field as it was. Properties add to the
// present state of the set; nothing is reset first.
void Ply_sample_set::setProperty(ustring_view name, ustring_view value, std::int32_t dynamic)
{
    struct Integer_property {
        ustring_view name;
        std::uint32_t Ply_sample_set::*field;
    };
    // Names whose value goes unchanged into an unsigned field, each paired with a pointer to that
    // member. Another such property needs a row here and a line in writeProperties.
    static constexpr Integer_property kIntegers[] = {
        {u"Instrument ID", &Ply_sample_set::m_instrument_id}, {u"String num", &Ply_sample_set::m_string_num},
        {u"Component", &Ply_sample_set::m_component_id},      {u"Attack number", &Ply_sample_set::m_attack_num},
        {u"Release number", &Ply_sample_set::m_release_num},  {u"Variant", &Ply_sample_set::m_variant_id},
    };
    for (const Integer_property& property : kIntegers) {
        if (name == property.name) {
            std::uint32_t number = 0;
            if (wholeInteger(value, number))
                this->*property.field = number;
            // The name was recognised, so the search ends even when its number could not be read.
            return;
        }
    }
    if (name == u"Component required") {
        std::uint32_t number = 0;
        // Any number other than 0 counts as true; writeProperties writes 1 or 0.
        if (wholeInteger(value, number))
            m_component_req = number != 0;
    } else if (name == u"Debug name") {
        m_debug_name = value;
    } else if (name == u"Rezu name") {
        m_rezu_name = value;
    } else if (name == u"Dynamic low" || name == u"Dynamic high") {
        // One branch serves both ends of the range. They are not compared with each other here,
        // and an end that was never set stays kDynamicNone, which validate reports.
        const std::int32_t level = dynamicFromText(value);
        if (level != kDynamicNone)
            (name == u"Dynamic low" ? m_dynamic_low : m_dynamic_high) = level;
    } else if (name == u"Gain") {
        float gain = 0.0f;
        // A gain belongs to a level, so one without a readable dynamic is dropped without a
        // message.
        if (dynamic != kDynamicNone && readGain(value, gain))
            setGain(dynamic, gain);
    } else if (name == u"Note symbol" || name == u"Expression" || name == u"Technique") {
        // The three names feed the same set of codes, and writeProperties writes them all back as
        // "Technique". Code 0 stands for a name that was not recognised.
        const std::uint32_t code = techniqueFromName(value);
        if (code != 0) {
            m_techniques.insert(code);
        } else {
            // A view need not end in a zero, which the %s of the log call relies on, so the text
            // is copied first.
            const ustring text(value);
            logMessage(kLogErrors, u"Sampler: could not read technique name '%s' in set %s", text.c_str(),
                       m_debug_name.c_str());
        }
    } else if (name == u"Release") {
        // A release number other than 0 makes the set a release layer, which matchesEvent refuses.
        // A text that yields code 0 does not clear a number set before.
        if (const std::uint32_t code = fourCharCodeFromText(value); code != 0)
            m_release_num = code;
    } else if (name == u"Single shot") {
        // These flags are switched on and not off again, so two properties can set both. Unlike
        // them, "Loop" below has a value that clears its flag.
        if (value == u"note-off")
            m_single_shot_stop = true;
        else if (value == u"let-ring")
            m_single_shot_no_stop = true;
    } else if (name == u"Loop") {
        // This only records the wish; finish applies the loop to the samples, so the property may
        // come before or after they are added.
        if (value == u"entire-sample")
            m_loop_entire_sample = true;
        else if (value == u"default")
            m_loop_entire_sample = false;
    } else if (name == u"Custom sounds") {
        if (value == u"true")
            m_custom_sounds = true;
    } else if (name == u"Sample encoding codec") {
        m_codec = codecByName(value).id;
    }
}

// Reports a failed read itself and leaves parse errors to readInfoBytes, so a failure is logged
// once.
bool Ply_sample_set::readInfoFile(const ustring& path)
{
    std::string bytes;
    ustring error;
    if (!readPropertyBytes(path, bytes, error)) {
        logMessage(kLogErrors, u"Sampler: could not parse sample set info (%s, %s)", error.c_str(), path.c_str());
        return false;
    }
    return readInfoBytes(bytes.data(), bytes.size(), path);
}

bool Ply_sample_set::readInfoBytes(const char* bytes, std::size_t size, const ustring& path)
{
    ustring error;
    Util_markup markup;
    // The limit is tested again because bytes handed over from memory have not passed through
    // readPropertyBytes.
    if (size > kMaxPropertyFileBytes) {
        error = u"The file is too large.";
    } else if (bytes == nullptr || !decodeMarkupBytes(bytes, size, markup, error)) {
        // The test below takes an empty error as success. Null bytes, or a decoder that fails
        // without a message, must therefore be given a text here.
        if (error.empty())
            error = u"The file could not be read.";
    }
    if (!error.empty()) {
        logMessage(kLogErrors, u"Sampler: could not parse sample set info (%s, %s)", error.c_str(), path.c_str());
        return false;
    }
    // Decoding has succeeded before the first property is applied, which is why a failed parse
    // leaves the set unchanged. Properties are applied in file order across all "sampleset"
    // elements, so a later number or name replaces an earlier one, while techniques accumulate.
    while (markup.findElem(u"sampleset")) {
        while (markup.findChildElem(u"property")) {
            const std::int32_t child = markup.currentChild();
            const ustring name = markup.attribAt(child, u"name");
            const ustring value = markup.dataAt(child);
            const ustring level = markup.attribAt(child, u"dynamic");
            // Only "Gain" uses the level; an empty one is passed as kDynamicNone.
            setProperty(name, value, level.empty() ? kDynamicNone : dynamicFromText(level));
        }
    }
    return true;
}

// Appends to out without clearing it and adds no enclosing "sampleset" element, which
// readInfoBytes needs around the properties. The names written must match those that setProperty
// compares.
void Ply_sample_set::writeProperties(std::string& out) const
{
    // A codec without a name is written as empty text, since a null name cannot be converted.
    const Ply_codec codec = codecById(m_codec);
    // As the first property it is in place on reading back before a technique is met, so a message
    // about an unknown technique can name the set.
    out += formatNarrowString("<property name='Debug name'>%s</property>", markupText(m_debug_name).c_str());
    out += formatNarrowString("<property name='Instrument ID'>%u</property>", m_instrument_id);
    out += formatNarrowString("<property name='Sample encoding codec'>%s</property>",
                              codec.name != nullptr ? narrowText(codec.name).c_str() : "");
    out += formatNarrowString("<property name='String num'>%u</property>", m_string_num);
    out += formatNarrowString("<property name='Component'>%u</property>", m_component_id);
    out += formatNarrowString("<property name='Component required'>%u</property>", m_component_req ? 1u : 0u);
    out += formatNarrowString("<property name='Attack number'>%u</property>", m_attack_num);
    out += formatNarrowString("<property name='Release number'>%u</property>", m_release_num);
    out += formatNarrowString("<property name='Variant'>%u</property>", m_variant_id);
    out += formatNarrowString("<property name='Dynamic low'>%s</property>", dynamicTextNarrow(m_dynamic_low).c_str());
    out += formatNarrowString("<property name='Dynamic high'>%s</property>", dynamicTextNarrow(m_dynamic_high).c_str());
    // Ten gains, "pppp" to "ffff", whatever the map holds.
    const std::int32_t low = m_gain_map.m_min_dynamic;
    const std::int32_t high = m_gain_map.m_max_dynamic;
    for (std::int32_t d = 3; d <= 12; ++d) {
        // Levels outside the map take the gain at its nearest end. With gains for 5 to 9, levels 3
        // and 4 get the gain of 5, and 10 to 12 that of 9.
        const std::int32_t at = std::min(std::max(d, low), high);
        // The index is checked because a map that was given no gains holds no values; such a set
        // writes 0 for all ten.
        const double gain = at >= 0 && static_cast<std::size_t>(at) < m_gain_map.m_values.size()
                                ? m_gain_map.m_values[static_cast<std::size_t>(at)]
                                : 0.0;
        // With %g a gain keeps six significant digits, so 0.12345678 reads back as 0.123457.
        out +=
            formatNarrowString("<property name='Gain' dynamic='%s'>%g</property>", dynamicTextNarrow(d).c_str(), gain);
    }
    // One property per technique, since setProperty inserts a single code at a time.
    for (std::uint32_t code : m_techniques)
        out += formatNarrowString("<property name='Technique'>%s</property>",
                                  markupText(fourCharCodeToText(code)).c_str());
    out += formatNarrowString("<property name='Release'>%s</property>",
                              markupText(fourCharCodeToText(m_release_num)).c_str());
    // The flags below are written only when set. A missing property leaves the default of false
    // when the text is read into a new set, but does not clear a flag in a set that already has
    // it.
    if (m_single_shot_stop)
        out += "<property name='Single shot'>note-off</property>";
    if (m_single_shot_no_stop)
        out += "<property name='Single shot'>let-ring</property>";
    if (m_loop_entire_sample)
        out += "<property name='Loop'>entire-sample</property>";
}
