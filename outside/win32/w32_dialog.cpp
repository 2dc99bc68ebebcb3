// The window model: dialogs built from their templates, their controls
// (text, checked, enabled, radio groups, sorted list boxes), the thread's
// message queue, message boxes, help and cursors, and the user's side that
// a script or a terminal drives.
#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "outside/win32/w32_internal.hpp"

namespace {

// A handle is (dialog index + 1) * stride, plus control index + 1 for a control. The first dialog
// is 0x10000, its first control 0x10001, and the third control of the second dialog 0x20003. Null
// therefore never names a window, and a dialog must have fewer than 0x10000 controls or its
// handles would run into the next dialog's.
constexpr uintptr_t kDialogStride = 0x10000;
constexpr size_t kEditDefaultLimit = 30000;

// The template part stays as it was loaded; the other fields are the live state. The items and the
// two indexes matter for list boxes only, the limit for edit fields only.
struct Control {
    w32::ControlTemplate tmpl;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> items;
    // Zero-based, with -1 for no selection; the anchor follows the same rule.
    int cursel = -1;
    int anchor = -1;
    size_t limit = kEditDefaultLimit;
};

struct Dialog {
    std::string name;
    std::string caption;
    std::vector<Control> controls;
    DLGPROC proc = nullptr;
    HWND owner = nullptr;
    // Cleared by DestroyWindow. The entry itself stays in g_dialogs, and lookup refuses it from
    // then on.
    bool alive = true;
    bool visible = false;
};

// Input comes either from the two terminal streams or from the script lines, where next is the
// first line not yet consumed. The setters replace the whole record, so unread lines of an earlier
// script are dropped.
struct Driver {
    bool terminal = false;
    FILE *in = nullptr;
    FILE *out = nullptr;
    std::vector<std::string> script;
    size_t next = 0;
};

// Entries are never erased, so an index, and with it a handle, is not reused after a dialog is
// destroyed. The pointers keep each Dialog at its address when a dialog procedure creates another
// dialog and the vector grows.
std::vector<std::unique_ptr<Dialog>> g_dialogs;
std::deque<MSG> g_queue;
// Kept apart from the queue so that WM_QUIT is delivered only once the posted messages have been
// taken.
bool g_quit = false;
int g_quit_code = 0;
HWND g_focus = nullptr;
Driver g_driver;
const HCURSOR kArrow = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(32512));
const HCURSOR kWait = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(32514));
HCURSOR g_cursor = kArrow;

HWND dialog_handle(size_t index) { return reinterpret_cast<HWND>((index + 1) * kDialogStride); }

HWND control_handle(size_t dialog, size_t control) {
    return reinterpret_cast<HWND>((dialog + 1) * kDialogStride + control + 1);
}

// Splits a handle into its dialog and control (-1 for the dialog itself).
Dialog *lookup(HWND window, int *control) {
    uintptr_t v = reinterpret_cast<uintptr_t>(window);
    if (v < kDialogStride) return nullptr;
    // For 0x20003 this gives dialog index 1 and remainder 3, which is control index 2. A remainder
    // of 0 is the dialog itself and comes out as -1.
    size_t d = v / kDialogStride - 1;
    size_t c = v % kDialogStride;
    if (d >= g_dialogs.size() || !g_dialogs[d]->alive) return nullptr;
    // The remainder is one above the control index, so a value equal to the number of controls is
    // still valid.
    if (c > g_dialogs[d]->controls.size()) return nullptr;
    if (control) *control = static_cast<int>(c) - 1;
    return g_dialogs[d].get();
}

// The pointer must come from g_dialogs: an unknown one yields 0, which is also the index of the
// first dialog.
size_t index_of(const Dialog *d) {
    for (size_t i = 0; i < g_dialogs.size(); ++i)
        if (g_dialogs[i].get() == d) return i;
    return 0;
}

// The first control with the id wins when several share it. The index is written only on success.
Control *control_by_id(Dialog *d, int id, int *index = nullptr) {
    if (!d) return nullptr;
    for (size_t i = 0; i < d->controls.size(); ++i)
        if (d->controls[i].tmpl.id == id) {
            if (index) *index = static_cast<int>(i);
            return &d->controls[i];
        }
    return nullptr;
}

