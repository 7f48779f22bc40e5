/*
 * Turns objective names into localised texts with their numbers filled in, tracks which ones are
 * done, and saves and loads the whole set. LookUpText fetches the raw text for a name,
 * FormatObjectiveText replaces its number fields, and UpdateText joins the two when a count or
 * total is set. Setters on the list look the name up first and do nothing when it is absent, while
 * Add and AddWithCounts create the objective. Loading must read the fields in the order in which
 * saving wrote them.
 */
#include "Game/mission/EObjectiveList.h"

#include "Game/common/archive.h"
#include "Game/sound/Supervisor.h"
#include "re_dodeziz/stringtable.h"

#include <cstdio>
#include <string>

namespace {

// Without a string table the name itself, widened, serves as the text.
BLWString LookUpText(const BLString& id) {
    const BLStringTable* table = GetStringTable();
    return table ? table->Lookup(id.GetText()) : id.ToWide();
}

void AppendNumber(std::u16string& out, const std::u16string& spec, char16_t conversion, int32_t value) {
    // The flags and width were checked to be plain ASCII, so the narrow formatter can
    // render them.
    std::string narrow(spec.begin(), spec.end());
    narrow += conversion == u'u' ? 'u' : 'd';
    // A width may be as large as 99, more than the buffer holds. snprintf then keeps 63 characters
    // and still ends them with a zero, which the copying loop relies on.
    char buffer[64];
    if (conversion == u'u')
        std::snprintf(buffer, sizeof buffer, narrow.c_str(), unsigned(value));
    else
        std::snprintf(buffer, sizeof buffer, narrow.c_str(), int(value));
    for (const char* c = buffer; *c; ++c) out += char16_t(*c);
}

} // namespace

// With count 2 and total 5, "%d of %03d" gives "2 of 005". A third number field finds no value
// left and stays in the text as written.
BLWString FormatObjectiveText(const char16_t* format, int32_t count, int32_t total) {
    std::u16string out;
    const int32_t values[2] = {count, total};
    int used = 0;
    for (const char16_t* p = format ? format : u""; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        if (p[1] == u'%') {
            out += u'%';
            p += 2;
            continue;
        }
        // "%", flags, width (at most two digits), conversion.
        const char16_t* q = p + 1;
        std::u16string spec = u"%";
        while (*q == u'-' || *q == u'+' || *q == u' ' || *q == u'0' || *q == u'#') spec += *q++;
        // Only two digits are taken, so in "%123d" the scan stops at the 3, which is no
        // conversion, and the whole field is copied as plain text.
        for (int digits = 0; *q >= u'0' && *q <= u'9' && digits < 2; ++digits) spec += *q++;
        const bool number = *q == u'd' || *q == u'i' || *q == u'u';
        if (!number || used >= 2) {
            out += *p++; // the '%' as it stands; the rest follows as plain text
            continue;
        }
        AppendNumber(out, spec, *q, values[used++]);
        p = q + 1;
    }
    return BLWString(std::u16string_view(out));
}

// --- one objective ------------------------------------------------------------------

EObjective::EObjective(const BLString& name) : mName(name), mText(LookUpText(name)) {}

// Starts again from the table's text, because the number fields in mText are gone once it has been
// formatted.
void EObjective::UpdateText() {
    const BLWString text = LookUpText(mName);
    mText = FormatObjectiveText(text.GetText(), mCount, mTotal);
}

void EObjective::SetDone(bool done) {
    // Setting the same state again must not queue its message a second time.
    if (done == mDone) return;
    mDone = done;
    const BLString& message = done ? mMessageDone : mMessageUndone;
    if (!message.IsEmpty()) Supervisor::QueueMessage(message.GetText());
}

bool EObjective::SerializeTo(EArchive& archive) {
    archive.Write(mDone);
    archive.Write(mName);
    archive.Write(mText);
    archive.Write(mMessageUndone);
    archive.Write(mMessageDone);
    return true;
}

bool EObjective::SerializeFrom(EArchive& archive) {
    // An empty stored text leaves its target as it was: start from empty ones, so that
    // what was stored is what reads back (the name too, which the list's key preset).
    mName.Empty();
    mText.Empty();
    mMessageUndone.Empty();
    mMessageDone.Empty();
    archive.Read(mDone);
    archive.Read(mName);
    archive.Read(mText);
    archive.Read(mMessageUndone);
    archive.Read(mMessageDone);
    return !archive.IsDamaged();
}

// --- the list -----------------------------------------------------------------------

EObjective* EObjectiveList::Find(const BLString& name) const {
    const ObjectiveMap::Node* node = mObjectives.Find(name);
    return node ? node->value.get() : nullptr;
}

EObjective* EObjectiveList::Add(const BLString& name) {
    // The returned pointer is owned by the map, so it should not be kept past a removal.
    if (EObjective* existing = Find(name)) return existing;
    return mObjectives.Insert(name, std::make_shared<EObjective>(name))->value.get();
}

// An objective that already exists gets its numbers overwritten and its text rebuilt.
EObjective* EObjectiveList::AddWithCounts(const BLString& name, int32_t count, int32_t total) {
    EObjective* objective = Add(name);
    objective->mCount = count;
    objective->mTotal = total;
    objective->UpdateText();
    return objective;
}

void EObjectiveList::Remove(const BLString& name) {
    mObjectives.Remove(name);
}

void EObjectiveList::SetDone(const BLString& name, bool done) {
    if (EObjective* objective = Find(name)) objective->SetDone(done);
}

void EObjectiveList::SetCount(const BLString& name, int32_t count) {
    if (EObjective* objective = Find(name)) {
        objective->mCount = count;
        objective->UpdateText();
    }
}

void EObjectiveList::SetTotal(const BLString& name, int32_t total) {
    if (EObjective* objective = Find(name)) {
        objective->mTotal = total;
        objective->UpdateText();
    }
}

bool EObjectiveList::IsDone(const BLString& name) const {
    const EObjective* objective = Find(name);
    return !objective || objective->mDone;
}

// An empty list counts as all done.
bool EObjectiveList::AreAllDone() const {
    for (ObjectiveMap::Node* n = mObjectives.First(); n; n = mObjectives.Next(n))
        if (!n->value->mDone) return false;
    return true;
}

bool EObjectiveList::SerializeTo(EArchive& archive) {
    archive.Write(int32_t(mObjectives.GetCount()));
    for (ObjectiveMap::Node* n = mObjectives.First(); n; n = mObjectives.Next(n)) {
        archive.Write(n->key);
        if (!n->value->SerializeTo(archive)) return false;
    }
    return true;
}

// Loading adds to what the list already holds, and a failure part way leaves the objectives read
// so far in place.
bool EObjectiveList::SerializeFrom(EArchive& archive) {
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        BLString name;
        archive.Read(name);
        if (archive.IsDamaged()) return false;
        auto objective = std::make_shared<EObjective>(name);
        if (!objective->SerializeFrom(archive)) return false;
        // The record has been read in full before this test, so skipping a duplicate name keeps
        // the archive at the start of the next record. The first objective of a name stays.
        if (!Find(name)) mObjectives.Insert(name, objective);
    }
    return true;
}
