/*
 * Implements the narrow and the wide string class on one set of templates. Methods forward to
 * BLStringOps or straight to the free helpers, which work on three fields: mData, the terminated
 * buffer or null; mCapacity, its size in units with the terminator; and mLength, the cached
 * length, where -1 means it has to be measured again. The small-block allocator is told the size
 * again on release, so mCapacity must match the allocation. Code that changes the text has to
 * update mLength or set it to -1.
 */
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
    // Null counts as an empty text, which lets the helpers below take null sources.
    if (!s) return 0;
    const Ch* p = s;
    while (*p) ++p;
    return int(p - s);
}

// Changes only the ASCII letters A to Z: 'Q' gives 'q', while accented letters stay different from
// their other case.
template <typename Ch>
Ch Fold(Ch c) {
    return (c >= Ch('A') && c <= Ch('Z')) ? Ch(c - Ch('A') + Ch('a')) : c;
}

// Plain char may be signed; comparing through this type makes bytes from 0x80 up sort after ASCII.
template <typename Ch>
using Unsigned = std::conditional_t<sizeof(Ch) == 1, unsigned char, char16_t>;

// Walks both texts to the first difference and returns -1, 0 or 1. The terminator is the smallest
// unit, so a prefix sorts before the longer text. With fold, "ABC" against "abd" passes A/a and
// B/b, then finds c below d and gives -1.
template <typename Ch>
int CompareImpl(const Ch* a, const Ch* b, bool fold) {
    // Null compares as empty. The zero bytes of u"" end a text of either width.
    if (!a) a = reinterpret_cast<const Ch*>(u"");
    if (!b) b = reinterpret_cast<const Ch*>(u"");
    for (;; ++a, ++b) {
        Unsigned<Ch> x = Unsigned<Ch>(*a), y = Unsigned<Ch>(*b);
        if (x == y) {
            if (!x) return 0;
            continue;
        }
        if (fold) {
            // The order is decided on the lower-case units, so '_' (0x5F) sorts before 'A', which
            // counts as 'a' (0x61).
            x = Unsigned<Ch>(Fold(Ch(x)));
            y = Unsigned<Ch>(Fold(Ch(y)));
            if (x == y) continue;
        }
        return x < y ? -1 : 1;
    }
}

// Plain scan for the first match at or after start, -1 when there is none. An empty or null sub
// matches at start itself unless start lies beyond len. In "abcabc" the search for "ca" from 0
// stops at i = 2.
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

// units must be the count the block was allocated with, terminator included.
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
    // The extra unit is the terminator. A buffer that is large enough is neither shrunk nor
    // replaced.
    if (needed + 1 <= cap) {
        if (!keep) data[0] = 0;
        return;
    }
    int newCap = needed + 1;
    // Takes half as much again when that exceeds the need: with cap 16 and needed 16, newCap goes
    // from 17 to 24.
    if (geometric && cap > 0 && cap + cap / 2 > newCap) newCap = cap + cap / 2;
    Ch* fresh = AllocUnits<Ch>(newCap);
    if (keep && data) {
        // Measured in the buffer itself; the copy ends with the terminator, and whatever lies
        // behind it is dropped.
        int n = Len(data);
        std::memcpy(fresh, data, std::size_t(n + 1) * sizeof(Ch));
    } else {
        fresh[0] = 0;
    }
    // Freed only after the copy, and with the old cap, before cap is overwritten.
    if (data) FreeUnits(data, cap);
    data = fresh;
    cap = newCap;
}

// True when p points into the string's own buffer, where changing or growing the string would
// destroy the source text.
template <typename Ch>
bool Inside(const Ch* p, const Ch* data, int cap) {
    return data && p >= data && p < data + cap;
}

