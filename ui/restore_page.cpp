// The handlers of the restore page.
#include "Unit1.h"

#include "naming/naming.h"
#include "outcome_words.h"
#include "page_operations.h"
#include "restore_fields.h"
#include "toolkit/application.h"
#include "toolkit/error_box.h"

namespace {

// The page's buttons that a running restore disables, the Stop button aside.
void SetRestoreButtonsEnabled(TForm1& form, bool enabled)
{
    form.SpeedButton9->SetEnabled(!enabled);
    form.SpeedButton6->SetEnabled(enabled);
    form.SpeedButton7->SetEnabled(enabled);
    form.SpeedButton8->SetEnabled(enabled);
    form.SpeedButton10->SetEnabled(enabled);
}

FieldState ReadField(const toolkit::StaticText& control)
{
    FieldState field;
    field.caption = control.Caption();
    field.hint = control.Hint();
    field.white = control.Color() == kFilledFieldColour;
    return field;
}

void WriteField(toolkit::StaticText& control, const FieldState& field)
{
    if (control.Caption() != field.caption)
        control.SetCaption(field.caption);
    if (control.Hint() != field.hint)
        control.SetHint(field.hint);
    if (field.white && control.Color() != kFilledFieldColour)
        control.SetColor(kFilledFieldColour);
}

}  // namespace

void TForm1::TabSheet2Enter(toolkit::Control&)
{
    Monitor().SetProgressPosition(0);
    Monitor().SetStepText("");
}

void TForm1::SpeedButton6Click(toolkit::Control&)
{
    const std::string directory =
        BrowseForFolder("Selecciona el directorio de salida", BIF_RETURNONLYFSDIRS, StaticText6->Caption());
    if (!directory.empty())
        ChooseRestoreDirectory(directory);
}

void TForm1::ChooseRestoreDirectory(const std::string& directory)
{
    ShowOutputDirectory(*StaticText6, *StaticText7, *SpeedButton8, directory);
}

void TForm1::SpeedButton7Click(toolkit::Control&)
{
    // Descriptions and patterns alternating, joined by "|".
    OpenDialog1.filter = "Archivos cortados|*.cut;*.0;*.kk0;*.0001|"
                         "Archivos talvados(*.cut)|*.cut|"
                         "Archivos Hacha, Otros (*.0)|*.0|"
                         "Archivos KFK(*.kk0)|*.kk0|"
                         "Archivos S&M(*.0001)|*.0001|"
                         "Archivos divididos (*.001, *.000, *.00, *.aa)|*.001;*.000;*.00;*.aa";
    OpenDialog1.fileName.clear();
    OpenDialog1.title = "Selecciona archivo cortado";
    if (OpenDialog1.Execute())
        ChooseRestorePiece(OpenDialog1.fileName);
}

void TForm1::ChooseRestorePiece(const std::string& path)
{
    RestoreFields fields;
    fields.StaticText6 = ReadField(*StaticText6);
    fields.StaticText7 = ReadField(*StaticText7);
    fields.StaticText8 = ReadField(*StaticText8);
    fields.StaticText9 = ReadField(*StaticText9);
    fields.StaticText10 = ReadField(*StaticText10);
    fields.SpeedButton8Enabled = SpeedButton8->Enabled();
    // The fields that the survey wrote before a failure are shown too.
    auto show = [&] {
        WriteField(*StaticText6, fields.StaticText6);
        WriteField(*StaticText7, fields.StaticText7);
        WriteField(*StaticText8, fields.StaticText8);
        WriteField(*StaticText9, fields.StaticText9);
        WriteField(*StaticText10, fields.StaticText10);
        if (fields.SpeedButton8Enabled != SpeedButton8->Enabled())
            SpeedButton8->SetEnabled(fields.SpeedButton8Enabled);
    };
    try {
        SurveyPieces(path, fields);
    } catch (...) {
        show();
        throw;
    }
    show();
}

void TForm1::SpeedButton8Click(toolkit::Control&)
{
    // One operation at a time: a click from within a running one's pump
    // starts nothing.
    if (operationRunning_) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    SetRestoreButtonsEnabled(*this, false);
    Outcome result;
    {
        RunningOperation running(operationRunning_, *monitor_);
        result = RestoreFile(StaticText6->Caption(), StaticText7->Caption(), StaticText7->Hint(),
                             StaticText8->Caption(), Monitor());
        running.Ended(result.Failed());
    }
    // After a cancel the Stop handler has already set the buttons.
    if (!result.Stopped())
        SetRestoreButtonsEnabled(*this, true);
    // The pieces that the recovery data rebuilt, in the step panel.
    if (result.Done() && !result.rebuiltPieces.empty()) {
        std::string rebuilt;
        for (const std::string& piece : result.rebuiltPieces)
            rebuilt += (rebuilt.empty() ? "" : ", ") + ExtractFileName(piece);
        Monitor().SetStepText((result.rebuiltPieces.size() == 1 ? "Reconstruida: " : "Reconstruidas: ") + rebuilt);
    }
    // Recovery files beside a whole set that would not serve if a piece
    // were lost: named in the step panel and in the set's field's tooltip,
    // as the console names them.
    if (result.Done() && !result.damagedRecoveryFiles.empty()) {
        std::string damaged;
        for (const std::string& file : result.damagedRecoveryFiles)
            damaged += (damaged.empty() ? "" : ", ") + ExtractFileName(file);
        Monitor().SetStepText("Recuperación dañada: " + damaged);
        const std::string note = "Datos de recuperación dañados (no se usan): " + damaged;
        StaticText10->SetHint(StaticText10->Hint().empty() ? note : StaticText10->Hint() + ". " + note);
    }
    // "Error en archivos" says that it failed; the box says which file and
    // why: the piece a set lacks, or the system's own words.
    if (result.Failed())
        toolkit::ShowErrorBox(Application.OwnerWindow(), Application.Title(), OutcomeText(result));
}

void TForm1::SpeedButton9Click(toolkit::Control&)
{
    StopRequested = true;
    SetRestoreButtonsEnabled(*this, true);
}
