/*
 * Replays a prepared tree of recognition results through the engine interface, parses such trees
 * from text, and supplies a system back-end that refuses each call. The fake keeps its objects in
 * one table and gives out handles into it. A caller creates the engine, makes a document and a
 * recogniser, and has the document processed, which ties it to the next scripted result. It then
 * walks down from result to part to element, getting a new handle at each step. Those handles
 * count as separate objects until they are released, so leaks by the caller show up in the
 * live-element count.
 */
#include "platform/handwriting/handwriting_engine.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform::handwriting {

namespace {

// The one handle the fake gives out; it must differ from 0, which stands for no engine.
constexpr Engine_handle kScriptedEngine = 1;
// The system back-end's error: no engine exists.
constexpr std::uint32_t kNoEngineError = 0x80000002u;

// Holds no state. Creation answers 0, and the other calls fail in their own return type: 0, false,
// or an answer whose ok is false.
class System_engine final : public Engine {
public:
    Engine_handle createEngine(std::uint32_t) override { return 0; }
    void destroyEngine(Engine_handle) override {}
    Object_handle createObject(Engine_handle, std::uint32_t) override { return 0; }
    Object_handle createObjectEx(Engine_handle, std::uint32_t, const void*, std::size_t) override { return 0; }
    Object_handle loadObjectFromFile(Engine_handle, Object_handle, const std::string&) override { return 0; }
    bool releaseObject(Engine_handle, Object_handle) override { return false; }
    std::uint32_t getType(Engine_handle, Object_handle) override { return 0; }
    bool getTypeProperty(Engine_handle, std::uint32_t, std::uint32_t, void*, std::size_t) override { return false; }
    bool setProperty(Engine_handle, Object_handle, std::uint32_t, const void*, std::size_t) override { return false; }
    Engine_answer call(Engine_handle, const Engine_call&) override { return {}; }
    std::uint32_t getError(Engine_handle) override { return kNoEngineError; }
};

// Taking a 64-bit signed value lets unsigned 32-bit types and codes print as positive decimals, so
// engine version 0x08070001 is logged as 134676481.
std::string number(std::int64_t n)
{
    return std::to_string(n);
}

}  // namespace

std::unique_ptr<Engine> makeSystemEngine()
{
    return std::make_unique<System_engine>();
}

// ---- Scripted_engine

Scripted_engine::Object* Scripted_engine::find(Object_handle handle)
{
    // Handles are one more than the index, so 0 must be refused before the subtraction, where it
    // would wrap. A released object is still in the table but is answered as null. The pointer
    // returned is good only until the next make(), which may reallocate the table.
    if (handle == 0 || handle > m_objects.size())
        return nullptr;
    Object& object = m_objects[handle - 1];
    return object.alive ? &object : nullptr;
}

Object_handle Scripted_engine::make(std::uint32_t type)
{
    Object object;
    object.type = type;
    // Entries are appended and not removed on release, so a released handle is not given to a
    // later object. The first object gets handle 1 and sits at index 0.
    m_objects.push_back(object);
    return m_objects.size();
}

Engine_handle Scripted_engine::createEngine(std::uint32_t version)
{
    // Logged before the failure switch is looked at, so a refused attempt still leaves its line.
    log.push_back("createEngine " + number(version));
    if (fail_engine)
        return 0;
    m_engine = true;
    return kScriptedEngine;
}

void Scripted_engine::destroyEngine(Engine_handle engine)
{
    log.push_back("destroyEngine");
    // Only the engine flag is cleared; the objects stay in the table. Creating and calling then
    // fail, but releaseObject and getType do not look at the engine and still work on old handles.
    if (engine == kScriptedEngine)
        m_engine = false;
}

Object_handle Scripted_engine::createObject(Engine_handle engine, std::uint32_t type)
{
    log.push_back("createObject " + number(type));
    // Any type number is accepted, including ones the fake gives no behaviour to. The engine must
    // be both the right handle and currently created.
    return engine == kScriptedEngine && m_engine ? make(type) : 0;
}

