// The unit info bar: building (and refusing a layout that lacks a part), the portrait
// table, opening and the closing countdown, what each kind of object shows, the info
// line and its scroll, following the selection, the seat clicks and the two looks.

#include "infostestutil.h"

#include "Game/actions/pendingpush.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/infopanel.h"
#include "net/game/mpinputevents.h"
#include "re_dodeziz/variable.h"

#include <filesystem>

// While this is on, Update takes the shown object from the scene's selection. Tests that drive the
// bar through SetSelection or Refresh switch it off, or the next Update would replace what they
// set. It is a global that outlives the test, so they switch it on again at the end.
extern BLVariable q4_poll_selinfo;

namespace {

using infostest::InfosTest;

TEST_F(InfosTest, BuildsCentredSlideClosedBelowTheScreen) {
    Build();
    ASSERT_TRUE(bar->IsAttached());
    EXPECT_STREQ(bar->GetClassName(), "CSw3Infos");
    EXPECT_EQ(bar->GetMode(), CSw3Dialog::kModeSlide);
    // The closed place differs from the open one in y alone: the x offset is 0 and the y offset is
    // 155, which takes 555 to 710.
    EXPECT_FLOAT_EQ(bar->GetBaseX(), 320.5f);
    EXPECT_FLOAT_EQ(bar->GetBaseY(), 555.0f);
    EXPECT_FLOAT_EQ(bar->GetBaseX() + bar->GetSlideOffsetX(), 320.5f);
    EXPECT_FLOAT_EQ(bar->GetBaseY() + bar->GetSlideOffsetY(), 710.0f);
    EXPECT_FLOAT_EQ(bar->GetDuration(), 0.15f);
    EXPECT_TRUE(Find<UIElement>("btnClose")->IsHidden());
    EXPECT_FALSE(Shown("selection", "selected"));
    for (const char* id : infostest::kSelectionIcons) EXPECT_FALSE(Shown("selection", id)) << id;
    for (const char* id : infostest::kInfoIcons) EXPECT_FALSE(Shown("info", id)) << id;
    EXPECT_FALSE(Shown("info", "selstate"));
    EXPECT_FALSE(Shown("ekg", "0"));
    EXPECT_FALSE(Shown("ekg", "1"));
    EXPECT_TRUE(Find<UIElement>("transports")->IsHidden());
    EXPECT_FALSE(Shown("passengers", "seat0"));
    EXPECT_FALSE(Shown("transports", "seat11state"));
    EXPECT_EQ(bar->GetScrollState(), 0);
    EXPECT_FLOAT_EQ(bar->GetAutoCloseCountdown(), 4.0f);
}

// Two ways to fail, told apart by the console's last line: no layout file at all, and a layout
// that lacks one element, which is named in the message. Create is called directly so that its
// result can be checked.
TEST_F(InfosTest, RefusesAMissingOrIncompleteLayout) {
    std::filesystem::remove(root / "gui/infobar/infobar.xml");
    auto* made = new CSw3Infos();
    GetConsole()->Clear();
    EXPECT_FALSE(made->Create());
    ASSERT_FALSE(ConsoleLines().empty());
    EXPECT_EQ(ConsoleLines().back(), "?infobar.xml failed");
    manager->DestroyElement(made);

    for (const char* without :
         {"btnHelp", "dlg", "selection", "selstate", "transprtw", "seat11", "seat3state", "transports",
          "info", "ekg", "1", "Infotext", "boxInfoText_outer", "transrepon"}) {
        // The layout is written anew in each round with one other id missing. The console is
        // cleared too, so that its last line comes from this Create and not from the round before.
        Write("gui/infobar/infobar.xml", infostest::InfobarLayout(without));
        GetConsole()->Clear();
        made = new CSw3Infos();
        EXPECT_FALSE(made->Create()) << without;
        ASSERT_FALSE(ConsoleLines().empty()) << without;
        EXPECT_EQ(ConsoleLines().back(), std::string("?CSw3Infos: missing element '") + without + "'");
        // A refused bar answers every call without touching anything.
        made->Refresh(nullptr);
        made->SetSelection(nullptr, true);
        made->Update();
        made->SetNormalLook();
        manager->DestroyElement(made);
    }
}

// Follows entries of the portrait file into the table, through the unit catalogue. The entry's
// unit is looked up there without regard to case, and the unit found supplies the folder for the
// picture and the id for the tooltip.
TEST_F(InfosTest, PortraitTableFromTheFile) {
    // Units of the catalogue the entries name.
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    auto personnel = std::make_unique<EPersonnelUnit>();
    personnel->mId = BLWString(u"Medic");
    personnel->mFolder = BLWString(u"base:units/medic/");
    auto vehicle = std::make_unique<EVehicleUnit>();
    vehicle->mId = BLWString(u"Ambulance");
    vehicle->mFolder = BLWString(u"base:units/ambulance/");
    auto equipment = std::make_unique<EEquipmentUnit>();
    equipment->mId = BLWString(u"Extinguisher");
    equipment->mFolder = BLWString(u"base:units/extinguisher/");
    // A vehicle unit of the same name as a personnel unit: personnel comes first.
    auto twin = std::make_unique<EVehicleUnit>();
    // If vehicles were searched before personnel, the entry medic01 would come out with the folder
    // base:units/twin/ and fail the comparison below.
    twin->mId = BLWString(u"Medic");
    twin->mFolder = BLWString(u"base:units/twin/");
    catalogue->mPersonnel.push_back(std::move(personnel));
    catalogue->mVehicles.push_back(std::move(vehicle));
    catalogue->mVehicles.push_back(std::move(twin));
    catalogue->mEquipment.push_back(std::move(equipment));
    Write("units/medic/big_face.dds", uitest::MakeDds(4, 4));
    Write("units/ambulance/big.dds", uitest::MakeDds(4, 4));
    Write("gui/portraits/plain.dds", uitest::MakeDds(4, 4));

    // Eight entries leave six: one has no key and one repeats medic01 in capitals. A short "big"
    // value is added to the file name in the unit's folder, so "face" gives big_face.dds, and
    // without the attribute it is big.dds. A value that is already a full path is taken as it
    // stands.
    WritePortraits("<portrait unit=\"Medic\" big=\"face\"/>" // no key: skipped
                   "<portrait prototype=\"medic01\" unit=\"Medic\" big=\"face\" text=\"DOC\"/>"
                   "<portrait prototype=\"MEDIC01\" unit=\"Ambulance\"/>" // same key: ignored
                   "<portrait prototype=\"amb\" unit=\"Ambulance\"/>"
                   "<portrait prototype=\"ext\" unit=\"extinguisher\" big=\"base:gui/portraits/plain.dds\"/>"
                   "<portrait prototype=\"loose\" big=\"base:gui/portraits/plain.dds\"/>"
                   "<portrait prototype=\"nothing\" unit=\"Nobody\" big=\"face\"/>"
                   "<portrait prototype=\"bare\"/>");
    Build();
    struct Case {
        const char* key;
        const char* picture; // "" none
        const char* nameId;
        const char* tooltipId;
        const char* folder;
    };
    // The name id comes from the entry's text, or else from its unit as the entry spells it, while
    // the tooltip uses the catalogue's spelling: "extinguisher" gives ID_NAME_extinguisher but
    // ID_TOOLTIP_Extinguisher. An unknown unit still gives a name, but no tooltip, folder or
    // picture.
    const Case cases[] = {
        {"medic01", "base:units/medic/big_face.dds", "ID_NAME_DOC", "ID_TOOLTIP_Medic", "base:units/medic/"},
        {"Medic01", "base:units/medic/big_face.dds", "ID_NAME_DOC", "ID_TOOLTIP_Medic", "base:units/medic/"},
        {"amb", "base:units/ambulance/big.dds", "ID_NAME_Ambulance", "ID_TOOLTIP_Ambulance",
         "base:units/ambulance/"},
        {"ext", "base:gui/portraits/plain.dds", "ID_NAME_extinguisher", "ID_TOOLTIP_Extinguisher",
         "base:units/extinguisher/"},
        {"loose", "base:gui/portraits/plain.dds", "", "", ""},
        {"nothing", "", "ID_NAME_Nobody", "", ""},
        {"bare", "", "", "", ""},
    };
    EXPECT_EQ(bar->GetPortraitCount(), 6);
    for (const Case& c : cases) {
        const CSw3Infos::Portrait* p = bar->FindPortrait(BLWString(c.key));
        ASSERT_NE(p, nullptr) << c.key;
        EXPECT_EQ(Name(p->picture), c.picture) << c.key;
        EXPECT_EQ(Name(p->secondPicture), c.picture) << c.key;
        // Both pictures come from the same file yet must be two separate objects. Entries without
        // a picture are left out of this check, since both pointers are then null and equal.
        if (p->picture) {
            EXPECT_NE(p->picture, p->secondPicture) << c.key;
        }
        EXPECT_EQ(p->nameId.ToNarrow(), BLString(c.nameId)) << c.key;
        EXPECT_EQ(p->tooltipId.ToNarrow(), BLString(c.tooltipId)) << c.key;
        EXPECT_EQ(p->unitFolder.ToNarrow(), BLString(c.folder)) << c.key;
    }
    EXPECT_EQ(bar->FindPortrait(BLWString(u"other")), nullptr);
    // The catalogue is reached through a global function and may be used by later tests, so
    // exactly what was added is taken off again: one personnel unit, two vehicles and one piece of
    // equipment.
    catalogue->mPersonnel.pop_back();
    catalogue->mVehicles.pop_back();
    catalogue->mVehicles.pop_back();
    catalogue->mEquipment.pop_back();
}

TEST_F(InfosTest, MissingOrBrokenPortraitFileLeavesAnEmptyTableAndTheFallbacks) {
    for (const char* body : {"", "<portraits><portrait prototype=\"x\"", "\xff\xfe garbage"}) {
        // The empty body stands for no file: nothing is written in that round. The other two write
        // a file that breaks off inside a tag and one that is not XML.
        if (*body) mod->Write("Specs/portraits.xml", body);
        Build();
        EXPECT_EQ(bar->GetPortraitCount(), 0) << body;
        // The fallback pictures still show: a man without a portrait.
        EPerson* p = AddPerson(PersonProto(u"civ", EPerson::kRoleCivilian, 0), 10);
        bar->Refresh(p);
        EXPECT_EQ(Picture("selection", "selected"), "base:gui/Infobar/civil_male.dds") << body;
        // The next round adds a person with the same id 10 and builds a new bar, so both the
        // person and the bar have to go first.
        scene->get()->RemoveActor(p);
        manager->DestroyElement(bar);
        bar = nullptr;
    }
}

// The keys are all different, so no entry may be dropped as a repeat. Comparing every entry with
// all earlier ones would take about 50 million comparisons for 10000 entries. Nothing here
// measures time; a slow load would show as a slow test. The capital P in the lookup also checks
// that case is ignored in a large table.
TEST_F(InfosTest, ManyPortraitEntriesLoadLinearly) {
    std::string body;
    for (int i = 0; i < 10000; ++i) body += "<portrait prototype=\"p" + std::to_string(i) + "\" text=\"T\"/>";
    WritePortraits(body);
    Build();
    EXPECT_EQ(bar->GetPortraitCount(), 10000);
    EXPECT_NE(bar->FindPortrait(BLWString(u"P9999")), nullptr);
}

TEST_F(InfosTest, SelectionOpensAndTheEmptyBarClosesAfterFourSeconds) {
    q4_poll_selinfo.SetBool(false);
    EPerson* p = AddPerson(PersonProto(u"civ"), 10);
    Build(false);
    ASSERT_FALSE(bar->IsOpen());
    bar->SetSelection(p, false);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_FALSE(bar->IsAutoClosing());
    EXPECT_TRUE(Find<UIElement>("btnOpen")->IsHidden());
    EXPECT_FALSE(Find<UIElement>("btnClose")->IsHidden());
    EXPECT_EQ(bar->GetShownId(), 10);

    // Nothing selected: the countdown starts and runs out after 4 s of frame time.
    bar->SetSelection(nullptr, false);
    // An empty selection does not close the bar at once. It starts the countdown from the full 4
    // seconds, and Update takes the frame time off it.
    EXPECT_TRUE(bar->IsAutoClosing());
    EXPECT_FLOAT_EQ(bar->GetAutoCloseCountdown(), 4.0f);
    // 31 frames of 0.125 s leave 0.125 s, the 32nd leaves exactly 0, and the 33rd goes below 0 and
    // closes the bar. The step is a power of two, so the subtractions are exact and the test can
    // stand right on the limit.
    for (int i = 0; i < 31; ++i) {
        Step(0.125f);
        bar->Update();
    }
    EXPECT_TRUE(bar->IsOpen()); // 3.875 s
    Step(0.125f);
    bar->Update(); // exactly 4 s: not below 0 yet
    EXPECT_TRUE(bar->IsOpen());
    Step(0.125f);
    bar->Update();
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_FALSE(bar->IsAutoClosing());
    // Closing also sets the countdown back to 4 s, ready for the next empty selection.
    EXPECT_FLOAT_EQ(bar->GetAutoCloseCountdown(), 4.0f);
    q4_poll_selinfo.SetBool(true);
}

// Two things stop the countdown without resetting it: an object in the bar and a mission whose
// input is locked.
TEST_F(InfosTest, AShownObjectHoldsTheCountdownAndALockedMissionSkipsIt) {
    q4_poll_selinfo.SetBool(false);
    EPerson* p = AddPerson(PersonProto(u"civ"), 10);
    Build();
    bar->SetSelection(nullptr, false);
    Step(2.0f);
    bar->Update();
    EXPECT_FLOAT_EQ(bar->GetAutoCloseCountdown(), 2.0f);
    // Selected again before it ran out: nothing counts while the object is shown.
    bar->SetSelection(p, true);
    // Ten seconds pass here, far more than the 2 s left, and the value must not move.
    for (int i = 0; i < 10; ++i) {
        Step(1.0f);
        bar->Update();
    }
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_FLOAT_EQ(bar->GetAutoCloseCountdown(), 2.0f);
    // The object leaves: the countdown goes on from where it was.
    bar->Refresh(nullptr);
    // Refresh with no object empties the bar without starting the countdown afresh, so 2 s remain.
    // Under the lock, another ten seconds must not close it.
    mission->SetInputLock(true);
    for (int i = 0; i < 10; ++i) {
        Step(1.0f);
        bar->Update();
    }
    EXPECT_TRUE(bar->IsOpen());
    mission->SetInputLock(false);
    // From the 2 s that were left, this step takes 1.5 and leaves 0.5; the next second brings it
    // below 0 and the bar closes.
    Step(1.5f);
    bar->Update();
    Step(1.0f);
    bar->Update();
    EXPECT_FALSE(bar->IsOpen());
    q4_poll_selinfo.SetBool(true);
}

// Toggle(true) shuts the bar and Toggle(false) opens it. The open and close buttons do the same
// through their release, and whichever of them does not apply is hidden.
TEST_F(InfosTest, ToggleAndSlideButtons) {
    Build();
    bar->Toggle(true);
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_FALSE(Find<UIElement>("btnOpen")->IsHidden());
    // A fixed mission result keeps it shut.
    mission->SetForcedResult(2);
    bar->Toggle(false);
    EXPECT_FALSE(bar->IsOpen());
    Find<UIGeneralButton>("btnOpen")->Release(0);
    EXPECT_FALSE(bar->IsOpen());
    mission->SetForcedResult(0);
    Find<UIGeneralButton>("btnOpen")->Release(0);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_TRUE(Find<UIElement>("btnOpen")->IsHidden());
    Find<UIGeneralButton>("btnClose")->Release(0);
    EXPECT_FALSE(bar->IsOpen());
}

TEST_F(InfosTest, VehiclesShowPortraitOrFallbackAndTheirSeats) {
    Write("gui/portraits/rtw.dds", uitest::MakeDds(4, 4));
    WritePortraits("<portrait prototype=\"rtw\" big=\"base:gui/portraits/rtw.dds\" text=\"RTW\"/>");
    Build();
    struct Case {
        const char16_t* prototype;
        int code;
        const char* picture;
        const char* name;
    };
    // The portrait table comes first. Without an entry, codes 0 and 26 fall back to the civil
    // vehicle picture and code 5 shows none. One bar goes through all the cases, so the truck,
    // coming last, also proves that the taxi's picture does not stay behind.
    const Case cases[] = {{u"rtw", 4, "base:gui/portraits/rtw.dds", "ID_NAME_RTW"},
                          {u"car", 0, "base:gui/Infobar/civil_vehicle.dds", ""},
                          {u"taxi", 26, "base:gui/Infobar/civil_vehicle.dds", ""},
                          {u"truck", 5, "", ""}};
    int id = 100;
    for (const Case& c : cases) {
        EVehicle* v = AddVehicle(VehicleProto(c.prototype), id++, c.code);
        bar->Refresh(v);
        EXPECT_EQ(Shown("selection", "selected"), *c.picture != 0) << c.code;
        if (*c.picture) {
            EXPECT_EQ(Picture("selection", "selected"), c.picture) << c.code;
        }
        EXPECT_EQ(bar->GetNameText().ToNarrow(), BLString(c.name)) << c.code;
        EXPECT_FALSE(Find<UIElement>("transports")->IsHidden());
        EXPECT_TRUE(Find<UIElement>("info")->IsHidden());
    }
}

// One passenger more than the bar has seats for: the thirteenth is left out, and asking for seat
// 12 gives -1.
TEST_F(InfosTest, TwelveOfThirteenPassengersGetSeatsWithHealthBars) {
    Build();
    EVehicle* v = AddVehicle(VehicleProto(u"bus"), 100, 4);
    v->SetPassengerCapacity(13, true);
    v->SetTransportCapacity(2, true);
    EPrototypePerson* proto = PersonProto(u"crew", EPerson::kRoleSquad);
    // Health runs through 0, 250, 500, 750 and 1000 of 1000 and then starts over, so the seats
    // cover every quarter from empty to full.
    for (int i = 0; i < 13; ++i) {
        EPerson* p = AddPerson(proto, 200 + i);
        p->mHealth = 250.0f * float(i % 5);
        p->mMaxHealth = 1000.0f;
        ASSERT_TRUE(v->AddPassenger(p));
    }
    EPerson* healthy = AddPerson(proto, 300);
    EPerson* hurt = AddPerson(proto, 301);
    hurt->mLifeState = EPerson::kInjured;
    hurt->mHealth = 500.0f;
    v->AddTransport(healthy);
    v->AddTransport(hurt);
    bar->Refresh(v);
    bar->UpdateStatus(); // records the seats' persons
    bar->Refresh(v);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(bar->GetSeatPerson(false, i), 200 + i);
        EXPECT_FALSE(bar->GetSeatButton(false, i)->IsHidden()) << i;
        UIStaticBitmap* state = bar->GetSeatBar(false, i);
        ASSERT_FALSE(state->IsHidden()) << i;
        // Full height 30, bottom edge at the bar's screen y + 30.
        const float h = 30.0f * 0.25f * float(i % 5);
        EXPECT_FLOAT_EQ(state->GetTransform().height, h) << i;
        // The passengers' box stands at y 0 in the bar, the bars at y 30 in the box.
        EXPECT_FLOAT_EQ(CSw3Infos::ScreenY(state), CSw3Infos::ScreenY(bar) + 30.0f + 30.0f - h) << i;
    }
    EXPECT_EQ(bar->GetSeatPerson(false, 12), -1);
    // The transported persons' bars show their state by colour: green for the one left as it was
    // created, red for the injured one.
    EXPECT_EQ(Rgba(bar->GetSeatBar(true, 0)->GetImageColor()), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Rgba(bar->GetSeatBar(true, 1)->GetImageColor()), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_TRUE(bar->GetSeatButton(true, 2)->IsHidden());
}

// Three persons give an empty bar: a passenger sitting in a vehicle, one whose holder is a
// vehicle, and an animal. The shown id is then -1 and each part of the bar is hidden.
TEST_F(InfosTest, PersonsThatShowAnEmptyBar) {
    Build();
    EPrototypePerson* proto = PersonProto(u"civ");
    EVehicle* v = AddVehicle(VehicleProto(u"car"), 100, 0);
    v->SetPassengerCapacity(1, true);
    EPerson* seated = AddPerson(proto, 10);
    v->AddPassenger(seated);
    EPerson* heldByObject = AddPerson(proto, 11);
    heldByObject->mHolderId = 100;
    EPerson* animal = AddPerson(PersonProto(u"cat", EPerson::kRoleAnimal, 3), 12);
    for (EPerson* p : {seated, heldByObject, animal}) {
        bar->Refresh(p);
        EXPECT_EQ(bar->GetShownId(), -1) << p->mID;
        EXPECT_TRUE(Find<UIElement>("info")->IsHidden()) << p->mID;
        EXPECT_TRUE(Find<UIElement>("transports")->IsHidden()) << p->mID;
        EXPECT_FALSE(Shown("selection", "selected")) << p->mID;
    }
    // Held by a person: the carrier is shown.
    EPerson* carrier = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 13);
    EPerson* carried = AddPerson(proto, 14);
    // The holder id decides by what it points at. 13 is a person, so the bar shows that carrier in
    // place of the carried one; 100 above is a vehicle and gave nothing.
    carried->mHolderId = 13;
    bar->Refresh(carried);
    EXPECT_EQ(bar->GetShownId(), carrier->mID);
}

