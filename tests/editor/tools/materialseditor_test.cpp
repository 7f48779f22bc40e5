// The fire materials table in the running editor: new and duplicated materials under free
// names, renaming that refuses a taken or empty name, values typed into the cells, and the
// materials file written, read back and written again unchanged.

#include "../framework/editor_scene_fixture.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/material.h"
#include "editor/tools/materialseditor.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XMenu.h"
#include "platform/os/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Drives the materials table by handing its controls' events straight to the tool, then compares
// three places that must agree: the scene's material table, the cells of the list and the XML file
// in the mod folder. SetUp finds the tool through the Edit menu and puts one known material, Wood,
// into the scene. A test opens the table before it looks for rows, since opening fills the list.
// Row numbers hold only until the list is refilled or a row goes, so tests look them up again by
// name. Wood points at a record of the scene and ends with a delete or a load.
class MaterialsEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        mod.MakeDir("Specs");
        materials = nullptr;
        // The tool is the listener of one of the menu's items, so every slot is tried. A slot may
        // hold no item, and other items have other listeners, which the cast sorts out.
        for (int slot = 0; slot < editor->GetEditMenu()->GetChildSlotCount(); ++slot)
            if (XMenuItem* item = editor->GetEditMenu()->GetItem(slot))
                if (item->GetListener() && dynamic_cast<EMaterialsEditor*>(item->GetListener()))
                    materials = static_cast<EMaterialsEditor*>(item->GetListener());
        // A fatal failure in SetUp makes gtest skip the test's body, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(materials, nullptr) << "the Edit menu opens the table";
        Wood = S().AddMaterial("Wood");
        // The eight numbers all differ, so a value that lands in the wrong column shows up. Force
        // 7 and radius 2 also differ from what a load would derive from a maximum temperature of
        // 600, which is 30 and 6.
        Wood->mCombustion = 300, Wood->mMaxTemp = 600, Wood->mBurnTime = 90, Wood->mChargeTime = 30;
        Wood->mCooling = 3, Wood->mHeatResistance = 1, Wood->mForce = 7, Wood->mForceRadius = 2;
        Wood->mExplode = true;
    }
    // No mouse and no hit test are involved: the event goes directly to the tool, and the result
    // is the tool's own answer.
    bool Click(XElement* sender) {
        const XEvent e = XEvent::Ints(XN_ACTIVATED, sender, 0, 0);
        return materials->OnEvent(&e);
    }
    bool Button(const char* name) { return Click(materials->GetHolder()->FindControl(name)); }
    // Column 0 holds the name, 1 to 8 the numbers and 9 the check box for the explode flag. The
    // result is null where the list has no such row.
    XElement* Cell(int index, int column) {
        XColumnListRow* row = materials->GetList()->GetRowAt(index);
        return row ? row->GetCell(column) : nullptr;
    }
    // Searches the shown cells, not the scene, so -1 means that the list lacks the name even if
    // the table has it.
    int RowOf(const char* name) {
        for (int i = 0; i < materials->GetList()->GetRowCount(); ++i)
            if (Cell(i, 0)->GetText() == BLString(name)) return i;
        return -1;
    }
    // The text is set before the event is sent, because the tool reads it from the cell. SetText
    // goes past the edit box's key filter, so text that cannot be typed gets through as well. The
    // row must exist.
    bool Type(int index, int column, const char* text) {
        XElement* cell = Cell(index, column);
        cell->SetText(text);
        const XEvent e = XEvent::Ints(XN_CHANGED, cell, 0, 0);
        return materials->OnEvent(&e);
    }
    // Walks the scene's own table in its order, which makes it the measure for what the list
    // shows.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (auto* n = S().mMaterials.First(); n; n = S().mMaterials.Next(n))
            names.push_back(n->GetValue()->mName.GetText());
        return names;
    }
    // Does nothing if the table is open already. A failed assertion in here leaves only this
    // helper, not the calling test.
    void Open() {
        if (!materials->IsShown()) ASSERT_TRUE(Click(materials->GetMenuItem()));
        ASSERT_TRUE(materials->IsShown());
    }

    EMaterialsEditor* materials = nullptr;
    EMaterial* Wood = nullptr;
};

