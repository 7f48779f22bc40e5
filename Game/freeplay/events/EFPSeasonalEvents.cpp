/*
 * Runs four seasonal freeplay events: zombies around Halloween, burning Christmas trees, a second
 * zombie event and New Year fireworks. Prepare collects the identifiers of the map's objects or
 * persons by name and mostly hides them. Start checks the calendar unless the date is ignored,
 * brings something into the scene and reports where; it returns 0 when nothing was started. Update
 * then watches the running event and ends it through Finish. Identifiers are stored instead of
 * pointers and looked up again at each use, so Prepare or a loaded game must fill them before
 * Start.
 */
#include "Game/freeplay/events/EFPSeasonalEvents.h"

#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPFireObjectEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/mission/EAchievements.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"
#include "platform/os/time.h"

#include <cmath>

namespace {

constexpr int kChristmasTreeAchievement = 34;
constexpr int kHalloweenAchievement = 42;
constexpr char16_t kFireworksSound[] = u"mod:Audio/FX/misc/fireworks01.wav";

// Once: the achievement unlocked and its pop-up shown.
void SeasonalAward(int achievement) {
    EAchievements* table = GetAchievements();
    // An achievement already reached returns here, so neither the unlock nor the pop-up is
    // repeated at later successes.
    if (!table || table->IsAchieved(achievement)) return;
    table->Unlock(achievement);
    GetFreeplayDisplay()->ShowAchievement(achievement);
}

// Searching backwards from position 0 can only match at the very start, which makes this a prefix
// test. The name is lowered but the prefix is not, so callers must pass it in lower case:
// "firework" matches "Firework_3".
bool SeasonalBegins(const BLWString& name, const char* prefix) {
    return fpnamed::LowerName(name).rfind(prefix, 0) == 0;
}

// The identifiers read back, keeping only those the scene still holds.
void SeasonalKeepExisting(std::vector<int32_t>& ids) {
    // Needs the scene's objects to be in place already: without a scene no identifier passes and
    // the list comes back empty. The order of those kept does not change.
    EScene* scene = GetScene();
    std::vector<int32_t> kept;
    for (int32_t id : ids)
        if (scene && scene->FindObject(id)) kept.push_back(id);
    ids = std::move(kept);
}

// A new zombie of the template's prototype where the template stands, or null.
EPerson* SeasonalMakeZombie(EScene& scene, const EPerson& pattern);

// Out of sight for the season: the hidden flag, hidden, its effect stopped.
void SeasonalHide(EGenericObject* object) {
    // The flag does more than hide: SeasonalIsZombie tests it, so a hidden template is not counted
    // as a zombie on the map. RestoreDecorations undoes these three steps.
    object->AddFlags(EGenericObject::kFlagHidden);
    object->Hide();
    object->StopParticleEffect();
}

// A null person or one without a role is no zombie, and neither is a hidden template. The event a
// zombie belongs to plays no part here.
bool SeasonalIsZombie(const EPerson* person) {
    return person && person->GetRole() && person->GetRole()->IsZombie() &&
           !(person->mObjectFlags & EGenericObject::kFlagHidden);
}

// Where a template stands: a hidden one is parked away from the map and keeps its place
// aside.
VisVector_cl SeasonalTemplatePosition(const EPerson* person) {
    // Only x and y are compared, with a tolerance of 0.01, so the height has no say in whether the
    // person counts as parked.
    const bool parked = std::fabs(person->mPosition.x - kUnsetPosition.x) <= 0.01f &&
                        std::fabs(person->mPosition.y - kUnsetPosition.y) <= 0.01f;
    return parked ? person->mPositionBeforeHide : person->mPosition;
}

// Builds the person both zombie events put on the map. It returns null when the template has no
// prototype or the scene gives back no person; the caller must then give up its start. Path and
// event number are left to the caller.
EPerson* SeasonalMakeZombie(EScene& scene, const EPerson& pattern) {
    if (!pattern.mPrototype) return nullptr;
    auto* zombie = Actor::AsPerson(scene.AddActor(new EPerson(pattern.mPrototype, false), false));
    if (!zombie) return nullptr;
    // The template is normally hidden at this point, so its plain position could be the parking
    // place; the helper picks the one it had on the map.
    zombie->SetTransformAndPlace(SeasonalTemplatePosition(&pattern), pattern.mRotation);
    // The behaviour below is a constant of the civilian role, so the role has to be set first.
    zombie->SetRole(EPerson::kRoleCivilian, false);
    zombie->SetBehaviour(PersonRoleCivilian::kZombie);
    zombie->ShowEscapeIcon(true);
    return zombie;
}

} // namespace