// The new length.
template <typename Ch>
int AssignImpl(Ch*& data, int& cap, const Ch* text, int count) {
    // A count below 0 takes the whole text, otherwise it is an upper limit. Len runs to the
    // terminator first, so text must be terminated even when a count is given.
    int n = Len(text);
    if (count >= 0 && count < n) n = count;
    // A piece of the string's own text fits without growing, and memmove copes with the overlap.
    // Assigning from data + 2 of "abcdef" shifts "cdef" to the front.
    if (Inside(text, data, cap)) {
        std::memmove(data, text, std::size_t(n) * sizeof(Ch));
        data[n] = 0;
        return n;
    }
    // An empty text assigned to a string without a buffer allocates nothing.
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
    // Growing may free the buffer and the shift below moves its content, so a source inside it is
    // copied out first. Appending a string to itself depends on this.
    std::basic_string<Ch> copy;
    if (Inside(text, data, cap)) {
        copy.assign(text, std::size_t(n));
        text = copy.c_str();
    }
    if (pos < 0) pos = 0;
    if (pos > len) pos = len;
    GrowBuf(data, cap, len + n, true, true);
    // Opens the gap; the + 1 takes the terminator along. Inserting "XY" at 2 in "abcd" moves "cd"
    // from 2 to 4 and gives "abXYcd", length 6.
    std::memmove(data + pos + n, data + pos, std::size_t(len - pos + 1) * sizeof(Ch));
    std::memcpy(data + pos, text, std::size_t(n) * sizeof(Ch));
    return len + n;
}

// len is the current length; the new length.
template <typename Ch>
int DeleteImpl(Ch* data, int len, int pos, int count) {
    // A position outside the text changes nothing, unlike in InsertImpl, which moves it to the
    // nearest end.
    if (!data || count <= 0 || pos < 0 || pos >= len) return len;
    if (count > len - pos) count = len - pos;
    // With "abcdef", pos 1 and count 2, "def" and the terminator move from 3 to 1, leaving "adef"
    // and length 4.
    std::memmove(data + pos, data + pos + count, std::size_t(len - pos - count + 1) * sizeof(Ch));
    return len - count;
}

// Clamped substring bounds: start in 0..len, count in 0..len-start.
inline void Clamp(int len, int& start, int& count) {
    if (start < 0) start = 0;
    if (start > len) start = len;
    if (count < 0) count = 0;
    // Compared by subtraction, since start + count could overflow for a very large count.
    if (count > len - start) count = len - start;
}

// Counts the leading blanks (space, tab, CR, LF) first, then removes them in a single move. Null
// data has length 0 and is left alone.
template <typename Ch>
void TrimLeftImpl(Ch* data) {
    int len = Len(data), i = 0;
    while (i < len &&
           (data[i] == Ch(' ') || data[i] == Ch('\t') || data[i] == Ch('\r') || data[i] == Ch('\n')))
        ++i;
    if (i) DeleteImpl(data, len, 0, i);
}

// Overwrites trailing blanks with terminators from the end backwards, so a text of blanks only
// becomes empty.
template <typename Ch>
void TrimRightImpl(Ch* data) {
    int len = Len(data);
    while (len > 0 && (data[len - 1] == Ch(' ') || data[len - 1] == Ch('\t') || data[len - 1] == Ch('\r') ||
                       data[len - 1] == Ch('\n')))
        data[--len] = 0;
}

// Weak, not strong: the comparison behind it ignores case, so equivalent texts may still differ in
// their units.
std::weak_ordering ToOrdering(int c) {
    return c < 0   ? std::weak_ordering::less
           : c > 0 ? std::weak_ordering::greater
                   : std::weak_ordering::equivalent;
}

} // namespace

int BLWcsLen(const char16_t* text) {
    return Len(text);
}

// Member operations shared by the two widths: S is BLString or BLWString, Ch its
// code unit. The classes forward to these so that both behave alike.
struct BLStringOps {
    // The code unit is read off the type of mData, so the same template serves char and char16_t.
    template <typename S>
    using Unit = std::remove_pointer_t<decltype(S::mData)>;

