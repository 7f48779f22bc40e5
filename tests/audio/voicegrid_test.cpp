/*
 * Checks a voice grid through its mesh, its 26 x 26 cell records and the screen masks that label
 * them. Each test calls Build with an origin, a cell size, column and row counts and a height
 * function, then reads back vertices, indices or records. The mesh follows the requested counts,
 * while the records keep their fixed number and only move. Labels are made by the first Build,
 * kept by a later one and released by Empty, after which the next Build makes them anew.
 */
#include "audio/voicegrid.h"

#include "platform/engine/vfilestream.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vtexture.h"
#include "tests/support/consolemark.h"
#include "tests/ui/uitestutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A sloping ground: height = x / 100 + y / 1000.
float VoiceGridSlope(float x, float y) {
    // The two factors differ, so a grid that swapped x and y would get other heights: (100, 0)
    // gives 1, (0, 100) gives 0.1.
    return x / 100.0f + y / 1000.0f;
}

// Must match the mesh's vertex layout byte for byte: 12 bytes of position, 4 of colour and 8 of
// texture coordinates make the stride of 24 checked below.
struct VoiceGridVertex {
    float position[3];
    uint8_t colour[4];
    float uv[2];
};

VoiceGridVertex VoiceGridVertexAt(const EVoiceGrid& grid, int index) {
    VoiceGridVertex v;
    // Copies one vertex out of the raw bytes, so no pointer of another type is laid over the
    // buffer. The index must be below the vertex count, as nothing here checks it.
    std::memcpy(&v, grid.GetMesh()->GetVertexData() + index * EVoiceGrid::kVertexStride, sizeof v);
    return v;
}

std::string VoiceGridTexture(const VisScreenMask_cl* mask) {
    // A missing mask or texture becomes an empty name, so a search for a picture's name in it
    // fails as an expectation instead of reading through null.
    return mask && mask->GetTextureObject() ? mask->GetTextureObject()->GetFilename() : "";
}