EFPHalloweenZombie::EFPHalloweenZombie() : EFPEvent(BLWString(u"EFPHalloweenZombie")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_HALLOWEENZOMBIE";
    mSupervisorStart = u"ID_SUPERV_EVENT_122";
}

// SerializeFrom reads the fields in this same order, both lists before the single values. A change
// here must be made there too, or every later value is read from the wrong place.
bool EFPHalloweenZombie::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    fpcommon::WriteIdList(archive, mPumpkins);
    fpcommon::WriteIdList(archive, mZombieParticles);
    archive.Write(uint8_t(mIgnoreDate ? 1 : 0));
    archive.Write(mMaxZombiesInMap);
    archive.Write(mTemplateId);
    archive.Write(mMaxInjuredPersons);
    return true;
}

bool EFPHalloweenZombie::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Everything is read into locals and moved to the members only after the last check, so a
    // damaged archive leaves this class's own fields as they were.
    std::vector<int32_t> pumpkins, particles;
    if (!fpcommon::ReadIdList(archive, pumpkins) || !fpcommon::ReadIdList(archive, particles)) return false;
    uint8_t ignoreDate = 0;
    int32_t maxZombies = 0, templateId = -1, maxInjured = 0;
    archive.Read(ignoreDate);
    archive.Read(maxZombies);
    archive.Read(templateId);
    archive.Read(maxInjured);
    // One check covers the four reads above, whose results are not tested singly.
    if (archive.IsDamaged()) return false;
    mPumpkins = std::move(pumpkins);
    mZombieParticles = std::move(particles);
    mIgnoreDate = ignoreDate != 0;
    mMaxZombiesInMap = maxZombies;
    mTemplateId = templateId;
    mMaxInjuredPersons = maxInjured;
    return true;
}

// Both ends belong to the season, 16 October to 14 November: 15 October fails, 16 October and 14
// November pass, 15 November fails. Months count from 1, as wMonth does.
bool EFPHalloweenZombie::IsHalloweenDate(int month, int day) {
    return (month == 10 && day >= 16) || (month == 11 && day <= 14);
}

// Asked by Prepare for the decorations and by Start for the event. The clock is the player's local
// time, so the answer can change between the two calls.
bool EFPHalloweenZombie::IsInSeason() const {
    if (mIgnoreDate) return true;
    const os::SYSTEMTIME now = os::GetLocalTime();
    return IsHalloweenDate(now.wMonth, now.wDay);
}

// In season the decorations stay as the map placed them and both lists stay empty, so
// RestoreDecorations has nothing to do. Out of season they are hidden and remembered. The zombie
// template is hidden in either case.
void EFPHalloweenZombie::Prepare() {
    EFPEvent::Prepare();
    mPumpkins.clear();
    mZombieParticles.clear();
    mTemplateId = -1;
    EScene* scene = GetScene();
    if (!scene) return;
    // The answer depends on mIgnoreDate, so that parameter has to be loaded before this point to
    // have an effect on the decorations.
    if (!IsInSeason()) {
        for (auto& node : scene->mGameObjects) {
            auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
            if (!object) continue;
            const bool pumpkin = object->GetName().Compare(u"pumpkins") == 0;
            if (!pumpkin && object->GetName().Compare(u"zombie_particles") != 0) continue;
            SeasonalHide(object);
            (pumpkin ? mPumpkins : mZombieParticles).push_back(object->GetID());
        }
    }
    // This person serves only as a pattern for Start. Without one, mTemplateId stays -1 and Start
    // refuses.
    if (EPerson* zombie = Actor::AsPerson(scene->FindPersonByName("Zombie"))) {
        SeasonalHide(zombie);
        mTemplateId = zombie->GetID();
    }
}

// Reverses SeasonalHide for the decorations Prepare hid. Identifiers the scene no longer knows are
// skipped, and the lists are kept.
void EFPHalloweenZombie::RestoreDecorations() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (const std::vector<int32_t>* list : {&mPumpkins, &mZombieParticles})
        for (int32_t id : *list)
            if (EGenericObject* object = scene->FindObject(id)) {
                object->RemoveFlags(EGenericObject::kFlagHidden);
                object->Show();
                object->StartParticleEffect(true);
            }
}

