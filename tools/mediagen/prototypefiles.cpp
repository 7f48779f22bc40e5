/*
 * Derives a prototype's file, folder name and own name from one relative path, and creates, copies
 * and saves prototypes under it. NewPrototype returns an object that is not yet saved; the caller
 * fills it in and hands it to SavePrototype with the same path. WriteVehicleCopy wraps both steps
 * round a vehicle found through the prototype manager.
 */
#include "tools/mediagen/prototypefiles.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <memory>

namespace mediagen {
namespace {

BLWString Wide(const std::string& s) {
    return BLWString(s.c_str());
}

} // namespace

std::unique_ptr<EPrototype> NewPrototype(MediaOut& out, int classCode, const std::string& relative) {
    const std::string file = "Prototypes/" + relative + ".q4p";
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return nullptr;
    // For "Vehicles/Police/van" the leaf is "Police" and the name "van"; without a slash, npos + 1
    // wraps to 0 and both are the whole of relative.
    const std::string folder = relative.substr(0, relative.rfind('/'));
    const std::string leaf = folder.substr(folder.rfind('/') + 1);
    const std::string name = relative.substr(relative.rfind('/') + 1);
    std::unique_ptr<EPrototype> p(
        CreatePrototypeObject(classCode, Wide(leaf), Wide(name), Wide("mod:" + file)));
    if (!p) out.SetError("no prototype of class " + std::to_string(classCode));
    return p;
}

// Save() takes no path, so relative serves only the error text and the record, and must match the
// one given to NewPrototype.
bool SavePrototype(MediaOut& out, EPrototype& p, const std::string& relative) {
    const std::string file = "Prototypes/" + relative + ".q4p";
    if (!p.Save()) {
        out.SetError("cannot save the prototype " + file);
        return false;
    }
    return out.Record(file);
}

namespace {

// Those a vehicle carries come in and out at a door in its back, unless the body has such a
// door already: a copy of a side door, placed as on our vehicle of the source's name, else
// moved behind the rear wheels.
void AddBackDoor(EPrototypeVehicle& vehicle, const BLWString& source) {
    if (vehicle.mDoors.empty()) return;
    // rear starts at 0, so only wheels at a negative x move it; height ends as that of the last
    // door.
    float rear = 0.0f, height = 0.0f;
    for (const auto& door : vehicle.mDoors) {
        if (static_cast<const EPrototypeDoor*>(door.get())->mActionType == 3) return;
        height = door->mPosition.z;
    }
    for (const auto& wheel : vehicle.mWheels) rear = std::min(rear, wheel->mPosition.x);
    std::unique_ptr<EPrototypeChild> copy(vehicle.mDoors.front()->Clone());
    auto* back = static_cast<EPrototypeDoor*>(copy.get());
    back->mId = EPrototypeChild::GetNextId();
    EPrototypeChild::RaiseNextId(back->mId);
    if (!PlaceBackDoorOf(source.ToNarrow().GetText(), *back)) {
        // With the rearmost wheel at x = -100 the door lands at x = -165, on the centre line.
        back->mPosition = VisVector_cl(rear * 1.45f - 20.0f, 0.0f, height);
        back->mRotation = VisMatrix3x3_cl();
        back->mAxis = VisVector_cl(0, 0, 1);
        back->mOpenAngle = 90.0f;
        back->mName = BLWString(u"door_back");
        back->mActionType = 3;
    }
    vehicle.mDoors.push_back(std::move(copy));
}

} // namespace

bool WriteVehicleCopy(MediaOut& out, const std::string& from, const std::string& relative, int typeCode,
                      int transports) {
    // A null result and a prototype of another kind both give null here and share one error.
    auto* source = dynamic_cast<EPrototypeVehicle*>(
        GetPrototypeManager()->GetPrototype(Wide("mod:Prototypes/" + from + ".q4p")));
    if (!source) {
        out.SetError("the vehicle " + relative + " is made from Prototypes/" + from +
                     ".q4p, which is missing");
        return false;
    }
    auto made = NewPrototype(out, EPrototype::kVehicle, relative);
    auto* copy = dynamic_cast<EPrototypeVehicle*>(made.get());
    if (!copy) return false;
    // Held by value across CopyFrom, so the copy keeps its own names and file path whatever the
    // source's are.
    const BLWString folder = copy->mFolderName, name = copy->mName, path = copy->mFilePath;
    copy->CopyFrom(*source);
    copy->mFolderName = folder, copy->mName = name, copy->mFilePath = path;
    copy->mTaskType = typeCode;
    // The count is only raised: with transports = 1, a source with 0 gets 1 and goes on to
    // AddBackDoor, while one with 2 is left alone.
    if (copy->mNumTransports < transports) {
        copy->mNumTransports = transports;
        AddBackDoor(*copy, source->mName);
    }
    return SavePrototype(out, *copy, relative);
}

} // namespace mediagen
