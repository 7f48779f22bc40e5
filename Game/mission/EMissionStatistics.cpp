/*
 * Counts named mission events and turns the counters into a score, points, a medal and a spoken
 * verdict. Values are stored under the hash of their name, while a separate map keeps the readable
 * names; both writers, AddStatistic and SetStatistic, list the name before they touch the value.
 * ComputeScore reads the counters together with the scene's scoring values and the game's tick,
 * and changes neither.
 */
#include "Game/mission/EMission.h"

#include "Game/mission/EMissionStatisticNames.h"

#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>

namespace {

// The last verdict spoken, kept across runs so that two missions in a row never end
// with the same one when the tier repeats.
BLVariable s_lastDefaultSuccessVideo("s_lastDefaultSuccessVideo", u"Unnamed", BLVariable::kPersistent);

bool PrintCountersCommand(const BLString& /*args*/) {
    if (const EMission* mission = GetRunningMission())
        mission->PrintCounters();
    else
        ConPrint("?No mission loaded");
    return true;
}

BLCommand printcounters("printcounters", PrintCountersCommand);

// The map's scoring values: criterion k at 3k (best), 3k + 1 (worst), 3k + 2 (weight
// in percent); the medal thresholds in points.
constexpr int kCriteria = 6;
constexpr int kBronze = 21;
constexpr int kSilver = 22;
constexpr int kGold = 23;
constexpr int kTimeCriterion = 5;
// Steps per minute of playing time.
constexpr float kStepsPerMinute = 1200.0f;

// Falls in a straight line from 1 at best to 0 at worst: with best 2 and worst 10, a value of 4
// gives 1 - 2 / 8 = 0.75. The divisor is held to at least 1, so equal limits do not divide by
// zero. A criterion without weight counts as fully met.
float CriterionFactor(float value, float best, float worst, float weight) {
    if (!(weight > 0.0f)) return 1.0f;
    const float factor = 1.0f - (value - best) / std::max(worst - best, 1.0f);
    return std::clamp(factor, 0.0f, 1.0f);
}

} // namespace

void EMission::ListStatisticName(const char* name, uint32_t hash, int amount) {
    if (!mListedNames) mListedNames = std::make_unique<EStatisticNameCache>();
    // Texts sharing a hash share this bucket, hence the exact comparison below.
    std::vector<std::string>& known = mListedNames->byHash[hash];
    for (const std::string& text : known)
        if (text == name) return;
    // The names map lists every name ever used; the values map alone holds the counters.
    const BLString key(name);
    // The amount stored here is just the first one given; later changes go to the values map
    // alone.
    if (!mStatisticNames.Find(key)) mStatisticNames.Insert(key, amount);
    known.emplace_back(name);
}

int EMission::AddStatistic(const char* name, int amount) {
    if (!name) name = "";
    const uint32_t hash = BLString::GetHash(name);
    ListStatisticName(name, hash, amount);
    // A counter not yet present starts at the given amount, as if it had been 0.
    if (auto* node = mStatisticValues.Find(hash)) {
        node->value += amount;
        return node->value;
    }
    mStatisticValues.Insert(hash, amount);
    return amount;
}

int EMission::AddStatistic(const BLString& name, int amount) {
    return AddStatistic(name.GetText(), amount);
}

int EMission::SetStatistic(const char* name, int value) {
    if (!name) name = "";
    const uint32_t hash = BLString::GetHash(name);
    ListStatisticName(name, hash, value);
    mStatisticValues.Set(hash, value);
    return value;
}

int EMission::SetStatistic(const BLString& name, int value) {
    return SetStatistic(name.GetText(), value);
}

// An unused name reads as 0 and is not listed by asking.
int EMission::GetStatistic(const BLString& name) const {
    return mStatisticValues.Lookup(name.GetHash(), 0);
}

int EMission::GetStatistic(const char* name) const {
    return mStatisticValues.Lookup(BLString::GetHash(name ? name : ""), 0);
}