int EFPHalloweenZombie::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    if (overLimit || !IsInSeason()) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    // The -1 left by Prepare when the map has no template is caught before the lookup, and ends in
    // the same refusal as a template that has vanished.
    EPerson* pattern = scene && mTemplateId >= 0 ? Actor::AsPerson(scene->FindPerson(mTemplateId)) : nullptr;
    if (!freeplay || !pattern) return 0;
    EPerson* zombie = SeasonalMakeZombie(*scene, *pattern);
    if (!zombie) return 0;
    // The new zombie walks the path the map gave to the template, which itself stays hidden.
    zombie->SetPath(pattern->mPath, true, 0.0f, false);
    zombie->AddFlags(0x100);
    // SetRunning is called only once the zombie exists, so none of the refusals above leaves the
    // event running. Its result is stored on the zombie to tie it to this event.
    zombie->mSavedInts[0] = SetRunning();
    position = zombie->mPosition;
    focus = zombie;
    return 2;
}

// With reset the defaults are set first and values from the element then replace them; without it,
// the current values serve as the starting point.
bool EFPHalloweenZombie::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) {
        mIgnoreDate = false;
        mMaxZombiesInMap = 6;
        mMaxInjuredPersons = 5;
    }
    // Each result gets its own variable so that all reads take place. Chained directly with &&,
    // the first failure would skip the parameters after it.
    const bool base = LoadBaseParameters(element, reset);
    const bool date = ReadBoolValue(element, "IgnoreDate", mIgnoreDate);
    const bool zombies = ReadIntValue(element, "MaxZombiesInMap", mMaxZombiesInMap);
    const bool injured = ReadIntValue(element, "MaxInjuredPersons", mMaxInjuredPersons);
    return base && date && zombies && injured;
}

int32_t EFPHalloweenZombie::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

void EFPHalloweenZombie::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    const int32_t number = GetSequenceNumber();
    // Hurt persons matter only while tagged persons remain; once none are left the event is won,
    // whatever the hurt count. With a limit of 5, four hurt let it go on and the fifth ends it as
    // a failure.
    if (freeplay->CountTaggedPersons(number) > 0) {
        if (freeplay->CountHurtPersons(number) < mMaxInjuredPersons) return;
        Finish(false, true);
        // The zombies left walking run off.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* person = Actor::AsPerson(n->GetValue());
            if (SeasonalIsZombie(person)) person->SetFleeing(true, true, true);
        }
        return;
    }
    Finish(true, true);
    // Reached only on the winning path, as the failure above has returned already.
    SeasonalAward(kHalloweenAchievement);
}

// Counts every visible zombie in the scene, not just this event's. With the default limit of 6,
// five on the map still allow one more and six do not. Without a scene the answer is no.
bool EFPHalloweenZombie::CanAddZombie() const {
    EScene* scene = GetScene();
    if (!scene) return false;
    int32_t zombies = 0;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (SeasonalIsZombie(Actor::AsPerson(n->GetValue()))) ++zombies;
    return zombies < mMaxZombiesInMap;
}

// Lets code without the event object ask the limit. No running freeplay, or a slot holding nothing
// of this class, gives false, because the cast then yields null.
bool EFPHalloweenZombie::MayAddZombieInRunningGame() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const auto* event = freeplay ? dynamic_cast<const EFPHalloweenZombie*>(
                                       freeplay->GetEventMember(EFPEventSlot::EFPHalloweenZombie))
                                 : nullptr;
    return event && event->CanAddZombie();
}

// --- Christmas trees ------------------------------------------------------------------------

EFPChristmastreeBurn::EFPChristmastreeBurn() : EFPEvent(BLWString(u"EFPChristmastreeBurn")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_CHRISTMASTREEBURN";
    mSupervisorStart = u"ID_SUPERV_EVENT_112";
}

bool EFPChristmastreeBurn::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    fpcommon::WriteIdList(archive, mTrees);
    archive.Write(uint8_t(mIgnoreDate ? 1 : 0));
    archive.Write(mMinBurnTrees);
    archive.Write(mMaxBurnTrees);
    return true;
}

// Follows the write order of SerializeTo, and the members change only when the whole block was
// read intact.
bool EFPChristmastreeBurn::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    std::vector<int32_t> trees;
    if (!fpcommon::ReadIdList(archive, trees)) return false;
    uint8_t ignoreDate = 0;
    int32_t minTrees = 0, maxTrees = 0;
    archive.Read(ignoreDate);
    archive.Read(minTrees);
    archive.Read(maxTrees);
    if (archive.IsDamaged()) return false;
    mTrees = std::move(trees);
    mIgnoreDate = ignoreDate != 0;
    mMinBurnTrees = minTrees;
    mMaxBurnTrees = maxTrees;
    return true;
}

