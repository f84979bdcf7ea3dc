// A script package's class factory read from its "classfactory.xml":
// classes and version, what the file may not make, "remove", and the files
// that give no factory.
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/plugins/script_class_factory.h"
#include "tests/cloud/cloud_text.h"
#include "tests/cloud/plugins/script_package_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace script_class_factory_test {

using namespace Zyn;
using cloud_test::narrow;
using script_package_files::MemoryPackage;

std::vector<std::string> gWarnings;

class FactoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        gWarnings.clear();
        ArchiveHandler::setWarningSink([](const char* text) { gWarnings.emplace_back(text); });
    }
    void TearDown() override { ArchiveHandler::setWarningSink(nullptr); }

    AutoPtr<ScriptClassFactory> read(const std::string& xml)
    {
        m_package->files.clear();
        if (!xml.empty())
            m_package->files["classfactory.xml"] = xml;
        return AutoPtr<ScriptClassFactory>(ScriptClassFactory::createFromPackage(m_package.get(), nullptr));
    }

    AutoPtr<MemoryPackage> m_package{new MemoryPackage};
};

constexpr const char* kTwoClasses =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ClassFactory>\n"
    "  <Version name=\"First\" version=\"1.0\"/>\n"
    "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000001}\" name=\"Swing\" category=\"Grooves\"\n"
    "               sourceFile=\"grooves.js\" functionName=\"makeSwing\"\n"
    "               metaClassID=\"{C1A55000-0000-0000-0000-0000000000FF}\"/>\n"
    "  <XmlTree/>\n"
    "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000002}\" name=\"Shuffle\" category=\"Grooves\"\n"
    "               subCategory=\"Blues\" sourceFile=\"grooves.js\" functionName=\"makeShuffle\"/>\n"
    "  <ScriptClass classID=\"{C1A55000-0000-0000-0000-000000000003}\" category=\"Grooves\"/>\n"
    "  <Version name=\"Second\" version=\"2.0\" vendor=\"Us\"/>\n"
    "</ClassFactory>\n";

TEST_F(FactoryFileTest, ReadsTheClassesInOrderAndKeepsTheLastVersion)
{
    AutoPtr<ScriptClassFactory> factory = read(kTwoClasses);
    ASSERT_NE(factory.get(), nullptr);
    EXPECT_TRUE(gWarnings.empty());
    // The nameless class and the foreign element are left out.
    ASSERT_EQ(factory->getNumClasses(), 2);
    ClassInfo info;
    ASSERT_TRUE(factory->getClassDescription(info, 1));
    EXPECT_EQ(narrow(info.name), "Shuffle");
    EXPECT_EQ(narrow(info.subCategory), "Blues");
    EXPECT_FALSE(factory->getClassDescription(info, 2));
    EXPECT_EQ(narrow(factory->classAt(0)->sourceFile()), "grooves.js");
    EXPECT_EQ(narrow(factory->classAt(0)->functionName()), "makeSwing");
    Variant metaClass;
    EXPECT_TRUE(factory->classAt(0)->getClassAttribute(metaClass, "Class:MetaClassID"));
    EXPECT_EQ(narrow(metaClass.asString()), "{C1A55000-0000-0000-0000-0000000000FF}");

    VersionInfo version;
    factory->getVersion(version);
    EXPECT_EQ(narrow(version.name), "Second");
    EXPECT_EQ(narrow(version.vendor), "Us");

    void* instance = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(info.classID, kIidUnknown, &instance), kResultClassNotFound);
    EXPECT_EQ(instance, nullptr);
}

