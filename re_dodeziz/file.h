#pragma once
// An open file of the file system: plain, or in the program's compressed form
// (see compressedfile.h). Values move as raw little-endian bytes; no error state is
// kept: counts tell what went through.

#include "re_dodeziz/string.h"

#include <cstdio>
#include <string>
#include <vector>

enum { BLFM_READ = 0, BLFM_WRITE = 1, BLFM_APPEND = 2 };
// Header flag: write the compressed form.
enum { BLFH_COMPRESSED = 1 };
// Seek origins (not the C library's numbering).
enum { BLFS_BEGIN = 0, BLFS_END = 1, BLFS_CURRENT = 2 };
// Added to a target's name for the file that is written before it takes the target's
// place; listings leave such names out.
inline constexpr char kWriteSuffix[] = ".q4tmp";

class BLFile {
public:
    ~BLFile();
    BLFile(const BLFile&) = delete;
    BLFile& operator=(const BLFile&) = delete;

    // Up to n bytes; fewer at the end. The part of buf that was not filled is set to
    // 0, so a value read past the end reads as 0.
    int Read(void* buf, int n);
    // n bytes; answers the count written (0 on a file opened for reading).
    int Write(const void* buf, int n);
    // A 32-bit value as four little-endian bytes; false (value untouched on reading)
    // when not all four went through.
    bool ReadU32(uint32_t& value);
    bool WriteU32(uint32_t value);
    // Origin 0 begin, 1 end, 2 current; answers the new position, or -1 when the
    // position would fall before the start.
    int Seek(int offset, int origin);
    int GetPosition() const { return mPos; }
    // Uncompressed length; grows while the file is written.
    int GetLength() const { return mLength; }
    int GetSize() const { return mLength; }
    const BLWString& GetName() const { return mName; }
    int GetMode() const { return mMode; }
    bool IsCompressed() const { return mCompressed; }
    int GetUncompressedSize() const { return mLength; }

    // A compressed file opened for reading inflates its whole content now;
    // nothing for plain or empty files. False when the content is corrupt.
    bool Preload();
    // Reads the whole length from the start into out.
    bool ReadAll(std::vector<unsigned char>& out);
    // Writes narrow text and a line break ("\n").
    bool WriteLine(const char* text);
    // Writes pending compressed data; false when that failed. Called by the close.
    bool Flush();
    // A plain file being written: puts the bytes it was given so far (not those its own
    // buffer may still hold) on the disk, and waits until they are there. It changes
    // nothing in this object, so a thread of the writer's may call it while another goes
    // on writing: the close then has only the last part of a long file to wait for, as a
    // disk empties its cache in time by the bytes in it. True for other files; false when
    // the sync failed (the caller's to act on).
    bool SyncWritten() const;
    // A plain file being written: has the system begin to put the bytes it was given so
    // far on the disk, and returns without waiting for them (nothing for other files). A
    // thread of the writer's may call it while another goes on writing, as SyncWritten.
    void StartWriteback() const;
    // A plain file being written: flushes its own buffer and puts every byte written so
    // far on the disk, waiting until they are there; the close then syncs again only what
    // was written after. A writer calls it before it waits for its own threads, so that
    // the file's last part goes to the disk while a SyncWritten of theirs still runs.
    // True for other files; false when it failed, and the close then keeps the previous
    // file.
    bool SyncAll();
    // A file opened with BLFM_WRITE is written beside its target (the target's name with
    // kWriteSuffix added) and only the close puts it in the target's place, flushed to
    // the disk first: a full disk, a failed write or a killed program leaves the previous
    // file whole. The writer that gives up calls Abandon: the close then keeps the
    // previous file too.
    void Abandon() {
        mFailed = true;
        mAbandoned = true;
    }
    // True while nothing written so far went wrong.
    bool IsGood() const { return !mFailed; }
    // Closes the file and deletes this object; false when what was written could not be
    // put in place (the previous file is kept, and a line in the log says so).
    bool Close();

private:
    friend class BLFileSystem;
    BLFile() = default;
    bool Inflate();
    bool SyncPosition(bool writing);
    bool Finish();
    bool EscapeMagic();

    BLWString mName;
    std::FILE* mFp = nullptr;
    int mMode = BLFM_READ;
    bool mCompressed = false;
    bool mLoaded = false; // compressed content in mData
    bool mBroken = false; // compressed content failed to inflate
    bool mDirty = false;  // compressed content to be written on close
    int mPos = 0;
    int mLength = 0;
    int mFilePos = -1; // where the C library's stream stands; -1 unknown
    bool mLastWasWrite = false;
    std::vector<unsigned char> mData;
    // Writing beside the target: the operating-system paths of both.
    std::string mTempPath;
    std::string mTargetPath;
    bool mFailed = false;    // a write went wrong, or the writer gave up
    bool mAbandoned = false; // the writer gave up (and says why itself)
    bool mFinished = false;  // closed (and put in place)
    bool mSynced = false;    // every byte written is on the disk (SyncAll)
    // Compressed reading: header fields.
    unsigned mStreamSize = 0;
    unsigned mAdler = 0;
};