// Names are tried from the start each time: Unnamed, then Unnamed1. Once Unnamed is deleted the
// gap is filled first, although Unnamed1 still exists.
TEST_F(MaterialsEditorTest, NewTakesTheFirstFreeUnnamedNameAndWritesTheFile) {
    Open();
    ASSERT_TRUE(Button("New"));
    ASSERT_TRUE(Button("New"));
    EXPECT_NE(S().FindMaterial("Unnamed"), nullptr);
    EXPECT_NE(S().FindMaterial("Unnamed1"), nullptr);
    // New puts its row at the end of the list, so the last index is the row of the second press.
    const int rows = materials->GetList()->GetRowCount();
    EXPECT_EQ(Cell(rows - 1, 0)->GetText(), BLString("Unnamed1"));
    EXPECT_EQ(Cell(rows - 1, 1)->GetText(), BLString("")) << "the other cells wait for the next fill";
    EXPECT_NE(mod.ReadUtf16("Specs/materials.xml").find("Unnamed1"), std::string::npos) << "written at once";
    // Delete works on the chosen row, so the row has to be selected first.
    materials->GetList()->SelectCell(RowOf("Unnamed"), 0);
    ASSERT_TRUE(Button("Delete"));
    EXPECT_EQ(S().FindMaterial("Unnamed"), nullptr);
    // The quotes belong to the search: without them the text would still be found inside Unnamed1,
    // which stays in the file.
    EXPECT_EQ(mod.ReadUtf16("Specs/materials.xml").find("\"Unnamed\""), std::string::npos);
    ASSERT_TRUE(Button("New"));
    EXPECT_NE(S().FindMaterial("Unnamed"), nullptr) << "the freed name again";
    EXPECT_EQ(S().FindMaterial("Unnamed2"), nullptr);
}

TEST_F(MaterialsEditorTest, DuplicatesAreNumberedAndCarryEveryValue) {
    Open();
    materials->GetList()->SelectCell(RowOf("Wood"), 0);
    ASSERT_TRUE(Button("Duplicate"));
    // Wood is looked up and chosen again because the first press refilled the list. The second
    // copy must come from Wood too, not from whatever is selected after the refill.
    materials->GetList()->SelectCell(RowOf("Wood"), 0);
    ASSERT_TRUE(Button("Duplicate"));
    for (const char* name : {"Wood--1", "Wood--2"}) {
        SCOPED_TRACE(name);
        EMaterial* copy = S().FindMaterial(name);
        ASSERT_NE(copy, nullptr);
        // Column 0 is left out since the names must differ, and the flag in column 9 has its own
        // checks below.
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(EMaterialsEditor::Value(*copy, column), EMaterialsEditor::Value(*Wood, column))
                << column;
        EXPECT_TRUE(copy->mExplode);
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << "listed by the refill";
        EXPECT_EQ(Cell(row, 3)->GetText(), BLString("600.0"));
        EXPECT_TRUE(dynamic_cast<XCheckBox*>(Cell(row, 9))->IsChecked());
    }
    // Without a chosen row neither button does anything.
    materials->GetList()->SelectCell(-1, 0);
    // A copy of the names, taken before the presses, so that an added, removed or reordered
    // material would be noticed.
    const std::vector<std::string> before = Names();
    // The press is still answered with true: the tool takes the event and merely leaves the table
    // alone.
    EXPECT_TRUE(Button("Duplicate"));
    EXPECT_TRUE(Button("Delete"));
    EXPECT_EQ(Names(), before);
}