TEST_F(FactoryFileTest, RemoveTakesOnlyABracedClassId)
{
    AutoPtr<ScriptClassFactory> factory = read(kTwoClasses);
    ASSERT_NE(factory.get(), nullptr);
    struct Row {
        const char* text;
        std::int64_t removed;
        std::int32_t left;
    };
    const Row rows[] = {
        {"C1A55000-0000-0000-0000-000000000001", 0, 2},
        {"not a class", 0, 2},
        {"{C1A55000-0000-0000-0000-000000000001}", 1, 1},
        {"{C1A55000-0000-0000-0000-000000000001}", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Variant argument;
        argument.assignText(String(row.text));
        Message message("remove", argument);
        Variant result;
        ASSERT_TRUE(factory->invokeMethod(result, message));
        EXPECT_EQ(result.toInt(), row.removed);
        EXPECT_EQ(factory->getNumClasses(), row.left);
    }
}

TEST_F(FactoryFileTest, AMetaClassResolvesItsResourcesByIdAndLanguage)
{
    AutoPtr<ScriptClassFactory> factory =
        read("<ClassFactory>\n"
             "  <ScriptMetaClass classID=\"{C1A55000-0000-0000-0000-0000000000FF}\">\n"
             "    <ScriptClassResource id=\"help\" language=\"de\" url=\"help/de.html\"/>\n"
             "    <ScriptClassResource id=\"help\" language=\"en\" url=\"help/en.html\"/>\n"
             "    <ScriptClassResource id=\"icon\" url=\"images/icon.png\"/>\n"
             "    <ScriptClassResource id=\"site\" url=\"package://$package/site/index.html\"/>\n"
             "    <ScriptClassResource id=\"other\" url=\"https://example.org/x.html\"/>\n"
             "    <Attribute id=\"Class:Hidden\" value=\"1\"/>\n"
             "  </ScriptMetaClass>\n"
             "  <ScriptMetaClass classID=\"not a class id\"/>\n"
             "</ClassFactory>\n");
    ASSERT_NE(factory.get(), nullptr);
    ASSERT_EQ(factory->getNumClasses(), 1);
    auto* metaClass = dynamic_cast<ScriptMetaClass*>(factory->classAt(0));
    ASSERT_NE(metaClass, nullptr);
    EXPECT_EQ(narrow(metaClass->getName()), "{C1A55000-0000-0000-0000-0000000000FF}");
    EXPECT_EQ(narrow(metaClass->getCategory()), "MetaClass");
    EXPECT_EQ(metaClass->resourceCount(), 5);
    Variant hidden;
    EXPECT_TRUE(metaClass->getClassAttribute(hidden, "Class:Hidden"));
    EXPECT_EQ(hidden.toInt(), 1);

    const Url root(String("package://pkg.id/"), kUrlFolder);
    struct Row {
        const char* id;
        const char* language;
        Result result;
        const char* url;
    };
    const Row rows[] = {
        {"help", "de", kResultOk, "package://pkg.id/help/de.html"},
        // The first "help" names another language: the second is never asked.
        {"help", "en", kResultFalse, nullptr},
        {"icon", "fr", kResultOk, "package://pkg.id/images/icon.png"},
        {"site", "", kResultOk, "package://pkg.id/site/index.html"},
        {"other", "", kResultOk, "https://example.org/x.html"},
        {"missing", "", kResultFalse, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id + std::string("/") + row.language);
        Url resolved;
        EXPECT_EQ(metaClass->resolveResource(resolved, row.id, row.language, root), row.result);
        if (row.url != nullptr) {
            String text;
            resolved.getUrl(text, false);
            EXPECT_EQ(narrow(text), row.url);
        }
    }
}

// A null out-pointer is refused for every interface, known or not; the
// same questions with a place to answer in are answered.
TEST_F(FactoryFileTest, QueryInterfaceRefusesANullOutPointer)
{
    AutoPtr<ScriptClassFactory> factory =
        read("<ClassFactory>\n"
             "  <ScriptMetaClass classID=\"{C1A55000-0000-0000-0000-0000000000FF}\"/>\n"
             "</ClassFactory>\n");
    ASSERT_NE(factory.get(), nullptr);
    auto* metaClass = dynamic_cast<ScriptMetaClass*>(factory->classAt(0));
    ASSERT_NE(metaClass, nullptr);
    AutoPtr<ScriptResourceResolver> resolver(
        new ScriptResourceResolver(*metaClass, Url(String("package://pkg.id/"), kUrlFolder)));
    struct Row {
        const char* name;
        IUnknown* object;
        Iid iid;
        Result answer;
    };
    const Row rows[] = {
        {"resolver as resolver", static_cast<IResourceResolver*>(resolver.get()), kIidResourceResolver, kResultOk},
        {"resolver as class instance", static_cast<IResourceResolver*>(resolver.get()), kIidClassInstance, kResultOk},
        {"resolver as unknown", static_cast<IResourceResolver*>(resolver.get()), kIidUnknown, kResultOk},
        {"resolver as factory", static_cast<IResourceResolver*>(resolver.get()), kIidClassFactory, kResultNoInterface},
        {"factory as factory", static_cast<IClassFactory*>(factory.get()), kIidClassFactory, kResultOk},
        {"factory as unknown", static_cast<IClassFactory*>(factory.get()), kIidUnknown, kResultOk},
        {"factory as resolver", static_cast<IClassFactory*>(factory.get()), kIidResourceResolver, kResultNoInterface},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.object->queryInterface(row.iid, nullptr), kResultInvalidPointer);
        void* answer = nullptr;
        EXPECT_EQ(row.object->queryInterface(row.iid, &answer), row.answer);
        EXPECT_EQ(answer != nullptr, row.answer == kResultOk);
        if (answer != nullptr)
            static_cast<IUnknown*>(answer)->release();
    }
}

TEST_F(FactoryFileTest, FilesThatGiveNoFactory)
{
    struct Row {
        const char* name;
        std::string xml;
        std::vector<std::string> warnings;
    };
    const std::string failed = "Failed to load \"classfactory.xml\" from package!\n";
    const Row rows[] = {
        {"no file", "", {}},
        {"another root", "<Factory/>", {failed}},
        {"not XML", "<ClassFactory><ScriptClass", {failed}},
        {"deep nesting", std::string(4000, '<'), {failed}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gWarnings.clear();
        EXPECT_EQ(read(row.xml).get(), nullptr);
        EXPECT_EQ(gWarnings, row.warnings);
    }
}

}  // namespace script_class_factory_test