    // A view need not be terminated, so the copy goes by size and the terminator is added
    // afterwards. An empty view allocates nothing.
    template <typename S, typename Ch>
    static void FromView(S& s, const Ch* text, std::size_t size) {
        if (size == 0) return;
        GrowBuf(s.mData, s.mCapacity, int(size), false, false);
        std::memcpy(s.mData, text, size * sizeof(Ch));
        s.mData[size] = 0;
        s.mLength = int(size);
    }
    // Takes over the buffer without freeing one that s already has, so s must own none at this
    // point. Clearing other keeps its destructor from freeing the same block.
    template <typename S>
    static void Steal(S& s, S& other) {
        s.mData = other.mData;
        s.mCapacity = other.mCapacity;
        s.mLength = other.mLength;
        other.mData = nullptr;
        other.mCapacity = 0;
        other.mLength = 0;
    }
    template <typename S>
    static void MoveAssign(S& s, S& other) {
        // Without this check a move onto itself would release the text before taking it over.
        if (&s == &other) return;
        s.Release();
        Steal(s, other);
    }
    // Leaves the string without a buffer, as a null mData with capacity 0; a further call then
    // frees nothing.
    template <typename S>
    static void Release(S& s) {
        if (s.mData) FreeUnits(s.mData, s.mCapacity);
        s.mData = nullptr;
        s.mCapacity = 0;
        s.mLength = 0;
    }
    // Writes mLength through a const reference, so even reading the length of a const string can
    // update the cache.
    template <typename S>
    static int ComputeLength(const S& s) {
        s.mLength = Len(s.mData);
        return s.mLength;
    }
    // Discards the text. A buffer that already holds n units and a terminator stays in use.
    template <typename S>
    static void Allocate(S& s, int n) {
        GrowBuf(s.mData, s.mCapacity, n, false, false);
        s.mLength = 0;
    }
    // Grows to exactly n + 1 units when the buffer is smaller, without the spare room that appends
    // take.
    template <typename S>
    static void Reserve(S& s, int n) {
        s.GetLength(); // the length must be known before the text is copied
        GrowBuf(s.mData, s.mCapacity, n, true, false);
    }
    template <typename S>
    static void Empty(S& s) {
        if (s.mData) s.mData[0] = 0;
        s.mLength = 0;
    }
    template <typename S>
    static Unit<S>* GetBuffer(S& s) {
        // Gives the caller a terminated, non-null buffer even when the string had none. It is only
        // one unit then, so room for a longer text has to be reserved beforehand.
        if (!s.mData) GrowBuf(s.mData, s.mCapacity, 0, false, false);
        s.mLength = -1; // the caller may write a new text: measure it again when asked
        return s.mData;
    }
    // An index outside the text gives 0; the position of the terminator already counts as outside.
    template <typename S>
    static Unit<S> GetAt(const S& s, int index) {
        return index >= 0 && index < s.GetLength() ? s.mData[index] : Unit<S>(0);
    }
    template <typename S>
    static void SetAt(S& s, int index, Unit<S> c) {
        if (index >= 0 && index < s.GetLength()) {
            s.mData[index] = c;
            // A zero unit ends the text: SetAt(2, 0) on "abcd" leaves "ab" and length 2.
            if (!c) s.mLength = index;
        }
    }
    template <typename S>
    static void FormatV(S& s, const Unit<S>* format, va_list args) {
        // Built in a separate string first, because an argument may point into s, whose buffer
        // Assign overwrites.
        std::basic_string<Unit<S>> out;
        bl::AppendFormatV(out, format, args);
        s.Assign(out.c_str(), int(out.size()));
    }
    template <typename S>
    static void AppendFormatV(S& s, const Unit<S>* format, va_list args) {
        std::basic_string<Unit<S>> out;
        bl::AppendFormatV(out, format, args);
        s.Append(out.c_str());
    }
    template <typename S>
    static void Insert(S& s, const Unit<S>* text, int pos) {
        // InsertImpl updates buffer and capacity by reference but knows no cached length, so its
        // result must be stored here.
        s.mLength = InsertImpl(s.mData, s.mCapacity, s.GetLength(), text, pos);
    }
    template <typename S>
    static int Find(const S& s, Unit<S> c, int start) {
        int len = s.GetLength();
        for (int i = start < 0 ? 0 : start; i < len; ++i)
            if (s.mData[i] == c) return i;
        return -1;
    }
    template <typename S>
    static int ReverseFind(const S& s, Unit<S> c) {
        for (int i = s.GetLength() - 1; i >= 0; --i)
            if (s.mData[i] == c) return i;
        return -1;
    }
    // Out-of-range bounds are cut, not refused: start 4 and count 10 on "abcdef" become 4 and 2
    // and give "ef".
    template <typename S>
    static S Mid(const S& s, int start, int count) {
        Clamp(s.GetLength(), start, count);
        S r;
        r.Assign(s.GetText() + start, count);
        return r;
    }
    // A count beyond the length gives the whole text, one below 1 an empty string. Right(2) of
    // "abcdef" becomes Mid(4, 2), "ef".
    template <typename S>
    static S Right(const S& s, int count) {
        int len = s.GetLength();
        if (count < 1) return S();
        if (count > len) count = len;
        return Mid(s, len - count, count);
    }
    template <typename S>
    static void Replace(S& s, Unit<S> from, Unit<S> to) {
        for (int i = 0, len = s.GetLength(); i < len; ++i)
            if (s.mData[i] == from) s.mData[i] = to;
        // Replacing with 0 cuts the text at the first hit, so the cached length no longer holds.
        if (!to) s.mLength = -1;
    }
    template <typename S>
    static void ReplaceAny(S& s, const Unit<S>* set, Unit<S> to) {
        if (!set) return;
        for (int i = 0, len = s.GetLength(); i < len; ++i)
            for (const Unit<S>* c = set; *c; ++c)
                if (s.mData[i] == *c) {
                    s.mData[i] = to;
                    break;
                }
        if (!to) s.mLength = -1;
    }
    // Units are changed in place one for one, so the cached length stays valid.
    template <typename S>
    static void MakeLower(S& s) {
        for (int i = 0, len = s.GetLength(); i < len; ++i) s.mData[i] = Fold(s.mData[i]);
    }
    template <typename S>
    static void MakeUpper(S& s) {
        using Ch = Unit<S>;
        for (int i = 0, len = s.GetLength(); i < len; ++i)
            if (s.mData[i] >= Ch('a') && s.mData[i] <= Ch('z'))
                s.mData[i] = Ch(s.mData[i] - Ch('a') + Ch('A'));
    }
    template <typename S>
    static void Trim(S& s, bool left) {
        if (s.mData) left ? TrimLeftImpl(s.mData) : TrimRightImpl(s.mData);
        // The trim helpers see only the buffer and report no new length.
        s.mLength = -1;
    }
};

