// The info bar's status each frame: state bars and icons of persons and vehicles, the
// heart monitor's sounds and strip, the seats' pictures and bars, and the seat clicks
// that let persons out of a vehicle.

#include "infostestutil.h"

#include "Game/actions/EActionLeaveCar.h"
#include "Game/actions/EActionWait.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "net/game/mpinputevents.h"
#include "platform/engine/vrender2d.h"
#include "support/audio/recordedsounds.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using infostest::InfosTest;

// The layout position inside the element's container.
float LocalX(const UIElement* e) {
    // A position is split between x and offsetX, so neither alone says where an element sits; the
    // expected x values in the tests are this sum.
    return e->GetTransform().x + e->GetTransform().offsetX;
}

// Fixture for the status tests: it builds a bar before each test and offers readers that turn the
// bar's elements into plain numbers, colours and strings. The usual order in a test is Refresh to
// choose the shown object, then UpdateStatus to bring bars, icons and sounds up to date, then the
// readers.
class InfoStatusTest : public InfosTest {
protected:
    void SetUp() override {
        InfosTest::SetUp();
        // Build creates the bar from the files present at that moment. A test that writes its own
        // portraits must therefore destroy this bar and call Build again.
        Build();
    }
    // The main state bar: its fill (height / 80) and the local top that keeps its bottom
    // edge at 180.
    float MainFill() {
        // Reading the fill also checks the geometry. For a fill of 0.6 the height is 48, so the
        // top has to be 132 for the bottom edge to stay at 180; a bar that shrank from the wrong
        // end fails here even if its height is right.
        auto* state = In<UIStaticBitmap>("selection", "selstate");
        const UITransform& t = state->GetTransform();
        EXPECT_FLOAT_EQ(t.y + t.offsetY + t.height, 180.0f);
        return t.height / 80.0f;
    }
    // Same scale of 80 as the main bar, but without the check of the bottom edge.
    float LinkedFill() { return In<UIStaticBitmap>("info", "selstate")->GetTransform().height / 80.0f; }
    std::vector<int> MainColour() {
        return Rgba(In<UIStaticBitmap>("selection", "selstate")->GetImageColor());
    }
    std::vector<int> LinkedColour() { return Rgba(In<UIStaticBitmap>("info", "selstate")->GetImageColor()); }
    // The tooltip belongs to the selectable "transprtw", while the two pictures shown or hidden
    // are the separate elements "transprtwon" and "transprtwoff".
    std::string Tooltip(const char* container) {
        return In<UISelectable>(container, "transprtw")->GetTooltip().ToNarrow().GetText();
    }
    // Turns the recorded requests into "operation file", or the bare operation when there is no
    // file, as with "StopSampleLocal". The list grows over the whole test until sounds.Clear(), so
    // the expected vectors hold the full history since then and prove order as well as content.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const auto& r : sounds.Requests())
            out.push_back(r.operation +
                          (r.file.IsEmpty() ? "" : " " + std::string(r.file.ToNarrow().GetText())));
        return out;
    }
    // Joins the pictures of the four button states in the fixed order normal, highlighted,
    // pressed, disabled. A button without a disabled picture gives a string that ends in "|".
    std::string Images(UIGeneralButton* b) {
        std::string out;
        for (int s : {UISelectable::kNormal, UISelectable::kHighlighted, UISelectable::kPressed,
                      UISelectable::kDisabled})
            out += (out.empty() ? "" : "|") + Name(b->GetStateLook(s).image);
        return out;
    }

    // A member of the fixture, so it exists before SetUp builds the bar and outlives the test
    // body.
    audiotest::RecordedSounds sounds;
};

// Red, green, blue and alpha from 0 to 255, in the form that Rgba returns, so they compare
// directly with the colour readers.
const std::vector<int> kGreen{0, 255, 0, 255}, kRed{255, 0, 0, 255}, kOrange{255, 127, 0, 255},
    kBlack{0, 0, 0, 255};

