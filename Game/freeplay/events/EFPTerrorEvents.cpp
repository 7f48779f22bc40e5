/*
 * Runs two attacks that share the helpers at the top. The first sets off a prepared bomb site,
 * strikes persons and fires around it and creates hidden terrorists; the second places bombs that
 * go off when a countdown ends. Prepare gathers the map's templates, sites and places as ids, so
 * it has to run before Start, which draws from those lists. The event's number is written to
 * victims and fires, and Update asks for counts under it to decide success or failure. Ids are
 * looked up again when used, since an actor may have gone.
 */
#include "Game/freeplay/events/EFPTerrorEvents.h"

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPJailbreak.h"
#include "Game/freeplay/events/EFPKillerBees.h"
#include "Game/freeplay/events/EFPSnowChaos.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cstdio>

namespace {

// The fire material decides what is a bomb site; the prototype name decides merely whether its
// model is hidden.
constexpr char kTerrorSiteMaterial[] = "bombexplosionterrorattack";
constexpr char16_t kTerrorSitePrototype[] = u"EXPLOSIONTERRORATTACK";
constexpr char16_t kTerrorTemplatePrefix[] = u"terroristspawn";
constexpr char16_t kTerrorBombPlace[] = u"terroristbomb";
// Every draw of distinct entries gives up after this many draws per entry.
constexpr int kTerrorDrawBound = 100;

float TerrorStepTime() {
    // Without a game a step counts as 0.05 s, twenty steps to the second, so the countdown still
    // moves.
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

int32_t TerrorScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// Hiding parks a person out of the way: a hidden one stands where it was hidden.
VisVector_cl TerrorTemplatePosition(const EGenericObject* object) {
    return object->mHidden ? object->mPositionBeforeHide : object->mPosition;
}

// want distinct indices below count, drawn by rand() % count; a pool no larger than want
// gives all of its indices in order (the draw could never finish otherwise).
std::vector<size_t> TerrorDrawDistinct(size_t count, size_t want) {
    std::vector<size_t> drawn;
    // An empty pool ends here too and gives an empty list, which keeps the modulo below from
    // dividing by zero.
    if (count <= want) {
        for (size_t i = 0; i < count; ++i) drawn.push_back(i);
        return drawn;
    }
    // With count 10 and want 4, the picks 7, 2, 7, 5, 0 give 7, 2, 5, 0: the repeat is drawn
    // again. After 100 repeats in a row the list is returned short, so callers must not rely on
    // its size.
    while (drawn.size() < want) {
        bool placed = false;
        for (int draw = 0; draw < kTerrorDrawBound && !placed; ++draw) {
            const size_t pick = size_t(os::rand()) % count;
            if (std::find(drawn.begin(), drawn.end(), pick) != drawn.end()) continue;
            drawn.push_back(pick);
            placed = true;
        }
        if (!placed) break;
    }
    return drawn;
}

// Persons whose name begins with the template word: flagged, hidden and listed.
void TerrorCollectTemplates(EScene& scene, std::vector<int32_t>& templates) {
    for (auto& node : scene.mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || !person->GetName().StartsWith(kTerrorTemplatePrefix)) continue;
        person->AddFlags(EGenericObject::kFlagHidden);
        person->Hide();
        templates.push_back(person->GetID());
    }
}

// A hidden armed gangster of the template's prototype where the template stood.
EPerson* TerrorCreateTerrorist(EScene& scene, EPerson* pattern) {
    if (!pattern || !pattern->mPrototype) return nullptr;
    auto* person = Actor::AsPerson(scene.AddActor(new EPerson(pattern->mPrototype, false), false));
    if (!person) return nullptr;
    // The place has to come from the template's position before hiding, and is set before Hide so
    // that the new person remembers it as its own.
    person->SetTransform(TerrorTemplatePosition(pattern), pattern->mRotation);
    person->Hide();
    person->SetRole(EPerson::kRoleGangster, false);
    person->SetBehaviour(1);
    return person;
}

// Draws want distinct templates and creates a hidden terrorist for each that still exists.
std::vector<int32_t> TerrorCreateTerrorists(EScene& scene, const std::vector<int32_t>& templates,
                                            size_t want) {
    std::vector<int32_t> terrorists;
    for (size_t index : TerrorDrawDistinct(templates.size(), want)) {
        EPerson* pattern = Actor::AsPerson(scene.FindPerson(templates[index]));
        if (EPerson* terrorist = TerrorCreateTerrorist(scene, pattern))
            terrorists.push_back(terrorist->GetID());
    }
    return terrorists;
}

// The actors of the mask in the square of half-size radius around the point.
std::vector<int32_t> TerrorActorsInSquare(EScene& scene, const VisVector_cl& at, float radius,
                                          uint32_t mask) {
    std::vector<int32_t> ids;
    ESceneGrid& grid = scene.GetGrid();
    // Written as a negated >= so that a NaN radius is refused along with a negative one.
    if (!(radius >= 0.0f) || !grid.FindActorsInSquare(at.x, at.y, at.z, radius, mask)) return ids;
    // The results lie in the grid itself, so the ids are copied out before the callers kill or
    // ignite anything, which could change the grid or its results.
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (Actor* actor = grid.GetResult(i)) ids.push_back(actor->GetID());
    return ids;
}

// Struck down (no injured animation, no event tag of its own) with the event's number.
void TerrorStrikePersons(EScene& scene, const VisVector_cl& at, float radius, int32_t number,
                         bool contaminate) {
    for (int32_t id : TerrorActorsInSquare(scene, at, radius, kActorPerson)) {
        EPerson* person = Actor::AsPerson(scene.FindPerson(id));
        if (!person) continue;
        person->mSavedInts[0] = number;
        person->Kill(EPerson::kReasonUnknown, true, -1);
        if (contaminate) person->Contaminate(0);
    }
}

void TerrorIgniteFires(EScene& scene, const VisVector_cl& at, float radius, int32_t number) {
    for (int32_t id : TerrorActorsInSquare(scene, at, radius, kActorFireObject)) {
        auto* fire = dynamic_cast<EFireObject*>(scene.FindFireObject(id));
        if (!fire) continue;
        // The tag goes on before Ignite so that the fire burns under this event's number from the
        // start.
        fire->mIncidentTag = number;
        fire->Ignite();
    }
}

bool TerrorPersonCaught(const EPerson* person) {
    return person->mInVehicle || person->mHolderId != -1;
}

void TerrorWriteBytes(EArchive& archive, uint8_t a, uint8_t b, uint8_t c) {
    // The uint8_t parameters fix each flag at one byte, the width SerializeFrom reads back.
    archive.Write(a);
    archive.Write(b);
    archive.Write(c);
}

} // namespace