// r is taken by value: the copy of the left operand is extended and returned, and the operand
// itself stays as it was.
template <typename S, typename T>
S Concat(S r, const T& b) {
    r.Append(b);
    return r;
}

// ---------------------------------------------------------------------------- BLString

BLString::BLString(const char* text) {
    Assign(text);
}
BLString::BLString(const char16_t* text) {
    // The conversion builds a temporary text, with null taken as empty; n has to live until Assign
    // has copied it.
    std::string n = os::WideToNarrow(std::u16string_view(text ? text : u""));
    Assign(n.c_str());
}
BLString::BLString(std::string_view text) {
    BLStringOps::FromView(*this, text.data(), text.size());
}
// reserve is a number of units without the terminator; the text starts empty.
BLString::BLString(int reserve) {
    Allocate(reserve);
}
// Copies the text, not the capacity, so spare room in other is not carried over.
BLString::BLString(const BLString& other) {
    Assign(other.GetText());
}
BLString::BLString(BLString&& other) noexcept {
    BLStringOps::Steal(*this, other);
}
BLString::~BLString() {
    Release();
}

void BLString::Release() {
    BLStringOps::Release(*this);
}

BLString& BLString::operator=(const BLString& other) {
    if (this != &other) Assign(other.GetText());
    return *this;
}
BLString& BLString::operator=(BLString&& other) noexcept {
    BLStringOps::MoveAssign(*this, other);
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
    // AssignImpl reads a negative count as "whole text"; turning it into 0 makes a negative count
    // give an empty text instead.
    mLength = AssignImpl(mData, mCapacity, text, count < 0 ? 0 : count);
}

