#include "re_dodeziz/string.h"

#include "platform/os/text.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/memory.h"

#include <cstring>
#include <string>

namespace {

// Shared implementation of the two widths over (buffer, capacity) pairs.
template <typename Ch>
int Len(const Ch* s) {
    if (!s) return 0;
    const Ch* p = s;
    while (*p) ++p;
    return int(p - s);
}

template <typename Ch>
Ch Fold(Ch c) {
    return (c >= Ch('A') && c <= Ch('Z')) ? Ch(c - Ch('A') + Ch('a')) : c;
}

template <typename Ch>
using Unsigned = std::conditional_t<sizeof(Ch) == 1, unsigned char, char16_t>;

template <typename Ch>
int CompareImpl(const Ch* a, const Ch* b, bool fold) {
    if (!a) a = reinterpret_cast<const Ch*>(u"");
    if (!b) b = reinterpret_cast<const Ch*>(u"");
    for (;; ++a, ++b) {
        Unsigned<Ch> x = Unsigned<Ch>(*a), y = Unsigned<Ch>(*b);
        if (x == y) {
            if (!x) return 0;
            continue;
        }
        if (fold) {
            x = Unsigned<Ch>(Fold(Ch(x)));
            y = Unsigned<Ch>(Fold(Ch(y)));
            if (x == y) continue;
        }
        return x < y ? -1 : 1;
    }
}

template <typename Ch>
int FindSub(const Ch* text, int len, const Ch* sub, int start, bool fold) {
    int n = Len(sub);
    if (start < 0) start = 0;
    if (n == 0) return start <= len ? start : -1;
    for (int i = start; i + n <= len; ++i) {
        int k = 0;
        while (k < n && (fold ? Fold(text[i + k]) == Fold(sub[k]) : text[i + k] == sub[k])) ++k;
        if (k == n) return i;
    }
    return -1;
}

template <typename Ch>
Ch* AllocUnits(int units) {
    return static_cast<Ch*>(bl::SmallAlloc(std::size_t(units) * sizeof(Ch)));
}

template <typename Ch>
void FreeUnits(Ch* p, int units) {
    bl::SmallFree(p, std::size_t(units) * sizeof(Ch));
}

// Makes room for needed units plus a terminator. Keeps the text when keep is
// set, else leaves an empty text. Growth for appends is geometric so that
// building a text piece by piece stays linear.
template <typename Ch>
void GrowBuf(Ch*& data, int& cap, int needed, bool keep, bool geometric) {
    if (needed < 0) needed = 0;
    if (needed + 1 <= cap) {
        if (!keep) data[0] = 0;
        return;
    }
    int newCap = needed + 1;
    if (geometric && cap > 0 && cap + cap / 2 > newCap) newCap = cap + cap / 2;
    Ch* fresh = AllocUnits<Ch>(newCap);
    if (keep && data) {
        int n = Len(data);
        std::memcpy(fresh, data, std::size_t(n + 1) * sizeof(Ch));
    } else {
        fresh[0] = 0;
    }
    if (data) FreeUnits(data, cap);
    data = fresh;
    cap = newCap;
}

template <typename Ch>
bool Inside(const Ch* p, const Ch* data, int cap) {
    return data && p >= data && p < data + cap;
}

// The new length.
template <typename Ch>
int AssignImpl(Ch*& data, int& cap, const Ch* text, int count) {
    int n = Len(text);
    if (count >= 0 && count < n) n = count;
    if (Inside(text, data, cap)) {
        std::memmove(data, text, std::size_t(n) * sizeof(Ch));
        data[n] = 0;
        return n;
    }
    if (n == 0 && !data) return 0;
    GrowBuf(data, cap, n, false, false);
    if (n) std::memcpy(data, text, std::size_t(n) * sizeof(Ch));
    data[n] = 0;
    return n;
}

// len is the current length; the new length.
template <typename Ch>
int InsertImpl(Ch*& data, int& cap, int len, const Ch* text, int pos) {
    int n = Len(text);
    if (n == 0) return len;
    std::basic_string<Ch> copy;
    if (Inside(text, data, cap)) {
        copy.assign(text, std::size_t(n));
        text = copy.c_str();
    }
    if (pos < 0) pos = 0;
    if (pos > len) pos = len;
    GrowBuf(data, cap, len + n, true, true);
    std::memmove(data + pos + n, data + pos, std::size_t(len - pos + 1) * sizeof(Ch));
    std::memcpy(data + pos, text, std::size_t(n) * sizeof(Ch));
    return len + n;
}

// len is the current length; the new length.
template <typename Ch>
int DeleteImpl(Ch* data, int len, int pos, int count) {
    if (!data || count <= 0 || pos < 0 || pos >= len) return len;
    if (count > len - pos) count = len - pos;
    std::memmove(data + pos, data + pos + count, std::size_t(len - pos - count + 1) * sizeof(Ch));
    return len - count;
}

// Clamped substring bounds: start in 0..len, count in 0..len-start.
inline void Clamp(int len, int& start, int& count) {
    if (start < 0) start = 0;
    if (start > len) start = len;
    if (count < 0) count = 0;
    if (count > len - start) count = len - start;
}

template <typename Ch>
void TrimLeftImpl(Ch* data) {
    int len = Len(data), i = 0;
    while (i < len &&
           (data[i] == Ch(' ') || data[i] == Ch('\t') || data[i] == Ch('\r') || data[i] == Ch('\n')))
        ++i;
    if (i) DeleteImpl(data, len, 0, i);
}

template <typename Ch>
void TrimRightImpl(Ch* data) {
    int len = Len(data);
    while (len > 0 && (data[len - 1] == Ch(' ') || data[len - 1] == Ch('\t') || data[len - 1] == Ch('\r') ||
                       data[len - 1] == Ch('\n')))
        data[--len] = 0;
}

std::weak_ordering ToOrdering(int c) {
    return c < 0   ? std::weak_ordering::less
           : c > 0 ? std::weak_ordering::greater
                   : std::weak_ordering::equivalent;
}

} // namespace