// Keeps a logged text on one line: a line feed becomes the two characters \n and a tab becomes
// \x09. Null gives an empty string.
std::string escape(const char *s) {
    std::string out;
    for (; s && *s; ++s) {
        // As a signed char, bytes from 0x80 up would be negative and be taken for control
        // characters; unsigned, they pass through unchanged.
        unsigned char c = static_cast<unsigned char>(*s);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The newest dialog still alive receives the user's commands, as a dialog opened over another
// would. Whether it is visible plays no part.
Dialog *top_dialog() {
    for (size_t i = g_dialogs.size(); i > 0; --i)
        if (g_dialogs[i - 1]->alive) return g_dialogs[i - 1].get();
    return nullptr;
}

void post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    g_queue.push_back(m);
}

LRESULT call_dialog(Dialog *d, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND h = dialog_handle(index_of(d));
    INT_PTR r = d->proc ? d->proc(h, message, wparam, lparam) : FALSE;
    // The alive flag is read after the procedure has run, because the procedure may have destroyed
    // the dialog while handling the close. The pointer is still good then, since entries are not
    // freed.
    if (message == WM_CLOSE && !r && d->alive) {
        // The default dialog handling turns a close from the system menu into Cancel.
        HWND cancel = nullptr;
        int ci = -1;
        // Without a Cancel control the command is still sent, with a null control handle.
        if (control_by_id(d, IDCANCEL, &ci))
            cancel = control_handle(index_of(d), static_cast<size_t>(ci));
        return call_dialog(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(cancel));
    }
    return r;
}

bool less_ignoring_case(const std::string &a, const std::string &b) {
    return _stricmp(a.c_str(), b.c_str()) < 0;
}

// Text messages work for every kind of control; the list box messages are answered only by a list,
// and other kinds return 0 for them.
LRESULT control_message(Control &c, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        const char *t = reinterpret_cast<const char *>(lparam);
        c.text = t ? t : "";
        // Cuts only text set from now on; lowering the limit with EM_LIMITTEXT does not shorten
        // what the field already holds.
        if (c.tmpl.kind == "edit" && c.text.size() > c.limit) c.text.resize(c.limit);
        return TRUE;
    }
    case WM_GETTEXT: {
        char *buf = reinterpret_cast<char *>(lparam);
        if (!buf || wparam == 0) return 0;
        // The size in wparam includes the terminator: with 5, "Hello" is copied as "Hell" and 4 is
        // returned.
        size_t n = std::min(c.text.size(), static_cast<size_t>(wparam - 1));
        std::memcpy(buf, c.text.data(), n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c.text.size());
    // A limit of zero restores the default.
    case EM_LIMITTEXT: c.limit = wparam ? static_cast<size_t>(wparam) : kEditDefaultLimit; return 0;
    default: break;
    }
    if (c.tmpl.kind != "list") return 0;
    int count = static_cast<int>(c.items.size());
    switch (message) {
    case LB_ADDSTRING: {
        const char *t = reinterpret_cast<const char *>(lparam);
        std::string s = t ? t : "";
        size_t pos = c.items.size();
        // The search needs items already in order, which holds because this is the one place that
        // inserts them. Adding "Banana" to "apple", "Cherry" gives position 1; an equal string
        // goes after those already there.
        if (c.tmpl.style & LBS_SORT)
            pos = static_cast<size_t>(
                std::upper_bound(c.items.begin(), c.items.end(), s, less_ignoring_case) -
                c.items.begin());
        c.items.insert(c.items.begin() + static_cast<long>(pos), s);
        // An insertion at or before the selected row moves that row down, so the index moves with
        // it and the same item stays selected. With no selection, -1 is below every position and
        // stays.
        if (c.cursel >= static_cast<int>(pos)) ++c.cursel;
        if (c.anchor >= static_cast<int>(pos)) ++c.anchor;
        return static_cast<LRESULT>(pos);
    }
    case LB_SETCURSEL: {
        // The two casts bring a -1 passed as an unsigned WPARAM back to -1.
        int i = static_cast<int>(static_cast<intptr_t>(wparam));
        if (i < -1 || i >= count) {
            c.cursel = -1;
            return LB_ERR;
        }
        c.cursel = i;
        c.anchor = i;
        // Clearing the selection with -1 is a valid request, yet it also answers LB_ERR, so a
        // caller cannot take that result alone as a failure.
        return i < 0 ? LB_ERR : i;
    }
    case LB_GETCURSEL: return c.cursel;
    case LB_GETANCHORINDEX: return c.anchor;
    case LB_GETCOUNT: return count;
    case LB_GETTEXTLEN: {
        int i = static_cast<int>(wparam);
        return (i < 0 || i >= count) ? LB_ERR
                                     : static_cast<LRESULT>(c.items[static_cast<size_t>(i)].size());
    }
    case LB_GETTEXT: {
        int i = static_cast<int>(wparam);
        char *buf = reinterpret_cast<char *>(lparam);
        if (i < 0 || i >= count || !buf) return LB_ERR;
        const std::string &s = c.items[static_cast<size_t>(i)];
        // The message carries no buffer size: the caller must provide LB_GETTEXTLEN plus one byte
        // for the terminator.
        std::memcpy(buf, s.c_str(), s.size() + 1);
        return static_cast<LRESULT>(s.size());
    }
    default: return 0;
    }
}