// Runs one table of persons through the main state bar, the dead and transport icons and the
// contamination icon. A row sets all inputs itself, so the result does not lean on the row before
// it.
TEST_F(InfoStatusTest, PersonStateBarsAndIcons) {
    // The pictures are written on the mod side, which is why the table expects paths beginning
    // with "mod:".
    for (const char* kind : {"atomic", "biologic", "chemical"})
        ModWrite(std::string("Textures/contam_") + kind + ".dds", uitest::MakeDds(4, 4));
    struct Case {
        const char* name;
        int lifeState;
        bool classified, revival, canBark;
        float health, maxHealth, life, maxLife;
        // The order follows the indexes 0, 1 and 2 of mContaminated, which is not the order in
        // which the icon is chosen.
        uint8_t atomic, chemical, biological;
        float fill;
        std::vector<int> colour;
        bool dead, transportOn, transportOff;
        const char* contam; // "" hidden
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Healthy persons fill by health, 600 / 1000 = 0.6, and injured ones by life, 300 / 1000 =
    // 0.3. A maximum of 0 leaves 0.5 as it is. Dying with revival at -15 gives half a bar, while
    // dying without it and both dead rows give a full black one. Transport turns on at 750 of 1000
    // if nothing contaminates the person; the dog gets neither transport icon. With two
    // contaminations atomic wins over biological, and biological over chemical.
    const Case cases[] = {
        {"healthy", 0, true, false, false, 600, 1000, 1000, 1000, 0, 0, 0, 0.6f, kGreen, false, false, false,
         ""},
        {"healthy, max 0", 0, true, false, false, 0.5f, 0, 1000, 1000, 0, 0, 0, 0.5f, kGreen, false, false,
         false, ""},
        {"healthy, NaN", 0, true, false, false, nan, 1000, 1000, 1000, 0, 0, 0, 0.0f, kGreen, false, false,
         false, ""},
        {"injured", 1, true, false, false, 0, 1000, 300, 1000, 0, 0, 0, 0.3f, kRed, false, false, true, ""},
        {"injured at 75 %", 1, true, false, false, 0, 1000, 750, 1000, 0, 0, 0, 0.75f, kRed, false, true,
         false, ""},
        {"75 % contaminated", 1, true, false, false, 0, 1000, 750, 1000, 0, 1, 0, 0.75f, kRed, false, false,
         true, "mod:Textures/contam_chemical.dds"},
        {"dying, revival", 2, true, true, false, 0, 1000, -15, 100, 0, 0, 0, 0.5f, kOrange, false, false,
         true, ""},
        {"dying", 2, true, false, false, 0, 1000, -15, 100, 0, 0, 0, 1.0f, kBlack, false, false, false, ""},
        {"dead", 3, true, false, false, 0, 1000, -30, 100, 1, 0, 1, 1.0f, kBlack, true, false, false,
         "mod:Textures/contam_atomic.dds"},
        {"dead, revival", 3, true, true, false, 0, 1000, -30, 100, 0, 0, 0, 1.0f, kBlack, false, false, false,
         ""},
        {"injured dog", 1, true, false, true, 0, 1000, 900, 1000, 0, 1, 1, 0.9f, kRed, false, false, false,
         "mod:Textures/contam_biologic.dds"},
    };
    EPrototypePerson* proto = PersonProto(u"civ");
    int id = 10;
    for (const Case& c : cases) {
        // A new person with a new id for each row, so no state of an earlier row is carried along.
        EPerson* p = AddPerson(proto, id++);
        p->mLifeState = c.lifeState;
        p->mStatusFlag = c.classified;
        p->mRevival = c.revival;
        p->GetRole()->mCanBark = c.canBark;
        p->mHealth = c.health;
        p->mMaxHealth = c.maxHealth;
        p->mLife = c.life;
        p->mMaxLife = c.maxLife;
        p->mContaminated[0] = c.atomic;
        p->mContaminated[1] = c.chemical;
        p->mContaminated[2] = c.biological;
        // Refresh picks the person and UpdateStatus reads the values, so the fields must be filled
        // before both calls.
        bar->Refresh(p);
        bar->UpdateStatus();
        EXPECT_TRUE(Shown("selection", "selstate")) << c.name;
        // A NaN fill would fail this comparison whatever the tolerance, so the NaN row proves that
        // the bar turns it into a real 0.
        EXPECT_NEAR(MainFill(), c.fill, 1e-5f) << c.name;
        EXPECT_EQ(MainColour(), c.colour) << c.name;
        EXPECT_EQ(Shown("selection", "dead"), c.dead) << c.name;
        EXPECT_EQ(Shown("selection", "transprtwon"), c.transportOn) << c.name;
        EXPECT_EQ(Shown("selection", "transprtwoff"), c.transportOff) << c.name;
        // With neither icon shown the table says nothing about the tooltip, so it is left
        // unchecked.
        if (c.transportOn || c.transportOff) {
            EXPECT_EQ(Tooltip("selection"),
                      c.transportOn ? "ID_TOOLTIP_TRANSPRTW" : "ID_TOOLTIP_NO_TRANSPRTW")
                << c.name;
        }
        EXPECT_EQ(Shown("selection", "contam"), *c.contam != 0) << c.name;
        if (*c.contam) {
            EXPECT_EQ(Picture("selection", "contam"), c.contam) << c.name;
            // 10 is the place of the icon while no hazard icon stands beside it.
            EXPECT_FLOAT_EQ(LocalX(In<UIElement>("selection", "contam")), 10.0f) << c.name;
        }
    }
}

// Counterpart to the position of 10 in the table test: with "transprhc" visible the contamination
// icon has to move 60 to the right.
TEST_F(InfoStatusTest, ContaminationIconMovesBesideAShownHazardIcon) {
    EPerson* p = AddPerson(PersonProto(u"civ"), 10);
    p->mStatusFlag = 1;
    p->mContaminated[1] = 1;
    bar->Refresh(p);
    // Shown by hand after Refresh, so the test depends on nothing but the icon's visibility at the
    // moment UpdateStatus places its neighbour.
    In<UIElement>("selection", "transprhc")->Show();
    bar->UpdateStatus();
    EXPECT_FLOAT_EQ(LocalX(In<UIElement>("selection", "contam")), 70.0f);
}

// Three persons without the classified flag. Being unclassified is not enough for the text: the
// person must also be a victim and not a squad member.
TEST_F(InfoStatusTest, UnclassifiedVictimShowsOnlyThatItIsUnknown) {
    EPerson* p = AddPerson(PersonProto(u"civ"), 10);
    // mStatusFlag is deliberately left alone here; setting it would bring up the red state bar
    // instead of the text.
    p->mLifeState = EPerson::kInjured;
    bar->Refresh(p);
    bar->UpdateStatus();
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString("ID_VICTIM_UNKNOWN"));
    EXPECT_FALSE(Shown("selection", "selstate"));
    // Healthy and unclassified: nothing at all; a squad member is never "unknown".
    EPerson* q = AddPerson(PersonProto(u"civ2"), 11);
    bar->Refresh(q);
    bar->UpdateStatus();
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString(""));
    EPerson* s = AddPerson(PersonProto(u"sq", EPerson::kRoleSquad), 12);
    s->mLifeState = EPerson::kInjured;
    bar->Refresh(s);
    bar->UpdateStatus();
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString(""));
}

