#pragma once
// A fire hose laid between a vehicle, hydrants and a fire fighter. For now only its
// identifier and the finished flag; the fire and water effects complete the class.

#include <cstdint>

class EFireHose {
public:
    virtual ~EFireHose() = default;

    int32_t mID = -1;
    bool mFinished = false;
};