// --- Terror attack -------------------------------------------------------------------------

EFPTerroristAttack::EFPTerroristAttack() : EFPEvent(BLWString(u"EFPTerroristAttack")) {
    mDisplayName = u"ID_MP_EVENT_TERRORIST_ATTACK";
}

bool EFPTerroristAttack::SerializeTo(EArchive& archive) {
    fpcommon::WriteIdList(archive, mBombSites);
    fpcommon::WriteIdList(archive, mTemplates);
    archive.Write(mRadiusInjuredPersons);
    archive.Write(mRadiusBurningHouses);
    return true;
}

bool EFPTerroristAttack::SerializeFrom(EArchive& archive) {
    std::vector<int32_t> sites, templates;
    float injured = 0.0f, burning = 0.0f;
    if (!fpcommon::ReadIdList(archive, sites) || !fpcommon::ReadIdList(archive, templates)) return false;
    archive.Read(injured);
    archive.Read(burning);
    if (archive.IsDamaged()) return false;
    mBombSites = std::move(sites);
    mTemplates = std::move(templates);
    mRadiusInjuredPersons = injured;
    mRadiusBurningHouses = burning;
    // The base is not part of the form: a loaded attack waits idle for its next start.
    mTerrorists.clear();
    mRunning = false;
    return true;
}

