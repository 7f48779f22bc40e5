/*
 * Builds a UI object from an XML node and supplies the default answers that derived classes
 * override. Build runs CreateFromNode, whose ParseNode applies the node's attributes first and
 * then descends into its child nodes, pushing each name onto the shared context so that
 * SetAttribute can tell the object's own attributes from those of a sub-node. A false result stops
 * the parse and comes back through the callers to Build.
 */
#include "ui/core/UIBase.h"

#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIDefine.h"

#include <cstdarg>

namespace {

BLString Narrow(const char16_t* text) {
    return BLWString(text ? text : u"").ToNarrow();
}

bool Equals(const char16_t* a, const char16_t* b) {
    return BLWString(a).Compare(b) == 0;
}

} // namespace

UIBase::~UIBase() = default;

void UIBase::Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    GetConsole()->PrintAndLogV(format, args);
    va_end(args);
}

void UIBase::ReportContext(const UIParseContext& context) {
    Report("Context:");
    for (int i = 0; i < context.GetCount(); ++i) Report("   '%s'", context.Get(i).ToNarrow().GetText());
    Report("--------");
}

bool UIBase::HandleEvent(UIEvent*) {
    return false;
}

bool UIBase::OnEvent(UIEvent*) {
    return false;
}

bool UIBase::HasId(const char* id) const {
    return id && mId.Compare(id) == 0;
}

bool UIBase::ParseBool(const char16_t* value) {
    for (const char16_t* no : {u"false", u"no", u"off", u"0"})
        if (Equals(value ? value : u"", no)) return false;
    for (const char16_t* yes : {u"true", u"yes", u"on", u"1"})
        if (Equals(value ? value : u"", yes)) return true;
    Report("!Invalid boolean value '%s'", Narrow(value).GetText());
    // Invalid text and a plain "no" both come back as false; only the report tells them apart.
    return false;
}

bool UIBase::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // CreateFromNode has already stored the id, so it is accepted here without action; inside a
    // sub-node an id counts as an unknown attribute.
    if (context.IsEmpty() && Equals(name, u"id")) return true;
    if (!Equals(name, u"call")) {
        Report("?Unknown attribute '%s' in %s '%s'", Narrow(name).GetText(), GetClassName(), mId.GetText());
        if (!context.IsEmpty()) ReportContext(context);
        return false;
    }
    // A list of define names separated by ';'; empty pieces are skipped.
    const BLString list = Narrow(value);
    const char* text = list.GetText();
    // For "a;;b" the pieces are a, an empty one and b; after the last, start rests on the
    // terminator, which ends the loop.
    for (const char* start = text; *start;) {
        const char* end = start;
        while (*end && *end != ';') ++end;
        const BLString defineName(std::string_view(start, size_t(end - start)));
        start = *end ? end + 1 : end;
        if (defineName.IsEmpty()) continue;
        UIDefine* define = FindDefine(defineName.GetText(), true);
        if (!define) {
            Report("?Unknown define '%s' called in %s '%s'", defineName.GetText(), GetClassName(),
                   mId.GetText());
            return false;
        }
        // The mark stays set while the define's attributes are applied, so a define that calls
        // itself, directly or through another, fails here instead of recursing without end.
        if (!define->MarkInUse()) return false;
        for (int i = 0; i < define->GetAttributeCount(); ++i) {
            // The virtual call lets a derived class take the define's attributes as if they were
            // written on the node; those applied before a failure stay applied.
            if (!SetAttribute(context, define->GetAttributeName(i).GetText(),
                              define->GetAttributeValue(i).GetText())) {
                // Cleared on failure too, or a later call of this define would be reported as
                // recursive.
                define->ClearInUse();
                return false;
            }
        }
        define->ClearInUse();
    }
    return true;
}

bool UIBase::ApplyAttributes(UIParseContext& context, const BLXmlElement* node) {
    for (const BLXmlAttribute* a = node->FirstAttribute(); a; a = a->Next())
        if (!SetAttribute(context, a->Name(), a->Value())) return false;
    return true;
}

bool UIBase::AcceptSubElement(UIParseContext& context) {
    const BLString node = context.IsEmpty() ? BLString() : context.Top().ToNarrow();
    Report("?Invalid node '%s' in %s '%s'", node.GetText(), GetClassName(), mId.GetText());
    // The top name is the rejected node, already reported, so only its parents are listed: with a
    // and then b on the stack, just a.
    if (context.GetCount() > 1) {
        Report("Context:");
        for (int i = 0; i < context.GetCount() - 1; ++i)
            Report("   '%s'", context.Get(i).ToNarrow().GetText());
        Report("--------");
    }
    return false;
}

bool UIBase::ProcessSubElement(UIParseContext& context, const BLXmlElement* node) {
    context.Push(node->Value());
    if (!AcceptSubElement(context) || !ParseNode(context, node)) return false;
    context.Pop();
    return true;
}

bool UIBase::ProcessSubElements(UIParseContext& context, const BLXmlElement* node) {
    for (const BLXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!ProcessSubElement(context, child)) return false;
    return true;
}

bool UIBase::ParseNode(UIParseContext& context, const BLXmlElement* node) {
    return ApplyAttributes(context, node) && ProcessSubElements(context, node);
}

bool UIBase::CreateFromNode(const BLXmlElement* node) {
    if (!node) return false;
    if (!IsStyleSheet()) {
        const char16_t* id = node->Attribute("id");
        if (!id) {
            Report("%s: missing id", GetClassName());
            return false;
        }
        // Set before parsing so that reports about bad attributes can name the element.
        mId = BLWString(id).ToNarrow();
    }
    UIParseContext context;
    return ParseNode(context, node);
}

bool UIBase::OnCreated() {
    return true;
}

const char* UIBase::GetClassName() const {
    return "UIBase";
}

bool UIBase::SetDefaults() {
    return true;
}

void UIBase::Update() {}

void UIBase::Clear() {
    mId.Empty();
}

UIBase* UIBase::FindById(const char* id) {
    return HasId(id) ? this : nullptr;
}

UIDefine* UIBase::FindDefine(const char*, bool) {
    return nullptr;
}

bool UIBase::Build(const BLXmlElement* node) {
    // Each step runs only if the one before succeeded, so OnCreated finds the node parsed and the
    // defaults set.
    return CreateFromNode(node) && SetDefaults() && OnCreated();
}