int BLString::ComputeLength() const {
    return BLStringOps::ComputeLength(*this);
}
void BLString::Allocate(int n) {
    BLStringOps::Allocate(*this, n);
}
void BLString::Reserve(int n) {
    BLStringOps::Reserve(*this, n);
}
void BLString::Empty() {
    BLStringOps::Empty(*this);
}
void BLString::Grow(int needed, bool keep) {
    // Grows geometrically, in contrast to Reserve.
    GrowBuf(mData, mCapacity, needed, keep, true);
}

char* BLString::GetBuffer() {
    return BLStringOps::GetBuffer(*this);
}

char BLString::GetAt(int index) const {
    return BLStringOps::GetAt(*this, index);
}
void BLString::SetAt(int index, char c) {
    BLStringOps::SetAt(*this, index, c);
}

void BLString::FormatArgs(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}
void BLString::FormatV(const char* format, va_list args) {
    BLStringOps::FormatV(*this, format, args);
}
void BLString::AppendFormatArgs(const char* format, ...) {
    va_list args;
    va_start(args, format);
    BLStringOps::AppendFormatV(*this, format, args);
    va_end(args);
}

void BLString::Append(const char* text) {
    // Appending is inserting at the end, which brings along the geometric growth and the copy of a
    // source inside the own buffer.
    BLStringOps::Insert(*this, text, GetLength());
}
void BLString::Append(const BLString& text) {
    Append(text.GetText());
}
void BLString::Append(char c) {
    // A zero c makes this an empty text, and nothing is appended.
    char one[2] = {c, 0};
    Append(one);
}
void BLString::Insert(const char* text, int pos) {
    BLStringOps::Insert(*this, text, pos);
}
void BLString::Delete(int pos, int count) {
    mLength = DeleteImpl(mData, GetLength(), pos, count);
}

int BLString::Find(char c, int start) const {
    return BLStringOps::Find(*this, c, start);
}
int BLString::Find(const char* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, false);
}
int BLString::FindNoCase(const char* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, true);
}
int BLString::ReverseFind(char c) const {
    return BLStringOps::ReverseFind(*this, c);
}

BLString BLString::Mid(int start, int count) const {
    return BLStringOps::Mid(*this, start, count);
}
BLString BLString::Mid(int start) const {
    // The full length is at least what is left after start; Clamp cuts it down to the rest.
    return Mid(start, GetLength());
}
BLString BLString::Left(int count) const {
    return Mid(0, count);
}
BLString BLString::Right(int count) const {
    return BLStringOps::Right(*this, count);
}

void BLString::Replace(char from, char to) {
    BLStringOps::Replace(*this, from, to);
}
void BLString::ReplaceAny(const char* set, char to) {
    BLStringOps::ReplaceAny(*this, set, to);
}
void BLString::MakeLower() {
    BLStringOps::MakeLower(*this);
}
void BLString::MakeUpper() {
    BLStringOps::MakeUpper(*this);
}
void BLString::TrimLeft() {
    BLStringOps::Trim(*this, true);
}
void BLString::TrimRight() {
    BLStringOps::Trim(*this, false);
}

BLWString BLString::ToWide() const {
    // The converted temporary lives to the end of the full expression, long enough for the
    // constructor to copy from the view.
    return BLWString(std::u16string_view(os::NarrowToWide(View())));
}

