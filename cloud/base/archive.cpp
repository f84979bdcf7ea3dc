/*
 * Carries objects to and from an archive through a temporary attribute list, which the Storage
 * hands to the object together with the archive.
 */
#include "cloud/base/archive.h"

namespace Zyn {

bool Archive::saveObject(Archive& archive, const char* name, const Object& object)
{
    Attributes attributes;
    Storage storage(attributes, &archive);
    // A save that returns false skips the archive's write.
    return object.save(storage) && archive.writeAttributes(name, attributes);
}

bool Archive::loadObject(Archive& archive, const char* name, Object& object)
{
    Attributes attributes;
    if (!archive.readAttributes(name, attributes))
        return false;
    Storage storage(attributes, &archive);
    return object.load(storage);
}

}  // namespace Zyn
