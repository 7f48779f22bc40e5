// What a person holds: one piece of equipment (a bit value) shown as a model in the right
// hand and oriented by its kind, and one two-handed object held between both hands.
// Hand points come from the person's skeleton; the bone indices are looked up once per
// model because both placements run every step for every person holding something.

#include "Game/persons/EPerson.h"

#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"

#include <cmath>

namespace {

// Tells UpdateEquipmentTransform how to turn the model. The position is the right hand in all
// cases, and kPositionOnly and kNone leave the rotation as it was.
enum class Orientation { kNone, kAim, kHand, kTurned, kCase, kPositionOnly };

struct EquipmentRow {
    int32_t value;
    const char* model; // null: no model; "": an empty name
    Orientation orientation;
};

// The values are single bits, but FindRow wants an exact match: 3 finds neither 1 nor 2, and 0 has
// no row. A row with a null model is still known equipment, just with nothing to show.
constexpr EquipmentRow kEquipment[] = {
    {1, "fireextinguisher.MODEL", Orientation::kAim},
    {2, "jawsoflife.MODEL", Orientation::kAim},
    {4, "chainsaw.MODEL", Orientation::kAim},
    {8, "jumppad01.MODEL", Orientation::kHand},
    {16, "roadblock.MODEL", Orientation::kHand},
    {32, "flashgrenade.MODEL", Orientation::kHand},
    {64, "gun.MODEL", Orientation::kHand},
    {128, "rifle.MODEL", Orientation::kAim},
    {256, "firehose01.MODEL", Orientation::kTurned},
    {512, "fireaxe.MODEL", Orientation::kAim},
    {1024, "swcase.MODEL", Orientation::kTurned},
    {2048, "starterflag.MODEL", Orientation::kTurned},
    {4096, "scoop.MODEL", Orientation::kHand},
    {0x2000, "thwbag.MODEL", Orientation::kTurned},
    {0x4000, "megaphone.MODEL", Orientation::kHand},
    {0x8000, "jackhammer.MODEL", Orientation::kAim},
    {0x10000, "bottle.MODEL", Orientation::kTurned},
    {0x20000, "scoutlaptop01.MODEL", Orientation::kTurned},
    {0x40000, "dealerbag.MODEL", Orientation::kCase},
    {0x80000, "tvcamera.MODEL", Orientation::kHand},
    {0x100000, nullptr, Orientation::kNone},
    {0x200000, "", Orientation::kNone},
    {0x400000, "tvcamera.MODEL", Orientation::kHand},
    {0x800000, nullptr, Orientation::kNone},
    {0x1000000, "barriertape_01.MODEL", Orientation::kPositionOnly},
    {0x2000000, "m04_welding_grip_01.MODEL", Orientation::kHand},
};

const EquipmentRow* FindRow(int32_t value) {
    for (const EquipmentRow& row : kEquipment)
        if (row.value == value) return &row;
    return nullptr;
}

// The frame whose x axis points along the direction, with z as near world up as it can.
VisMatrix3x3_cl AimFrame(VisVector_cl x) {
    x.w = 0.0f;
    if (x.GetLength() > 0.0f) x.Normalize();
    VisVector_cl up(0, 0, 1);
    // For a direction almost straight up or down, world up would leave next to nothing once its
    // part along x is removed, so the y axis takes its place.
    if (std::fabs(x.Dot(up)) > 0.99999f) up = VisVector_cl(0, 1, 0);
    // Removing the part of up that runs along x leaves z at a right angle to x. For x = (0.6, 0,
    // 0.8) the rest is (-0.48, 0, 0.36), normalized (-0.8, 0, 0.6), and y, as z cross x, becomes
    // (0, 1, 0).
    VisVector_cl z = up - x * x.Dot(up);
    z.Normalize();
    const VisVector_cl y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    VisMatrix3x3_cl m;
    m.SetColumn(0, x);
    m.SetColumn(1, y);
    m.SetColumn(2, z);
    return m;
}

VisBaseEntity_cl* MakeEntity(const char* path) {
    return Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0), path);
}

