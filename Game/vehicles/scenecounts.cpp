// Counts of the scene's persons and vehicles by prototype, for the ordering panels:
// members of the scene, defined with the units they count.

#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"

#include <utility>
#include <vector>

namespace {

// The objects of a scene come from few prototypes: each prototype's answer is worked out
// once per count and then found by its address.
class SceneCountsMatcher {
public:
    // Only a reference to the file name is kept, so the string must outlive the matcher.
    explicit SceneCountsMatcher(const BLWString& prototypeFile) : mFile(prototypeFile) {}
    bool Matches(const EGenericObject* object) {
        const EPrototype* prototype = object ? object->mPrototype : nullptr;
        if (!prototype) return false;
        // Neighbours in a list often share a prototype, so the last answer is tried before the
        // search. mLast starts as null, which cannot match here because null prototypes have
        // already returned.
        if (prototype == mLast) return mLastAnswer;
        bool answer = false;
        bool known = false;
        for (const auto& [seen, match] : mSeen)
            if (seen == prototype) {
                answer = match;
                known = true;
                break;
            }
        if (!known) {
            // Paths are compared without regard to case.
            answer = os::wcsicmp(prototype->GetFilePath().GetText(), mFile.GetText()) == 0;
            // Once 64 prototypes are remembered, further ones are still answered correctly, but
            // their path is compared again whenever they are not the last one asked about.
            if (mSeen.size() < kRemembered) mSeen.push_back({prototype, answer});
        }
        mLast = prototype;
        mLastAnswer = answer;
        return answer;
    }

private:
    static constexpr size_t kRemembered = 64;
    const BLWString& mFile;
    std::vector<std::pair<const EPrototype*, bool>> mSeen;
    const EPrototype* mLast = nullptr;
    bool mLastAnswer = false;
};

} // namespace

int EScene::CountPersonsWithPrototype(const BLWString& prototypeFile) const {
    if (prototypeFile.IsEmpty()) return 0;
    SceneCountsMatcher matcher(prototypeFile);
    int count = 0;
    for (auto* n = mPersons.First(); n; n = mPersons.Next(n))
        if (matcher.Matches(dynamic_cast<const EPerson*>(n->GetValue()))) ++count;
    return count;
}

// Counts for several files in one pass over the persons. The counts array needs room for fileCount
// entries and is zeroed first. An empty file name keeps 0, and where a name occurs twice only its
// first place is counted.
void EScene::CountPersonsWithPrototypes(const BLWString* files, int fileCount, int* counts) const {
    for (int i = 0; i < fileCount; ++i) counts[i] = 0;
    // Each prototype met is matched against the files once; -1 for none of them.
    std::vector<std::pair<const EPrototype*, int>> seen;
    const EPrototype* last = nullptr;
    int lastIndex = -1;
    for (auto* n = mPersons.First(); n; n = mPersons.Next(n)) {
        const auto* person = dynamic_cast<const EPerson*>(n->GetValue());
        const EPrototype* prototype = person ? person->mPrototype : nullptr;
        if (!prototype) continue;
        if (prototype != last) {
            // -2 means not looked up yet, which keeps it apart from a remembered -1 for a
            // prototype that matches none of the files.
            lastIndex = -2;
            for (const auto& [known, index] : seen)
                if (known == prototype) {
                    lastIndex = index;
                    break;
                }
            if (lastIndex == -2) {
                lastIndex = -1;
                for (int i = 0; i < fileCount && lastIndex < 0; ++i)
                    if (!files[i].IsEmpty() &&
                        os::wcsicmp(prototype->GetFilePath().GetText(), files[i].GetText()) == 0)
                        lastIndex = i;
                // Misses are stored too, so a prototype outside the list costs its string
                // comparisons only once.
                seen.push_back({prototype, lastIndex});
            }
            last = prototype;
        }
        if (lastIndex >= 0) ++counts[lastIndex];
    }
}

int EScene::CountHealthyVehicles(const BLWString& prototypeFile) const {
    if (prototypeFile.IsEmpty()) return 0;
    SceneCountsMatcher matcher(prototypeFile);
    int count = 0;
    for (auto* n = mVehicles.First(); n; n = mVehicles.Next(n)) {
        const auto* vehicle = dynamic_cast<const EVehicle*>(n->GetValue());
        // Vehicles at a tenth of their full health or less are left out: of 200 points, 20 is not
        // counted and 25 is. This cheap test comes before the prototype match.
        if (!vehicle || vehicle->mWreck || vehicle->mHealth <= 0.1f * vehicle->mMaxHealth) continue;
        if (matcher.Matches(vehicle)) ++count;
    }
    return count;
}
