#pragma once
// The folders the program lives in: the user's folder of saved data, the folder and
// name of the executable, and the current directory. All paths are UTF-8.

#include <string>
#include <string_view>

namespace os {

// $XDG_DATA_HOME/<maker>/<product> ($XDG_DATA_HOME defaults to ~/.local/share; a
// relative value is ignored, as the XDG rules ask), created with the folders on the
// way when missing. An empty maker or product leaves its level out. Empty when there
// is no home folder or the folder cannot be made.
std::string GetUserDataFolder(std::string_view maker, std::string_view product);

// Full path of the running program, its folder, and its name without folder and
// without a ".exe" ending.
std::string GetExecutablePath();
std::string GetExecutableFolder();
std::string GetExecutableName();

std::string GetCurrentDirectory();
// Changes the current directory; the path is found regardless of case.
bool SetCurrentDirectory(std::string_view path);

} // namespace os
