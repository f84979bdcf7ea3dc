#pragma once
// An owning list of framework objects whose copy holds copies of the objects
// (each object's newInstance), as the install and result classes keep their
// children. One thread at a time.

#include "cloud/base/container.h"

namespace Zyn {

class OwnedObjects : public ObjectArray {
public:
    OwnedObjects() { setOwnsObjects(true); }
    OwnedObjects(const OwnedObjects& other);
    OwnedObjects& operator=(const OwnedObjects&) = delete;
};

}  // namespace Zyn
