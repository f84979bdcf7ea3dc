#include "cloud/base/container.h"
#include "cloud/base/kernel.h"
#include "cloud/base/named_constants.h"
#include "cloud/base/object.h"
#include "cloud/class_registrations.h"
#include "cloud/class_table.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/file_type.h"
#include "cloud/io/material.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/packages/package_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace class_table_test {

using namespace Zyn;

struct Expected {
    const char* className;
    const char* parent;
    const char* persistentName;
};

// The registered classes in registration order.
const Expected kRegistered[] = {
    {"Item", "Object", "InstallItem"},
    {"Medium", "Item", "InstallMedium"},
    {"Package", "ContainerItem", "InstallPackage"},
    {"Install::File", "Item", "InstallFile"},
    {"Executable", "Install::File", "InstallExecute"},
    {"DependentItem", "Item", "InstallDependent"},
    {"RequiredApp", "Item", nullptr},
    {"ExcludedApp", "RequiredApp", nullptr},
    {"RequiredFramework", "RequiredApp", nullptr},
    {"Action", "ContainerItem", "InstallAction"},
    {"IncludeItem", "Item", "InstallInclude"},
    {"Manifest", "StorableObject", "InstallManifest"},
    {"HistoryEntry", "Item", "InstallEntry"},
    {"History", "StorableObject", "InstallHistory"},
    {"Product", "ResultItem", "Licenser.Product"},
    {"Product::Content", "ResultItem", "Licenser.Product.Content"},
    {"ProductList", "ResultList", "Licenser.ProductList"},
    {"StorageItem", "ResultItem", "Licenser.StorageItem"},
    {"UrlWithTitle", "Url", nullptr},
    {"Url", "Object", nullptr},
    {"Boxed::FileType", "Object", "FileType"},
    {"AttributeQueue", "ObjectArray", nullptr},
    {"Attribute", "Object", nullptr},
    {"Attributes", "Object", nullptr},
    {"PersistentAttributes", "Attributes", nullptr},
    {"Boxed::UID", "Object", "UID"},
    {"Boxed::Variant", "Object", "Variant"},
    {"Boxed::String", "Object", "String"},
    {"Boxed::DateTime", "Object", "DateTime"},
    {"ObjectArray", "Container", nullptr},
    {"Material", "StorableObject", "CryptoMaterial"},
    {"Object", nullptr, nullptr},
    {"VirtualFileSystem", "Object", nullptr},
    {"RelativeFileSystem", "Object", nullptr},
    {"Settings::Section", "Object", "Section"},
    {"InstanceAssoc", "Object", nullptr},
    {"ClassDescription", "Object", nullptr},
    {"VersionDescription", "Object", "Version"},
    {"PlugInManager", "PlugInCollection", nullptr},
    {"CodeModule", "Module", nullptr},
    {"Association", "Object", nullptr},
    {"StringDictionary", "Object", nullptr},
    {"CStringDictionary", "Object", nullptr},
    {"Transfer", "Object", "WebTransfer"},
    {"ObjectStack", "ObjectList", nullptr},
    {"ObjectList", "Container", nullptr},
    {"LocaleInfoList", "Object", "Locales"},
    {"LocaleInfo", "Object", "LocaleInfo"},
    {"ObjectHashTable", "Object", nullptr},
    {"StringList", "Object", nullptr},
    {"XMLHttpRequest", "Object", nullptr},
    {"MountPoint", "Object", nullptr},
    {"Loader", "PersistentAttributes", "Configuration"},
    {"PersistentStore", "Object", nullptr},
    {"SqliteEngine", "Object", nullptr},
    {"CodeResource", "Object", nullptr},
    {"CodeResourceLoader", "Object", nullptr},
    {"PlugInCollection", "Object", nullptr},
    {"NativeModule", "Module", nullptr},
    {"ScriptClassResource", "Object", nullptr},
    {"ScriptClassFactory::ScriptClass", "ClassDescription", "ScriptClass"},
    {"ScriptClassFactory::ScriptMetaClass", "ScriptClassFactory::ScriptClass", "ScriptMetaClass"},
    {"XmlNode", "ObjectNode", nullptr},
    {"XmlTree", "StorableObject", nullptr},
    {"ObjectNode", "Object", nullptr},
    {"PackageInfo", "PersistentAttributes", nullptr},
    {"PackageFile", "FileArchive", nullptr},
    {"ZipFile", "FileArchive", nullptr},
    {"FolderItem", "FileSystemItem", nullptr},
    {"RootFolderItem", "FolderItem", nullptr},
    {"FileStreamItem", "FileSystemItem", nullptr},
    {"ScriptingHost::InterfaceList", "Object", nullptr},
    {"ScriptingHost::ResultsList", "Object", nullptr},
    {"ScriptingHost::Console", "Object", nullptr},
    {"ScriptingHost::Signals", "Object", nullptr},
    {"ScriptingHost::ScriptableIO", "Object", nullptr},
    {"ScriptingHost", "Object", nullptr},
    {"LogEvent", "Object", nullptr},
    {"LogEventList", "StorableObject", nullptr},
    {"Linkable", "Object", nullptr},
    {"SystemInformation", "Object", nullptr},
    {"GeographicRegion", "Object", nullptr},
    {"ErrorHandler", "Object", nullptr},
    {"ServerProduct", "Object", nullptr},
};

