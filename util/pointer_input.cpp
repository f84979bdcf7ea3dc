/*
 * Sorts mouse messages by the signature in their extra value and turns gesture codes into names
 * for the log. The tests share one mask, so for each value exactly one of pen, touch and real is
 * true.
 */
#include "util/pointer_input.h"

namespace {

// The low seven bits never take part; 0x80 is the touch bit.
constexpr std::uint32_t kSignatureMask = 0xFFFFFF80u;
constexpr std::uint32_t kPenSignature = 0xFF515700u;
constexpr std::uint32_t kTouchSignature = 0xFF515780u;

std::uint32_t maskedSignature(std::uint64_t extraInfo)
{
    // The cast drops the upper half first, so a sign-extended value still matches:
    // 0xFFFFFFFFFF515783 becomes 0xFF515783, then 0xFF515780, which is touch.
    return std::uint32_t(extraInfo) & kSignatureMask;
}

constexpr const char16_t* kGestureIdNames[] = {u"GID_???", u"GID_BEGIN",  u"GID_END",          u"GID_ZOOM",
                                               u"GID_PAN", u"GID_ROTATE", u"GID_TWOFINGERTAP", u"GID_PRESSANDTAP"};
// Indexed by the flag value itself: 3, the flags 1 and 2 together, lands on the filler and 4 on
// GF_END.
constexpr const char16_t* kGestureFlagNames[] = {u"GF_NONE", u"GF_BEGIN", u"GF_INERTIA", u"GF_???", u"GF_END"};

}  // namespace

bool isPenMouseMessage(std::uint64_t extraInfo)
{
    return maskedSignature(extraInfo) == kPenSignature;
}

bool isTouchMouseMessage(std::uint64_t extraInfo)
{
    return maskedSignature(extraInfo) == kTouchSignature;
}

bool isRealMouseMessage(std::uint64_t extraInfo)
{
    return !isPenMouseMessage(extraInfo) && !isTouchMouseMessage(extraInfo);
}

const char16_t* gestureIdName(std::uint32_t gestureId)
{
    constexpr std::uint32_t count = sizeof kGestureIdNames / sizeof kGestureIdNames[0];
    return gestureId < count ? kGestureIdNames[gestureId] : u"GID_???";
}

const char16_t* gestureFlagName(std::int32_t gestureFlags)
{
    constexpr std::int32_t count = sizeof kGestureFlagNames / sizeof kGestureFlagNames[0];
    return gestureFlags >= 0 && gestureFlags < count ? kGestureFlagNames[gestureFlags] : u"GF_???";
}
