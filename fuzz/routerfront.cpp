// The route finder's search table in a save game: any form reads or is refused; the
// searches read whole (local ones with their graph, street and helicopter ones) belong to
// the scene's person and take one more step without harm.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"

#include <memory>

namespace {

EPrototype* Box(float hx, float hy, float hz) {
    static std::vector<std::unique_ptr<EPrototype>> prototypes;
    static ETerrainType solid("Solid");
    auto p = std::make_unique<EPrototype>(EPrototype::kObject, u"", u"fuzz", u"mod:Prototypes/fuzz.q4p",
                                          EPrototype::New{});
    auto g = std::make_unique<EPhysicsGeomDesc>();
    g->mSize = VisVector_cl(2 * hx, 2 * hy, 2 * hz);
    p->GetPhysics().AddBody()->AddGeom(std::move(g));
    for (auto& t : p->mTerrainTypes) t = &solid;
    prototypes.push_back(std::move(p));
    return prototypes.back().get();
}

// One scene for every run: a person (the searches' owner) and a block in its way.
EPerson* Owner() {
    // The router first, so that it outlives the scene at exit.
    static ERouteFinder& router = ERouteFinder::Get();
    (void)router;
    static std::unique_ptr<EScene> scene;
    static EPerson* person = nullptr;
    if (!scene) {
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        auto* block = new EGenericObject(kActorObject);
        block->mPrototype = Box(150, 150, 100);
        block->SetTransform(VisVector_cl(1000, 0, 100), VisMatrix3x3_cl());
        scene->AddActor(block, false);
        person = new EPerson();
        person->mPrototype = Box(1, 1, 1);
        person->mTerrainClass = ETerrainType::kSquad;
        scene->AddActor(person, false);
    }
    return person;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    EPerson* owner = Owner();
    ERouteFinder& router = ERouteFinder::Get();
    EPointTarget target(VisVector_cl(2000, 0, 0, 1));
    q4fuzz::Seeds seeds;
    router.StartLocalSearch(owner, VisVector_cl(0, 0, 0, 1), VisMatrix3x3_cl(), &target, 0);
    for (int i = 0; i < 3; ++i) router.GetSearch(owner)->Compute(0);
    seeds.push_back({"local.bin", q4fuzz::SaveForm(router)});
    router.StartStreetSearch(owner, VisVector_cl(0, 0, 0, 1), VisMatrix3x3_cl(), &target, 0x60000, 0, 1);
    seeds.push_back({"street.bin", q4fuzz::SaveForm(router)});
    router.StartHeliSearch(owner, VisVector_cl(0, 0, 0, 1), VisMatrix3x3_cl(), &target, 0x40, 1.0f);
    seeds.push_back({"heli.bin", q4fuzz::SaveForm(router)});
    router.CancelSearch(owner);
    seeds.push_back({"empty.bin", q4fuzz::SaveForm(router)});
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EPerson* owner = Owner();
    q4fuzz::ReadForms(
        data, size,
        [&](EArchive& a) {
            ERouteFinder& router = ERouteFinder::Get();
            if (router.SerializeFrom(a)) {
                if (ERouterSearch* search = router.GetSearch(owner)) {
                    search->Compute(0);
                    ERouterPath path;
                    router.PollSearch(owner, path);
                }
            }
            router.CancelSearch(owner);
        },
        [](BLFile*) {});
    return 0;
}