int BLWcsLen(const char16_t* text) {
    return Len(text);
}

// ---------------------------------------------------------------------------- BLString

BLString::BLString(const char* text) {
    Assign(text);
}
BLString::BLString(const char16_t* text) {
    std::string n = os::WideToNarrow(std::u16string_view(text ? text : u""));
    Assign(n.c_str());
}
BLString::BLString(std::string_view text) {
    if (text.empty()) return;
    GrowBuf(mData, mCapacity, int(text.size()), false, false);
    std::memcpy(mData, text.data(), text.size());
    mData[text.size()] = 0;
    mLength = int(text.size());
}
BLString::BLString(int reserve) {
    Allocate(reserve);
}
BLString::BLString(const BLString& other) {
    Assign(other.GetText());
}
BLString::BLString(BLString&& other) noexcept
    : mData(other.mData), mCapacity(other.mCapacity), mLength(other.mLength) {
    other.mData = nullptr;
    other.mCapacity = 0;
    other.mLength = 0;
}
BLString::~BLString() {
    Release();
}

void BLString::Release() {
    if (mData) FreeUnits(mData, mCapacity);
    mData = nullptr;
    mCapacity = 0;
    mLength = 0;
}

BLString& BLString::operator=(const BLString& other) {
    if (this != &other) Assign(other.GetText());
    return *this;
}
BLString& BLString::operator=(BLString&& other) noexcept {
    if (this != &other) {
        Release();
        mData = other.mData;
        mCapacity = other.mCapacity;
        mLength = other.mLength;
        other.mData = nullptr;
        other.mCapacity = 0;
        other.mLength = 0;
    }
    return *this;
}
BLString& BLString::operator=(const char* text) {
    Assign(text);
    return *this;
}

void BLString::Assign(const BLString& other) {
    if (this != &other) Assign(other.GetText());
}
void BLString::Assign(const char* text) {
    mLength = AssignImpl(mData, mCapacity, text, -1);
}
void BLString::Assign(const char* text, int count) {
    mLength = AssignImpl(mData, mCapacity, text, count < 0 ? 0 : count);
}

int BLString::ComputeLength() const {
    mLength = Len(mData);
    return mLength;
}
void BLString::Allocate(int n) {
    GrowBuf(mData, mCapacity, n, false, false);
    mLength = 0;
}
void BLString::Reserve(int n) {
    GetLength(); // the length must be known before the text is copied
    GrowBuf(mData, mCapacity, n, true, false);
}
void BLString::Empty() {
    if (mData) mData[0] = 0;
    mLength = 0;
}
void BLString::Grow(int needed, bool keep) {
    GrowBuf(mData, mCapacity, needed, keep, true);
}