// With a led dog, the bar looks for the person's prototype name with "_dog" added, so "handler"
// becomes "handler_dog" and both picture and name change.
TEST_F(InfosTest, PersonPortraitDogKeyAndGenderFallbacks) {
    Write("gui/portraits/handler.dds", uitest::MakeDds(4, 4));
    Write("gui/portraits/handlerdog.dds", uitest::MakeDds(4, 4));
    WritePortraits(
        "<portrait prototype=\"handler\" big=\"base:gui/portraits/handler.dds\" text=\"H\"/>"
        "<portrait prototype=\"handler_dog\" big=\"base:gui/portraits/handlerdog.dds\" text=\"HD\"/>"
        "<portrait prototype=\"nopic\" text=\"NP\"/>");
    Build();
    EPerson* handler = AddPerson(PersonProto(u"handler", EPerson::kRoleSquad), 10);
    bar->Refresh(handler);
    EXPECT_EQ(Picture("selection", "selected"), "base:gui/portraits/handler.dds");
    EXPECT_EQ(bar->GetNameText().ToNarrow(), BLString("ID_NAME_H"));
    EPerson* dog = AddPerson(PersonProto(u"dog", EPerson::kRoleAnimal, 3), 11);
    // The test's dog is an animal that can bark, and the handler refers to it by its object id.
    // Both are set before the next Refresh, which reads them.
    dog->GetRole()->mCanBark = true;
    handler->mLedObjectId = 11;
    bar->Refresh(handler);
    EXPECT_EQ(Picture("selection", "selected"), "base:gui/portraits/handlerdog.dds");
    EXPECT_EQ(bar->GetNameText().ToNarrow(), BLString("ID_NAME_HD"));

    struct Case {
        const char16_t* prototype;
        int gender;
        const char* picture;
        const char* name;
    };
    // Without a portrait picture the gender chooses: 1 gives the female picture, 0 and 2 the male
    // one, 3 none. Picture and name are settled separately, so "nopic" takes its name from the
    // table and its picture from the gender.
    const Case cases[] = {{u"man", 0, "base:gui/Infobar/civil_male.dds", ""},
                          {u"woman", 1, "base:gui/Infobar/civil_female.dds", ""},
                          {u"child", 2, "base:gui/Infobar/civil_male.dds", ""},
                          {u"other", 3, "", ""},
                          {u"nopic", 1, "base:gui/Infobar/civil_female.dds", "ID_NAME_NP"}};
    int id = 20;
    for (const Case& c : cases) {
        EPerson* p = AddPerson(PersonProto(c.prototype, EPerson::kRoleCivilian, c.gender), id++);
        // An old name is put in first. A Refresh that merely skipped persons without a name would
        // leave ID_OLD standing and fail the check.
        bar->SetNameText(BLWString(u"ID_OLD"));
        bar->Refresh(p);
        EXPECT_EQ(Shown("selection", "selected"), *c.picture != 0) << c.gender;
        if (*c.picture) {
            EXPECT_EQ(Picture("selection", "selected"), c.picture) << c.gender;
        }
        EXPECT_EQ(bar->GetNameText().ToNarrow(), BLString(c.name)) << c.gender;
        EXPECT_FALSE(Find<UIElement>("info")->IsHidden());
    }
}