// The steps build on each other with one material. Case is ignored when names are compared, so
// "wood" and "WOOD" both clash with Wood. "hay" after "Hay" is accepted, because a material does
// not clash with itself.
TEST_F(MaterialsEditorTest, ARenameToATakenOrEmptyNameTurnsTheCellRedAndKeepsTheOldName) {
    S().AddMaterial("Straw");
    Open();
    const int row = RowOf("Straw");
    struct Step {
        const char* typed;
        uint32_t colour;
        const char* kept; // the material's name afterwards
    } steps[] = {
        {"wood", EMaterialsEditor::kRefusedColour, "Straw"}, {"", EMaterialsEditor::kRefusedColour, "Straw"},
        {"WOOD", EMaterialsEditor::kRefusedColour, "Straw"}, {"Hay", EMaterialsEditor::kTakenColour, "Hay"},
        {"hay", EMaterialsEditor::kTakenColour, "hay"},
    };
    // The record is fetched once and the row index is used throughout: a rename changes the record
    // in place and does not move its row.
    EMaterial* straw = materials->RowMaterial(row);
    ASSERT_NE(straw, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        EXPECT_TRUE(Type(row, 0, step.typed));
        EXPECT_EQ(Cell(row, 0)->GetTextColor(), step.colour);
        EXPECT_EQ(straw->mName, BLString(step.kept));
        // The lookup goes by name, so a rename must also refile the record. Changing the name
        // alone would leave it findable only under the old one.
        EXPECT_EQ(S().FindMaterial(step.kept), straw) << "filed under its name";
    }
    EXPECT_EQ(S().FindMaterial("Straw"), nullptr);
    EXPECT_EQ(Wood->mName, BLString("Wood"));
}

TEST_F(MaterialsEditorTest, ValueCellsTakeNumbersThroughTheToolkitsFilterAndTheCheckCellTheFlag) {
    Open();
    const int row = RowOf("Wood");
    EXPECT_TRUE(Type(row, 2, "45"));
    EXPECT_EQ(Wood->mBurnTime, 45.0f);
    // The text reaches the tool although the keyboard could not enter it. It reads as 0 and
    // replaces the former radius of 2 instead of being ignored.
    EXPECT_TRUE(Type(row, 8, "abc"));
    EXPECT_EQ(Wood->mForceRadius, 0.0f) << "not a number";
    // The toolkit's edit box lets no '.' or '-' be typed: typed values are whole.
    auto* cell = dynamic_cast<XEditBox*>(Cell(row, 1));
    ASSERT_NE(cell, nullptr);
    cell->SetText("12");
    // The cursor goes behind "12" so that accepted characters are appended: '.' and '-' are
    // dropped, '5' stays, which gives "125".
    cell->SetCursor(2);
    for (int ch : {'.', '-', '5'}) {
        // Goes to the edit box itself, as the filter sits in its input handling and not in the
        // tool.
        const XEvent typed = XEvent::Ints(XI_CHAR, cell, ch, 0);
        cell->OnInput(&typed);
    }
    EXPECT_EQ(cell->GetText(), BLString("125"));
    auto* explode = dynamic_cast<XCheckBox*>(Cell(row, 9));
    ASSERT_NE(explode, nullptr);
    // The box is switched first and the event sent after, because the tool takes the new flag from
    // the box.
    explode->SetChecked(false);
    EXPECT_TRUE(Click(explode));
    EXPECT_FALSE(Wood->mExplode);
    // A refill after closing shows the values as stored.
    const XEvent close = XEvent::Ints(XN_CLOSE, materials->GetHolder()->GetDialog(), 0, 0);
    EXPECT_TRUE(materials->OnEvent(&close));
    EXPECT_FALSE(materials->IsShown());
    // Written directly to the record while the table is closed, so only a refill on opening can
    // bring 2.5 into the cell.
    Wood->mCooling = 2.5f;
    Open();
    EXPECT_EQ(Cell(RowOf("Wood"), 5)->GetText(), BLString("2.5"));
    // Typed as "45", shown as "45.0": the refill formats the stored number and does not keep the
    // typed text.
    EXPECT_EQ(Cell(RowOf("Wood"), 2)->GetText(), BLString("45.0"));
    EXPECT_FALSE(dynamic_cast<XCheckBox*>(Cell(RowOf("Wood"), 9))->IsChecked());
}