TEST(VoiceGrid, ADefaultGridIsOneStripOfCellsWithFlippingTextureCoordinates) {
    EVoiceGrid grid;
    EXPECT_STREQ(grid.GetMesh()->GetFilename(), "<EVoiceGrid_mesh>");
    EXPECT_EQ(grid.GetMesh()->GetPrimitiveType(), MB_PRIMTYPE_INDEXED_TRISTRIP);
    EXPECT_EQ(grid.GetUsage(), 0);
    EXPECT_EQ(grid.GetMeshObject()->GetOrder(), 8u);
    EXPECT_EQ(grid.GetMeshObject()->GetSubOrder(), 1998);
    EXPECT_FALSE(grid.IsVisible());
    EXPECT_FALSE(grid.AreLabelsBuilt());

    // 26 cells need 27 vertices a side, so 27 * 27 = 729. Each of the 26 rows takes 2 * 27 = 54
    // indices and each of the 25 joins adds 2: 1404 + 50 = 1454.
    grid.Build(VisVector_cl(0, 0, 0, 1), 1200.0f, 26, 26, VoiceGridSlope);
    const VisMeshBuffer_cl& mesh = *grid.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 729);
    EXPECT_EQ(mesh.GetVertexDescriptor().m_iStride, 24);
    ASSERT_EQ(mesh.GetIndexCount(), 1454);
    const uint16_t* index = mesh.GetIndexData();
    // The strip zigzags between a vertex and the one a row further on, which is 27 higher. The
    // repeated indices at a join give triangles without area. A row with its join takes 56
    // indices, an even number, so the triangles of every row keep the same winding.
    EXPECT_EQ(std::vector<uint16_t>(index, index + 4), (std::vector<uint16_t>{0, 27, 1, 28}));
    // The first row ends with 26, 53; the repeated 53 and 27 join it to the next.
    EXPECT_EQ(std::vector<uint16_t>(index + 52, index + 58), (std::vector<uint16_t>{26, 53, 53, 27, 27, 54}));
    EXPECT_EQ(index[1453], 728);

    const VoiceGridVertex last = VoiceGridVertexAt(grid, 728);
    // 26 cells of 1200 units end at 31200 when the origin is zero.
    EXPECT_FLOAT_EQ(last.position[0], 31200.0f);
    EXPECT_FLOAT_EQ(last.position[1], 31200.0f);
    EXPECT_FLOAT_EQ(last.position[2], VoiceGridSlope(31200, 31200));
    // The coordinates are the parities of column and row. Vertex 28 is column 1 of row 1 and gets
    // (1, 1), while vertex 54 is column 0 of row 2 and is back at (0, 0).
    for (int i : {0, 1, 2, 27, 28, 54}) {
        const VoiceGridVertex v = VoiceGridVertexAt(grid, i);
        EXPECT_FLOAT_EQ(v.uv[0], float((i % 27) & 1)) << i;
        EXPECT_FLOAT_EQ(v.uv[1], float((i / 27) & 1)) << i;
        EXPECT_EQ(std::vector<uint8_t>(v.colour, v.colour + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    }
    EXPECT_TRUE(grid.AreLabelsBuilt());
    grid.SetVisible(true);
    EXPECT_EQ(grid.GetMeshObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
    grid.SetVisible(false);
    EXPECT_EQ(grid.GetMeshObject()->GetVisibleBitmask(), 0u);
    EXPECT_TRUE(grid.Update());
}

TEST(VoiceGrid, RecordsStayTwentySixSquareWhateverTheGridAndTheirLabelsAreMadeOnce) {
    // The label pictures in a data folder of the engine's (the device prefix is dropped).
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "q4voicegrid";
    std::filesystem::create_directories(root / "Textures");
    const auto write = [&](const std::string& name) {
        const std::vector<uint8_t> dds = uitest::MakeDds(4, 4);
        std::ofstream(root / "Textures" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(dds.data()), std::streamsize(dds.size()));
    };
    // One picture for each of the 26 columns and one for each decimal digit, which together cover
    // the labels of all records.
    for (int i = 1; i <= 26; ++i) write("letter" + std::to_string(i) + ".dds");
    for (int i = 0; i <= 9; ++i) write("number" + std::to_string(i) + ".dds");
    Vision::File.GetDiskManager().AddDataDirectory(root.string());
    EVoiceGrid grid(true);
    EXPECT_EQ(grid.GetUsage(), 2) << "made while the editor runs";
    // 30 columns and 12 rows differ from 26 in both directions: the mesh grows or shrinks with
    // them, yet the record at row 25 exists although only 12 rows are drawn.
    grid.Build(VisVector_cl(100, 200, 0, 1), 1000.0f, 30, 12, VoiceGridSlope);
    EXPECT_EQ(grid.GetMesh()->GetVertexCount(), 31 * 13) << "every column drawn";
    const EVoiceGrid::CellRecord& corner = grid.GetRecord(25, 25);
    // A record lies at the centre of its cell, hence the half cell of 500: x is 25600 and y is
    // 25700, which makes the height 256 + 25.7 = 281.7.
    EXPECT_FLOAT_EQ(corner.position.x, 25 * 1000.0f + 100 + 500);
    EXPECT_FLOAT_EQ(corner.position.y, 25 * 1000.0f + 200 + 500);
    EXPECT_FLOAT_EQ(corner.position.z, VoiceGridSlope(corner.position.x, corner.position.y));
    EXPECT_FLOAT_EQ(corner.position.w, 1.0f);
    EXPECT_EQ(corner.labelWidth, 64);

    struct Case {
        int row, column;
        std::string letter, first, second; // empty: none
    };
    // Letters count columns from 1 and digits spell the row number from 1. Row 14, column 2 is
    // therefore letter 3 with the digits 1 and 5.
    for (const Case& c :
         {Case{0, 0, "letter1", "number1", ""}, Case{8, 25, "letter26", "number9", ""},
          // Row 10 is the first with two digit pictures.
          Case{9, 0, "letter1", "number1", "number0"}, Case{14, 2, "letter3", "number1", "number5"},
          Case{25, 9, "letter10", "number2", "number6"}}) {
        const EVoiceGrid::CellRecord& r = grid.GetRecord(c.row, c.column);
        // The extension is part of the search, so "letter1.dds" is not found in the name of letter
        // 10 or 11.
        EXPECT_NE(VoiceGridTexture(r.letter).find(c.letter + ".dds"), std::string::npos)
            << VoiceGridTexture(r.letter);
        EXPECT_NE(VoiceGridTexture(r.firstDigit).find(c.first + ".dds"), std::string::npos) << c.row;
        if (c.second.empty())
            EXPECT_EQ(r.secondDigit.GetPtr(), nullptr) << c.row;
        else
            EXPECT_NE(VoiceGridTexture(r.secondDigit).find(c.second + ".dds"), std::string::npos) << c.row;
        for (const VisScreenMask_cl* mask : {r.letter.GetPtr(), r.firstDigit.GetPtr(), r.backdrop.GetPtr()}) {
            ASSERT_NE(mask, nullptr);
            EXPECT_EQ(mask->GetVisibleBitmask(), 0u);
            EXPECT_EQ(mask->GetOrder(), -3);
        }
    }
    // Kept as a plain pointer to compare identity: the same mask object must still be there after
    // the next Build.
    const VisScreenMask_cl* before = grid.GetRecord(3, 4).letter.GetPtr();
    grid.Build(VisVector_cl(0, 0, 0, 1), 1200.0f, 26, 26, VoiceGridSlope);
    EXPECT_EQ(grid.GetRecord(3, 4).letter.GetPtr(), before) << "a second build adds none";
    EXPECT_FLOAT_EQ(grid.GetRecord(0, 0).position.x, 600.0f) << "but moves the records";
    // Emptied when its map ends: the labels let go of their pictures, the next build makes them.
    VTextureObject* letter = before->GetTextureObject();
    const int held = letter->GetRefCount();
    grid.Empty();
    EXPECT_FALSE(grid.AreLabelsBuilt());
    EXPECT_EQ(grid.GetRecord(3, 4).letter.GetPtr(), nullptr);
    EXPECT_EQ(grid.GetRecord(25, 25).backdrop.GetPtr(), nullptr);
    // Column 4 shows letter 5 in each of its 26 rows, so emptying the grid must give back exactly
    // 26 references to that picture.
    EXPECT_EQ(letter->GetRefCount(), held - 26) << "the letter's column of labels held it";
    EXPECT_EQ(grid.GetMesh()->GetVertexCount(), 0);
    EXPECT_FALSE(grid.IsVisible());
    grid.Build(VisVector_cl(0, 0, 0, 1), 1200.0f, 26, 26, VoiceGridSlope);
    EXPECT_TRUE(grid.AreLabelsBuilt());
    EXPECT_NE(VoiceGridTexture(grid.GetRecord(3, 4).letter).find("letter5.dds"), std::string::npos);
    EXPECT_EQ(grid.GetMesh()->GetVertexCount(), 27 * 27);
    // The folder is taken out of the engine's search list before it is deleted, so later tests do
    // not look there.
    Vision::File.GetDiskManager().ClearDataDirectories();
    std::filesystem::remove_all(root);
}

TEST(VoiceGrid, GridsWithoutCellsOrBeyondSixteenBitIndicesAreNotDrawn) {
    // Pairs are columns, then rows: no cells at all, 301 * 301 = 90601 vertices, which 16-bit
    // indices cannot address, and a negative row count.
    for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{{0, 0}, {300, 300}, {26, -1}}) {
        EVoiceGrid grid;
        testsupport::ConsoleMark mark;
        grid.Build(VisVector_cl(0, 0, 0, 1), 1200.0f, columns, rows, VoiceGridSlope);
        EXPECT_EQ(grid.GetMesh()->GetVertexCount(), 0) << columns;
        EXPECT_EQ(grid.GetMesh()->GetIndexCount(), 0) << columns;
        EXPECT_TRUE(mark.Has("!EVoiceGrid::Build(): grid of " + std::to_string(columns) + " x " +
                             std::to_string(rows) + " cells not drawn"));
        // Records are placed even when the mesh is refused: 1 * 1200 + 600 = 1800.
        EXPECT_FLOAT_EQ(grid.GetRecord(1, 1).position.x, 1800.0f) << "the records still follow the grid";
    }
    // The largest grid that fits: 254 x 254 cells.
    EVoiceGrid grid;
    grid.Build(VisVector_cl(0, 0, 0, 1), 100.0f, 254, 254, VoiceGridSlope);
    // 65025 vertices, the highest index being 65024, which still fits in 16 bits.
    EXPECT_EQ(grid.GetMesh()->GetVertexCount(), 255 * 255);
}

} // namespace
