/*
 * Files live in a map keyed by VisFile_cl::MakeKey, which the fixture hands to Vision::File so
 * that loads by name read bytes built inside the test process. SetUp fills the map, installs the
 * stream manager and the report hook and purges the engine's managers; TearDown purges again
 * before it takes both out. Reports collect in one global list that SetUp empties, so a test
 * searches its own.
 */
#pragma once
// Test media served from memory through the engine's file-stream hook, and a catcher
// for the engine's reports.

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtexture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class MemoryStreams : public IVFileStreamManager {
public:
    std::map<std::string, std::vector<uint8_t>> files; // by lookup key
    // Counts successful ReadFile calls; a failed lookup or an Exists call leaves it alone, so a
    // test can tell a shared resource from a second load.
    int reads = 0;
    // The name is keyed as given, whereas the lookups strip a device first, so store names without
    // a device. Putting a name again replaces its data.
    void Put(const char* name, std::vector<uint8_t> data) {
        files[VisFile_cl::MakeKey(name)] = std::move(data);
    }
    void Put(const char* name, const char* text) {
        Put(name, std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
    }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        auto it = files.find(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str()));
        if (it == files.end()) return false;
        ++reads;
        out = it->second;
        return true;
    }
    bool Exists(const char* name) override {
        return files.count(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str())) != 0;
    }
};

inline std::vector<std::string> g_reports;
inline void CatchReport(int, const char* text) {
    g_reports.push_back(text);
}

// Installs the stock media in memory and empties the engine's managers around each test.
class MediaTest : public ::testing::Test {
protected:
    MemoryStreams streams;
    void SetUp() override {
        streams.Put(VisStockMedia::kBoxModel, VisStockMedia::MakeBoxModel());
        streams.Put(VisStockMedia::kEmptyModel, VisStockMedia::MakeEmptyModel());
        streams.Put(VisStockMedia::kDoorModel, VisStockMedia::MakeDoorModel());
        streams.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
        streams.Put(VisStockMedia::kAdultAnim, VisStockMedia::MakeFigureAnimSet(false));
        streams.Put("Models/Persons/wrong_anim.anim", VisStockMedia::MakeFigureAnimSet(true));
        streams.Put(VisStockMedia::kBoxTexture, VisStockMedia::MakeBoxTexture());
        Vision::File.SetStreamManager(&streams);
        g_reports.clear();
        Vision::Error.SetReportHook(&CatchReport);
        Purge();
    }
    // The purge comes before the hooks go, and the stream manager must be cleared because it
    // points at a member that dies with the test.
    void TearDown() override {
        Purge();
        Vision::Error.SetReportHook(nullptr);
        Vision::File.SetStreamManager(nullptr);
    }
    // Models go first: a model holds a reference to each sequence set added to it.
    static void Purge() {
        Vision::Models.PurgeUnusedResources(true);
        Vision::SequenceSets.PurgeUnusedResources(true);
        Vision::TextureManager.PurgeUnusedResources(false);
    }
    static bool Reported(const std::string& part) {
        for (const std::string& r : g_reports)
            if (r.find(part) != std::string::npos) return true;
        return false;
    }
};
