#pragma once
// One complete setting of the weather layers: a weather state's targets, the snapshot
// taken when the weather changes and the blended values the layers get each step. The
// stored form (saved games and the host's special weather) is the field list below in
// order, colour as four bytes R, G, B, A and the two sound names as wide texts.

#include "re_dodeziz/color.h"
#include "re_dodeziz/string.h"

class BLXmlElement;
class EArchive;

struct EWeatherValues {
    // Game minutes a change into this state takes (at least 0.1 from a climate file).
    float changeDuration = 15.0f;
    // Game minutes a change away from this state takes when positive.
    float exitDuration = 0.0f;
    float fog = 0.0f;
    BLColor color = BLColor::FromBytes(255, 255, 255, 255);
    float rain = 0.0f;
    float hail = 0.0f;
    float meteor = 0.0f;
    float snow = 0.0f;
    float storm = 0.0f;
    float wind = 0.0f;
    float windDirection = 0.0f; // degrees
    float flash = 0.0f;         // lightning frequency
    // Stored, blended by copy and saved; nothing plays them.
    BLWString sound;
    BLWString sound2;

    // The state element's "changeduration" and its children's attributes; whatever is
    // absent stays as it is (an absent fog colour is white).
    void Load(const BLXmlElement& element);

    bool SerializeTo(EArchive& archive) const;
    // False and nothing changed when the form is cut short.
    bool SerializeFrom(EArchive& archive);

    // Whether every number is finite (a host's values are used only then).
    bool IsFinite() const;

    // The values t game minutes into the change from `from` towards `target`.
    static void Blend(const EWeatherValues& from, const EWeatherValues& target, float t, EWeatherValues& out);
};
