// Form1: creation, the binding of its events, the handlers of the window as
// a whole and the folder chooser. The layout is in form1_layout.cpp, the
// pages' handlers in cut_page.cpp and restore_page.cpp, the files handed
// from outside in given_files.cpp.
#include "Unit1.h"

#include "piece_sizes.h"
#include "recovery_choices.h"

#include "platform/errors.h"
#include "hashing/pass_hashing.h"
#include "platform/platform.h"
#include "resource_ids.h"
#include "toolkit/application.h"

const char* const kAuthorWebAddress = "http://www.vexmo.example/";

TForm1* Form1 = nullptr;

namespace {

const char kFormCaption[] = "Super talvador de archivos de Vexmo   V2.1";
const int kClientWidth = 530;
const int kClientHeight = 354;

// The engine's errors name their file and carry the system's text: the
// error box shows them as they are.
bool IsProgramError(const std::exception& error)
{
    return dynamic_cast<const FileError*>(&error) || dynamic_cast<const ConversionError*>(&error);
}

}  // namespace

TForm1::TForm1()
{
    Application.hasUserMessage = IsProgramError;
    Create(Application, {0, 0, kClientWidth, kClientHeight}, kFormCaption);
    SetIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP)));
    CreateControls();
    SetInitialValues();
    // At the screen's scale, each caption within its control.
    Rescale();
    monitor_ = std::make_unique<WindowMonitor>(*StatusBar1, *GradProgress1);
    monitor_->SetTaskbar(&Application.Taskbar());
    BindEvents();
}

TForm1::~TForm1()
{
    // The windows go first, while every control's object still exists.
    if (Handle())
        DestroyWindow(Handle());
}

toolkit::Control* TForm1::FindControl(const std::string& name) const
{
    for (const Component& component : components_)
        if (component.name == name)
            return component.control.get();
    return nullptr;
}

void TForm1::SetInitialValues()
{
    // Modal for the whole program, as the folder dialog and the error boxes.
    OpenDialog1.owner = Application.OwnerWindow();
    StatusBar1->SetPanelWidths({100, 250, 50});
    SpinEdit1->SetRange(kFewestPieces, kMostPieces);
    SpinEdit1->SetValue(kDefaultPieces);
    TrackBar1->SetRange(1, kTrackBarMax);
    TrackBar1->SetLineSize(1000);  // the arrow keys
    TrackBar1->SetPageSize(1);     // Page Up, Page Down, a click on the channel
    TrackBar1->SetPosition(kDefaultBlockSize);
    std::vector<std::string> sizes;
    for (const PieceSizePreset& preset : kPieceSizePresets)
        sizes.push_back(preset.text);
    ComboBox1->SetItems(sizes);
    std::vector<std::string> recovery;
    for (const RecoveryChoice& choice : kRecoveryChoices)
        recovery.push_back(choice.text);
    ComboBox2->SetItems(recovery);
    ComboBox2->SetItemIndex(0);
    VrWebLabel1->SetAddress(kAuthorWebAddress);
    VrWebLabel2->SetAddress(kAuthorWebAddress);
    // The program's own hand; the system's where it cannot be loaded.
    if (const HCURSOR hand = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_HANDPOINTER))) {
        VrWebLabel1->SetPointer(hand);
        VrWebLabel2->SetPointer(hand);
    }
}

toolkit::Event TForm1::Bind(void (TForm1::*handler)(toolkit::Control&))
{
    return [this, handler](toolkit::Control& sender) { (this->*handler)(sender); };
}

void TForm1::BindEvents()
{
    onActivate = Bind(&TForm1::FormActivate);
    PageControl1->onChange = Bind(&TForm1::PageControl1Change);
    TabSheet1->onEnter = Bind(&TForm1::TabSheet1Enter);
    TabSheet2->onEnter = Bind(&TForm1::TabSheet2Enter);
    SpeedButton1->onClick = Bind(&TForm1::SpeedButton1Click);
    SpeedButton2->onClick = Bind(&TForm1::SpeedButton2Click);
    SpeedButton3->onClick = Bind(&TForm1::SpeedButton3Click);
    SpeedButton4->onClick = Bind(&TForm1::SpeedButton4Click);
    SpeedButton5->onClick = Bind(&TForm1::SpeedButton5Click);
    SpinEdit1->onChange = Bind(&TForm1::SpinEdit1Change);
    TrackBar1->onChange = Bind(&TForm1::TrackBar1Change);
    CheckBox1->onClick = Bind(&TForm1::CheckBox1Click);
    ComboBox1->onChange = Bind(&TForm1::ComboBox1Change);
    SpeedButton6->onClick = Bind(&TForm1::SpeedButton6Click);
    SpeedButton7->onClick = Bind(&TForm1::SpeedButton7Click);
    SpeedButton8->onClick = Bind(&TForm1::SpeedButton8Click);
    SpeedButton9->onClick = Bind(&TForm1::SpeedButton9Click);
    // The restore page's "Cerrar" does what the cut page's does: one handler.
    SpeedButton10->onClick = Bind(&TForm1::SpeedButton5Click);
    onDropFiles = [this](toolkit::Control& sender, const std::vector<std::string>& files) {
        FormDropFiles(sender, files);
    };
    Application.onQueryEndSession = [this] { ApplicationQueryEndSession(); };
    Application.onEndSession = [this] { ApplicationEndSession(); };
    AcceptFiles(true);
}

void TForm1::ShowOutputDirectory(toolkit::StaticText& field, const toolkit::StaticText& fileField,
                                 toolkit::Control& start, const std::string& directory)
{
    field.SetCaption(directory);
    field.SetColor(kFilledFieldColour);
    if (!fileField.Caption().empty())
        start.SetEnabled(true);
}

void TForm1::FormActivate(toolkit::Control&)
{
    Monitor().SetStepText("Para + Info:");
    Monitor().SetMessageText(std::string(" Visita ") + kAuthorWebAddress);
    Application.SetHintDelay(100);
}

void TForm1::PageControl1Change(toolkit::Control&)
{
    Monitor().SetProgressPosition(0);
    Monitor().SetStepText("");
    Monitor().SetMessageText("");
}

void TForm1::ApplicationQueryEndSession()
{
    if (!operationRunning_)
        return;
    if (SpeedButton4->Enabled())
        SpeedButton4Click(*SpeedButton4);
    if (SpeedButton9->Enabled())
        SpeedButton9Click(*SpeedButton9);
    StopRequested = true;
}

void TForm1::ApplicationEndSession()
{
    // The program ends when this returns, maybe inside the pump of an
    // operation that has not yet seen the stop: what it has written under
    // temporary names goes now (once the program's handles are closed),
    // and its hashing threads end and are joined first.
    StopRequested = true;
    EndEveryThreadBesideCopy();
    platform::RemoveTemporaryFiles();
}

void TForm1::SpeedButton5Click(toolkit::Control&)
{
    // During an operation the program ends only once the operation has.
    Close();
}

std::string BrowseForFolder(const std::string& Title, unsigned Flags, const std::string& Initial)
{
    toolkit::FolderDialog dialog;
    dialog.owner = Application.OwnerWindow();
    dialog.title = Title;
    dialog.flags = Flags;
    dialog.initialPath = Initial;
    return dialog.Execute() ? dialog.path : std::string();
}
