#pragma once
// The lights of an object prototype: what each light looks like and what switches it.
// Placed objects make one light source per definition and refer to it without owning it.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

// One lit polygon of a light (a window pane and the like), in the light's local space.
class ELightPolygon {
public:
    std::vector<VisVector_cl> mPoints;
    bool mTextured = false;
    uint32_t mColor = 0xFFFFFFFFu; // 0xAARRGGBB
    BLString mTexture{"rectangle2.tga"};
};

class ELightDefinition {
public:
    // Light types: what switches the light.
    enum Type {
        kStandard = 0,
        kBrakeLight = 1,
        kBlueLight = 2,
        kHeadlight = 3,
        kSpecialLight = 4,
        kTrafficGreen = 5,
        kTrafficYellow = 6,
        kTrafficRed = 7,
        kBlinkerLeft = 8,
        kBlinkerRight = 9,
    };

    ELightDefinition();
    // Every member, with its own copies of the polygons.
    ELightDefinition(const ELightDefinition& other) = default;
    ELightDefinition& operator=(const ELightDefinition& other) = default;
    virtual ~ELightDefinition();

    int mId = 1;
    bool mRadiate = true;
    bool mCorona = true;
    bool mBillboard = true;
    float mFlashFrequency = 0.0f;
    float mFlashOffset = 0.0f;
    float mCoronaSize = 128.0f;
    float mVisionLightZOffset = 100.0f;
    uint32_t mColor = 0xFFFFFFFFu; // 0xAARRGGBB
    VisVector_cl mOffset{0, 0, 0};
    VisVector_cl mCorners[4];
    BLString mLightmap{"lightmap0_nos3tc.tga"};
    BLString mCoronaTexture{"corona0.tga"};
    bool mCapIntensity = false;
    float mIntensityLimit = 0.0f;
    int mLightType = kStandard;
    int mVisibility = 0; // 0 always, 1 at night, 2 at random at night
    bool mPolygonsOn = false;
    std::vector<ELightPolygon> mPolygons;
    int mRevision = 0; // raised by the editor on every change
    int mBurnStatus = 3;
    bool mBrightLight = false;
    bool mDarkLight = false;
    bool mVisionLight = false;
    float mVisionLightIntensity = 1200.0f;
};