// Follows one treatment through heartbeat, time limit, flat line, recovery and end. The treated
// person's mLife selects the sound: above 0 the heartbeat, at 0 the flat line.
TEST_F(InfoStatusTest, HeartMonitorSoundsFollowThePatientsVitalValue) {
    float now = 0.0f;
    // The bar takes its time from this function. It captures the local variable by reference, so
    // assigning to now is all it takes to move the clock.
    CSw3Infos::GetNeighbours().gameTime = [&] { return now; };
    EPerson* medic = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 10);
    medic->mStatusFlag = 1;
    EPerson* patient = AddPerson(PersonProto(u"victim"), 11);
    patient->mStatusFlag = 1;
    patient->mLifeState = EPerson::kInjured;
    patient->mLife = 400.0f;
    // The link goes by the patient's id, 11, and not by a pointer.
    medic->SetTreatTarget(11);
    bar->Refresh(medic);
    const std::string beat = "PlaySample2dLocal mod:Audio/FX/misc/72_ecg_heartbeat.wav";
    const std::string flat = "PlaySample2dLocal mod:Audio/FX/misc/73_ecg_flatline.wav";

    bar->UpdateStatus();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{beat}));
    // The sample loops, so it would go on forever without the stop request that the bar sends
    // later.
    EXPECT_TRUE(sounds.Requests().back().loop);
    EXPECT_TRUE(bar->IsMonitorHeartbeat());
    now = 5.7f; // not more than 5.7 s yet
    bar->UpdateStatus();
    EXPECT_EQ(Sounds().size(), 1u);
    now = 5.8f;
    bar->UpdateStatus();
    // 5.8 s have passed since the start at 0, which is past the limit, so a single stop follows.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{beat, "StopSampleLocal"}));
    // Stopped after its time, it stays recorded and does not start again.
    now = 20.0f;
    bar->UpdateStatus();
    EXPECT_EQ(Sounds().size(), 2u);
    EXPECT_TRUE(bar->IsMonitorRecorded());
    // The patient's vital value reaches 0: the flat line at once.
    patient->mLife = 0.0f;
    bar->UpdateStatus();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{beat, "StopSampleLocal", flat}));
    EXPECT_FALSE(bar->IsMonitorHeartbeat());
    // Back to a heartbeat before the flat line ended: the flat line stops at once.
    now = 21.0f;
    patient->mLife = 10.0f;
    bar->UpdateStatus();
    // The flat line began at 20 and the recovery comes at 21, well within its time. The stop has
    // to come before the new beat, since both sounds share the one monitor.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{beat, "StopSampleLocal", flat, "StopSampleLocal", beat}));
    // The treatment ends: the sample stops with the next step.
    sounds.Clear();
    medic->ClearTreatTarget();
    bar->UpdateStatus();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"StopSampleLocal"}));
    // The record is dropped as well, unlike after the time limit, so a later treatment can start
    // its sound afresh.
    EXPECT_FALSE(bar->IsMonitorRecorded());
}

// Switching from the medic to a vehicle, to an unclassified person or to nothing must silence the
// monitor, whichever way UpdateStatus takes for that selection.
TEST_F(InfoStatusTest, EveryOtherPathStopsTheMonitor) {
    EPerson* medic = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 10);
    medic->mStatusFlag = 1;
    EPerson* patient = AddPerson(PersonProto(u"victim"), 11);
    patient->mLife = 400.0f;
    medic->SetTreatTarget(11);
    EVehicle* v = AddVehicle(VehicleProto(u"truck"), 12, 4);
    EPerson* unknown = AddPerson(PersonProto(u"civ"), 13);
    // The casts give the three entries one common type, which a braced list in a range loop needs.
    for (EGenericObject* other : {static_cast<EGenericObject*>(v), static_cast<EGenericObject*>(unknown),
                                  static_cast<EGenericObject*>(nullptr)}) {
        bar->Refresh(medic);
        bar->UpdateStatus();
        // Showing the medic again has to restart the monitor in each round. An assertion that ends
        // the test is used, because the stop checked below means nothing if no sound was running.
        ASSERT_TRUE(bar->IsMonitorRecorded());
        sounds.Clear();
        bar->Refresh(other);
        bar->UpdateStatus();
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"StopSampleLocal"}));
        EXPECT_FALSE(bar->IsMonitorRecorded());
    }
}

