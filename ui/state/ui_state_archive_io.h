#pragma once
// The editing state's XML archive, in which the interface test scripts keep
// whole states: Boost's XML format, class version 0, the archived members as
// elements in their file order. Interface thread only.

#include <cstdint>
#include <span>
#include <string>

class UI_state;

// The archive of state as UTF-8 XML. The drag packet belongs to the drag
// code and is written as a null pointer; the areas and their items are
// written with the state.
std::string writeUiStateXml(const UI_state& state);

// Reads an archive written by writeUiStateXml into state. A damaged or
// foreign archive gives false with a message in error and leaves state as it
// was. After a read the state holds no drag packet.
bool readUiStateXml(std::span<const std::uint8_t> bytes, UI_state& state, std::string& error);
