/*
 * Sets up what a test of the unit info bar needs and offers short ways to read the bar back. The
 * layout and font builders return file contents, and the fixture writes them as files before a
 * test creates the bar, so a test that wants another layout or picture must write it first. The
 * fixture then adds a scene, a game and a mission, in that order, and takes them down in reverse.
 * Prototypes belong to the fixture and have to outlive the scene, whose persons and vehicles were
 * made from raw pointers to them. The lookups go through the bar, so they need one that has been
 * built.
 */
#pragma once
// The unit info bar's tests: its layout written per test (optionally lacking one part), a
// game with a scene and a mission, persons and vehicles made from prototypes in code, a
// font that measures, the pictures the bar names, and the portrait file.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Infos.h"
#include "Game/BaseGameEntity.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/stringtable.h"
#include "support/bytebuilder.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace infostest {

// An EMission with nothing overridden, so the tests run on the base class's own behaviour.
class TestMission : public EMission {};

// ".def" glyphs on a 128 x 256 page, each advancing the same width.
inline std::vector<uint8_t> DefFont(int glyphWidth) {
    // One record per printable character, ten bytes each: the code, then left, top, right and
    // bottom on the page. Cells are 8 wide and 16 high, sixteen to a row, so 'A' (65) sits in
    // column 1 of row 4, at left 8 and top 64. A glyph width above 8 reaches into the neighbouring
    // cell, which changes what is drawn but still gives the wanted measure.
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) {
        const int left = (code % 16) * 8, top = (code / 16) * 16;
        b.U16(uint16_t(code))
            .I16(int16_t(left))
            .I16(int16_t(top))
            .I16(int16_t(left + glyphWidth))
            .I16(int16_t(top + 16));
    }
    return b.bytes;
}

// Ids repeat between the two lists because the selection and the info box each hold icons of their
// own. The info box has no "transrep" and no "transrepon", so a lookup of those there finds
// nothing.
inline const char* const kSelectionIcons[] = {"dead",         "contam",      "transprtwon",
                                              "transprtwoff", "transprhcon", "transprhcoff",
                                              "transprhc",    "transrep",    "transrepon"};
inline const char* const kInfoIcons[] = {"dead",         "transprtwon", "transprhcon", "transprtwoff",
                                         "transprhcoff", "transprhc",   "contam"};

