/*
 * Sends each GetRouter call through one replaceable function pointer that starts at a do-nothing
 * router, so callers get a usable reference even before InstallRouter runs.
 */
#include "Game/scene/routerservice.h"

namespace {

class StandInRouter final : public ERouterService {
public:
    const std::vector<ECollisionObject*>* AddObject(Actor*) override { return nullptr; }
    void RemoveObject(Actor*) override {}
    bool UpdateObject(Actor*) override { return false; }
    void UpdateObjectAreas(Actor*) override {}
    bool AddVirtualObject(Actor*) override { return false; }
    bool RemoveVirtualObject(Actor*) override { return false; }
    bool RefreshVirtualObject(Actor*) override { return false; }
    const std::vector<ECollisionObject*>* GetObjectShapes(const Actor*) const override { return nullptr; }
    void RegisterStreet(Actor*, int) override {}
    void AddStreet(Actor*, int) override {}
    void RemoveStreet(Actor*, int) override {}
    bool IsStreetGraphConnected(int) const override { return false; }
    bool IsLeftHandTraffic() const override { return false; }
    // False means no collision here, whereas in the four read and write methods below it means
    // failure.
    bool TestBox(const VisVector_cl&, const VisVector_cl&, const VisMatrix3x3_cl&, int, int) override {
        return false;
    }
    void BeginMapLoad() override {}
    void FinishMapLoad() override {}
    void OptimizeBoxes() override {}
    void Clear() override {}
    void ClearTestCases() override {}
    bool WriteTestCases(BLFile*) const override { return false; }
    bool ReadTestCases(BLFile*) override { return false; }
    bool SerializeTo(EArchive&) override { return false; }
    bool SerializeFrom(EArchive&) override { return false; }
};

ERouterService& StandInRouterSource() {
    static StandInRouter router;
    return router;
}

// Initialized with a constant address, so it is set before any dynamic initializer runs and cannot
// overwrite an earlier InstallRouter.
RouterSource gRouterSource = &StandInRouterSource;

} // namespace

ERouterService& GetRouter() {
    return gRouterSource();
}

// Only swaps the pointer: the source is first called by the next GetRouter, and registrations made
// with the previous router are not carried over.
void InstallRouter(RouterSource source) {
    gRouterSource = source ? source : &StandInRouterSource;
}