struct ExpectedPublic {
    const char* className;
    const char* category;
    ClassId classId;
};

const ExpectedPublic kPublic[] = {
    {"AttributeQueue", "System", iidFromText("{A0303ADD-0E4F-4557-8CA4-AE3ECC42C493}")},
    {"Attributes", "System", iidFromText("{138ED4E7-1786-4A9D-A0EF-D76FBA49B4DA}")},
    {"PersistentAttributes", "System", iidFromText("{9B8AA2E3-36FD-4FCB-B1DF-DE71E1A546B3}")},
    {"PersistentStore", "System", iidFromText("{0FEE2CD6-B229-47A5-A545-BB07C8A65A60}")},
    {"SqliteEngine", "System", iidFromText("{DA833DD2-7AC8-423F-89B7-E9B5490B0490}")},
    {"XMLHttpRequest", "Network", iidFromText("{0EABD31C-6CD1-4FF4-A7C0-B2B9F854A7F3}")},
    {"PackageFile", nullptr, iidFromText("{6B4597CD-D7F6-422A-88CC-5CA1CA923A89}")},
    {"ZipFile", nullptr, iidFromText("{706B59B6-0EC0-4243-907D-0945BC5A7B69}")},
};

std::string text(const char* chars)
{
    return chars != nullptr ? chars : "(none)";
}

class ClassTable : public ::testing::Test {
protected:
    void SetUp() override { Korvanta::loadCloudLibrary(); }
    const ClassList& classes() { return Kernel::instance().classList(); }
};

TEST_F(ClassTable, PinsEveryRegisteredClassInOrder)
{
    std::vector<const MetaClass*> registered(classes().classes().begin(), classes().classes().end());
    ASSERT_EQ(registered.size(), std::size(kRegistered));
    for (std::size_t i = 0; i < registered.size(); ++i) {
        const MetaClass& metaClass = *registered[i];
        const Expected& expected = kRegistered[i];
        SCOPED_TRACE(expected.className);
        EXPECT_EQ(text(metaClass.className), text(expected.className));
        EXPECT_EQ(text(metaClass.parent != nullptr ? metaClass.parent->className : nullptr), text(expected.parent));
        EXPECT_EQ(text(metaClass.persistentName), text(expected.persistentName));
        EXPECT_EQ(metaClass.description, nullptr);
        EXPECT_EQ(metaClass.constantCount, 0);
        const ExpectedPublic* open = nullptr;
        for (const ExpectedPublic& candidate : kPublic) {
            if (std::strcmp(candidate.className, expected.className) == 0)
                open = &candidate;
        }
        if (open != nullptr) {
            EXPECT_EQ(text(metaClass.category), text(open->category));
            EXPECT_EQ(metaClass.classId, open->classId);
        } else {
            EXPECT_EQ(metaClass.category, nullptr);
            EXPECT_TRUE(metaClass.classId.isZero());
        }
        // Each key once, and found under it.
        EXPECT_EQ(classes().findByName(metaClass.getClassName()), &metaClass);
    }
}

// A registered class without a factory makes nothing by name.
TEST_F(ClassTable, EveryRegisteredClassIsMadeByNameAsItself)
{
    for (const MetaClass* metaClass : classes().classes()) {
        const char* key = metaClass->getClassName();
        SCOPED_TRACE(key);
        Object* made = classes().createObject(key);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(&made->getMetaClass(), metaClass) << made->getMetaClass().className;
        made->release();
    }
}