// What a squad member holds is shown through the portrait table, under a fixed key for each known
// piece of equipment.
TEST_F(InfosTest, SquadMemberShowsItsEquipmentAsLinkedObject) {
    std::string body;
    for (const char* key : {"FIREEXTINGUISHER", "FIREEXTINGUISHER_HISTORIC", "SHEARS", "FIREAXE",
                            "FIREAXE_HISTORIC", "GLOVES", "GLOVES_HISTORIC", "BARRIERTAPE", "MEGAPHONE"}) {
        Write(std::string("gui/portraits/") + key + ".dds", uitest::MakeDds(4, 4));
        body += std::string("<portrait prototype=\"") + key + "\" big=\"base:gui/portraits/" + key +
                ".dds\" text=\"" + key + "\"/>";
    }
    WritePortraits(body);
    Build();
    EPerson* p = AddPerson(PersonProto(u"ff", EPerson::kRoleSquad), 10);
    struct Case {
        int32_t equipment;
        bool historic;
        const char* key; // "" none
    };
    // The whole value is compared, not single bits: 3 is extinguisher (1) and shears (2) together
    // and matches neither. Historic mode changes the key for the extinguisher, the axe and the
    // gloves, while the shears keep theirs.
    const Case cases[] = {{1, false, "FIREEXTINGUISHER"},
                          {1, true, "FIREEXTINGUISHER_HISTORIC"},
                          {2, true, "SHEARS"},
                          {512, false, "FIREAXE"},
                          {512, true, "FIREAXE_HISTORIC"},
                          {2097152, false, "GLOVES"},
                          {2097152, true, "GLOVES_HISTORIC"},
                          {16777216, false, "BARRIERTAPE"},
                          {16384, false, "MEGAPHONE"},
                          {8, false, ""},
                          {3, false, ""},
                          {0, false, ""}};
    for (const Case& c : cases) {
        game->SetHistoricMode(c.historic);
        p->mEquipment = c.equipment;
        bar->Refresh(p);
        EXPECT_EQ(Shown("info", "selectedinfo"), *c.key != 0) << c.equipment;
        if (*c.key) {
            EXPECT_EQ(Picture("info", "selectedinfo"), std::string("base:gui/portraits/") + c.key + ".dds")
                << c.equipment;
        }
        EXPECT_EQ(bar->GetLinkedText().ToNarrow(),
                  BLString(*c.key ? (std::string("ID_NAME_") + c.key).c_str() : ""))
            << c.equipment;
    }
    game->SetHistoricMode(false);
}

