// The scripts' look at the players' selections and the texts they write over objects.

#include "Game/facade/GameObject.h"
#include "Game/facade/GameObjectList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"

// Reads selections and draws text over objects. The list function takes the scene's current
// selection, while the stretcher bearer test takes the selection of the player who owns the given
// unit, so the two may look at different players. Missing scenes, selections or handles lead to an
// empty list, false or no drawing.
GameObjectList Game::GetSelectedObjects() {
    GameObjectList list;
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    if (!selection) return list;
    list.SetSize(selection->GetCount());
    int index = 0;
    // The walk is bounded by the list's size as well as by the nodes. A null member keeps its slot
    // as a null entry, so positions match the selection.
    for (auto* n = selection->GetHead(); n && index < list.GetCount(); n = n->next)
        list.Set(index++, n->value ? GameObjectListTraits::Make(n->value) : nullptr);
    return list;
}

bool Game::HasAttachedStretcherBearerSelected(GameObject* unit) {
    // Scripts pass a valid unit; a handle that is not is answered all the same.
    EGenericObject* object = unit ? unit->GetObject() : nullptr;
    EScene* scene = GetScene();
    EScene::Selection* selection =
        object && scene ? scene->GetPlayerSelection(object->mOwnerPlayer) : nullptr;
    if (!selection) return false;
    for (auto* n = selection->GetHead(); n; n = n->next) {
        const EPerson* person = Actor::AsPerson(n->value);
        if (person && person->IsStretcherBearer() && person->mAttachedToId != 0) return true;
    }
    return false;
}

void Game::ShowTextAtObject(GameObject* object, const char* text) {
    EGenericObject* target = object ? object->GetObject() : nullptr;
    if (target && text) Vision::Message.DrawMessage3D(text, target->mPosition, 1);
}
