// The child editor pasting 200 copied children into a prototype, the house editor's
// preview rebuilt after a wall is added to a house of 100 walls and 100 doors, and the
// vehicle editor opened on a vehicle of 40 parts with 300 part prototypes to list.

#include "Game/BaseGameEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/childeditor.h"
#include "editor/prototypes/houseeditor.h"
#include "editor/prototypes/vehicleeditor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The toolkit's globals and a registry of a few part prototypes, for one benchmark.
class PartsBench {
public:
    // Sets up the toolkit, then replaces the prototype manager with a fresh one, so that
    // prototypes registered by an earlier benchmark don't show up in the lists.
    PartsBench() {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        new XDesktop();
        EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        EPrototypeManager::DestroyInstance();
        EPrototypeManager* manager = EPrototypeManager::CreateInstance();
        for (int i = 0; i < 4; ++i) {
            const std::string path = "mod:Prototypes/Objects/Misc/part" + std::to_string(i) + ".q4p";
            const BLWString wide = BLString(path.c_str()).ToWide();
            // A prototype is registered under its path first and then looked up by the same path.
            // No device is mounted here; the registry alone provides the parts.
            manager->RegisterPrototype(EPrototype::kObject, u"Misc", wide);
            parts[i] = manager->GetPrototype(wide);
        }
    }
    // Destroys the prototypes while the toolkit still exists, then the toolkit from the desktop
    // down to the graphics. The dialog folder is a global setting, so it is put back for the
    // benchmarks that follow.
    ~PartsBench() {
        EPrototypeManager::DestroyInstance();
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
        EEditor::SetDialogFolder(EEditor::kDialogFolder);
    }
    // Borrowed from the prototype manager and not to be deleted here. The pointers are good until
    // the destructor destroys the manager.
    EPrototype* parts[4] = {};
};

void BM_ChildEditorPaste(benchmark::State& state) {
    PartsBench bench;
    EPrototype source(EPrototype::kObject, u"Misc", u"source", u"mod:source.q4p", EPrototype::New{});
    for (int i = 0; i < 200; ++i) {
        // Child i takes part i % 4 and its own position, so child 5 is part 1 at (5, -5, 0) and
        // the 200 children are spread evenly, 50 to a part.
        EPrototypeChild* c = source.AddChild(bench.parts[i % 4]);
        c->mPosition = VisVector_cl(float(i), float(-i), 0);
    }
    EPrototype target(EPrototype::kObject, u"Misc", u"target", u"mod:target.q4p", EPrototype::New{});
    {
        EChildEditor children;
        children.SetPrototype(&source);
        // Copying works on the prototype the editor holds, so the copy event is sent while that is
        // still the source. Only then does the editor switch to the target.
        const XEvent copyAll = XEvent::Ints(XN_ACTIVATED, children.Control("CopyChildAll"), 0, 0);
        children.OnEvent(&copyAll);
        children.SetPrototype(&target);
        const XEvent paste = XEvent::Ints(XN_ACTIVATED, children.Control("PasteChild"), 0, 0);
        for (auto _ : state) {
            state.PauseTiming();
            // Each pass must paste into an empty prototype, or the target would grow by 200
            // children a time. Setting the prototype again after the clear keeps the editor from
            // working with children that no longer exist. Neither step is timed.
            target.mChildren.clear();
            children.SetPrototype(&target);
            state.ResumeTiming();
            children.OnEvent(&paste);
            benchmark::DoNotOptimize(target.mChildren.size());
        }
        // Both prototypes are declared outside the block and outlive the editor, which lets go of
        // the target before it is destroyed.
        children.SetPrototype(nullptr);
    }
}
BENCHMARK(BM_ChildEditorPaste)->Unit(benchmark::kMillisecond);

