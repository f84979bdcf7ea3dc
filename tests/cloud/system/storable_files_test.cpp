#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/text_resource.h"
#include "cloud/io/url.h"
#include "cloud/system/native_file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace storable_files_test {

using namespace Zyn;

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saves a text attribute, or refuses to save.
class Note : public StorableObject {
public:
    bool save(Storage& storage) const override
    {
        storage.attributes().setString("text", text);
        return !refuse;
    }
    bool load(Storage& storage) override
    {
        text = storage.attributes().getString("text");
        return true;
    }
    String text;
    bool refuse = false;
};

class StorableFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cloud-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        m_previous = getFileSystem();
        setFileSystem(&NativeFileSystem::instance());
    }
    void TearDown() override
    {
        setFileSystem(m_previous);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    Url urlOf(const std::string& name)
    {
        Url url;
        url.fromPosixPath((root + "/" + name).c_str(), kUrlFile);
        return url;
    }

    std::string root;

private:
    IFileSystem* m_previous = nullptr;
};

TEST_F(StorableFiles, MaterialTravelsThroughAFileUnderItsPersistentName)
{
    const Material key("\x01\x02\x03", 3);
    ASSERT_TRUE(key.saveToFile(urlOf("key.xml")));
    EXPECT_EQ(fileText(root + "/key.xml"),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CryptoMaterial material=\"AQID\"/>\r\n");
    Material back;
    ASSERT_TRUE(back.loadFromFile(urlOf("key.xml")));
    EXPECT_TRUE(back.equals(key));

    Note note;
    ASSERT_TRUE(note.saveToFile(urlOf("note.xml")));
    EXPECT_NE(fileText(root + "/note.xml").find("<StorableObject text=\"\"/>"), std::string::npos);
    // Another root name is refused.
    EXPECT_FALSE(back.loadFromFile(urlOf("note.xml")));
    EXPECT_TRUE(back.equals(key));
}

TEST_F(StorableFiles, MissingFileAndRefusedSaveChangeNothing)
{
    Note note;
    note.text = String("kept");
    EXPECT_FALSE(note.loadFromFile(urlOf("missing.xml")));
    EXPECT_EQ(note.text.compare(String("kept")), 0);

    ASSERT_TRUE(note.saveToFile(urlOf("note.xml")));
    const std::string before = fileText(root + "/note.xml");
    note.text = String("new text");
    note.refuse = true;
    EXPECT_FALSE(note.saveToFile(urlOf("note.xml")));
    EXPECT_EQ(fileText(root + "/note.xml"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator()), 1);

    note.refuse = false;
    ASSERT_TRUE(note.saveToFile(urlOf("note.xml")));
    Note back;
    ASSERT_TRUE(back.loadFromFile(urlOf("note.xml")));
    EXPECT_EQ(back.text.compare(String("new text")), 0);
}

TEST_F(StorableFiles, ScriptedSaveNeedsAUrlObject)
{
    Note note;
    Variant result;
    const String pathText((root + "/x.xml").c_str());
    Variant path;
    path.setString(pathText);
    Message withString("saveToFile", path);
    ASSERT_TRUE(note.invokeMethod(result, withString));
    EXPECT_FALSE(result.isTrue());
    EXPECT_FALSE(std::filesystem::exists(root + "/x.xml"));

    auto* url = new Url(urlOf("y.xml"));
    Variant object;
    object.setObject(url);
    Message withUrl("saveToFile", object);
    ASSERT_TRUE(note.invokeMethod(result, withUrl));
    EXPECT_TRUE(result.isTrue());
    EXPECT_TRUE(std::filesystem::exists(root + "/y.xml"));
    Message other("other");
    EXPECT_FALSE(note.invokeMethod(result, other));
    url->release();
}