// Goes through the things a squad member can be busy with, one after the other on the same bar.
// The previous link is cleared before the next is set, so each Refresh has a single one to show.
TEST_F(InfosTest, SquadMemberShowsWhomItCarriesTreatsOrRepairs) {
    Write("gui/portraits/victim.dds", uitest::MakeDds(4, 4));
    Write("gui/portraits/car.dds", uitest::MakeDds(4, 4));
    WritePortraits("<portrait prototype=\"victim\" big=\"base:gui/portraits/victim.dds\" text=\"V\"/>"
                   "<portrait prototype=\"car\" big=\"base:gui/portraits/car.dds\" text=\"CAR\"/>");
    Build();
    EPerson* medic = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 10);
    EPerson* victim = AddPerson(PersonProto(u"victim", EPerson::kRoleCivilian, 1), 11);
    EVehicle* car = AddVehicle(VehicleProto(u"car"), 12, 0);

    // Carrying an unclassified person.
    medic->mCarriedPersonId = 11;
    // The picture of an unclassified person is shown, but the name is held back behind
    // ID_NOT_CLASSIFIED and there is no state bar.
    bar->Refresh(medic);
    EXPECT_EQ(bar->GetLinkedPersonId(), 11);
    EXPECT_EQ(Picture("info", "selectedinfo"), "base:gui/portraits/victim.dds");
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString("ID_NOT_CLASSIFIED"));
    EXPECT_FALSE(Shown("info", "selstate"));
    // Classified: its name and its state bar.
    victim->mStatusFlag = 1;
    bar->Refresh(medic);
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString("ID_NAME_V"));
    EXPECT_TRUE(Shown("info", "selstate"));

    // Treating: the patient with the heart monitor.
    medic->mCarriedPersonId = -1;
    medic->SetTreatTarget(11);
    // The patient's life picks one of two monitor pictures: "1" while it is above 0, as with 300
    // here, and "0" when it has reached 0. The other must be hidden each time, since both stand in
    // the same box.
    victim->mLife = 300.0f;
    bar->Refresh(medic);
    EXPECT_EQ(bar->GetLinkedPersonId(), 11);
    EXPECT_TRUE(Shown("info", "ekg"));
    EXPECT_TRUE(Shown("ekg", "1"));
    EXPECT_FALSE(Shown("ekg", "0"));
    victim->mLife = 0.0f;
    bar->Refresh(medic);
    EXPECT_TRUE(Shown("ekg", "0"));
    EXPECT_FALSE(Shown("ekg", "1"));

    // Repairing: the vehicle.
    medic->ClearTreatTarget();
    medic->SetRepairTarget(12);
    // A vehicle under repair has its own id in the bar, so the linked person has to go back to -1
    // although the same picture and text are used.
    bar->Refresh(medic);
    EXPECT_EQ(bar->GetLinkedPersonId(), -1);
    EXPECT_EQ(bar->GetRepairedVehicleId(), car->mID);
    EXPECT_EQ(Picture("info", "selectedinfo"), "base:gui/portraits/car.dds");
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString("ID_NAME_CAR"));
    EXPECT_TRUE(Shown("info", "selstate"));

    // What no longer exists is skipped.
    medic->SetRepairTarget(999);
    bar->Refresh(medic);
    EXPECT_FALSE(Shown("info", "selectedinfo"));
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString(""));
}

