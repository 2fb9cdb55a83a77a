// The handlers of the cut page.
#include "Unit1.h"

#include <cstdint>
#include <optional>

#include "platform/conversions.h"
#include "operations/cut_plan.h"
#include "operations/limits.h"
#include "naming/naming.h"
#include "outcome_words.h"
#include "page_operations.h"
#include "piece_sizes.h"
#include "platform/platform.h"
#include "recovery_choices.h"
#include "operations/size_texts.h"
#include "toolkit/application.h"
#include "toolkit/error_box.h"

namespace {

// The page's controls that a running cut disables, the Stop button aside.
void SetCutControlsEnabled(TForm1& form, bool enabled)
{
    form.SpeedButton4->SetEnabled(!enabled);
    form.SpeedButton3->SetEnabled(enabled);
    form.SpeedButton1->SetEnabled(enabled);
    form.SpeedButton2->SetEnabled(enabled);
    form.SpeedButton5->SetEnabled(enabled);
    form.TrackBar1->SetEnabled(enabled);
    form.SpinEdit1->SetEnabled(enabled);
    form.CheckBox1->SetEnabled(enabled);
    form.ComboBox1->SetEnabled(enabled);
    form.ComboBox2->SetEnabled(enabled);
}

// The recovery slices that ComboBox2's pick asks for.
std::int32_t RecoverySlicesChosen(const toolkit::DropDownList& list)
{
    const int index = list.ItemIndex();
    return index >= 0 && static_cast<std::size_t>(index) < kRecoveryChoices.size()
               ? kRecoveryChoices[static_cast<std::size_t>(index)].recoverySlices
               : 0;
}

}  // namespace

void TForm1::TabSheet1Enter(toolkit::Control&)
{
    Monitor().SetProgressPosition(0);
    Monitor().SetStepText("");
}

void TForm1::SpeedButton1Click(toolkit::Control&)
{
    const std::string directory =
        BrowseForFolder("Selecciona el directorio de salida", BIF_RETURNONLYFSDIRS, StaticText1->Caption());
    if (directory.empty()) {
        Panel1->SetFocus();
        return;
    }
    ChooseCutDirectory(directory);
}

void TForm1::ChooseCutDirectory(const std::string& directory)
{
    Panel1->SetFocus();
    ShowOutputDirectory(*StaticText1, *StaticText2, *SpeedButton3, directory);
}

void TForm1::SpeedButton2Click(toolkit::Control&)
{
    OpenDialog1.filter = "Todo tipo de archivos|*.*";
    OpenDialog1.fileName.clear();
    OpenDialog1.title = "Selecciona el archivo a cortar";
    OpenDialog1.initialDir.clear();
    if (!OpenDialog1.Execute()) {
        Panel1->SetFocus();
        return;
    }
    ChooseCutSource(OpenDialog1.fileName);
}

void TForm1::ChooseCutSource(const std::string& path)
{
    // The file is opened and measured before anything on the page changes:
    // one that cannot be opened leaves the page showing, and cutting, the
    // file chosen before.
    platform::ByteFile file = platform::ByteFile::OpenForReading(path);
    const std::int64_t size = file.Size();
    file.Close();
    const SizeTexts fileSize = FileSizeTexts(size);
    const SizeTexts pieceSize = PieceSizeTexts(size, SpinEdit1->Value());

    StaticText2->SetCaption(ExtractFileName(path));
    StaticText2->SetColor(kFilledFieldColour);
    StaticText3->SetColor(kFilledFieldColour);
    StaticText11->SetColor(kFilledFieldColour);
    StaticText2->SetHint(path);
    StaticText3->SetCaption(fileSize.kb);
    StaticText3->SetHint(fileSize.mb);
    StaticText11->SetCaption(pieceSize.kb);
    StaticText11->SetHint(pieceSize.mb);
    if (!StaticText1->Caption().empty())
        SpeedButton3->SetEnabled(true);
    SpinEdit1->SetEnabled(true);
    Panel1->SetFocus();
    cutSourceBytes_ = size;
    if (ParsePieceSizeChoice(ComboBox1->Text()).chosen)
        ShowPieceSizeChoice();
}