TEST(XmlArchive, StringsThatReadAsOtherNumbersAreMarked)
{
    Attributes attributes;
    attributes.setInt("count", 3);
    attributes.setString("code", String("042"));
    attributes.setString("label", String("42"));
    attributes.setString("name", String("a & b"));
    auto* stream = new MemoryStream;
    ASSERT_TRUE(XmlArchive(*stream).saveAttributes("Root", attributes));
    const std::string text(static_cast<const char*>(stream->getMemory()), static_cast<std::size_t>(stream->getSize()));
    EXPECT_NE(text.find("<Root count=\"3\" code=\"\xEF\xBF\xB9"
                        "042\" label=\"42\" name=\"a &amp; b\"/>"),
              std::string::npos)
        << text;
    stream->seek(0, kSeekSet);
    Attributes back;
    ASSERT_TRUE(XmlArchive(*stream).loadAttributes("Root", back));
    Variant value;
    ASSERT_TRUE(back.getAttribute(value, "count"));
    EXPECT_EQ(value.kind(), Variant::kInt);
    ASSERT_TRUE(back.getAttribute(value, "code"));
    EXPECT_EQ(value.kind(), Variant::kString);
    EXPECT_EQ(value.asString().compare(String("042")), 0);
    ASSERT_TRUE(back.getAttribute(value, "label"));
    EXPECT_EQ(value.kind(), Variant::kInt);
    EXPECT_EQ(back.getString("name").compare(String("a & b")), 0);
    stream->seek(0, kSeekSet);
    Attributes other;
    EXPECT_FALSE(XmlArchive(*stream).loadAttributes("ServiceResponse", other));
    stream->release();
}

std::string bytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

TEST(XmlArchive, NestedListsQueuesAndObjectsTravelAndUnknownClassesDrop)
{
    ClassList& classes = Kernel::instance().classList();
    if (classes.findByName("CryptoMaterial") == nullptr)
        classes.add(Material::metaClassRecord());

    Attributes attributes;
    attributes.setInt("count", 3);
    auto* sub = new Attributes;
    sub->setString("inner", String("x"));
    attributes.setObject("sub", sub, kAttributeTakeOver);
    Variant one;
    one.setInt(1);
    Variant two;
    two.setInt(2);
    attributes.queueAttribute("items", one, kAttributeShare);
    attributes.queueAttribute("items", two, kAttributeShare);
    Variant seven;
    const String sevenText("7");
    seven.setString(sevenText);
    attributes.queueAttribute("strings", seven, kAttributeShare);
    attributes.queueAttribute("empty", one, kAttributeShare);
    Variant dropped;
    ASSERT_TRUE(attributes.unqueueAttribute("empty", dropped));  // an empty queue under "empty"
    auto* key = new Material("", 2);
    attributes.setObject("key", key, kAttributeTakeOver);

    auto* stream = new MemoryStream;
    ASSERT_TRUE(XmlArchive(*stream, kXmlArchiveNamespace).saveAttributes("Root", attributes));
    const std::string text = bytesOf(*stream);
    EXPECT_NE(text.find("<Root xmlns:x=\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Attributes x:id=\"sub\" inner=\"x\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<List x:id=\"items\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Data value=\"2\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<CryptoMaterial x:id=\"key\""), std::string::npos) << text;
    EXPECT_EQ(text.find("empty"), std::string::npos) << text;

    stream->seek(0, kSeekSet);
    Attributes back;
    ASSERT_TRUE(XmlArchive(*stream).loadAttributes("Root", back));
    EXPECT_EQ(back.getInt("count"), 3);
    auto* subBack = dynamic_cast<Attributes*>(objectFrom(back.findAttribute("sub")->getValue().objectValue()));
    ASSERT_NE(subBack, nullptr);
    EXPECT_EQ(subBack->getString("inner").compare(String("x")), 0);
    Variant value;
    ASSERT_TRUE(back.unqueueAttribute("items", value));
    EXPECT_EQ(value.intValue(), 1);
    ASSERT_TRUE(back.unqueueAttribute("items", value));
    EXPECT_EQ(value.intValue(), 2);
    EXPECT_FALSE(back.unqueueAttribute("items", value));
    ASSERT_TRUE(back.unqueueAttribute("strings", value));
    EXPECT_EQ(value.kind(), Variant::kInt);  // "Data" values carry no string mark
    EXPECT_FALSE(back.contains("empty"));
    Object* keyBack = back.getObject("key", Material::metaClass());
    ASSERT_NE(keyBack, nullptr);
    EXPECT_TRUE(keyBack->equals(*key));
    keyBack->release();
    stream->release();

    // An element of no registered class is skipped; its siblings still read.
    auto* unknown = new MemoryStream;
    const std::string document =
        "<Root a=\"1\"><NoSuchClass x:id=\"gone\" v=\"2\"/><Attributes x:id=\"kept\" w=\"3\"/></Root>";
    unknown->write(document.data(), static_cast<std::int32_t>(document.size()));
    unknown->seek(0, kSeekSet);
    Attributes partial;
    ASSERT_TRUE(XmlArchive(*unknown).loadAttributes("Root", partial));
    EXPECT_EQ(partial.getInt("a"), 1);
    EXPECT_FALSE(partial.contains("gone"));
    EXPECT_TRUE(partial.contains("kept"));
    unknown->release();
}