// ---- The user's side ----
void say(const char *format, const std::string &arg) {
    FILE *out = g_driver.terminal ? g_driver.out : stderr;
    std::fprintf(out, format, arg.c_str());
    std::fputc('\n', out);
}

void ignored(const std::string &line, const char *why) {
    w32_log_event("command ignored: %s (%s)", escape(line.c_str()).c_str(), why);
}

// Changes the state at once but only posts the notification, so the dialog procedure already finds
// the new state when the message is dispatched.
void click(Dialog *d, int index) {
    Control &c = d->controls[static_cast<size_t>(index)];
    if (c.tmpl.kind == "radio") {
        // A radio group runs from the nearest WS_GROUP control at or before the clicked one up to,
        // but not including, the next. With WS_GROUP on controls 2 and 5, a click on 3 clears the
        // radio buttons among 2 to 4 and then sets 3. Where no flag is found, the ends of the
        // dialog are the bounds.
        size_t s = static_cast<size_t>(index), e = static_cast<size_t>(index) + 1;
        while (s > 0 && !(d->controls[s].tmpl.style & WS_GROUP)) --s;
        while (e < d->controls.size() && !(d->controls[e].tmpl.style & WS_GROUP)) ++e;
        for (size_t k = s; k < e; ++k)
            if (d->controls[k].tmpl.kind == "radio") d->controls[k].checked = false;
        c.checked = true;
    } else if (c.tmpl.kind == "check") {
        c.checked = !c.checked;
    }
    HWND h = control_handle(index_of(d), static_cast<size_t>(index));
    post(dialog_handle(index_of(d)), WM_COMMAND, MAKEWPARAM(c.tmpl.id, BN_CLICKED),
         reinterpret_cast<LPARAM>(h));
}

const char *kHelpText =
    "commands: check <id> on|off, click <id>, press <id>, text <id> <value>,\n"
    "          select <id> <item>|#<index>, close, show, help\n"
    "replies:  answer ok|yes|no (to a message box), browse <path>|cancel (to a file dialog)";

