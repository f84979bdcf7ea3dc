#pragma once
// The binding of KorvantaCloud's cloud library: loaded at run time from the
// program's folder, started with the program's handle, given time on the
// main thread and terminated at shut-down. Main thread only.

#include "cloud/api/cloud_library_api.h"

#include <filesystem>

// Accepts every call of the library: the program starts no cloud request
// of its own.
class CloudLibraryObserver final : public Korvanta::ICloudLibraryObserver {
public:
    CloudLibraryObserver() = default;
    CloudLibraryObserver(const CloudLibraryObserver&) = delete;
    CloudLibraryObserver& operator=(const CloudLibraryObserver&) = delete;
    virtual ~CloudLibraryObserver() = default;

    void onOperationEnded(std::int32_t state, void* reserved1, void* reserved2) override;
    void onAccessTokenExpired() override;
};

namespace CloudLibraryClient {

// The library file; libKorvantaCloud.so in the program's folder (the
// build's), else in the private library folder (an installed program's), unless
// a test names another. Takes effect at the next start that finds no manager.
void setLibraryFile(std::filesystem::path file);
std::filesystem::path libraryFile();

// Takes the manager when none is held, makes a new observer and starts the
// library with context as its host handle. A library or entry point that
// cannot be found leaves no manager (logged once).
void start(void* context);
// Lets the library deliver its deferred results; nothing without a manager.
void idle();
// Terminates the library and forgets the manager; the observer stays until
// the next start.
void stop();

}  // namespace CloudLibraryClient