TEST(XmlArchive, ParseErrorsFailUnlessIgnoredAndRefusedObjectsStopTheSave)
{
    auto* broken = new MemoryStream;
    broken->write("<Root a=\"1\"><b>", 15);
    broken->seek(0, kSeekSet);
    Attributes first;
    EXPECT_FALSE(XmlArchive(*broken).loadAttributes("Root", first));
    EXPECT_EQ(first.getInt("a"), 1);  // read before the error, kept
    broken->seek(0, kSeekSet);
    Attributes second;
    EXPECT_TRUE(XmlArchive(*broken, kXmlArchiveIgnoreErrors).loadAttributes("Root", second));
    broken->release();

    Attributes attributes;
    auto* note = new Note;
    note->refuse = true;
    attributes.setObject("note", note, kAttributeTakeOver);
    auto* out = new MemoryStream;
    EXPECT_FALSE(XmlArchive(*out).saveAttributes("Root", attributes));
    out->release();
}

}  // namespace storable_files_test

namespace storable_files_test {

TEST(StoredObjectReader, LoadsTheTargetOrTheClassTheRootNames)
{
    ClassList& classes = Kernel::instance().classList();
    if (classes.findByName("CryptoMaterial") == nullptr)
        classes.add(Material::metaClassRecord());
    const Material key("\x05\x06", 2);
    auto* stream = new MemoryStream;
    ASSERT_TRUE(key.saveTo(*stream));

    stream->seek(0, kSeekSet);
    Object* made = readStoredObject(*stream, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isClass(Material::metaClass()));
    EXPECT_TRUE(made->equals(key));
    made->release();

    stream->seek(0, kSeekSet);
    Material target;
    Object* loaded = readStoredObject(*stream, &target);
    EXPECT_EQ(loaded, &target);
    EXPECT_TRUE(target.equals(key));
    loaded->release();

    auto* unknown = new MemoryStream;
    unknown->write("<NoSuchClass/>", 14);
    unknown->seek(0, kSeekSet);
    EXPECT_EQ(readStoredObject(*unknown, nullptr), nullptr);
    unknown->release();
    stream->release();
}

}  // namespace storable_files_test

namespace storable_files_test {

TEST_F(StorableFiles, TextFileReportsTheEndOfItsStream)
{
    TextFile created(urlOf("new.txt"), kEncodingUtf8);
    ASSERT_TRUE(created.isOpen());
    Variant value;
    ASSERT_TRUE(created.getProperty(value, "endOfStream"));
    EXPECT_EQ(value.intValue(), 0);
    Message readLine("readLine");
    ASSERT_TRUE(created.invokeMethod(value, readLine));
    EXPECT_TRUE(value.asString().isEmpty());
    created.getProperty(value, "endOfStream");
    EXPECT_EQ(value.intValue(), 1);

    {
        TextFile writer(urlOf("lines.txt"), kEncodingUtf8);
        const String first("first");
        Variant text;
        text.setString(first);
        Message writeLine("writeLine", text);
        ASSERT_TRUE(writer.invokeMethod(value, writeLine));
        EXPECT_EQ(value.intValue(), 1);
        Message close("close");
        ASSERT_TRUE(writer.invokeMethod(value, close));
        writer.getProperty(value, "endOfStream");
        EXPECT_EQ(value.intValue(), 1);
        ASSERT_TRUE(writer.invokeMethod(value, writeLine));
        EXPECT_EQ(value.intValue(), 0);
    }
    EXPECT_EQ(fileText(root + "/lines.txt"), "\xEF\xBB\xBF"
                                             "first\r\n");
}

}  // namespace storable_files_test
