// Writes the engine's stock media (models, the figure's animation set, the box texture) and
// the buttons and cursors of the built-in commands below the folder given on the command line.
#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandManager.h"
#include "platform/engine/vstockmedia.h"
#include "tools/commandicons.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The names come from the game's own command creation, so that the images follow the
// commands as they are added or renamed.
std::vector<std::string> BuiltInCommandNames() {
    std::vector<std::string> names;
    ECommandManager* manager = ECommandManager::CreateInstance();
    manager->CreateCommands();
    manager->ForEachCommand([&](ECommand* command) {
        names.emplace_back(command->mName.GetText());
        const std::string icon(command->mIconName.ToNarrow().GetText());
        if (!icon.empty() && icon != names.back()) names.push_back(icon);
    });
    ECommandManager::DestroyInstance();
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <media folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!VisStockMedia::WriteAll(argv[1], &error) ||
        !commandicons::WriteAll(argv[1], BuiltInCommandNames(), &error)) {
        std::fprintf(stderr, "q4_modelgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
