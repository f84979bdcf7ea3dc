// cairo formats the PDF's numbers through the fortified snprintf; the
// converter, when it links cairo from its archive, takes those calls through
// here (the linker's --wrap, whose names these are). The fixed-point formats
// get the same text from formatFixedPoint; every other call, and any call in
// a locale whose decimal point is not '.', goes to the C library.
#include "tools/scrivo-convert/pdf_number_format.h"

#include <langinfo.h>

#include <cstdarg>
#include <cstddef>
#include <cstring>

extern "C" int __vsnprintf_chk(char* out, std::size_t size, int flag, std::size_t out_size, const char* format,
                               va_list args);

extern "C" int __wrap___snprintf_chk(char* out, std::size_t size, int flag, std::size_t out_size, const char* format,
                                     ...)
{
    va_list args;
    va_start(args, format);
    int length = -1;
    const int precision = fixedPointPrecision(format);
    // A size beyond the buffer is the C library's to report.
    if (precision != -1 && size <= out_size && std::strcmp(nl_langinfo(RADIXCHAR), ".") == 0) {
        va_list values;
        va_copy(values, args);
        const int digits = precision == kPrecisionFromArguments ? va_arg(values, int) : precision;
        length = formatFixedPoint(out, size, va_arg(values, double), digits);
        va_end(values);
    }
    if (length < 0)
        length = __vsnprintf_chk(out, size, flag, out_size, format, args);
    va_end(args);
    return length;
}