Object_handle Scripted_engine::createObjectEx(Engine_handle engine, std::uint32_t type, const void* data,
                                              std::size_t size)
{
    std::string text;
    // The data is logged as text up to its first zero byte or up to size, whichever comes first,
    // so a buffer without a terminator is not read past its end.
    if (data != nullptr)
        text.assign(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
    log.push_back("createObjectEx " + number(type) + " " + text);
    return engine == kScriptedEngine && m_engine ? make(type) : 0;
}

Object_handle Scripted_engine::loadObjectFromFile(Engine_handle engine, Object_handle, const std::string& path)
{
    log.push_back("loadObjectFromFile " + path);
    if (engine != kScriptedEngine || !m_engine || fail_load)
        return 0;
    // The file is not opened; the path is only logged. The object has type 0, which lies outside
    // the range counted as live elements.
    return make(0);
}

bool Scripted_engine::releaseObject(Engine_handle, Object_handle handle)
{
    Object* object = find(handle);
    // The type is logged before the object is marked dead. An unknown or already released handle
    // logs type 0 and answers false, so a second release of the same handle fails.
    log.push_back("releaseObject " + number(object != nullptr ? object->type : 0));
    if (object == nullptr)
        return false;
    object->alive = false;
    return true;
}

std::uint32_t Scripted_engine::getType(Engine_handle, Object_handle handle)
{
    const Object* object = find(handle);
    return object != nullptr ? object->type : 0;
}

bool Scripted_engine::getTypeProperty(Engine_handle, std::uint32_t type, std::uint32_t property, void* out,
                                      std::size_t size)
{
    log.push_back("getTypeProperty " + number(type) + " " + number(property));
    // One property of one type is answered, and the buffer must be exactly the four bytes copied
    // below.
    if (type != kTypeMusicElement || property != kPropertyLiveElements || out == nullptr || size != 4)
        return false;
    // The elements and the objects they answered still alive, and the
    // scripted extra.
    std::uint32_t living = live_elements;
    // The range runs from bar to tuplet mark. Documents (9000) and recognisers (9003) fall below
    // it, while result (9053) and part (9054) objects fall inside it and are therefore left out by
    // name.
    for (const Object& object : m_objects)
        if (object.alive && object.type >= kTypeBar && object.type <= kTypeTupletMark &&
            object.type != kInterfaceResult && object.type != kInterfacePart)
            ++living;
    std::memcpy(out, &living, 4);
    return true;
}

bool Scripted_engine::setProperty(Engine_handle, Object_handle handle, std::uint32_t property, const void* value,
                                  std::size_t size)
{
    float f = 0;
    // A value that is not four bytes long is logged as 0.000000. The value is not stored; whether
    // the object is alive decides the answer.
    if (value != nullptr && size == 4)
        std::memcpy(&f, value, 4);
    log.push_back("setProperty " + number(property) + " " + std::to_string(f));
    return find(handle) != nullptr;
}

Engine_answer Scripted_engine::call(Engine_handle engine, const Engine_call& c)
{
    // Both records are made before any check, so calls that fail are kept too.
    log.push_back("call " + number(c.interface_id) + "." + number(c.operation));
    calls.push_back(c);
    Engine_answer answer;
    if (engine != kScriptedEngine || !m_engine || c.objects.empty())
        return answer;
    // The first object is the one acted on; without a live one the answer stays at its default,
    // not ok.
    Object* target = find(c.objects[0]);
    if (target == nullptr)
        return answer;
    switch (c.interface_id) {
    case kInterfaceResources:
    case kInterfaceString:
        answer.ok = true;
        break;
    case kInterfaceMusicDocument:
        if (c.operation == kDocumentAddStroke) {
            ++target->strokes;
            // A stroke needs at least one point and as many x as y coordinates.
            answer.ok = !c.xs.empty() && c.xs.size() == c.ys.size();
        } else if (c.operation == kDocumentResult) {
            // The index is -1 until a recogniser has processed this document, so asking for a
            // result earlier fails.
            if (target->result < 0 || results.empty())
                break;
            const std::int64_t index = target->result;
            if (!results[std::size_t(index)].has_result)
                break;
            // make() may move the objects: target is not used after it.
            const Object_handle result = make(kInterfaceResult);
            m_objects[result - 1].result = index;
            answer.ok = true;
            answer.object = result;
        } else if (c.operation == kDocumentStrokeCount) {
            answer.ok = true;
            // A scripted count of 0 or more overrides the real one, which lets a test make the two
            // disagree.
            answer.number = stroke_count >= 0 ? stroke_count : target->strokes;
        } else {
            answer.ok = true;
        }
        break;
    case kInterfaceMusicRecognizer:
        if (c.objects.size() >= 2) {
            if (Object* document = find(c.objects[1])) {
                // The emptiness test must come first, as size() - 1 would wrap on an empty list.
                // With two results, the first three processed documents get indexes 0, 1 and 1.
                // Processing the same document again also moves on to the next result.
                document->result = results.empty() ? -1 : std::int64_t(std::min(m_next_result, results.size() - 1));
                ++m_next_result;
                answer.ok = true;
            }
        }
        break;
    case kInterfaceResult: {
        if (target->result < 0)
            break;
        // This refers into results, not into the object table, so it stays valid when make() grows
        // the table.
        const Scripted_result& result = results[std::size_t(target->result)];
        if (c.operation == 0) {
            answer.ok = true;
            answer.number = std::int64_t(result.parts.size());
        } else if (c.operation == 1 && !c.numbers.empty() && c.numbers[0] >= 0 &&
                   std::size_t(c.numbers[0]) < result.parts.size()) {
            // Copied out of target first, because make() below may move the object that target
            // points to.
            const std::int64_t resultIndex = target->result;
            const Object_handle part = make(kInterfacePart);
            m_objects[part - 1].result = resultIndex;
            m_objects[part - 1].part = c.numbers[0];
            answer.ok = true;
            answer.object = part;
        }
        break;
    }
    case kInterfacePart: {
        if (target->result < 0 || target->part < 0)
            break;
        // Both indexes were checked when the part object was made, so they are used directly here.
        // The results must therefore not be shortened while such objects are in use.
        const Scripted_part& part = results[std::size_t(target->result)].parts[std::size_t(target->part)];
        if (c.operation == 0) {
            answer.ok = true;
            answer.number = std::int64_t(part.elements.size());
        } else if (c.operation == 1 && !c.numbers.empty() && c.numbers[0] >= 0 &&
                   std::size_t(c.numbers[0]) < part.elements.size()) {
            const Scripted_element& scripted = part.elements[std::size_t(c.numbers[0])];
            const Object_handle element = make(scripted.type);
            // The object carries its own copy of the scripted element, children included, and
            // later calls on its handle are answered from that copy.
            m_objects[element - 1].element = scripted;
            answer.ok = true;
            answer.object = element;
        }
        break;
    }
    default:
        // These bounds are the decoration and tuplet mark interfaces, the lowest and highest of
        // the element interfaces. Any other number leaves the answer not ok.
        if (c.interface_id >= 9056 && c.interface_id <= 9074) {
            // The element is copied: make() may move the objects.
            const Scripted_element element = target->element;
            answer = elementCall(element, c);
        }
        break;
    }
    return answer;
}

// Tries the text, then properties, then children, then a count, and stops at the first that
// applies. Apart from the text, it looks at the operation number and not at the interface, so
// operation 0 of two element interfaces reads the same script entries. The element must not live
// in the object table, since make() is called while it is in use.
Engine_answer Scripted_engine::elementCall(const Scripted_element& element, const Engine_call& c)
{
    Engine_answer answer;
    if (c.interface_id == kInterfaceText && c.operation == 0) {
        answer.ok = element.type == kTypeText;
        answer.text = element.text;
        return answer;
    }
    // Repeated properties form a record: "0=3 0=5" answers operation 0 with the values 3 and 5,
    // and the number 3.
    for (const auto& [property, value] : element.properties)
        if (property == c.operation)
            answer.values.push_back(value);
    if (!answer.values.empty()) {
        answer.ok = true;
        answer.number = answer.values.front();
        return answer;
    }
    // A list is scripted once, under its item operation. With two subs at operation 5, operation 5
    // with number 1 answers the second, and operation 4 answers the count 2.
    std::vector<const Scripted_element*> items, following;
    for (const Scripted_child& child : element.children) {
        if (child.operation == c.operation)
            items.push_back(&child.element);
        else if (child.operation == c.operation + 1)
            following.push_back(&child.element);
    }
    // Items win over a count, so an operation that has children of its own does not report how
    // many the next one has.
    if (!items.empty()) {
        const std::int64_t index = c.numbers.empty() ? 0 : c.numbers[0];
        // An index past the end answers not ok, which is how a caller walking too far is told.
        if (index < 0 || std::size_t(index) >= items.size())
            return answer;
        const Scripted_element chosen = *items[std::size_t(index)];
        const Object_handle object = make(chosen.type);
        m_objects[object - 1].element = chosen;
        answer.ok = true;
        answer.object = object;
        return answer;
    }
    if (!following.empty()) {
        answer.ok = true;
        answer.number = std::int64_t(following.size());
    }
    return answer;
}

std::uint32_t Scripted_engine::getError(Engine_handle)
{
    // The code is whatever was set on the fake; successful and failed calls do not change it.
    return error_code;
}

// ---- the script

namespace {

// Accepts a whole decimal number with an optional minus sign. A plus sign, trailing characters
// such as in "12x", and values beyond 64 bits are refused. The value may have been written even
// when the answer is false, so use it only on true.
bool parseNumber(std::string_view text, std::int64_t& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end;
}

// The words are views into the line and live only as long as the script text. A carriage return
// counts as a blank, so files with Windows line ends read the same.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        // Blanks at the end of the line leave start at the end, and no empty word is added.
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

bool elementType(std::string_view word, std::uint32_t& type)
{
    static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {{"bar", kTypeBar},
                                                                            {"clef", kTypeClef},
                                                                            {"time", kTypeTimeSignature},
                                                                            {"note", kTypeNote},
                                                                            {"rest", kTypeRest},
                                                                            {"chord", kTypeChord},
                                                                            {"decoration", kTypeDecoration},
                                                                            {"accidental", kTypeAccidental},
                                                                            {"mark", kTypeTupletMark},
                                                                            {"slur", kTypeSlur}};
    for (const auto& [name, value] : kNames)
        if (word == name) {
            type = value;
            return true;
        }
    std::int64_t number = 0;
    // A word that is no name must be a number from 1 to 0xFFFFFFFF, so "9008" means the same as
    // "bar"; 0 is refused.
    if (!parseNumber(word, number) || number <= 0 || number > 0xFFFFFFFFll)
        return false;
    type = std::uint32_t(number);
    return true;
}

bool readProperties(const std::vector<std::string_view>& words, std::size_t from, Scripted_element& element,
                    std::string& why)
{
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        std::int64_t property = 0, value = 0;
        // The split is at the first equals sign, so "1=2=3" fails on its value "2=3". A value may
        // be negative, as in "1=-3", but a property number may not, since it is matched against
        // unsigned operations.
        if (equals == std::string_view::npos || !parseNumber(words[i].substr(0, equals), property) || property < 0 ||
            property > 0xFFFFFFFFll || !parseNumber(words[i].substr(equals + 1), value)) {
            why = "a property is NUMBER=NUMBER, not \"" + std::string(words[i]) + "\"";
            return false;
        }
        element.properties.emplace_back(std::uint32_t(property), value);
    }
    return true;
}

}  // namespace

