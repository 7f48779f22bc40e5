/*
 * Builds the default table of reinforcement requests, one per listed vehicle type code, each with
 * a threshold of 0.
 */
#include "Game/mission/EMission.h"

std::vector<EReinforcementRequest> EMission::MakeDefaultReinforcements() {
    // Vehicle type codes whose losses a mission may answer with replacements.
    static constexpr int32_t kKeys[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11, 12,  13,
                                        14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  30, 100, 101,
                                        102, 200, 201, 202, 203, 300, 301, 302, 303, 400, 410, 411};
    std::vector<EReinforcementRequest> requests;
    requests.reserve(std::size(kKeys));
    for (int32_t key : kKeys) {
        EReinforcementRequest request;
        // Key and type start out equal: code 410 gives key 410 and type 410.
        request.mKey = key;
        request.mVehicleType = key;
        request.mThreshold = 0;
        requests.push_back(request);
    }
    return requests;
}
