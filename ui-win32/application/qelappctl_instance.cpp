#include "ui-win32/application/qelappctl.h"

namespace {

std::atomic<QelAppPublic*> g_instance{nullptr};

}  // namespace

QelAppBase::~QelAppBase() = default;
QelAppPublic::~QelAppPublic() = default;

QelAppPublic* QelAppCtl::instance()
{
    return g_instance.load(std::memory_order_acquire);
}

void QelAppCtl::setInstance(QelAppPublic* app)
{
    g_instance.store(app, std::memory_order_release);
}
