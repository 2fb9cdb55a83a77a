// Files handed to the window from outside: dropped from the shell or named
// on the command line. Each is chosen as the page's own dialogs choose.
#include "Unit1.h"

#include "naming/naming.h"
#include "sets/piece_set_scan.h"
#include "platform/platform.h"
#include "toolkit/application.h"

void TForm1::ChooseGiven(const std::string& path, int page)
{
    const bool folder = platform::IsDirectory(path);
    // A file given to a page that has no output folder yet brings its own
    // folder, chosen as the page's dialog chooses one: one click then cuts
    // or restores beside it.
    const std::string fileFolder = ExtractFileDir(path);
    const bool cut = page == 0;
    void (TForm1::*const chooseDirectory)(const std::string&) =
        cut ? &TForm1::ChooseCutDirectory : &TForm1::ChooseRestoreDirectory;
    void (TForm1::*const chooseFile)(const std::string&) = cut ? &TForm1::ChooseCutSource : &TForm1::ChooseRestorePiece;
    const toolkit::StaticText& outputField = cut ? *StaticText1 : *StaticText6;
    if (folder) {
        (this->*chooseDirectory)(path);
    } else {
        (this->*chooseFile)(path);
        if (outputField.Caption().empty() && !fileFolder.empty())
            (this->*chooseDirectory)(fileFolder);
    }
}

void TForm1::FormDropFiles(toolkit::Control&, const std::vector<std::string>& Files)
{
    // One item at a time, and nothing while a cut or a restore runs: refused
    // as a second operation is.
    if (operationRunning_ || Files.size() != 1) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    ChooseGiven(Files.front(), PageControl1->PageIndex());
}

void TForm1::OpenCommandLine(const std::vector<std::string>& arguments)
{
    // "/cortar FILE" chooses FILE on the cut page whatever its name: Explorer's
    // "Cortar con Talvador" on a file that is itself a piece.
    const bool cut = !arguments.empty() && LowerAscii(arguments.front()) == kCutSwitch;
    const std::size_t files = arguments.size() - (cut ? 1 : 0);
    if (files == 0)
        return;
    if (files > 1) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const std::string path = arguments.back();
    const int page = !cut && !platform::IsDirectory(path) && StartsARestore(path) ? 1 : 0;
    PageControl1->SetPageIndex(page);
    // Once the window is up, so that an error box shows over it.
    Application.Queue([this, path, page] {
        // A file that cannot be opened is refused here, also a piece: the
        // survey alone would take a missing one for a set of no pieces.
        if (!platform::IsDirectory(path))
            platform::ByteFile::OpenForReading(path).Close();
        ChooseGiven(path, page);
    });
}
