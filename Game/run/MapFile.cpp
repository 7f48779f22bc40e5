/*
 * Loads and saves a map as a run of sections on one BLFile. Nothing here records where a section
 * starts, so reading must take them in exactly the order WriteMapFile puts them down. The header
 * step yields the version, which then decides how many sections the second step expects.
 */
#include "Game/run/MapFile.h"

#include "Game/scene/scene.h"
#include "Game/state/GameVariables.h"
#include "Game/world/conditionlist.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"
#include "re_dodeziz/variable.h"

namespace {

// Our own magic; readers take any four bytes.
constexpr char kMagic[4] = {'Q', '4', 'M', 'P'};

} // namespace

bool ReadMapFileHeader(BLFile* file, uint32_t& version) {
    if (!file) return false;
    char magic[4];
    int32_t read = 0;
    // The cast to unsigned lets one comparison refuse negative versions too: -1 becomes
    // 4294967295, far above 259.
    if (file->Read(magic, 4) != 4 || !ReadI32FromFile(file, read) || uint32_t(read) > kMapFileVersion) {
        ConPrintAndLog("?Invalid map version");
        return false;
    }
    version = uint32_t(read);
    return true;
}

bool ReadMapFileSections(BLFile* file, EScene& scene, uint32_t version) {
    if (!file) return false;
    if (!scene.ReadMap(file)) {
        ConPrintAndLog("?Load scene failed");
        return false;
    }
    if (version >= 258) {
        // With no condition list the section is still read, into a throwaway one, so that the file
        // stands at the shadow intensities afterwards.
        EConditionList unused;
        EConditionList* conditions = GetConditionList();
        if (!(conditions ? conditions : &unused)->ReadMap(file)) {
            ConPrintAndLog("?Load conditions failed");
            return false;
        }
    }
    if (version >= 259) {
        // Both numbers are read before either is set, so a file ending after the first changes
        // neither and still loads.
        int32_t object = 0, terrain = 0;
        // A file cut before the intensities keeps the values there were.
        if (ReadI32FromFile(file, object) && ReadI32FromFile(file, terrain)) {
            q4_shadow_object.SetInt(object);
            q4_shadow_terrain.SetInt(terrain);
        }
    }
    return true;
}

bool ReadMapFile(BLFile* file, EScene& scene) {
    uint32_t version = 0;
    return ReadMapFileHeader(file, version) && ReadMapFileSections(file, scene, version);
}

bool WriteMapFile(BLFile* file, EScene& scene) {
    if (!file) return false;
    if (file->Write(kMagic, 4) != 4 || !WriteI32ToFile(file, int32_t(kMapFileVersion))) return false;
    if (!scene.WriteMap(file)) return false;
    // An empty list stands in for a missing one, because the version already written promises
    // readers this section.
    EConditionList empty;
    const EConditionList* conditions = GetConditionList();
    if (!(conditions ? conditions : &empty)->WriteMap(file)) return false;
    return WriteI32ToFile(file, q4_shadow_object.GetInt()) &&
           WriteI32ToFile(file, q4_shadow_terrain.GetInt());
}
