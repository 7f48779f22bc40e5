// The handle's construction, its slots, identity and prototype texts.

#include "Game/facade/GameObject.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"

#include <map>
#include <string>

// The answer 0 is shared: GetObjectKind also gives it for an invalid handle, so a caller cannot
// tell that from an actor of another type.
int GetObjectKindOfType(uint32_t type) {
    switch (type) {
        case kActorObject: return 1;
        case kActorPerson: return 2;
        case kActorHouse: return 3;
        case kActorVehicle: return 4;
        case kActorOpenHouse: return 5;
        default: return 0;
    }
}

GameObject::GameObject(EGenericObject* object) : EActorRef(object), mObject(object) {}

// A copy takes the other's identifier, pointers and serial as they are: the other's object
// may have left the scene (and memory) already, so it is not read.
GameObject::GameObject(const GameObject& other) : EActorRef(other), mObject(other.mObject) {}

GameObject::GameObject(const EActorRef& other) : EActorRef(other) {
    // Only an actor of a game-object type is taken as one: any other would be read
    // through the wrong class. The handle is then invalid.
    Actor* actor = other.mActor;
    // The condition covers the whole test before the question mark, so a missing actor also ends
    // as null. The type is read from the actor itself, so unlike in the copy constructor a
    // non-null actor must still exist here.
    mObject = actor && IsGameObjectType(actor->GetType()) ? static_cast<EGenericObject*>(actor) : nullptr;
}

// Both parts are needed: a handle built from a reference to some other kind of actor can satisfy
// the base test while its typed pointer is null. Methods here dereference mObject only after this
// check.
bool GameObject::IsValid() const {
    return EActorRef::IsValid() && mObject;
}

// The output is written on an invalid handle too, with the zero point and w = 1, so the caller
// never keeps an old value.
VisVector_cl& GameObject::GetPosition(VisVector_cl& out) {
    if (!IsValid()) {
        out = VisVector_cl(0, 0, 0, 1);
        return out;
    }
    mObject->GetPosition(out);
    // A freely placed object reports its height offset in place of its stored z: with a stored z
    // of 120 and an offset of 5, the caller gets 5.
    if (mObject->mPlacementMode == EGenericObject::kPlaceNone) out.z = mObject->mHeightOffset;
    return out;
}

void GameObject::SetPosition(const VisVector_cl& position) {
    if (!IsValid()) return;
    mObject->SetPosition(position.x, position.y, position.z);
    // The counterpart of the replacement in GetPosition: without it, a z set in this mode would
    // not come back on the next read, which takes the offset.
    if (mObject->mPlacementMode == EGenericObject::kPlaceNone) mObject->SetHeightOffset(position.z);
}

void GameObject::UpdatePlacement() {
    if (!IsValid()) return;
    // Set before the call, so the update finds the transform marked as changed even when nothing
    // has moved since the last one.
    mObject->mTransformDirty = true;
    mObject->UpdatePlacement();
}

void GameObject::ClearPlacementMode() {
    // From here on GetPosition answers the height offset as z, whatever z the stored position has.
    if (IsValid()) mObject->SetPlacementMode(EGenericObject::kPlaceNone);
}

void GameObject::SetPlacementMode(int mode) {
    if (IsValid()) mObject->SetPlacementMode(mode);
}

bool GameObject::ComputePlacement(float x, float y, float& z) {
    if (!IsValid()) return false;
    // Position and rotation are handed over as local copies and only z is passed back, so a change
    // made to x, y or the rotation is lost. On an invalid handle z keeps the caller's value.
    VisVector_cl position(x, y, z, 1.0f);
    VisMatrix3x3_cl rotation = mObject->mRotation;
    mObject->ComputePlacement(position, rotation);
    z = position.z;
    return true;
}