// Runs one command of the user against the top dialog. It never calls the dialog procedure itself:
// it changes the control and posts the notification that GetMessageA then hands out. A refused
// command leaves the controls as they were.
void execute(const std::string &raw) {
    std::string line = w32::trim(raw);
    std::istringstream in(line);
    std::string word;
    in >> word;
    for (char &ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Dialog *d = top_dialog();
    if (word == "show") {
        w32::show_dialogs();
        return;
    }
    if (word == "help") {
        say("%s", kHelpText);
        return;
    }
    // Only show and help work without a live dialog.
    if (!d) return;
    if (word == "close") {
        post(dialog_handle(index_of(d)), WM_CLOSE, 0, 0);
        return;
    }
    // Message boxes and the file dialog fetch their replies through take_reply while they are
    // open, so a reply that gets this far has no one waiting for it.
    if (word == "answer" || word == "browse") {
        ignored(line, "nothing is waiting for a reply");
        say("%s: nothing is waiting for a reply", word);
        return;
    }
    // Checked before the id is read, so that a mistyped command is not reported as a missing
    // control.
    if (word != "check" && word != "click" && word != "press" && word != "text" &&
        word != "select") {
        ignored(line, "unknown command");
        say("unknown command '%s' (help lists the commands)", word);
        return;
    }
    std::string idtext;
    in >> idtext;
    char *end = nullptr;
    long id = std::strtol(idtext.c_str(), &end, 10);
    int index = -1;
    // The whole word must be a number: "12a" stops at the "a" and finds nothing. An id of -1 is
    // refused below because any number of static controls may share it.
    Control *c = (end && *end == 0 && !idtext.empty())
                     ? control_by_id(d, static_cast<int>(id), &index)
                     : nullptr;
    if (!c || c->tmpl.id == -1) {
        ignored(line, "no such control");
        say("no control '%s'", idtext);
        return;
    }
    if (!c->enabled) {
        ignored(line, "control disabled");
        say("control %s is disabled", idtext);
        return;
    }
    std::string rest;
    std::getline(in, rest);
    // Only the single separating blank is dropped; further leading blanks belong to the value of a
    // text command.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (word == "text") {
        if (c->tmpl.kind != "edit") {
            ignored(line, "not an edit field");
            return;
        }
        // The same limit as in WM_SETTEXT. Unlike SetDlgItemTextA, typing by the user is followed
        // by EN_CHANGE.
        c->text = rest.size() > c->limit ? rest.substr(0, c->limit) : rest;
        post(dialog_handle(index_of(d)), WM_COMMAND, MAKEWPARAM(c->tmpl.id, EN_CHANGE),
             reinterpret_cast<LPARAM>(control_handle(index_of(d), static_cast<size_t>(index))));
    } else if (word == "select") {
        if (c->tmpl.kind != "list") {
            ignored(line, "not a list");
            return;
        }
        std::string item = w32::trim(rest);
        int found = -1;
        // The index is zero-based, so "#2" is the third item. It also reaches the second of two
        // equal items, which a search by text cannot.
        if (!item.empty() && item[0] == '#') {
            found = std::atoi(item.c_str() + 1);
            if (found < 0 || found >= static_cast<int>(c->items.size())) found = -1;
        } else {
            // An exact match is preferred over one that ignores case: in a list of "abc" and
            // "ABC", the text "ABC" selects the second.
            for (size_t k = 0; k < c->items.size() && found < 0; ++k)
                if (c->items[k] == item) found = static_cast<int>(k);
            for (size_t k = 0; k < c->items.size() && found < 0; ++k)
                if (w32::iequals(c->items[k], item)) found = static_cast<int>(k);
        }
        if (found < 0) {
            ignored(line, "no such item");
            say("no item '%s' in the list", item);
            return;
        }
        c->cursel = found;
        c->anchor = found;
        // The selection changes either way; a list without this style just does not tell its
        // dialog.
        if (c->tmpl.style & LBS_NOTIFY)
            post(dialog_handle(index_of(d)), WM_COMMAND, MAKEWPARAM(c->tmpl.id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control_handle(index_of(d), static_cast<size_t>(index))));
    } else if (word == "check") {
        std::string state = w32::trim(rest);
        bool on = w32::iequals(state, "on");
        if (!on && !w32::iequals(state, "off")) {
            ignored(line, "state must be on or off");
            return;
        }
        if (c->tmpl.kind == "radio" && !on) {
            ignored(line, "a radio button is cleared by choosing another");
            return;
        }
        if (c->tmpl.kind != "radio" && c->tmpl.kind != "check") {
            ignored(line, "not a check box or radio button");
            return;
        }
        // A click toggles a check box, so one already in the wanted state is left alone and sends
        // nothing. A radio button is clicked even when set, which posts its notification again.
        if (c->checked != on || c->tmpl.kind == "radio") click(d, index);
    } else { // click, press
        // Any kind is accepted: a plain button only posts its command, while a check box or radio
        // button also changes state.
        click(d, index);
    }
}

bool script_line(size_t i) {
    std::string t = w32::trim(g_driver.script[i]);
    return !t.empty() && t[0] != '#';
}

} // namespace

