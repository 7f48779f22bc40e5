/*
 * Shared helpers for the prototype dialogs: showing and hiding windows, backing up and restoring a
 * prototype, filling prototype lists and checking typed door values. A backup is made as a copy of
 * the matching class, and restoring picks the copy routine by the backup's class. The restore runs
 * inside a wrapper that stops the animations of placed objects, copies the data back and then
 * starts them again by name. The readers write their result only when the typed value is in range.
 */
#include "editor/prototypes/dialogutil.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace protodialog {

// Removing the dialog before AddModal keeps it from being on the desktop twice. The log gives the
// centre of the cancel button: x 100 with width 80 is logged as 140.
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

// Works like the modal variant, but the dialog returns as an ordinary child and is then activated.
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

// Both the C++ type and the class code must agree before a derived copy is made. Everything else
// is copied as a plain EPrototype, which holds the base part only; RestoreFromBackup then copies
// just that part back.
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
    // With no scene this empty tree stands in, so the walk finds no objects and the copy back
    // still happens.
    static BLMapTree<int32_t, Actor*> none;
    EScene* scene = GetScene();
    RevertPlacedObjects(scene ? scene->mGameObjects : none, &prototype, [&] {
        auto* person = dynamic_cast<EPrototypePerson*>(&prototype);
        auto* vehicle = dynamic_cast<EPrototypeVehicle*>(&prototype);
        auto* house = dynamic_cast<EPrototypeHouse*>(&prototype);
        // A derived CopyFrom runs only if backup and prototype are both of that class; any other
        // pairing falls through to the base copy.
        if (auto* b = dynamic_cast<const EPrototypePerson*>(&backup); b && person)
            person->CopyFrom(*b);
        else if (auto* b = dynamic_cast<const EPrototypeVehicle*>(&backup); b && vehicle)
            vehicle->CopyFrom(*b);
        else if (auto* b = dynamic_cast<const EPrototypeHouse*>(&backup); b && house)
            house->CopyFrom(*b);
        else
            prototype.CopyFrom(backup);
    });
}

void HideModalWindow(XDialog* dialog, const char* what) {
    if (!dialog) return;
    if (dialog->IsVisible()) EditorLog("%s closed", what);
    dialog->SetVisible(false);
}

BLString Narrow(const BLWString& text) {
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}

BLWString Wide(const BLString& text) {
    const std::u16string wide = os::Utf8ToWide(std::string_view(text.GetText()));
    return BLWString(wide.c_str());
}

// Fills the list and the row table together. Each item carries its index in rows as data, so a
// selection must be resolved through that data and not through its position in the list.
void FillPrototypeList(XListBox* list, std::vector<EPrototype*>& rows, int category,
                       const BLWString& folder) {
    if (!list) return;
    list->Clear();
    rows.clear();
    EPrototypeManager* manager = GetPrototypeManager();
    if (!manager || folder.IsEmpty()) return;
    const int count = manager->GetPrototypeCount(category, folder);
    for (int i = 0; i < count; ++i) {
        EPrototype* p = manager->GetPrototypeByIndex(category, folder, i);
        if (!p) continue;
        rows.push_back(p);
        // The index comes from the size of rows, not from i, because null prototypes are skipped:
        // if number 1 is null, number 2 gets index 1.
        list->AddItem(Narrow(p->GetName()), int(rows.size()) - 1, false);
    }
    // Sorting reorders the items but not rows; the stored index still leads to the right
    // prototype.
    list->Sort(true);
}

namespace {
// Always returns false, so a reader can report the refusal and fail in one statement. Without a
// message box the text goes to the console.
bool DialogUtilRefuse(const char* what, const BLString& typed, const char* title) {
    const BLString text =
        BLString("The ") + what + " \"" + typed + "\" is out of range; the door keeps its own.";
    if (g_pXMessageBox)
        g_pXMessageBox->Show(nullptr, text, title, XMessageBox::kOk, nullptr);
    else
        ConPrintAndLog("!%s", text.GetText());
    return false;
}
} // namespace

bool ReadDoorAngle(const BLString& typed, float& out, const char* title) {
    const double value = std::atof(typed.GetText());
    // Both ends are allowed: 360 and -360 pass, 360.5 is refused and out keeps its value. The
    // finite test is needed because atof also accepts "nan", which the comparison alone would let
    // through.
    if (!std::isfinite(value) || std::fabs(value) > 360.0) return DialogUtilRefuse("angle", typed, title);
    out = float(value);
    return true;
}

bool ReadDoorGroup(const BLString& typed, int& out, const char* title) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(typed.GetText(), nullptr, 10);
    // The value is read wider than int so that 3000000000 is seen as too large instead of being
    // cut down.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return DialogUtilRefuse("door group", typed, title);
    out = int(value);
    return true;
}

// The order matters: objects of this prototype stop playing before copyBack replaces the data, and
// resume only afterwards.
void RevertPlacedObjects(BLMapTree<int32_t, Actor*>& objects, EPrototype* prototype,
                         const std::function<void()>& copyBack) {
    std::map<int32_t, std::pair<EGenericObject*, BLString>> playing;
    objects.Walk([&](auto* node) {
        auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
        if (!object || object->mPrototype != prototype) return true;
        // The animation is remembered by name, not by pointer, since copyBack may replace the
        // prototype's animations.
        playing[node->GetKey()] = {object, object->mCurrentAnimation ? object->mCurrentAnimation->mName
                                                                     : BLString("none")};
        object->PlayAnimation("none", true, false, false);
        return true;
    });
    copyBack();
    for (auto& [id, entry] : playing) {
        // An animation that the restored prototype does not have is not started, so that object
        // stays at "none". Lights are rebuilt for every collected object, whether or not it was
        // playing.
        if (entry.second.Compare("none") != 0 && prototype->FindAnimation(entry.second.GetText()))
            entry.first->PlayAnimation(entry.second, true, false, false);
        entry.first->RebuildLights();
    }
}

} // namespace protodialog
