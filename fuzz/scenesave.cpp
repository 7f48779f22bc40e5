// The scene's save-game body read from any bytes, in an archive without a header. The
// height field (526,338 bytes) is left out of the input: right after the first two int32
// 513 the harness puts its blob back in. Whatever reads must save a body that reads again.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The bytes 1, 2, 0, 0 are 0x0201 = 513 in little-endian order, written twice. They mark the place
// where the seed has its height blob cut out and where each run puts a flat one in before reading.
// Reading and writing go through temporary files and one scene shared by all runs. A run reads the
// input, saves the scene and reads that save again; only a failure of the last read, or of opening
// the output, aborts.
constexpr uint8_t kSaveSizes[8] = {1, 2, 0, 0, 1, 2, 0, 0};
constexpr size_t kSaveHeightBytes = 513 * 513 * 2;

// The scene is built on first use and kept for the life of the process. It is made current before
// the Game is constructed.
EScene& SaveScene() {
    static EScene* scene = [] {
        auto* s = new EScene();
        SetScene(s);
        new Game();
        return s;
    }();
    return *scene;
}

// Returns the offset just past the first match. A match gives at least 8, so 0 can stand for "not
// found".
size_t FindSaveSizes(const std::vector<unsigned char>& bytes) {
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], kSaveSizes, 8) == 0) return i + 8;
    return 0;
}

std::vector<unsigned char> WithSaveHeights(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    const size_t at = FindSaveSizes(bytes);
    if (at == 0) return bytes;
    // Unlike a bare height field, the blob starts with its length in four bytes, so 526,342 bytes
    // go in.
    std::vector<unsigned char> blob(4 + kSaveHeightBytes);
    const uint32_t length = uint32_t(kSaveHeightBytes);
    std::memcpy(blob.data(), &length, 4);
    // Each height is the byte pair 20 4E, which is 0x4E20 = 20000 in little-endian order.
    for (size_t i = 4; i < blob.size(); i += 2) blob[i] = 0x20, blob[i + 1] = 0x4E;
    bytes.insert(bytes.begin() + long(at), blob.begin(), blob.end());
    return bytes;
}

bool ReadSaveFrom(const std::string& path) {
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    return SaveScene().SerializeFrom(in);
}

std::vector<unsigned char> WriteSave(const char* name) {
    const std::string path = q4fuzz::WriteTemp(name, "", 0);
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        // An empty result means the scene declined to save; callers must not take it for a file.
        if (!SaveScene().SerializeTo(out)) return {};
    }
    // The archive's scope has ended by now, so the file is read only after the writer is gone.
    return q4fuzz::ReadFile(path);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    EScene& scene = SaveScene();
    scene.Clear();
    EPath* path = scene.CreatePath();
    path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path->mPoints.AddPoint(VisVector_cl(400, 0, 0), false);
    scene.AddCameraLocation("tower", VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6));
    scene.AddMessagePool("calls");
    scene.AddMessageToPool("calls", u"Help!");
    // The group holds the path's ID, which gives the seed a reference from one part of the scene
    // to another.
    scene.mGroups[1].push_back(path->mID);
    // One ground mark of each kind, so that mutations reach their saved forms.
    auto print = std::make_unique<EPrint>();
    print->Init(VisVector_cl(0, 0, 0), VisVector_cl(50, 0, 0), 8, "footsteps.dds", 2.0f, true);
    scene.AddPrint(std::move(print));
    auto spot = std::make_unique<EBloodSpot>();
    spot->Init(nullptr, VisVector_cl(10, 20, 0), 32, 60, false);
    scene.mBloodSpots.push_back(std::move(spot));
    auto dirt = std::make_unique<EDirtSpot>();
    dirt->Init(nullptr, VisVector_cl(5, 5, 0), 90, 180);
    scene.mDirtspots.push_back(std::move(dirt));
    std::vector<unsigned char> bytes = WriteSave("seed.sav");
    const size_t at = FindSaveSizes(bytes);
    // This must remove exactly what WithSaveHeights inserts, length included, or the seed would
    // not read once the blob is back.
    if (at) bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at + 4 + kSaveHeightBytes));
    scene.Clear();
    return {{"scene.sav", bytes}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    const std::vector<unsigned char> input = WithSaveHeights(data, size);
    if (!ReadSaveFrom(q4fuzz::WriteTemp("input.sav", input.data(), input.size()))) return 0;
    const std::vector<unsigned char> once = WriteSave("once.sav");
    // A scene that read but cannot be saved is an accepted outcome, so the run ends without an
    // abort.
    if (once.empty()) return 0;
    if (!ReadSaveFrom(q4fuzz::WriteTemp("again.sav", once.data(), once.size()))) std::abort();
    return 0;
}