namespace w32 {

bool terminal_mode() { return g_driver.terminal; }
FILE *terminal_out() { return g_driver.out ? g_driver.out : stdout; }

// Returns false when the input has ended. In terminal mode the dialogs are drawn before each
// prompt, so the user sees the result of the previous command.
bool next_command(std::string &line) {
    if (g_driver.terminal) {
        show_dialogs();
        std::fputs("> ", g_driver.out);
        std::fflush(g_driver.out);
        char buf[2048];
        if (!std::fgets(buf, sizeof buf, g_driver.in)) return false;
        line = buf;
        return true;
    }
    while (g_driver.next < g_driver.script.size()) {
        // The position moves past the line before it is tested, so blank and comment lines are
        // consumed too.
        size_t i = g_driver.next++;
        if (script_line(i)) {
            line = g_driver.script[i];
            return true;
        }
    }
    return false;
}

// On a terminal any line is taken as the reply and the keyword is optional. A script must have the
// keyword on its next command line, or there is no reply.
bool take_reply(const char *keyword, const char *prompt, std::string &reply) {
    if (g_driver.terminal) {
        std::fprintf(g_driver.out, "%s ", prompt);
        std::fflush(g_driver.out);
        char buf[2048];
        if (!std::fgets(buf, sizeof buf, g_driver.in)) return false;
        std::string t = trim(buf);
        size_t n = std::strlen(keyword);
        // Both "answer yes" and plain "yes" end up as "yes". The keyword must be followed by a
        // blank to be removed.
        if (t.size() > n && _stricmp(t.substr(0, n).c_str(), keyword) == 0 && t[n] == ' ')
            t = trim(t.substr(n));
        reply = t;
        return true;
    }
    // Searches with a copy of the position: a line that is not a reply to this question stays
    // unread and is run later as a command.
    size_t i = g_driver.next;
    while (i < g_driver.script.size() && !script_line(i)) ++i;
    if (i >= g_driver.script.size()) return false;
    std::string t = trim(g_driver.script[i]);
    size_t n = std::strlen(keyword);
    // The keyword must be a whole word, so "answering" does not match "answer". The keyword alone
    // does match and gives an empty reply.
    if (t.size() < n || _stricmp(t.substr(0, n).c_str(), keyword) != 0 ||
        (t.size() > n && t[n] != ' '))
        return false;
    g_driver.next = i + 1;
    reply = trim(t.substr(n));
    return true;
}

HWND create_dialog(const DialogTemplate &tmpl, HWND owner, DLGPROC proc, LPARAM init) {
    auto d = std::make_unique<Dialog>();
    d->name = tmpl.name;
    d->caption = tmpl.caption;
    d->proc = proc;
    d->owner = owner;
    d->visible = (tmpl.style & WS_VISIBLE) != 0;
    for (const ControlTemplate &t : tmpl.controls) {
        Control c;
        c.tmpl = t;
        // Edit fields, lists and combo boxes start empty even if the template carries a text for
        // them.
        c.text = (t.kind == "edit" || t.kind == "list" || t.kind == "combo") ? "" : t.text;
        c.enabled = !(t.style & WS_DISABLED);
        d->controls.push_back(c);
    }
    // The dialog must be registered before its procedure runs, because calls such as
    // SetDlgItemTextA made during WM_INITDIALOG find it through g_dialogs.
    g_dialogs.push_back(std::move(d));
    size_t index = g_dialogs.size() - 1;
    HWND h = dialog_handle(index);
    HWND first = nullptr;
    for (size_t i = 0; i < g_dialogs[index]->controls.size() && !first; ++i)
        if (g_dialogs[index]->controls[i].tmpl.style & WS_TABSTOP) first = control_handle(index, i);
    // By the Win32 rule, a nonzero result asks for the focus to go to the control passed in
    // wparam, here the first with WS_TABSTOP; zero means the procedure has settled the focus
    // itself.
    if (proc && proc(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) && first)
        g_focus = first;
    return h;
}

// Draws the dialogs in order of creation, so the one that takes commands comes last among those
// shown.
void show_dialogs() {
    FILE *out = terminal_out();
    for (const auto &dp : g_dialogs) {
        const Dialog &d = *dp;
        if (!d.alive || !d.visible) continue;
        std::fprintf(out, "+--- %s ---\n", d.caption.c_str());
        for (const Control &c : d.controls) {
            const std::string &k = c.tmpl.kind;
            if (k == "rect") continue;
            std::string state;
            if (k == "radio") state = c.checked ? "(*) " : "( ) ";
            if (k == "check") state = c.checked ? "[x] " : "[ ] ";
            std::string shown = (k == "edit") ? "[" + c.text + "]" : "\"" + c.text + "\"";
            if (k == "icon") shown = "(icon)";
            // A list takes one row for each item, with ">" before the selected one, so it is
            // printed here in its own layout and skips the common line below.
            if (k == "list") {
                shown.clear();
                for (size_t i = 0; i < c.items.size(); ++i)
                    shown += std::string(i ? "\n" : "") + "            " +
                             (static_cast<int>(i) == c.cursel ? "> " : "  ") + c.items[i];
                if (c.items.empty()) shown = "            (empty)";
                std::fprintf(out, "| %5d %-9s%s\n%s\n", c.tmpl.id, k.c_str(),
                             c.enabled ? "" : "(disabled)", shown.c_str());
                continue;
            }
            std::fprintf(out, "| %5d %-9s%s%s%s\n", c.tmpl.id, k.c_str(), state.c_str(),
                         shown.c_str(), c.enabled ? "" : "  (disabled)");
        }
        std::fprintf(out, "+---\n");
    }
    std::fflush(out);
}

} // namespace w32

