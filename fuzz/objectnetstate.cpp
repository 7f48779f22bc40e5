// Generic objects' replicated states as a client receives them from a server. Whatever
// the bits, reading ends without harm: counts beyond what the record holds are refused
// before anything is made of them, and the object stays usable (its state writes again).
// The first byte picks whether the client keeps a copy of the received targets.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/common/memoryarchive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "net/bitstream.h"

#include <memory>
#include <vector>

namespace {

// Made once and never destroyed: at the process's exit the route finder, which a scene
// clears when it goes, may already be gone.
EScene& Scene() {
    static EScene* scene = nullptr;
    if (!scene) {
        scene = new EScene();
        SetScene(scene);
    }
    return *scene;
}

std::vector<unsigned char> Bytes(EMemoryArchive& archive) {
    const NetBitStream& bits = *archive.GetStream();
    std::vector<unsigned char> bytes(bits.GetByteCount());
    bits.CopyBytes(bytes.data());
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    Scene();
    EGenericObject server(kActorObject), copy(kActorObject);
    server.mNetCopy = &copy;
    server.mPosition = VisVector_cl(1200, -800, 40, 1);
    server.mCurrentSpeed = 3.5f;
    server.mAttachedIds = {3, 4};
    server.mContainedIds = {9};
    server.mObjectFlags = 0x4;
    server.mBarMaximum = 900.0f;
    server.mFireLevel = 120.0f;
    server.mLightEvents = {{1, true}, {3, false}};
    server.mRouterPath = std::make_unique<ERouterPath>(ERouterPath::kStraight);
    for (int i = 0; i < 4; ++i) server.mRouterPath->AddNode(VisVector_cl(1000.0f * i, 0, 0), 0, 1);
    server.mRouterPath->SetChanged(true);
    EMemoryArchive first;
    server.WriteNetState(first, 1);
    server.mCurrentSpeed = 0.0f;
    EMemoryArchive second;
    server.WriteNetState(second, 1);
    server.mNetCopy = nullptr;
    std::vector<unsigned char> a = Bytes(first), b = Bytes(second);
    a.insert(a.begin(), 0);
    b.insert(b.begin(), 1);
    return {{"object.net", a}, {"object_copy.net", b}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    Scene();
    if (size < 1 || size > 65536) return 0;
    NetBitStream bits;
    bits.WritePayload(data + 1, uint32_t(size - 1) * 8);
    EMemoryArchive in(bits);
    EGenericObject client(kActorObject), copy(kActorObject);
    if (data[0] & 1) client.mNetCopy = &copy;
    client.ReadNetState(in);
    // The object read is whole: its own state writes against a fresh copy.
    EGenericObject sent(kActorObject);
    client.mNetCopy = &sent;
    EMemoryArchive out;
    client.WriteNetState(out, 1);
    client.mNetCopy = nullptr;
    return 0;
}
