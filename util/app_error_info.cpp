/*
 * Fills message alone; failed, title and the caller's values stay unchanged.
 */
#include "util/app_error_info.h"

#include "text/text_convert.h"

void App_error_info::setMessage(ustring_view first, ustring_view second)
{
    setTwoPartMessage(message, first, second);
}
