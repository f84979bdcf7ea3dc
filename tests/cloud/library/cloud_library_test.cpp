/*
 * Checks the cloud library from two sides. Linked into the test, loading it fills the kernel's
 * class list, from which objects are then made by name. Opened through the dynamic loader, it has
 * to give its manager through one named entry point and keep other names hidden.
 */
#include "cloud/api/cloud_library_api.h"
#include "cloud/base/kernel.h"
#include "cloud/base/object.h"
#include "cloud/base/object_hash_table.h"
#include "cloud/class_registrations.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace {

TEST(CloudLibrary, LoadRegistersTheFrameworkClassesOnce)
{
    // The second call must add nothing: were the classes registered again, the count of "Object"
    // below would be 2.
    Korvanta::loadCloudLibrary();
    Korvanta::loadCloudLibrary();
    const Zyn::ClassList& classes = Zyn::Kernel::instance().classList();
    int objects = 0;
    for (const Zyn::MetaClass* metaClass : classes.classes()) {
        if (std::strcmp(metaClass->getClassName(), "Object") == 0)
            ++objects;
    }
    EXPECT_EQ(objects, 1);
    Zyn::Object* object = classes.createObject("Object");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isClass(Zyn::Object::metaClass()));
    object->release();
    Zyn::Object* table = classes.createObject("ObjectHashTable");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isClass(Zyn::ObjectHashTable::metaClass()));
    table->release();
}

TEST(CloudLibrary, DynamicLoaderFindsTheEntryPoint)
{
    void* library = dlopen(SCRIVO_CLOUD_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = Korvanta::ICloudLibraryManager* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(library, kCloudLibraryManagerEntry));
    ASSERT_NE(entry, nullptr) << dlerror();
    // The one manager, the same at every call.
    EXPECT_NE(entry(), nullptr);
    EXPECT_EQ(entry(), entry());
    // Nothing else of ours is reachable by name.
    EXPECT_EQ(dlsym(library, "_ZN3Zyn6Kernel8instanceEv"), nullptr);
    // The quoted text is the constant's identifier, not the symbol name it holds, so this lookup
    // has to miss.
    EXPECT_EQ(dlsym(library, "kCloudLibraryManagerEntry"), nullptr);
    dlclose(library);
}

}  // namespace
