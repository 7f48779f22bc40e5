#pragma once
// The program's text types. BLString holds narrow text (Windows-1252 bytes),
// BLWString wide text (UTF-16 units, char16_t). Both own a zero-terminated
// buffer. All comparisons ignore case (ASCII letters folded to lower case, byte
// by byte / unit by unit), so "_" sorts before letters. Formatting follows the
// Microsoft runtime: see re_dodeziz/format.h for "%s"/"%S".
//
// Callers may write straight into the buffer (GetBuffer, after Allocate or
// Reserve) as long as they end the text with a zero: the length is measured
// again after each GetBuffer. Ask for the buffer again after writing through an
// old pointer.

#include <compare>
#include <cstdarg>
#include <cstdint>
#include <string_view>
#include <type_traits>

class BLString;
class BLWString;

namespace bl::detail {
// Arguments of the printf-style members: strings pass as their text pointers;
// other class objects cannot go through "..." and are refused at compile time.
template <typename T>
auto FormatArg(const T& v) {
    if constexpr (std::is_same_v<T, BLString> || std::is_same_v<T, BLWString>) {
        return v.GetText();
    } else {
        static_assert(std::is_trivially_copyable_v<T>, "pass text pointers, numbers or pointers to Format");
        return v;
    }
}
} // namespace bl::detail

class BLString {
public:
    BLString() = default;
    BLString(const char* text);
    BLString(const char16_t* text); // converted to Windows-1252
    explicit BLString(std::string_view text);
    explicit BLString(int reserve); // empty, with room for reserve bytes
    template <typename A0, typename... A>
    BLString(const char* format, const A0& a0, const A&... a) {
        FormatArgs(format, bl::detail::FormatArg(a0), bl::detail::FormatArg(a)...);
    }
    BLString(const BLString& other);
    BLString(BLString&& other) noexcept;
    virtual ~BLString();

    BLString& operator=(const BLString& other);
    BLString& operator=(BLString&& other) noexcept;
    BLString& operator=(const char* text);

    void Assign(const BLString& other);
    void Assign(const char* text);
    void Assign(const char* text, int count); // at most count bytes of text

    int GetLength() const { return mLength >= 0 ? mLength : ComputeLength(); }
    bool IsEmpty() const { return !mData || !mData[0]; }
    // Bytes the buffer can hold, the terminator not counted.
    int GetCapacity() const { return mCapacity > 0 ? mCapacity - 1 : 0; }
    // Discards the contents; afterwards the buffer holds n bytes plus a terminator.
    void Allocate(int n);
    // Keeps the contents and makes room for n bytes plus a terminator.
    void Reserve(int n);
    void Empty();

    const char* GetText() const { return mData ? mData : ""; }
    const char* c_str() const { return GetText(); }
    // Writable buffer (never null; at least one byte).
    char* GetBuffer();
    std::string_view View() const { return std::string_view(GetText(), std::size_t(GetLength())); }

    // Byte at index; 0 outside the text.
    char GetAt(int index) const;
    void SetAt(int index, char c); // ignored outside the text
    char operator[](int index) const { return GetAt(index); }

    template <typename... A>
    void Format(const char* format, const A&... a) {
        FormatArgs(format, bl::detail::FormatArg(a)...);
    }
    template <typename... A>
    void AppendFormat(const char* format, const A&... a) {
        AppendFormatArgs(format, bl::detail::FormatArg(a)...);
    }
    // The C-style forms behind Format/AppendFormat.
    void FormatArgs(const char* format, ...);
    void AppendFormatArgs(const char* format, ...);
    void FormatV(const char* format, va_list args);

    void Append(const char* text);
    void Append(const BLString& text);
    void Append(char c);
    BLString& operator+=(const char* text) {
        Append(text);
        return *this;
    }
    BLString& operator+=(const BLString& text) {
        Append(text);
        return *this;
    }
    BLString& operator+=(char c) {
        Append(c);
        return *this;
    }
    // Inserts text before pos (clamped into 0..length).
    void Insert(const char* text, int pos);
    // Removes up to count bytes at pos; nothing when count <= 0 or pos is outside.
    void Delete(int pos, int count);

