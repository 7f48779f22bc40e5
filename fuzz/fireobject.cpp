// Fire objects' map chunks, save forms and replicated states. The first byte picks the
// form (bit 1: a replicated state from a server, else bit 0: save form); the rest is the
// stored form. Whatever reads a stored form must write back a form that reads again and
// then writes exactly the same bytes; a replicated state only has to read without harm.
// fuzz-link: q4_Game
#include "fuzz/storedforms.h"

#include "Game/common/archive.h"
#include "Game/common/memoryarchive.h"
#include "Game/effects/EFireObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "net/bitstream.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One scene with the "Standard" material for every run.
EScene& FireObjectScene() {
    static std::unique_ptr<EScene> scene;
    if (!scene) {
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        if (!scene->FindMaterial("Standard")) scene->InsertMaterial(new EMaterial("Standard"));
    }
    return *scene;
}

// Leaves the scene's lists and grid before the object goes.
void Drop(EFireObject& fire) {
    fire.LeaveUpdateList();
    FireObjectScene().GetGrid().RemoveActor(&fire, true);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    FireObjectScene();
    EFireObject fire(VisVector_cl(100, 200, 0), 30, 90, "Standard");
    fire.AddSmallFire("seed_small", VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 90));
    fire.AddLargeFire("seed_large", VisVector_cl(0, 0, 10), VisVector_cl(0, 0, 0));
    fire.mSootShown = 0.25f;
    q4fuzz::Seeds seeds = {{"fire.chunk", q4fuzz::WithSelector(0, q4fuzz::WriteForm(fire, false, "seed"))},
                           {"fire.save", q4fuzz::WithSelector(1, q4fuzz::WriteForm(fire, true, "seed"))}};
    {
        // A replicated state with every field changed.
        EFireObject sent;
        fire.mNetCopy = &sent;
        fire.mBurning = true;
        fire.mHeat = 150.0f;
        fire.mFuel = 0.0f;
        fire.mActive = false;
        EMemoryArchive out;
        fire.WriteNetState(out, 1);
        fire.mNetCopy = nullptr;
        const NetBitStream& bits = *out.GetStream();
        std::vector<unsigned char> bytes(bits.GetByteCount());
        bits.CopyBytes(bytes.data());
        seeds.push_back({"fire.net", q4fuzz::WithSelector(2, bytes)});
    }
    Drop(fire);
    ParticleManager::Instance().Clear();
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    FireObjectScene();
    if (size < 1 || size > 65536) return 0;
    if ((data[0] & 2) != 0) {
        NetBitStream bits;
        bits.WritePayload(data + 1, uint32_t(size - 1) * 8);
        EMemoryArchive in(bits);
        in.SetVersion(291);
        EFireObject fire(VisVector_cl(0, 0, 0), 50, 100, "Standard");
        fire.AddSmallFire("net_small", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        fire.ReadNetState(in);
        Drop(fire);
        ParticleManager::Instance().Clear();
        return 0;
    }
    const bool save = (data[0] & 1) != 0;
    const std::string in = q4fuzz::WriteTemp("in", data + 1, size - 1);
    {
        EFireObject fire;
        if (q4fuzz::ReadForm(fire, save, in)) {
            const std::vector<unsigned char> first = q4fuzz::WriteForm(fire, save, "first");
            EFireObject back;
            if (!q4fuzz::ReadForm(back, save, q4fuzz::WriteTemp("again", first.data(), first.size())))
                std::abort();
            const std::vector<unsigned char> second = q4fuzz::WriteForm(back, save, "second");
            EFireObject third;
            if (!q4fuzz::ReadForm(third, save, q4fuzz::WriteTemp("third", second.data(), second.size())))
                std::abort();
            if (q4fuzz::WriteForm(third, save, "fourth") != second) std::abort();
            Drop(third);
            Drop(back);
        }
        Drop(fire);
    }
    ParticleManager::Instance().Clear();
    return 0;
}
