/*
 * Swaps repeated texts in an archive for table indices. Writing looks a text up first, then sends
 * either its index or the whole text, which it also appends; ReadText takes the same steps in the
 * same order. The vector gives the text of an index, the map the first index of a text, and both
 * have to change together.
 */
#include "Game/common/serialstringtable.h"

#include "Game/common/archive.h"
#include "platform/os/text.h"
#include "re_dodeziz/string.h"

#include <memory>

namespace {

std::unique_ptr<ESerialStringTable>& Instance() {
    static std::unique_ptr<ESerialStringTable> table;
    return table;
}

// Not owned: whoever sets it keeps the table alive for as long as it is current.
ESerialStringTable* g_current = nullptr;

} // namespace

void CreateSerialStringTable() {
    if (!Instance()) Instance() = std::make_unique<ESerialStringTable>();
}

// The process-wide table is made here on demand, so the result is never null.
ESerialStringTable* ESerialStringTable::Get() {
    if (g_current) return g_current;
    CreateSerialStringTable();
    return Instance().get();
}

ESerialStringTable* ESerialStringTable::SetCurrentForTest(ESerialStringTable* table) {
    ESerialStringTable* previous = g_current;
    g_current = table;
    return previous;
}

bool ESerialStringTable::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    // Compares up to the first zero character. Two texts of which neither sorts before the other
    // are one key to the map.
    return os::stricmp(a.c_str(), b.c_str()) < 0;
}

void ESerialStringTable::Reset() {
    mIndex.clear();
    mTexts.clear();
}

int ESerialStringTable::Find(const char* text) const {
    auto it = mIndex.find(text ? text : "");
    return it == mIndex.end() ? -1 : it->second;
}

int ESerialStringTable::AddString(const char* text) {
    const int index = int(mTexts.size());
    mTexts.emplace_back(text ? text : "");
    // The map stores its own copy of the text, so growth of the vector cannot upset its keys.
    mIndex.emplace(mTexts.back(), index); // keeps the first index of equal texts
    return index;
}

void ESerialStringTable::Rollback(int mark) {
    if (mark < 0) mark = 0;
    while (int(mTexts.size()) > mark) {
        const int index = int(mTexts.size()) - 1;
        auto it = mIndex.find(mTexts.back());
        // An entry goes only if it points at the text being removed. With "Fire" at 0 and "FIRE"
        // at 1, going back to 1 drops "FIRE" but keeps the entry for 0.
        if (it != mIndex.end() && it->second == index) mIndex.erase(it);
        mTexts.pop_back();
    }
}

const char* ESerialStringTable::GetText(int index) const {
    if (index < 0 || index >= int(mTexts.size())) return nullptr;
    // Points into the table: copy the text before anything is added or removed.
    return mTexts[size_t(index)].c_str();
}

int ESerialStringTable::WriteString(EArchive& archive, const char* text) {
    if (!text) text = "";
    // Looked up before AddString, or a new text would find itself and go out as an index its
    // reader lacks. In a bit-packed EMemoryArchive a first "Fire" takes 1 + 5 * 8 = 41 bits, a
    // repeat 1 + 32 = 33.
    const int index = mFullFormOnly ? -1 : Find(text);
    if (index >= 0) {
        archive.Write(false);
        return archive.Write(int32_t(index));
    }
    archive.Write(true);
    if (!mFullFormOnly) AddString(text);
    int count = 0;
    const char* c = text;
    do {
        count = archive.Write(*c);
    } while (*c++ != 0);
    return count;
}

int ESerialStringTable::WriteWideString(EArchive& archive, const char16_t* text) {
    const std::string narrow = os::WideToNarrow(text ? std::u16string_view(text) : std::u16string_view());
    return WriteString(archive, narrow.c_str());
}

int ESerialStringTable::WriteStringObject(EArchive& archive, const BLString& text) {
    return WriteString(archive, text.GetText());
}

int ESerialStringTable::WriteWideStringObject(EArchive& archive, const BLWString& text) {
    return WriteWideString(archive, text.GetText());
}

// count ends as the result of the last read, 0 when that read failed. What was consumed before a
// failure is not put back.
bool ESerialStringTable::ReadText(EArchive& archive, std::string& out, int& count) {
    bool isNew = false;
    count = archive.Read(isNew);
    if (count == 0) return false;
    if (isNew) {
        std::string text;
        for (;;) {
            char c = 0;
            count = archive.Read(c);
            if (count == 0) return false; // cut short
            if (c == 0) break;
            // A text longer than the reader's buffer fails the message rather than
            // being cut and leaving the rest to be read as the next values.
            if (int(text.size()) >= kMaxText) return false;
            text += c;
        }
        // Added after the terminating zero has arrived, so a broken text takes no index.
        AddString(text.c_str());
        out = std::move(text);
        return true;
    }
    int32_t index = -1;
    count = archive.Read(index);
    if (count == 0) return false;
    const char* known = GetText(index);
    if (!known) return false;
    out = known;
    return true;
}

int ESerialStringTable::ReadStringObject(EArchive& archive, BLString& text) {
    std::string value;
    int count = 0;
    if (!ReadText(archive, value, count)) return 0;
    text = value.c_str();
    return count;
}

int ESerialStringTable::ReadWideStringObject(EArchive& archive, BLWString& text) {
    std::string value;
    int count = 0;
    if (!ReadText(archive, value, count)) return 0;
    text = BLWString(value.c_str());
    return count;
}
