// The environment batch file "znp2dini.bat" and the registration of the
// newest Draftwell directory in the user's environment.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

using kestra::g_front;

// Tests the batch file written from the loaded settings and the registration of the newest
// graphics host directory in the user's environment. expected_batch gives the whole file, so a
// comparison covers the order of the lines as well as their text; dw_line is either empty or a
// line with its own line end. Registry entries and parameters go into the sandbox before prepare,
// and the settings are loaded before the batch is written. DW is a variable of the whole test
// process, so a test that sets it also unsets it.
std::string expected_batch(const std::string &dw_line) {
    return crlf({"@echo off",
                 "REM   Installation sets the delivery directory of the ZNP2d product resources "
                 "for this",
                 "REM   machine.",
                 "REM   If batch, assign variables to executing machine to override batch "
                 "environment",
                 "if NOT \"%QSUB_HOME%\" == \"\" goto batchjob:",
                 "if \"%PRO_DD_ZNPNUC%\" == \"\" set PRO_DD_ZNPNUC=C:\\ZNP\\res\\",
                 "REM   Installation sets the delivery directory of the ZNP2d product RDB for this",
                 "REM   machine.",
                 "if \"%RefPath%\" == \"\" set RefPath=C:\\rdb\\",
                 "REM   Installation sets the Language to use with the ZNP2d product for this",
                 "REM   machine.",
                 "if \"%ZNP_LANGUAGE%\" == \"\" set ZNP_LANGUAGE=ENGLISH",
                 "REM   Execute the Delivered, User Definable, environment variable for product on",
                 "REM   this machine.",
                 "if \"%APP_BIN%\" == \"\" set APP_BIN=C:\\ZNP\\app\\",
                 "goto continue",
                 ":batchjob",
                 "set ZNP_LANGUAGE=ENGLISH",
                 "set PRO_DD_ZNPNUC=C:\\ZNP\\res\\",
                 "set RefPath=C:\\rdb\\",
                 "set APP_BIN=C:\\ZNP\\app\\",
                 ":continue"}) +
           dw_line +
           crlf({"call %APP_BIN%znploc.bat", "REM   Execute User overrides if present.",
                 "if \"%ZNP2D_RDBLOC%\" == \"\" goto end:", "call %ZNP2D_RDBLOC%", ":end"});
}