// 32-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^32. Null
// hashes like the empty text, to the start value. Bytes go in as they stand, so upper and lower
// case give different input.
uint32_t BLString::GetHash(const char* text) {
    uint32_t h = 2166136261u;
    if (text)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            h ^= *p;
            h *= 16777619u;
        }
    return h;
}

// Ignores ASCII case, and the operators below build on it; CompareExact is the one that tells
// "Abc" from "abc".
int BLString::Compare(const char* text) const {
    return CompareImpl(GetText(), text, true);
}
int BLString::CompareExact(const char* text) const {
    return CompareImpl(GetText(), text, false);
}
bool BLString::StartsWith(const char* prefix) const {
    int n = Len(prefix);
    // A prefix longer than the text is refused before any unit is compared. A null prefix has
    // length 0.
    return n <= GetLength() && os::strnicmp(GetText(), prefix, std::size_t(n)) == 0;
}

// Equality ignores ASCII case, so "File" == "FILE" holds.
bool operator==(const BLString& a, const BLString& b) {
    return a.Compare(b.GetText()) == 0;
}
bool operator==(const BLString& a, const char* b) {
    return a.Compare(b) == 0;
}
// Supplies <, >, <= and >=. A hand-written <=> does not provide ==, which is why that is defined
// separately.
std::weak_ordering operator<=>(const BLString& a, const BLString& b) {
    return ToOrdering(a.Compare(b.GetText()));
}
std::weak_ordering operator<=>(const BLString& a, const char* b) {
    return ToOrdering(a.Compare(b));
}
BLString operator+(const BLString& a, const BLString& b) {
    return Concat(a, b);
}
BLString operator+(const BLString& a, const char* b) {
    return Concat(a, b);
}
// The left side becomes a temporary BLString first; a null a gives an empty one, so the result is
// just b.
BLString operator+(const char* a, const BLString& b) {
    return Concat(BLString(a), b);
}

// ---------------------------------------------------------------------------- BLWString

BLWString::BLWString(const char16_t* text) {
    Assign(text);
}
BLWString::BLWString(const char* text) {
    // The size handed to Assign is that of the converted text, since the number of UTF-16 units
    // can differ from the number of bytes.
    std::u16string w = os::NarrowToWide(std::string_view(text ? text : ""));
    Assign(w.c_str(), int(w.size()));
}
BLWString::BLWString(std::u16string_view text) {
    BLStringOps::FromView(*this, text.data(), text.size());
}
BLWString::BLWString(int reserve) {
    Allocate(reserve);
}
BLWString::BLWString(const BLWString& other) {
    // Goes through the text pointer, so a source without a buffer and one with an empty text both
    // give an empty string.
    Assign(other.GetText());
}
BLWString::BLWString(BLWString&& other) noexcept {
    BLStringOps::Steal(*this, other);
}
BLWString::~BLWString() {
    Release();
}

void BLWString::Release() {
    BLStringOps::Release(*this);
}

BLWString& BLWString::operator=(const BLWString& other) {
    // Skips a self-assignment, which would only copy the text onto itself.
    if (this != &other) Assign(other.GetText());
    return *this;
}
BLWString& BLWString::operator=(BLWString&& other) noexcept {
    BLStringOps::MoveAssign(*this, other);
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
    // As in the narrow class, a negative count must not reach AssignImpl, where it would stand for
    // the whole text.
    mLength = AssignImpl(mData, mCapacity, text, count < 0 ? 0 : count);
}

int BLWString::ComputeLength() const {
    return BLStringOps::ComputeLength(*this);
}
void BLWString::Allocate(int n) {
    BLStringOps::Allocate(*this, n);
}
void BLWString::Reserve(int n) {
    BLStringOps::Reserve(*this, n);
}
void BLWString::Empty() {
    BLStringOps::Empty(*this);
}
void BLWString::Grow(int needed, bool keep) {
    GrowBuf(mData, mCapacity, needed, keep, true);
}

char16_t* BLWString::GetBuffer() {
    // The length is unknown from here on, so a text written through the pointer must be terminated
    // before the string is used again.
    return BLStringOps::GetBuffer(*this);
}

