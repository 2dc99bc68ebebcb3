// Resources of a module from its resource script: the dialog templates
// (DIALOG with STYLE, CAPTION, FONT and the usual control statements) and
// the string table, read by a small tokenizer and a recursive-descent parser
// of the statements the front end's script uses.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/win32/w32_internal.hpp"

namespace {

// Turns the text of a resource script into a module's dialogs, strings and icon names, and looks
// them up later. The lexer cuts the text into tokens, and the parser holds one token of look-ahead
// and picks a method by its text. The first parse error is kept and ends the loops, so methods can
// go on after a failure without checking each step. A parsed module joins a list for the rest of
// the run, and its position there, counted from one, serves as the instance handle that
// LoadStringA and module_of take.
struct Token {
    enum Kind { End, Name, Number, String, Punct } kind = End;
    std::string text;
    long value = 0;
};

class Lexer {
public:
    // Keeps a reference to the text, so the string must outlive the lexer.
    explicit Lexer(const std::string &s) : s_(s) {}
    // Returns an End token at the end of the text, and also for an unterminated string, where
    // error() tells the two apart.
    Token next() {
        skip();
        Token t;
        if (i_ >= s_.size()) return t;
        char c = s_[i_];
        if (c == '"') {
            t.kind = Token::String;
            ++i_;
            while (i_ < s_.size()) {
                char d = s_[i_++];
                if (d == '"') {
                    // A doubled quote inside a string stands for one quote, so "a""b" reads as
                    // a"b.
                    if (i_ < s_.size() && s_[i_] == '"') {
                        t.text += '"';
                        ++i_;
                        continue;
                    }
                    return t;
                }
                if (d == '\\' && i_ < s_.size()) {
                    char e = s_[i_++];
                    // Only n and t have a special meaning after a backslash; another character
                    // stands for itself, which turns two backslashes into one.
                    t.text += (e == 'n') ? '\n' : (e == 't') ? '\t' : e;
                    continue;
                }
                t.text += d;
            }
            error_ = "unterminated string";
            return Token{};
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::Number;
            // Letters are taken in as well so that 0x1F or 10L stays one token.
            size_t start = i_;
            while (i_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[i_]))) ++i_;
            t.text = s_.substr(start, i_ - start);
            // Base 0 lets the prefix choose: 0x1F gives 31, 010 gives 8, and 10L gives 10 because
            // the conversion stops at the L.
            t.value = std::strtol(t.text.c_str(), nullptr, 0);
            return t;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = Token::Name;
            size_t start = i_;
            while (i_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
                ++i_;
            t.text = s_.substr(start, i_ - start);
            return t;
        }
        t.kind = Token::Punct;
        t.text = std::string(1, c);
        ++i_;
        return t;
    }
    const std::string &error() const { return error_; }

private:
    void skip() {
        // Loops because blanks, comments and # lines can follow one another in any order; it
        // returns once none of them is next.
        for (;;) {
            while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (i_ + 1 < s_.size() && s_[i_] == '/' && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (i_ + 1 < s_.size() && s_[i_] == '/' && s_[i_ + 1] == '*') {
                size_t e = s_.find("*/", i_ + 2);
                i_ = (e == std::string::npos) ? s_.size() : e + 2;
            } else if (i_ < s_.size() && s_[i_] == '#' && (i_ == 0 || s_[i_ - 1] == '\n')) {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else {
                return;
            }
        }
    }
    const std::string &s_;
    size_t i_ = 0;
    std::string error_;
};

// Names a script may use where a number is expected. A name missing here makes atom fail, so a
// script that uses a new style needs an entry.
const std::map<std::string, unsigned> &style_names() {
    static const std::map<std::string, unsigned> names = {
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_SETFONT", DS_SETFONT},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"SS_LEFT", SS_LEFT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"ES_LEFT", ES_LEFT},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_SORT", CBS_SORT},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"IDC_STATIC", static_cast<unsigned>(-1)}};
    return names;
}

