#include "GUI/hud/CSw3Actions.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Radar.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/Player.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

EScene::Selection* ActionsSelection() {
    EScene* scene = GetScene();
    return scene ? scene->GetSelection() : nullptr;
}

std::string ActionsLower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ActionsSameName(const char* a, const char* b) {
    return ActionsLower(a) == ActionsLower(b);
}

// The priority of the automatic choice: below 0 for the orders shown as buttons.
int ActionsPriority(ECommand* c) {
    return c->GetDefaultOrderLevel();
}

bool ActionsArmOnPress(const ECommand* c) {
    return c->mPickOnOwnUnit;
}

bool ActionsNoArmAfterPress(const ECommand* c) {
    return (uint32_t(c->mTargetFlags) & 0x80000000u) != 0;
}

bool ActionsInSelection(EScene::Selection* selection, const Actor* target) {
    if (!selection || !target) return false;
    for (auto* n = selection->GetHead(); n; n = n->next)
        if (n->value == target) return true;
    return false;
}

} // namespace

namespace {

// What the orders ask of the bar: an object of the world under the pointer.
bool ActionsHasCursorObject() {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar && bar->GetCursorObject();
}

} // namespace

CSw3Actions::~CSw3Actions() {
    if (mQueryInstalled) SetCommandBarPointedObjectQuery(nullptr);
}

bool CSw3Actions::Create() {
    if (!SW3Interface::Navigator) return false;
    CSw3Infos* bar = SW3Interface::Infos;
    auto button = [&](const std::string& id) -> UIGeneralButton* {
        UIBase* found = bar ? bar->FindById(id.c_str()) : nullptr;
        return found ? found->AsGeneralButton() : nullptr;
    };
    for (int i = 0; i < kButtons; ++i) mButtons[i] = button("button" + std::to_string(i));
    for (int i = 0; i < kEquipmentButtons; ++i) {
        mEquipmentButtons[i] = button("buttonEqu" + std::to_string(i));
        if (mEquipmentButtons[i]) mEquipmentButtons[i]->Hide();
    }
    UIBase* box = bar ? bar->FindById("boxCommands") : nullptr;
    mBox = box ? box->AsElement() : nullptr;
    SetCommandBarPointedObjectQuery(ActionsHasCursorObject);
    mQueryInstalled = true;
    return true;
}

void CSw3Actions::Open() {
    CSw3Dialog::Open();
    Show();
}

void CSw3Actions::Show() {
    UIElement::Show();
    const int offered = GetOfferedCount();
    for (int i = 0; i < kButtons; ++i) {
        if (!mButtons[i]) continue;
        if (i < offered)
            mButtons[i]->Show();
        else
            mButtons[i]->Hide();
    }
}

void CSw3Actions::Hide() {
    UIElement::Hide();
    for (UIGeneralButton* b : mButtons)
        if (b) b->Hide();
    for (UIGeneralButton* b : mEquipmentButtons)
        if (b) b->Hide();
}

CSw3Actions::Tally* CSw3Actions::FindTally(ECommand* command) {
    auto found = mTallyIndex.find(command);
    if (found != mTallyIndex.end()) return &mTally[found->second];
    // An order registered after the tally was built (a script's) still counts.
    mTallyIndex.emplace(command, mTally.size());
    mTally.push_back(Tally{command, 0, 0});
    return &mTally.back();
}

void CSw3Actions::ClearLists() {
    mOffered.clear();
    mOfferedList.clear();
    mExecutable.clear();
    mEquipment.clear();
}

EGenericObject* CSw3Actions::GetTargetObject() const {
    EScene* scene = GetScene();
    return scene && mTargetId >= 0 ? scene->FindObject(mTargetId) : nullptr;
}

EGenericObject* CSw3Actions::GetCursorObject() const {
    EScene* scene = GetScene();
    return scene && mCursorObjectId >= 0 ? scene->FindObject(mCursorObjectId) : nullptr;
}