// All of December except the 24th to the 26th: the 23rd and the 27th pass, the 24th does not.
bool EFPChristmastreeBurn::IsChristmasTreeDate(int month, int day) {
    return month == 12 && (day < 24 || day > 26);
}

// The trees are hidden whatever the date, since the calendar is asked only in Start. A tree
// appears again only when Start picks it to burn.
void EFPChristmastreeBurn::Prepare() {
    EFPEvent::Prepare();
    mTrees.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mGameObjects) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (!object || object->GetName().Compare(u"Christmastree") != 0) continue;
        object->AddFlags(EGenericObject::kFlagHidden);
        object->Hide();
        mTrees.push_back(object->GetID());
    }
}

// Chooses a random number of different trees, shows them and relights their fires. The first one
// picked gives the position and the focus.
int EFPChristmastreeBurn::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    if (overLimit) return 0;
    if (!mIgnoreDate) {
        const os::SYSTEMTIME now = os::GetLocalTime();
        if (!IsChristmasTreeDate(now.wMonth, now.wDay)) return 0;
    }
    // No range to draw from, or nothing drawn: no first tree to report.
    if (mMaxBurnTrees < mMinBurnTrees) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    std::vector<EGenericObject*> candidates;
    for (int32_t id : mTrees) {
        EGenericObject* tree = scene->FindObject(id);
        if (fpcommon::IsIntactFireSource(tree)) candidates.push_back(tree);
    }
    // The check above makes the span at least 1, so the remainder is never taken by zero, and 64
    // bits keep extreme limits from overflowing. With limits 2 and 4 the span is 3, the remainder
    // 0 to 2 and the count 2 to 4.
    const int64_t span = int64_t(mMaxBurnTrees) - int64_t(mMinBurnTrees) + 1;
    const int64_t count = int64_t(mMinBurnTrees) + int64_t(os::rand()) % span;
    // Too few trees means no start instead of a smaller fire. Past this line the count is at least
    // 1, so first is set by the time it is read below.
    if (count <= 0 || int64_t(candidates.size()) < count) return 0;
    // No refusal follows from here on, so a number is taken only for a start that goes through.
    fpnamed::TakeNumber(*this);
    EGenericObject* first = nullptr;
    for (int64_t i = 0; i < count; ++i) {
        const size_t pick = size_t(os::rand()) % candidates.size();
        EGenericObject* tree = candidates[pick];
        // Removing the picked tree keeps it from being drawn twice. The list held at least count
        // trees, so it is never empty when the next index is drawn.
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
        if (!first) first = tree;
        tree->RemoveFlags(EGenericObject::kFlagHidden);
        tree->Show();
        // The loop runs over a copy, so it stays valid even if relighting changes the tree's own
        // list.
        const std::vector<EFireObject*> fires = tree->mFireChildren;
        for (EFireObject* fire : fires) fpcommon::RelightFireObject(*this, fire);
    }
    position = first->mPosition;
    focus = first;
    SetRunning();
    return 2;
}

// The defaults of 1 and 1 give exactly one burning tree. The two limits are not compared here;
// Start refuses a maximum below the minimum.
bool EFPChristmastreeBurn::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) {
        mIgnoreDate = false;
        mMinBurnTrees = 1;
        mMaxBurnTrees = 1;
    }
    const bool base = LoadBaseParameters(element, reset);
    const bool minTrees = ReadIntValue(element, "MinBurnTrees", mMinBurnTrees);
    const bool maxTrees = ReadIntValue(element, "MaxBurnTrees", mMaxBurnTrees);
    const bool date = ReadBoolValue(element, "IgnoreDate", mIgnoreDate);
    return base && minTrees && maxTrees && date;
}

int32_t EFPChristmastreeBurn::GetScore() {
    return fpnamed::ClassScore(*this);
}

void EFPChristmastreeBurn::Update() {
    if (!IsRunning()) return;
    fpcommon::WatchFires(*this);
    // The event was running before WatchFires, so this is true only in the tick that ended it.
    // Later ticks return at the first line.
    if (!IsRunning()) SeasonalAward(kChristmasTreeAchievement);
}

// --- Zombie ------------------------------------------------------------------------------------

EFPZombie::EFPZombie() : EFPEvent(BLWString(u"EFPZombie")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_HALLOWEEN";
}

