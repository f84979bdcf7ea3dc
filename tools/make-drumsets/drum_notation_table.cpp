/*
 * Ties percussion keys to a staff pitch and notehead; the lookup hands back a pointer into this
 * static table, so the caller must not free it.
 */
#include "tools/make-drumsets/drum_notation.h"

const Drum_notation kDrumNotations[] = {
    {35, "E4", nullptr},   {36, "F4", nullptr},    {37, "C5", "x"},     {38, "C5", nullptr},   {39, "C5", "slashed"},
    {40, "C5", "diamond"}, {41, "G4", nullptr},    {42, "G5", "x"},     {43, "A4", nullptr},   {44, "D4", "x"},
    {45, "B4", nullptr},   {46, "G5", "circle x"}, {47, "D5", nullptr}, {48, "E5", nullptr},   {49, "A5", "x"},
    {50, "F5", nullptr},   {51, "F5", "x"},        {52, "C6", "x"},     {53, "F5", "diamond"}, {55, "B5", "circle x"},
    {57, "B5", "x"},       {59, "E5", "x"},
};
const std::size_t kDrumNotationCount = sizeof(kDrumNotations) / sizeof(kDrumNotations[0]);

const Drum_notation* drumNotationForKey(std::uint8_t key)
{
    // A plain scan in table order; a key without a row, such as 54, ends in null.
    for (const Drum_notation& row : kDrumNotations)
        if (row.m_key == key)
            return &row;
    return nullptr;
}