// Also ends terminal mode. Null is treated as an empty script, which means that the input ends at
// once.
extern "C" void w32_set_script_text(const char *text) {
    g_driver = Driver{};
    std::istringstream in(text ? text : "");
    std::string line;
    while (std::getline(in, line)) g_driver.script.push_back(line);
}

extern "C" int w32_set_script_file(const char *path) {
    std::ifstream in(path);
    // A file that cannot be opened leaves the current driver as it was.
    if (!in) return -1;
    std::stringstream all;
    all << in.rdbuf();
    w32_set_script_text(all.str().c_str());
    return 0;
}

// The streams are borrowed and not closed here, so they must stay open while the driver uses them.
extern "C" void w32_set_terminal(FILE *in, FILE *out) {
    g_driver = Driver{};
    g_driver.terminal = true;
    g_driver.in = in;
    g_driver.out = out;
}

extern "C" HCURSOR w32_current_cursor(void) { return g_cursor; }

// ---- Win32 calls ----
extern "C" HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                   LPARAM init) {
    const w32::Module *m = w32::module_of(instance);
    const w32::DialogTemplate *t = m ? w32::find_dialog(*m, name) : nullptr;
    if (!t) {
        SetLastError(1813); // the resource type cannot be found
        return nullptr;
    }
    return w32::create_dialog(*t, owner, proc, init);
}

extern "C" BOOL ShowWindow(HWND window, int show) {
    int ci = -1;
    Dialog *d = lookup(window, &ci);
    // Only whole dialogs can be shown or hidden; a control handle is refused. The result is the
    // former visibility, not success.
    if (!d || ci >= 0) return FALSE;
    BOOL was = d->visible;
    d->visible = (show != SW_HIDE);
    return was;
}

extern "C" HWND SetFocus(HWND window) {
    HWND old = g_focus;
    // A handle that does not resolve, null included, leaves the focus where it was.
    if (lookup(window, nullptr)) g_focus = window;
    return old;
}

// The stored handle may belong to a dialog destroyed since, so it is resolved again and reads as
// null in that case.
extern "C" HWND GetFocus(void) { return lookup(g_focus, nullptr) ? g_focus : nullptr; }

extern "C" BOOL DestroyWindow(HWND window) {
    int ci = -1;
    Dialog *d = lookup(window, &ci);
    if (!d || ci >= 0) {
        SetLastError(1400); // invalid window handle
        return FALSE;
    }
    // Sent while the dialog is still alive, so the procedure can read its controls for the last
    // time; after the flag is cleared, those calls would fail.
    call_dialog(d, WM_DESTROY, 0, 0);
    d->alive = false;
    d->visible = false;
    return TRUE;
}

extern "C" HWND GetDlgItem(HWND dialog, int id) {
    int ci = -1;
    Dialog *d = lookup(dialog, &ci);
    int index = -1;
    if (!d || ci >= 0 || !control_by_id(d, id, &index)) return nullptr;
    return control_handle(index_of(d), static_cast<size_t>(index));
}