class Parser {
public:
    // Reads the first token at once, since every method expects tok_ to hold the token not yet
    // consumed.
    explicit Parser(const std::string &text) : lex_(text) { advance(); }

    bool parse(w32::Module &m, std::string &error) {
        while (tok_.kind != Token::End && error_.empty()) statement(m);
        // An unterminated string reaches the parser as End and can finish the loop without a
        // parser error, so the lexer's message is picked up here.
        if (error_.empty() && !lex_.error().empty()) error_ = lex_.error();
        error = error_;
        return error_.empty();
    }

private:
    void advance() { tok_ = lex_.next(); }
    // Compares without regard to case. String tokens never match, so a text such as "END" cannot
    // close a block.
    bool is(const char *text) const {
        return (tok_.kind == Token::Name || tok_.kind == Token::Punct) &&
               _stricmp(tok_.text.c_str(), text) == 0;
    }
    void fail(const std::string &what) {
        // Later errors are mostly results of the first one, so only the first is kept.
        if (error_.empty()) error_ = what + " near '" + tok_.text + "'";
    }
    void expect(const char *text) {
        if (!is(text))
            fail(std::string("expected ") + text);
        else
            advance();
    }
    // The comma is optional: a missing one is accepted without an error.
    void comma() {
        if (is(",")) advance();
    }
    std::string string_value() {
        if (tok_.kind != Token::String) {
            fail("expected a string");
            return "";
        }
        std::string s = tok_.text;
        advance();
        return s;
    }
    // Reads a number or a known name, with an optional minus. When neither is there the token is
    // not consumed, so a calling loop must stop on error_ or it would never end.
    long atom() {
        bool neg = false;
        if (is("-")) {
            neg = true;
            advance();
        }
        long v = 0;
        if (tok_.kind == Token::Number) {
            v = tok_.value;
            advance();
        } else if (tok_.kind == Token::Name) {
            // The value goes through int so that IDC_STATIC, stored as the unsigned form of -1,
            // comes back as -1 even where long is wider.
            auto it = style_names().find(tok_.text);
            if (it == style_names().end())
                fail("unknown name");
            else
                v = static_cast<long>(static_cast<int>(it->second));
            advance();
        } else {
            fail("expected a number");
        }
        return neg ? -v : v;
    }
    // expr: [NOT] atom { | [NOT] atom }; returns the set bits and the cleared ones.
    unsigned expr(unsigned &cleared) {
        // Cleared bits are kept apart because they must also remove bits the caller set by
        // default, which this method cannot see.
        unsigned bits = 0;
        cleared = 0;
        for (;;) {
            bool negate = false;
            if (is("NOT")) {
                negate = true;
                advance();
            }
            unsigned v = static_cast<unsigned>(atom());
            if (negate)
                cleared |= v;
            else
                bits |= v;
            if (!is("|")) break;
            advance();
        }
        return bits;
    }
    int number() { return static_cast<int>(atom()); }
    bool begin() {
        if (is("BEGIN") || is("{")) {
            advance();
            return true;
        }
        fail("expected BEGIN");
        return false;
    }
    bool at_end() const { return is("END") || is("}"); }

    void statement(w32::Module &m) {
        if (is("STRINGTABLE")) {
            advance();
            while (!is("BEGIN") && !is("{") && tok_.kind != Token::End) advance();
            if (!begin()) return;
            while (!at_end() && error_.empty()) {
                // At the end of the text this fails with an expected number, which ends the loop
                // when END is missing.
                unsigned id = static_cast<unsigned>(number());
                comma();
                // A repeated identifier replaces the earlier string.
                m.strings[id] = string_value();
            }
            advance();
            return;
        }
        std::string name = tok_.text;
        // A number is accepted as a resource name and kept as its text.
        if (tok_.kind == Token::End || tok_.kind == Token::Punct) {
            fail("expected a resource name");
            return;
        }
        advance();
        if (is("ICON")) {
            advance();
            // The icon's file name is checked to be a string and then dropped; the module records
            // only the resource name.
            string_value();
            m.icons.push_back(name);
        } else if (is("DIALOG") || is("DIALOGEX")) {
            advance();
            dialog(m, name);
        } else {
            fail("unknown resource type");
        }
    }