    int Find(char c, int start = 0) const;          // -1 when absent
    int Find(const char* sub, int start = 0) const; // with regard to case; -1 when absent
    int FindNoCase(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;

    BLString Left(int count) const;  // all when count exceeds the length
    BLString Right(int count) const; // empty for count < 1
    BLString Mid(int start, int count) const;
    BLString Mid(int start) const;

    void Replace(char from, char to);
    void ReplaceAny(const char* set, char to);
    void MakeLower();
    void MakeUpper();
    void TrimLeft();
    void TrimRight();

    BLWString ToWide() const;

    // Stable 32-bit hash of the exact bytes (FNV-1a).
    static uint32_t GetHash(const char* text);
    uint32_t GetHash() const { return GetHash(GetText()); }

    // Case-insensitive: <0, 0, >0.
    int Compare(const char* text) const;
    int CompareExact(const char* text) const;
    bool EqualsExact(const char* text) const { return CompareExact(text) == 0; }
    // True when the text begins with prefix, ignoring case.
    bool StartsWith(const char* prefix) const;

private:
    friend struct BLStringOps; // the member operations both widths share (string.cpp)

    void Grow(int needed, bool keep);
    void Release();
    int ComputeLength() const;

    char* mData = nullptr;
    int mCapacity = 0;       // bytes allocated, terminator included
    mutable int mLength = 0; // -1 while unknown (after GetBuffer)
};

bool operator==(const BLString& a, const BLString& b);
bool operator==(const BLString& a, const char* b);
std::weak_ordering operator<=>(const BLString& a, const BLString& b);
std::weak_ordering operator<=>(const BLString& a, const char* b);
BLString operator+(const BLString& a, const BLString& b);
BLString operator+(const BLString& a, const char* b);
BLString operator+(const char* a, const BLString& b);

class BLWString {
public:
    BLWString() = default;
    BLWString(const char16_t* text);
    BLWString(const char* text); // from Windows-1252
    explicit BLWString(std::u16string_view text);
    explicit BLWString(int reserve);
    template <typename A0, typename... A>
    BLWString(const char16_t* format, const A0& a0, const A&... a) {
        FormatArgs(format, bl::detail::FormatArg(a0), bl::detail::FormatArg(a)...);
    }
    BLWString(const BLWString& other);
    BLWString(BLWString&& other) noexcept;
    virtual ~BLWString();

    BLWString& operator=(const BLWString& other);
    BLWString& operator=(BLWString&& other) noexcept;
    BLWString& operator=(const char16_t* text);

    void Assign(const BLWString& other);
    void Assign(const char16_t* text);
    void Assign(const char16_t* text, int count);

    int GetLength() const { return mLength >= 0 ? mLength : ComputeLength(); } // UTF-16 units
    bool IsEmpty() const { return !mData || !mData[0]; }
    int GetCapacity() const { return mCapacity > 0 ? mCapacity - 1 : 0; }
    void Allocate(int n);
    void Reserve(int n);
    void Empty();

    const char16_t* GetText() const { return mData ? mData : u""; }
    const char16_t* c_str() const { return GetText(); }
    char16_t* GetBuffer();
    std::u16string_view View() const { return std::u16string_view(GetText(), std::size_t(GetLength())); }

    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t c);
    char16_t operator[](int index) const { return GetAt(index); }

    template <typename... A>
    void Format(const char16_t* format, const A&... a) {
        FormatArgs(format, bl::detail::FormatArg(a)...);
    }
    template <typename... A>
    void AppendFormat(const char16_t* format, const A&... a) {
        AppendFormatArgs(format, bl::detail::FormatArg(a)...);
    }
    void FormatArgs(const char16_t* format, ...);
    void AppendFormatArgs(const char16_t* format, ...);
    void FormatV(const char16_t* format, va_list args);

    void Append(const char16_t* text);
    void Append(const BLWString& text);
    void Append(char16_t c);
    BLWString& operator+=(const char16_t* text) {
        Append(text);
        return *this;
    }
    BLWString& operator+=(const BLWString& text) {
        Append(text);
        return *this;
    }
    BLWString& operator+=(char16_t c) {
        Append(c);
        return *this;
    }
    // Inserts text before pos; at or past the end it appends.
    void Insert(const char16_t* text, int pos);
    // Removes count units at pos, clamped to the end; nothing when pos is outside.
    void Delete(int pos, int count);

    int Find(char16_t c, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const; // with regard to case
    int FindNoCase(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t c) const;

    BLWString Left(int count) const;
    BLWString Right(int count) const;
    BLWString Mid(int start, int count) const; // empty when start is at or past the end
    BLWString Mid(int start) const;

    void Replace(char16_t from, char16_t to);
    // Every unit found in set becomes to.
    void ReplaceAny(const char16_t* set, char16_t to);
    void MakeLower();
    void MakeUpper();
    void TrimLeft();
    void TrimRight();

    BLString ToNarrow() const;

    int Compare(const char16_t* text) const;
    int CompareExact(const char16_t* text) const;
    bool EqualsExact(const char16_t* text) const { return CompareExact(text) == 0; }
    bool StartsWith(const char16_t* prefix) const;

private:
    friend struct BLStringOps; // the member operations both widths share (string.cpp)

    void Grow(int needed, bool keep);
    void Release();
    int ComputeLength() const;

    char16_t* mData = nullptr;
    int mCapacity = 0;       // units allocated, terminator included
    mutable int mLength = 0; // -1 while unknown (after GetBuffer)
};

bool operator==(const BLWString& a, const BLWString& b);
bool operator==(const BLWString& a, const char16_t* b);
std::weak_ordering operator<=>(const BLWString& a, const BLWString& b);
std::weak_ordering operator<=>(const BLWString& a, const char16_t* b);
BLWString operator+(const BLWString& a, const BLWString& b);
BLWString operator+(const BLWString& a, const char16_t* b);
BLWString operator+(const char16_t* a, const BLWString& b);

// Length of a zero-terminated UTF-16 text (0 for null).
int BLWcsLen(const char16_t* text);