TEST_F(ClassTable, ConstantClassesAreNeverRegistered)
{
    for (const MetaClass* metaClass : Korvanta::constantClasses()) {
        SCOPED_TRACE(metaClass->className);
        EXPECT_EQ(classes().findByName(metaClass->className), nullptr);
        EXPECT_TRUE(metaClass->classId.isZero());
        EXPECT_TRUE(inheritsFrom(metaClass, &Object::metaClass()));
    }
    for (const char* name : {"StorableObject", "TextFile", "Container", "RawMaterial", "TextResource",
                             "Boxed::Formatter", "PackageResource", "Storage"})
        EXPECT_EQ(classes().createObject(name), nullptr) << name;
    EXPECT_EQ(Container::metaClass().factory, nullptr);
    EXPECT_EQ(text(RawMaterial::metaClass().parent->className), "Material");
    // A constant class is still made through its own meta-class.
    Object* storable = StorableObject::metaClass().createObject();
    ASSERT_NE(storable, nullptr);
    EXPECT_TRUE(storable->isClass(StorableObject::metaClass()));
    storable->release();
}

TEST_F(ClassTable, NameLookUpUsesThePersistentName)
{
    struct Case {
        const char* key;
        const MetaClass& metaClass;
    };
    const Case creates[] = {
        {"FileType", Boxed::FileType::metaClass()},
        {"Url", Url::metaClass()},
        {"XmlNode", XmlNode::metaClass()},
        {"ObjectArray", ObjectArray::metaClass()},
        {"CryptoMaterial", Material::metaClass()},
        {"FolderItem", FolderItem::metaClass()},
        {"RootFolderItem", RootFolderItem::metaClass()},
        {"FileStreamItem", FileStreamItem::metaClass()},
    };
    for (const Case& each : creates) {
        Object* object = classes().createObject(each.key);
        ASSERT_NE(object, nullptr) << each.key;
        EXPECT_TRUE(object->isClass(each.metaClass)) << each.key;
        object->release();
    }
    for (const char* name : {"Boxed::FileType", "Material", "Item", "Install::File"})
        EXPECT_EQ(classes().findByName(name), nullptr) << name;
    struct Record {
        const char* key;
        const char* className;
    };
    for (const Record& record : {Record{"Configuration", "Loader"}, Record{"Locales", "LocaleInfoList"},
                                 Record{"Section", "Settings::Section"}, Record{"Version", "VersionDescription"},
                                 Record{"WebTransfer", "Transfer"}, Record{"InstallFile", "Install::File"},
                                 Record{"MountPoint", "MountPoint"}}) {
        const MetaClass* found = classes().findByName(record.key);
        ASSERT_NE(found, nullptr) << record.key;
        EXPECT_STREQ(found->className, record.className);
        Object* made = classes().createObject(record.key);
        ASSERT_NE(made, nullptr) << record.key;
        EXPECT_STREQ(made->getMetaClass().className, record.className);
        made->release();
    }
}

TEST_F(ClassTable, CastsFollowTheParentChain)
{
    const MetaClass* executable = classes().findByName("InstallExecute");
    ASSERT_NE(executable, nullptr);
    for (const char* ancestor : {"InstallFile", "InstallItem", "Object"})
        EXPECT_TRUE(inheritsFrom(executable, classes().findByName(ancestor))) << ancestor;
    EXPECT_FALSE(inheritsFrom(executable, classes().findByName("InstallMedium")));
    const MetaClass* scriptMetaClass = classes().findByName("ScriptMetaClass");
    ASSERT_NE(scriptMetaClass, nullptr);
    EXPECT_TRUE(inheritsFrom(scriptMetaClass, classes().findByName("ScriptClass")));
    EXPECT_TRUE(inheritsFrom(scriptMetaClass, classes().findByName("ClassDescription")));
    EXPECT_FALSE(inheritsFrom(classes().findByName("ClassDescription"), scriptMetaClass));
    // An object of a registered class casts along the same chain.
    Object* tree = classes().createObject("XmlTree");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->canCast(StorableObject::metaClass()));
    EXPECT_FALSE(tree->canCast(Url::metaClass()));
    tree->release();
}

