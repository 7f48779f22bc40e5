#include "editor/tools/pathtool.h"

#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "editor/xgui/XStdDialogs.h"

#include <vector>

void EPathTool::Activate() {
    Note("Activate");
}

void EPathTool::Deactivate() {
    Note("Deactivate");
}

bool EPathTool::CheckUniqueNames() {
    EScene* scene = GetScene();
    if (!scene) return true;
    std::vector<const BLWString*> names;
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
        if (const auto* path = dynamic_cast<const EPath*>(n->value)) names.push_back(&path->GetName());
    for (size_t i = 1; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (names[i]->Compare(names[j]->GetText()) == 0) {
                if (g_pXMessageBox)
                    g_pXMessageBox->Show(
                        nullptr,
                        "Two paths use the same name!\nYou must change the names before you can "
                        "close the Path editor",
                        "Error", XMessageBox::kOk, nullptr);
                return false;
            }
    return true;
}
