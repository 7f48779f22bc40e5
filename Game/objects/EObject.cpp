#include "Game/objects/EObject.h"

#include "Game/objects/EHouse.h"
#include "Game/scene/scene.h"
#include "app/Helpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

bool WriteObjectSection(BLFile* file) {
    return file && file->WriteU32(EObject::kSectionVersion);
}

bool ReadObjectSection(BLFile* file) {
    uint32_t version = 0;
    file->ReadU32(version); // 0 when nothing could be read
    if (version < EObject::kSectionVersion) {
        BLString oldName;
        if (!ReadStringFromFile(file, oldName)) return false;
    }
    return true;
}

namespace {

// The rest of a placed object's section: its model, then its place in the scene.
bool FinishMapRead(EGenericObject& object, BLFile* file) {
    if (!ReadObjectSection(file)) return false;
    object.LoadModel(nullptr);
    if (EScene* scene = GetScene()) scene->AddActor(&object, false);
    return true;
}

} // namespace

bool EObject::WriteMapChunk(BLFile* file) {
    return EGenericObject::WriteMapChunk(file) && WriteObjectSection(file);
}

bool EObject::ReadMapChunk(BLFile* file) {
    SerializeScopeBegin("Object");
    SerializeScopeEnd("Object");
    return EGenericObject::ReadMapChunk(file) && FinishMapRead(*this, file);
}

bool EHouse::WriteMapChunk(BLFile* file) {
    return EGenericObject::WriteMapChunk(file) && WriteObjectSection(file);
}

bool EHouse::ReadMapChunk(BLFile* file) {
    SerializeScopeBegin("House");
    SerializeScopeEnd("House");
    return EGenericObject::ReadMapChunk(file) && FinishMapRead(*this, file);
}
