// The Win32 layer: Windows text mode, path mapping with case-insensitive
// lookup, directory enumeration, the registry file, the environment, the
// computer name and the resource script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "outside/win32/w32_testing.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory tree, mapped as drive C, with a registry file and a
// computer name set through configuration lines. The tests call the Windows functions with Windows
// paths and names, then check the returned codes and, through bytes, what really landed on disk.
// SetUp has to create the directories before a test can resolve paths below C:\Data, which is also
// the current directory. TearDown removes the tree with whatever the test left in it.
struct Layer : ::testing::Test {
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/w32-test-XXXXXX";
        root = mkdtemp(tmpl);
        fs::create_directories(root / "c" / "Data" / "Sub");
        // The drive and registry lines contain the path of root, so they can be built only after
        // mkdtemp has chosen it.
        w32_configure_line(("drive C " + (root / "c").string()).c_str());
        w32_configure_line("cwd C:\\Data");
        w32_configure_line(("registry " + (root / "reg").string()).c_str());
        w32_configure_line("computer KHOST");
    }
    void TearDown() override { fs::remove_all(root); }
    // Opens in binary so that carriage returns show up as stored. A file that cannot be opened
    // gives an empty string, not an error.
    std::string bytes(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root;
};

TEST_F(Layer, TextModeWritesAndReadsWindowsLineBreaks) {
    FILE *f = w32_fopen("C:\\Data\\t.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("one\ntwo\n\nlast", f);
    std::fclose(f);
    EXPECT_EQ(bytes(root / "c" / "Data" / "t.txt"), "one\r\ntwo\r\n\r\nlast");

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened again below. The names there differ in case on purpose.
    std::ofstream(root / "c" / "Data" / "r.txt", std::ios::binary) << "a\r\nb\rc\r\n\x1astop";
    f = w32_fopen("c:\\data\\R.TXT", "r");
    ASSERT_NE(f, nullptr);
    std::string read;
    for (int ch; (ch = std::fgetc(f)) != EOF;) read += static_cast<char>(ch);
    std::fclose(f);
    EXPECT_EQ(read, "a\nb\rc\n"); // a lone CR stays, Ctrl-Z ends the text

    // With b in the mode the line break is stored as a single LF.
    f = w32_fopen("C:\\Data\\b.bin", "wb");
    std::fputs("x\ny", f);
    std::fclose(f);
    EXPECT_EQ(bytes(root / "c" / "Data" / "b.bin"), "x\ny");
    // The file ended in "last" without a line break, so appended text continues that line, and
    // only the new LF gains a CR.
    f = w32_fopen("C:\\Data\\t.txt", "a");
    std::fputs("+\n", f);
    std::fclose(f);
    EXPECT_EQ(bytes(root / "c" / "Data" / "t.txt"), "one\r\ntwo\r\n\r\nlast+\r\n");
}

TEST_F(Layer, PathsMapByDriveAndCurrentDirectory) {
    struct Case {
        const char *windows;
        int create;
        int ok;
        std::string local;
    };
    std::string c = (root / "c").string();
    // The third column is the create flag. With 1 the last part of the path may be missing, but
    // its directory must exist: new.txt in Data maps while new.txt in Nothing does not. A path
    // without a drive starts at the root of the current one, and a bare name starts at C:\Data.
    // Extra .. steps stop at the root of the drive, so three of them from C:\Data still end inside
    // c.
    const Case cases[] = {
        {"C:\\Data\\Sub", 0, 1, c + "/Data/Sub"},
        {"c:\\DATA\\sub", 0, 1, c + "/Data/Sub"},
        {"\\data", 0, 1, c + "/Data"},
        {"Sub", 0, 1, c + "/Data/Sub"},
        {"C:\\Data\\..\\..\\..\\Data", 0, 1, c + "/Data"},
        {"C:\\Data\\new.txt", 1, 1, c + "/Data/new.txt"},
        {"C:\\Data\\new.txt", 0, 0, ""},
        {"C:\\Nothing\\new.txt", 1, 0, ""},
        {"D:\\x", 0, 0, ""},
        {"\\\\server\\share", 0, 0, ""},
        {"", 0, 0, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.windows);
        char local[4096] = "";
        EXPECT_EQ(w32_map_path(k.windows, k.create, local, sizeof local), k.ok);
        if (k.ok) {
            EXPECT_EQ(std::string(local), k.local);
        }
    }
    // Eight bytes cannot hold the local path; the call has to fail and not return a shortened one.
    char tiny[8];
    EXPECT_EQ(w32_map_path("C:\\Data\\Sub", 0, tiny, sizeof tiny), 0);
    EXPECT_EQ(_access("C:\\DATA\\SUB", 0), 0);
    EXPECT_EQ(_access("C:\\DATA\\none", 0), -1);
}

TEST_F(Layer, DirectoryEnumerationMatchesPatternsWithoutRegardToCase) {
    // The files are created with b.gpr first, yet A.GPR is expected first, so the order of
    // creation must not show. c.gpr.bak is there because the pattern has to match the whole name,
    // not a part of it.
    for (const char *n : {"b.gpr", "A.GPR", "c.gpr.bak", "x.txt"})
        std::ofstream(root / "c" / "Data" / n) << "";
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA("C:\\Data\\*.gpr", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FindFirstFileA already delivers the first match, so the list starts with it and the loop
    // adds the others.
    std::string names = data.cFileName;
    while (FindNextFileA(h, &data)) names += std::string(",") + data.cFileName;
    // The error code is read before FindClose, since a later call may replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(names, "A.GPR,b.gpr");
    EXPECT_EQ(FindFirstFileA("C:\\Data\\*.none", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA("C:\\Missing\\*.gpr", &data), INVALID_HANDLE_VALUE);
}

TEST_F(Layer, RegistryValuesComeFromTheFileAndWritesGoBack) {
    // A line holds key, value name, type and data separated by bars; a line with the key alone
    // makes the key exist without any value. The version keys are written with 2.0 first to show
    // that enumeration does not follow the file.
    std::ofstream(root / "reg") << "HKLM\\Software\\Maker\\App|Path|REG_SZ|C:\\App\\\n"
                                << "HKLM\\Software\\Maker\\App\\2.0\n"
                                << "HKLM\\Software\\Maker\\App\\10.0|n|REG_DWORD|42\n"
                                << "HKCU\\Environment\n";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\maker\\app", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char data[8];
    // Four bytes are too few for the value, so the call reports the size needed and the buffer has
    // to be offered again.
    DWORD type = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "path", nullptr, &type, reinterpret_cast<LPBYTE>(data), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u); // "C:\App\" and its NUL
    // The size is both input and output. It is set again before the retry, and the 8 bytes of data
    // are then an exact fit.
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(data, "C:\\App\\");
    EXPECT_EQ(RegQueryValueExA(key, "none", nullptr, &type, reinterpret_cast<LPBYTE>(data), &size),
              ERROR_FILE_NOT_FOUND);
    char name[16];
    // Subkeys come in text order, not numeric order: "10.0" sorts before "2.0" because 1 comes
    // before 2.
    EXPECT_EQ(RegEnumKeyA(key, 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "10.0");
    EXPECT_EQ(RegEnumKeyA(key, 1, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "2.0");
    EXPECT_EQ(RegEnumKeyA(key, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);
    // The key was opened with KEY_READ, so writing through this handle is denied.
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, reinterpret_cast<const BYTE *>("v"), 2),
              ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // The size of 6 counts the five characters of D:\dw and the closing NUL. The NUL does not
    // appear in the line found in the file below.
    EXPECT_EQ(
        RegSetValueExA(key, "DW", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>("D:\\dw"), 6),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(bytes(root / "reg").find("HKCU\\Environment|DW|REG_EXPAND_SZ|D:\\dw\n"),
              std::string::npos);
}

TEST_F(Layer, EnvironmentAndComputerName) {
    setenv("W32_TEST_VAR", "value", 1);
    char buf[16];
    // When the buffer is missing or too small the result is the size needed with the NUL, 5 + 1 =
    // 6. On success it is the length without it, 5. The lower-case name shows that case does not
    // matter.
    EXPECT_EQ(GetEnvironmentVariableA("w32_test_var", nullptr, 0), 6u);
    EXPECT_EQ(GetEnvironmentVariableA("W32_TEST_VAR", buf, 3), 6u);
    EXPECT_EQ(GetEnvironmentVariableA("W32_TEST_VAR", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "value");
    EXPECT_EQ(GetEnvironmentVariableA("W32_NOT_SET", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    unsetenv("W32_TEST_VAR");
    // The size again works both ways: too small a buffer gets 6, NUL included, and a successful
    // call gives 5, NUL excluded.
    DWORD size = 3;
    EXPECT_FALSE(GetComputerNameA(buf, &size));
    EXPECT_EQ(size, 6u);
    size = sizeof buf;
    EXPECT_TRUE(GetComputerNameA(buf, &size));
    EXPECT_STREQ(buf, "KHOST");
    EXPECT_EQ(size, 5u);
}

TEST_F(Layer, ResourceScriptsGiveDialogsAndStrings) {
    // The script covers a comment, a doubled quote inside a caption, control styles and a string
    // table. The instance returned is what the later lookups work on.
    HINSTANCE inst =
        w32_module_instance("#include <windows.h>\n"
                            "// a comment\n"
                            "d1 DIALOG 0, 0, 100, 50\nSTYLE WS_POPUP | WS_CAPTION\nCAPTION \"Say "
                            "\"\"hi\"\"\"\nFONT 8, \"System\"\n"
                            "BEGIN\n  AUTORADIOBUTTON \"A\", 11, 1, 1, 10, 10, WS_GROUP\n  "
                            "AUTORADIOBUTTON \"B\", 12, 1, 1, 10, 10\n"
                            "  LISTBOX 20, 1, 1, 10, 10, LBS_SORT | LBS_NOTIFY\n  EDITTEXT 30, 1, "
                            "1, 10, 10, WS_DISABLED\nEND\n"
                            "STRINGTABLE\nBEGIN\n  7, \"seven\"\nEND\n");
    ASSERT_NE(inst, nullptr);
    char text[8];
    // A buffer of 4 leaves room for three characters and the NUL, so "seven" is cut to "sev" and
    // the result is the number of characters copied.
    EXPECT_EQ(LoadStringA(inst, 7, text, 4), 3);
    EXPECT_STREQ(text, "sev");
    EXPECT_EQ(LoadStringA(inst, 8, text, sizeof text), 0);
    w32_set_script_text("");
    // The script calls the dialog d1; asking for D1 shows that names are found without regard to
    // case.
    HWND d = CreateDialogParamA(inst, "D1", nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 30)));
    HWND list = GetDlgItem(d, 20);
    // The strings are added out of order, so LBS_SORT has to do the sorting.
    for (const char *s : {"beta", "Alpha", "*** x"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    char item[16];
    const char *sorted[] = {"*** x", "Alpha", "beta"};
    for (int i = 0; i < 3; ++i) {
        // LB_GETTEXT is not told the size of the buffer, so item must be large enough for the
        // longest string.
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        EXPECT_STREQ(item, sorted[i]);
    }
    EXPECT_EQ(CreateDialogParamA(inst, "missing", nullptr, nullptr, 0), nullptr);
    DestroyWindow(d);
    // One unknown control statement makes the whole script fail, with no instance returned.
    EXPECT_EQ(w32_module_instance("d2 DIALOG 0, 0\nBEGIN\n  BOGUS 1\nEND\n"), nullptr);
}

} // namespace