void BM_HousePreviewRebuild(benchmark::State& state) {
    PartsBench bench;
    EPrototypeHouse house(u"", u"mod:Prototypes/OpenHouses/Town/bench_floor.q4p");
    for (int i = 0; i < 100; ++i) {
        // Walls alternate between parts 0 and 1 along x, doors between parts 2 and 3 along y. For
        // i = 7 that is a wall of part 1 at x = 7 and a door of part 3 at y = 7.
        house.AddWall(bench.parts[i % 2])->mPosition = VisVector_cl(float(i), 0, 0);
        house.AddDoor(bench.parts[2 + i % 2])->mPosition = VisVector_cl(0, float(i), 0);
    }
    {
        EHouseEditor houses;
        houses.SetPrototype(&house);
        HouseEditorView* view = houses.GetView();
        for (auto _ : state) {
            state.PauseTiming();
            // Adding the wall is left out of the timing, so the measured refresh is the one that
            // meets a house of 101 walls.
            EPrototypeChild* wall = house.AddWall(bench.parts[0]);
            state.ResumeTiming();
            view->RefreshPreview();
            state.PauseTiming();
            // The selection is dropped before the wall is removed, so the view can't be left with
            // a pointer to a removed child. The second refresh brings the preview back to 100
            // walls, and the next pass starts from the same state.
            view->SetSelectedChild(nullptr);
            house.RemoveWall(wall);
            view->RefreshPreview();
            state.ResumeTiming();
        }
        houses.SetPrototype(nullptr);
    }
}
BENCHMARK(BM_HousePreviewRebuild)->Unit(benchmark::kMillisecond);

void BM_VehicleEditorOpen(benchmark::State& state) {
    PartsBench bench;
    // 100 prototypes in each of the three part folders, named out of order in mixed case.
    EPrototypeManager* manager = GetPrototypeManager();
    // The folder names and the file name endings belong together by index k, as do the entries of
    // first.
    const char16_t* folders[3] = {u"Wheels", u"Doors", u"Superstructures"};
    const char* kinds[3] = {"wheel", "door", "super"};
    EPrototype* first[3] = {};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 100; ++i) {
            const std::string path =
                "mod:Prototypes/Vehicles/Cars/van" + std::to_string(i) + "_" + kinds[k] + ".q4p";
            const BLWString wide = BLString(path.c_str()).ToWide();
            manager->RegisterPrototype(EPrototype::kVehiclePart, folders[k], wide);
            EPrototype* p = manager->GetPrototype(wide);
            // 37 and 100 share no factor, so i * 37 % 100 gives each number from 0 to 99 once, in
            // scattered order: "part 0", "Part 37", "part 74", "Part 11". A list sorted by name
            // therefore can't just keep the order of registration.
            const std::string name = std::string(i % 2 ? "Part " : "part ") + std::to_string((i * 37) % 100);
            p->mName = BLString(name.c_str()).ToWide();
            // The first prototype of each kind is kept as the part the vehicle is built from
            // below.
            if (i == 0) first[k] = p;
        }
    EPrototypeVehicle van(u"Cars", u"van", u"mod:Prototypes/Vehicles/Cars/van.q4p", EPrototype::New{});
    // 16 wheels along x, 16 doors along y and 8 superstructures along z make the 40 parts, each
    // kind from a single prototype.
    for (int i = 0; i < 16; ++i) van.AddWheel(first[0])->mPosition = VisVector_cl(float(i), 0, 0);
    for (int i = 0; i < 16; ++i) van.AddDoor(first[1])->mPosition = VisVector_cl(0, float(i), 0);
    for (int i = 0; i < 8; ++i) van.AddSuperstructure(first[2])->mPosition = VisVector_cl(0, 0, float(i));
    {
        EVehicleEditor vehicles;
        for (auto _ : state) {
            vehicles.SetPrototype(&van);
            vehicles.Show(true);
            state.PauseTiming();
            // Hiding the editor and taking the vehicle away are not timed, but they are needed:
            // without them the next pass would find the editor already open on the same vehicle.
            vehicles.Show(false);
            vehicles.SetPrototype(nullptr);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_VehicleEditorOpen)->Unit(benchmark::kMillisecond);

} // namespace