void EFPTerroristAttack::Prepare() {
    CollectBombSites();
}

void EFPTerroristAttack::CollectBombSites() {
    EScene* scene = GetScene();
    if (!scene) return;
    TerrorCollectTemplates(*scene, mTemplates);
    mBombSites.clear();
    for (auto& node : scene->mObjects) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (!object || object->GetType() != kActorObject || object->mFireChildren.size() != 1) continue;
        const EFireObject* fire = object->mFireChildren[0];
        if (!fire || !(fire->GetMaterialName() == kTerrorSiteMaterial)) continue;
        mBombSites.push_back(object->GetID());
        if (object->mPrototype && object->mPrototype->GetName() == kTerrorSitePrototype) object->HideModel();
    }
}

bool EFPTerroristAttack::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mRadiusInjuredPersons = 500.0f;
        mRadiusBurningHouses = 500.0f;
    }
    const bool injured = fpcommon::ReadMetreValue(element, "RadiusInjuredPersons", mRadiusInjuredPersons);
    const bool burning = fpcommon::ReadMetreValue(element, "RadiusBurningHouses", mRadiusBurningHouses);
    return base && injured && burning;
}

int32_t EFPTerroristAttack::GetScore() {
    return TerrorScore(*this);
}

// Sets off one random site, strikes what is around it and creates up to three hidden terrorists.
// The refusals come before the first change to the scene; a number already taken is kept, so the
// next start uses it unless it was reset to -1.
int EFPTerroristAttack::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return 0;
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    mTerrorists.clear();
    if (mBombSites.empty()) return 0;
    EGenericObject* site = scene->FindObject(mBombSites[size_t(os::rand()) % mBombSites.size()]);
    if (!site) return 0;
    site->IgniteFireChildren();
    position = site->mPosition;
    const int32_t number = GetSequenceNumber();
    TerrorStrikePersons(*scene, site->mPosition, mRadiusInjuredPersons, number, true);
    TerrorIgniteFires(*scene, site->mPosition, mRadiusBurningHouses, number);
    // Created after the strike, so the blast cannot hit them.
    mTerrorists = TerrorCreateTerrorists(*scene, mTemplates, 3);
    SetRunning();
    return 2;
}

void EFPTerroristAttack::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    const int32_t number = GetSequenceNumber();
    // Success needs nothing burning, hurt, contaminated or dead under the number, and no terrorist
    // at large. A terrorist no longer in the scene counts as dealt with, and so does one in a
    // vehicle or held by somebody; one free terrorist keeps the event open.
    if (freeplay->GetBurningFireCount(number) == 0 && freeplay->CountHurtPersons(number) == 0 &&
        freeplay->CountContaminatedPersons(number) == 0 && freeplay->CountDeadPersons(number) == 0) {
        for (int32_t id : mTerrorists) {
            EPerson* terrorist = Actor::AsPerson(scene->FindPerson(id));
            if (terrorist && !TerrorPersonCaught(terrorist)) return;
        }
        Finish(true, true);
        return;
    }
    if (freeplay->CountDeadPersons(number) > 0) Finish(false, true);
}

void EFPTerroristAttack::CollectActors(std::vector<int32_t>& ids) const {
    for (size_t i = 0; i < mTerrorists.size() && i < 10; ++i) ids.push_back(mTerrorists[i]);
}

// --- Terrorists and their bombs ------------------------------------------------------------

EFPTerrorists::EFPTerrorists() : EFPEvent(BLWString(u"EFPTerrorists")) {
    mDisplayName = u"ID_MP_EVENT_TERRORISTS";
}

