/*
 * Reads, stores, checks and blends one set of weather values. Load changes only what the climate
 * element gives, apart from the fog colour and the lower limit on changeDuration. SerializeTo and
 * SerializeFrom share one field order and must be changed together. Blend mixes two sets into a
 * third and passes the target's exitDuration on, so that a snapshot of its result knows how long
 * leaving that target takes.
 */
#include "Game/world/weathervalues.h"

#include "Game/common/archive.h"
#include "Game/common/memoryarchive.h"
#include "re_dodeziz/xml.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The C library's reading of a number: leading text that is no number gives 0.
float WeatherToFloat(const char16_t* text) {
    std::string narrow;
    for (; text && *text; ++text) narrow += *text < 128 ? char(*text) : '?';
    return std::strtof(narrow.c_str(), nullptr);
}

// Looks at the first child of that name only; a missing child or attribute leaves out untouched.
void ReadAttribute(const BLXmlElement& parent, const char* child, const char* attribute, float& out) {
    const BLXmlElement* e = parent.FirstChildElement(child);
    const char16_t* value = e ? e->Attribute(attribute) : nullptr;
    if (value) out = WeatherToFloat(value);
}

void WeathervaluesReadName(const BLXmlElement& parent, const char* child, BLWString& out) {
    const BLXmlElement* e = parent.FirstChildElement(child);
    const char16_t* value = e ? e->Attribute("name") : nullptr;
    if (value) out = BLWString(value);
}

// A memory archive keeps its own mark of a failed read.
bool WeatherDamaged(EArchive& archive) {
    if (auto* memory = dynamic_cast<EMemoryArchive*>(&archive)) return memory->IsDamaged();
    return archive.IsDamaged();
}

} // namespace

void EWeatherValues::Load(const BLXmlElement& element) {
    // The limit that follows is written as a negated comparison so that a NaN, which strtof can
    // return, also becomes 0.1.
    if (const char16_t* value = element.Attribute("changeduration")) changeDuration = WeatherToFloat(value);
    // Also a duration kept from before: a change must take some time.
    if (!(changeDuration >= 0.1f)) changeDuration = 0.1f;
    ReadAttribute(element, "fog", "intensity", fog);
    const BLXmlElement* fogElement = element.FirstChildElement("fog");
    const char16_t* colour = fogElement ? fogElement->Attribute("color") : nullptr;
    color.FromString(colour ? colour : u"ffffff");
    ReadAttribute(element, "rain", "intensity", rain);
    ReadAttribute(element, "snow", "intensity", snow);
    ReadAttribute(element, "storm", "intensity", storm);
    ReadAttribute(element, "wind", "intensity", wind);
    ReadAttribute(element, "flash", "frequencyfactor", flash);
    WeathervaluesReadName(element, "sound", sound);
    WeathervaluesReadName(element, "sound2", sound2);
}

bool EWeatherValues::SerializeTo(EArchive& archive) const {
    archive.WriteFloat(changeDuration);
    archive.WriteFloat(exitDuration);
    archive.WriteFloat(fog);
    archive.WriteColor(color);
    // The same order as the pointer list in SerializeFrom. All are plain floats, so a swapped pair
    // would still read without error and land in the wrong fields.
    for (float v : {rain, hail, meteor, snow, storm, wind, windDirection, flash}) archive.WriteFloat(v);
    archive.WriteWideString(sound);
    archive.WriteWideString(sound2);
    return true;
}

bool EWeatherValues::SerializeFrom(EArchive& archive) {
    const bool damagedBefore = WeatherDamaged(archive);
    EWeatherValues v;
    // Each read stands before the && so that it runs even after an earlier one has failed.
    bool ok = archive.ReadFloat(v.changeDuration) > 0;
    ok = archive.ReadFloat(v.exitDuration) > 0 && ok;
    ok = archive.ReadFloat(v.fog) > 0 && ok;
    ok = archive.ReadColor(v.color) > 0 && ok;
    for (float* f : {&v.rain, &v.hail, &v.meteor, &v.snow, &v.storm, &v.wind, &v.windDirection, &v.flash})
        ok = archive.ReadFloat(*f) > 0 && ok;
    // An empty text reads as no text at all.
    v.sound = BLWString();
    v.sound2 = BLWString();
    // The results are not tested here; a failed read of a name has to show in the damage mark
    // checked next.
    archive.ReadWideString(v.sound);
    archive.ReadWideString(v.sound2);
    if (!ok || (!damagedBefore && WeatherDamaged(archive))) return false;
    *this = v;
    return true;
}

// A single NaN would pass through Blend into the layers and, by way of the snapshot, into the
// changes after it. Colour and sound names are not looked at.
bool EWeatherValues::IsFinite() const {
    for (float f :
         {changeDuration, exitDuration, fog, rain, hail, meteor, snow, storm, wind, windDirection, flash})
        if (!std::isfinite(f)) return false;
    return true;
}

// The wind turns by the difference brought into -180 to 180: from 350 to 10 it is fmod(-340 + 540,
// 360) - 180 = 20, so halfway gives 360. The result is not wrapped and ends at 370 here.
void EWeatherValues::Blend(const EWeatherValues& from, const EWeatherValues& target, float t,
                           EWeatherValues& out) {
    // The way out of the old weather wins over the way into the new: an exitDuration of 15 against
    // a changeDuration of 5 takes 15 minutes.
    out.changeDuration = from.exitDuration > 0.0f ? from.exitDuration : target.changeDuration;
    out.exitDuration = target.exitDuration;
    // At t = 3 of 15 minutes k is 0.2, so fog going from 0.1 to 0.6 stands at 0.2. A negative t
    // holds the start values.
    float k = t / out.changeDuration;
    // A duration of 0 has the change done at once (0 / 0 included).
    if (!(k >= 0.0f)) k = out.changeDuration == 0.0f ? 1.0f : 0.0f;
    if (k > 1.0f) k = 1.0f;
    const auto mix = [k](float a, float b) { return a + (b - a) * k; };
    out.fog = mix(from.fog, target.fog);
    out.rain = mix(from.rain, target.rain);
    out.hail = mix(from.hail, target.hail);
    out.meteor = mix(from.meteor, target.meteor);
    out.snow = mix(from.snow, target.snow);
    out.storm = mix(from.storm, target.storm);
    out.wind = mix(from.wind, target.wind);
    out.flash = mix(from.flash, target.flash);
    out.color = from.color;
    out.color.Lerp(target.color, k);
    // Along the shorter arc.
    out.windDirection = from.windDirection +
                        k * (std::fmod(target.windDirection - from.windDirection + 540.0f, 360.0f) - 180.0f);
    // Names cannot be mixed, so they switch at the first step of the change.
    out.sound = target.sound;
    out.sound2 = target.sound2;
}
