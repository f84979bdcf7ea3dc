#include "cloud/base/translated_string.h"

namespace Zyn {

namespace {

std::atomic<ILocaleManager*> gLocaleManager{nullptr};

}  // namespace

ILocaleManager* getLocaleManager()
{
    return gLocaleManager.load(std::memory_order_acquire);
}

void setLocaleManager(ILocaleManager* manager)
{
    gLocaleManager.store(manager, std::memory_order_release);
}

String TranslatedString::get() const
{
    IString* kept = m_translation.load(std::memory_order_acquire);
    if (kept == nullptr) {
        ILocaleManager* manager = getLocaleManager();
        String made = manager != nullptr ? manager->translate(context, key) : String(key, kEncodingAscii);
        // The record's own text object, never shared with the interning tables' or a caller's.
        if (!made.detach())
            return made;
        IString* mine = made.text();
        mine->retain();
        // The first fill wins; a second thread's text is released again.
        if (m_translation.compare_exchange_strong(kept, mine, std::memory_order_acq_rel))
            kept = mine;
        else
            mine->release();
    }
    kept->retain();
    return String::adopt(kept);
}

void TranslatedString::reset()
{
    IString* kept = m_translation.exchange(nullptr, std::memory_order_acq_rel);
    if (kept != nullptr)
        kept->release();
}

}  // namespace Zyn