bool EFPTerrorists::SerializeTo(EArchive& archive) {
    archive.Write(mBombTime);
    archive.Write(mNumOfBombs);
    archive.Write(mNumOfTerrorists);
    archive.Write(mRemainingTime);
    archive.Write(mSecondAccumulator);
    TerrorWriteBytes(archive, mCountdownRunning, mBombsDone, mTerroristsDone);
    archive.Write(mExplosionRadius);
    fpcommon::WriteIdList(archive, mTemplates);
    fpcommon::WriteIdList(archive, mTerrorists);
    fpcommon::WriteIdList(archive, mBombPlaces);
    fpcommon::WriteIdList(archive, mBombs);
    return true;
}

// Everything is read and checked before the first field is set. The four lists come in the order
// templates, terrorists, places, bombs; as all are plain id lists, a swapped order would load
// without an error.
bool EFPTerrorists::SerializeFrom(EArchive& archive) {
    float bombTime = 0.0f, remaining = 0.0f, accumulator = 0.0f, radius = 0.0f;
    int32_t bombs = 0, terrorists = 0;
    uint8_t running = 0, bombsDone = 0, terroristsDone = 0;
    archive.Read(bombTime);
    archive.Read(bombs);
    archive.Read(terrorists);
    archive.Read(remaining);
    archive.Read(accumulator);
    archive.Read(running);
    archive.Read(bombsDone);
    archive.Read(terroristsDone);
    archive.Read(radius);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> templates, persons, places, placed;
    if (!fpcommon::ReadIdList(archive, templates) || !fpcommon::ReadIdList(archive, persons) ||
        !fpcommon::ReadIdList(archive, places) || !fpcommon::ReadIdList(archive, placed))
        return false;
    mBombTime = bombTime;
    mNumOfBombs = bombs;
    mNumOfTerrorists = terrorists;
    mRemainingTime = remaining;
    mSecondAccumulator = accumulator;
    mCountdownRunning = running;
    mBombsDone = bombsDone;
    mTerroristsDone = terroristsDone;
    mExplosionRadius = radius;
    mTemplates = std::move(templates);
    mTerrorists = std::move(persons);
    mBombPlaces = std::move(places);
    mBombs = std::move(placed);
    // The base is not part of the form: the bombs stay, the countdown does not go on.
    mRunning = false;
    return true;
}

void EFPTerrorists::Prepare() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Goes through all actors, not objects alone, as a bomb place may be of another kind; Start
    // handles both.
    for (auto& node : scene->mActors) {
        Actor* actor = node.GetValue();
        if (!actor || !(actor->GetName() == kTerrorBombPlace)) continue;
        mBombPlaces.push_back(actor->GetID());
        actor->Hide();
    }
    TerrorCollectTemplates(*scene, mTemplates);
}

bool EFPTerrorists::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mBombTime = 180.0f;
        mNumOfBombs = 4;
        mNumOfTerrorists = 5;
        mExplosionRadius = 500.0f;
    }
    const bool time = ReadFloatValue(element, "BombTime", mBombTime);
    const bool bombs = ReadIntValue(element, "NumOfBombs", mNumOfBombs);
    const bool terrorists = ReadIntValue(element, "NumOfTerrorists", mNumOfTerrorists);
    const bool radius = fpcommon::ReadMetreValue(element, "ExplosionRadius", mExplosionRadius);
    // Taken after the reads so that the countdown starts from the file's BombTime, in a reset as
    // well as in an overlay.
    mRemainingTime = mBombTime;
    return base && time && bombs && terrorists && radius;
}

int32_t EFPTerrorists::GetScore() {
    return TerrorScore(*this);
}

