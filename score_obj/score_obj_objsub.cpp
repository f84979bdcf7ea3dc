/*
 * Tests an id against four half-open ranges of 250 values and subtracts the start of the one that
 * matches: 1503 gives 3.
 */
#include "score_obj/score_obj_objsub.h"

namespace {

constexpr std::int32_t kIndexedRangeStarts[] = {kObjsubHead, kObjsubSeqBar, kObjsubSeqStart, kObjsubSeqStop};

}  // namespace

bool isIndexedObjsub(std::int32_t objsub)
{
    for (std::int32_t start : kIndexedRangeStarts)
        if (objsub >= start && objsub < start + kObjsubRangeSize)
            return true;
    return false;
}

std::int32_t objsubItemIndex(std::int32_t objsub)
{
    for (std::int32_t start : kIndexedRangeStarts)
        if (objsub >= start && objsub < start + kObjsubRangeSize)
            return objsub - start;
    // Also the first note's index, so isIndexedObjsub must tell them apart.
    return 0;
}