    void dialog(w32::Module &m, const std::string &name) {
        w32::DialogTemplate d;
        d.name = name;
        // The first two numbers, the position, are read only to get past them; the size is kept.
        number();
        comma();
        number();
        comma();
        d.width = number();
        comma();
        d.height = number();
        // Applies when the script has no STYLE line. A STYLE line replaces it completely.
        d.style = WS_POPUP;
        // No test for End is needed, since End is no known option and sets the error that stops
        // the loop.
        while (error_.empty() && !is("BEGIN") && !is("{")) {
            if (is("STYLE")) {
                advance();
                unsigned cleared = 0;
                d.style = expr(cleared) & ~cleared;
            } else if (is("CAPTION")) {
                advance();
                d.caption = string_value();
            } else if (is("FONT")) {
                advance();
                d.font_size = number();
                comma();
                d.font = string_value();
            } else {
                fail("unknown dialog option");
            }
        }
        if (!begin()) return;
        while (!at_end() && error_.empty() && tok_.kind != Token::End) control(d);
        advance();
        m.dialogs.push_back(d);
    }

    // Reads one control statement and adds it to the dialog. The keyword decides the order of the
    // fields, and for CONTROL the class and style decide the kind.
    void control(w32::DialogTemplate &d) {
        std::string word = tok_.text;
        advance();
        w32::ControlTemplate c;
        // Each control starts as a visible child; the style in the script adds to this or takes
        // from it with NOT.
        unsigned style = WS_CHILD | WS_VISIBLE;
        unsigned cleared = 0;
        auto rect = [&]() {
            for (int i = 0; i < 4; ++i) {
                number();
                // No comma is taken after the fourth number, because tail_style needs it as the
                // sign that a style follows.
                if (i < 3) comma();
            }
        };
        auto tail_style = [&]() {
            if (is(",")) {
                advance();
                style |= expr(cleared);
            }
        };
        static const std::map<std::string, std::string> text_kinds = {
            {"LTEXT", "static"},
            {"CTEXT", "static"},
            {"RTEXT", "static"},
            {"GROUPBOX", "group"},
            {"AUTORADIOBUTTON", "radio"},
            {"AUTOCHECKBOX", "check"},
            {"PUSHBUTTON", "button"},
            {"DEFPUSHBUTTON", "defbutton"},
            {"ICON", "icon"}};
        static const std::map<std::string, std::string> plain_kinds = {
            {"LISTBOX", "list"}, {"EDITTEXT", "edit"}, {"COMBOBOX", "combo"}};
        if (text_kinds.count(word)) {
            c.kind = text_kinds.at(word);
            c.text = string_value();
            comma();
            c.id = number();
            comma();
            // An icon needs only its position, and its size may be left out. If a comma follows,
            // the next two numbers are read as the size before the style is tried.
            if (c.kind == "icon") {
                number();
                comma();
                number();
                if (is(",")) {
                    advance();
                    number();
                    comma();
                    number();
                }
            } else {
                rect();
            }
            tail_style();
        } else if (plain_kinds.count(word)) {
            c.kind = plain_kinds.at(word);
            c.id = number();
            comma();
            rect();
            tail_style();
        } else if (_stricmp(word.c_str(), "CONTROL") == 0) {
            c.text = string_value();
            comma();
            c.id = number();
            comma();
            std::string cls = string_value();
            comma();
            // Kept apart from the defaults in style so that the kind is judged by the script's own
            // bits.
            unsigned s = expr(cleared);
            style |= s;
            comma();
            rect();
            if (_stricmp(cls.c_str(), "Static") == 0) {
                c.kind = ((s & 0x1F) == SS_BLACKRECT) ? "rect"
                         : ((s & 0x1F) == SS_ICON)    ? "icon"
                                                      : "static";
            } else if (_stricmp(cls.c_str(), "Button") == 0) {
                // The low four bits hold the button type and flags such as WS_TABSTOP lie above
                // them, so BS_AUTORADIOBUTTON | WS_TABSTOP still gives radio.
                unsigned b = s & 0x0F;
                c.kind = b == BS_AUTORADIOBUTTON ? "radio"
                         : b == BS_AUTOCHECKBOX  ? "check"
                         : b == BS_GROUPBOX      ? "group"
                         : b == BS_DEFPUSHBUTTON ? "defbutton"
                                                 : "button";
            } else if (_stricmp(cls.c_str(), "Edit") == 0) {
                c.kind = "edit";
            } else if (_stricmp(cls.c_str(), "ListBox") == 0) {
                c.kind = "list";
            } else {
                c.kind = "static";
            }
        } else {
            fail("unknown control statement " + word);
            return;
        }
        // Clearing comes last so that NOT WS_VISIBLE also removes the default bit.
        c.style = style & ~cleared;
        d.controls.push_back(c);
    }