TEST_F(ClassTable, ClassIdentifiersFindTheirClasses)
{
    const MetaClass* request = classes().findMetaClass(iidFromText("{0EABD31C-6CD1-4FF4-A7C0-B2B9F854A7F3}"));
    ASSERT_NE(request, nullptr);
    EXPECT_STREQ(request->className, "XMLHttpRequest");
    EXPECT_EQ(classes().findMetaClass(iidFromText("{0EABD31C-6CD1-4FF4-A7C0-B2B9F854A7F4}")), nullptr);
    EXPECT_EQ(classes().findMetaClass(ClassId{}), nullptr);
}

TEST_F(ClassTable, RegisterClassesHandsTheSevenInListOrder)
{
    struct Factory final : public IKernelClassSink {
        void addClass(const KernelClassEntry& description, const MetaClass& metaClass) override
        {
            seen.push_back(std::string(description.group.chars()) + "/" + description.name);
            EXPECT_EQ(description.classId, metaClass.classId);
        }
        std::vector<std::string> seen;
    } factory;
    for (const char* group : {"Zyn", "System", "Network"})
        EXPECT_TRUE(Kernel::instance().registerClasses(&factory, group)) << group;
    EXPECT_EQ(factory.seen,
              (std::vector<std::string>{"Zyn/PackageFile", "Zyn/ZipFile", "System/AttributeQueue", "System/Attributes",
                                        "System/PersistentAttributes", "System/PersistentStore", "System/SqliteEngine",
                                        "Network/XMLHttpRequest"}));
}

TEST_F(ClassTable, ScriptTablesStayOnTheirOwnClass)
{
    struct Names final : public IPropertyNameReceiver {
        void addName(const char* name) override { names.emplace_back(name); }
        std::vector<std::string> names;
    };
    Object* titled = classes().createObject("UrlWithTitle");
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(titled->getMetaClass().propertyTable, nullptr);
    EXPECT_EQ(titled->getMetaClass().methodTable, nullptr);
    Names names;
    EXPECT_TRUE(titled->getPropertyNames(names));
    EXPECT_EQ(names.names, (std::vector<std::string>{"name", "url"}));
    titled->release();
    // Tables set after the registration survive it.
    ASSERT_NE(Url::metaClass().methodTable, nullptr);
    EXPECT_STREQ(Url::metaClass().methodTable[1].name, "descend");
    EXPECT_STREQ(Url::metaClass().methodTable[1].arguments, "name, [folder=false]");
    EXPECT_STREQ(StorableObject::metaClass().methodTable[0].name, "saveToFile");
    const MetaClass* request = classes().findByName("XMLHttpRequest");
    ASSERT_NE(request, nullptr);
    EXPECT_STREQ(request->propertyTable[1].name, "status");
    EXPECT_STREQ(request->methodTable[1].arguments, "method, url, async=true, user='', password=''");
    EXPECT_NE(request->getClassFlags() & kClassScriptable, 0u);
    // Made by its factory, so scripts can create it by name.
    EXPECT_EQ(request->getClassFlags() & kClassAbstract, 0u);
    Object* made = classes().createObject("XMLHttpRequest");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->getMetaClass(), request);
    made->release();
}

TEST_F(ClassTable, UnloadUndoesTheLoadInReverseAndALoadRedoesIt)
{
    ASSERT_NE(builtInFileType(1), nullptr);
    ASSERT_FALSE(Names::messageChanged.get().isEmpty());
    Korvanta::unloadCloudLibrary();
    EXPECT_EQ(builtInFileType(1), nullptr);
    EXPECT_TRUE(Names::messageChanged.get().isEmpty());
    EXPECT_EQ(Kernel::instance().classList().classes().size(), 0u);
    EXPECT_EQ(Kernel::instance().pendingInitializerCount(), 0u);
    Korvanta::loadCloudLibrary();
    EXPECT_EQ(Kernel::instance().classList().classes().size(), std::size(kRegistered));
    EXPECT_STREQ(Names::messageChanged.chars(), "changed");
    EXPECT_EQ(Kernel::instance().pendingInitializerCount(), 7u);
    Object* type = classes().createObject("FileType");
    ASSERT_NE(type, nullptr);
    type->release();
}

}  // namespace class_table_test
