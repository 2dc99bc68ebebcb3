// Entry of the front end: the modeless dialog "kestra_exe", its
// initialisation posted as a private message once the dialog is drawn, the
// message loop, the release of every mount, and the job start after OK.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

void pump(HWND dialog, MSG &msg) {
    if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    (void)previous;
    (void)command_line;
    (void)show;
    g_front.instance = instance;
    HWND dialog = CreateDialogParamA(instance, "kestra_exe", nullptr, validation_dialog_proc, 0);
    if (!dialog) return 1;
    ShowWindow(dialog, SW_SHOW);
    SetFocus(dialog);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT) pump(dialog, msg);
    PostMessageA(dialog, kInitMessage, 0, 0);
    g_front.run_flag = 0;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) pump(dialog, msg);
    ZNPMOUNT_unmount_all();
    if (g_front.run_flag == 0) return g_front.exit_code;
    return start_validation_job();
}