void GameObject::CopyPlacement(const GameObject* other) {
    if (!IsValid() || !other || !other->IsValid()) return;
    EGenericObject* from = other->mObject;
    mObject->SetPlacementMode(from->mPlacementMode);
    // Takes the stored position, not the answer of GetPosition, whose z may be the height offset;
    // that offset is carried over separately. The rotation is left alone and needs CopyRotation.
    mObject->SetPositionVector(from->mPosition);
    mObject->SetHeightOffset(from->mHeightOffset);
}

void GameObject::SetRotation(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                             float m21, float m22) {
    if (!IsValid()) return;
    mObject->SetRotation(VisMatrix3x3_cl(m00, m01, m02, m10, m11, m12, m20, m21, m22));
}

void GameObject::CopyRotation(const GameObject* other) {
    if (!IsValid() || !other || !other->IsValid()) return;
    mObject->SetRotation(other->mObject->mRotation);
}

void GameObject::SetUprightRotation(float m00, float, float, float m10, float, float, float, float, float) {
    if (!IsValid()) return;
    // The first column, flattened onto the ground, is the heading.
    VisVector_cl heading(m00, m10, 0.0f);
    // A first column that points straight up or down has no direction on the ground and could not
    // be normalized. The x axis then stands in, which makes the result the identity matrix.
    if (heading.GetLength() < 1e-6f) heading = VisVector_cl(1, 0, 0);
    heading.Normalize();
    const VisVector_cl up(0, 0, 1);
    // With heading, side and up as columns the matrix is a pure rotation. For m00 = 0 and m10 = 2
    // the heading becomes (0, 1, 0) and the side (-1, 0, 0).
    const VisVector_cl side = up.Cross(heading);
    VisMatrix3x3_cl r;
    r.SetColumns(heading, side, up);
    mObject->SetRotation(r);
}

void GameObject::GetRotation(float& m00, float& m01, float& m02, float& m10, float& m11, float& m12,
                             float& m20, float& m21, float& m22) {
    if (!IsValid()) return;
    const VisMatrix3x3_cl& r = mObject->mRotation;
    m00 = r(0, 0), m01 = r(0, 1), m02 = r(0, 2);
    m10 = r(1, 0), m11 = r(1, 1), m12 = r(1, 2);
    m20 = r(2, 0), m21 = r(2, 1), m22 = r(2, 2);
    ConPrintAndLog("Rotation of GameObject: %f %f %f %f %f %f %f %f %f", m00, m01, m02, m10, m11, m12, m20,
                   m21, m22);
}

void GameObject::GetDirection(float& x, float& y, float& z) {
    if (!IsValid()) return;
    const VisMatrix3x3_cl& r = mObject->mRotation;
    // The direction is the first column, the same axis SetUprightRotation takes as the heading. An
    // invalid handle leaves the outputs as they were.
    x = r(0, 0), y = r(1, 0), z = r(2, 0);
}

VisVector_cl GameObject::GetDirectionVector() {
    // Zeroed first because GetDirection does not write its outputs for an invalid handle; this is
    // where the zero vector comes from.
    VisVector_cl out(0, 0, 0);
    GetDirection(out.x, out.y, out.z);
    return out;
}

void GameObject::SetDirectionVector(const VisVector_cl& direction) {
    SetDirection(direction.x, direction.y, direction.z);
}

void GameObject::SetDirection(float x, float y, float z) {
    if (!IsValid()) return;
    VisMatrix3x3_cl r;
    VisMath_cl::MatrixLookAt(r, VisVector_cl(0, 0, 0), VisVector_cl(x, y, z), VisVector_cl(0, 0, 1));
    mObject->SetRotation(r);
}

void GameObject::GetModelPosition(float& x, float& y, float& z) {
    // Reads the engine entity's position, not the object's stored one. Without an entity the
    // outputs stay unchanged, so callers should set them beforehand.
    if (!IsValid() || !mObject->mEntity) return;
    const VisVector_cl p = mObject->mEntity->GetPosition();
    x = p.x, y = p.y, z = p.z;
}

float GameObject::GetHeightOffset() {
    return IsValid() ? mObject->mHeightOffset : 0.0f;
}

// ---- identity, kind, prototype ----