bool EFPZombie::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(uint8_t(mIgnoreDate ? 1 : 0));
    fpcommon::WriteIdList(archive, mTemplates);
    return true;
}

// Here the flag comes before the list, unlike in EFPHalloweenZombie. Templates missing from the
// scene are dropped, so the scene's persons must be loaded before this event.
bool EFPZombie::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    uint8_t ignoreDate = 0;
    archive.Read(ignoreDate);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> templates;
    if (!fpcommon::ReadIdList(archive, templates)) return false;
    SeasonalKeepExisting(templates);
    mIgnoreDate = ignoreDate != 0;
    mTemplates = std::move(templates);
    return true;
}

// Every person whose name begins with "zombie", in any case, becomes a template, where
// EFPHalloweenZombie keeps a single one.
void EFPZombie::Prepare() {
    EFPEvent::Prepare();
    mTemplates.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !SeasonalBegins(person->GetName(), "zombie")) continue;
        person->AddFlags(EGenericObject::kFlagHidden);
        person->Hide();
        mTemplates.push_back(person->GetID());
    }
}

int EFPZombie::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    if (overLimit) return 0;
    if (!mIgnoreDate) {
        const os::SYSTEMTIME now = os::GetLocalTime();
        if (!IsZombieDate(now.wMonth, now.wDay)) return 0;
    }
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* pattern = nullptr;
    // The pattern is the last person for whom Offer said yes. Templates without a prototype are
    // not offered, because SeasonalMakeZombie could build nothing from them.
    fpcommon::CandidatePicker picker;
    for (int32_t id : mTemplates)
        if (EPerson* person = Actor::AsPerson(scene->FindPerson(id)); person && person->mPrototype)
            if (picker.Offer()) pattern = person;
    if (!pattern) return 0;
    // Unlike in EFPHalloweenZombie, the new zombie gets no path from its template.
    EPerson* zombie = SeasonalMakeZombie(*scene, *pattern);
    if (!zombie) return 0;
    zombie->mSavedInts[0] = SetRunning();
    position = zombie->mPosition;
    focus = zombie;
    return 2;
}

bool EFPZombie::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) mIgnoreDate = false;
    const bool base = LoadBaseParameters(element, reset);
    const bool date = ReadBoolValue(element, "IgnoreDate", mIgnoreDate);
    return base && date;
}

int32_t EFPZombie::GetScore() {
    return fpnamed::ClassScore(*this);
}

// There is no way to fail here: the event goes on until no tagged person is left and then ends as
// a success. Without a running freeplay it simply waits.
void EFPZombie::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->CountTaggedPersons(GetSequenceNumber()) <= 0) Finish(true, true);
}

// --- Fireworks ---------------------------------------------------------------------------------

EFPSylvester::EFPSylvester() : EFPEvent(BLWString(u"EFPSylvester")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SYLVESTER";
}

// The sound is held only by its handle, so it has to be stopped before the handle is lost. A
// negative handle means there is none.
EFPSylvester::~EFPSylvester() {
    if (mSoundHandle >= 0) ESoundPlayer::StopSample(mSoundHandle);
}

bool EFPSylvester::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(uint8_t(mIgnoreDate ? 1 : 0));
    archive.Write(mDuration);
    fpcommon::WriteIdList(archive, mFireworks);
    archive.Write(mSoundHandle);
    for (int i = 0; i < 4; ++i) archive.Write(mFireworksPosition[i]);
    return true;
}

bool EFPSylvester::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    uint8_t ignoreDate = 0;
    float duration = 0.0f;
    archive.Read(ignoreDate);
    archive.Read(duration);
    if (archive.IsDamaged()) return false;
    // Nothing is stored until the second damage check has passed, and only then is the old sound
    // stopped, so a failed load does not cut it off.
    std::vector<int32_t> fireworks;
    if (!fpcommon::ReadIdList(archive, fireworks)) return false;
    int32_t handle = -1;
    float place[4] = {};
    archive.Read(handle);
    for (float& f : place) archive.Read(f);
    if (archive.IsDamaged()) return false;
    SeasonalKeepExisting(fireworks);
    mIgnoreDate = ignoreDate != 0;
    mDuration = duration;
    mFireworks = std::move(fireworks);
    mFireworksPosition = VisVector_cl(place[0], place[1], place[2], place[3]);
    // The sound of the saved game went with it: this one plays it anew.
    if (mSoundHandle >= 0) ESoundPlayer::StopSample(mSoundHandle);
    // The saved handle says only whether a sound was playing; its number has no meaning in this
    // session. A value of 0 or more starts the sound and takes the new handle, a negative one is
    // kept as it is.
    mSoundHandle = handle >= 0 ? ESoundPlayer::PlaySample2d(BLWString(kFireworksSound), true) : handle;
    return true;
}