void TForm1::SpeedButton3Click(toolkit::Control&)
{
    // One operation at a time: a click from within a running one's pump
    // starts nothing.
    if (operationRunning_) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const PieceSizeChoice size = ParsePieceSizeChoice(ComboBox1->Text());
    if (size.chosen && !size.bytes) {
        toolkit::ShowErrorBox(Application.OwnerWindow(), Application.Title(),
                              "\"" + ComboBox1->Text() +
                                  "\" no es un tamaño de pieza: escribe bytes, o con K, M o G (25M, 700M), o "
                                  "elige uno de la lista.");
        return;
    }
    // More pieces of recovery data than pieces: refused before anything is
    // written, as the console refuses it. A cut by size counts its pieces
    // from the source's size; one that cannot be cut is the engine's to say.
    const std::int32_t recovery = RecoverySlicesChosen(*ComboBox2);
    if (recovery > 0) {
        std::int64_t pieces = SpinEdit1->Value();
        if (size.bytes) {
            const CutPlan plan = PlanCutBySize(cutSourceBytes_, *size.bytes, TrackBar1->Position());
            pieces = plan.Cuttable() ? plan.pieceCount : recovery;
        }
        if (const std::optional<std::string> problem = RecoveryChoiceProblem(pieces, recovery)) {
            toolkit::ShowErrorBox(Application.OwnerWindow(), Application.Title(),
                                  "\"" + StaticText2->Caption() + "\": " + *problem);
            return;
        }
    }
    StopRequested = false;
    Monitor().SetMessageText("Talvando: " + StaticText2->Caption());
    SetCutControlsEnabled(*this, false);
    bool cut = false;
    Outcome outcome;
    {
        RunningOperation running(operationRunning_, *monitor_);
        cut = size.bytes ? CutFileBySize(StaticText2->Hint(), StaticText1->Caption(), TrackBar1->Position(),
                                         *size.bytes, Monitor(), &outcome, recovery)
                         : CutFile(StaticText2->Hint(), StaticText1->Caption(), TrackBar1->Position(),
                                   SpinEdit1->Value(), Monitor(), &outcome, recovery);
        running.Ended(outcome.Failed());
    }
    if (cut) {
        Monitor().SetMessageText("Archivo talvado con exito");
        Monitor().SetStepText("");
    }
    SetCutControlsEnabled(*this, true);
    // "Execution error" says that it failed; the box says where and why,
    // in the system's own words.
    if (outcome.Failed())
        toolkit::ShowErrorBox(Application.OwnerWindow(), Application.Title(), OutcomeText(outcome));
}

void TForm1::SpeedButton4Click(toolkit::Control&)
{
    StopRequested = true;
    SetCutControlsEnabled(*this, true);
    Monitor().SetProgressPosition(0);
    Monitor().SetProgressMax(0);
    Monitor().SetMemoryText("");
    Monitor().PumpEvents();
}

void TForm1::TrackBar1Change(toolkit::Control&)
{
    const int position = TrackBar1->Position();
    StaticText4->SetCaption(IntToStr(position / 1024) + " KBytes");
    StaticText5->SetCaption(IntToStr(position) + " Bytes");
}

void TForm1::CheckBox1Click(toolkit::Control&)
{
    if (CheckBox1->Checked())
        TrackBar1->SetMax(TrackBar1->Max() * 10);
    else
        TrackBar1->SetMax(kTrackBarMax);
}

void TForm1::SpinEdit1Change(toolkit::Control&)
{
    // The count is enabled only once a file is chosen; before that there is
    // no size to share out.
    const std::string& kbText = StaticText3->Caption();
    if (kbText.size() <= 3)
        return;
    if (ParsePieceSizeChoice(ComboBox1->Text()).chosen)
        return;  // the size, not the count, makes the pieces
    const SizeTexts pieceSize = RecountedPieceSizeTexts(kbText, SpinEdit1->Value());
    StaticText11->SetCaption(pieceSize.kb);
    StaticText11->SetHint(pieceSize.mb);
}

void TForm1::ComboBox1Change(toolkit::Control&)
{
    ShowPieceSizeChoice();
}

void TForm1::ShowPieceSizeChoice()
{
    if (cutSourceBytes_ < 0 || StaticText3->Caption().size() <= 3)
        return;  // no file yet: nothing to share out
    const PieceSizeChoice size = ParsePieceSizeChoice(ComboBox1->Text());
    if (!size.chosen) {
        // Back to the count: its share, as a change of the count shows it.
        const SizeTexts pieceSize = RecountedPieceSizeTexts(StaticText3->Caption(), SpinEdit1->Value());
        StaticText11->SetCaption(pieceSize.kb);
        StaticText11->SetHint(pieceSize.mb);
        return;
    }
    if (!size.bytes) {
        StaticText11->SetCaption("Tamaño no válido");
        StaticText11->SetHint("Bytes, o con K, M o G: 25M, 700M, 4G");
        return;
    }
    if (const std::optional<SizeTexts> pieces = SizedPieceTexts(cutSourceBytes_, *size.bytes)) {
        StaticText11->SetCaption(pieces->kb);
        StaticText11->SetHint(pieces->mb);
    } else {
        StaticText11->SetCaption("Demasiadas piezas");
        StaticText11->SetHint("Más de " + IntToStr(kMostSizedPieces) + " piezas de " + IntToStr(*size.bytes) +
                              " bytes");
    }
}
