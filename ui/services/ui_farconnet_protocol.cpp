/*
 * Judges a path by the extension of its last part alone, without touching the disk.
 */
#include "ui/services/ui_farconnet_protocol.h"

bool isOpenableReceivedPath(ustring_view path)
{
    const std::size_t slash = path.find_last_of(u'/');
    const ustring_view name = slash == ustring_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    // A name such as ".tapelog" has no stem and is refused.
    if (dot == ustring_view::npos || dot == 0)
        return false;
    const ustring_view extension = name.substr(dot);
    return extension == u".scrivex" || extension == u".tapelog";
}