// Standard is added before the first save because a load brings it in. Without it the second file
// would have one entry more and the bytes would differ.
TEST_F(MaterialsEditorTest, TheFileSavedReadAndSavedAgainIsTheSameAndMissingForcesComeFromMaxTemp) {
    // The table a load makes always has "Standard".
    S().AddMaterial("Standard");
    Open();
    Type(RowOf("Wood"), 1, "1234");
    ASSERT_TRUE(Button("Save"));
    // The raw bytes are kept for the comparison after the second save, the decoded text only for
    // searching.
    const std::vector<uint8_t> first = mod.Read("Specs/materials.xml");
    const std::string text = mod.ReadUtf16("Specs/materials.xml");
    EXPECT_NE(text.find("<Materials>"), std::string::npos) << text;
    EXPECT_NE(text.find("combustion=\"1234.00\""), std::string::npos) << text;
    EXPECT_NE(text.find("explode=\"1\""), std::string::npos) << text;
    S().LoadMaterials();
    // The load has replaced the records, so Wood is looked up by name and the fixture's pointer is
    // not used from here on.
    ASSERT_NE(S().FindMaterial("Wood"), nullptr);
    EXPECT_EQ(S().FindMaterial("Wood")->mCombustion, 1234.0f);
    ASSERT_TRUE(S().SaveMaterials());
    EXPECT_EQ(mod.Read("Specs/materials.xml"), first) << mod.ReadUtf16("Specs/materials.xml");
    // The rows of the old records are gone with them: typing changes nothing.
    EXPECT_EQ(materials->RowMaterial(0), nullptr);
    // The row is still listed but has no record behind it. The tool must accept the event without
    // reaching for the old one.
    EXPECT_TRUE(Type(0, 1, "5"));

    mod.WriteXml("Specs/materials.xml",
                 "<Materials><material name=\"Gas\" maxtemp=\"800.00\" explode=\"1\"/></Materials>");
    S().LoadMaterials();
    // Found as "gas" although the file says "Gas": the lookup ignores case.
    EMaterial* gas = S().FindMaterial("gas");
    ASSERT_NE(gas, nullptr);
    // The file gives no force, so it comes from the maximum temperature: 800 / 20 = 40, and the
    // radius is 800 / 100 = 8.
    EXPECT_FLOAT_EQ(gas->mForce, 40.0f);
    EXPECT_FLOAT_EQ(gas->mForceRadius, 8.0f);
    EXPECT_TRUE(gas->mExplode);
}

} // namespace

namespace {

// The file lists the names backwards, so the order in the table must come from sorting. All
// numbers have four digits, which makes text order and number order the same.
TEST_F(MaterialsEditorTest, AThousandMaterialsFromTheFileFillTheTableInNameOrder) {
    std::string xml = "<Materials>";
    for (int i = 999; i >= 0; --i)
        xml += "<material name=\"m" + std::to_string(1000 + i) + "\" maxtemp=\"100\"/>";
    xml += "</Materials>";
    mod.WriteXml("Specs/materials.xml", xml);
    S().LoadMaterials();
    Open();
    ASSERT_EQ(materials->GetList()->GetRowCount(), 1001) << "and Standard";
    EXPECT_EQ(Cell(0, 0)->GetText(), BLString("m1000"));
    EXPECT_EQ(Cell(999, 0)->GetText(), BLString("m1999"));
    // Standard comes after m1999 because case is ignored when sorting. By plain character codes
    // the capital S would come first.
    EXPECT_EQ(Cell(1000, 0)->GetText(), BLString("Standard"));
    EXPECT_EQ(Cell(0, 7)->GetText(), BLString("5.0")) << "force from maxtemp";
    EXPECT_EQ(Cell(0, 8)->GetText(), BLString("1.0")) << "force radius from maxtemp";
}

} // namespace

