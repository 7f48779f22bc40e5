#pragma once
// The minimap's icon layer: keeps the current map's three dispatch routes (land, sea, air)
// and answers the factor by which a route scales a dispatched vehicle's arrival delay. Its
// display of dispatched vehicles works only while it is active, which nothing turns on:
// every factor is 1.0 and nothing is drawn. Not a UI element.

#include <cstdint>
#include <vector>

class UIEvent;

class CSw3MinimapIcons {
public:
    static constexpr int kRouteCount = 3;
    struct Point {
        float x = 0.0f, y = 0.0f;
    };

    explicit CSw3MinimapIcons(int32_t routeSteps = 0) : mRouteSteps(routeSteps) {}
    virtual ~CSw3MinimapIcons();
    virtual bool Init() { return true; }
    // The display's frame step; nothing while inactive.
    virtual void Update();
    // The in-game panels' mission preparation; nothing to prepare.
    virtual void Prepare() {}
    // The display's events; the layer takes none while inactive.
    virtual bool OnEvent(UIEvent* event);

    // Route [index] becomes a copy of the points; the layer stays inactive. Indices outside
    // 0..2 change nothing.
    void SetRoute(int index, const std::vector<Point>& points);
    const std::vector<Point>& GetRoute(int index) const;
    // The route's factor while active, else 1.0.
    float GetRouteFactor(int index) const;
    // Once per simulation step with its length.
    void AdvanceTime(float seconds) { mTime += seconds; }
    float GetAccumulatedTime() const { return mTime; }
    // A vehicle the order stack brings in; shown only while active.
    void ShowDispatch(int route, int32_t vehicleType, int32_t value, float arrivalDelay);
    bool IsActive() const { return mActive; }
    int32_t GetRouteSteps() const { return mRouteSteps; }

private:
    int32_t mRouteSteps = 0;
    bool mActive = false;
    std::vector<Point> mRoutes[kRouteCount];
    float mFactors[kRouteCount] = {1.0f, 1.0f, 1.0f};
    float mTime = 0.0f;
};