char* BLString::GetBuffer() {
    if (!mData) GrowBuf(mData, mCapacity, 0, false, false);
    mLength = -1; // the caller may write a new text: measure it again when asked
    return mData;
}

char BLString::GetAt(int index) const {
    int len = GetLength();
    return index >= 0 && index < len ? mData[index] : 0;
}
void BLString::SetAt(int index, char c) {
    if (index >= 0 && index < GetLength()) {
        mData[index] = c;
        if (!c) mLength = index;
    }
}

void BLString::FormatArgs(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}
void BLString::FormatV(const char* format, va_list args) {
    std::string out;
    bl::AppendFormatV(out, format, args);
    Assign(out.c_str(), int(out.size()));
}
void BLString::AppendFormatArgs(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    bl::AppendFormatV(out, format, args);
    va_end(args);
    Append(out.c_str());
}

void BLString::Append(const char* text) {
    int len = GetLength();
    mLength = InsertImpl(mData, mCapacity, len, text, len);
}
void BLString::Append(const BLString& text) {
    Append(text.GetText());
}
void BLString::Append(char c) {
    char one[2] = {c, 0};
    Append(one);
}
void BLString::Insert(const char* text, int pos) {
    int len = GetLength();
    mLength = InsertImpl(mData, mCapacity, len, text, pos);
}
void BLString::Delete(int pos, int count) {
    mLength = DeleteImpl(mData, GetLength(), pos, count);
}

int BLString::Find(char c, int start) const {
    int len = GetLength();
    for (int i = start < 0 ? 0 : start; i < len; ++i)
        if (mData[i] == c) return i;
    return -1;
}
int BLString::Find(const char* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, false);
}
int BLString::FindNoCase(const char* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, true);
}
int BLString::ReverseFind(char c) const {
    for (int i = GetLength() - 1; i >= 0; --i)
        if (mData[i] == c) return i;
    return -1;
}

BLString BLString::Mid(int start, int count) const {
    Clamp(GetLength(), start, count);
    BLString r;
    r.Assign(GetText() + start, count);
    return r;
}
BLString BLString::Mid(int start) const {
    return Mid(start, GetLength());
}
BLString BLString::Left(int count) const {
    return Mid(0, count);
}
BLString BLString::Right(int count) const {
    int len = GetLength();
    if (count < 1) return BLString();
    if (count > len) count = len;
    return Mid(len - count, count);
}

void BLString::Replace(char from, char to) {
    for (int i = 0, len = GetLength(); i < len; ++i)
        if (mData[i] == from) mData[i] = to;
    if (!to) mLength = -1;
}
void BLString::ReplaceAny(const char* set, char to) {
    if (!set) return;
    for (int i = 0, len = GetLength(); i < len; ++i)
        if (std::strchr(set, mData[i])) mData[i] = to;
    if (!to) mLength = -1;
}
void BLString::MakeLower() {
    for (int i = 0, len = GetLength(); i < len; ++i) mData[i] = Fold(mData[i]);
}
void BLString::MakeUpper() {
    for (int i = 0, len = GetLength(); i < len; ++i)
        if (mData[i] >= 'a' && mData[i] <= 'z') mData[i] = char(mData[i] - 'a' + 'A');
}
void BLString::TrimLeft() {
    if (mData) TrimLeftImpl(mData);
    mLength = -1;
}
void BLString::TrimRight() {
    if (mData) TrimRightImpl(mData);
    mLength = -1;
}

BLWString BLString::ToWide() const {
    return BLWString(std::u16string_view(os::NarrowToWide(View())));
}

uint32_t BLString::GetHash(const char* text) {
    uint32_t h = 2166136261u;
    if (text)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            h ^= *p;
            h *= 16777619u;
        }
    return h;
}

int BLString::Compare(const char* text) const {
    return CompareImpl(GetText(), text, true);
}
int BLString::CompareExact(const char* text) const {
    return CompareImpl(GetText(), text, false);
}
bool BLString::StartsWith(const char* prefix) const {
    int n = Len(prefix);
    return n <= GetLength() && os::strnicmp(GetText(), prefix, std::size_t(n)) == 0;
}

