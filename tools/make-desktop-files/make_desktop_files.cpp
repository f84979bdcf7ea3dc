// make-desktop-files FOLDER: writes below FOLDER what the package installs
// below share/ for the desktop (the desktop entry, the MIME package, the
// icons), from the same tables as the program's own registration.
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-products/ui_products.h"
#include "ui-win32/app_control/file_types.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make-desktop-files FOLDER\n", stderr);
        return 2;
    }
    AppVersionInfo version;
    readAppVersionInfo(version);
    const std::filesystem::path folder(argv[1]);
    for (const Packaged_desktop_file& file :
         packagedDesktopFiles(version.productName, version.majorVersion, productVariant())) {
        const std::filesystem::path path = folder / file.path;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.text.data(), static_cast<std::streamsize>(file.text.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "make-desktop-files: %s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