// The owner's name needs two conditions: a session that is not single player, and an owner other
// than the local player. The test changes one at a time.
TEST_F(InfosTest, AnotherPlayersObjectNamesItsOwner) {
    Write("gui/portraits/ff.dds", uitest::MakeDds(4, 4));
    WritePortraits("<portrait prototype=\"ff\" big=\"base:gui/portraits/ff.dds\" text=\"FF\"/>");
    GetStringTable()->Add(u"ID_NAME_FF", u"Firefighter");
    Build();
    EPerson* p = AddPerson(PersonProto(u"ff", EPerson::kRoleSquad), 10);
    p->mOwnerPlayer = 2;
    game->SetPlayerName(2, u"Kim");
    bar->Refresh(p);
    EXPECT_EQ(bar->GetOwnerText().ToNarrow(), BLString("")); // single player
    game->SetSessionType(3);
    bar->Refresh(p);
    EXPECT_EQ(bar->GetOwnerText().ToNarrow(), BLString("Kim"));
    // The name is an id that the string table translates, while the player's name goes into the
    // brackets as it is.
    EXPECT_EQ(Line(), "Firefighter (Kim)");
    p->mOwnerPlayer = game->GetLocalPlayerIndex();
    bar->Refresh(p);
    EXPECT_EQ(bar->GetOwnerText().ToNarrow(), BLString(""));
    EXPECT_EQ(Line(), "Firefighter");
}

