/*
 * Stores and hands out the dispatch routes, checking each index first, so a bad one reads as an
 * empty route or a factor of 1.0 instead of reaching outside the arrays.
 */
#include "GUI/hud/CSw3MinimapIcons.h"

CSw3MinimapIcons::~CSw3MinimapIcons() = default;

void CSw3MinimapIcons::Update() {
    if (!mActive) return;
    mTime = 0.0f;
}

bool CSw3MinimapIcons::OnEvent(UIEvent* /*event*/) {
    return false;
}

void CSw3MinimapIcons::SetRoute(int index, const std::vector<Point>& points) {
    if (index < 0 || index >= kRouteCount) return;
    mRoutes[index] = points;
    mActive = false;
}

const std::vector<CSw3MinimapIcons::Point>& CSw3MinimapIcons::GetRoute(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<Point> none;
    return index >= 0 && index < kRouteCount ? mRoutes[index] : none;
}

float CSw3MinimapIcons::GetRouteFactor(int index) const {
    if (!mActive || index < 0 || index >= kRouteCount) return 1.0f;
    return mFactors[index];
}

void CSw3MinimapIcons::ShowDispatch(int /*route*/, int32_t /*vehicleType*/, int32_t /*value*/,
                                    float /*arrivalDelay*/) {
    // Nothing is displayed while the layer is inactive, and nothing activates it.
}
