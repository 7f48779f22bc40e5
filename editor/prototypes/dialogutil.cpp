#include "editor/prototypes/dialogutil.h"

#include "Game/objects/EGenericObject.h"
#include "Game/objects/prototype.h"
#include "Game/objects/prototypeanimation.h"
#include "Game/objects/prototypetypes.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "platform/os/text.h"

#include <map>

namespace protodialog {

void ShowModalWindow(XDialog* dialog, const XElement* cancel, const char* what, const BLString& name) {
    if (!dialog) return;
    dialog->SetVisible(true);
    if (g_pXDesktop) {
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddModal(dialog);
    }
    if (cancel) {
        const XRect r = cancel->GetRect();
        EditorLog("%s of %s, cancel at %.0f %.0f", what, name.GetText(), double(r.x + r.width / 2),
                  double(r.y + r.height / 2));
    }
}

void ShowFrontWindow(XDialog* dialog, const XElement* cancel, const char* what, const BLString& name) {
    if (!dialog) return;
    dialog->SetVisible(true);
    if (g_pXDesktop) {
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddChild(dialog);
        g_pXDesktop->Activate(dialog);
    }
    if (cancel) {
        const XRect r = cancel->GetRect();
        EditorLog("%s of %s, cancel at %.0f %.0f", what, name.GetText(), double(r.x + r.width / 2),
                  double(r.y + r.height / 2));
    }
}

std::unique_ptr<EPrototype> BackupOf(const EPrototype& prototype) {
    const int code = prototype.GetClassCode();
    if (auto* person = dynamic_cast<const EPrototypePerson*>(&prototype);
        person && code == EPrototype::kPerson)
        return std::make_unique<EPrototypePerson>(*person);
    if (auto* vehicle = dynamic_cast<const EPrototypeVehicle*>(&prototype);
        vehicle && code == EPrototype::kVehicle)
        return std::make_unique<EPrototypeVehicle>(*vehicle);
    if (auto* house = dynamic_cast<const EPrototypeHouse*>(&prototype);
        house && code == EPrototype::kOpenHouse)
        return std::make_unique<EPrototypeHouse>(*house);
    return std::make_unique<EPrototype>(prototype);
}

void RestoreFromBackup(EPrototype& prototype, const EPrototype& backup) {
    std::map<int32_t, std::pair<EGenericObject*, BLString>> playing;
    // 1.
    if (EScene* scene = GetScene())
        scene->mGameObjects.Walk([&](auto* node) {
            auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
            if (!object || object->mPrototype != &prototype) return true;
            playing[node->GetKey()] = {object, object->mCurrentAnimation ? object->mCurrentAnimation->mName
                                                                         : BLString("none")};
            object->PlayAnimation("none", true, false, false);
            return true;
        });
    // 2.
    auto* person = dynamic_cast<EPrototypePerson*>(&prototype);
    auto* vehicle = dynamic_cast<EPrototypeVehicle*>(&prototype);
    auto* house = dynamic_cast<EPrototypeHouse*>(&prototype);
    if (auto* b = dynamic_cast<const EPrototypePerson*>(&backup); b && person)
        person->CopyFrom(*b);
    else if (auto* b = dynamic_cast<const EPrototypeVehicle*>(&backup); b && vehicle)
        vehicle->CopyFrom(*b);
    else if (auto* b = dynamic_cast<const EPrototypeHouse*>(&backup); b && house)
        house->CopyFrom(*b);
    else
        prototype.CopyFrom(backup);
    // 3.
    for (auto& [id, entry] : playing) {
        if (entry.second.Compare("none") != 0 && prototype.FindAnimation(entry.second.GetText()))
            entry.first->PlayAnimation(entry.second, true, false, false);
        entry.first->RebuildLights();
    }
}

BLString BoxText(const BLWString& text) {
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}

void HideModalWindow(XDialog* dialog, const char* what) {
    if (!dialog) return;
    if (dialog->IsVisible()) EditorLog("%s closed", what);
    dialog->SetVisible(false);
}

} // namespace protodialog