bool operator==(const BLString& a, const BLString& b) {
    return a.Compare(b.GetText()) == 0;
}
bool operator==(const BLString& a, const char* b) {
    return a.Compare(b) == 0;
}
std::weak_ordering operator<=>(const BLString& a, const BLString& b) {
    return ToOrdering(a.Compare(b.GetText()));
}
std::weak_ordering operator<=>(const BLString& a, const char* b) {
    return ToOrdering(a.Compare(b));
}
BLString operator+(const BLString& a, const BLString& b) {
    BLString r(a);
    r.Append(b);
    return r;
}
BLString operator+(const BLString& a, const char* b) {
    BLString r(a);
    r.Append(b);
    return r;
}
BLString operator+(const char* a, const BLString& b) {
    BLString r(a);
    r.Append(b);
    return r;
}

// ---------------------------------------------------------------------------- BLWString

BLWString::BLWString(const char16_t* text) {
    Assign(text);
}
BLWString::BLWString(const char* text) {
    std::u16string w = os::NarrowToWide(std::string_view(text ? text : ""));
    Assign(w.c_str(), int(w.size()));
}
BLWString::BLWString(std::u16string_view text) {
    if (text.empty()) return;
    GrowBuf(mData, mCapacity, int(text.size()), false, false);
    std::memcpy(mData, text.data(), text.size() * sizeof(char16_t));
    mData[text.size()] = 0;
    mLength = int(text.size());
}
BLWString::BLWString(int reserve) {
    Allocate(reserve);
}
BLWString::BLWString(const BLWString& other) {
    Assign(other.GetText());
}
BLWString::BLWString(BLWString&& other) noexcept
    : mData(other.mData), mCapacity(other.mCapacity), mLength(other.mLength) {
    other.mData = nullptr;
    other.mCapacity = 0;
    other.mLength = 0;
}
BLWString::~BLWString() {
    Release();
}

void BLWString::Release() {
    if (mData) FreeUnits(mData, mCapacity);
    mData = nullptr;
    mCapacity = 0;
    mLength = 0;
}

BLWString& BLWString::operator=(const BLWString& other) {
    if (this != &other) Assign(other.GetText());
    return *this;
}
BLWString& BLWString::operator=(BLWString&& other) noexcept {
    if (this != &other) {
        Release();
        mData = other.mData;
        mCapacity = other.mCapacity;
        mLength = other.mLength;
        other.mData = nullptr;
        other.mCapacity = 0;
        other.mLength = 0;
    }
    return *this;
}
BLWString& BLWString::operator=(const char16_t* text) {
    Assign(text);
    return *this;
}

void BLWString::Assign(const BLWString& other) {
    if (this != &other) Assign(other.GetText());
}
void BLWString::Assign(const char16_t* text) {
    mLength = AssignImpl(mData, mCapacity, text, -1);
}
void BLWString::Assign(const char16_t* text, int count) {
    mLength = AssignImpl(mData, mCapacity, text, count < 0 ? 0 : count);
}

int BLWString::ComputeLength() const {
    mLength = Len(mData);
    return mLength;
}
void BLWString::Allocate(int n) {
    GrowBuf(mData, mCapacity, n, false, false);
    mLength = 0;
}
void BLWString::Reserve(int n) {
    GetLength(); // the length must be known before the text is copied
    GrowBuf(mData, mCapacity, n, true, false);
}
void BLWString::Empty() {
    if (mData) mData[0] = 0;
    mLength = 0;
}
void BLWString::Grow(int needed, bool keep) {
    GrowBuf(mData, mCapacity, needed, keep, true);
}

char16_t* BLWString::GetBuffer() {
    if (!mData) GrowBuf(mData, mCapacity, 0, false, false);
    mLength = -1; // the caller may write a new text: measure it again when asked
    return mData;
}

char16_t BLWString::GetAt(int index) const {
    int len = GetLength();
    return index >= 0 && index < len ? mData[index] : 0;
}
void BLWString::SetAt(int index, char16_t c) {
    if (index >= 0 && index < GetLength()) {
        mData[index] = c;
        if (!c) mLength = index;
    }
}

void BLWString::FormatArgs(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}
void BLWString::FormatV(const char16_t* format, va_list args) {
    std::u16string out;
    bl::AppendFormatV(out, format, args);
    Assign(out.c_str(), int(out.size()));
}
void BLWString::AppendFormatArgs(const char16_t* format, ...) {
    std::u16string out;
    va_list args;
    va_start(args, format);
    bl::AppendFormatV(out, format, args);
    va_end(args);
    Append(out.c_str());
}

