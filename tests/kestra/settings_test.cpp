// The parameter file and the settings: reading (line breaks, short and
// over-long files), the project address from the environment, saving.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

using kestra::g_front;

// Each case must yield the same fourteen values, so a carriage return left on a value or a lost
// last line shows up in the string comparisons.
TEST(Settings, LinesAreReadWithoutTheirLineBreakWhateverTheFileEnds) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *last; // output_to_file as read
    };
    // Thirteen lines; each CRLF case adds the fourteenth itself, with or without its break.
    const std::string head =
        crlf({"a", "b", "c", "d", "e", "f", "g", "h", "FULL", "o", "v", "YES", "s"});
    const Case cases[] = {
        {"CRLF file", head + "YES\r\n", "YES"},
        {"last line without a line break", head + "YES", "YES"},
        {"LF file", "a\nb\nc\nd\ne\nf\ng\nh\nFULL\no\nv\nYES\ns\nYES\n", "YES"},
        {"lines after the fourteenth", head + "YES\r\nextra\r\n", "YES"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.write_file("ZNP/binnt/ntparams.dat", c.bytes);
        box.prepare();
        ASSERT_EQ(load_settings(), 1);
        // This directory isn't one of the fourteen lines. It matches the sandbox's registry
        // PathName, "C:\ZNP\", followed by "binnt".
        EXPECT_STREQ(g_front.bin_dir, "C:\\ZNP\\binnt");
        EXPECT_STREQ(g_front.params.app_bin_dir, "a");
        EXPECT_STREQ(g_front.params.validation_type, "FULL");
        EXPECT_STREQ(g_front.params.selected_project, "s");
        EXPECT_STREQ(g_front.params.output_to_file, c.last);
    }
}

TEST(Settings, AnOverLongLineKeepsTheFollowingLinesInPlace) {
    Sandbox box;
    std::vector<std::string> p = standard_parameters();
    // Of the 300 characters 254 are kept, and the other 46 must be skipped. If they were read as
    // the next line, project_dir would hold them and each later value would slip by one.
    p[2] = std::string(300, 'r');
    box.write_parameters(p);
    box.prepare();
    ASSERT_EQ(load_settings(), 1);
    EXPECT_EQ(std::string(g_front.params.ref_data_dir), std::string(254, 'r'));
    EXPECT_STREQ(g_front.params.project_dir, "C:\\proj");
    EXPECT_STREQ(g_front.params.output_to_file, "YES");
}

TEST(Settings, AShortFileLeavesTheLaterLinesEmptyAndTheDialogFallsBack) {
    Sandbox box;
    std::vector<std::string> p = standard_parameters();
    p.resize(10);
    p[8] = "SOMETHING";
    box.write_parameters(p);
    ASSERT_EQ(box.run("press 1\n"), 0);
    // FULL, run silent and output to file cleared, object and project empty.
    EXPECT_EQ(box.parameters(),
              crlf({"C:\\ZNP\\app", "C:\\ZNP\\res", "C:\\rdb", "C:\\proj", "host:/old", "ENGLISH",
                    "COLOR", "keep this line", "FULL", "C:\\out\\run.out", "", "NO", "", "NO"}));
}

TEST(Settings, TheProjectAddressComesFromTheEnvironmentWhenBothPartsExist) {
    struct Case {
        const char *addr, *file, *expected;
    };
    // A file part that starts with a slash is joined to the host with a colon; any other becomes a
    // share path with backslashes. With one part absent, the address from the parameter file,
    // "host:/old", stands.
    const Case cases[] = {
        {"host", "/usr/proj", "host:/usr/proj"},
        {"host", "proj", "\\\\host\\proj"},
        {"host", nullptr, "host:/old"},
        {nullptr, "/usr/proj", "host:/old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        Sandbox box;
        // Set after the sandbox is built, because its constructor clears PROJ_ADDR.
        if (c.addr) setenv("PROJ_ADDR", c.addr, 1);
        if (c.file) setenv("proj_file", c.file, 1); // looked up without regard to case
        box.prepare();
        ASSERT_EQ(load_settings(), 1);
        EXPECT_STREQ(g_front.params.project_address, c.expected);
        // The sandbox doesn't clear the lower-case name, so without this the second case's file
        // part would still be set in the fourth.
        unsetenv("PROJ_ADDR");
        unsetenv("proj_file");
    }
}

TEST(Settings, ASavedValueReadsBackUnchangedAtTheLimit) {
    Sandbox box;
    // The script types 257 characters, these 254 and "xyz", and the last three must not arrive in
    // the file.
    std::string object(254, 'o');
    std::vector<std::string> p = standard_parameters();
    p[8] = "ONE_REPORT";
    box.write_parameters(p);
    // The field takes at most 254 characters, so the line keeps its place.
    ASSERT_EQ(box.run("text 1050 " + object + "xyz\npress 1\n"), 0);
    // This clears the state in memory, so the values checked below can only come from the saved
    // file.
    box.prepare();
    ASSERT_EQ(load_settings(), 1);
    EXPECT_EQ(std::string(g_front.params.validate_object), object);
    EXPECT_STREQ(g_front.params.run_silent, "NO");
}

TEST(Settings, SavingWritesExactlyFourteenLines) {
    Sandbox box;
    box.prepare();
    g_front = kestra::front_end_state{};
    g_front.instance = box.instance();
    std::strcpy(g_front.bin_dir, "C:\\ZNP\\binnt");
    std::strcpy(g_front.params.reserved_line, "r8");
    ASSERT_EQ(save_settings(), 1);
    EXPECT_EQ(box.parameters(), crlf({"", "", "", "", "", "", "", "r8", "", "", "", "", "", ""}));

    // The directory doesn't exist, so the file can't be opened. The save must return 0 and also
    // tell the user, and the message box is found in the event log.
    std::strcpy(g_front.bin_dir, "C:\\missing\\binnt");
    EXPECT_EQ(save_settings(), 0);
    EXPECT_NE(
        box.log_find(
            "msgbox caption=\"Data file problem\" text=\"Error writing to the file ntparams.dat\" "
            "type=0x00002040"),
        -1)
        << box.log_text();
}

} // namespace