// Separators belong to the joints, not to the parts: " - " stands between two parts that are both
// there, and a missing name leaves no dash at the front. The line is hidden when all four parts
// are empty.
TEST_F(InfosTest, InfoLineJoinsItsParts) {
    GetStringTable()->Add(u"ID_N", u"Name");
    GetStringTable()->Add(u"ID_D", u"Detail");
    GetStringTable()->Add(u"ID_L", u"Linked");
    Build();
    EXPECT_EQ(Line(), "<hidden>");
    bar->SetNameText(BLWString(u"ID_N"));
    bar->SetOwnerText(BLWString(u"Kim"));
    bar->SetDetailText("ID_D");
    EXPECT_EQ(Line(), "Name (Kim) - Detail");
    bar->ClearNameText();
    bar->ClearOwnerText();
    bar->SetLinkedText(BLWString(u"ID_L"));
    EXPECT_EQ(Line(), "Detail - Linked");
    bar->ClearDetailText();
    EXPECT_EQ(Line(), "Linked");
    bar->ClearLinkedText();
    EXPECT_EQ(Line(), "<hidden>");
    // An owner alone still makes a line.
    bar->SetOwnerText(BLWString(u"Kim"));
    // The space and the brackets come with the owner, so without a name the line begins with the
    // space.
    EXPECT_EQ(Line(), " (Kim)");
}