// Starts the model's vertex animation of that name on the entity, looped; the
// configuration comes back with one reference (null when the model has no such
// animation).
VisAnimConfig_cl* StartVertexAnimation(VisBaseEntity_cl* entity, const char* name) {
    VisModel_cl* model = entity->GetMesh();
    const VisAnimSequence_cl* sequence = model ? model->GetSequence(name, VIS_MODELANIM_VERTEX) : nullptr;
    if (!sequence) return nullptr;
    VisAnimConfig_cl* config = nullptr;
    // A morph sequence is driven through a morphing deformer and a plain vertex sequence through
    // an animation control, so each needs its own kind of configuration.
    if (sequence->IsMorphSequence()) {
        config = VisAnimConfig_cl::CreateMorphingConfig(model);
        if (config) config->GetMorphingDeformer()->AddMorphTarget(sequence, 1.0f);
    } else {
        config = VisAnimConfig_cl::CreateVertexConfig(model);
        if (config)
            config->AddVertexAnimControl(
                VisVertexAnimControl_cl::Create(sequence, VANIMCTRL_LOOP, 1.0f, true));
    }
    if (!config) return nullptr;
    config->AddRef();
    entity->SetAnimConfig(config);
    return config;
}

} // namespace

const char* EPerson::GetEquipmentModel(int32_t value, bool historic, bool hoseConnected) {
    // These cases come before the table because the table holds the ordinary model for the same
    // values.
    if (historic && value == 1) return "m01_extinguisher01.MODEL";
    if (historic && value == 512) return "m01_axe01.MODEL";
    if (hoseConnected && value == 256) return "firehose02.MODEL";
    const EquipmentRow* row = FindRow(value);
    return row ? row->model : nullptr;
}

void EPerson::ReleaseEquipmentEntity() {
    if (mEquipmentEntity) {
        // The configuration is detached while the entity still exists, and only if it is still the
        // one started for this equipment. The person's own reference is given back last, after the
        // entity has let go.
        if (mEquipmentEntity->GetAnimConfig() == mEquipmentAnimConfig)
            mEquipmentEntity->SetAnimConfig(nullptr);
        mEquipmentEntity->Remove();
        mEquipmentEntity = nullptr;
    }
    if (mEquipmentAnimConfig) mEquipmentAnimConfig->Release();
    mEquipmentAnimConfig = nullptr;
    mEquipmentAnimation = BLString();
}

bool EPerson::IsHistoricSquadMember() const {
    return GetRoleType() == kRoleSquad && static_cast<const PersonRoleSquad*>(mRole.get())->mSquadType ==
                                              PersonRoleSquad::kHistoricFireFighter;
}

void EPerson::SetEquipment(int32_t equipment) {
    // Setting the same value again does nothing. A caller who needs the model rebuilt has to
    // change mEquipment first, as LoadModel does.
    if (equipment == mEquipment) return;
    mEquipment = equipment;
    // A net copy just records the value; no model is made for it.
    if (mIsNetCopy) return;
    ReleaseEquipmentEntity();
    if (!FindRow(equipment)) return;
    const char* model = GetEquipmentModel(equipment, IsHistoricSquadMember(), mHose != nullptr);
    if (model && *model) {
        const BLString path = BLString("mod:/Models/Objects/Equipment/") + model;
        mEquipmentEntity = MakeEntity(path.GetText());
        if (mEquipmentEntity) {
            mEquipmentEntity->SetUserData(this);
            mEquipmentEntity->SetUserType(mType);
            mEquipmentAnimation = equipment == 1024 ? "closed" : "default";
            mEquipmentAnimConfig = StartVertexAnimation(mEquipmentEntity, mEquipmentAnimation.GetText());
        }
    }
    // The game is told when this person alone is selected; within a group the change is not
    // reported.
    if (GameState* game = GameState::Current(); game && IsSelected()) {
        EScene* scene = GetScene();
        EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
        if (selection && selection->GetCount() == 1) game->OnSelectionChanged();
    }
    UpdateEquipmentTransform();
}

void EPerson::GetHandPosition(int hand, VisVector_cl& position, VisMatrix3x3_cl* rotation) {
    if (!mEntity) {
        position = mPosition;
        if (rotation) *rotation = mRotation;
        return;
    }
    VisModel_cl* model = mEntity->GetMesh();
    const VisSkeleton_cl* skeleton = model ? model->GetSkeleton() : nullptr;
    // The bone indices hold for one model pointer and are looked up afresh when it changes. An
    // index of -1 means that the skeleton or the bone is missing and leads to the fallback at the
    // end.
    if (model != mHandBoneModel) {
        mHandBoneModel = model;
        mHandBones[0] = skeleton ? skeleton->GetBoneIndexByName("hand_r") : -1;
        mHandBones[1] = skeleton ? skeleton->GetBoneIndexByName("hand_l") : -1;
    }
    VisAnimConfig_cl* config = mEntity->GetAnimConfig();
    VisVector_cl t;
    VisQuaternion_cl q;
    const int bone = mHandBones[hand];
    if (bone >= 0 && config && config->GetFinalResult()->GetBoneObjectSpace(bone, t, q)) {
        const VisMatrix3x3_cl boneRotation = q.ToMatrix();
        VisVector_cl along = boneRotation.GetColumn(0);
        if (along.GetLength() > 0.0f) along.Normalize();
        // The hand point lies 10 units along the bone's x axis. A bone at (0, 30, 100) with the
        // axis (1, 0, 0) gives (10, 30, 100) in the model's space, which is then turned and moved
        // by the person's placement.
        VisVector_cl local = t + along * 10.0f;
        local.w = 0.0f;
        position = mRotation * local + mPosition;
        position.w = 1.0f;
        if (rotation) *rotation = mRotation * boneRotation;
        return;
    }
    // Without the bone or its pose the entity's own placement is used, so the caller gets a valid
    // position and rotation in this case too.
    position = mEntity->GetPosition();
    if (rotation) *rotation = mEntity->GetRotationMatrix();
}