// Two positions drive the strip: A for the heartbeat, B for the flat line. Both start at -921.6.
// The heartbeat uses two pieces, the first at A and the second at A + 512, and a piece is hidden
// once it lies outside the strip.
TEST_F(InfoStatusTest, MonitorStripMovesAndWraps) {
    EPerson* medic = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 10);
    medic->mStatusFlag = 1;
    EPerson* patient = AddPerson(PersonProto(u"victim"), 11);
    patient->mStatusFlag = 1;
    patient->mLifeState = EPerson::kInjured;
    patient->mLife = 400.0f;
    medic->SetTreatTarget(11);
    bar->Refresh(medic);
    auto* piece0 = In<UIElement>("ekg", "0");
    auto* piece1 = In<UIElement>("ekg", "1");
    // 0.1 s of frame time: -921.6 - 5.5 wraps to -517.5; piece 0 at -517.5 is out, piece 1
    // at -5.5 is in.
    Step(0.1f);
    bar->UpdateStatus();
    EXPECT_NEAR(bar->GetStripA(), -517.5f, 1e-3f);
    EXPECT_TRUE(piece0->IsHidden());
    ASSERT_FALSE(piece1->IsHidden());
    // -517.5 + 512 = -5.5. The first piece, 512 wide, ends at this same point left of 0, which is
    // why it is hidden.
    EXPECT_NEAR(LocalX(piece1), -5.5f, 1e-3f);
    EXPECT_FLOAT_EQ(piece1->GetTransform().width, 512.0f);
    EXPECT_FLOAT_EQ(piece1->GetTransform().height, 72.0f);
    // 2 s more: A -627.5, pieces at -627.5 (out) and -115.5 (in).
    Step(2.0f);
    bar->UpdateStatus();
    EXPECT_NEAR(bar->GetStripA(), -627.5f, 1e-3f);
    EXPECT_TRUE(piece0->IsHidden());
    EXPECT_NEAR(LocalX(piece1), -115.5f, 1e-3f);
    // A closed bar shows no heartbeat pieces.
    bar->CloseNow();
    // No frame time passes, so the strip stays put and the second piece, visible a moment ago, can
    // vanish only because the bar is closed.
    Step(0.0f);
    bar->UpdateStatus();
    EXPECT_TRUE(piece0->IsHidden());
    EXPECT_TRUE(piece1->IsHidden());
    // The flat line: A held at -409.6, piece 0 at B + 512.
    bar->OpenNow();
    patient->mLife = 0.0f;
    Step(0.1f);
    bar->UpdateStatus();
    EXPECT_FLOAT_EQ(bar->GetStripA(), -409.6f);
    // B is read back instead of being compared with a fixed number; the test asks that it stays at
    // or above the lower end and that the piece follows it.
    const float b = bar->GetStripB();
    EXPECT_GE(b, -921.6f);
    EXPECT_FALSE(piece0->IsHidden());
    EXPECT_TRUE(piece1->IsHidden());
    EXPECT_NEAR(LocalX(piece0), b + 512.0f, 1e-3f);
    // Carrying someone instead resets both positions.
    medic->ClearTreatTarget();
    // The same person is now carried instead of treated, so the info side still has a linked
    // person but no monitor.
    medic->mCarriedPersonId = 11;
    bar->UpdateStatus();
    EXPECT_FLOAT_EQ(bar->GetStripA(), -921.6f);
    EXPECT_FLOAT_EQ(bar->GetStripB(), -921.6f);
}

// The carried person appears in the "info" container with a bar and icons of its own, while the
// medic stays the selected person.
TEST_F(InfoStatusTest, LinkedPersonBarAndIcons) {
    EPerson* medic = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 10);
    medic->mStatusFlag = 1;
    EPerson* q = AddPerson(PersonProto(u"victim"), 11);
    medic->mCarriedPersonId = 11;
    struct Case {
        int lifeState;
        bool classified, revival;
        float life;
        float fill;
        std::vector<int> colour;
        bool dead, transportOn;
    };
    // The last row matters most: an injured person who is not classified is drawn like a healthy
    // one, green at 0.25 from health, and not red at 0.8 from life. The first two rows differ in
    // revival alone, which hides the dead icon.
    const Case cases[] = {{3, true, false, -30, 1.0f, kBlack, true, false},
                          {3, true, true, -30, 1.0f, kBlack, false, false},
                          {1, true, false, 800, 0.8f, kRed, false, true},
                          {2, true, true, -15, 0.5f, kOrange, false, false},
                          {0, true, false, 1000, 0.25f, kGreen, false, false},
                          {1, false, false, 800, 0.25f, kGreen, false, false}};
    for (const Case& c : cases) {
        q->mLifeState = c.lifeState;
        q->mStatusFlag = c.classified;
        q->mRevival = c.revival;
        q->mLife = c.life;
        // The injured rows need 1000 so that 800 gives 0.8; the dying row needs 100 so that -15
        // gives half a bar, as in the table of the main bar.
        q->mMaxLife = c.lifeState == 1 ? 1000.0f : 100.0f;
        // The maximum health is left at its default, against which 250 gives the 0.25 of the two
        // green rows.
        q->mHealth = 250.0f;
        bar->Refresh(medic);
        bar->UpdateStatus();
        EXPECT_NEAR(LinkedFill(), c.fill, 1e-5f) << c.lifeState << c.classified;
        EXPECT_EQ(LinkedColour(), c.colour) << c.lifeState << c.classified;
        EXPECT_EQ(Shown("info", "dead"), c.dead) << c.lifeState << c.classified;
        EXPECT_EQ(Shown("info", "transprtwon"), c.transportOn) << c.lifeState << c.classified;
    }
}

// While a squad member repairs, the info side shows the vehicle: its portrait, its name and its
// health.
TEST_F(InfoStatusTest, RepairingShowsTheVehicleAndItsHealth) {
    Write("gui/portraits/car.dds", uitest::MakeDds(4, 4));
    WritePortraits("<portrait prototype=\"car\" big=\"base:gui/portraits/car.dds\" text=\"CAR\"/>");
    // The portraits are read when the bar is built, so the bar from SetUp has to go and a new one
    // take its place after the file is written.
    manager->DestroyElement(bar);
    Build();
    EPerson* tech = AddPerson(PersonProto(u"tech", EPerson::kRoleSquad), 10);
    tech->mStatusFlag = 1;
    EVehicle* car = AddVehicle(VehicleProto(u"car"), 12, 0);
    car->mHealth = 1250.0f;
    car->mMaxHealth = 5000.0f;
    tech->SetRepairTarget(12);
    bar->Refresh(tech);
    bar->UpdateStatus();
    EXPECT_TRUE(Shown("info", "repair"));
    EXPECT_EQ(Picture("info", "selectedinfo"), "base:gui/portraits/car.dds");
    // The portrait's text "CAR" comes back as the text id "ID_NAME_CAR".
    EXPECT_EQ(bar->GetLinkedText().ToNarrow(), BLString("ID_NAME_CAR"));
    // 1250 / 5000 = 0.25.
    EXPECT_NEAR(LinkedFill(), 0.25f, 1e-5f);
    EXPECT_EQ(LinkedColour(), kGreen);
    tech->ClearRepairTarget();
    // No Refresh in between: UpdateStatus alone has to notice that the repair has ended.
    bar->UpdateStatus();
    EXPECT_FALSE(Shown("info", "repair"));
}

