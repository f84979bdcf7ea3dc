#pragma once
// The framework's start and stop, on the thread that starts the library.

#include "cloud/base/kernel.h"

namespace Zyn {

class Framework {
public:
    // Stores the module reference meta-classes answer, sets the kernel's
    // started flag, runs the initializers below level 100 (false stops the
    // start) and registers the groups "Zyn", "System" and "Network" with the
    // class factory, when one is set.
    static bool start(void* moduleReference);
    // The terminators of level 100 and up, highest first, then the kernel's finishStop.
    static void stop();

    static void* moduleReference();
    // Set by the row that builds the module's class factory, at load.
    static void setClassFactory(IKernelClassSink* factory);
};

}  // namespace Zyn