int GameObject::GetObjectKind() const {
    return IsValid() ? GetObjectKindOfType(mActor->GetType()) : 0;
}

namespace {

// One text buffer per prototype and text: a caller's text stays as it was until the
// next call for the same prototype, whatever other objects are asked meanwhile.
enum GameObjectText { kGameObjectTextName, kGameObjectTextFile, kGameObjectTextModel, kGameObjectTextCount };

const char* GameObjectPrototypeText(const EPrototype* prototype, GameObjectText which,
                                    const BLWString& text) {
    static std::map<const EPrototype*, std::string> buffers[kGameObjectTextCount];
    // A std::map never moves its entries, so adding another prototype leaves texts handed out
    // earlier in place. The separate map per kind of text lets a caller hold the name and the
    // model of one prototype together.
    std::string& buffer = buffers[which][prototype];
    buffer = text.ToNarrow().GetText();
    return buffer.c_str();
}

} // namespace

const char* GameObject::GetPrototypeName() {
    // Null also comes back for a valid object that has no prototype, so the result must be tested
    // before it is used as text.
    if (!IsValid() || !mObject->mPrototype) return nullptr;
    return GameObjectPrototypeText(mObject->mPrototype, kGameObjectTextName, mObject->mPrototype->mName);
}

const char* GameObject::GetPrototypeFileName() {
    if (!IsValid() || !mObject->mPrototype) return nullptr;
    return GameObjectPrototypeText(mObject->mPrototype, kGameObjectTextFile, mObject->mPrototype->mFilePath);
}

const char* GameObject::GetModelName() {
    if (!IsValid() || !mObject->mPrototype) return nullptr;
    return GameObjectPrototypeText(mObject->mPrototype, kGameObjectTextModel,
                                   mObject->mPrototype->mModelName);
}

int GameObject::GetParentID() const {
    if (!IsValid()) return 0;
    EGenericObject* parent = mObject->GetParentObject();
    // 0 stands both for no parent and for an invalid handle.
    return parent ? parent->mID : 0;
}

bool GameObject::IsHydrant() const {
    return IsValid() && mObject->mIsHydrant;
}

bool GameObject::IsJumpPad() const {
    return IsValid() && mObject->mIsJumpPad;
}

bool GameObject::IsRoadBlock() const {
    return IsValid() && mObject->mIsRoadBlock;
}

bool GameObject::IsBarrierTape() const {
    return IsValid() && mObject->mIsBarrierTape;
}

int GameObject::GetOwnerPlayer() const {
    if (!IsValid() || !GameState::IsMultiplayer()) return -1;
    return mObject->mOwnerPlayer;
}

void GameObject::SetOwnerPlayer(int player) {
    if (!IsValid() || !GameState::IsMultiplayer()) return;
    Game* game = Game::Current();
    // The count is an exclusive limit: with three players connected 0 to 2 are accepted, while 3
    // and -1 leave the owner as it is. So the -1 that GetOwnerPlayer may answer cannot be written
    // back.
    if (!game || player < 0 || player >= game->CountConnectedPlayers()) return;
    mObject->SetOwnerPlayer(player);
}

void GameObject::PrintTransform(const char* name) {
    if (!IsValid()) return;
    // A null name is printed as empty text, since %s needs a real string.
    const char* shown = name ? name : "";
    // The stored position is printed, so for a freely placed object z can differ from what
    // GetPosition answers.
    const VisVector_cl& p = mObject->mPosition;
    const VisMatrix3x3_cl& r = mObject->mRotation;
    ConPrintAndLog("%s.SetPosition(%f, %f, %f)", shown, p.x, p.y, p.z);
    // The nine values go out row by row, in the order SetRotation takes them, so the line can be
    // used as a call.
    ConPrintAndLog("%s.SetRotation(%f, %f, %f, %f, %f, %f, %f, %f, %f)", shown, r(0, 0), r(0, 1), r(0, 2),
                   r(1, 0), r(1, 1), r(1, 2), r(2, 0), r(2, 1), r(2, 2));
}
