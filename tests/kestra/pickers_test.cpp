// The output-file browser and the directory picker on the common dialog.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

// A filter is a row of strings with a NUL after each and an empty string at the end. "Text",
// "*.txt" and the end become "Text|*.txt|". An empty string in the middle would stop the walk
// early.
std::string list_of(const char *filter) {
    std::string s;
    for (const char *p = filter; *p; p += std::strlen(p) + 1) s += std::string(p) + "|";
    return s;
}

TEST(Pickers, FilterPairsAreWrittenAtTheStartOrAfterTheLast) {
    char filter[64];
    // No byte of the buffer is a NUL, so the call has to write the end of the list itself; without
    // it list_of would read on into the filling.
    std::memset(filter, 'x', sizeof filter);
    ASSERT_EQ(append_filter_pair(filter, sizeof filter, "All Files (*.*)", "*.*", 1), 1);
    EXPECT_EQ(list_of(filter), "All Files (*.*)|*.*|");
    // With 0 as the last argument the pair goes after the existing ones; with 1 it starts the list
    // anew, whatever the buffer held.
    ASSERT_EQ(append_filter_pair(filter, sizeof filter, "Text", "*.txt", 0), 1);
    EXPECT_EQ(list_of(filter), "All Files (*.*)|*.*|Text|*.txt|");
    ASSERT_EQ(append_filter_pair(filter, sizeof filter, "Out", "*.out", 1), 1);
    EXPECT_EQ(list_of(filter), "Out|*.out|");
    // The pair needs 9 + 7 bytes and one more for the end of the list, 17 in all. The size passed
    // is 12, and it counts even though the array is larger.
    EXPECT_EQ(append_filter_pair(filter, 12, "Too long", "*.long", 1), 0);
}

TEST(Pickers, BrowseOffersTheDefaultNameAndReturnsTheChoice) {
    struct Case {
        const char *default_name;
        const char *reply;
        int result;
        const char *chosen;
        const char *logged;
    };
    // A default name adds a filter pair of its own before the one for all files. An empty name and
    // a null one are treated alike and offer "*". In the last row the chosen directory does not
    // exist, so the choice is refused.
    const Case cases[] = {
        {"kestra.out", "browse C:\\out\\r.out", 1, "C:\\out\\r.out",
         "file=\"kestra.out\" filter=\"Selected Files (kestra.out)|kestra.out|All Files "
         "(*.*)|*.*|\""},
        {"", "browse C:\\out\\r.out", 1, "C:\\out\\r.out",
         "file=\"*\" filter=\"All Files (*.*)|*.*|\""},
        {nullptr, "browse cancel", 0, "unchanged", "file=\"*\" filter=\"All Files (*.*)|*.*|\""},
        {"kestra.out", "browse C:\\nowhere\\r.out", 0, "unchanged", "file=\"kestra.out\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        Sandbox box;
        box.prepare();
        // The reply must be in place before the call, which does not return until the dialog has
        // been answered.
        w32_set_script_text(c.reply);
        char chosen[kestra::kValueCapacity] = "unchanged";
        EXPECT_EQ(browse_output_file(nullptr, box.instance(), chosen, "C:\\out", c.default_name),
                  c.result);
        // On a cancelled or refused choice the caller's old text must remain.
        EXPECT_STREQ(chosen, c.chosen);
        EXPECT_NE(box.log_find(c.logged), -1) << box.log_text();
    }
}

TEST(Pickers, ALongerChoiceThanTheOutputHoldsIsRefused) {
    Sandbox box;
    std::string dir = "out/" + std::string(200, 'd');
    // The directory is really there, so the refusal can only be due to length: 7 + 200 + 1 + 100 +
    // 4 = 312 characters.
    fs::create_directories(box.local(dir));
    box.prepare();
    std::string reply =
        "browse C:\\out\\" + std::string(200, 'd') + "\\" + std::string(100, 'f') + ".out";
    w32_set_script_text(reply.c_str());
    char chosen[kestra::kValueCapacity] = "unchanged";
    EXPECT_EQ(browse_output_file(nullptr, box.instance(), chosen, "C:\\out", "kestra.out"), 0);
    EXPECT_STREQ(chosen, "unchanged");
}

TEST(Pickers, TheDirectoryPickerAcceptsTheCurrentDirectoryThroughItsHook) {
    struct Case {
        const char *reply;
        INT_PTR result;
        const char *directory;
    };
    // The root loses its trailing backslash and comes back as "C:", a form that
    // split_directory_spec accepts. Cancel leaves the old text in place.
    const Case cases[] = {
        {"browse C:\\out", 1, "C:\\out"},
        {"browse C:\\", 1, "C:"},
        {"browse cancel", 0, "unchanged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        Sandbox box;
        box.prepare();
        w32_set_script_text(c.reply);
        char directory[kestra::kValueCapacity] = "unchanged";
        EXPECT_EQ(pick_directory(nullptr, box.instance(), directory, "C:\\"), c.result);
        EXPECT_STREQ(directory, c.directory);
        // The hook and the template are what turn the file dialog into a directory picker, so the
        // log is checked for both, on Cancel too.
        EXPECT_NE(box.log_find("opendialog title=\"Directory Path\" initialdir=\"C:\\\" file=\"*\" "
                               "filter=\"\" index=0 "
                               "flags=0x0000806c owner=none hook=yes template=\"FILEOPEN\""),
                  -1)
            << box.log_text();
    }
}

TEST(Pickers, TheHookWritesPathOnlyOnOk) {
    Sandbox box;
    box.prepare();
    w32_set_script_text("");
    // The dialog is built straight from the template without a dialog procedure. The states
    // checked next therefore come from the template, before the hook has seen any message.
    HWND dialog = CreateDialogParamA(box.instance(), "FILEOPEN", nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1152)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1120)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1136)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1040)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1121)));
    EXPECT_EQ(pick_directory_hook(dialog, WM_INITDIALOG, 0, 0), static_cast<UINT_PTR>(TRUE));
    // The control is OK but the upper word holds 1, which makes wParam 65537. The hook must not
    // take this for a plain OK.
    EXPECT_EQ(pick_directory_hook(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0),
              static_cast<UINT_PTR>(FALSE));
    char name[16];
    GetDlgItemTextA(dialog, 1152, name, sizeof name);
    EXPECT_STREQ(name, "");
    // With 0 in the upper word the hook writes a name into the disabled field, so the user need
    // not choose a file. Returning FALSE leaves the message to the dialog's own handling.
    EXPECT_EQ(pick_directory_hook(dialog, WM_COMMAND, IDOK, 0), static_cast<UINT_PTR>(FALSE));
    GetDlgItemTextA(dialog, 1152, name, sizeof name);
    EXPECT_STREQ(name, "PATH");
    // Nothing else closes a dialog made with CreateDialogParamA.
    DestroyWindow(dialog);
}

} // namespace