    Lexer lex_;
    Token tok_;
    std::string error_;
};

// Holds pointers so that a Module keeps its address when the vector grows; module_of hands that
// address out.
std::vector<std::unique_ptr<w32::Module>> &modules() {
    static std::vector<std::unique_ptr<w32::Module>> m;
    return m;
}

} // namespace

namespace w32 {

// On failure the module may already hold the resources read before the error.
bool parse_resource_script(const std::string &text, Module &module, std::string &error) {
    Parser p(text);
    return p.parse(module, error);
}

const Module *module_of(HINSTANCE instance) {
    // The handle is the position counted from one, so that null can mean no module. A number
    // beyond the list gives a null result.
    uintptr_t n = reinterpret_cast<uintptr_t>(instance);
    if (n == 0 || n > modules().size()) return nullptr;
    return modules()[n - 1].get();
}

const DialogTemplate *find_dialog(const Module &module, const char *name) {
    if (!name) return nullptr;
    // An integer resource name is a small number in a pointer's place, so it must be ruled out
    // before _stricmp reads it. Such names find nothing here.
    for (const DialogTemplate &d : module.dialogs)
        if (!IS_INTRESOURCE(name) && _stricmp(d.name.c_str(), name) == 0) return &d;
    return nullptr;
}

} // namespace w32

extern "C" HINSTANCE w32_module_instance(const char *resource_script) {
    auto m = std::make_unique<w32::Module>();
    std::string error;
    if (!resource_script || !w32::parse_resource_script(resource_script, *m, error)) {
        std::fprintf(stderr, "resource script: %s\n", resource_script ? error.c_str() : "missing");
        return nullptr;
    }
    // Reached only after a full parse. A partly filled module is freed on the return above and
    // gets no handle.
    modules().push_back(std::move(m));
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(modules().size()));
}

extern "C" int LoadStringA(HINSTANCE instance, UINT id, LPSTR text, int max) {
    const w32::Module *m = w32::module_of(instance);
    if (!text || max <= 0) return 0;
    // Set before the lookups, so the caller has an empty string when the module or the string is
    // not found.
    text[0] = 0;
    if (!m) return 0;
    auto it = m->strings.find(id);
    if (it == m->strings.end()) {
        SetLastError(1814); // the resource name cannot be found
        return 0;
    }
    // max counts the terminating zero. With max 5, Windows is cut to Wind and 4 is returned.
    size_t n = std::min(it->second.size(), static_cast<size_t>(max - 1));
    std::memcpy(text, it->second.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}