// Terrorists come first, then the bomb count is checked against the places, then bombs are placed
// hidden and shown. A place without a prototype or a bomb the scene does not take is passed over,
// so fewer bombs than asked for can result.
int EFPTerrorists::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return 0;
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    mTerrorists = TerrorCreateTerrorists(*scene, mTemplates, 4);
    // A start that places no bomb takes its terrorists away again: nothing would ever
    // show them, and the next start makes new ones.
    auto abandon = [&] {
        for (int32_t id : mTerrorists)
            if (Actor* terrorist = scene->FindPerson(id)) scene->RemoveActor(terrorist);
        mTerrorists.clear();
        return 0;
    };
    // The sign is tested before the cast, which would turn -1 into a huge size. Asking for 4 bombs
    // with 3 places abandons the start; with 4 places all are used.
    if (mNumOfBombs < 0 || size_t(mNumOfBombs) > mBombPlaces.size() || mBombPlaces.empty()) return abandon();
    mBombs.clear();
    for (size_t index : TerrorDrawDistinct(mBombPlaces.size(), size_t(mNumOfBombs))) {
        auto* place = dynamic_cast<EGenericObject*>(scene->FindActor(mBombPlaces[index]));
        if (!place || !place->mPrototype) continue;
        EGenericObject* bomb = place->GetType() == kActorObject
                                   ? new EObject(place->mPrototype, false)
                                   : scene->CreateObjectFromPrototype(place->mPrototype, -1);
        if (!bomb) continue;
        bomb = dynamic_cast<EGenericObject*>(scene->AddActor(bomb, false));
        if (!bomb) continue;
        bomb->SetTransform(TerrorTemplatePosition(place), place->mRotation);
        bomb->Hide();
        mBombs.push_back(bomb->GetID());
    }
    // Shown in a second pass, after the placing is complete. Update counts a hidden bomb as done,
    // so without Show the bombs would be over at once.
    for (int32_t id : mBombs) {
        EGenericObject* bomb = scene->FindObject(id);
        if (!bomb) continue;
        bomb->AddFlags(4);
        bomb->Show();
        if (freeplay) freeplay->AddObserver(new EFPObserverBomb(id, false));
    }
    if (!mBombs.empty())
        if (EGenericObject* first = scene->FindObject(mBombs.front())) position = first->mPosition;
    return 2;
}

// Works out both done flags afresh, moves the countdown and then judges the event. The flags are
// set to 1 and one open case takes them back to 0, so an empty list counts as done.
void EFPTerrorists::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    mBombsDone = 1;
    // A bomb is done when it is gone, hidden or at burn state 4.
    for (int32_t id : mBombs)
        if (EGenericObject* bomb = scene->FindObject(id); bomb && !bomb->mHidden && bomb->mBurnState != 4)
            mBombsDone = 0;
    mTerroristsDone = 1;
    // A living terrorist still in the scene keeps this at 0, held or not; gone or dead ones do
    // not.
    for (int32_t id : mTerrorists)
        if (EPerson* terrorist = Actor::AsPerson(scene->FindPerson(id));
            terrorist && terrorist->mLifeState != EPerson::kDead)
            mTerroristsDone = 0;
    if (mCountdownRunning) {
        // Time is taken off in lumps of a second or more, so the text changes about once a second.
        // With steps of 0.4 the sum reaches 1.2 on the third step, and 180 becomes 178.8, shown as
        // 02:58; subtracting the sum rather than 1 loses no time.
        mSecondAccumulator += TerrorStepTime();
        if (mSecondAccumulator >= 1.0f) {
            mRemainingTime -= mSecondAccumulator;
            mSecondAccumulator = 0.0f;
            if (mRemainingTime < 0.0f) {
                mCountdownRunning = 0;
                if (!mBombsDone) {
                    // The loop runs over a copy, so it stays valid even if a detonation leads to a
                    // change of mBombs. mBombsDone was worked out earlier and stays 0 in this
                    // call; the next Update finds the bombs removed and sets it.
                    const std::vector<int32_t> bombs = mBombs;
                    for (int32_t id : bombs)
                        if (EGenericObject* bomb = scene->FindObject(id); bomb && !bomb->mHidden)
                            DetonateBomb(bomb);
                } else {
                    mRemainingTime = -0.1f;
                }
            } else if (mBombsDone) {
                mCountdownRunning = 0;
                // Any value below zero shows as 00:00, so the clock is cleared once the bombs are
                // dealt with.
                mRemainingTime = -0.1f;
            }
            // A countdown that ran out shows zero, not a negative second.
            const int whole = mRemainingTime > 0.0f ? int(mRemainingTime) : 0;
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
            GetMissionDisplay()->SetCountdownText(text);
        }
    }
    const int32_t number = GetSequenceNumber();
    if (mBombsDone && mTerroristsDone && freeplay->CountHurtPersons(number) == 0 &&
        freeplay->GetBurningFireCount(number) == 0) {
        Conclude(true);
        return;
    }
    if (freeplay->CountDeadPersons(number) != 0) Conclude(false);
}