// Each command adds to the most recent result, part or element, so order in the text gives the
// nesting. Parsing stops at the first error. Empty text is valid and gives no results.
bool readHandwritingScript(std::string_view text, Handwriting_script& script, std::string& error)
{
    // Everything is built here and moved out at the end, so the caller's script is untouched when
    // a line is refused.
    Handwriting_script out;
    std::size_t elements = 0, number = 0;
    // The last sub of the last element, which a text joins; null after an
    // element.
    Scripted_element* last_sub = nullptr;
    std::string why;
    const auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so that the number in an error
        // matches the file.
        ++number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a newline the remaining text becomes empty, which ends the loop after the last
        // line.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // The cut is made wherever the sign stands, so the word of a text command cannot contain
        // it.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty())
            continue;
        const std::string_view command = words[0];
        if (command == "result" || command == "noresult") {
            if (words.size() != 1)
                return fail("\"" + std::string(command) + "\" takes nothing after it");
            if (out.results.size() >= kScriptMostResults)
                return fail("more than " + std::to_string(kScriptMostResults) + " results");
            Scripted_result result;
            result.has_result = command == "result";
            out.results.push_back(std::move(result));
            last_sub = nullptr;
        } else if (command == "part") {
            if (words.size() != 1)
                return fail("\"part\" takes nothing after it");
            // A part after "noresult" is refused as well, since that entry has nothing to hold
            // parts.
            if (out.results.empty() || !out.results.back().has_result)
                return fail("a part needs a result before it");
            out.results.back().parts.emplace_back();
            last_sub = nullptr;
        } else if (command == "element") {
            if (out.results.empty() || out.results.back().parts.empty())
                return fail("an element needs a part before it");
            if (words.size() < 2)
                return fail("an element needs its type");
            // Counted before the comparison, so exactly the maximum is accepted and the next one
            // fails.
            if (++elements > kScriptMostElements)
                return fail("more than " + std::to_string(kScriptMostElements) + " elements");
            Scripted_element element;
            if (!elementType(words[1], element.type))
                return fail("unknown element type \"" + std::string(words[1]) + "\"");
            if (!readProperties(words, 2, element, why))
                return fail(why);
            out.results.back().parts.back().elements.push_back(std::move(element));
            last_sub = nullptr;
        } else if (command == "sub" || command == "text") {
            // A new part starts without elements, so a sub cannot reach back to an element of the
            // part before.
            if (out.results.empty() || out.results.back().parts.empty() ||
                out.results.back().parts.back().elements.empty())
                return fail("\"" + std::string(command) + "\" needs an element before it");
            if (++elements > kScriptMostElements)
                return fail("more than " + std::to_string(kScriptMostElements) + " elements");
            std::int64_t op = 0;
            if (words.size() < 3 || !parseNumber(words[1], op) || op < 0 || op > 0xFFFFFFFFll)
                return fail("\"" + std::string(command) + "\" takes an operation number and a " +
                            (command == "sub" ? "type" : "text"));
            Scripted_element& element = out.results.back().parts.back().elements.back();
            Scripted_child child;
            child.operation = std::uint32_t(op);
            if (command == "sub") {
                if (!elementType(words[2], child.element.type))
                    return fail("unknown element type \"" + std::string(words[2]) + "\"");
                if (!readProperties(words, 3, child.element, why))
                    return fail(why);
                element.children.push_back(std::move(child));
                // The pointer goes into the children vector, which only another sub or a text on
                // the element itself can grow. While it is set, texts go into the sub instead, and
                // another sub replaces it, so it is not used after a reallocation.
                last_sub = &element.children.back().element;
            } else {
                if (words.size() != 3)
                    return fail("a text is one word");
                child.element.type = kTypeText;
                // A text that should belong to the element itself must come before its first sub;
                // after a sub it joins that sub. Subs always go on the element, so they do not
                // nest.
                child.element.text = std::string(words[2]);
                (last_sub != nullptr ? *last_sub : element).children.push_back(std::move(child));
            }
        } else if (command == "live") {
            std::int64_t count = 0;
            if (words.size() != 2 || !parseNumber(words[1], count) || count < 0 || count > 0xFFFFFFFFll)
                return fail("\"live\" takes one count");
            // A later "live" line replaces an earlier one, and the command may stand anywhere,
            // even before the first result.
            out.live_elements = std::uint32_t(count);
        } else {
            return fail("unknown command \"" + std::string(command) + "\"");
        }
    }
    script = std::move(out);
    error.clear();
    return true;
}

}  // namespace platform::handwriting