// The health bar and the repair icons depend on the vehicle's code as well as its health, so the
// table pairs civil and squad codes with values on both sides of the limits.
TEST_F(InfoStatusTest, VehicleHealthBarsAndRepairIcons) {
    struct Case {
        const char* name;
        int code;
        float health;
        bool wreck;
        float wreckTime;
        float fill;
        std::vector<int> colour;
        bool rep, repOn;
    };
    // For civil vehicles 10 % of 5000 is 500: at or below it the bar is full and red, above it
    // green and by health. Repair is still offered at exactly 500 but not at 499. A wreck's bar
    // runs down with time, 0.6 after 4 s and 0 after 12 s, never below. Squad vehicles stay green
    // even at 400 / 5000 = 0.08. Code 30 is the one row that shows "transrep" without
    // "transrepon".
    const Case cases[] = {
        {"civil at 10 %", 0, 500, false, 0, 1.0f, kRed, true, true},
        {"civil above 10 %", 0, 501, false, 0, 501.0f / 5000.0f, kGreen, true, true},
        {"civil below 10 %", 0, 499, false, 0, 1.0f, kRed, false, false},
        {"civil wreck after 4 s", 26, 0, true, 4, 0.6f, kRed, false, false},
        {"civil wreck after 12 s", 26, 3000, true, 12, 0.0f, kRed, true, true},
        {"civil full", 0, 5000, false, 0, 1.0f, kGreen, false, false},
        {"squad damaged", 4, 3000, false, 0, 0.6f, kGreen, true, true},
        {"historic pumper damaged", 30, 3000, false, 0, 0.6f, kGreen, true, false},
        {"squad nearly lost", 4, 400, false, 0, 0.08f, kGreen, false, false},
    };
    int id = 100;
    for (const Case& c : cases) {
        EVehicle* v = AddVehicle(VehicleProto(u"v"), id++, c.code);
        v->mMaxHealth = 5000.0f;
        v->mHealth = c.health;
        v->mWreck = c.wreck;
        // Set together with mWreck; in the rows that are no wreck it is 0 and the bar follows
        // health.
        v->mWreckTime = c.wreckTime;
        bar->Refresh(v);
        bar->UpdateStatus();
        EXPECT_NEAR(MainFill(), c.fill, 1e-5f) << c.name;
        EXPECT_EQ(MainColour(), c.colour) << c.name;
        EXPECT_EQ(Shown("selection", "transrep"), c.rep) << c.name;
        EXPECT_EQ(Shown("selection", "transrepon"), c.repOn) << c.name;
    }
}