void CSw3Actions::Pick(float x, float y) {
    mTargetId = -1;
    mTargetPart = 0;
    mTargetPosition = VisVector_cl(0, 0, 0, 1);
    EScene* scene = GetScene();
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    TraceHitRecord hit;
    // The engine's collision world: entities and static geometry; the terrain is the
    // ground pick's.
    const bool found = TraceRay(start, end, TRACE_ENGINE, hit);
    float hitZ = 0.0f;
    if (found) {
        mTargetPosition = VisVector_cl(hit.point.x, hit.point.y, hit.point.z, 1.0f);
        hitZ = hit.point.z;
        EGenericObject* object = scene && hit.object ? scene->FindObjectByEntity(hit.object) : nullptr;
        if (object) {
            mTargetId = object->mID;
            mTargetPart = object->GetEntityPart(hit.object);
        }
    }
    VisVector_cl ground;
    if (!PickGroundPoint(x, y, ground)) return;
    // A trace through nothing gives the ground point; so does a hit far below the ground
    // (under the terrain, through a gap). The ground pick meets the physics bodies too, whose
    // shapes may reach beyond the object's own box (a house's): a ground point on the hit
    // object's body is no ground in front of it.
    EGenericObject* hitObject = mTargetId >= 0 && scene ? scene->FindObject(mTargetId) : nullptr;
    constexpr float kBodyReach = 150.0f;
    const bool onHitBody =
        hitObject && ground.z >= hitObject->mBoxMin.z - 50.0f && ground.z <= hitObject->mBoxMax.z + 50.0f &&
        ground.x >= hitObject->mBoxMin.x - kBodyReach && ground.x <= hitObject->mBoxMax.x + kBodyReach &&
        ground.y >= hitObject->mBoxMin.y - kBodyReach && ground.y <= hitObject->mBoxMax.y + kBodyReach;
    // Only the land itself hides a hit below it: a ground point on some other body in front
    // (a unit beside a lying victim, a house's hull wider than its walls, where the ray meets
    // no entity) leaves the object the player points at. The ground pick is the nearer of the
    // two, so land in front means the ground point is in front too.
    VisVector_cl land;
    const bool landInFront = found && PickTerrainPoint(x, y, land) && land.z - 50.0f > hitZ;
    if (!found || (landInFront && !onHitBody)) {
        mTargetPosition = VisVector_cl(ground.x, ground.y, ground.z, 1.0f);
        mTargetId = -1;
        mTargetPart = 0;
    }
}

