// Feeds arbitrary bytes to the markup reader: once through the file decoding
// (byte-order marks, UTF-16, the Latin-1 declaration, UTF-8) and once as raw
// UTF-16 units, then reads every element, walks the tree and edits it.
#include "util/util_markup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Bounds the walk so that one input stays fast.
constexpr int kMaxSteps = 2000;

void exercise(Util_markup& m, const std::uint8_t* data, std::size_t size)
{
    (void)m.describeResults();
    // Every record, read directly; attribAt needs a current element.
    m.findElem();
    const std::int32_t count = m.elemCount();
    for (std::int32_t e = 0; e <= count && e < kMaxSteps; ++e) {
        const ustring name = m.tagNameAt(e);
        (void)m.dataAt(e);
        (void)m.attribAt(e, name.c_str());
        (void)m.attribAt(e, u"id");
    }
    // A bounded walk through the navigation operations, steered by the input.
    for (std::size_t i = 0; i < size && i < kMaxSteps; ++i) {
        switch (data[i] % 11) {
        case 0:
            m.findElem();
            break;
        case 1:
            m.findChildElem();
            break;
        case 2:
            m.intoElem();
            break;
        case 3:
            m.outOfElem();
            break;
        case 4:
            m.savePos(u"p", data[i] >> 6);
            break;
        case 5:
            m.restorePos(u"p", data[i] >> 6);
            break;
        case 6:
            m.addElem(u"n", (data[i] & 0x20) ? kMarkupNoLineBreak : 0);
            break;
        case 7:
            m.setAttribAt(m.currentElem(), u"a", u"v<&\"'");
            break;
        case 8:
            m.setAttribIntAt(m.currentChild(), u"n", data[i]);
            break;
        case 9:
            m.findChildElem(u"a[@b='c']/@d");
            break;
        default:
            (void)m.dataAt(m.currentChild());
            break;
        }
    }
    Util_markup fresh;
    fresh.setDoc(m.docText().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        Util_markup m;
        ustring error;
        decodeMarkupBytes(reinterpret_cast<const char*>(data), size, m, error);
        exercise(m, data, size);
    }
    {
        std::vector<char16_t> units(size / 2 + 1, 0);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        Util_markup m;
        m.setDoc(units.data());
        exercise(m, data, size);
        (void)decodeMarkupEntities(units.data(), static_cast<std::int32_t>(size / 2));
    }
    std::vector<char16_t> decoded(size + 1);
    decodeUtf8Units(reinterpret_cast<const char*>(data), size, decoded.data());
    return 0;
}