TEST_F(InfosTest, LongLinesScrollBackAndForth) {
    Build();
    auto* text = Find<UIStaticText>("Infotext");
    auto* frame = Find<UIElement>("boxInfoText");
    auto x = [&] { return frame->GetTransform().x + frame->GetTransform().offsetX; };
    // A short line stands still at 0.
    bar->SetNameText(BLWString(u"short"));
    EXPECT_EQ(bar->GetScrollState(), 0);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    // 40 characters are wider than the 100-unit window.
    bar->SetNameText(BLWString(u"0123456789012345678901234567890123456789"));
    const float overflow = text->MeasureWidth() - 100.0f;
    ASSERT_GT(overflow, 0.0f);
    // The scroll distance is the part of the text that does not fit the 100-unit window plus a
    // margin of 10. State 0 stands still, 1 moves left and 2 moves back right.
    EXPECT_FLOAT_EQ(bar->GetScrollOverflow(), overflow + 10.0f);
    EXPECT_EQ(bar->GetScrollState(), 1);
    // Each rebuild moves it by 5 x the smoothed frame time; an equal value rebuilds nothing.
    Step(2.0f);
    // A frame time of 2 s makes each move 5 x 2 = 10 units. The detail also makes the line longer,
    // so the overflow measured above no longer applies and is read again before the turning points
    // are checked.
    bar->SetDetailText("a");
    EXPECT_FLOAT_EQ(x(), -10.0f);
    // Setting the same text again must not move the line, or its speed would depend on how often
    // callers repeat themselves.
    bar->SetDetailText("a");
    EXPECT_FLOAT_EQ(x(), -10.0f);
    // The owner's clear always rebuilds.
    bar->ClearOwnerText();
    EXPECT_FLOAT_EQ(x(), -20.0f);
    // Past -overflow it turns, past 10 it turns again.
    const float wide = bar->GetScrollOverflow();
    while (bar->GetScrollState() == 1 && x() > -wide - 20.0f) bar->ClearOwnerText();
    // The loops before these checks stop 20 units beyond each turning point. If a turn did not
    // come, the test would fail here and not run forever.
    EXPECT_EQ(bar->GetScrollState(), 2);
    EXPECT_LT(x(), -wide);
    while (bar->GetScrollState() == 2 && x() < 30.0f) bar->ClearOwnerText();
    EXPECT_EQ(bar->GetScrollState(), 1);
    // The line moves in tens, so on the way back x = 10 is not yet past the limit; the turn comes
    // at 20.
    EXPECT_GT(x(), 10.0f);
    // Back to a short line: still again.
    bar->ClearNameText();
    bar->ClearDetailText();
    bar->SetLinkedText(BLWString(u"x"));
    EXPECT_EQ(bar->GetScrollState(), 0);
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

// With polling on, Update shows the first object selected, provided that all selected ones share a
// prototype. Here that is 10 out of 10 and 11.
TEST_F(InfosTest, FollowsTheSelectionOfOnePrototype) {
    Build();
    EPrototypePerson* a = PersonProto(u"a", EPerson::kRoleSquad);
    EPrototypePerson* b = PersonProto(u"b", EPerson::kRoleSquad);
    EPerson* p1 = AddPerson(a, 10);
    EPerson* p2 = AddPerson(a, 11);
    EPerson* p3 = AddPerson(b, 12);
    EScene::Selection* selection = scene->get()->GetSelection();
    selection->Append(p1);
    selection->Append(p2);
    bar->Update();
    EXPECT_EQ(bar->GetShownId(), 10);
    EXPECT_TRUE(bar->IsHelpWorking());
    EXPECT_FALSE(Find<UIGeneralButton>("btnHelp")->IsDisabled());
    // Two prototypes: nothing.
    selection->Append(p3);
    bar->Update();
    EXPECT_EQ(bar->GetShownId(), -1);
    EXPECT_TRUE(Find<UIGeneralButton>("btnHelp")->IsDisabled());
    // Waiting for a vehicle order's target: nothing.
    selection->Remove(static_cast<EGenericObject*>(p3));
    // The selection itself has not changed while a target is awaited, so object 10 comes back as
    // soon as the wait ends.
    game->SetTargetWanted(true);
    bar->Update();
    EXPECT_EQ(bar->GetShownId(), -1);
    game->SetTargetWanted(false);
    bar->Update();
    EXPECT_EQ(bar->GetShownId(), 10);
    // A locked mission disables help.
    mission->SetInputLock(true);
    bar->Update();
    EXPECT_TRUE(Find<UIGeneralButton>("btnHelp")->IsDisabled());
    mission->SetInputLock(false);
    // Without following: help for exactly one controllable unit, nothing refreshed.
    q4_poll_selinfo.SetBool(false);
    // The bar is emptied by hand first. That it stays at -1 after Update shows that nothing is
    // taken from the selection any more, although two objects are still selected.
    bar->Refresh(nullptr);
    bar->Update();
    EXPECT_EQ(bar->GetShownId(), -1);
    EXPECT_TRUE(Find<UIGeneralButton>("btnHelp")->IsDisabled());
    // With two units help is off even though they are of one prototype; taking one away leaves a
    // single unit and turns it on.
    selection->Remove(static_cast<EGenericObject*>(p2));
    bar->Update();
    EXPECT_FALSE(Find<UIGeneralButton>("btnHelp")->IsDisabled());
    q4_poll_selinfo.SetBool(true);
}

// Since all are alike, the comparison cannot stop early and has to go through the whole selection
// in one Update. The first one added, 10, is shown.
TEST_F(InfosTest, TenThousandSelectedObjectsOfOnePrototype) {
    Build();
    EPrototypePerson* a = PersonProto(u"a", EPerson::kRoleSquad);
    EScene::Selection* selection = scene->get()->GetSelection();
    for (int i = 0; i < 10000; ++i) selection->Append(AddPerson(a, 10 + i));
    bar->Update();
    EXPECT_EQ(bar->GetShownId(), 10);
}

TEST_F(InfosTest, HelpButtonOpensTheUnitHelp) {
    Build();
    int opened = 0;
    // The real help window is replaced by a counter. The lambda refers to a local variable, so it
    // may be called only while this test's body is running.
    CSw3Infos::GetNeighbours().openUnitHelp = [&] { ++opened; };
    Find<UIGeneralButton>("btnHelp")->Release(0);
    EXPECT_EQ(opened, 1);
}

// Switches one bar from the normal to the alternative look and checks its buttons, its background
// and the orders' icon files. The state is told by the end of the file name: _over for
// highlighted, _down for pressed, _disabled, and nothing for normal.
TEST_F(InfosTest, LooksSetTheirPictures) {
    for (const char* name :
         {"gui/InfoBar/btn_action-help", "gui/InfoBar/btn_actions-open", "gui/InfoBar/btn_actions-close",
          "gui/2014/button/btn_action-help_2014m01", "gui/2014/button/btn_actions-open_2014m01",
          "gui/2014/button/btn_actions-close_2014m01"})
        for (const char* state : {"", "_over", "_down", "_disabled"})
            Write(std::string(name) + state + ".dds", uitest::MakeDds(4, 4));
    Write("gui/infobar/ui_actions.dds", uitest::MakeDds(4, 4));
    Write("gui/2014/background/ui_actions_2014m01.dds", uitest::MakeDds(4, 4));
    // The orders' icon files (a missing one would be replaced by the missing picture).
    for (const char* name : {"gui/InfoBar/btn_action-GetAxe", "gui/Icons/Commands/btn_action-GetExtinguisher",
                             "gui/InfoBar/btn_action-GetGloves", "gui/2014/button/btn_action-GetAxe_2014m01",
                             "gui/2014/button/btn_action-GetExtinguisher_2014m01",
                             "gui/2014/button/btn_action-GetGloves_2014m01"})
        for (const char* state : {"", "_over", "_down", "_disabled"})
            Write(std::string(name) + state + ".dds", uitest::MakeDds(4, 4));
    // The looks also change the icon paths of these orders, and the helper below uses what
    // FindCommand returns without a check, so the orders have to be registered before it is
    // called.
    for (const char* c : {"GetAxe", "GetExtinguisher", "GetGloves"}) (new ECommand(c))->Init();
    Build();
    auto state = [&](const char* id, int s) {
        return Name(Find<UIGeneralButton>(id)->GetStateLook(s).image);
    };
    auto icon = [](const char* c) {
        return std::string(ECommandManager::GetInstance()
                               ->FindCommand(c)
                               ->mIconFiles[ECommand::kIconNormal]
                               .ToNarrow()
                               .GetText());
    };
    bar->SetNormalLook();
    EXPECT_EQ(state("btnHelp", UISelectable::kNormal), "base:gui/InfoBar/btn_action-help.dds");
    EXPECT_EQ(state("btnOpen", UISelectable::kHighlighted), "base:gui/InfoBar/btn_actions-open_over.dds");
    EXPECT_EQ(state("btnClose", UISelectable::kDisabled), "base:gui/InfoBar/btn_actions-close_disabled.dds");
    EXPECT_EQ(Name(Find<UIStaticBitmap>("bg")->GetBitmap()), "base:gui/infobar/ui_actions.dds");
    EXPECT_EQ(icon("GetAxe"), "base:gui/InfoBar/btn_action-GetAxe.dds");
    // The extinguisher's normal icon lies in a different folder from the other two. In the
    // alternative look all three come from the same one, with _2014m01 added to the name.
    EXPECT_EQ(icon("GetExtinguisher"), "base:gui/Icons/Commands/btn_action-GetExtinguisher.dds");
    EXPECT_EQ(icon("GetGloves"), "base:gui/InfoBar/btn_action-GetGloves.dds");
    bar->SetAlternativeLook();
    EXPECT_EQ(state("btnHelp", UISelectable::kPressed),
              "base:gui/2014/button/btn_action-help_2014m01_down.dds");
    EXPECT_EQ(state("btnOpen", UISelectable::kNormal), "base:gui/2014/button/btn_actions-open_2014m01.dds");
    EXPECT_EQ(Name(Find<UIStaticBitmap>("bg")->GetBitmap()),
              "base:gui/2014/background/ui_actions_2014m01.dds");
    EXPECT_EQ(icon("GetExtinguisher"), "base:gui/2014/button/btn_action-GetExtinguisher_2014m01.dds");
    EXPECT_EQ(icon("GetGloves"), "base:gui/2014/button/btn_action-GetGloves_2014m01.dds");
}

TEST_F(InfosTest, TheInterfaceMakesItsInfoBar) {
    ASSERT_NE(SW3Interface::GetSlot(SW3Interface::kInfos), nullptr);
}

} // namespace

