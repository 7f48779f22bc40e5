// The player commands assigned to a generic object: entries of registered commands with
// an enabled switch, kept under the command's ordering key in assignment order. Names
// compare without regard to case.

#include "Game/objects/EGenericObject.h"

#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandManager.h"
#include "re_dodeziz/console/console.h"

namespace {

const EGenericObject::CommandEntry*
FindEntry(const std::map<int32_t, std::vector<EGenericObject::CommandEntry>>& commands, const char* name) {
    if (!name) return nullptr;
    for (const auto& [key, entries] : commands)
        for (const EGenericObject::CommandEntry& entry : entries)
            if (entry.mCommand && entry.mCommand->GetName() == name) return &entry;
    return nullptr;
}

} // namespace

void EGenericObject::AssignCommand(const char* name, bool enabled) {
    ECommandManager* manager = ECommandManager::GetInstance();
    ECommand* command = manager ? manager->FindCommand(name) : nullptr;
    if (!command) {
        ConPrintAndLog("?Tried to assign unknown command '%s' to object %s", name ? name : "",
                       GetNarrowName().GetText());
        return;
    }
    if (FindEntry(mCommands, command->GetName().GetText())) return;
    mCommands[command->mGroup].push_back(CommandEntry{command, enabled});
    mCommandsChanged = true;
}

void EGenericObject::RemoveCommand(const char* name) {
    for (auto it = mCommands.begin(); it != mCommands.end(); ++it) {
        std::vector<CommandEntry>& entries = it->second;
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (!entry->mCommand || !(entry->mCommand->GetName() == (name ? name : ""))) continue;
            entries.erase(entry);
            if (entries.empty()) mCommands.erase(it);
            mCommandsChanged = true;
            return;
        }
    }
    ConPrintAndLog("?Tried to remove unassigned command '%s' from object %S", name ? name : "",
                   GetName().GetText());
}

bool EGenericObject::HasCommand(const char* name) const {
    return FindEntry(mCommands, name) != nullptr;
}

bool EGenericObject::IsCommandEnabled(const char* name) const {
    const CommandEntry* entry = FindEntry(mCommands, name);
    return entry && entry->mEnabled;
}

void EGenericObject::SetCommandsEnabled(bool on, uint8_t keepSelectable) {
    mSelectableWhileDisabled = on ? 0 : keepSelectable;
    if (on == mCommandsEnabled) return;
    mCommandsEnabled = on;
    for (auto& [key, entries] : mCommands)
        for (CommandEntry& entry : entries) entry.mEnabled = on;
    mCommandStatesChanged = true;
}

void EGenericObject::RemoveAllCommands() {
    mCommands.clear();
    mCommandsChanged = true;
}
