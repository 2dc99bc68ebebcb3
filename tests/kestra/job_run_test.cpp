// Scripted runs of the front end from its start to the files it writes:
// the parameter file and the job batch file compared byte for byte with
// the layouts of the parameter and job tables, and the event log.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

// The job batch file of the standard parameters without a project, with
// the task, type, object, silent flag and output file of the run.
std::string expected_job(const std::string &task, const std::string &type,
                         const std::string &object, const std::string &silent,
                         const std::string &output) {
    // The output name appears three times: in the echo, after the redirection and as the argument
    // of notepad. The caller passes "-" for an empty object, as nothing is replaced here. The
    // other values are those of standard_parameters(), so the helper does not fit runs that change
    // them.
    return "@echo off\r\n"
           "echo Please wait for results to be written to file:\r\n"
           " echo " +
           output +
           " ...\r\n"
           "C:\\ZNP\\binnt\\rirora.bat C:\\ZNP\\app\\seed1.dsg GRAPHICS COLOR C:\\rdb ENGLISH " +
           task + " C:\\ZNP\\app " + type + " " + object + " " + silent + " C:\\ZNP\\res > " +
           output +
           "\r\n"
           "notepad.exe " +
           output + "\r\n";
}

TEST(JobRun, OkWithTheSavedValuesWritesParameterFileJobAndStartsIt) {
    Sandbox box;
    ASSERT_EQ(box.run("press 1\n"), 0);
    EXPECT_EQ(box.parameters(),
              crlf({"C:\\ZNP\\app", "C:\\ZNP\\res", "C:\\rdb", "C:\\proj", "host:/old", "ENGLISH",
                    "COLOR", "keep this line", "FULL", "C:\\out\\run.out", "", "NO", "", "YES"}));
    // The text is written out in full and not taken from expected_job, so a mistake in that helper
    // cannot hide here.
    EXPECT_EQ(box.job(), "@echo off\r\n"
                         "echo Please wait for results to be written to file:\r\n"
                         " echo C:\\out\\run.out ...\r\n"
                         "C:\\ZNP\\binnt\\rirora.bat C:\\ZNP\\app\\seed1.dsg GRAPHICS COLOR "
                         "C:\\rdb ENGLISH PID C:\\ZNP\\app FULL - "
                         "NO C:\\ZNP\\res > C:\\out\\run.out\r\n"
                         "notepad.exe C:\\out\\run.out\r\n");
    // Help closed, mounts released, then the start in a new console and the wait.
    int quit = box.log_find("winhelp quit");
    int unmount = box.log_find("znpmount unmount_all");
    int start =
        box.log_find("createprocess application=\"C:\\WINDOWS\\system32\\cmd.exe\" "
                     "command=\"cmd /c C:\\ZNP\\binnt\\kestra.bat\" "
                     "title=\"Validate RDB By Location - Batch Command Window\" flags=0x00000030 "
                     "startflags=0x00000041 show=5 inherit=0");
    int wait = box.log_find("sleep 10000");
    // log_find gives a position, or -1 when nothing matches. With the first one at 0 or above, the
    // rising order below also proves that the others were found.
    EXPECT_GE(quit, 0);
    EXPECT_GT(unmount, quit);
    EXPECT_GT(start, unmount);
    EXPECT_GT(wait, start);
    EXPECT_EQ(box.log_find("msgbox"), -1) << box.log_text();
    EXPECT_EQ(w32_current_cursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST(JobRun, EachTaskAndTypeReachesTheJobAndTheParameterFile) {
    struct Case {
        int task_button;
        const char *task;
        int type_button;
        const char *type;
        const char *object; // typed into the object field when it is enabled
    };
    // Three tasks and nine types are paired so that each task appears three times. An object is
    // given just for the ONE types, since their choice enables the field.
    const Case cases[] = {
        {301, "PID", 1026, "FULL", nullptr},        {302, "PFD", 1025, "ALL", nullptr},
        {303, "VRK", 1027, "SHORT", nullptr},       {301, "PID", 1028, "ALL_REPORTS", nullptr},
        {302, "PFD", 1024, "ALL_DOMAINS", nullptr}, {303, "VRK", 1023, "ALL_WINDOWS", nullptr},
        {301, "PID", 1029, "ONE_REPORT", "rep7"},   {302, "PFD", 1030, "ONE_DOMAIN", "dom3"},
        {303, "VRK", 1032, "ONE_WINDOW", "win9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Sandbox box;
        // The type button must come before the text, or the object field would still be disabled
        // and the text refused. For the "rep7" row the script checks 301, 1029 and 1034, types
        // "rep7" into 1050 and presses OK.
        std::string script = "check " + std::to_string(c.task_button) + " on\ncheck " +
                             std::to_string(c.type_button) + " on\ncheck 1034 on\n";
        if (c.object) script += std::string("text 1050 ") + c.object + "\n";
        script += "press 1\n";
        // ASSERT leaves the test here, as comparing files after a failed run would only add noise.
        ASSERT_EQ(box.run(script), 0) << box.log_text();
        // A missing object is "-" in the job but an empty line in the parameter file.
        std::string object = c.object ? c.object : "-";
        EXPECT_EQ(box.job(), expected_job(c.task, c.type, object, "YES", "C:\\out\\run.out"));
        EXPECT_EQ(box.parameters(),
                  crlf({"C:\\ZNP\\app", "C:\\ZNP\\res", "C:\\rdb", "C:\\proj", "host:/old",
                        "ENGLISH", "COLOR", "keep this line", c.type, "C:\\out\\run.out",
                        c.object ? c.object : "", "YES", "", "YES"}));
    }
}

TEST(JobRun, TypeButtonsSetTheObjectFieldState) {
    // Typing into the object field is refused while an ALL type is chosen.
    Sandbox box;
    // The saved type is FULL, so the first text is refused. Button 1029 enables the field and
    // "rep1" is accepted; 1025 then disables it again without emptying it.
    ASSERT_EQ(box.run("text 1050 ignored\ncheck 1029 on\ntext 1050 rep1\ncheck 1025 on\npress 1\n"),
              0);
    EXPECT_NE(box.log_find("command ignored: text 1050 ignored (control disabled)"), -1);
    // The text left in the disabled field still goes into the job, here together with ALL.
    EXPECT_EQ(box.job(), expected_job("PID", "ALL", "rep1", "NO", "C:\\out\\run.out"));
}

TEST(JobRun, CancelAndCloseStartNothingAndReleaseTheMounts) {
    // The empty script gives no command at all and has to end the same way as Cancel and Close.
    for (const char *script : {"press 2\n", "close\n", ""}) {
        SCOPED_TRACE(script);
        Sandbox box;
        std::string before = box.parameters();
        EXPECT_EQ(box.run(script), 0);
        EXPECT_FALSE(box.job_written());
        // Leaving without OK does not save the settings.
        EXPECT_EQ(box.parameters(), before);
        EXPECT_NE(box.log_find("znpmount unmount_all"), -1);
        EXPECT_EQ(box.log_find("createprocess"), -1);
    }
}

TEST(JobRun, OutputToFileOffWritesToTheTemporaryFileAndKeepsTheTypedName) {
    Sandbox box;
    ASSERT_EQ(box.run("check 1035 off\npress 1\n"), 0);
    // The variable stands unexpanded in the batch file, so the command processor fills it in when
    // the job runs.
    EXPECT_EQ(box.job(), expected_job("PID", "FULL", "-", "NO", "%TMP%\\kestra.out"));
    EXPECT_EQ(box.parameters(),
              crlf({"C:\\ZNP\\app", "C:\\ZNP\\res", "C:\\rdb", "C:\\proj", "host:/old", "ENGLISH",
                    "COLOR", "keep this line", "FULL", "C:\\out\\run.out", "", "NO", "", "NO"}));
}

TEST(JobRun, OutputToFileOnWithABlankNameIsSavedBlank) {
    Sandbox box;
    // Nothing follows the space after 1036, which empties the field.
    ASSERT_EQ(box.run("text 1036 \npress 1\n"), 0);
    EXPECT_EQ(box.job(), expected_job("PID", "FULL", "-", "NO", "%TMP%\\kestra.out"));
    EXPECT_EQ(box.parameters(),
              crlf({"C:\\ZNP\\app", "C:\\ZNP\\res", "C:\\rdb", "C:\\proj", "host:/old", "ENGLISH",
                    "COLOR", "keep this line", "FULL", "", "", "NO", "", "YES"}));
}

TEST(JobRun, BlankParameterLinesReachTheJobAsDashes) {
    Sandbox box;
    // A blank value is empty or begins with a space.
    box.write_parameters({"C:\\ZNP\\app", "", " C:\\res", "", "", "", "", "", "ALL",
                          "C:\\out\\run.out", "", "", "", "YES"});
    ASSERT_EQ(box.run("press 1\n"), 0);
    // Colour, reference directory, language, object and resource directory are blank here, and
    // each becomes "-". Batch arguments are told apart by position, so leaving one out would shift
    // those after it. The blank silent flag becomes NO.
    EXPECT_EQ(box.job(), "@echo off\r\n"
                         "echo Please wait for results to be written to file:\r\n"
                         " echo C:\\out\\run.out ...\r\n"
                         "C:\\ZNP\\binnt\\rirora.bat C:\\ZNP\\app\\seed1.dsg GRAPHICS - - - PID "
                         "C:\\ZNP\\app ALL - NO - > "
                         "C:\\out\\run.out\r\n"
                         "notepad.exe C:\\out\\run.out\r\n");
    // The parameter file keeps the blank lines as they were.
    EXPECT_EQ(box.parameters(), crlf({"C:\\ZNP\\app", "", " C:\\res", "", "", "", "", "", "ALL",
                                      "C:\\out\\run.out", "", "NO", "", "YES"}));
}

TEST(JobRun, BrowseFillsTheOutputField) {
    Sandbox box;
    // Button 202 opens the browser and the browse line is the reply to it. OK then takes the name
    // from the field, so the job shows that the choice arrived there.
    ASSERT_EQ(box.run("press 202\nbrowse C:\\out\\picked.out\npress 1\n"), 0);
    EXPECT_NE(box.log_find(
                  "opendialog title=\"\" initialdir=\"C:\\out\\run.out\" file=\"kestra.out\" "
                  "filter=\"Selected Files (kestra.out)|kestra.out|All Files (*.*)|*.*|\" index=1 "
                  "flags=0x00000808"),
              -1)
        << box.log_text();
    EXPECT_EQ(box.job(), expected_job("PID", "FULL", "-", "NO", "C:\\out\\picked.out"));
}

TEST(JobRun, HelpOpensContext1005OrReportsTheMissingFile) {
    Sandbox box;
    // The dialog stays open after Help, with or without the help file, so a second press is needed
    // to end the run.
    ASSERT_EQ(box.run("press 3\npress 2\n"), 0);
    EXPECT_NE(box.log_find("winhelp file=\"zedodi.hlp\" command=1 data=1005 not found"), -1);
    EXPECT_NE(
        box.log_find(
            "msgbox caption=\"Help file problem\" text=\"The help file zedodi.hlp could not be "
            "located.\" type=0x00002000 owner=none answer=ok"),
        -1)
        << box.log_text();

    // A second sandbox has a log of its own, so the message box of the first run cannot disturb
    // the check that none was shown.
    Sandbox found;
    found.write_file("zedodi.hlp", "help");
    ASSERT_EQ(found.run("press 3\npress 2\n"), 0);
    EXPECT_NE(found.log_find("data=1005 opened"), -1);
    EXPECT_EQ(found.log_find("msgbox"), -1);
}

TEST(JobRun, TheOutputProbeNeverEmptiesAnExistingFile) {
    Sandbox box;
    // OK tests whether the output file can be created. Opening it in a way that truncates would
    // lose these results before the new job has even started.
    box.write_file("out/run.out", "results of the last run\r\n");
    ASSERT_EQ(box.run("press 1\n"), 0);
    EXPECT_EQ(box.read_file("out/run.out"), "results of the last run\r\n");
}

TEST(JobRun, AnOutputFileThatCannotBeCreatedAsksFirst) {
    // No: the dialog stays open with the saved name back in the field.
    Sandbox box;
    // The answer follows the press that raises the question. The dialog is still open after No, so
    // Cancel is needed to finish; a No to an environment conflict ends the program instead.
    ASSERT_EQ(box.run("text 1036 C:\\nowhere\\x.out\npress 1\nanswer no\npress 2\n"), 0);
    EXPECT_NE(
        box.log_find(
            "msgbox caption=\"Problem with data entry\" text=\"The validation output directory "
            "could "
            "not be located or had no read access. Do you wish to continue?\" type=0x00002004"),
        -1)
        << box.log_text();
    EXPECT_FALSE(box.job_written());
    // Yes: the name is taken as typed.
    Sandbox yes;
    // No further press is needed, as OK carries on after Yes.
    ASSERT_EQ(yes.run("text 1036 C:\\nowhere\\x.out\npress 1\nanswer yes\n"), 0);
    EXPECT_EQ(yes.job(), expected_job("PID", "FULL", "-", "NO", "C:\\nowhere\\x.out"));
}

} // namespace
