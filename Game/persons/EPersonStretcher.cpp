// Splitting a stretcher team (one object showing two medics with a stretcher) into a
// medic, the stretcher and a second medic, when the team falls or is injured.

#include "Game/persons/EPerson.h"

#include "Game/mission/EMission.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/path.h"

namespace {

constexpr const char16_t* kStretcherPrototype = u"mod:Prototypes/Objects/Equipment/stretcher.q4p";

bool StretcherEndsWithInjured(const BLWString& name) {
    // Compare ignores case; a shorter name is its own right end and cannot match.
    return name.Right(7).Compare(u"injured") == 0;
}

// The offset is given in the person's own axes and turned into the world before it is added, so
// the pieces keep their places relative to the team whichever way it faces.
VisVector_cl Offset(const VisVector_cl& base, const VisMatrix3x3_cl& rotation, float x, float y, float z) {
    const VisVector_cl turned = rotation * VisVector_cl(x, y, z);
    return VisVector_cl(base.x + turned.x, base.y + turned.y, base.z + turned.z);
}

} // namespace

// False means that nothing was changed: every test that can refuse comes before the first change.
// True means only that this person became a single medic. The stretcher or the second medic may
// still be absent, so a caller must check the pointer it gets back for null.
bool EPerson::SplitStretcherTeam(EPerson** secondMedic, EForceField* field) {
    if (secondMedic) *secondMedic = nullptr;
    if (!mPrototype || !HasAnimation("paramedicput")) return false;
    EScene* scene = GetScene();
    EPrototypeManager* manager = GetPrototypeManager();
    if (!scene || !manager) return false;

    BLPath path(mPrototype->GetFilePath());
    BLWString name = path.GetName();
    // The healthy and the injured team share one single medic: a name such as ABCinjured loses its
    // last seven letters and leads to ABC_single.q4p, just as ABC does.
    if (StretcherEndsWithInjured(name))
        name = BLWString(std::u16string(name.View().substr(0, name.GetLength() - 7)).c_str());
    BLWString single;
    single.Format(u"%s%s%s_single.q4p", path.GetDevice().GetText(), path.GetFolder().GetText(),
                  name.GetText());

    // Position and rotation are copied before this person moves 75 along his own x axis, because
    // the stretcher (50 up) and the second medic (65 the other way) are placed from the team's old
    // spot.
    const VisVector_cl old = mPosition;
    const VisMatrix3x3_cl rotation = mRotation;
    SetPositionVector(Offset(old, rotation, 75.0f, 0.0f, 0.0f));
    ChangePrototype(single.GetText());

    if (EPrototype* proto = manager->GetPrototype(BLWString(kStretcherPrototype))) {
        Actor* added = scene->AddObjectFromPrototype(proto, -1);
        if (auto* stretcher = dynamic_cast<EGenericObject*>(added)) {
            ERouteFinder::Get().AddObject(stretcher);
            stretcher->SetPlacementMode(kPlaceNone);
            stretcher->EnablePhysics();
            if (field) stretcher->ApplyForceFieldForce(field);
            stretcher->SetPositionVector(Offset(old, rotation, 0.0f, 0.0f, 50.0f));
            ERouteFinder::Get().FindFreePosition(stretcher, 100.0f, 0.5f);
            stretcher->SetRotation(rotation);
            stretcher->SetHeightOffset(mHeightOffset);
            if (EMission* mission = GetRunningMission()) mission->OnStretcherPutDown(stretcher);
        }
    }

    if (EPrototype* proto = manager->GetPrototype(single)) {
        if (EPerson* medic = AsPerson(scene->AddObjectFromPrototype(proto, -1))) {
            medic->SetRotation(rotation);
            medic->SetPositionVector(Offset(old, rotation, -65.0f, 0.0f, 0.0f));
            ERouteFinder::Get().FindFreePosition(medic, 100.0f, 0.5f);
            if (secondMedic) *secondMedic = medic;
        }
    }
    return true;
}
