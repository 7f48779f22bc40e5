#pragma once
// A fire material: the named constants that decide how a fire object heats up,
// ignites, burns, burns out, cools and explodes. The scene keeps one table of them,
// read from the active modification's "materials.xml"; fire objects name theirs and
// fall back to "Standard".

#include "re_dodeziz/string.h"

class BLXmlElement;

class EMaterial {
public:
    EMaterial() = default;
    explicit EMaterial(const char* name) : mName(name) {}

    // Fills the record from a "material" element. Missing attributes keep the defaults,
    // except that a missing "force" becomes maxtemp x 0.05 and a missing "forceradius"
    // maxtemp x 0.01. Numbers read as far as they are numeric (0 when not at all).
    void ReadXml(const BLXmlElement& element);
    // Appends one "material" element with every attribute ("%.2f" numbers, "%i" explode).
    void WriteXml(BLXmlElement& parent) const;

    BLString mName = "Unnamed";
    float mCombustion = 1000.0f;  // heat at which a fire object ignites
    float mMaxTemp = 400.0f;      // heat a burning fire object climbs to
    float mBurnTime = 120.0f;     // seconds to use up the fuel at full heat
    float mChargeTime = 60.0f;    // seconds from 0 to maxtemp while burning
    float mCooling = 2.0f;        // heat lost per second while not burning
    float mHeatResistance = 0.0f; // heat per second taken off what reaches the object
    float mForce = 20.0f;         // explosion push
    float mForceRadius = 4.0f;    // explosion push radius
    bool mExplode = false;        // ignition makes the parent object explode, once
};