// The bar's layout with one id left out (or none). The state bars stand 80 high with
// their bottom edge at y 180 of their container; the seats' bars likewise at y 60.
inline std::string InfobarLayout(const std::string& without = "") {
    // The comparison is exact, and the default empty string equals no id, so nothing is dropped.
    // Leaving out "seat3" removes that button but not "seat3state". An id that occurs in several
    // boxes, such as "selstate" or "transprtw", goes from all of them at once.
    auto keep = [&](const std::string& id) { return without != id; };
    auto bitmap = [&](const std::string& id, const std::string& place = "width=\"10\" height=\"10\"") {
        return keep(id) ? "<StaticBitmap id=\"" + id + "\" " + place + " image=\"base:gui/px.dds\"/>"
                        : std::string();
    };
    auto button = [&](const std::string& id, const std::string& place = "width=\"10\" height=\"10\"") {
        return keep(id)
                   ? "<Button id=\"" + id + "\" " + place + "><normal image=\"base:gui/px.dds\"/></Button>"
                   : std::string();
    };
    auto seats = [&](const std::string& box) {
        // A left out box turns into one without an id, so its children stay in the tree and the
        // closing tag still has its partner. Only the lookup by the box's name fails then.
        std::string xml =
            keep(box) ? "<Box id=\"" + box + "\" x=\"100\" y=\"0\" width=\"280\" height=\"100\">" : "<Box>";
        // Seats stand 20 apart: seat 11 starts at 220 and ends at 238, inside the box's 280.
        // Passengers and transports use the same seat ids, so a seat is only unique together with
        // its box.
        for (int i = 0; i < 12; ++i) {
            const std::string x = std::to_string(20 * i);
            xml += button("seat" + std::to_string(i), "x=\"" + x + "\" y=\"0\" width=\"18\" height=\"20\"");
            xml += bitmap("seat" + std::to_string(i) + "state",
                          "x=\"" + x + "\" y=\"30\" width=\"4\" height=\"30\"");
        }
        return xml + "</Box>";
    };
    std::string xml = "<dialog id=\"Infobar\" version=\"1\"><Box id=\"bar\" width=\"383\" height=\"213\">";
    xml += button("btnHelp") + button("btnOpen") + button("btnClose");
    // These two boxes vanish with their tags instead of staying as nameless ones, so each closing
    // tag below repeats the condition of its opening tag. With one of them left out, the text line
    // moves up into the next box around it.
    if (keep("boxInfoText_outer"))
        xml += "<Box id=\"boxInfoText_outer\" x=\"10\" y=\"190\" width=\"100\" height=\"20\">";
    if (keep("boxInfoText")) xml += "<Box id=\"boxInfoText\" width=\"400\" height=\"20\">";
    if (keep("Infotext"))
        xml += "<StaticText id=\"Infotext\" font=\"base:Fonts/t\" width=\"-1\" height=\"16\"/>";
    if (keep("boxInfoText")) xml += "</Box>";
    if (keep("boxInfoText_outer")) xml += "</Box>";
    xml += bitmap("bg", "width=\"383\" height=\"213\"");
    xml += keep("dlg") ? "<Box id=\"dlg\" width=\"383\" height=\"213\">" : "<Box>";
    xml += keep("selection") ? "<Box id=\"selection\" width=\"100\" height=\"200\">" : "<Box>";
    xml += bitmap("selected", "width=\"64\" height=\"64\"") +
           bitmap("selstate", "x=\"70\" y=\"100\" width=\"8\" height=\"80\"");
    for (const char* id : kSelectionIcons) xml += bitmap(id);
    xml += button("transprtw");
    xml += "</Box>";
    xml += seats("passengers") + seats("transports");
    xml += keep("info") ? "<Box id=\"info\" x=\"100\" y=\"100\" width=\"200\" height=\"200\">" : "<Box>";
    xml += bitmap("selectedinfo", "width=\"64\" height=\"64\"") + bitmap("repair");
    xml += keep("ekg") ? "<Box id=\"ekg\" width=\"200\" height=\"72\">" : "<Box>";
    xml += bitmap("0") + bitmap("1") + "</Box>";
    xml += bitmap("selstate", "x=\"70\" y=\"100\" width=\"8\" height=\"80\"");
    for (const char* id : kInfoIcons) xml += bitmap(id);
    xml += button("transprtw");
    // Closes info, dlg and bar. All three were opened whatever was left out, so the count is
    // fixed.
    xml += "</Box></Box></Box></dialog>";
    return xml;
}

class InfosTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        // Registered only when not found, since the type manager may still know the type from an
        // earlier test in the same process.
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        objecttest::SetFlat(0.0f);
        SetPhysicsRaycast(&objecttest::GroundRay);
        ECommandManager::CreateInstance();
        mod = std::make_unique<scenetest::TempMod>();
        // Pictures named on "mod:" are searched there as well.
        Vision::File.GetDiskManager().AddDataDirectory(mod->Path("").string());
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", DefFont(8));
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        for (const char* picture : {"civil_male", "civil_female", "civil_vehicle"})
            Write(std::string("gui/Infobar/") + picture + ".dds", uitest::MakeDds(4, 4));
        Write("gui/infobar/infobar.xml", InfobarLayout());
        GetStringTable()->Clear();
        // The neighbours are static and would carry over from one test to the next, so they are
        // emptied here and again in TearDown.
        CSw3Infos::GetNeighbours() = {};
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        mission = std::make_unique<TestMission>();
    }
    void TearDown() override {
        CSw3Infos::GetNeighbours() = {};
        // Destroyed through the manager while scene, game and mission still stand. The pointer is
        // null when a test built no bar.
        if (bar) manager->DestroyElement(bar);
        bar = nullptr;
        mission.reset();
        game.reset();
        scene.reset();
        // Only after the scene is gone, because its actors were constructed with pointers to these
        // prototypes.
        personPrototypes.clear();
        vehiclePrototypes.clear();
        mod.reset();
        GetStringTable()->Clear();
        ECommandManager::DestroyInstance();
        SetPhysicsRaycast(nullptr);
        GuiTest::TearDown();
    }

    // The bar built, attached and open (or closed).
    CSw3Infos* Build(bool open = true) {
        // Meant to be called once in a test, as TearDown destroys only the bar stored last. A
        // closed bar is opened first as well, so it differs from an open one in nothing but the
        // closing.
        bar = new CSw3Infos();
        bar->Open();
        if (!open) bar->CloseNow();
        return bar;
    }
    EPrototypePerson* PersonProto(const char16_t* name, int role = EPerson::kRoleCivilian, int gender = 0) {
        // The name goes into the path too, so "medic" becomes mod:Prototypes/Persons/medic.q4p and
        // differently named persons have different paths. No file is written for it.
        BLWString path(u"mod:Prototypes/Persons/");
        path += name;
        path += u".q4p";
        auto p = std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(name), path, EPrototype::New{});
        p->mRole = role;
        p->mGender = gender;
        personPrototypes.push_back(std::move(p));
        return personPrototypes.back().get();
    }
    EPrototypeVehicle* VehicleProto(const char16_t* name) {
        // All vehicle prototypes share this one path and are told apart by name only.
        auto p = std::make_unique<EPrototypeVehicle>(
            BLWString(u""), BLWString(name), BLWString(u"mod:Prototypes/Vehicles/v.q4p"), EPrototype::New{});
        vehiclePrototypes.push_back(std::move(p));
        return vehiclePrototypes.back().get();
    }
    EPerson* AddPerson(EPrototypePerson* prototype, int32_t id) {
        auto* p = new EPerson(prototype, false);
        // The id is set before the scene receives the actor, so it is added under that id.
        p->mID = id;
        return static_cast<EPerson*>(scene->get()->AddActor(p, false));
    }
    EVehicle* AddVehicle(EPrototypeVehicle* prototype, int32_t id, int code) {
        auto* v = new EVehicle(prototype, false);
        v->mID = id;
        // The type code too is in place before the vehicle enters the scene.
        v->SetVehicleType(code);
        return static_cast<EVehicle*>(scene->get()->AddActor(v, false));
    }
    // Bytes into a file below "mod:", its folders made.
    void ModWrite(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = mod->Path(relative);
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the path cache is dropped.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        os::InvalidatePathCache();
    }
    void WritePortraits(const std::string& body) {
        mod->Write("Specs/portraits.xml", "<?xml version=\"1.0\"?><portraits>" + body + "</portraits>");
    }
    template <typename T>
    T* In(const char* container, const char* id) {
        // Searching inside a named container is what separates ids that occur more than once, such
        // as "seat0" or "selstate". The result is null when the container is missing, the element
        // is missing, or it has another type.
        auto* c = dynamic_cast<UIContainer*>(bar->FindById(container));
        return c ? dynamic_cast<T*>(c->FindById(id)) : nullptr;
    }
    template <typename T>
    T* Find(const char* id) {
        // Searches the whole bar, so it suits ids that occur once. For a repeated id use the
        // lookup by container.
        return dynamic_cast<T*>(bar->FindById(id));
    }
    bool Shown(const char* container, const char* id) {
        // A missing element counts as not shown, so a false alone does not prove that the element
        // exists and is hidden.
        UIElement* e = In<UIElement>(container, id);
        return e && !e->IsHidden();
    }
    static std::string Name(const Bitmap* b) { return b ? b->GetName().ToNarrow().GetText() : ""; }
    std::string Picture(const char* container, const char* id) {
        // The element must exist and be a bitmap, as it is used without a check. One that has no
        // picture set gives an empty string.
        return Name(In<UIStaticBitmap>(container, id)->GetBitmap());
    }
    std::string Line() {
        UIStaticText* t = Find<UIStaticText>("Infotext");
        // The marker keeps a hidden line distinct from a visible empty one.
        return t->IsHidden() ? "<hidden>" : t->GetText().ToNarrow().GetText();
    }
    // As integers, so one comparison covers all four channels and a failure prints them as
    // numbers.
    static std::vector<int> Rgba(const UIColor& c) { return {c.r, c.g, c.b, c.a}; }

    CSw3Infos* bar = nullptr;
    std::unique_ptr<scenetest::TempMod> mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<TestMission> mission;
    // The vectors own the prototypes through pointers, so an address handed out stays valid when
    // more are added.
    std::vector<std::unique_ptr<EPrototypePerson>> personPrototypes;
    std::vector<std::unique_ptr<EPrototypeVehicle>> vehiclePrototypes;
};

} // namespace infostest