// Returns whether the control was disabled before, not whether the call worked. A dialog handle is
// refused.
extern "C" BOOL EnableWindow(HWND window, BOOL enable) {
    int ci = -1;
    Dialog *d = lookup(window, &ci);
    if (!d || ci < 0) return FALSE;
    Control &c = d->controls[static_cast<size_t>(ci)];
    BOOL was_disabled = !c.enabled;
    c.enabled = enable != 0;
    return was_disabled;
}

extern "C" BOOL IsWindowEnabled(HWND window) {
    int ci = -1;
    Dialog *d = lookup(window, &ci);
    if (!d) return FALSE;
    // A dialog has no enabled state of its own and counts as enabled.
    return ci < 0 ? TRUE : d->controls[static_cast<size_t>(ci)].enabled;
}

// Sets just this control: other radio buttons of the group are not cleared and nothing is posted,
// in contrast to a click by the user.
extern "C" BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    int ci = -1;
    Dialog *d = lookup(dialog, &ci);
    Control *c = (d && ci < 0) ? control_by_id(d, id) : nullptr;
    if (!c) return FALSE;
    c->checked = (check == BST_CHECKED);
    return TRUE;
}

extern "C" UINT IsDlgButtonChecked(HWND dialog, int id) {
    int ci = -1;
    Dialog *d = lookup(dialog, &ci);
    Control *c = (d && ci < 0) ? control_by_id(d, id) : nullptr;
    return (c && c->checked) ? BST_CHECKED : BST_UNCHECKED;
}

extern "C" UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int max) {
    int ci = -1;
    Dialog *d = lookup(dialog, &ci);
    Control *c = (d && ci < 0) ? control_by_id(d, id) : nullptr;
    if (!text || max <= 0) return 0;
    // Emptied before the control is checked, so the caller gets an empty string and not old
    // contents when the id is unknown.
    text[0] = 0;
    if (!c) return 0;
    return static_cast<UINT>(
        control_message(*c, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(text)));
}

extern "C" BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    int ci = -1;
    Dialog *d = lookup(dialog, &ci);
    Control *c = (d && ci < 0) ? control_by_id(d, id) : nullptr;
    if (!c) return FALSE;
    control_message(*c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

extern "C" LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A broadcast reaches no dialog and is only logged. Its lparam is read as a string for
    // WM_WININICHANGE alone, since in other messages it need not be a pointer.
    if (window == HWND_BROADCAST) {
        const char *text =
            (message == WM_WININICHANGE) ? reinterpret_cast<const char *>(lparam) : nullptr;
        w32_log_event("broadcast message=0x%04x wparam=%lu lparam=\"%s\"",
                      static_cast<unsigned>(message), static_cast<unsigned long>(wparam),
                      text ? text : "");
        return 0;
    }
    int ci = -1;
    Dialog *d = lookup(window, &ci);
    if (!d) return 0;
    // A sent message runs at once, ahead of everything still in the queue, and its result goes
    // back to the caller.
    if (ci < 0) return call_dialog(d, message, wparam, lparam);
    return control_message(d->controls[static_cast<size_t>(ci)], message, wparam, lparam);
}

extern "C" BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null is allowed and queues a message for no window, which DispatchMessageA then drops.
    if (window && !lookup(window, nullptr)) return FALSE;
    post(window, message, wparam, lparam);
    return TRUE;
}

extern "C" void PostQuitMessage(int code) {
    g_quit = true;
    g_quit_code = code;
}

// Looks only at what is already pending and never reads a command from the user, so it returns at
// once. Without PM_REMOVE the message, or the quit request, stays for the next call.
extern "C" BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT remove) {
    if (!msg) return FALSE;
    if (!g_queue.empty()) {
        *msg = g_queue.front();
        if (remove & PM_REMOVE) g_queue.pop_front();
        return TRUE;
    }
    if (g_quit) {
        std::memset(msg, 0, sizeof *msg);
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(g_quit_code);
        if (remove & PM_REMOVE) g_quit = false;
        return TRUE;
    }
    return FALSE;
}

