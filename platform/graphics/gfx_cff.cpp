#include "platform/graphics/gfx_cff.h"

#include "platform/graphics/gfx_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::gfx {

namespace {

// More than a table's header, Name INDEX and first Top DICT take.
constexpr std::size_t kCffHeadBytes = 4096;

constexpr unsigned kRosOperator = 0x0c1e;
// Delta-encoded arrays, which may stand without operands.
constexpr unsigned kEmptyOperators[] = {0x0006, 0x0007, 0x0008, 0x0009, 0x0c0c, 0x0c0d};

// An INDEX at at: its first object's bytes, and where the INDEX ends.
// False for an INDEX that does not lie whole within size, or whose offsets
// do not start at 1 and rise.
bool readIndex(const unsigned char* data, std::size_t size, std::size_t& at, std::size_t& first_begin,
               std::size_t& first_end, std::size_t& count)
{
    if (size - at < 2)
        return false;
    count = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
    at += 2;
    if (count == 0)
        return true;
    if (at >= size)
        return false;
    const unsigned offset_size = data[at++];
    if (offset_size < 1 || offset_size > 4 || (size - at) / offset_size < count + 1)
        return false;
    const auto offset = [&](std::size_t i) {
        std::size_t value = 0;
        for (unsigned b = 0; b < offset_size; ++b)
            value = value << 8 | data[at + i * offset_size + b];
        return value;
    };
    // Offsets count from the byte before the objects.
    const std::size_t base = at + (count + 1) * offset_size - 1;
    std::size_t previous = offset(0);
    if (previous != 1)
        return false;
    for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t next = offset(i);
        if (next < previous || next > size - base)
            return false;
        if (i == 1) {
            first_begin = base + previous;
            first_end = base + next;
        }
        previous = next;
    }
    at = base + previous;
    return true;
}

// The bytes of the DICT operand at p, or 0 where p holds an operator.
std::size_t operandLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char b = *p;
    if (b == 28)
        return 3;
    if (b == 29)
        return 5;
    if (b >= 32 && b <= 246)
        return 1;
    if (b >= 247 && b <= 254)
        return 2;
    if (b == 30) {
        // A real ends with the byte whose low nibble is 0xf.
        const unsigned char* q = p;
        while (q < end && (*q & 0x0f) != 0x0f)
            ++q;
        return q < end ? static_cast<std::size_t>(q - p + 1) : static_cast<std::size_t>(end - p + 1);
    }
    return 0;
}

const cairo_user_data_key_t kCffCidKey{};
// The user data's value is the address of one of these.
const int kCidKeyed = 1;
const int kNameKeyed = 0;

}  // namespace

std::optional<bool> cffIsCidKeyed(const unsigned char* data, std::size_t size)
{
    if (data == nullptr || size < 4 || data[0] != 1 || data[1] != 0 || data[2] != 4)
        return std::nullopt;
    std::size_t at = 4;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t count = 0;
    if (!readIndex(data, size, at, begin, end, count))
        return std::nullopt;
    if (!readIndex(data, size, at, begin, end, count) || count == 0)
        return std::nullopt;
    const unsigned char* p = data + begin;
    const unsigned char* const stop = data + end;
    std::size_t operands = 0;
    bool ros = false;
    while (p < stop) {
        if (const std::size_t length = operandLength(p, stop); length != 0) {
            if (length > static_cast<std::size_t>(stop - p))
                return std::nullopt;
            operands += length;
            p += length;
            continue;
        }
        unsigned op = *p++;
        if (op == 12) {
            if (p == stop)
                return std::nullopt;
            op = op << 8 | *p++;
        }
        if (operands == 0 &&
            std::find(std::begin(kEmptyOperators), std::end(kEmptyOperators), op) == std::end(kEmptyOperators))
            return std::nullopt;
        ros = ros || op == kRosOperator;
        operands = 0;
    }
    return ros;
}

int notedCffCidKeyed(_cairo_scaled_font* font)
{
    if (font == nullptr)
        return -1;
    const void* noted = cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kCffCidKey);
    if (noted == nullptr)
        return -1;
    return *static_cast<const int*>(noted);
}

void noteCffKind(FT_FaceRec_* ft, cairo_font_face_t* face)
{
    FT_ULong length = 0;
    if (!FT_IS_SFNT(ft) || FT_Load_Sfnt_Table(ft, TTAG_CFF, 0, nullptr, &length) != 0 || length == 0)
        return;
    std::vector<unsigned char> head(std::min<FT_ULong>(length, kCffHeadBytes));
    FT_ULong wanted = head.size();
    if (FT_Load_Sfnt_Table(ft, TTAG_CFF, 0, head.data(), &wanted) != 0)
        return;
    const std::optional<bool> cid = cffIsCidKeyed(head.data(), head.size());
    if (!cid)
        return;
    // A face without the note is only slower to write.
    cairo_font_face_set_user_data(face, &kCffCidKey, const_cast<int*>(*cid ? &kCidKeyed : &kNameKeyed), nullptr);
}

}  // namespace platform::gfx