// Fills a vehicle with different occupants and checks, seat by seat, which set of pictures the
// button takes and how the small bar is filled.
TEST_F(InfoStatusTest, SeatPicturesAndBars) {
    for (const char* name :
         {"icon_infobar_on", "icon_infobar_ov", "icon_infobar_cl", "infoscreen_infobar_leer"})
        Write(std::string("gui/Infobar/") + name + ".dds", uitest::MakeDds(4, 4));
    // Same three file names as the generic set, but in the unit's own folder, so the path alone
    // tells which set a seat has used.
    for (const char* name : {"icon_infobar_on", "icon_infobar_ov", "icon_infobar_cl"})
        ModWrite(std::string("units/medic/") + name + ".dds", uitest::MakeDds(4, 4));
    ModWrite("units/personnel/ambulance/030dog leader/icon_dog_infobar_on.dds", uitest::MakeDds(4, 4));
    // "medic" and "crew" get portraits, and the remaining persons have none, so the fallback to
    // generic pictures is covered with and without a portrait.
    WritePortraits("<portrait prototype=\"medic\" big=\"base:gui/px.dds\"/>"
                   "<portrait prototype=\"crew\" text=\"CREW\"/>");
    manager->DestroyElement(bar);
    Build();
    // The portrait of "medic" has no unit folder; give it one as a unit entry would.
    const_cast<CSw3Infos::Portrait*>(bar->FindPortrait(BLWString(u"medic")))->unitFolder =
        BLWString(u"mod:units/medic/");
    const_cast<CSw3Infos::Portrait*>(bar->FindPortrait(BLWString(u"medic")))->tooltipId =
        BLWString(u"ID_TOOLTIP_Medic");
    EVehicle* v = AddVehicle(VehicleProto(u"rtw"), 100, 4);
    v->SetPassengerCapacity(4, true);
    v->SetTransportCapacity(4, true);
    EPerson* medic = AddPerson(PersonProto(u"medic", EPerson::kRoleSquad), 10);
    EPerson* crew = AddPerson(PersonProto(u"crew", EPerson::kRoleSquad), 11);
    EPerson* hurt = AddPerson(PersonProto(u"crew2", EPerson::kRoleSquad), 12);
    hurt->mLifeState = EPerson::kInjured;
    v->AddPassenger(medic);
    v->AddPassenger(crew);
    v->AddPassenger(hurt);
    // Three passengers take slots 0 to 2, and the fourth is written directly, because no person
    // with this id exists to be added.
    v->mPassengers[3] = 999; // a person that no longer exists
    EPerson* dog = AddPerson(PersonProto(u"dog", EPerson::kRoleAnimal, 3), 20);
    dog->GetRole()->mCanBark = true;
    EPerson* victim = AddPerson(PersonProto(u"victim"), 21);
    victim->mLifeState = EPerson::kInjured;
    victim->mStatusFlag = 1;
    victim->mLife = 400.0f;
    victim->mMaxLife = 1000.0f;
    EPerson* unknown = AddPerson(PersonProto(u"victim2"), 22);
    unknown->mLifeState = EPerson::kInjured;
    EPerson* walker = AddPerson(PersonProto(u"walker"), 23);
    walker->mStatusFlag = 1;
    walker->mHealth = 500.0f;
    // The order gives the transport seats used below: 0 the dog, 1 the victim, 2 the unclassified
    // one, 3 the walker.
    for (EPerson* p : {dog, victim, unknown, walker}) v->AddTransport(p);
    bar->Refresh(v);
    bar->UpdateStatus();

    const std::string on = "base:gui/Infobar/icon_infobar_on.dds";
    // Ends in "|" because the generic set has no disabled picture.
    const std::string generic =
        on + "|base:gui/Infobar/icon_infobar_ov.dds|base:gui/Infobar/icon_infobar_cl.dds|";
    EXPECT_EQ(Images(bar->GetSeatButton(false, 0)),
              "mod:units/medic/icon_infobar_on.dds|mod:units/medic/icon_infobar_ov.dds|mod:units/medic/"
              "icon_infobar_cl.dds|");
    EXPECT_EQ(bar->GetSeatButton(false, 0)->GetTooltip().ToNarrow(), BLString("ID_TOOLTIP_Medic"));
    // A portrait without a unit folder is not enough for own pictures, so this seat falls back to
    // the generic set.
    EXPECT_EQ(Images(bar->GetSeatButton(false, 1)), generic);
    // An injured passenger has the same picture in all four states, so the button does not react
    // to the mouse like that of a person who can get out.
    EXPECT_EQ(Images(bar->GetSeatButton(false, 2)), on + "|" + on + "|" + on + "|" + on);
    const std::string empty = "base:gui/Infobar/infoscreen_infobar_leer.dds";
    // The slot is taken by an unknown id, so the seat is drawn as empty: button visible, bar
    // hidden. A seat beyond the capacity of 4 is hidden altogether.
    EXPECT_EQ(Images(bar->GetSeatButton(false, 3)), empty + "|" + empty + "|" + empty + "|" + empty);
    EXPECT_FALSE(bar->GetSeatButton(false, 3)->IsHidden());
    EXPECT_TRUE(bar->GetSeatBar(false, 3)->IsHidden());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(bar->GetSeatBar(false, i)->IsHidden()) << i;
    EXPECT_TRUE(bar->GetSeatButton(false, 4)->IsHidden());
    EXPECT_EQ(bar->GetSeatPerson(false, 4), -1);

    const std::string dogPicture = "mod:units/personnel/ambulance/030dog leader/icon_dog_infobar_on.dds";
    EXPECT_EQ(Images(bar->GetSeatButton(true, 0)),
              dogPicture + "|" + dogPicture + "|" + dogPicture + "|" + dogPicture);
    // The injured victim again gets one picture for all states, while the healthy walker in seat 3
    // has the full set.
    EXPECT_EQ(Images(bar->GetSeatButton(true, 1)), on + "|" + on + "|" + on + "|" + on);
    EXPECT_EQ(Images(bar->GetSeatButton(true, 3)), generic);
    // Transport bars: the injured by vital value in red, the unknown empty and black, the
    // healthy by life in green.
    auto fill = [&](int j) { return bar->GetSeatBar(true, j)->GetTransform().height / 30.0f; };
    EXPECT_NEAR(fill(1), 0.4f, 1e-5f);
    EXPECT_EQ(Rgba(bar->GetSeatBar(true, 1)->GetImageColor()), kRed);
    EXPECT_NEAR(fill(2), 0.0f, 1e-5f);
    EXPECT_EQ(Rgba(bar->GetSeatBar(true, 2)->GetImageColor()), kBlack);
    EXPECT_NEAR(fill(3), 0.5f, 1e-5f);
    EXPECT_EQ(Rgba(bar->GetSeatBar(true, 3)->GetImageColor()), kGreen);
    // At half fill the bar is 15 high. Its bottom edge stays 60 below the top of the info bar, so
    // its own top is at 45.
    EXPECT_FLOAT_EQ(CSw3Infos::ScreenY(bar->GetSeatBar(true, 3)),
                    CSw3Infos::ScreenY(bar) + 30.0f + 30.0f - 15.0f);
}

// --- Seat clicks ---

