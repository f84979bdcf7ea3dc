#pragma once
// Registrations of the atom, news feed, web client and cipher classes, in
// their own list that the class registrations call. Loading thread only.

namespace Korvanta {

void registerWebFeedAndCipherClasses();

}  // namespace Korvanta
