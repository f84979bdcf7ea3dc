/*
 * Starts and stops the kernel for the module and hands the class factory the framework's classes.
 */
#include "cloud/base/framework.h"

namespace Zyn {

namespace {

void* gModuleReference = nullptr;
IKernelClassSink* gClassFactory = nullptr;

}  // namespace

bool Framework::start(void* moduleReference)
{
    gModuleReference = moduleReference;
    Kernel& kernel = Kernel::instance();
    if (!kernel.start())
        return false;
    // Reached only once the early initializers have succeeded. The results are ignored, so a start
    // without a class factory still succeeds.
    for (const char* group : {"Zyn", "System", "Network"})
        kernel.registerClasses(gClassFactory, group);
    return true;
}

void Framework::stop()
{
    Kernel& kernel = Kernel::instance();
    kernel.runLateTerminators();
    kernel.finishStop();
}

void* Framework::moduleReference()
{
    return gModuleReference;
}

void Framework::setClassFactory(IKernelClassSink* factory)
{
    gClassFactory = factory;
}

}  // namespace Zyn