// Reads the registry file afresh on each call, so it shows what the code under test has written.
// An entry has the form key|name|type|value.
std::string registry_text(const Sandbox &box) {
    std::ifstream in(box.registry_path());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct EnvironmentBatch : ::testing::Test {
    // Kept out of SetUp so that a test can add registry entries or change parameters first.
    void load() {
        box.prepare();
        ASSERT_EQ(load_settings(), 1);
    }
    Sandbox box;
};

TEST_F(EnvironmentBatch, TheNewestVersionIsRegisteredAndTheProgramsDwIsWritten) {
    box.add_registry(
        "HKLM\\SOFTWARE\\Tessalon\\Draftwell\\05.00|PathName|REG_SZ|D:\\DW\\v500\\bin");
    box.add_registry(
        "HKLM\\SOFTWARE\\Tessalon\\Draftwell\\05.05|PathName|REG_SZ|D:\\DW\\v505\\bin");
    // Differs from both registered paths on purpose: the batch line must carry this value of the
    // process, while the registry gets the directory of the newest version.
    setenv("DW", "C:\\olddw", 1);
    load();
    EXPECT_EQ(write_environment_batch(), 0);
    EXPECT_EQ(box.read_file("ZNP/binnt/znp2dini.bat"), expected_batch("set DW=C:\\olddw\r\n"));
    // The registered value is PathName without its last \bin. The newline in the search text marks
    // the end of the value, so an uncut path would not match.
    EXPECT_NE(registry_text(box).find("HKCU\\Environment|DW|REG_EXPAND_SZ|D:\\DW\\v505\n"),
              std::string::npos)
        << registry_text(box);
    // This broadcast tells running programs that the environment has changed.
    EXPECT_NE(box.log_find("broadcast message=0x001a wparam=0 lparam=\"Environment\""), -1);
    unsetenv("DW");
}

TEST_F(EnvironmentBatch, WithoutDwInTheEnvironmentOrWithoutDraftwellThereIsNoDwLine) {
    box.add_registry("HKLM\\SOFTWARE\\Vornhal\\Draftwell\\9.05|PathName|REG_SZ|D:\\DW\\old\\");
    box.add_registry("HKLM\\SOFTWARE\\Vornhal\\Draftwell\\10.00|PathName|REG_SZ|D:\\DW\\new\\");
    load();
    // A version is registered here but DW is not set in the process, so the file has no DW line.
    EXPECT_EQ(write_environment_batch(), 0);
    EXPECT_EQ(box.read_file("ZNP/binnt/znp2dini.bat"), expected_batch(""));
    // 10.00 is newer than 9.05; a trailing backslash is all that is cut.
    EXPECT_NE(registry_text(box).find("|DW|REG_EXPAND_SZ|D:\\DW\\new\n"), std::string::npos)
        << registry_text(box);

    // The opposite case: DW is set but no version is registered. The line is again left out and
    // nothing is broadcast, so the line needs both.
    Sandbox none;
    setenv("DW", "C:\\olddw", 1);
    none.prepare();
    ASSERT_EQ(load_settings(), 1);
    EXPECT_EQ(write_environment_batch(), 0);
    EXPECT_EQ(none.read_file("ZNP/binnt/znp2dini.bat"), expected_batch(""));
    EXPECT_EQ(none.log_find("broadcast"), -1);
    unsetenv("DW");
}

TEST_F(EnvironmentBatch, AHostileValueWritesNoFile) {
    std::vector<std::string> p = standard_parameters();
    // Entry 5 is the language. In a batch line the & would end the set command and start a second
    // one, so the value is refused before a file exists.
    p[5] = "EN&del *";
    box.write_parameters(p);
    load();
    EXPECT_EQ(write_environment_batch(), 1);
    EXPECT_FALSE(box.exists("ZNP/binnt/znp2dini.bat"));
    EXPECT_NE(box.log_find("text=\"Problem with data entry: language\""), -1) << box.log_text();
}

TEST(GraphicsHost, RegistrationResults) {
    struct Case {
        std::vector<std::string> registry;
        LONG result;
        const char *dw; // the registered value, or null for none
    };
    // Without a key the result is 1, a key without PathName gives the file-not-found code, and a
    // PathName of the wrong type gives 13. A value without a backslash is registered whole. In the
    // last case 05.05 wins although the other vendor's key holds 07.00, so versions are not
    // compared across the two keys.
    const Case cases[] = {
        {{}, 1, nullptr},
        {{"HKLM\\SOFTWARE\\Tessalon\\Draftwell\\05.05"}, ERROR_FILE_NOT_FOUND, nullptr},
        {{"HKLM\\SOFTWARE\\Tessalon\\Draftwell\\05.05|PathName|REG_DWORD|5"}, 13, nullptr},
        {{"HKLM\\SOFTWARE\\Tessalon\\Draftwell\\05.05|PathName|REG_SZ|DWPATH"}, 0, "DWPATH"},
        {{"HKLM\\SOFTWARE\\Tessalon\\Draftwell\\05.05|PathName|REG_SZ|D:\\dw\\bin",
          "HKLM\\SOFTWARE\\Vornhal\\Draftwell\\07.00|PathName|REG_SZ|E:\\other\\bin"},
         0,
         "D:\\dw"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.registry.empty() ? "none" : c.registry[0]);
        Sandbox box;
        for (const std::string &l : c.registry) box.add_registry(l);
        box.prepare();
        EXPECT_EQ(register_graphics_host(), c.result);
        std::string text = registry_text(box);
        if (c.dw) {
            EXPECT_NE(text.find(std::string("HKCU\\Environment|DW|REG_EXPAND_SZ|") + c.dw + "\n"),
                      std::string::npos)
                << text;
        } else {
            // A failed registration must leave no DW entry behind.
            EXPECT_EQ(text.find("|DW|"), std::string::npos) << text;
        }
        // The key counts as present even where registration failed, as in the second and third
        // cases.
        EXPECT_EQ(graphics_host_key_present(), c.registry.empty() ? 0 : 1);
    }
}

TEST(GraphicsHost, TheNewestSubkeyComparesVersionNumbers) {
    struct Case {
        std::vector<std::string> subkeys;
        const char *newest;
    };
    // The parts compare as numbers, not as text: 1.10 beats 1.2 because 10 is greater than 2, and
    // 10.00 beats 9.10 on the first part. Names without numbers still give a result.
    const Case cases[] = {
        {{"05.00", "05.05"}, "05.05"},
        {{"9.05", "10.00", "9.10"}, "10.00"},
        {{"1.2", "1.10"}, "1.10"},
        {{"beta", "alpha"}, "beta"},
        {{"only"}, "only"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        Sandbox box;
        // The parent key is added in each case, so the last one tests a key without subkeys and
        // not a missing key.
        box.add_registry("HKLM\\SOFTWARE\\Test\\Keys");
        for (const std::string &k : c.subkeys) box.add_registry("HKLM\\SOFTWARE\\Test\\Keys\\" + k);
        box.prepare();
        // Filled beforehand, so the empty name expected without subkeys proves that the function
        // clears the buffer.
        char name[256] = "junk";
        EXPECT_EQ(find_newest_subkey("SOFTWARE\\Test\\Keys", name), c.subkeys.empty() ? 0 : 1);
        EXPECT_STREQ(name, c.newest);
    }
}

} // namespace
