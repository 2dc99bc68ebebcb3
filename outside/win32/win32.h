/* A small Win32 layer for Linux: the names, records and calls a dialog
 * program of the 32-bit Windows platform uses, with the meaning that
 * program relies on.  Only what the validation front end calls is here.
 *
 * - Resources come from the module instance: a resource script (dialog
 *   templates, string table) parsed at start (w32_testing.h).
 * - Windows are a model: dialogs built from their templates, controls with
 *   text, checked and enabled states, radio groups, list boxes.  Commands
 *   from a script or a terminal drive the user's side (w32_testing.h).
 * - Paths are Windows paths mapped onto directories by drive letters, with
 *   case-insensitive lookup; files opened in text mode are written and read
 *   in the Windows text form (CRLF).
 * - The registry is a plain text file; the environment is the process
 *   environment; process creation, help and message boxes are recorded in
 *   an event log.
 * On Windows the program includes the platform headers instead. */
#ifndef OUTSIDE_WIN32_WIN32_H
#define OUTSIDE_WIN32_WIN32_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/* ---- Basic types (widths of the 32-bit platform where they matter) ---- */
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef char CHAR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef BYTE *LPBYTE;
typedef DWORD *LPDWORD;
typedef LONG LSTATUS;
typedef void *HANDLE;
typedef HANDLE HLOCAL;
typedef int HFILE;
typedef struct w32_window_tag *HWND;
typedef struct w32_instance_tag *HINSTANCE;
typedef struct w32_cursor_tag *HCURSOR;
typedef struct w32_key_tag *HKEY;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;

#define WINAPI
#define CALLBACK
#define APIENTRY
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define LOWORD(l) ((WORD)(((DWORD_PTR_CAST(l))) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR_CAST(l))) >> 16) & 0xffff))
#define DWORD_PTR_CAST(l) ((uintptr_t)(l))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

/* ---- Messages ---- */
#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_WININICHANGE 0x001A
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_USER 0x0400

#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define LBN_SELCHANGE 1

#define LB_ADDSTRING 0x0180
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETANCHORINDEX 0x019D
#define LB_ERR (-1)

#define EM_LIMITTEXT 0x00C5

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define HWND_BROADCAST ((HWND)0xffff)

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

/* ---- Styles understood in resource scripts ---- */
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define DS_MODALFRAME 0x0080u
#define DS_SETFONT 0x0040u
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_AUTORADIOBUTTON 0x0009u
#define BS_GROUPBOX 0x0007u
#define SS_LEFT 0x0000u
#define SS_ICON 0x0003u
#define SS_BLACKRECT 0x0004u
#define ES_LEFT 0x0000u
#define ES_AUTOHSCROLL 0x0080u
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_SORT 0x0100u

/* ---- Message boxes ---- */
#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_TASKMODAL 0x00002000u

/* ---- Help ---- */
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002

/* ---- Cursors ---- */
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)

/* ---- Errors ---- */
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_BAD_NETPATH 53L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_INVALID_NAME 123L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

/* ---- Files ---- */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define HFILE_ERROR ((HFILE)-1)
#define OF_READ 0x00000000u
#define OFS_MAXPATHNAME 128
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