const std::vector<ECommand*>& CSw3Actions::UpdateCommands(float x, float y, float wantExecutable,
                                                          bool targetIsSelection) {
    ClearLists();
    mTargetId = -1;
    mCursorObjectId = -1;
    mTargetPart = 0;
    if (IsHidden()) return mOfferedList;

    if (!mTallyBuilt) {
        if (ECommandManager* manager = ECommandManager::GetInstance())
            manager->ForEachCommand([&](ECommand* c) { FindTally(c); });
        mTallyBuilt = true;
    }
    for (Tally& t : mTally) t.count = t.first = 0;

    EScene::Selection* selection = ActionsSelection();
    // A selection change hides every button before the new layout.
    {
        std::vector<int32_t> now;
        if (selection)
            for (auto* n = selection->GetHead(); n; n = n->next) now.push_back(n->value ? n->value->mID : -1);
        if (now != mRememberedSelection) {
            mRememberedSelection = std::move(now);
            mOutranked.clear();
            RefreshButtons(true);
        }
    }

    // Counting pass over the idle, controllable units.
    int32_t max = 0, P = 0;
    if (selection) {
        // Resolving an owner swaps the person for it in the selection: walk a copy.
        std::vector<EGenericObject*> units;
        for (auto* n = selection->GetHead(); n; n = n->next) units.push_back(n->value);
        for (EGenericObject* unit : units) {
            if (!unit || !unit->IsIdle()) continue;
            EGenericObject* owner = nullptr;
            if (!ResolveCommandOwner(unit, owner) || !unit->IsControllable()) continue;
            int32_t p = 0;
            for (auto& group : owner->mCommands) {
                for (const auto& entry : group.second) {
                    if (entry.mEnabled && entry.mCommand) {
                        Tally* t = FindTally(entry.mCommand);
                        t->count += 1;
                        if (t->first == 0) t->first = p;
                        max = std::max(max, t->count);
                    }
                    ++p;
                }
            }
            P = p;
        }
    }

    // The controllable units after the owners replaced their persons.
    std::vector<EGenericObject*> controllable;
    if (selection)
        for (auto* n = selection->GetHead(); n; n = n->next)
            if (n->value && n->value->IsControllable()) controllable.push_back(n->value);

    // Group defaults of the first controllable unit.
    if (selection && !selection->IsEmpty() && !controllable.empty()) {
        EGenericObject* owner = nullptr;
        ResolveCommandOwner(controllable.front(), owner);
        if (owner) {
            for (auto& group : owner->mCommands) {
                ECommand* chosen = nullptr;
                for (const auto& entry : group.second) {
                    if (!entry.mEnabled || !entry.mCommand) continue;
                    bool all = true;
                    for (EGenericObject* u : controllable)
                        if (!entry.mCommand->CheckGroupVisibility(u)) {
                            all = false;
                            break;
                        }
                    if (all) {
                        chosen = entry.mCommand;
                        break;
                    }
                }
                if (!chosen)
                    for (const auto& entry : group.second)
                        if (entry.mCommand && entry.mCommand->mGroupDefault) {
                            chosen = entry.mCommand;
                            break;
                        }
                if (!chosen) continue;
                Tally* t = FindTally(chosen);
                t->count = max;
                if (t->first == 0) t->first = P;
                P += 1;
            }
        }
    }

    int best = -1;
    ECommand* bestOrder = nullptr;
    if (max > 0) {
        if (x == -1.0f && y == -1.0f) {
            mTargetId = -1;
            mTargetPart = 0;
            mTargetPosition = VisVector_cl(0, 0, 0, 1);
        } else {
            Pick(x, y);
            // The orders judge the point under the pointer (a landing place, a flight's
            // goal) as its click gives it them, not the point of the order before. On the
            // command box the pointer is on the bar, not on the ground behind it: the orders
            // the units give on themselves there are judged at their own place (pressed, a
            // crane's drop button set its load down on the street behind the bar).
            VisVector_cl at = mTargetPosition;
            if (targetIsSelection && selection && selection->GetHead() && selection->GetHead()->value)
                at = selection->GetHead()->value->GetLogicalPosition();
            if (Game* game = Game::Current()) game->SetCommandPosition(at);
        }
        mCursorObjectId = mTargetId;
        if (targetIsSelection) {
            EGenericObject* first =
                selection ? selection->GetHead() ? selection->GetHead()->value : nullptr : nullptr;
            mTargetId = first ? first->mID : -1;
            mTargetPart = 0;
        }
        EGenericObject* target = GetTargetObject();
        const int selected = selection ? selection->GetCount() : 0;
        mTargetIsSelection = false;
        if (target && selected > 1 && ActionsInSelection(selection, target) && target->IsControllable())
            mTargetIsSelection = true;
        const bool selfTarget =
            mTargetIsSelection || (selected == 1 && target && selection->GetHead()->value == target);

        // The offered list, in ascending first position.
        for (const Tally& t : mTally) {
            if (t.count != max || !t.command) continue;
            bool all = true;
            for (EGenericObject* u : controllable)
                if (!u->HasCommandObject(t.command)) {
                    all = false;
                    break;
                }
            if (!all) continue;
            auto at = std::upper_bound(
                mOffered.begin(), mOffered.end(), t.first,
                [](int32_t key, const std::pair<int32_t, ECommand*>& e) { return key < e.first; });
            mOffered.insert(at, {t.first, t.command});
        }
        for (const auto& e : mOffered) mOfferedList.push_back(e.second);

        // The states.
        EMission* mission = GameState::GetMission();
        // Per offered order: whether it is a targeted order that gets a button all the same.
        std::vector<char> targetedButton(mOfferedList.size(), 0);
        // The targeted orders that apply to the object under the pointer, each with its index.
        std::vector<std::pair<int, ECommand*>> applying;
        for (int i = 0; i < int(mOfferedList.size()); ++i) {
            ECommand* c = mOfferedList[size_t(i)];
            const char* name = c->GetName().GetText();
            const int priority = ActionsPriority(c);
            bool usable = false, executable = false, visible = true, onItself = false;
            for (EGenericObject* u : controllable) {
                // A targeted order a unit carries out on itself (the crew leaving its vehicle,
                // unloading, drawing the pistol) gets a button as well: its press gives it on
                // the unit, as a click on the selected unit would, so the player finds it on
                // the bar. Not while its group says it has no place (no pistol drawn over an
                // extinguisher in the hands).
                // An order given only on the unit itself that stands in no group (the command
                // car sending the fire plane) has its button though it says it is never a
                // group's: the pointer over the unit may well offer another order there.
                if (priority >= 0 && !onItself && c->mGroup != 100 && !c->IsButtonOnly() &&
                    ((c->mGroup == 0 && ActionsNoArmAfterPress(c)) || c->CheckGroupVisibility(u)) &&
                    c->IsAvailableFor(u) && c->CheckTarget(u, u, 0) &&
                    (!mission || mission->MayUnitRunCommand(name, u, u)))
                    onItself = true;
                Actor* checkTarget = target;
                int checkPart = mTargetPart;
                if (mTargetIsSelection || targetIsSelection) {
                    checkTarget = u;
                    checkPart = 0;
                }
                if (priority < 0 && !c->CheckGroupVisibility(u)) visible = false;
                if (!c->IsAvailableFor(u) || (mission && !mission->MayTakeEquipment(name, u))) continue;
                usable = true;
                if (!(selfTarget && ActionsArmOnPress(c))) {
                    EGenericObject* targetObject = checkTarget && IsGameObjectType(checkTarget->GetType())
                                                       ? static_cast<EGenericObject*>(checkTarget)
                                                       : nullptr;
                    if (!c->CheckTarget(u, checkTarget, checkPart) ||
                        (mission && !mission->MayUnitRunCommand(name, u, targetObject)))
                        continue;
                }
                if (c->mGroup == 100 || c->IsButtonOnly()) continue;
                executable = true;
                break;
            }
            int state = kAvailable;
            if (!usable) {
                state = kUnavailable;
            } else if (executable) {
                state = selfTarget && ActionsArmOnPress(c) ? kAvailable : kExecutable;
                mExecutable.push_back(c);
            }
            // A targeted order the pointer chose another order over, on some target since the
            // selection was made, keeps a button while the unit can use it: pressed, it waits
            // for the click on the target, where the pointer alone would give the other one.
            const bool outranked =
                usable && std::find(mOutranked.begin(), mOutranked.end(), c) != mOutranked.end();
            targetedButton[size_t(i)] = priority >= 0 && (onItself || outranked);
            if ((priority >= 0 && !onItself && !outranked) || !visible) state = kHidden;
            if (i < kButtons) mStates[i] = state;
            if (usable && executable && priority >= 0) {
                applying.emplace_back(i, c);
                if (priority > best) {
                    best = priority;
                    bestOrder = c;
                }
            }
            if (s_debug.GetBool()) ConPrint("%s: level %i (pos %i)", name, max, i + 1);
        }
        // Over the world (not the selection itself), the orders that applied there but lost
        // to the chosen one are remembered, and shown from now on. Not the moves: the ground
        // beside the target takes them.
        const bool worldPick = !targetIsSelection && !(x == -1.0f && y == -1.0f) && target && !selfTarget;
        ECommandManager* manager = ECommandManager::GetInstance();
        auto isMove = [&](const ECommand* c) {
            return manager && (c == manager->mMoveTo || c == manager->mFlyTo || c == manager->mDroneFlyTo);
        };
        if (worldPick)
            for (const auto& [i, c] : applying) {
                if (c == bestOrder || c->mGroup == 100 || c->IsButtonOnly() || targetedButton[size_t(i)] ||
                    isMove(c))
                    continue;
                if (std::find(mOutranked.begin(), mOutranked.end(), c) == mOutranked.end())
                    mOutranked.push_back(c);
                if (i < kButtons && mStates[i] == kHidden) mStates[i] = kExecutable;
            }
    }

    SetArmedCommand(best >= 0 ? bestOrder : nullptr);
    RefreshButtons(false);

    for (UIGeneralButton* b : mButtons)
        if (b) b->SetBlinking(false, true);
    for (UIGeneralButton* b : mEquipmentButtons)
        if (b) b->SetBlinking(false, true);
    if (mBlinkingCommand >= 0 && mBlinkingCommand < kButtons && mButtons[mBlinkingCommand])
        mButtons[mBlinkingCommand]->SetBlinking(true, false);
    if (mBlinkingEquipment >= 0 && mBlinkingEquipment < kEquipmentButtons &&
        mEquipmentButtons[mBlinkingEquipment])
        mEquipmentButtons[mBlinkingEquipment]->SetBlinking(true, false);

    return wantExecutable != 0.0f ? mExecutable : mOfferedList;
}

