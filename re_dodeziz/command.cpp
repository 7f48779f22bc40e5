/*
 * Turns command text into calls of registered handlers. Execute splits a line at semicolons and
 * hands each piece to ExecuteOne, which expands variables and looks for a command first, then an
 * alias; an alias body goes back through Execute, and ExecuteFile feeds it a file line by line.
 * These nested calls share one Impl: depth tells a top-level run from a nested one, and the
 * command budget and file count are refilled only at depth 0. The static objects at the end
 * register the built-in commands as they are constructed.
 */
#include "re_dodeziz/command.h"

#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Orders the keys of both maps, so names that differ only in case are one entry: "Echo" finds
// "echo", and registering both counts as a duplicate.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return os::CompareNoCase(a, b) < 0; }
};

// Expand uses this to find where a "$name" ends and SetAlias to accept a name, so an alias name
// has the same alphabet as a variable reference.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    // Cannot fail here: the search above has already found a character to keep.
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Splits on ';' outside double quotes.
std::vector<std::string> SplitCommands(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : line) {
        // The quotes stay in the piece; they only switch splitting off. echo "a;b";clear gives two
        // pieces, echo "a;b" and clear. An unclosed quote keeps the rest of the line in one piece.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece has no semicolon after it and is added even when empty; Execute skips empty
    // pieces.
    out.push_back(cur);
    return out;
}

} // namespace

// ---- BLCommand ----

BLCommand::BLCommand(const char* name, Handler handler) : mName(name), mHandler(handler) {
    // Register reads the name from the object, which works because mName is set in the initialiser
    // list before this body runs.
    GetCommandManager()->Register(this);
}

BLCommand::BLCommand(const char* name, TextHandler handler) : mName(name), mTextHandler(handler) {
    GetCommandManager()->Register(this);
}

BLCommand::~BLCommand() {
    GetCommandManager()->Unregister(this);
}

bool BLCommand::Run(const BLString& args) {
    // A command may run itself through an alias: keep the outer call's arguments.
    BLString outer = mArgs;
    mArgs = args;
    // A text handler gets a reference to mArgs itself, so the restore below also gives an outer
    // handler its own text back once a nested run returns. With no handler set the run counts as
    // failed.
    bool ok = mHandler ? mHandler(*this) : mTextHandler ? mTextHandler(mArgs) : false;
    mArgs = outer;
    return ok;
}

// ---- BLCommandManager ----

struct BLCommandManager::Impl {
    // Holds plain pointers and owns none of them; each command removes itself in its destructor.
    std::map<std::string, BLCommand*, NoCaseLess> commands;
    std::map<std::string, std::string, NoCaseLess> aliases;
    // Number of Execute and ExecuteFile calls now active; 0 means that the next call starts a new
    // top-level run.
    int depth = 0;
    // What is left of the running top-level line's command budget.
    int budget = kMaxCommands;
    // Stays set until the next top-level run, so that all nested levels unwind without repeating
    // the report.
    bool overBudget = false;
    int files = 0; // files run by the top-level line
    void StartBudget() {
        budget = kMaxCommands;
        overBudget = false;
        files = 0;
    }
};

BLCommandManager::BLCommandManager() : mImpl(new Impl) {}

BLCommandManager* GetCommandManager() {
    // Never destroyed: static commands unregister during shut-down in any order.
    static BLCommandManager* manager = new BLCommandManager;
    return manager;
}

void BLCommandManager::Register(BLCommand* command) {
    std::string name(command->GetName().View());
    // The first command to take a name keeps it; a later one is reported and left out of the map.
    if (mImpl->commands.count(name)) {
        ConPrint("!BLCommand: command %s registered twice", name.c_str());
        return;
    }
    mImpl->commands[name] = command;
}

void BLCommandManager::Unregister(BLCommand* command) {
    auto it = mImpl->commands.find(std::string(command->GetName().View()));
    // The pointer is compared as well as the name: a command refused as a duplicate must not
    // remove the first one's entry when it is destroyed.
    if (it != mImpl->commands.end() && it->second == command) mImpl->commands.erase(it);
}

BLCommand* BLCommandManager::Find(const char* name) const {
    auto it = mImpl->commands.find(name ? name : "");
    return it == mImpl->commands.end() ? nullptr : it->second;
}

int BLCommandManager::GetCommandCount() const {
    return static_cast<int>(mImpl->commands.size());
}

BLCommand* BLCommandManager::GetCommand(int index) const {
    if (index < 0) return nullptr;
    // Counts index down while walking the map, so a lookup takes time in proportion to the index.
    // The number is a position in name order and shifts when commands come or go.
    for (auto& kv : mImpl->commands)
        if (index-- == 0) return kv.second;
    return nullptr;
}

bool BLCommandManager::SetAlias(const char* name, const char* commandLine) {
    // Command names are refused because ExecuteOne tries commands first, so such an alias would
    // never run.
    if (!name || !*name || Find(name)) return false;
    for (const char* p = name; *p; ++p)
        if (!IsNameChar(*p)) return false;
    // Replaces an existing alias of that name. A null command line is stored as empty text, which
    // runs nothing and succeeds.
    mImpl->aliases[name] = commandLine ? commandLine : "";
    return true;
}