namespace {

// A vehicle that becomes a wreck reaches the bar through hooks that name the bar as their owner.
// The bar answers for the vehicle it shows and ignores others.
TEST_F(InfosTest, AWreckedVehicleTheBarShowsClearsItThroughTheGamesHooks) {
    q4_poll_selinfo.SetBool(false);
    Build();
    EVehicle* shown = AddVehicle(VehicleProto(u"rtw"), 100, 4);
    EVehicle* other = AddVehicle(VehicleProto(u"lf"), 101, 3);
    ASSERT_EQ(GetInfoPanelHooks().owner, bar);
    bar->SetSelection(shown, false);
    ASSERT_EQ(bar->GetShownId(), 100);
    ClearInfoPanelFor(other);
    EXPECT_EQ(bar->GetShownId(), 100) << "another vehicle leaves the bar alone";
    // The wreck has the effect of an empty selection: the shown id is -1 and the bar begins its
    // countdown, though it does not close at once.
    shown->MakeWreck();
    EXPECT_EQ(bar->GetShownId(), -1);
    EXPECT_TRUE(bar->IsAutoClosing());
    // Destroying the bar must also empty the hooks. They are global, and a vehicle wrecked later
    // would otherwise call into a bar that is gone.
    manager->DestroyElement(bar);
    bar = nullptr;
    EXPECT_EQ(GetInfoPanelHooks().owner, nullptr) << "the hooks go with the bar";
    EXPECT_FALSE(GetInfoPanelHooks().setSelection);
    q4_poll_selinfo.SetBool(true);
}

} // namespace
