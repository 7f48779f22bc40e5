// The scene's map section read from any bytes. The height field (526,338 bytes) is too
// large to mutate usefully, so the input leaves it out: right after the first two int32
// 513 of the input the harness puts a flat height field back in. Whatever reads must
// write a section that reads again.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/camera.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint8_t kSizes[8] = {1, 2, 0, 0, 1, 2, 0, 0};
constexpr size_t kHeightBytes = 513 * 513 * 2;

EScene& Scene() {
    static EScene* scene = [] {
        auto* s = new EScene();
        SetScene(s);
        return s;
    }();
    return *scene;
}

size_t FindSizes(const std::vector<unsigned char>& bytes) {
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], kSizes, 8) == 0) return i + 8;
    return 0;
}

// The input with the flat height field put back after the sizes.
std::vector<unsigned char> WithHeights(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    const size_t at = FindSizes(bytes);
    if (at == 0) return bytes;
    std::vector<unsigned char> heights(kHeightBytes);
    for (size_t i = 0; i < kHeightBytes; i += 2) heights[i] = 0x20, heights[i + 1] = 0x4E;
    bytes.insert(bytes.begin() + long(at), heights.begin(), heights.end());
    return bytes;
}

bool ReadFrom(const std::string& path) {
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ);
    if (!file) return false;
    const bool ok = Scene().ReadMap(file);
    BLFileSystem::Close(&file);
    return ok;
}

std::vector<unsigned char> Write(const char* name) {
    const std::string path = q4fuzz::WriteTemp(name, "", 0);
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE);
    if (!file) std::abort();
    const bool ok = Scene().WriteMap(file);
    BLFileSystem::Close(&file);
    return ok ? q4fuzz::ReadFile(path) : std::vector<unsigned char>();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    EScene& scene = Scene();
    scene.Clear();
    EPath* path = scene.CreatePath();
    path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path->mPoints.AddPoint(VisVector_cl(400, 0, 0), false);
    scene.CreateWaitingPoint();
    scene.AddCameraLocation("tower", VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6));
    scene.AddMessagePool("calls");
    scene.AddMessageToPool("calls", u"Help!");
    scene.AddVoiceLocation("square", VisVector_cl(1, 2, 3), 2);
    scene.mMapName = "Harbour";
    // One element of the kinds with lists of their own, so that mutations reach their chunks.
    auto* liquid = new ELiquid();
    for (float x : {0.0f, 600.0f, 300.0f}) liquid->mPoints.AddPoint(VisVector_cl(x, x * 0.5f, 5), false);
    scene.AddActor(liquid, false);
    auto* field = new EForceField();
    field->SetForceVolumeName(BLWString(u"gust"));
    scene.AddActor(field, false);
    auto* volume = new EForceVolume();
    scene.AddActor(volume, false);
    scene.AddActor(new EBridgeInstallPoint(), false);
    std::vector<unsigned char> bytes = Write("seed.map");
    const size_t at = FindSizes(bytes);
    if (at) bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at + kHeightBytes));
    scene.Clear();
    return {{"scene.map", bytes}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    const std::vector<unsigned char> input = WithHeights(data, size);
    if (!ReadFrom(q4fuzz::WriteTemp("input.map", input.data(), input.size()))) return 0;
    // A section that read writes one that reads again; objects of other kinds may be
    // refused by the writer, which is a clean false.
    const std::vector<unsigned char> once = Write("once.map");
    if (once.empty()) return 0;
    if (!ReadFrom(q4fuzz::WriteTemp("again.map", once.data(), once.size()))) std::abort();
    return 0;
}
