#pragma once
// Shared strings for multiplayer messages: a text goes in full the first time (flag
// true, its characters and the terminating zero as chars) and afterwards as its index
// (flag false, an int). Sender and receiver each keep a table and add a text whenever
// it passes in full, so the indices agree as long as messages are read in the order
// they were written. Texts are compared without regard to case: "FIRE" after "Fire"
// is sent as the index of "Fire", and the receiver gets "Fire".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class EArchive;
class BLString;
class BLWString;

class ESerialStringTable {
public:
    // The longest text a reader takes in full (its buffer of 1,024 bytes).
    static constexpr int kMaxText = 1023;

    // The process-wide table (made by CreateSerialStringTable on first use), or the one a
    // test made current.
    static ESerialStringTable* Get();
    // Tests only: several peers of one session in one process each read and write their
    // own table. Makes the table current in place of the process-wide one (null: the
    // process-wide one again) and answers the one it replaces (null for the
    // process-wide one).
    static ESerialStringTable* SetCurrentForTest(ESerialStringTable* table);

    // Forgets every text; the next one gets index 0.
    void Reset();
    // The index of a text (case-insensitive), -1 when unknown.
    int Find(const char* text) const;
    // Appends a copy of text, enters it into the look-up unless an equal text is there
    // already, and answers its index.
    int AddString(const char* text);
    int GetCount() const { return int(mTexts.size()); }
    // The text of an index; null outside the table.
    const char* GetText(int index) const;
    // A point to go back to, and going back to it: the texts added since are forgotten
    // (a writer that drops what it wrote must not leave texts the reader never saw).
    int Mark() const { return GetCount(); }
    void Rollback(int mark);
    // While set, every text is written in full and nothing is added: a lobby's late
    // joiner has not seen the texts sent before it came.
    void SetFullFormOnly(bool on) { mFullFormOnly = on; }
    bool IsFullFormOnly() const { return mFullFormOnly; }

    // Results are the archive's counts of the last value written or read.
    int WriteString(EArchive& archive, const char* text);
    int WriteWideString(EArchive& archive, const char16_t* text); // as Windows-1252
    int WriteStringObject(EArchive& archive, const BLString& text);
    int WriteWideStringObject(EArchive& archive, const BLWString& text);
    // An index outside the table, a text cut short or longer than kMaxText leaves the
    // target unchanged and answers 0.
    int ReadStringObject(EArchive& archive, BLString& text);
    int ReadWideStringObject(EArchive& archive, BLWString& text);

private:
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    bool ReadText(EArchive& archive, std::string& out, int& count);

    std::map<std::string, int, NoCaseLess> mIndex;
    std::vector<std::string> mTexts;
    bool mFullFormOnly = false;
};

// Makes the process-wide table when there is none.
void CreateSerialStringTable();
