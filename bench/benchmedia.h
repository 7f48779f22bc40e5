#pragma once
// A temporary "base:" device for benchmarks that read media: a folder under the system's
// temporary folder that the file system and the engine both read, removed with the object.

#include "platform/engine/vfilestream.h"
#include "re_dodeziz/filesystem.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct BenchMedia {
    std::filesystem::path root;

    explicit BenchMedia(const std::string& tag) {
        root = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((root.string() + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(root.string());
    }
    ~BenchMedia() {
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        std::filesystem::remove_all(root);
    }
    BenchMedia(const BenchMedia&) = delete;
    BenchMedia& operator=(const BenchMedia&) = delete;

    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::ofstream(root / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    // An uncompressed 32-bit picture of w x h white pixels.
    void WriteImage(const std::string& relative, int w, int h) const {
        std::vector<uint8_t> out(128 + size_t(w * h * 4), 0xff);
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        std::memset(out.data(), 0, 128);
        std::memcpy(out.data(), "DDS ", 4);
        const uint32_t header[][2] = {
            {4, 124},         {8, 0x100f},       {12, uint32_t(h)}, {16, uint32_t(w)}, {20, uint32_t(w * 4)},
            {28, 1},          {76, 32},          {80, 0x41},        {88, 32},          {92, 0x00ff0000},
            {96, 0x0000ff00}, {100, 0x000000ff}, {104, 0xff000000}, {108, 0x1000}};
        for (const auto& field : header) put(field[0], field[1]);
        Write(relative, out);
    }
    // A bitmap font "<name>.dds" with its glyph table "<name>.def": 8 x 16 cells for 32..126.
    void WriteCellFont(const std::string& name) const {
        WriteImage(name + ".dds", 4, 4);
        std::vector<uint8_t> def;
        for (int code = 32; code < 127; ++code)
            for (int v : {code, 0, 0, 8, 16}) def.push_back(uint8_t(v)), def.push_back(uint8_t(v >> 8));
        Write(name + ".def", def);
    }
};
