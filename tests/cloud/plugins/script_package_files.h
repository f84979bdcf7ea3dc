/*
 * Serves the files of a package from a map, so that a test needs no folder on disk. A caller fills
 * the map, and each open looks up the url's path and copies the bytes into a fresh stream, which
 * the caller owns; an unknown path gives null.
 */
#pragma once
// A package's file access over files held in memory, by path.

#include "cloud/io/archive_handler.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"

#include <map>
#include <string>

namespace script_package_files {

class MemoryPackage final : public Zyn::Unknown, public Zyn::IPackageFileSystem {
public:
    Zyn::Result queryInterface(const Zyn::Iid& iid, void** object) override
    {
        return Zyn::Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Zyn::IStream* openStream(const Zyn::IUrl& url, std::int32_t) override
    {
        std::string path;
        const Zyn::String& text = url.getPath();
        // Each character is cut to one byte, so keys must be plain ASCII to match.
        for (std::int32_t index = 0; index < text.length(); ++index)
            path.push_back(static_cast<char>(text.chars()[index]));
        auto file = files.find(path);
        if (file == files.end())
            return nullptr;
        auto* stream = new Zyn::MemoryStream;
        stream->write(file->second.data(), static_cast<std::int32_t>(file->second.size()));
        // Rewound, as writing left the position at the end.
        stream->seek(0, 0);
        return stream;
    }

    std::map<std::string, std::string> files;
};

}  // namespace script_package_files