char16_t BLWString::GetAt(int index) const {
    return BLStringOps::GetAt(*this, index);
}
void BLWString::SetAt(int index, char16_t c) {
    BLStringOps::SetAt(*this, index, c);
}

void BLWString::FormatArgs(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}
void BLWString::FormatV(const char16_t* format, va_list args) {
    BLStringOps::FormatV(*this, format, args);
}
void BLWString::AppendFormatArgs(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    BLStringOps::AppendFormatV(*this, format, args);
    va_end(args);
}

void BLWString::Append(const char16_t* text) {
    BLStringOps::Insert(*this, text, GetLength());
}
void BLWString::Append(const BLWString& text) {
    Append(text.GetText());
}
void BLWString::Append(char16_t c) {
    char16_t one[2] = {c, 0};
    Append(one);
}
void BLWString::Insert(const char16_t* text, int pos) {
    BLStringOps::Insert(*this, text, pos);
}
void BLWString::Delete(int pos, int count) {
    // GetLength comes first because DeleteImpl relies on a correct length to place the terminator.
    mLength = DeleteImpl(mData, GetLength(), pos, count);
}

int BLWString::Find(char16_t c, int start) const {
    return BLStringOps::Find(*this, c, start);
}
int BLWString::Find(const char16_t* sub, int start) const {
    return FindSub(GetText(), GetLength(), sub, start, false);
}
int BLWString::FindNoCase(const char16_t* sub, int start) const {
    // Both sides are folded unit by unit during the scan, so neither text is copied or changed.
    return FindSub(GetText(), GetLength(), sub, start, true);
}
int BLWString::ReverseFind(char16_t c) const {
    return BLStringOps::ReverseFind(*this, c);
}

BLWString BLWString::Mid(int start, int count) const {
    return BLStringOps::Mid(*this, start, count);
}
BLWString BLWString::Mid(int start) const {
    return Mid(start, GetLength());
}
BLWString BLWString::Left(int count) const {
    return Mid(0, count);
}
BLWString BLWString::Right(int count) const {
    return BLStringOps::Right(*this, count);
}

void BLWString::Replace(char16_t from, char16_t to) {
    // Works on single UTF-16 units, so a character stored as a surrogate pair cannot be given as
    // from or to.
    BLStringOps::Replace(*this, from, to);
}
void BLWString::ReplaceAny(const char16_t* set, char16_t to) {
    BLStringOps::ReplaceAny(*this, set, to);
}
void BLWString::MakeLower() {
    BLStringOps::MakeLower(*this);
}
void BLWString::MakeUpper() {
    BLStringOps::MakeUpper(*this);
}
void BLWString::TrimLeft() {
    // true selects the left end, false the right.
    BLStringOps::Trim(*this, true);
}
void BLWString::TrimRight() {
    BLStringOps::Trim(*this, false);
}

BLString BLWString::ToNarrow() const {
    return BLString(std::string_view(os::WideToNarrow(View())));
}

int BLWString::Compare(const char16_t* text) const {
    return CompareImpl(GetText(), text, true);
}
int BLWString::CompareExact(const char16_t* text) const {
    // Orders by the plain value of the UTF-16 units, with no regard to language rules.
    return CompareImpl(GetText(), text, false);
}
bool BLWString::StartsWith(const char16_t* prefix) const {
    int n = Len(prefix);
    return n <= GetLength() && os::wcsnicmp(GetText(), prefix, std::size_t(n)) == 0;
}

bool operator==(const BLWString& a, const BLWString& b) {
    // Goes through Compare, so wide texts that differ only in ASCII case are equal too.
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
    return Concat(a, b);
}
BLWString operator+(const BLWString& a, const char16_t* b) {
    return Concat(a, b);
}
BLWString operator+(const char16_t* a, const BLWString& b) {
    // The temporary built from a is moved into Concat's parameter, so a is copied only once before
    // b is appended.
    return Concat(BLWString(a), b);
}
