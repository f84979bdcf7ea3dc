#pragma once
// A system library opened when first needed rather than linked, so that a
// process that never uses it does not load it (nor what it brings) at
// start-up. The library stays loaded for the rest of the process: clients
// and callbacks of it may outlive any one user. Any thread.

#include <string>

namespace platform {

class System_library {
public:
    // False, with the loader's text in error, when the file (looked up as
    // the dynamic loader looks up libraries) cannot be loaded.
    bool open(const char* file, std::string& error);
    // Sets function to the named symbol; false, and error names the symbol
    // unless it already holds a reason, when the library lacks it.
    template <class Function>
    bool find(const char* name, Function& function, std::string& error) const
    {
        function = reinterpret_cast<Function>(symbol(name, error));
        return function != nullptr;
    }

private:
    void* symbol(const char* name, std::string& error) const;

    void* m_handle = nullptr;
    std::string m_file;
};

// The file of the loaded module (program or shared library) that holds the
// address, as the loader named it; empty when no module holds it.
std::string moduleFilePath(const void* address);

}  // namespace platform