typedef struct {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;

/* ---- Registry ---- */
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u

/* ---- Processes ---- */
#define CREATE_NEW_CONSOLE 0x00000010u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_FORCEONFEEDBACK 0x00000040u

typedef struct {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

/* ---- Messages and points ---- */
typedef struct {
    LONG x, y;
} POINT;

typedef struct {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

/* ---- Common open-file dialog ---- */
typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA;

/* The record size of the common dialogs of Windows NT 4 (32-bit layout). */
#define OPENFILENAME_SIZE_VERSION_400A 76u

#define OFN_READONLY 0x00000001u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u

#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_FINDRESFAILURE 0x0006u
#define FNERR_INVALIDFILENAME 0x3002u
#define FNERR_BUFFERTOOSMALL 0x3003u

extern "C" {

/* ---- Dialogs and windows (w32_dialog.cpp) ---- */
/* Builds the dialog of template `name` from the instance's resource script,
 * sends WM_INITDIALOG (wparam: first control, lparam: init) and returns its
 * handle; null when the template is missing.  Created hidden unless its
 * style holds WS_VISIBLE. */
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
/* Shows or hides a window; returns whether it was visible before. */
BOOL ShowWindow(HWND window, int show);
/* Gives the focus to a window; returns the window that had it. */
HWND SetFocus(HWND window);
/* The window that has the focus, or null. */
HWND GetFocus(void);
/* Destroys a dialog (WM_DESTROY to its procedure); its controls go too. */
BOOL DestroyWindow(HWND window);
/* The control of a dialog with that id, or null. */
HWND GetDlgItem(HWND dialog, int id);
/* Enables or disables a window; returns TRUE when it was disabled before. */
BOOL EnableWindow(HWND window, BOOL enable);
/* TRUE when the window exists and is enabled. */
BOOL IsWindowEnabled(HWND window);
/* Sets a button's check state (no notification; other radio buttons of its
 * group keep theirs, as the platform does). */
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
/* BST_CHECKED or BST_UNCHECKED; 0 for a missing control. */
UINT IsDlgButtonChecked(HWND dialog, int id);
/* Copies at most max - 1 characters of the control's text and a NUL;
 * returns the count copied (0 for a missing control). */
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int max);
/* Replaces a control's text (edits are limited to their text limit). */
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
/* Sends a message: to a dialog, its procedure runs at once; to a control,
 * the control handles it (list box and text messages); to HWND_BROADCAST,
 * it is recorded in the event log and 0 is returned. */
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Posts a message to the thread's queue; FALSE for an invalid window. */
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Asks for WM_QUIT once the queue holds no other message. */
void PostQuitMessage(int code);
/* Takes the next message without waiting (PM_REMOVE removes it); FALSE when
 * there is none. */
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
/* Takes the next message; when the queue is empty it runs the next user
 * command (script or terminal).  Returns 0 for WM_QUIT. */
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last);
/* Dispatches a message meant for the dialog or one of its controls to the
 * dialog procedure and returns TRUE; FALSE for any other message. */
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
/* Keyboard translation: nothing to translate in this model; FALSE. */
BOOL TranslateMessage(const MSG *msg);
/* Runs the procedure of the message's window; returns its result. */
LRESULT DispatchMessageA(const MSG *msg);

/* ---- Resources, boxes, help, cursors (w32_resources.cpp, w32_dialog.cpp) ---- */
/* Copies string `id` of the instance's string table (at most max - 1
 * characters and a NUL); returns its length copied, 0 when missing. */
int LoadStringA(HINSTANCE instance, UINT id, LPSTR text, int max);
/* Shows a box (recorded in the event log, answered from the script or the
 * terminal); returns IDOK, IDYES or IDNO. */
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
/* HELP_CONTEXT opens a help file found from the current directory (TRUE)
 * or fails (FALSE); HELP_QUIT closes it.  Recorded in the event log. */
BOOL WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
/* The handle of a system cursor (IDC_ARROW, IDC_WAIT), null for others. */
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
/* Makes a cursor current; returns the previous one. */
HCURSOR SetCursor(HCURSOR cursor);

/* ---- Errors (w32_files.cpp) ---- */
DWORD GetLastError(void);
void SetLastError(DWORD code);
/* FORMAT_MESSAGE_FROM_SYSTEM text of a code, ending in "\r\n"; with
 * FORMAT_MESSAGE_ALLOCATE_BUFFER `buffer` receives a LocalAlloc'ed copy.
 * Returns its length, 0 for an unknown code. */
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD id, DWORD language, LPSTR buffer,
                     DWORD size, void *args);
HLOCAL LocalFree(HLOCAL memory);
BOOL CloseHandle(HANDLE handle);

/* ---- Files and directories (w32_files.cpp) ---- */
/* Enumerates the names in a directory matching a pattern of '*' and '?'
 * (case-insensitive), in case-insensitive name order, "." and ".." left out.
 * INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches. */
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
/* The next match; FALSE with ERROR_NO_MORE_FILES after the last. */
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);
/* OF_READ: opens an existing file for reading; HFILE_ERROR on failure. */
HFILE OpenFile(LPCSTR path, LPOFSTRUCT info, UINT style);
HFILE _lclose(HFILE file);
/* 0 when the path exists (mode 0), -1 otherwise. */
int _access(const char *path, int mode);
/* Case-insensitive comparison of ASCII texts. */
int _stricmp(const char *a, const char *b);
/* C run time fopen on a Windows path.  Modes without 'b' are text mode:
 * "\n" is written as "\r\n"; reading turns "\r\n" into "\n" and stops at
 * a Ctrl-Z.  Sets the last error on failure. */
FILE *w32_fopen(const char *path, const char *mode);
/* The system directory (Windows path) into buffer; its length. */
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);

/* ---- Registry (w32_registry.cpp) ---- */
LONG RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result);
/* Reads a value: type and data; ERROR_MORE_DATA with the size needed when
 * the buffer is too small; string data holds its NUL as stored. */
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
/* Name of subkey `index` (case-insensitive name order); ERROR_NO_MORE_ITEMS
 * past the last, ERROR_MORE_DATA when the name does not fit. */
LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD size);
/* Writes a value and saves the registry file; needs KEY_SET_VALUE. */
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data,
                    DWORD size);
LONG RegCloseKey(HKEY key);

/* ---- System (w32_system.cpp) ---- */
/* Case-insensitive lookup in the process environment: the length copied, or
 * the size needed (with the NUL) when it does not fit; 0 with
 * ERROR_ENVVAR_NOT_FOUND when absent. */
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
/* The configured computer name; FALSE with ERROR_BUFFER_OVERFLOW and the
 * size needed when the buffer is too small. */
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
/* Records the start (application, command line, flags, title, startup
 * flags and show state) in the event log and on standard output; runs the
 * command line through the configured runner, if any.  Fails with
 * ERROR_FILE_NOT_FOUND when the application file does not exist. */
BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process,
                    LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                    LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info);
/* Recorded in the event log; waits only when the configuration asks. */
void Sleep(DWORD milliseconds);

/* ---- Common dialogs (w32_commdlg.cpp) ---- */
/* The open-file dialog: answered from the script or the terminal.  With
 * OFN_ENABLEHOOK the hook gets WM_INITDIALOG and, on acceptance,
 * WM_COMMAND IDOK; the name then in control 1152 is joined to the chosen
 * directory.  Returns TRUE when a file was accepted. */
BOOL GetOpenFileNameA(LPOPENFILENAMEA record);
/* The reason of the last failed dialog, 0 after a cancel. */
DWORD CommDlgExtendedError(void);

} /* extern "C" */

/* The front end opens files through the C run time by their Windows paths. */
#define fopen w32_fopen

#endif