void EPerson::GetRightHandPosition(VisVector_cl& position, VisMatrix3x3_cl* rotation) {
    GetHandPosition(0, position, rotation);
}

void EPerson::GetLeftHandPosition(VisVector_cl& position, VisMatrix3x3_cl* rotation) {
    GetHandPosition(1, position, rotation);
}

void EPerson::UpdateEquipmentTransform() {
    if (!mEntity || !mEquipmentEntity) return;
    const EquipmentRow* row = FindRow(mEquipment);
    if (!row) return;
    VisVector_cl right, left;
    VisMatrix3x3_cl hand;
    GetRightHandPosition(right, &hand);
    GetLeftHandPosition(left, nullptr);
    switch (row->orientation) {
        // The model's x axis runs from the right hand to the left, so a tool held in both hands
        // follows the grip.
        case Orientation::kAim: mEquipmentEntity->SetRotationMatrix(AimFrame(left - right)); break;
        case Orientation::kHand: mEquipmentEntity->SetRotationMatrix(hand); break;
        case Orientation::kTurned:
            // Multiplied on the right, the extra turn is made in the hand's own frame and so moves
            // along with the arm.
            mEquipmentEntity->SetRotationMatrix(hand * VisMath_cl::EulerToMatrix(0.0f, -90.0f, 0.0f));
            break;
        case Orientation::kCase:
            mEquipmentEntity->SetRotationMatrix(hand * (VisMath_cl::EulerToMatrix(0.0f, 0.0f, 90.0f) *
                                                        VisMath_cl::EulerToMatrix(0.0f, -90.0f, 0.0f)));
            break;
        case Orientation::kPositionOnly:
        case Orientation::kNone: break;
    }
    mEquipmentEntity->SetPosition(right);
}

void EPerson::SetTwoHandedObject(const char16_t* name) {
    if (mTwoHandedEntity) {
        mTwoHandedEntity->Remove();
        mTwoHandedEntity = nullptr;
    }
    mTwoHandedModelName = BLWString(name ? name : u"");
    const BLWString path = BLWString(u"mod:/Models/Objects/") + mTwoHandedModelName;
    mTwoHandedEntity = MakeEntity(path.ToNarrow().GetText());
    // If no entity could be made, the stored name is cleared too, so that name and entity agree.
    if (!mTwoHandedEntity) {
        mTwoHandedModelName = BLWString();
        return;
    }
    mTwoHandedEntity->SetUserData(this);
    mTwoHandedEntity->SetUserType(mType);
    UpdateTwoHandedObjectTransform();
}

void EPerson::UpdateTwoHandedObjectTransform() {
    if (!mEntity || !mTwoHandedEntity) return;
    VisVector_cl right, left;
    VisMatrix3x3_cl hand;
    GetRightHandPosition(right, &hand);
    GetLeftHandPosition(left, nullptr);
    // The same frame as for aimed equipment, followed by a half turn in the object's own frame.
    mTwoHandedEntity->SetRotationMatrix(AimFrame(left - right) *
                                        VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f));
    mTwoHandedEntity->SetPosition(right);
}

bool EPerson::LoadModel(const char* name) {
    if (!EGenericObject::LoadModel(name)) return false;
    if (EScene::IsEditorRunning()) {
        const int32_t equipment = mEquipment;
        // Zero gets the call past the equality test in SetEquipment, which would otherwise return
        // before building the model anew.
        mEquipment = 0;
        SetEquipment(equipment);
    }
    // Called again for its side effect: in the editor, SetBleeding lays a blood spot for a person
    // who is down from a fitting cause. In the running game it just sets the flag once more.
    if (mBleeding) SetBleeding(true);
    return true;
}
