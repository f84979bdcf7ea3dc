#include "cloud/class_registrations.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"

namespace Korvanta {

namespace {

void registerFrameworkClasses()
{
    // In registration order: a class before the classes that name it as parent.
    Zyn::registerClass(Zyn::Object::metaClassRecord(), nullptr, "Object", &Zyn::newPlainObject, nullptr, false);
}

bool gLoaded = false;

}  // namespace

void loadCloudLibrary()
{
    if (gLoaded)
        return;
    gLoaded = true;
    registerFrameworkClasses();
}

}  // namespace Korvanta
