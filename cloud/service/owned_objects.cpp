#include "cloud/service/owned_objects.h"

namespace Zyn {

OwnedObjects::OwnedObjects(const OwnedObjects& other) : ObjectArray()
{
    setOwnsObjects(true);
    for (std::int32_t i = 0; i < other.count(); ++i) {
        Object* item = other.at(i);
        if (item == nullptr)
            continue;
        if (Object* copy = item->clone())
            add(copy);
    }
}

}  // namespace Zyn
