// The program's one window, Form1: its controls, its layout, its event
// handlers, and the folder chooser.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "operations/limits.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/drop_down_list.h"
#include "toolkit/flat_button.h"
#include "toolkit/folder_dialog.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/open_dialog.h"
#include "toolkit/panel.h"
#include "toolkit/progress_bar.h"
#include "toolkit/spin_edit.h"
#include "toolkit/static_text.h"
#include "toolkit/status_bar.h"
#include "toolkit/tab_control.h"
#include "toolkit/tab_page.h"
#include "toolkit/track_bar.h"
#include "toolkit/web_label.h"
#include "window_monitor.h"

// The author's web page: shown at first activation, opened by both
// hyperlink labels.
extern const char* const kAuthorWebAddress;

// The track bar's range while the box "Buffer x10" is not ticked; ticked,
// it reaches ten times as far, to the largest block the cut takes.
inline constexpr int kTrackBarMax = kLargestBlockSize / 10;

// A field turns this colour when a handler fills it, and keeps it.
inline constexpr COLORREF kFilledFieldColour = RGB(255, 255, 255);

class TForm1 : public toolkit::Form {
public:
    TForm1();
    ~TForm1() override;

    toolkit::StatusBar* StatusBar1 = nullptr;
    toolkit::TabControl* PageControl1 = nullptr;
    toolkit::TabPage* TabSheet1 = nullptr;
    toolkit::TabPage* TabSheet2 = nullptr;
    toolkit::ProgressBar* GradProgress1 = nullptr;
    toolkit::OpenDialog OpenDialog1;

    toolkit::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
                   *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
                   *Label11 = nullptr, *Label12 = nullptr;
    toolkit::StaticText *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr, *StaticText4 = nullptr,
                        *StaticText5 = nullptr, *StaticText6 = nullptr, *StaticText7 = nullptr, *StaticText8 = nullptr,
                        *StaticText9 = nullptr, *StaticText10 = nullptr, *StaticText11 = nullptr;
    toolkit::FlatButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                        *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr,
                        *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr,
                        *SpeedButton10 = nullptr;
    toolkit::Panel *Panel1 = nullptr, *Panel2 = nullptr;
    toolkit::WebLabel *VrWebLabel1 = nullptr, *VrWebLabel2 = nullptr;
    toolkit::SpinEdit* SpinEdit1 = nullptr;
    toolkit::TrackBar* TrackBar1 = nullptr;
    toolkit::CheckBox* CheckBox1 = nullptr;
    // Beyond the page's count: a cut by size, its size picked or typed.
    toolkit::Label* Label13 = nullptr;
    toolkit::ComboBox* ComboBox1 = nullptr;
    // Beside it: recovery data with the pieces, how many may be lost.
    toolkit::Label* Label14 = nullptr;
    toolkit::DropDownList* ComboBox2 = nullptr;

    // The status panels, the progress bar and the pump, for the engine.
    ProgressMonitor& Monitor() { return *monitor_; }
    // A control by its name, or nullptr.
    toolkit::Control* FindControl(const std::string& name) const;

    void FormActivate(toolkit::Control& Sender);
    void PageControl1Change(toolkit::Control& Sender);
    void TabSheet1Enter(toolkit::Control& Sender);
    void TabSheet2Enter(toolkit::Control& Sender);
    void SpeedButton1Click(toolkit::Control& Sender);
    void SpeedButton2Click(toolkit::Control& Sender);
    void SpeedButton3Click(toolkit::Control& Sender);
    void SpeedButton4Click(toolkit::Control& Sender);
    void SpeedButton5Click(toolkit::Control& Sender);
    void SpinEdit1Change(toolkit::Control& Sender);
    void TrackBar1Change(toolkit::Control& Sender);
    void CheckBox1Click(toolkit::Control& Sender);
    void ComboBox1Change(toolkit::Control& Sender);
    void SpeedButton6Click(toolkit::Control& Sender);
    void SpeedButton7Click(toolkit::Control& Sender);
    void SpeedButton8Click(toolkit::Control& Sender);
    void SpeedButton9Click(toolkit::Control& Sender);
    void FormDropFiles(toolkit::Control& Sender, const std::vector<std::string>& Files);
    // The end of the session: a running cut or restore stops as its Stop
    // button stops it, and its temporary files go before the program ends.
    void ApplicationQueryEndSession();
    void ApplicationEndSession();

    // A file or folder named on the program's command line: a piece of a
    // set opens the restore page, anything else the cut page, where it is
    // chosen once the window is up, as the page's dialogs choose. After
    // kCutSwitch (in any letter case) the file opens the cut page, a piece too.
    void OpenCommandLine(const std::vector<std::string>& arguments);
    static constexpr const char* kCutSwitch = "/cortar";

    // The taskbar button that shows the cuts and restores (the program's
    // own at start).
    void ShowProgressOnTaskbar(toolkit::TaskbarProgress& taskbar) { monitor_->SetTaskbar(&taskbar); }

    // True while a cut or a restore runs; a second one is then refused.
    bool OperationRunning() const { return operationRunning_; }

private:
    // Marks an operation as running for the length of a scope, also when
    // the engine's call ends by an error, and shows it on the taskbar
    // button: as failed unless Ended says otherwise.
    class RunningOperation {
    public:
        RunningOperation(bool& flag, WindowMonitor& monitor) : flag_(flag), monitor_(monitor)
        {
            flag_ = true;
            monitor_.BeginRun();
        }
        ~RunningOperation()
        {
            flag_ = false;
            monitor_.EndRun(failed_);
        }
        void Ended(bool failed) { failed_ = failed; }
        RunningOperation(const RunningOperation&) = delete;
        RunningOperation& operator=(const RunningOperation&) = delete;

    private:
        bool& flag_;
        WindowMonitor& monitor_;
        bool failed_ = true;
    };
    // What the pages' dialogs do with a choice, whoever made it: the dialog,
    // a drop or the command line.
    void ChooseCutDirectory(const std::string& directory);
    void ChooseCutSource(const std::string& path);
    void ChooseRestoreDirectory(const std::string& directory);
    void ChooseRestorePiece(const std::string& path);
    // A page's output directory shown in its field, white; the page's start
    // button is enabled when the page's file is chosen too.
    static void ShowOutputDirectory(toolkit::StaticText& field, const toolkit::StaticText& fileField,
                                    toolkit::Control& start, const std::string& directory);
    // A folder becomes the page's output directory, a file its choice.
    void ChooseGiven(const std::string& path, int page);
    // The pieces' size field for the size in ComboBox1, once a file is
    // chosen; with no size, the count's share as the count shows it.
    void ShowPieceSizeChoice();

    void CreateControls();
    void SetInitialValues();
    void BindEvents();
    toolkit::Event Bind(void (TForm1::*handler)(toolkit::Control&));

    struct Component {
        std::string name;
        std::unique_ptr<toolkit::Control> control;
    };
    std::vector<Component> components_;
    std::unique_ptr<WindowMonitor> monitor_;
    bool operationRunning_ = false;
    // The chosen source's size in bytes, for a cut by size; -1 before one.
    std::int64_t cutSourceBytes_ = -1;
};

// The window, set at start-up.
extern TForm1* Form1;

// The shell's folder dialog, owned by the application's own window and
// opened on `Initial` when it names a folder; the chosen folder's path (a
// drive root with its "\"), or "" when cancelled. Flags are the shell's
// BIF_ flags.
std::string BrowseForFolder(const std::string& Title, unsigned Flags, const std::string& Initial = "");