bool BLCommandManager::RemoveAlias(const char* name) {
    return mImpl->aliases.erase(name ? name : "") > 0;
}

// The returned pointer leads into the stored string, so it holds only until that alias is
// redefined or removed.
const char* BLCommandManager::FindAlias(const char* name) const {
    auto it = mImpl->aliases.find(name ? name : "");
    return it == mImpl->aliases.end() ? nullptr : it->second.c_str();
}

// Makes one pass from left to right and does not scan inserted values again. With x set to 5 and
// no variable y, "a$x $$ $y" becomes "a5 $ $y".
BLString BLCommandManager::Expand(const char* text) {
    std::string in = text ? text : "", out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '$') {
            out += in[i];
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '$') {
            out += '$';
            ++i;
            continue;
        }
        // The name takes in as many name characters as follow, so "$abc" looks up "abc" and never
        // "a".
        size_t e = i + 1;
        while (e < in.size() && IsNameChar(in[e])) ++e;
        std::string name = in.substr(i + 1, e - i - 1);
        BLVariable* v = name.empty() ? nullptr : GetVariableManager()->Find(name.c_str());
        if (v)
            out += v->GetString().GetText();
        else
            out += in.substr(i, e - i);
        // The loop's own increment then lands on e. For a lone "$" e is i + 1, so just that
        // character is copied and passed.
        i = e - 1;
    }
    return BLString(std::string_view(out));
}

bool BLCommandManager::Execute(const char* line) {
    if (mImpl->depth >= kMaxDepth) {
        ConPrintAndLog("?Recursive command sequence");
        return false;
    }
    // Nested calls skip this and go on drawing from the same budget; a refill here for each of
    // them would leave the total work unbounded.
    if (mImpl->depth == 0) mImpl->StartBudget();
    ++mImpl->depth;
    bool ok = true;
    for (const std::string& c : SplitCommands(line ? line : "")) {
        std::string t = Trim(c);
        if (t.empty()) continue;
        // A nested run has already used up the budget and printed the report, so this level just
        // stops.
        if (mImpl->overBudget) {
            ok = false;
            break;
        }
        if (mImpl->budget <= 0) {
            ConPrintAndLog("?Too many commands in one line");
            mImpl->overBudget = true;
            ok = false;
            break;
        }
        // An alias costs one for its own name plus one for each command it runs: a body of three
        // plain commands costs four.
        --mImpl->budget;
        // A failed command does not stop the line; the later ones still run and only the result
        // turns false.
        if (!ExecuteOne(t)) ok = false;
    }
    --mImpl->depth;
    return ok;
}

bool BLCommandManager::ExecuteOne(const std::string& command) {
    // Expansion comes after splitting, so a ";" inside a variable's value does not start a new
    // command. It also applies to the text of an alias definition: "alias p echo $x" stores the
    // present value, while "$$x" stores "$x" to be looked up when p runs.
    std::string t(Expand(command.c_str()).View());
    size_t e = 0;
    while (e < t.size() && t[e] != ' ' && t[e] != '\t') ++e;
    std::string name = t.substr(0, e);
    std::string args = Trim(t.substr(e));
    if (BLCommand* c = Find(name.c_str())) return c->Run(BLString(std::string_view(args)));
    auto it = mImpl->aliases.find(name);
    if (it != mImpl->aliases.end()) {
        std::string body = it->second; // the alias may be redefined while it runs
        // Only the body is run; text typed after the alias name is not passed on.
        return Execute(body.c_str());
    }
    ConPrint("?Unknown command: %s", name.c_str());
    return false;
}

bool BLCommandManager::ExecuteFile(const BLWString& fileName) {
    if (mImpl->depth >= kMaxDepth) {
        ConPrintAndLog("?Recursive command sequence");
        return false;
    }
    if (mImpl->depth == 0) mImpl->StartBudget();
    // A file costs far more than a command (opening, reading): a script that runs itself
    // twice would otherwise read thousands of files within one command budget.
    if (mImpl->overBudget) return false;
    // Counted before opening, so a file that cannot be opened uses up one of the places too.
    if (++mImpl->files > kMaxFiles) {
        ConPrintAndLog("?exec: too many files in one line");
        mImpl->overBudget = true;
        return false;
    }
    BLFile* f = BLFileSystem::Open(fileName, BLFM_READ, true, 0);
    if (!f) {
        ConPrint("?exec: cannot open \"%S\"", fileName.GetText());
        return false;
    }
    // Scripts are a few lines; the cap keeps a huge file (or a compressed one claiming a
    // huge content) from being read whole into memory and run for minutes.
    if (f->GetLength() < 0 || f->GetLength() > kMaxFileSize) {
        BLFileSystem::Close(&f);
        ConPrint("?exec: \"%S\" is too large (more than %d bytes)", fileName.GetText(), int(kMaxFileSize));
        return false;
    }
    std::vector<unsigned char> data;
    bool read = f->ReadAll(data);
    // Closed before the result is looked at, so both outcomes release the file.
    BLFileSystem::Close(&f);
    if (!read) {
        ConPrint("?exec: cannot read \"%S\"", fileName.GetText());
        return false;
    }
    // Raised before the lines run, so that Execute sees a nested call and does not refill the
    // budget for each line. A nested exec thus uses two levels, one for its line and one for the
    // file.
    ++mImpl->depth;
    bool ok = true;
    std::string text(data.begin(), data.end());
    data = {};
    size_t pos = 0;
    // With "<=" a text ending in a line break gets one last empty line, which is skipped. For
    // "a\nb" pos goes 0, 2, 4 and the loop ends as 4 passes the size of 3.
    while (pos <= text.size()) {
        // Once the run is over its budget every further line would be refused: stop.
        if (mImpl->overBudget) {
            ok = false;
            break;
        }
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        // Trimming also removes the "\r" of a CRLF file, and lets an indented comment be
        // recognised below.
        std::string line = Trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line[0] == '#' || line.compare(0, 2, "//") == 0) continue;
        if (!Execute(line.c_str())) ok = false;
    }
    --mImpl->depth;
    return ok;
}