void EMission::PrintCounters() const {
    // The walk goes over the names because the values map knows only hashes; a name without a
    // counter is skipped.
    for (auto* n = mStatisticNames.First(); n; n = mStatisticNames.Next(n))
        if (const auto* value = mStatisticValues.Find(n->key.GetHash()))
            ConPrint("%s: %i", n->key.GetText(), int(value->value)); // the name is data, never a format
}

void EMission::ComputeScore(EMissionScore& score) {
    const EScene* scene = GetScene();
    const GameState* game = GameState::Current();
    auto scoring = [&](int index) { return scene ? float(scene->mScoring[index]) : 0.0f; };

    score.mMinutes = game ? float(game->GetTick()) / kStepsPerMinute : 0.0f;
    // The order must match the criteria of the scoring values, with the minutes at kTimeCriterion.
    const float values[kCriteria] = {
        float(GetStatistic("Person injuries")), float(GetStatistic("Person deaths")),
        float(GetStatistic("Burnt Houses")),    float(GetStatistic("Burnt Vehicles")),
        float(GetStatistic("Burnt Objects")),   score.mMinutes,
    };
    float factors[kCriteria];
    float sum = 0.0f;
    for (int k = 0; k < kCriteria; ++k) {
        const float weight = scoring(3 * k + 2);
        factors[k] = CriterionFactor(values[k], scoring(3 * k), scoring(3 * k + 1), weight);
        // A factor of 0.75 with a weight of 40 percent adds 0.3.
        sum += factors[k] * weight / 100.0f;
    }
    // The partial results are plain averages; the weights enter only the sum.
    score.mRescue = (factors[0] + factors[1]) * 0.5f;
    score.mDamage = (factors[2] + factors[3] + factors[4]) / 3.0f;
    score.mTime = factors[kTimeCriterion];

    const float s = GetScoreMultiplier() * sum;
    // Rounded to four decimals: 0.87656 becomes 0.8766.
    score.mScore = float(std::floor(double(s) * 10000.0 + 0.5) / 10000.0);
    double points = std::trunc(double(score.mScore) * 100000.0);
    // This difference is in minutes, hence the factor 60 below. A best time of 20 and a playing
    // time of 18.5 leave 1.5, worth 90000 points, which a score of exactly 1 raises to 190000.
    const float secondsBelowBest = scoring(3 * kTimeCriterion) - score.mMinutes;
    // 1000 points for every second below the best time of a full score.
    if (score.mScore >= 1.0f && secondsBelowBest > 0.0f)
        points = std::trunc(double(secondsBelowBest) * 60.0 * 1000.0 + points);
    // Clamped while still a double, since converting a value outside the 32-bit range is
    // undefined.
    score.mPoints = int32_t(std::clamp(points, double(INT32_MIN), double(INT32_MAX)));

    // 1 is gold, 2 silver, 3 bronze and 0 no medal, so a smaller number is better only among the
    // medals.
    if (score.mPoints >= scoring(kGold))
        score.mMedal = 1;
    else if (score.mPoints >= scoring(kSilver))
        score.mMedal = 2;
    else if (score.mPoints < scoring(kBronze))
        score.mMedal = 0;
    else
        score.mMedal = 3;
}

// A score of 0.75 falls in tier 2 and gives SUPERV_RES02A or SUPERV_RES02B at random. If that very
// id was the last one spoken, the other letter is taken; the result is then remembered for the
// next call.
BLWString GetSupervisorResultId(float score) {
    char variant = (os::rand() & 1) ? 'B' : 'A';
    const int tier = score >= 0.9f ? 1 : score >= 0.7f ? 2 : score >= 0.5f ? 3 : score >= 0.3f ? 4 : 5;
    BLWString id(u"SUPERV_RES%02d%c", tier, variant);
    if (id == s_lastDefaultSuccessVideo.GetWString()) {
        variant = variant == 'A' ? 'B' : 'A';
        id = BLWString(u"SUPERV_RES%02d%c", tier, variant);
    }
    s_lastDefaultSuccessVideo.SetWString(id);
    return id;
}
