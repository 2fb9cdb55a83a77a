// Times a cut and a restore started through the real window, Form1, with
// its status bar, progress bar and event pump doing their work at every
// block. Prints "seconds=<s>"; "stop" prints the time from a Stop click to
// the end of the cancelled cut.
//
//   window_bench cut SOURCE OUTDIR BLOCK     "¡Divide!" into 3 pieces
//   window_bench restore PIECE OUTDIR        "¡Restaura!" of PIECE's set
//   window_bench stop SOURCE OUTDIR          Stop clicked 0.3 s into a cut at 100,000-byte blocks
//   window_bench idle                        the window shown, for a second
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Unit1.h"
#include "naming/naming.h"
#include "restore_fields.h"
#include "toolkit/application.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_clicked;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void PumpFor(double seconds)
{
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
        Application.ProcessMessages();
        Sleep(10);
    }
}

// The cut page as a user leaves it before clicking "¡Divide!".
void ChooseCut(TForm1& form, const std::string& source, const std::string& directory, int block)
{
    form.StaticText1->SetCaption(directory);
    form.StaticText2->SetCaption(ExtractFileName(source));
    form.StaticText2->SetHint(source);
    if (block > 10000) {
        form.CheckBox1->SetChecked(true);
        form.TrackBar1->SetMax(100000);
    }
    form.TrackBar1->SetPosition(block);
    form.SpinEdit1->SetValue(3);
    form.SpeedButton3->SetEnabled(true);
}

void CALLBACK ClickStop(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    g_clicked = Clock::now();
    Form1->SpeedButton4Click(*Form1->SpeedButton4);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    Application.Initialize();
    Application.SetTitle("Talvador");
    TForm1 form;
    Form1 = &form;
    Application.SetMainForm(&form);
    form.Show();
    PumpFor(0.5);

    double seconds = 0;
    bool ok = true;
    if (mode == "cut" && argc == 5) {
        ChooseCut(form, argv[2], argv[3], std::atoi(argv[4]));
        const auto start = Clock::now();
        form.SpeedButton3Click(*form.SpeedButton3);
        seconds = SecondsSince(start);
        ok = form.StatusBar1->Text(1) == "Archivo talvado con exito";
    } else if (mode == "restore" && argc == 4) {
        RestoreFields fields;
        fields.StaticText6.caption = argv[3];
        SurveyPieces(argv[2], fields);
        form.StaticText6->SetCaption(fields.StaticText6.caption);
        form.StaticText7->SetCaption(fields.StaticText7.caption);
        form.StaticText7->SetHint(fields.StaticText7.hint);
        form.StaticText8->SetCaption(fields.StaticText8.caption);
        form.SpeedButton8->SetEnabled(true);
        const auto start = Clock::now();
        form.SpeedButton8Click(*form.SpeedButton8);
        seconds = SecondsSince(start);
        // Proven ("con éxito", with the list) or not (the set without it).
        const std::string ended = form.StatusBar1->Text(1);
        ok = ended == "Restaurado con éxito" || ended.rfind("Restaurado sin comprobar: ", 0) == 0;
    } else if (mode == "stop" && argc == 4) {
        ChooseCut(form, argv[2], argv[3], 100000);
        SetTimer(nullptr, 0, 300, ClickStop);
        form.SpeedButton3Click(*form.SpeedButton3);
        seconds = SecondsSince(g_clicked);
        ok = form.StatusBar1->Text(1) == "Proceso cancelado por el usuario";
    } else if (mode == "idle") {
        PumpFor(1.0);
    } else {
        return 2;
    }
    Form1 = nullptr;
    if (!ok) {
        std::fprintf(stderr, "window_bench %s did not end as expected\n", mode.c_str());
        return 1;
    }
    std::printf("seconds=%.4f\n", seconds);
    return 0;
}
