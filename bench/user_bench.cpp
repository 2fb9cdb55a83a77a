// Prepares talvador.exe for a cut or a restore as a user does, from outside:
// the program started, the folder and the file chosen through its dialogs,
// the piece count and the block set with the keyboard. It then writes where
// the start button is to READY and waits for someone else (bench/clicked.sh,
// with a real X click) to press it; it watches the button, a window state
// that the program need not answer for, every half second until the work
// has ended, checks the outcome in the message panel and closes the program.
//
//   user_bench cut PROGRAM SOURCE OUTDIR BLOCK READY    "¡Divide!" into 3 pieces (BLOCK 5000, 10000 or 100000)
//   user_bench restore PROGRAM PIECE OUTDIR READY       "¡Restaura!" of PIECE's set
//
// Paths may be given in the Unix form. READY receives "X Y AWAY_X AWAY_Y":
// the button's centre and a point off the window, in screen coordinates.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ready_file.h"
#include "remote_window.h"
#include "test_files.h"

namespace {

const char kCutPage[] = "Cortar archivo";
const char kRestorePage[] = "Restaurar archivo";

bool Fail(const char* what)
{
    std::fprintf(stderr, "user_bench: %s\n", what);
    return false;
}

// READY for a click on `button` of `window`.
bool ReadyToClick(const std::string& ready, HWND button, HWND window)
{
    const POINT centre = remote::CentreOf(button);
    RECT frame;
    GetWindowRect(window, &frame);
    // Left of the window, or above it where the window touches the left edge.
    const POINT away = frame.left > 20 ? POINT{frame.left / 2, centre.y} : POINT{centre.x, frame.top / 2};
    return WriteReady(ready, centre, away);
}

// Waits for the click on `button` (it goes disabled) and for the end of the
// work it started (enabled again), then reads the outcome once.
bool AwaitRun(const remote::Running& running, HWND button, const std::string& expected)
{
    if (!remote::WaitFor([&] { return !IsWindowEnabled(button); }, 600000))
        return Fail("the button was not clicked");
    while (IsWindowEnabled(button) == 0) {
        if (WaitForSingleObject(running.process.hProcess, 500) != WAIT_TIMEOUT)
            return Fail("the program ended during the work");
    }
    // The message panel's text begins with `expected`: a restore of a set
    // that nothing checks ends "Restaurado sin comprobar: ...", of one that
    // something checks "Restaurado con éxito".
    const std::string message = remote::StatusText(running, 1);
    if (message.rfind(expected, 0) != 0) {
        std::fprintf(stderr, "user_bench: the work ended with \"%s\"\n", message.c_str());
        return false;
    }
    return true;
}

// The prepared page's start button (`caption`) handed to the click from
// outside; then the run awaited, its outcome checked and the program closed
// with the page's "Cerrar" (the `page`-th of them).
bool ClickedRun(const remote::Running& running, const char* caption, const std::string& expected, size_t page,
                const std::string& ready)
{
    const HWND w = running.window;
    const HWND start = remote::Find(w, "Button", caption).at(0);
    if (!remote::WaitUntilEnabled(start))
        return Fail("the start button stays disabled");
    if (!ReadyToClick(ready, start, w))
        return Fail("READY cannot be written");
    if (!AwaitRun(running, start, expected))
        return false;
    posted::Click(remote::Find(w, "Button", "Cerrar").at(page));
    return remote::ExitCode(running) == 0 || Fail("the program did not close");
}

bool Cut(const std::string& program, const std::string& source, const std::string& outdir, int block,
         const std::string& ready)
{
    remote::Running running;
    remote::Start(program, running);
    const HWND w = running.window;
    if (!w)
        return Fail("no window");
    if (!remote::ChooseFolder(running, remote::Find(w, "Button", "Directorio...").at(0),
                              remote::ChildAt(w, kCutPage, 128, 40), outdir))
        return Fail("the folder was not chosen");
    if (!remote::ChooseFile(running, remote::Find(w, "Button", "Archivo...").at(0),
                            remote::ChildAt(w, kCutPage, 128, 96), source))
        return Fail("the file was not chosen");
    const HWND spin = remote::ChildAt(w, kCutPage, 128, 144);
    posted::Key(spin, VK_UP);
    if (!remote::WaitFor([&] { return remote::TextOf(spin) == "3"; }))
        return Fail("the piece count is not 3");
    // The track bar starts at 5000; its end is 10000, or 100000 with x10.
    const HWND track = remote::Find(w, TRACKBAR_CLASSA).at(0);
    if (block == 100000) {
        const HWND times10 = remote::Find(w, "Button", "Buffer x10 ( rápido )").at(0);
        posted::Click(times10);
        if (!remote::WaitFor([&] { return SendMessageA(track, TBM_GETRANGEMAX, 0, 0) == 100000; }))
            return Fail("x10 was not checked");
    }
    if (block != 5000)
        posted::Key(track, VK_END);
    if (!remote::WaitFor([&] { return SendMessageA(track, TBM_GETPOS, 0, 0) == block; }))
        return Fail("the block is not as asked");
    return ClickedRun(running, remote::kDivideCaption, "Archivo talvado con exito", 0, ready);
}

bool Restore(const std::string& program, const std::string& piece, const std::string& outdir, const std::string& ready)
{
    remote::Running running;
    remote::Start(program, running);
    const HWND w = running.window;
    if (!w)
        return Fail("no window");
    remote::ClickTab(running, 1);
    const HWND page = remote::Find(w, "TalvadorTabPage", kRestorePage).at(0);
    if (!remote::WaitFor([&] { return IsWindowVisible(page) != 0; }))
        return Fail("the restore page does not show");
    if (!remote::ChooseFile(running, remote::Find(w, "Button", "Archivo...").at(1),
                            remote::ChildAt(w, kRestorePage, 128, 96), piece))
        return Fail("the piece was not chosen");
    if (!remote::ChooseFolder(running, remote::Find(w, "Button", "Directorio...").at(1),
                              remote::ChildAt(w, kRestorePage, 128, 40), outdir))
        return Fail("the folder was not chosen");
    return ClickedRun(running, remote::kRestoreCaption, "Restaurado", 1, ready);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    bool ok = false;
    if (mode == "cut" && argc == 7)
        ok = Cut(testfiles::HostPath(argv[2]), testfiles::HostPath(argv[3]), testfiles::HostPath(argv[4]),
                 std::atoi(argv[5]), testfiles::HostPath(argv[6]));
    else if (mode == "restore" && argc == 6)
        ok = Restore(testfiles::HostPath(argv[2]), testfiles::HostPath(argv[3]), testfiles::HostPath(argv[4]),
                     testfiles::HostPath(argv[5]));
    else
        return Fail("usage: user_bench cut PROGRAM SOURCE OUTDIR BLOCK READY | restore PROGRAM PIECE OUTDIR READY"), 2;
    return ok ? 0 : 1;
}