void CSw3Actions::RefreshButtons(bool reset) {
    if (reset || mOffered.empty()) {
        for (UIGeneralButton* b : mButtons)
            if (b && !b->IsHidden()) b->Hide();
        for (UIGeneralButton* b : mEquipmentButtons)
            if (b) b->Hide();
        if (reset)
            for (int32_t& s : mStates) s = kHidden;
    }
    const int offered = std::min(GetOfferedCount(), kButtons);
    for (int i = 0; i < offered; ++i) {
        UIGeneralButton* b = mButtons[i];
        if (!b) continue;
        ECommand* c = mOfferedList[size_t(i)];
        const int state = mStates[i];
        if (state == kHidden) {
            b->Disable();
            b->Hide();
        } else {
            b->SetStateImage(c->mIconFiles[ECommand::kIconDisabled], UISelectable::kDisabled);
            b->SetStateImage(
                c->mIconFiles[state == kExecutable ? ECommand::kIconOver : ECommand::kIconNormal],
                UISelectable::kNormal);
            b->SetStateImage(c->mIconFiles[ECommand::kIconOver], UISelectable::kHighlighted);
            b->SetStateImage(c->mIconFiles[ECommand::kIconDown], UISelectable::kPressed);
            b->Show();
            if (state == kUnavailable)
                b->Disable();
            else
                b->Enable();
        }
        b->SetTooltip(BLWString(c->GetName().GetText()));
        // The toggled picture is made again only for a new file (the state pictures keep
        // theirs by name themselves).
        const BLWString& down = c->mIconFiles[ECommand::kIconDown];
        if (UIToggleButton* t = b->AsToggleButton(); t && !(mToggledImages[i] == down)) {
            t->SetToggledImage(down);
            mToggledImages[i] = down;
        }
    }
    // One row, 52 apart; a row longer than the command box closes up so that its last
    // button still ends inside the box, where the player sees and clicks it.
    std::vector<UIGeneralButton*> row;
    for (int i = 0; i < kButtons; ++i) {
        UIGeneralButton* b = mButtons[i];
        if (b && !b->IsHidden() && mStates[i] != kHidden) row.push_back(b);
    }
    constexpr float kFirst = 10.0f, kStep = 52.0f;
    float step = kStep;
    if (mBox && row.size() > 1) {
        const float room = mBox->GetTransform().width - kFirst - row.back()->GetTransform().width;
        const float wanted = kStep * float(row.size() - 1);
        if (room > 0.0f && wanted > room) step = room / float(row.size() - 1);
    }
    float x = kFirst;
    for (UIGeneralButton* b : row) {
        // The layout position (no animation part).
        b->SetX(0.0f, x);
        b->SetY(0.0f, 0.0f);
        x += step;
    }
}