// ---- the base library's own commands ----

namespace {

bool CmdSet(const BLString& args) {
    return GetVariableManager()->HandleSet(args.GetText());
}

// "alias name command line": defines; "alias name": shows; "alias": lists.
bool CmdAlias(const BLString& args) {
    std::string a(args.View());
    BLCommandManager* m = GetCommandManager();
    if (a.empty()) {
        ConPrint("?Usage: alias [name] [command line]");
        return false;
    }
    size_t e = a.find_first_of(" \t");
    std::string name = a.substr(0, e);
    if (e == std::string::npos) {
        const char* body = m->FindAlias(name.c_str());
        if (!body) {
            ConPrint("?alias %s not found", name.c_str());
            return false;
        }
        ConPrint("%s = \"%s\"", name.c_str(), body);
        return true;
    }
    std::string body = Trim(a.substr(e));
    // One surrounding pair of quotes is dropped. This is how a body holds several commands: alias
    // hi "echo a;echo b" reaches here as one piece and is stored as two commands.
    if (body.size() >= 2 && body.front() == '"' && body.back() == '"') body = body.substr(1, body.size() - 2);
    if (!m->SetAlias(name.c_str(), body.c_str())) {
        ConPrint("?alias %s: invalid name", name.c_str());
        return false;
    }
    return true;
}

bool CmdUnalias(const BLString& args) {
    if (!GetCommandManager()->RemoveAlias(args.GetText())) {
        ConPrint("?alias %s not found", args.GetText());
        return false;
    }
    return true;
}

bool CmdExec(const BLString& args) {
    if (args.IsEmpty()) {
        ConPrint("?Usage: exec [FileName]");
        return false;
    }
    return GetCommandManager()->ExecuteFile(BLWString(args.GetText()));
}

bool CmdEcho(const BLString& args) {
    // Passed through "%s" so that a percent sign in the text is not taken for a format. The first
    // character still chooses the channel.
    ConPrint("%s", args.GetText());
    return true;
}

bool CmdCvarList(const BLString& args) {
    // Without the hold each printed line would refresh the view; releasing it at the end refreshes
    // once for the whole list.
    GetConsole()->SetHold(true);
    int shown = 0;
    GetVariableManager()->ForEach([&](BLVariable* v) {
        if (!args.IsEmpty() && v->GetName().FindNoCase(args.GetText()) < 0) return;
        ConPrint("%s = \"%s\"%s", v->GetName().GetText(), v->GetString().GetText(),
                 v->IsReadOnly() ? " (read-only)" : "");
        ++shown;
    });
    ConPrint("%d variables", shown);
    GetConsole()->SetHold(false);
    return true;
}

bool CmdCmdList(const BLString& args) {
    BLCommandManager* m = GetCommandManager();
    GetConsole()->SetHold(true);
    int shown = 0;
    for (int i = 0; i < m->GetCommandCount(); ++i) {
        BLCommand* c = m->GetCommand(i);
        if (!args.IsEmpty() && c->GetName().FindNoCase(args.GetText()) < 0) continue;
        ConPrint("%s", c->GetName().GetText());
        ++shown;
    }
    ConPrint("%d commands", shown);
    GetConsole()->SetHold(false);
    return true;
}

bool CmdClear(const BLString&) {
    GetConsole()->Clear();
    // Clear only empties the lines, so the view has to be refreshed separately.
    GetConsole()->Refresh();
    return true;
}

// Constructing these registers them, and the manager is created by the first one that asks for it.
BLCommand gSet("set", CmdSet);
BLCommand gAlias("alias", CmdAlias);
BLCommand gUnalias("unalias", CmdUnalias);
BLCommand gExec("exec", CmdExec);
BLCommand gEcho("echo", CmdEcho);
BLCommand gCvarList("cvarlist", CmdCvarList);
BLCommand gCmdList("cmdlist", CmdCmdList);
BLCommand gClear("clear", CmdClear);

} // namespace