namespace {

// A fire holds its material's record: a deleted material, or a table read anew, must not
// leave it holding a record that is gone.
TEST_F(MaterialsEditorTest, FiresLetGoOfADeletedMaterialAndOfATableReadAgain) {
    // Standard has to exist here, since it is what a fire falls back to when its material goes.
    S().AddMaterial("Standard");
    EFireObject* fire = S().CreateFireObject(false);
    fire->SetMaterial("Wood");
    ASSERT_EQ(fire->GetMaterial(), Wood);
    Open();
    materials->GetList()->SelectCell(RowOf("Wood"), 0);
    ASSERT_TRUE(Button("Delete"));
    EXPECT_EQ(fire->GetMaterial(), S().FindMaterial("Standard"));
    EXPECT_EQ(fire->GetMaterialName(), BLString("Wood")) << "the name stays for a later table";

    mod.WriteXml("Specs/materials.xml", "<Materials><material name=\"Wood\" maxtemp=\"50\"/></Materials>");
    // This is Standard's record, as Wood was deleted. The pointer is kept only to be compared,
    // since the load replaces the record behind it.
    EMaterial* before = fire->GetMaterial();
    S().LoadMaterials();
    ASSERT_NE(S().FindMaterial("Wood"), nullptr);
    EXPECT_EQ(fire->GetMaterial(), S().FindMaterial("Wood"));
    EXPECT_NE(fire->GetMaterial(), before);
    std::filesystem::remove(mod.Disk("Specs/materials.xml"));
    // The file was removed without the engine's file layer, which could otherwise still go by a
    // cached path.
    os::InvalidatePathCache();
    S().LoadMaterials();
    EXPECT_EQ(fire->GetMaterial(), S().FindMaterial("Standard")) << "no file: Standard alone";
}

// A deleted material leaves the list at once: its row would still name the freed record,
// and a second Delete on that row would reach it.
TEST_F(MaterialsEditorTest, ADeletedMaterialLeavesTheListAtOnce) {
    S().AddMaterial("Straw");
    Open();
    // Reads the names from the cells, so that the comparison with the scene's table covers the
    // order of the rows too.
    auto rows = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < materials->GetList()->GetRowCount(); ++i)
            names.push_back(Cell(i, 0)->GetText().GetText());
        return names;
    };
    for (const char* name : {"Wood", "Straw"}) {
        SCOPED_TRACE(name);
        // Looked up anew in each round, because the row deleted before may have moved this one.
        materials->GetList()->SelectCell(RowOf(name), 0);
        ASSERT_TRUE(Button("Delete"));
        EXPECT_EQ(S().FindMaterial(name), nullptr);
        EXPECT_EQ(rows(), Names()) << "the list shows the table as it is";
    }
}

// A renamed material takes its fires along: a fire of the old name burns with the new one
// and keeps it through a save of its map; a fire of another material keeps its own.
TEST_F(MaterialsEditorTest, ARenamedMaterialKeepsItsFires) {
    S().AddMaterial("Straw");
    EFireObject* wooden = S().CreateFireObject(false);
    // Written in other letters than the material's name, so the rename has to find its fires
    // without regard to case.
    wooden->SetMaterial("wood");
    EFireObject* straw = S().CreateFireObject(false);
    straw->SetMaterial("Straw");
    Open();
    EXPECT_TRUE(Type(RowOf("Wood"), 0, "Oak"));
    EXPECT_EQ(wooden->GetMaterialName(), BLString("Oak"));
    // Still the same record: a rename changes the name in it and makes no new material.
    EXPECT_EQ(wooden->GetMaterial(), Wood);
    EXPECT_EQ(straw->GetMaterialName(), BLString("Straw"));
    // A name refused changes no fire.
    EXPECT_TRUE(Type(RowOf("Oak"), 0, "Straw"));
    EXPECT_EQ(wooden->GetMaterialName(), BLString("Oak"));
}

} // namespace
