// The dialog procedure driven directly: the project choice keeps the
// previous project when the new one cannot be read, and the enabled states.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

using kestra::g_front;

// Drives the validation dialog procedure with window messages inside a sandbox and reads the
// outcome from control states, the shared g_front settings and the message box log. The fixture
// writes two project files, names pa.gpr in the parameters, creates the dialog and sends the init
// message; choose then acts as the user picking a list row. Files are removed after this start, so
// that a failure falls on the later choice. The DialogStart tests use sandboxes of their own
// because the start state depends on the parameters.
struct Dialog : ::testing::Test {
    void SetUp() override {
        for (const char *base : {"pa", "pb"}) {
            std::vector<std::string> values;
            for (const char *d : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
                // The eight values of a project name directories that exist in the sandbox: the
                // local path pa/1 is C:\pa\1 in the file.
                fs::create_directories(box.local(std::string(base) + "/" + d));
                values.push_back(std::string("C:\\") + base + "\\" + d);
            }
            box.write_file(std::string("proj/") + base + ".gpr", crlf(values));
        }
        std::vector<std::string> p = standard_parameters();
        // Entry 12 is the selected project, which puts the starting selection on row 1 of the
        // list.
        p[12] = "pa.gpr";
        box.write_parameters(p);
        box.prepare();
        w32_set_script_text("");
        dialog =
            CreateDialogParamA(box.instance(), "kestra_exe", nullptr, validation_dialog_proc, 0);
        ASSERT_NE(dialog, nullptr);
        SendMessageA(dialog, kestra::kInitMessage, 0, 0);
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // loaded project rather than the default entry.
        ASSERT_EQ(g_front.default_project, 0);
    }
    void choose(int index) {
        HWND list = GetDlgItem(dialog, kestra::IDC_PROJECTS);
        // LB_SETCURSEL does not notify the parent window, so the LBN_SELCHANGE command is sent by
        // hand; without it the dialog would not learn of the choice.
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kestra::IDC_PROJECTS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    int selection() {
        return static_cast<int>(
            SendMessageA(GetDlgItem(dialog, kestra::IDC_PROJECTS), LB_GETCURSEL, 0, 0));
    }
    Sandbox box;
    HWND dialog = nullptr;
};

TEST_F(Dialog, ThePreviousProjectStaysWhenTheNewFileCannotBeRead) {
    ASSERT_EQ(selection(), 1); // *** DEFAULT ***, pa.gpr, pb.gpr
    // The list was filled at the start, so row 2 still shows pb.gpr although its file is gone.
    fs::remove(box.local("proj/pb.gpr"));
    choose(2);
    // The stored name, the loaded values and the list row must all still agree on pa.gpr.
    EXPECT_STREQ(g_front.params.selected_project, "pa.gpr");
    EXPECT_STREQ(g_front.project.GEN_RDB, "C:\\pa\\1");
    EXPECT_EQ(selection(), 1);
    EXPECT_NE(box.log_find("msgbox caption=\"Data file problem\" text=\"The system cannot find the "
                           "file specified.\\r\\n\" "
                           "type=0x00002010"),
              -1)
        << box.log_text();
    // The arrow must be back on the failure path too.
    EXPECT_EQ(w32_current_cursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(Dialog, ThePreviousProjectStaysWhenTheProjectDirectoryIsGone) {
    // Here the directory itself is missing, which has a message of its own, different from that
    // for a single missing file.
    fs::remove_all(box.local("proj"));
    choose(2);
    EXPECT_STREQ(g_front.params.selected_project, "pa.gpr");
    EXPECT_EQ(g_front.default_project, 0);
    EXPECT_EQ(selection(), 1);
    EXPECT_NE(
        box.log_find(
            "msgbox caption=\"Access problem\" text=\"Attempt to locate path that was successfully "
            "located earlier failed.\" type=0x00002010"),
        -1)
        << box.log_text();
}

TEST_F(Dialog, ChoosingTheSelectedProjectAgainReadsNothing) {
    // Reading pa.gpr again would now fail with a message box, so an empty log shows that no read
    // took place.
    fs::remove(box.local("proj/pa.gpr"));
    choose(1);
    EXPECT_EQ(box.log_find("msgbox"), -1);
    EXPECT_STREQ(g_front.project.GEN_RDB, "C:\\pa\\1");
    // Row 0 is the default entry: it sets the flag and clears the project name.
    choose(0);
    EXPECT_EQ(g_front.default_project, 1);
    EXPECT_STREQ(g_front.params.selected_project, "");
}

TEST_F(Dialog, TypeAndOutputButtonsSetTheEnabledStates) {
    struct Case {
        int command;
        int control;
        bool enabled;
    };
    auto click = [&](int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    // The clicks run in order on one dialog, each starting from the state the last one left.
    // Control 1050 goes on with 1029, off with 1028, on with 1030 and off with 1026, so an ignored
    // later click shows up.
    const Case cases[] = {{1029, 1050, true},  {1023, 1049, false}, {1032, 1049, true},
                          {1028, 1050, false}, {1030, 1050, true},  {1026, 1050, false}};
    for (const Case &c : cases) {
        click(c.command);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, c.control)) != 0, c.enabled) << c.command;
    }
    // CheckDlgButton changes the box without sending WM_COMMAND, so the click follows to make the
    // dialog act on the new state.
    CheckDlgButton(dialog, 1035, BST_UNCHECKED);
    click(1035);
    for (int id : {1037, 202, 1036}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    CheckDlgButton(dialog, 1035, BST_CHECKED);
    click(1035);
    for (int id : {1037, 202, 1036}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
}

TEST(DialogStart, ValidationTypesSetTheButtonsAtStart) {
    struct Case {
        const char *type;
        int checked; // 0: none
        bool object_enabled;
        const char *type_after;
    };
    // "no" and the unknown "whatever" fall back to button 1026 and FULL. Accepted names keep their
    // own spelling, as "short" and "one_window" show. ONE_IMPORT stays the type although none of
    // the listed buttons stands for it.
    const Case cases[] = {{"no", 1026, false, "FULL"},
                          {"short", 1027, false, "short"},
                          {"ALL", 1025, false, "ALL"},
                          {"ALL_REPORTS", 1028, false, "ALL_REPORTS"},
                          {"ALL_DOMAINS", 1024, false, "ALL_DOMAINS"},
                          {"ALL_WINDOWS", 1023, false, "ALL_WINDOWS"},
                          {"ONE_REPORT", 1029, true, "ONE_REPORT"},
                          {"ONE_DOMAIN", 1030, true, "ONE_DOMAIN"},
                          {"one_window", 1032, true, "one_window"},
                          {"ONE_IMPORT", 0, true, "ONE_IMPORT"},
                          {"whatever", 1026, false, "FULL"}};
    const int buttons[] = {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1032};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Sandbox box;
        std::vector<std::string> p = standard_parameters();
        p[8] = c.type;
        box.write_parameters(p);
        box.prepare();
        w32_set_script_text("");
        HWND dialog =
            CreateDialogParamA(box.instance(), "kestra_exe", nullptr, validation_dialog_proc, 0);
        SendMessageA(dialog, kestra::kInitMessage, 0, 0);
        // Looks at all nine buttons, so a second checked one fails too: ONE_REPORT allows 1029
        // alone, and ONE_IMPORT, with 0 as its expected button, allows none.
        for (int b : buttons)
            EXPECT_EQ(IsDlgButtonChecked(dialog, b) == BST_CHECKED, b == c.checked) << b;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 1050)) != 0, c.object_enabled);
        EXPECT_STREQ(g_front.params.validation_type, c.type_after);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 301), static_cast<UINT>(BST_CHECKED));
        DestroyWindow(dialog);
    }
}

TEST(DialogStart, OneImportStaysUnlessTheUserChoosesAType) {
    Sandbox box;
    std::vector<std::string> p = standard_parameters();
    p[8] = "ONE_IMPORT";
    p[10] = "imp4";
    box.write_parameters(p);
    // The script presses a button without choosing a type, so ONE_IMPORT and the object name from
    // entry 10 must reach the job unchanged.
    ASSERT_EQ(box.run("press 1\n"), 0);
    EXPECT_NE(box.job().find(" ONE_IMPORT imp4 NO "), std::string::npos) << box.job();
}

} // namespace
