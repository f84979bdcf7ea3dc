#pragma once
// Registers the signal-processing formatters and interpolator classes with
// the framework's registries. The program calls it once at start-up, before
// any parameter descriptor is built (start-up thread); later calls do nothing.

namespace Korvanta::Dsp {

void registerValueClasses();

}  // namespace Korvanta::Dsp
