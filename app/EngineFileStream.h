// The engine's media reads (models, animation sets, textures, shaders) go through the
// program's own file system: its devices, mounts and compressed files.
#pragma once

#include "platform/engine/vfilestream.h"

#include <string>

class EngineFileStreamManager : public IVFileStreamManager {
public:
    // Reads the whole file, inflating a compressed one.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override;
    bool Exists(const char* name) override;

    // The file-system name (UTF-16, Windows-1252 input) a media name is read from;
    // false when no such file exists. "device:path" stays on that device (its mounts
    // followed); a name without a device is looked for on "mod:", then on "base:".
    static bool Resolve(const char* name, std::u16string& out);

    // Makes the engine read through the file system; needs the "mod" device. Remove
    // puts the engine back on its own disk reader (only if this one is installed).
    static void Install();
    static void Remove();
    static bool IsInstalled();
};
