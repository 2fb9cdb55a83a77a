// The moments between operations, driven from outside the program: a folder
// dialog cancelled, an error box closed, another program's window activated
// with a real click and the program's window clicked again, the window
// minimised and restored from its task-bar owner. None of them moves the
// focus into a page, so the status panels and the progress bar keep what
// the last cut left in them, a failed cut's "Execution error" included.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <fstream>
#include <functional>
#include <string>

#include "remote_window.h"
#include "test_files.h"

namespace {

const char kCutPage[] = "Cortar archivo";

// What the window shows of the last operation.
struct Shown {
    std::string panels[3];
    int position = -1;
    int maximum = -1;
    bool operator==(const Shown& other) const
    {
        return panels[0] == other.panels[0] && panels[1] == other.panels[1] && panels[2] == other.panels[2] &&
               position == other.position && maximum == other.maximum;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << "[\"" << shown.panels[0] << "\", \"" << shown.panels[1] << "\", \"" << shown.panels[2] << "\"] bar "
               << shown.position << " of " << shown.maximum;
}

Shown Read(const remote::Running& running)
{
    Shown shown;
    for (int panel = 0; panel < 3; ++panel)
        shown.panels[panel] = remote::StatusText(running, panel);
    const HWND bar = remote::Find(running.window, "msctls_progress32").at(0);
    shown.position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    shown.maximum = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    return shown;
}

// Waits while this thread's own window gets its messages.
bool WaitPumping(const std::function<bool()>& reached)
{
    return remote::WaitFor([&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return reached();
    });
}

// A window of this process, another program as far as Talvador can tell,
// in the screen's top-left corner, away from Talvador's centred window.
class OtherProgram {
public:
    OtherProgram()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        windowClass.lpszClassName = L"TalvadorTestOtherProgram";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"Otro programa", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                  0, 200, 150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        WaitPumping([&] { return IsWindowVisible(window_) != 0; });
    }
    ~OtherProgram() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The program's window, in front again, with the focus given back to the
// cut page's button panel, where the last choice left it.
void ExpectBack(const remote::Running& running, HWND panel)
{
    EXPECT_TRUE(WaitPumping([&] {
        return GetForegroundWindow() == running.window && remote::FocusOf(running) == panel;
    })) << "foreground "
        << GetForegroundWindow() << ", focus " << remote::FocusOf(running);
}

struct Return {
    const char* name;
    std::function<void(const remote::Running&, const OtherProgram&)> leaveAndComeBack;
};

void CancelTheFolderDialog(const remote::Running& running, const OtherProgram&)
{
    posted::Click(remote::Find(running.window, "Button", "Directorio...").at(0));
    const HWND dialog = remote::WaitForDialog(running);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(remote::WaitFor([&] { return !IsWindow(dialog); }));
}

// A name that names no file, typed into the file dialog: the error box.
void CloseAnErrorBox(const remote::Running& running, const OtherProgram&)
{
    posted::Click(remote::Find(running.window, "Button", "Archivo...").at(0));
    const HWND dialog = remote::WaitForDialog(running);
    ASSERT_NE(dialog, nullptr);
    const testfiles::TempDir folder("missing");
    const std::string missing = folder / "no_existe.bin";
    SetDlgItemTextW(dialog, cmb13, platform::Wide(missing).c_str());
    SetDlgItemTextW(dialog, edt1, platform::Wide(missing).c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(remote::WaitFor([&] { return !IsWindow(dialog); }));
    const HWND box = remote::WaitForDialog(running);
    ASSERT_NE(box, nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(remote::WaitFor([&] { return !IsWindow(box); }));
    RemoveDirectoryW(platform::Wide(missing.substr(0, missing.find_last_of('\\'))).c_str());
}

// Real clicks: on the other program's window, then on a label of ours.
void ActivateAnotherProgram(const remote::Running& running, const OtherProgram& other)
{
    remote::RealClickAt(remote::CentreOf(other.Handle()));
    ASSERT_TRUE(WaitPumping([&] { return GetForegroundWindow() == other.Handle(); }))
        << "the other window did not take the activation";
    remote::RealClickAt(remote::CentreOf(remote::ChildAt(running.window, kCutPage, 128, 24)));
}

// As the minimise box and the task-bar button do it.
void MinimiseAndRestore(const remote::Running& running, const OtherProgram&)
{
    PostMessageW(running.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(remote::WaitFor([&] { return !IsWindowVisible(running.window); }));
    PostMessageW(GetWindow(running.window, GW_OWNER), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(remote::WaitFor([&] { return IsWindowVisible(running.window) != 0; }));
}

const Return kReturns[] = {
    {"a folder dialog cancelled", CancelTheFolderDialog},
    {"an error box closed", CloseAnErrorBox},
    {"another program activated, then ours again", ActivateAnotherProgram},
    {"minimised and restored", MinimiseAndRestore},
};

struct CutCase {
    const char* name;
    bool removeTheFolder;  // the pieces' folder removed after it was chosen: the cut fails
    Shown (*expected)(const Shown& read);
};

TEST(Reactivation, KeepsThePanelsAndTheBarAsTheCutLeftThem)
{
    const CutCase cases[] = {
        {"a cut that succeeded", false,
         [](const Shown& read) {
             Shown shown;
             shown.panels[1] = "Archivo talvado con exito";
             shown.position = shown.maximum = read.maximum > 0 ? read.maximum : 1;
             return shown;
         }},
        {"a cut that failed", true,
         [](const Shown& read) {
             Shown shown = read;
             shown.panels[0] = "Execution error";
             shown.panels[1] = "Talvando: fuente.bin";
             return shown;
         }},
    };
    const OtherProgram other;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const testfiles::TempDir sourceDir("src"), pieceDir("pieces");
        const std::string source = sourceDir / "fuente.bin";
        std::ofstream(source, std::ios::binary) << std::string(20000, 'x');

        remote::Running running;
        remote::Start(remote::gProgram, running);
        ASSERT_NE(running.window, nullptr) << "no window of " << remote::gProgram;
        const HWND w = running.window;
        const HWND panel = remote::ChildAt(w, kCutPage, 8, 20);
        ASSERT_TRUE(remote::ChooseFolder(running, remote::Find(w, "Button", "Directorio...").at(0),
                                         remote::ChildAt(w, kCutPage, 128, 40), pieceDir.Dir()));
        ASSERT_TRUE(remote::ChooseFile(running, remote::Find(w, "Button", "Archivo...").at(0),
                                       remote::ChildAt(w, kCutPage, 128, 96), source));
        if (c.removeTheFolder) {
            ASSERT_TRUE(RemoveDirectoryW(platform::Wide(pieceDir.Dir()).c_str()));
        }
        const HWND divide = remote::Find(w, "Button", remote::kDivideCaption).at(0);
        ASSERT_TRUE(remote::WaitUntilEnabled(divide));
        posted::Click(divide);
        ASSERT_TRUE(remote::WaitFor([&] {
            const std::string step = remote::StatusText(running, 0), message = remote::StatusText(running, 1);
            return IsWindowEnabled(divide) && (message == "Archivo talvado con exito" || step == "Execution error");
        }));
        if (c.removeTheFolder) {
            // The failure's box names the folder that is gone, found so
            // before anything is written.
            const HWND box = remote::WaitForDialog(running);
            ASSERT_NE(box, nullptr);
            EXPECT_NE(remote::BoxText(box).find("\"" + pieceDir.Dir() + "\""), std::string::npos)
                << remote::BoxText(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(remote::WaitFor([&] { return !IsWindow(box); }));
        }
        ExpectBack(running, panel);
        const Shown afterTheCut = Read(running);
        ASSERT_EQ(afterTheCut, c.expected(afterTheCut));

        for (const Return& way : kReturns) {
            SCOPED_TRACE(way.name);
            way.leaveAndComeBack(running, other);
            ExpectBack(running, panel);
            EXPECT_EQ(Read(running), afterTheCut);
        }

        posted::Click(remote::Find(w, "Button", "Cerrar").at(0));
        EXPECT_EQ(remote::ExitCode(running), 0);
    }
}

}  // namespace