extern "C" BOOL GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    if (!msg) return -1;
    // Each round tries the queue first, then a quit request, and only then asks the user. A
    // command may post nothing, such as help, so the loop goes round again until there is a
    // message to return.
    for (;;) {
        if (!g_queue.empty()) {
            *msg = g_queue.front();
            g_queue.pop_front();
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // With no live dialog left there is nothing for a command to act on, so this ends the
        // message loop as well. The exit code is the one last given to PostQuitMessage, or 0 if
        // there was none.
        if (g_quit || !top_dialog()) {
            std::memset(msg, 0, sizeof *msg);
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(g_quit_code);
            g_quit = false;
            return FALSE;
        }
        std::string line;
        if (!w32::next_command(line)) {
            w32_log_event("input ended: the dialog is closed");
            // call_dialog turns an unhandled close into Cancel, so a dialog at the end of the
            // input takes its normal way out.
            post(dialog_handle(index_of(top_dialog())), WM_CLOSE, 0, 0);
            continue;
        }
        execute(line);
    }
}

extern "C" BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg) return FALSE;
    int ci = -1, mi = -1;
    Dialog *d = lookup(dialog, &ci);
    Dialog *target = lookup(msg->hwnd, &mi);
    // A message for one of the dialog's controls is accepted too, since both handles resolve to
    // the same dialog. TRUE tells the caller that the message has been dispatched and must not be
    // dispatched again.
    if (!d || ci >= 0 || target != d) return FALSE;
    DispatchMessageA(msg);
    return TRUE;
}

extern "C" BOOL TranslateMessage(const MSG *) { return FALSE; }

extern "C" LRESULT DispatchMessageA(const MSG *msg) {
    if (!msg) return 0;
    int ci = -1;
    Dialog *d = lookup(msg->hwnd, &ci);
    // A message may still be queued when its dialog is destroyed; it is dropped here.
    if (!d) return 0;
    if (ci < 0) return call_dialog(d, msg->message, msg->wParam, msg->lParam);
    return control_message(d->controls[static_cast<size_t>(ci)], msg->message, msg->wParam,
                           msg->lParam);
}

// ---- Message boxes, help, cursors ----
extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // The low four bits select the buttons, so icon flags do not disturb the test: 0x24 still
    // counts as MB_YESNO.
    bool yes_no = (type & 0x0F) == MB_YESNO;
    std::string t = escape(text), c = escape(caption);
    // This answer stands when there is no reply or one that is not understood: No for a question,
    // OK otherwise.
    int answer = yes_no ? IDNO : IDOK;
    std::string reply;
    if (g_driver.terminal) {
        std::fprintf(g_driver.out, "\n*** %s ***\n%s\n", caption ? caption : "", text ? text : "");
    }
    // The reply is taken during this call, so in a script it must be the next command line after
    // the one that led to the box.
    bool got = w32::take_reply("answer", yes_no ? "[yes/no]" : "[ok]", reply);
    const char *note = "";
    if (got) {
        if (yes_no && w32::iequals(reply, "yes"))
            answer = IDYES;
        else if (yes_no && w32::iequals(reply, "no"))
            answer = IDNO;
        else if (!yes_no && (w32::iequals(reply, "ok") || reply.empty()))
            answer = IDOK;
        else
            note = " (reply not understood)";
    } else {
        note = " (no reply given)";
    }
    w32_log_event("msgbox caption=\"%s\" text=\"%s\" type=0x%08x owner=%s answer=%s%s", c.c_str(),
                  t.c_str(), static_cast<unsigned>(type), owner ? "dialog" : "none",
                  answer == IDYES  ? "yes"
                  : answer == IDNO ? "no"
                                   : "ok",
                  note);
    return answer;
}

extern "C" BOOL WinHelpA(HWND, LPCSTR file, UINT command, ULONG_PTR data) {
    if (command == HELP_QUIT) {
        w32_log_event("winhelp quit");
        return TRUE;
    }
    char local[4096];
    // The help file counts as opened when its path can be mapped and it exists; no viewer is
    // started.
    bool found = file && w32_map_path(file, 0, local, sizeof local) && _access(file, 0) == 0;
    w32_log_event("winhelp file=\"%s\" command=%u data=%lu %s", file ? file : "",
                  static_cast<unsigned>(command), static_cast<unsigned long>(data),
                  found ? "opened" : "not found");
    return found ? TRUE : FALSE;
}

extern "C" HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    if (name == IDC_WAIT) return kWait;
    if (name == IDC_ARROW) return kArrow;
    return nullptr;
}

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
    // The former cursor is returned so that a caller can put it back after showing the wait
    // cursor.
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    return old;
}