void EFPTerrorists::DetonateBomb(EGenericObject* bomb) {
    EScene* scene = GetScene();
    if (!bomb || !scene) return;
    bomb->Explode();
    bomb->IgniteFireChildren();
    // The position is copied and the bomb removed last, because it must not be used after
    // RemoveActor.
    const VisVector_cl at = bomb->mPosition;
    const int32_t number = GetSequenceNumber();
    TerrorStrikePersons(*scene, at, mExplosionRadius, number, false);
    TerrorIgniteFires(*scene, at, mExplosionRadius, number);
    scene->RemoveActor(bomb);
}

// Finishes the event, tidies up its actors and arms it for the next start. Finish comes before the
// lists are cleared, so CollectActors can still give the ids while it runs.
void EFPTerrorists::Conclude(bool success) {
    Finish(success, true);
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (scene) {
        for (int32_t id : mBombs) {
            EGenericObject* bomb = scene->FindObject(id);
            if (!bomb) continue;
            // A bomb at state 4 is left to a destruction marker, a hidden one is removed at once,
            // and a visible one in another state stays in the scene.
            if (bomb->mBurnState == 4) {
                if (freeplay) freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteObject(bomb));
            } else if (bomb->mHidden) {
                scene->RemoveActor(bomb);
            }
        }
        for (int32_t id : mTerrorists) {
            EPerson* terrorist = Actor::AsPerson(scene->FindPerson(id));
            if (!terrorist) continue;
            // Dead terrorists are left to a marker, while a living hidden one is removed because
            // nothing here would show it once the list is cleared.
            if (terrorist->mLifeState == EPerson::kDead) {
                if (freeplay) freeplay->AddDestructionMarker(new EFPDestructionMarkerKilledPerson(terrorist));
            } else if (terrorist->mHidden) {
                scene->RemoveActor(terrorist);
            }
        }
    }
    // Start does not touch the clock or its flags, so they are set back here; otherwise the next
    // attack would begin with the spent time and a stopped countdown.
    mBombs.clear();
    mTerrorists.clear();
    mRemainingTime = mBombTime;
    mSecondAccumulator = 0.0f;
    mCountdownRunning = 1;
    mBombsDone = 0;
    mTerroristsDone = 0;
}

void EFPTerrorists::CollectActors(std::vector<int32_t>& ids) const {
    // At most ten of each kind are reported: 4 terrorists and 12 bombs give 14 ids.
    for (size_t i = 0; i < mTerrorists.size() && i < 10; ++i) ids.push_back(mTerrorists[i]);
    for (size_t i = 0; i < mBombs.size() && i < 10; ++i) ids.push_back(mBombs[i]);
}

namespace fpcommon {

void RegisterTerrorEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPTerroristAttack"), &fpevents::MakeEvent<EFPTerroristAttack>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPTerrorists"), &fpevents::MakeEvent<EFPTerrorists>);
}

// One call registers the whole group, the events of the three other included headers among them.
void RegisterThreatAndCrowdEvents() {
    RegisterTerrorEvents();
    RegisterKillerBeeEvents();
    RegisterJailbreakAndPlunder();
    RegisterSnowChaosEvents();
}

} // namespace fpcommon