class SeatClickTest : public InfoStatusTest {
protected:
    // A vehicle of the kind with one passenger and one transported person.
    void Seat(int code) {
        // The ids are fixed at 100, 10 and 11 and appear in the expected strings. A test that
        // calls Seat again removes the previous vehicle first.
        vehicle = AddVehicle(VehicleProto(u"v"), 100, code);
        vehicle->SetPassengerCapacity(1, true);
        vehicle->SetTransportCapacity(1, true);
        passenger = AddPerson(PersonProto(u"crew", EPerson::kRoleSquad), 10);
        transported = AddPerson(PersonProto(u"civ"), 11);
        vehicle->AddPassenger(passenger);
        vehicle->AddTransport(transported);
        bar->Refresh(vehicle);
        bar->UpdateStatus();
        // Whatever seating has left in the action lists is dropped, so that Pushes reports nothing
        // but the effect of a click.
        ClearPushes();
    }
    // A click takes both halves, press and release, and goes to the first seat of the chosen row.
    void Click(bool transport) {
        UIGeneralButton* b = bar->GetSeatButton(transport, 0);
        b->Press(0);
        b->Release(0);
    }
    // The leave actions the occupants run first: "<person> EActionLeaveCar <vehicle>".
    std::vector<std::string> Pushes() {
        // Looks at the first action of each occupant, passenger before transported person. Someone
        // without a list or with another action first adds nothing, since the cast of null or of
        // another type gives null.
        std::vector<std::string> out;
        for (EPerson* p : {passenger, transported}) {
            EActionList* list = p ? p->GetActionList() : nullptr;
            if (auto* leave = dynamic_cast<EActionLeaveCar*>(list ? list->GetFirst() : nullptr))
                out.push_back(std::to_string(p->mID) + " EActionLeaveCar " +
                              std::to_string(leave->mVehicleId));
        }
        return out;
    }
    // Must run between two clicks, or the leave action of the first would still be counted after
    // the second.
    void ClearPushes() {
        for (EPerson* p : {passenger, transported})
            if (p) p->ClearActions();
    }
    // Gives the name of the first action and the word "more" if others follow, which is enough to
    // prove that leaving comes before the rest.
    std::vector<std::string> Actions(EPerson* p) {
        std::vector<std::string> out;
        EActionList* list = p->GetActionList();
        if (EAction* a = list ? list->GetFirst() : nullptr) out.push_back(a->GetName());
        if (p->GetActionCount() > 1) out.push_back("more");
        return out;
    }

    // All three are null until Seat has run and are replaced with each further call.
    EVehicle* vehicle = nullptr;
    EPerson* passenger = nullptr;
    EPerson* transported = nullptr;
};

// Clicks both seats for a range of vehicle codes and checks who may get out on the ground, in the
// air, at a landing stage and as a diver.
TEST_F(SeatClickTest, VehicleKindsThatKeepTheirPassengersIn) {
    struct Case {
        int code;
        bool onGround, atStage, diver;
        bool passengerOut, transportOut;
    };
    // Code 4 lets both out. Code 12 keeps both in, except at a landing stage, and a diver may
    // leave anywhere but takes no transported person along. Codes 16 and 301 let both out on the
    // ground. Codes 16, 22 and 102 keep them in while in the air, and codes 25, 26 and 300 keep
    // them in even on the ground.
    const Case cases[] = {
        {4, true, false, false, true, true},     {12, true, false, false, false, false},
        {12, true, true, false, true, true},     {12, true, false, true, true, false},
        {16, true, false, false, true, true},    {16, false, false, false, false, false},
        {22, false, false, false, false, false}, {102, false, false, false, false, false},
        {301, true, false, false, true, true},   {25, true, false, false, false, false},
        {26, true, false, false, false, false},  {300, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        Seat(c.code);
        // On the ground: the bottom of the box far below any floor; in the air far above.
        vehicle->mBoxMin.z = c.onGround ? -100000.0f : 100000.0f;
        // A landing stage whose radius reaches the vehicle.
        EWaitingPoint* stage = nullptr;
        if (c.atStage) {
            vehicle->SetTransform(VisVector_cl(1000, 1000, 0, 1), VisMatrix3x3_cl());
            // The lower corner keeps -100000 as its z, so the vehicle still counts as being on the
            // ground after it has been given a real extent around (1000, 1000).
            vehicle->ExtendBoundingBox(VisVector_cl(900, 900, -100000), VisVector_cl(1100, 1100, 100));
            scene->get()->GetGrid().RemoveActor(vehicle, true); // filed anew with its box
            scene->get()->GetGrid().AddActor(vehicle);
            stage = static_cast<EWaitingPoint*>(scene->get()->AddActor(new EWaitingPoint(), false));
            stage->mKind = EWaitingPoint::kSmallLandingStage;
            // Centred on the vehicle with a radius of 500, so the whole box of 100 to each side
            // lies inside it.
            stage->mCenter = vehicle->GetLogicalPosition();
            stage->mRadius = stage->mCatchmentRadius = 500.0f;
            stage->Rebuild();
        }
        // Set on the passenger alone, which is why the diver row expects the transported person to
        // stay.
        passenger->GetRole()->mCanDive = c.diver;
        Click(false);
        EXPECT_EQ(!Pushes().empty(), c.passengerOut) << "passenger, kind " << c.code;
        // Without this the passenger's action would make the next check true for the transported
        // person too.
        ClearPushes();
        Click(true);
        EXPECT_EQ(!Pushes().empty(), c.transportOut) << "transport, kind " << c.code;
        if (c.transportOut) {
            // The exact text proves that it was person 11 who left and not the passenger.
            EXPECT_EQ(Pushes(), (std::vector<std::string>{"11 EActionLeaveCar 100"})) << c.code;
        }
        // A stage left behind would let the occupants of the following code 12 row out.
        if (stage) scene->get()->RemoveActor(stage);
        scene->get()->RemoveActor(vehicle);
    }
}

TEST_F(SeatClickTest, PassengerLeavesUnlessLockedOrAPlaceholder) {
    Seat(4);
    Click(false);
    EXPECT_EQ(Pushes(), (std::vector<std::string>{"10 EActionLeaveCar 100"}));
    // Letting someone out does not change the selection: the bar still shows the vehicle.
    EXPECT_EQ(bar->GetShownId(), 100);
    ClearPushes();
    mission->SetInputLock(true);
    Click(false);
    EXPECT_TRUE(Pushes().empty());
    // Unlocked again, so that the placeholder flag is the sole reason for the next refusal.
    mission->SetInputLock(false);
    passenger->mPlaceholder = 1;
    Click(false);
    EXPECT_TRUE(Pushes().empty());
}

// Unlike a passenger, a transported person is given a wait after leaving, and the input lock does
// not hold the click back.
TEST_F(SeatClickTest, TransportedPersonLeavesAndWaitsTenSeconds) {
    Seat(4);
    Click(true);
    EXPECT_EQ(Pushes(), (std::vector<std::string>{"11 EActionLeaveCar 100"}));
    EXPECT_EQ(Actions(transported), (std::vector<std::string>{"EActionLeaveCar", "more"}));
    // The wait is the last action, behind the leave action, so the 10 s begin after the person is
    // out.
    auto* wait = dynamic_cast<EActionWait*>(transported->GetActionList()->GetLast());
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->mDuration, 10.0f);
    // The mission's lock is not asked here.
    mission->SetInputLock(true);
    ClearPushes();
    Click(true);
    EXPECT_EQ(Pushes().size(), 1u);
}

