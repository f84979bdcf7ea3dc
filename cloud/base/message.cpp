#include "cloud/base/message.h"

#include <cstring>

namespace Zyn {

bool Message::matches(const char* text) const
{
    return text != nullptr && std::strcmp(m_identifier.chars(), text) == 0;
}

}  // namespace Zyn
