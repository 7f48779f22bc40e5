#include "tools/mediagen/prototypefiles.h"

#include "Game/objects/prototype.h"
#include "Game/objects/prototypemanager.h"
#include "Game/objects/prototypetypes.h"
#include "tools/mediagen/output.h"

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
    const std::string folder = relative.substr(0, relative.rfind('/'));
    const std::string leaf = folder.substr(folder.rfind('/') + 1);
    const std::string name = relative.substr(relative.rfind('/') + 1);
    std::unique_ptr<EPrototype> p(
        CreatePrototypeObject(classCode, Wide(leaf), Wide(name), Wide("mod:" + file)));
    if (!p) out.SetError("no prototype of class " + std::to_string(classCode));
    return p;
}

bool SavePrototype(MediaOut& out, EPrototype& p, const std::string& relative) {
    const std::string file = "Prototypes/" + relative + ".q4p";
    if (!p.Save()) {
        out.SetError("cannot save the prototype " + file);
        return false;
    }
    return out.Record(file);
}

bool WriteVehicleCopy(MediaOut& out, const std::string& from, const std::string& relative, int typeCode) {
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
    const BLWString folder = copy->mFolderName, name = copy->mName, path = copy->mFilePath;
    copy->CopyFrom(*source);
    copy->mFolderName = folder, copy->mName = name, copy->mFilePath = path;
    copy->mTaskType = typeCode;
    return SavePrototype(out, *copy, relative);
}

} // namespace mediagen
