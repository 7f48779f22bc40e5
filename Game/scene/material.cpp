/*
 * Converts fire materials between EMaterial records and "material" XML elements. ReadXml and
 * WriteXml share their attribute names, so a name changed in one must change in the other.
 * ReadNumber's answer separates a missing attribute from a present one, and the derived defaults
 * depend on that.
 */
#include "Game/scene/material.h"

#include "platform/os/text.h"
#include "re_dodeziz/xml.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// atof on wide text: as far as the text is numeric, 0 when it is not at all. The
// program keeps the C locale, so '.' is the decimal point.
bool ReadNumber(const BLXmlElement& element, const char* name, float& out) {
    const char16_t* value = element.Attribute(name);
    // out stays untouched here, which is how a missing attribute keeps its default.
    if (!value) return false;
    std::string text = os::WideToNarrow(value);
    out = static_cast<float>(std::strtod(text.c_str(), nullptr));
    return true;
}

void WriteNumber(BLXmlElement& element, const char* name, float value) {
    char text[64];
    // Two decimals survive a save: 0.126 is written as 0.13, and 0.004 as 0.00.
    std::snprintf(text, sizeof text, "%.2f", double(value));
    element.SetAttribute(name, text);
}

} // namespace

void EMaterial::ReadXml(const BLXmlElement& element) {
    if (const char16_t* name = element.Attribute("name")) mName = BLString(name);
    ReadNumber(element, "combustion", mCombustion);
    ReadNumber(element, "maxtemp", mMaxTemp);
    ReadNumber(element, "burntime", mBurnTime);
    ReadNumber(element, "chargetime", mChargeTime);
    ReadNumber(element, "cooling", mCooling);
    ReadNumber(element, "heatres", mHeatResistance);
    // Must follow the reading of maxtemp: 400 gives a force of 20 and a radius of 4. A present but
    // non-numeric attribute counts as 0 and is not derived.
    if (!ReadNumber(element, "force", mForce)) mForce = mMaxTemp * 0.05f;
    if (!ReadNumber(element, "forceradius", mForceRadius)) mForceRadius = mMaxTemp * 0.01f;
    int explode = 0;
    if (element.Attribute("explode", &explode)) mExplode = explode != 0;
}

void EMaterial::WriteXml(BLXmlElement& parent) const {
    auto* element = new BLXmlElement("material");
    element->SetAttribute("name", mName.GetText());
    WriteNumber(*element, "combustion", mCombustion);
    WriteNumber(*element, "maxtemp", mMaxTemp);
    WriteNumber(*element, "burntime", mBurnTime);
    WriteNumber(*element, "chargetime", mChargeTime);
    WriteNumber(*element, "cooling", mCooling);
    WriteNumber(*element, "heatres", mHeatResistance);
    WriteNumber(*element, "force", mForce);
    WriteNumber(*element, "forceradius", mForceRadius);
    element->SetAttribute("explode", mExplode ? 1 : 0);
    parent.LinkEndChild(element);
}