// Only the first four minutes of the year count: 0:03 passes, 0:04 does not.
bool EFPSylvester::IsNewYearTime(int month, int day, int hour, int minute) {
    return month == 1 && day == 1 && hour == 0 && minute < 4;
}

// The firework objects are not hidden; only their effects are stopped until Start.
void EFPSylvester::Prepare() {
    EFPEvent::Prepare();
    mFireworks.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mGameObjects) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (!object || !SeasonalBegins(object->GetName(), "firework")) continue;
        object->StopParticleEffect();
        mFireworks.push_back(object->GetID());
    }
    for (auto& node : scene->mVirtualObjects) {
        Actor* area = node.GetValue();
        if (!area || !SeasonalBegins(area->GetName(), "firework")) continue;
        // The first area with a matching name gives the place reported by Start, and further ones
        // are ignored. If there is none, the position keeps its earlier value.
        area->GetPosition(mFireworksPosition);
        break;
    }
}

// Only a position is reported and the focus is left untouched, as the show belongs to no single
// object.
int EFPSylvester::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool overLimit) {
    if (overLimit) return 0;
    if (!mIgnoreDate) {
        const os::SYSTEMTIME now = os::GetLocalTime();
        if (!IsNewYearTime(now.wMonth, now.wDay, now.wHour, now.wMinute)) return 0;
    }
    EScene* scene = GetScene();
    for (int32_t id : mFireworks)
        if (EGenericObject* firework = scene ? scene->FindObject(id) : nullptr)
            firework->StartParticleEffect(true);
    position = mFireworksPosition;
    // An older sound must be stopped before its handle is overwritten, since afterwards nothing
    // could reach it.
    if (mSoundHandle >= 0) ESoundPlayer::StopSample(mSoundHandle);
    mSoundHandle = ESoundPlayer::PlaySample2d(BLWString(kFireworksSound), true);
    SetRunning();
    mElapsed = 0.0f;
    return 2;
}

bool EFPSylvester::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) {
        mIgnoreDate = false;
        mDuration = 180.0f;
    }
    const bool base = LoadBaseParameters(element, reset);
    const bool duration = ReadFloatValue(element, "Duration", mDuration);
    const bool date = ReadBoolValue(element, "IgnoreDate", mIgnoreDate);
    return base && duration && date;
}

int32_t EFPSylvester::GetScore() {
    return fpnamed::ClassScore(*this);
}

// Keeps the show going by restarting finished effects now and then, and ends it as a success when
// the duration is over.
void EFPSylvester::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    for (int32_t id : mFireworks) {
        EGenericObject* firework = scene ? scene->FindObject(id) : nullptr;
        // Effects still playing are left alone; only finished ones can be started again.
        if (!firework || !firework->IsParticlePrototype() || !firework->IsParticleEffectFinished()) continue;
        // Each finished effect draws its own chance every tick, so the fireworks go off at
        // scattered moments and not all together.
        if (os::rand() < 2000) firework->StartParticleEffect(true);
    }
    mElapsed += EAction::GetTickLength();
    // The event ends in the first tick whose sum reaches the duration; a duration of 0 ends it at
    // the first update.
    if (mElapsed < mDuration) return;
    mElapsed = 0.0f;
    for (int32_t id : mFireworks)
        if (EGenericObject* firework = scene ? scene->FindObject(id) : nullptr)
            firework->StopParticleEffect();
    Finish(true, true);
    if (mSoundHandle >= 0) ESoundPlayer::StopSample(mSoundHandle);
    // With the handle cleared, neither the destructor nor the next Start stops the same handle
    // again.
    mSoundHandle = -1;
}

namespace fpcommon {

// Rows are looked up by name, and each string equals the one that class's constructor passes to
// EFPEvent. A renamed event has to be changed in both places.
void RegisterSeasonalEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPHalloweenZombie"), &fpevents::MakeEvent<EFPHalloweenZombie>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPChristmastreeBurn"),
                         &fpevents::MakeEvent<EFPChristmastreeBurn>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPZombie"), &fpevents::MakeEvent<EFPZombie>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSylvester"), &fpevents::MakeEvent<EFPSylvester>);
}

} // namespace fpcommon
