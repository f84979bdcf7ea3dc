/*
 * Turns JSON texts into attribute lists and lists back into JSON, through streams held in memory.
 * Most tests feed a text to streamOf, read it with a JsonArchive and look into the list through
 * objectAt; the writing direction is compared as exact text from textOf. buildFrom takes a second
 * path, from the framework's reader through a receiver into a JsonAttributeBuilder, so that its
 * lists can be set against the archive's. Streams are counted objects, and each test releases the
 * ones it made.
 */
#include "cloud/base/kernel.h"
#include "cloud/io/json_archive.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "framework/text/json_reader.h"

#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>

namespace json_archive_test {

using namespace Zyn;
using cloud_test::narrow;

// Reports nothing: the reader's answer says whether it failed.
class NoErrors final : public Core::Text::Json::ErrorHandler {
public:
    void onError(std::int64_t, const char*) override {}
};

// The write leaves the position at the end, so the stream is rewound before it is handed out; a
// reader would otherwise start where nothing is left. The caller owns the one reference and must
// release it.
MemoryStream* streamOf(const std::string& text)
{
    auto* stream = new MemoryStream;
    stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    stream->seek(0, kSeekSet);
    return stream;
}

// Takes the length from the stream's size, so the whole content comes back wherever the position
// stands, zero bytes included.
std::string textOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// Null stands both for a missing name and for a value of another kind, so one null check in a test
// covers both. The tests do not release the result: it stays with the list, which must outlive its
// use.
Object* objectAt(const Attributes& list, const char* name)
{
    const Attribute* attribute = list.findAttribute(name);
    return attribute != nullptr && attribute->getValue().kind() == Variant::kObject
               ? objectFrom(attribute->getValue().objectValue())
               : nullptr;
}

// The document's events, as the framework's reader gives them, passed to a
// builder of the list; the parse's answer. The builder is gone on return.
bool buildFrom(MemoryStream* stream, Attributes& list)
{
    // The builder is counted and therefore made on the heap. The inner scope ends the receiver
    // that was given the builder before the builder itself is released.
    auto* builder = new JsonAttributeBuilder(list, 0);
    bool parsed = false;
    {
        CoreStreamAdapter input(stream);
        CoreAttributeReceiver events(*builder);
        NoErrors errors;
        parsed = Core::Text::Json::Reader(input, events, errors).parse();
    }
    // Callers look at the list only after this release, when nothing can still be adding to it,
    // whether the parse succeeded or not.
    builder->release();
    return parsed;
}

TEST(JsonArchive, ObjectsListsAndArraysTravelBothWays)
{
    MemoryStream* input = streamOf(R"({"a": 1, "b": {"c": "x"}, "d": [1, 2]})");
    Attributes list;
    ASSERT_TRUE(JsonArchive(*input).readAttributes("", list));
    input->release();
    EXPECT_EQ(list.getInt("a"), 1);
    // The cast tells the two containers apart: a JSON object arrives as Attributes, a JSON array
    // as AttributeQueue.
    auto* b = dynamic_cast<Attributes*>(objectAt(list, "b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(narrow(b->getString("c")), "x");
    auto* d = dynamic_cast<AttributeQueue*>(objectAt(list, "d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count(), 2);

    auto* output = new MemoryStream;
    ASSERT_TRUE(JsonArchive(*output, kArchiveCompactWriter).writeAttributes("", list));
    // The compact form keeps a space after a colon but puts none after a comma, and the names come
    // out in the order in which they were read.
    EXPECT_EQ(textOf(*output), "{\"a\": 1,\"b\": {\"c\": \"x\"},\"d\": [1,2]}");
    // Writing left the position at the end, so the same stream is rewound before it is read back.
    output->seek(0, kSeekSet);
    Attributes again;
    ASSERT_TRUE(JsonArchive(*output).readAttributes("", again));
    EXPECT_EQ(again.getInt("a"), 1);
    output->release();

    MemoryStream* array = streamOf("[1, 2, 3]");
    Attributes top;
    ASSERT_TRUE(JsonArchive(*array).readAttributes("", top));
    array->release();
    auto* queue = dynamic_cast<AttributeQueue*>(objectAt(top, ""));
    ASSERT_NE(queue, nullptr) << "a top-level array under the empty name";
    EXPECT_EQ(queue->count(), 3);
}

// An object that is neither a list nor a queue is written as null unless kArchiveTypedObjects is
// set; then it becomes a JSON object that names its class under __typeid. Reading needs the flag
// as well to turn that back into an object of the class.
TEST(JsonArchive, OtherObjectsAreEmptyUntypedAndTypedWithTheirClass)
{
    ClassList& classes = Kernel::instance().classList();
    // The class list is reached through the one kernel instance and may already hold the class, so
    // the record is added only if the name is not found.
    if (classes.findByName("CryptoMaterial") == nullptr)
        classes.add(Material::metaClassRecord());
    Attributes list;
    auto* key = new Material("\x01\x02", 2);
    // The list takes over the only reference, so key is not released here. It can still be used
    // for the comparison below because the list lives to the end of the test.
    list.setObject("key", key, kAttributeTakeOver);

    auto* plain = new MemoryStream;
    ASSERT_TRUE(JsonArchive(*plain, kArchiveCompactWriter).writeAttributes("", list));
    EXPECT_EQ(textOf(*plain), "{\"key\": null}");
    plain->release();

    auto* typed = new MemoryStream;
    ASSERT_TRUE(JsonArchive(*typed, kArchiveCompactWriter | kArchiveTypedObjects).writeAttributes("", list));
    const std::string text = textOf(*typed);
    EXPECT_NE(text.find("\"__typeid\": \"CryptoMaterial\""), std::string::npos) << text;

    // The same text is read twice, without and with the flag, so the flag alone accounts for the
    // different results.
    typed->seek(0, kSeekSet);
    Attributes untypedBack;
    ASSERT_TRUE(JsonArchive(*typed).readAttributes("", untypedBack));
    EXPECT_NE(dynamic_cast<Attributes*>(objectAt(untypedBack, "key")), nullptr) << "untyped: the list stays a list";
    typed->seek(0, kSeekSet);
    Attributes typedBack;
    ASSERT_TRUE(JsonArchive(*typed, kArchiveTypedObjects).readAttributes("", typedBack));
    Object* made = objectAt(typedBack, "key");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isClass(Material::metaClass()));
    // An object of the right class with nothing loaded into it would pass the line above;
    // comparing the bytes shows that the content came back too.
    EXPECT_TRUE(made->equals(*key));
    typed->release();

    MemoryStream* unknown = streamOf(R"({"x": {"__typeid": "NoSuchClass", "v": 1}})");
    Attributes unknownBack;
    ASSERT_TRUE(JsonArchive(*unknown, kArchiveTypedObjects).readAttributes("", unknownBack));
    unknown->release();
    // The name stays in the list although its class is unknown, and the read as a whole still
    // succeeds.
    const Attribute* x = unknownBack.findAttribute("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getValue().kind(), Variant::kEmpty) << "an unknown class gives an empty value";
}

// Counts its loads.
class CountingObject final : public Object {
public:
    // Ignores the storage and succeeds on each call, so the answer of Archive::loadObject depends
    // on the archive's reading alone.
    bool load(Storage&) override
    {
        ++loads;
        return true;
    }
    int loads = 0;
};

// Names go straight from the reader to the lists: the names stored must be
// those of the framework's receiver, which takes every name through UTF-16,
// for plain, accented and broken UTF-8 names at every depth.
TEST(JsonArchive, NamesReadStraightMatchTheFrameworkReceiver)
{
    // The last letter of the accented name is spelled \x65 because a hex escape takes in all hex
    // digits that follow: \x9Fe would be one escape, too large for a char. In the name with \xC3(
    // a lead byte is followed by a parenthesis instead of a continuation byte, which makes it
    // broken UTF-8.
    const std::string document = "{\"plain\": 1, \"Gr\xC3\xB6\xC3\x9F\x65\": \"\xC3\xA9t\xC3\xA9\", "
                                 "\"bad\xC3(\": true, \"list\": {\"inner\xE2\x82\xAC\": 2.5, \"q\": [1, \"x\", null]}}";
    MemoryStream* straight = streamOf(document);
    Attributes read;
    ASSERT_TRUE(JsonArchive(*straight).readAttributes("", read));
    straight->release();

    MemoryStream* framework = streamOf(document);
    Attributes expected;
    ASSERT_TRUE(buildFrom(framework, expected));
    framework->release();

    MemoryStream* mine = new MemoryStream;
    MemoryStream* theirs = new MemoryStream;
    ASSERT_TRUE(JsonArchive(*mine).writeAttributes("", read));
    ASSERT_TRUE(JsonArchive(*theirs).writeAttributes("", expected));
    // Comparing the written forms covers names, values and order at every depth at once.
    EXPECT_EQ(textOf(*mine), textOf(*theirs));
    // Two equal texts could both have lost the accents, so the right spelling is looked for as
    // well.
    EXPECT_NE(textOf(*mine).find("Gr\xC3\xB6\xC3\x9F\x65"), std::string::npos);
    mine->release();
    theirs->release();
}

// Values are gathered until their object or array closes: the lists must
// still hold what setting them one by one gives - the order of first
// appearance, the last value of a repeated name, every element of a long
// array, and text beyond the basic plane unit for unit.
TEST(JsonArchive, ReadKeepsOrderRepeatedNamesLongArraysAndWideText)
{
    // The value of s spells U+1D11E twice, as four UTF-8 bytes and as the escaped pair d834 dd1e.
    // Both must arrive as the same two UTF-16 units, with the accented letter between them.
    std::string document = "{\"b\": 1, \"a\": \"x\", \"b\": {\"b\": 2, \"c\": 0, \"b\": 3}, "
                           "\"s\": \"\xF0\x9D\x84\x9E\xC3\xA9\\ud834\\udd1e\", \"q\": [";
    constexpr int kElements = 5000;
    for (int i = 0; i < kElements; ++i)
        document += (i > 0 ? "," : "") + std::to_string(i);
    document += "], \"w\": {";
    constexpr int kNames = 40;
    for (int i = 0; i < kNames; ++i)
        document += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // k3 comes again after all 40 names, so finding its first place means looking back across the
    // whole object.
    document += "\"k3\": -3}, \"a\": true}";
    MemoryStream* input = streamOf(document);
    Attributes list;
    ASSERT_TRUE(JsonArchive(*input).readAttributes("", list));
    input->release();

    std::string names;
    for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
        CString name;
        list.getAttributeName(name, i);
        names += std::string(name.chars()) + ";";
    }
    // b and a each come twice, yet both keep the place of their first appearance; the later value
    // replaces the earlier one there.
    EXPECT_EQ(names, "b;a;s;q;w;");
    const Attribute* a = list.findAttribute("a");
    ASSERT_NE(a, nullptr);
    // The JSON true arrives as the integer 1, in place of the string that a held first.
    EXPECT_EQ(a->getValue().kind(), Variant::kInt);
    EXPECT_EQ(a->getValue().intValue(), 1);
    auto* b = dynamic_cast<Attributes*>(objectAt(list, "b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->countAttributes(), 2);
    // The inner object has three members but two names: b goes from 2 to 3 and c stays beside it.
    EXPECT_EQ(b->getInt("b"), 3);
    EXPECT_EQ(std::u16string(list.getString("s").chars()), u"\U0001D11E\u00E9\U0001D11E");
    auto* q = dynamic_cast<AttributeQueue*>(objectAt(list, "q"));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->count(), kElements);
    // Misplaced elements are counted and checked once, so a failure gives one message instead of
    // up to 5000.
    int outOfPlace = 0;
    for (int i = 0; i < kElements; ++i)
        if (static_cast<Attribute*>(q->at(i))->getValue().intValue() != i)
            ++outOfPlace;
    EXPECT_EQ(outOfPlace, 0);
    auto* w = dynamic_cast<Attributes*>(objectAt(list, "w"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->countAttributes(), kNames) << "a wide object finds its repeated name";
    EXPECT_EQ(w->getInt("k3"), -3);
    // The replaced k3 must not have moved to the end: the last name is still k39.
    CString last;
    w->getAttributeName(last, kNames - 1);
    EXPECT_STREQ(last.chars(), "k39");
}

// The builder used on its own keeps what a document gave before it broke
// off, in lists left open too.
TEST(JsonArchive, BuilderKeepsWhatABrokenDocumentGave)
{
    // The text ends inside d, after one element and its comma, while d, b and the root are all
    // still open.
    MemoryStream* broken = streamOf(R"({"a": 1, "b": {"c": 2, "d": [3, )");
    Attributes kept;
    EXPECT_FALSE(buildFrom(broken, kept));
    broken->release();
    EXPECT_EQ(kept.getInt("a"), 1);
    auto* b = dynamic_cast<Attributes*>(objectAt(kept, "b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getInt("c"), 2);
    auto* d = dynamic_cast<AttributeQueue*>(objectAt(*b, "d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count(), 1);
}

// Unlike the builder used on its own, the archive reads all or nothing: after a failure the target
// has been neither loaded nor cleared.
TEST(JsonArchive, UnreadableAndTooDeepDocumentsChangeNothing)
{
    MemoryStream* broken = streamOf("{\"a\": ");
    CountingObject object;
    JsonArchive archive(*broken);
    EXPECT_FALSE(Archive::loadObject(archive, "", object));
    EXPECT_EQ(object.loads, 0);
    broken->release();

    // Every bracket is closed, so the 200 nested arrays are refused for their depth alone.
    std::string deep = "{\"v\": ";
    for (int i = 0; i < 200; ++i)
        deep += "[";
    for (int i = 0; i < 200; ++i)
        deep += "]";
    deep += "}";
    MemoryStream* tooDeep = streamOf(deep);
    Attributes list;
    // A value set beforehand shows that the failed read neither empties the list nor leaves v in
    // it.
    list.setInt("kept", 7);
    EXPECT_FALSE(JsonArchive(*tooDeep).readAttributes("", list));
    tooDeep->release();
    EXPECT_EQ(list.countAttributes(), 1);
    EXPECT_EQ(list.getInt("kept"), 7);

    // The same object with a readable text: one load here shows that the count of zero above came
    // from the failed read.
    MemoryStream* good = streamOf("{\"n\": 3}");
    JsonArchive reading(*good);
    EXPECT_TRUE(Archive::loadObject(reading, "", object));
    EXPECT_EQ(object.loads, 1);
    good->release();
}

}  // namespace json_archive_test