void BLWString::Append(const char16_t* text) {
    int len = GetLength();
    mLength = InsertImpl(mData, mCapacity, len, text, len);
}
void BLWString::Append(const BLWString& text) {
    Append(text.GetText());
}
void BLWString::Append(char16_t c) {
    char16_t one[2] = {c, 0};
    Append(one);
}
void BLWString::Insert(const char16_t* text, int pos) {
    int len = GetLength();
    mLength = InsertImpl(mData, mCapacity, len, text, pos);
}
void BLWString::Delete(int pos, int count) {
    mLength = DeleteImpl(mData, GetLength(), pos, count);
}

int BLWString::Find(char16_t c, int start) const {
    int len = GetLength();
    for (int i = start < 0 ? 0 : start; i < len; ++i)
        if (mData[i] == c) return i;
    return -1;
}
int BLWString::Find(const char16_t* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, false);
}
int BLWString::FindNoCase(const char16_t* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, true);
}
int BLWString::ReverseFind(char16_t c) const {
    for (int i = GetLength() - 1; i >= 0; --i)
        if (mData[i] == c) return i;
    return -1;
}

BLWString BLWString::Mid(int start, int count) const {
    Clamp(GetLength(), start, count);
    BLWString r;
    r.Assign(GetText() + start, count);
    return r;
}
BLWString BLWString::Mid(int start) const {
    return Mid(start, GetLength());
}
BLWString BLWString::Left(int count) const {
    return Mid(0, count);
}
BLWString BLWString::Right(int count) const {
    int len = GetLength();
    if (count < 1) return BLWString();
    if (count > len) count = len;
    return Mid(len - count, count);
}

void BLWString::Replace(char16_t from, char16_t to) {
    for (int i = 0, len = GetLength(); i < len; ++i)
        if (mData[i] == from) mData[i] = to;
    if (!to) mLength = -1;
}
void BLWString::ReplaceAny(const char16_t* set, char16_t to) {
    if (!set) return;
    for (int i = 0, len = GetLength(); i < len; ++i)
        for (const char16_t* s = set; *s; ++s)
            if (mData[i] == *s) {
                mData[i] = to;
                break;
            }
    if (!to) mLength = -1;
}
void BLWString::MakeLower() {
    for (int i = 0, len = GetLength(); i < len; ++i) mData[i] = Fold(mData[i]);
}
void BLWString::MakeUpper() {
    for (int i = 0, len = GetLength(); i < len; ++i)
        if (mData[i] >= u'a' && mData[i] <= u'z') mData[i] = char16_t(mData[i] - u'a' + u'A');
}
void BLWString::TrimLeft() {
    if (mData) TrimLeftImpl(mData);
    mLength = -1;
}
void BLWString::TrimRight() {
    if (mData) TrimRightImpl(mData);
    mLength = -1;
}

BLString BLWString::ToNarrow() const {
    return BLString(std::string_view(os::WideToNarrow(View())));
}

int BLWString::Compare(const char16_t* text) const {
    return CompareImpl(GetText(), text, true);
}
int BLWString::CompareExact(const char16_t* text) const {
    return CompareImpl(GetText(), text, false);
}
bool BLWString::StartsWith(const char16_t* prefix) const {
    int n = Len(prefix);
    return n <= GetLength() && os::wcsnicmp(GetText(), prefix, std::size_t(n)) == 0;
}

bool operator==(const BLWString& a, const BLWString& b) {
    return a.Compare(b.GetText()) == 0;
}
bool operator==(const BLWString& a, const char16_t* b) {
    return a.Compare(b) == 0;
}
std::weak_ordering operator<=>(const BLWString& a, const BLWString& b) {
    return ToOrdering(a.Compare(b.GetText()));
}
std::weak_ordering operator<=>(const BLWString& a, const char16_t* b) {
    return ToOrdering(a.Compare(b));
}
BLWString operator+(const BLWString& a, const BLWString& b) {
    BLWString r(a);
    r.Append(b);
    return r;
}
BLWString operator+(const BLWString& a, const char16_t* b) {
    BLWString r(a);
    r.Append(b);
    return r;
}
BLWString operator+(const char16_t* a, const BLWString& b) {
    BLWString r(a);
    r.Append(b);
    return r;
}