void CSw3Actions::ClearToggles() {
    for (UIGeneralButton* b : mButtons)
        if (UIToggleButton* t = b ? b->AsToggleButton() : nullptr) t->SetToggled(false);
}

void CSw3Actions::SetArmedCommand(ECommand* command, bool byPlayer) {
    if (command == mArmed) {
        if (byPlayer) mPlayerArmed = command;
        return;
    }
    mPlayerArmed = byPlayer ? command : nullptr;
    ClearToggles();
    mArmed = command;
    if (command) {
        for (int i = 0; i < int(mOfferedList.size()) && i < kButtons; ++i) {
            if (mOfferedList[size_t(i)] != command || !mButtons[i]) continue;
            if (UIToggleButton* t = mButtons[i]->AsToggleButton()) t->SetToggled(true);
            mButtons[i]->SetBlinking(false, true);
            break;
        }
    }
    RefreshButtons(false);
}

bool CSw3Actions::OnEvent(UIEvent* event) {
    if (!event) return CSw3Dialog::OnEvent(event);
    const int type = event->GetType();
    if (type == 0 || type == 7 || type == 8) {
        UIElement* sender = event->GetSender();
        const int offered = std::min(GetOfferedCount(), kButtons);
        for (int i = 0; i < offered; ++i) {
            if (!mButtons[i] || static_cast<UIElement*>(mButtons[i]) != sender) continue;
            PressCommand(i, mButtons[i]);
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3Actions::PressCommand(int index, UIGeneralButton* pressed) {
    ECommand* c = mOfferedList[size_t(index)];
    // The pointer is on the button, whatever the last frame saw under it.
    ForgetCursorObject();
    // A button order pressed again is put away. A targeted order the pointer armed over
    // the unit itself has its button for the unit alone: the press gives it there.
    if (c == mArmed && ActionsPriority(c) < 0) {
        ClearToggles();
        mArmed = nullptr;
        RefreshButtons(false);
        return;
    }
    EScene::Selection* selection = ActionsSelection();
    EGenericObject* unit = nullptr;
    if (selection)
        for (auto* n = selection->GetHead(); n && !unit; n = n->next)
            if (n->value && n->value->IsControllable()) unit = n->value;
    if (selection && selection->GetCount() > 1) mTargetIsSelection = true;
    Game* game = Game::Current();
    const bool ran = game && unit ? game->ExecuteCommandOnTarget(c, unit, 0, true) : false;
    if (!ran && !ActionsNoArmAfterPress(c)) SetArmedCommand(c, true);
    if (ran && !ActionsArmOnPress(c) && pressed)
        if (UIToggleButton* t = pressed->AsToggleButton()) t->SetToggled(false);
    mTargetIsSelection = false;
    const int offered = std::min(GetOfferedCount(), kButtons);
    for (int i = 0; i < offered; ++i)
        if (mButtons[i]) mButtons[i]->SetBlinking(false, true);
}

bool CSw3Actions::UpdateArmedTarget(float x, float y) {
    if (!mArmed) return false;
    Pick(x, y);
    // The armed order judges the point under the pointer, as its click gives it: not the
    // point the pointer left when it went onto the bar for the order's button.
    if (Game* game = Game::Current()) game->SetCommandPosition(mTargetPosition);
    mCursorObjectId = mTargetId;
    const bool result = CanSelectionExecute(mArmed, GetTargetObject(), mTargetPart);
    int capable = 0;
    if (EScene::Selection* selection = ActionsSelection())
        for (auto* n = selection->GetHead(); n; n = n->next) {
            EGenericObject* u = n->value;
            if (u && u->IsControllable() && u->IsIdle() && u->IsCommandEnabled(mArmed->GetName().GetText()))
                ++capable;
        }
    if (capable == 0) mArmed = nullptr;
    return result;
}

bool CSw3Actions::CanSelectionExecute(ECommand* command, Actor* target, int part, bool cursorOnly) {
    if (!command) return false;
    EScene::Selection* selection = ActionsSelection();
    if (!selection) return true;
    const bool targetSelected = target && selection->GetCount() > 1 && ActionsInSelection(selection, target);
    EMission* mission = GameState::GetMission();
    const char* name = command->GetName().GetText();
    for (auto* n = selection->GetHead(); n; n = n->next) {
        EGenericObject* u = n->value;
        if (!u) continue;
        if (targetSelected && IsGameObjectType(target->GetType()) &&
            !static_cast<EGenericObject*>(target)->IsControllable())
            return false;
        if (!u->IsControllable()) continue;
        Actor* t = targetSelected ? u : target;
        const int p = targetSelected ? 0 : part;
        EGenericObject* targetObject =
            t && IsGameObjectType(t->GetType()) ? static_cast<EGenericObject*>(t) : nullptr;
        if (!u->IsIdle() || !u->IsCommandEnabled(name)) return false;
        if (mission && !mission->MayUnitRunCommand(name, u, targetObject)) return false;
        if (!command->IsAvailableFor(u)) return false;
        const bool accepted =
            cursorOnly ? command->CheckTargetForCursor(u, t, p) : command->CheckTarget(u, t, p);
        if (!accepted) return false;
    }
    return true;
}

bool CSw3Actions::ResolveCommandOwner(EGenericObject* unit, EGenericObject*& owner) {
    owner = unit;
    if (!unit) return false;
    EScene* scene = GetScene();
    if (EPerson* person = unit->GetType() == 16 ? static_cast<EPerson*>(unit) : nullptr; person && scene) {
        EGenericObject* found = nullptr;
        if (person->IsSeatedInVehicle() && person->mTakerId >= 0) found = scene->FindObject(person->mTakerId);
        if (person->mHolderId != -1)
            if (EGenericObject* holder = scene->FindObject(person->mHolderId)) found = holder;
        if (found && found != unit) {
            scene->Deselect(unit);
            scene->Select(found, false);
            owner = found;
        }
    }
    return owner->IsControllable();
}

bool CSw3Actions::IsPointInCommandBox(float x, float y) const {
    if (!mBox) return false;
    UITransform box;
    mBox->GetScreenTransform(box);
    return box.Contains(UIManager::UIToScreenX(x), UIManager::UIToScreenY(y));
}

void CSw3Actions::ArmCommandByName(const char* name) {
    for (ECommand* c : mOfferedList)
        if (ActionsSameName(c->GetName().GetText(), name)) {
            SetArmedCommand(c, true);
            return;
        }
}

bool CSw3Actions::SelectCommandByName(const char* name) {
    if (!name) return false;
    const int offered = std::min(GetOfferedCount(), kButtons);
    for (int i = 0; i < offered; ++i)
        if (ActionsSameName(mOfferedList[size_t(i)]->GetName().GetText(), name)) {
            // The button's own press toggles its look before the order is handled.
            UIToggleButton* toggle = mButtons[i] ? mButtons[i]->AsToggleButton() : nullptr;
            if (toggle) toggle->SetToggled(true);
            PressCommand(i, mButtons[i]);
            if (toggle) toggle->SetToggled(mArmed == mOfferedList[size_t(i)]);
            return true;
        }
    return false;
}

bool CSw3Actions::IsArmedCommand(const char* name) const {
    return mArmed && name && ActionsSameName(mArmed->GetName().GetText(), name);
}

void CSw3Actions::BlinkCommand(int index) {
    if (index == -1) {
        mBlinkingCommand = -1;
        return;
    }
    if (index >= 0 && index < kButtons && mButtons[index]) mBlinkingCommand = index;
}

void CSw3Actions::BlinkCommandByName(const char* name) {
    const std::string wanted = ActionsLower(name);
    for (int i = 0; i < int(mOfferedList.size()); ++i)
        if (ActionsLower(mOfferedList[size_t(i)]->GetName().GetText()) == wanted) {
            mBlinkingCommand = i;
            return;
        }
}

void CSw3Actions::BlinkEquipment(int index) {
    mBlinkingEquipment = index >= 0 && index < kEquipmentButtons && mEquipmentButtons[index] ? index : -1;
}

bool CSw3Actions::HasEquipmentButtons() const {
    for (const UIGeneralButton* b : mEquipmentButtons)
        if (b && !b->IsHidden()) return true;
    return false;
}

int CSw3Actions::FindOfferedCommand(const char* name) const {
    const std::string wanted = ActionsLower(name);
    for (int i = 0; i < int(mOfferedList.size()); ++i)
        if (ActionsLower(mOfferedList[size_t(i)]->GetName().GetText()) == wanted) return i;
    return -1;
}

int CSw3Actions::FindEquipmentCommand(const char* name) const {
    const std::string wanted = ActionsLower(name);
    for (int i = 0; i < int(mEquipment.size()); ++i)
        if (mEquipment[size_t(i)] && ActionsLower(mEquipment[size_t(i)]->GetName().GetText()) == wanted)
            return i;
    return -1;
}

void CSw3Actions::AllowCommandWhenRestricted(int index) {
    if (index < 0 || index >= GetOfferedCount() || index >= kButtons || !mButtons[index]) return;
    mButtons[index]->SetRestrictionExempt(true);
}

void CSw3Actions::Reset() {
    ClearLists();
    mOutranked.clear();
    if (mArmed) {
        ClearToggles();
        mArmed = nullptr;
        RefreshButtons(false);
    }
}

void CSw3Actions::UpdatePointer() {
    CSw3Actions* bar = SW3Interface::Actions;
    UIManager* manager = UIManager::GetInstance();
    if (!bar || !manager || !manager->IsInitialized() || !Game::Current()) return;
    float ux = 0.0f, uy = 0.0f;
    manager->GetPointerPosition(ux, uy);
    const bool inWindow = !(ux == -1.0f && uy == -1.0f);
    // The world's pick takes pixels of the 3-D view, which covers the whole window: the
    // pointer's own window pixel, not the coarser interface pixel it falls in on a scaled
    // window (a lying person a few pixels thick is missed half a pixel off).
    float px = -1.0f, py = -1.0f;
    if (inWindow && !manager->GetPointerViewPosition(px, py)) {
        px = UIManager::UIToViewX(ux);
        py = UIManager::UIToViewY(uy);
    }
    ECommandManager* commands = ECommandManager::GetInstance();
    ECommand* armed = bar->GetArmedCommand();
    const bool moveArmed = armed && commands && (armed == commands->mMoveTo || armed == commands->mFlyTo);

    // Over the interface: the element that takes the pointer there, as for the clicks; the
    // page behind the panels, a closed panel's frame spanning the screen and a sheet of
    // styles are the world's.
    UIElement* over = nullptr;
    if (inWindow && manager->GetRoot()) {
        manager->GetRoot()->HitTest(ux, uy, manager->GetRootTransform(), &over);
        if (over == manager->GetRoot() || over == SW3Interface::IngamePage) over = nullptr;
    }
    // The open radar counts wherever it is drawn, its map taking the pointer or not; below
    // the panel the world shows.
    CSw3Radar* radar = SW3Interface::Radar;
    const bool overRadar = inWindow && radar && radar->IsOpen() && radar->IsPointOnPanel(ux, uy);
    if (over || overRadar) {
        // Nothing of the world lies under the pointer there either for the orders' point: an
        // order the units give on themselves from a button is given at their own place.
        EScene::Selection* selection = ActionsSelection();
        if (selection && selection->GetHead() && selection->GetHead()->value)
            Game::Current()->SetCommandPosition(selection->GetHead()->value->GetLogicalPosition());
        if (overRadar && !armed) {
            bar->UpdateCommands(-1.0f, -1.0f, 0.0f, false);
            return;
        }
        bar->mTargetId = -1;
        bar->mTargetPart = 0;
        CSw3Navigator* navigator = SW3Interface::Navigator;
        if (navigator && navigator->IsOpen() && (!armed || moveArmed) && bar->IsPointInCommandBox(ux, uy))
            bar->UpdateCommands(px, py, 1.0f, true);
        // Over the interface nothing of the world lies under the pointer.
        bar->mCursorObjectId = -1;
        return;
    }
    // Over the world the player's ground cursor follows the pointer: a sharpshooter's free
    // aim turns toward it and a client reports it to the host while aiming. Off the
    // ground (the sky) it keeps its last point.
    VisVector_cl ground;
    if (inWindow && PickGroundPoint(px, py, ground)) {
        Game* game = Game::Current();
        game->GetPlayer(game->GetLocalPlayerIndex()).SetGroundCursor({ground.x, ground.y, ground.z, 1.0f});
    }
    // An order the player armed waits for its target; the one the pointer armed by itself
    // is chosen again for whatever the pointer is over now.
    if (armed && !moveArmed && bar->IsArmedByPlayer())
        bar->UpdateArmedTarget(px, py);
    else
        bar->UpdateCommands(px, py, 1.0f, false);
}