// One reason to stay per row, with a vehicle that lets a plain healthy person out, so a refusal
// can come only from that reason.
TEST_F(SeatClickTest, TransportedPersonsThatStayIn) {
    struct Case {
        const char* name;
        int lifeState;
        bool bark, gangster, placeholder;
    };
    for (const Case& c :
         {Case{"injured", 1, false, false, false}, Case{"dog", 0, true, false, false},
          Case{"gangster", 0, false, true, false}, Case{"placeholder", 0, false, false, true}}) {
        Seat(4);
        transported->mLifeState = c.lifeState;
        transported->GetRole()->mCanBark = c.bark;
        if (c.gangster) transported->SetRole(EPerson::kRoleGangster, false);
        transported->mPlaceholder = c.placeholder;
        Click(true);
        EXPECT_TRUE(Pushes().empty()) << c.name;
        scene->get()->RemoveActor(vehicle);
    }
}

// In this session type a click changes nothing locally. It puts an event for the host in the
// server queue, and that happens only for units of the local player.
TEST_F(SeatClickTest, AClientAsksItsHost) {
    Seat(4);
    game->SetSessionType(6);
    // Person and vehicle get the same owner, here and further down, so the test does not tell
    // which of the two decides.
    passenger->mOwnerPlayer = game->GetLocalPlayerIndex();
    vehicle->mOwnerPlayer = game->GetLocalPlayerIndex();
    Click(false);
    Click(true);
    EXPECT_TRUE(Pushes().empty());
    const auto& queue = game->GetServerQueue();
    // Ends the test on a wrong count, because the next lines index the queue.
    ASSERT_EQ(queue.size(), 2u);
    auto* first = dynamic_cast<MPLeaveCarEvent*>(queue[0].get());
    auto* second = dynamic_cast<MPLeaveCarEvent*>(queue[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetType(), 91);
    EXPECT_EQ(first->mPerson, 10);
    // The event carries the wait along: -1 for a passenger, who gets none in the local case
    // either, and 10 for the transported person, the same time as the local wait action.
    EXPECT_FLOAT_EQ(first->mWait, -1.0f);
    EXPECT_EQ(second->mPerson, 11);
    EXPECT_FLOAT_EQ(second->mWait, 10.0f);
    // Another player's units stay where they are.
    game->ClearServerQueue();
    passenger->mOwnerPlayer = 3;
    vehicle->mOwnerPlayer = 3;
    Click(false);
    Click(true);
    EXPECT_TRUE(game->GetServerQueue().empty());
}

} // namespace

namespace {

// What the renderer is handed: the main state bar of an injured person as a red quad of
// 30 % of its height, standing on its bottom edge.
TEST_F(InfoStatusTest, TheStateBarIsDrawnRedFromItsBottomEdge) {
    EPerson* p = AddPerson(PersonProto(u"civ"), 10);
    p->mStatusFlag = 1;
    p->mLifeState = EPerson::kInjured;
    p->mLife = 300.0f;
    p->mMaxLife = 1000.0f;
    bar->Refresh(p);
    bar->UpdateStatus();
    // Records the draw calls instead of drawing them. Render only hands the bitmaps over, and
    // DrawAll then sends them to this recorder.
    VRecording2DInterface render;
    bar->Render(manager->GetRootTransform(), 0);
    bitmaps->DrawAll(render);
    std::vector<VRecording2DInterface::Call> red;
    for (const auto& c : render.GetCalls())
        if (c.colour.r == 255 && c.colour.g == 0 && c.colour.b == 0) red.push_back(c);
    // Exactly one red call means that the bar is drawn once and that nothing else on the info bar
    // is pure red.
    ASSERT_EQ(red.size(), 1u);
    // 8 wide and 30 % of 80 high; on screen at (390.5, 711): the dialog at (320.5, 555), the
    // bar at (70, 156) in it.
    EXPECT_FLOAT_EQ(red[0].p2.x - red[0].p1.x, 8.0f);
    // 0.3 * 80 = 24.
    EXPECT_FLOAT_EQ(red[0].p2.y - red[0].p1.y, 24.0f);
    UITransform t;
    In<UIStaticBitmap>("selection", "selstate")->GetScreenTransform(t);
    EXPECT_FLOAT_EQ(t.x + t.offsetX, 390.5f);
    // 711 = 555 + 156, and 156 = 180 - 24, so the bar's bottom edge is again at 180 inside the
    // dialog.
    EXPECT_FLOAT_EQ(t.y + t.offsetY, 711.0f);
}

} // namespace
