// The cut page's recovery choice, ComboBox2: a list without an edit whose
// entries are picked with the real pointer in the virtual display; a cut by
// count and a cut by size with recovery chosen, their recovery files judged
// by Debian's par2 itself, and the restore of the set with a piece deleted
// rebuilding it; more recovery than pieces refused before anything is
// written; and the restore page's note of a damaged recovery file beside a
// whole set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/cut.h"
#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "platform/platform.h"
#include "real_pointer.h"
#include "recording_monitor.h"
#include "recovery_cut.h"
#include "test_files.h"

namespace {

using namespace pages;

// The Unix path of a folder, as Wine maps it.
std::string UnixPathOf(const std::string& folder)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix != nullptr ? toUnix(testfiles::FsPath(folder).c_str()) : nullptr;
    std::string result = unix != nullptr ? unix : "";
    if (unix != nullptr)
        HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Debian's `par2 verify` of an index in `folder`, run by the Unix shell
// (Wine's handle of a Unix process tells nothing of its end or its exit
// status, so the shell writes the status into a file, which is waited for):
// its exit status, or -1 when it could not be run.
int Par2Verify(const std::string& folder, const std::string& index)
{
    const std::string unixFolder = UnixPathOf(folder);
    if (unixFolder.empty())
        return -1;
    const std::string status = JoinPath(folder, "par2-status.txt");
    const std::string script = "cd '" + unixFolder + "' && par2 verify -q -t1 '" + index +
                               "' >par2-output.txt 2>&1; echo $? >par2-status.part; mv par2-status.part "
                               "par2-status.txt";
    std::wstring commandLine = toolkit::Wide("/bin/sh -c \"" + script + "\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!driver::PumpUntil([&] { return testfiles::Exists(status); }, 60000))
        return -1;
    const int code = std::stoi(testfiles::Read(status));
    std::filesystem::remove(testfiles::FsPath(status));
    std::filesystem::remove(testfiles::FsPath(JoinPath(folder, "par2-output.txt")));
    return code;
}

POINT ScreenCentre(HWND window, RECT area)
{
    POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ClientToScreen(window, &centre);
    return centre;
}

bool Dropped()
{
    return SendMessageW(Form1->ComboBox2->Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// Entry `index` picked as a user picks it: the real pointer clicks the box,
// which opens its list, then the entry in the list.
void PickRecovery(int index)
{
    const HWND box = Form1->ComboBox2->Handle();
    SetForegroundWindow(Form1->Handle());
    RECT client;
    GetClientRect(box, &client);
    pointer::MoveTo(ScreenCentre(box, client));
    pointer::Click();
    ASSERT_TRUE(driver::PumpUntil(Dropped)) << "the list did not open";
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(box, &info));
    RECT item{};
    ASSERT_NE(SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    pointer::MoveTo(ScreenCentre(info.hwndList, item));
    pointer::Click();
    ASSERT_TRUE(driver::PumpUntil([&] { return !Dropped() && Form1->ComboBox2->ItemIndex() == index; }))
        << "the entry was not picked";
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : testfiles::FolderSnapshot(dir))
        names.push_back(name);
    return names;
}

class CutRecovery : public PagesTest {
protected:
    void TearDown() override
    {
        Form1->ComboBox2->SetItemIndex(0);
        TypeSize("");
        PagesTest::TearDown();
    }

    // The restore page's restore of the set of `piece` into `outDir`.
    static void Restore(const std::string& piece, const std::string& outDir)
    {
        ChooseRestoreFiles(outDir, piece);
        ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    }
};

TEST_F(CutRecovery, TheListOffersNoneAndOneAndTwoPiecesWithNoneChosen)
{
    const HWND box = Form1->ComboBox2->Handle();
    EXPECT_EQ(driver::WindowClass(box), "ComboBox");
    EXPECT_EQ(GetWindowLongPtrW(box, GWL_STYLE) & 3, CBS_DROPDOWNLIST);  // nothing typed
    const std::vector<std::string> expected = {"Ninguna", "1 pieza", "2 piezas"};
    ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        wchar_t text[64] = {};
        SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(toolkit::Utf8(text, wcslen(text)), expected[i]);
    }
    EXPECT_EQ(Form1->ComboBox2->ItemIndex(), 0);
    EXPECT_EQ(driver::WindowText(box), "Ninguna");
    EXPECT_EQ(driver::WindowText(Form1->Label14->Handle()), "Recuperación:");
    std::string tooltip;
    ASSERT_TRUE(driver::TooltipText(box, tooltip));
    EXPECT_EQ(tooltip,
              "Datos de recuperación (PAR2) junto a las piezas: el archivo se restaura aunque se pierdan o dañen "
              "tantas piezas");
    EXPECT_TRUE(IsWindowEnabled(box));
}

TEST_F(CutRecovery, ACutWithOnePieceOfRecoveryPassesPar2AndRebuildsALostPiece)
{
    const Paths p;  // datos.bin, 30000 bytes
    ChooseCutFiles(p.pieceDir, p.source);
    SendMessageW(Form1->SpinEdit1->Handle(), WM_KEYDOWN, VK_UP, 1);  // 3 pieces
    ASSERT_EQ(Form1->SpinEdit1->Value(), 3);
    PickRecovery(1);
    EXPECT_EQ(driver::WindowText(Form1->ComboBox2->Handle()), "1 pieza");

    bool listEnabledDuring = true;
    AtNextPump([&] { listEnabledDuring = Form1->ComboBox2->Enabled(); });
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_FALSE(listEnabledDuring);
    EXPECT_TRUE(Form1->ComboBox2->Enabled());
    EXPECT_EQ(Names(p.pieceDir),
              (std::vector<std::string>{"1datos.bin.cut", "2datos.bin.cut", "3datos.bin.cut", "datos.bin.cut.par2",
                                        "datos.bin.cut.sha256", "datos.bin.cut.vol0+1.par2"}));
    EXPECT_EQ(Par2Verify(p.pieceDir, "datos.bin.cut.par2"), 0);

    // A piece deleted: the restore page says what it will rebuild, and
    // after the click what it rebuilt.
    ExpectARestoreThatRebuilds(p, "2datos.bin.cut", JoinPath(p.pieceDir, "3datos.bin.cut"),
                               "\"datos.bin\" dividido en 3 partes, se reconstruirán \"2datos.bin.cut\"",
                               "Reconstruida: 2datos.bin.cut");
}

TEST_F(CutRecovery, ACutBySizeWithTwoPiecesOfRecoveryPassesPar2AndRebuildsTwoLostPieces)
{
    const Paths p;
    ChooseCutFiles(p.pieceDir, p.source);
    TypeSize("7K");  // 5 pieces, the last 1328 bytes
    PickRecovery(2);
    EXPECT_EQ(driver::WindowText(Form1->ComboBox2->Handle()), "2 piezas");
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_EQ(Names(p.pieceDir),
              (std::vector<std::string>{"datos.bin.001", "datos.bin.002", "datos.bin.003", "datos.bin.004",
                                        "datos.bin.005", "datos.bin.crc", "datos.bin.cut.par2",
                                        "datos.bin.cut.vol0+1.par2", "datos.bin.cut.vol1+1.par2", "datos.bin.sha256"}));
    EXPECT_EQ(Par2Verify(p.pieceDir, "datos.bin.cut.par2"), 0);

    for (const char* name : {"datos.bin.002", "datos.bin.005"})
        std::filesystem::remove(testfiles::FsPath(JoinPath(p.pieceDir, name)));
    Restore(JoinPath(p.pieceDir, "datos.bin.001"), p.outDir);
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_EQ(driver::StatusText(0), "Reconstruidas: datos.bin.002, datos.bin.005");
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "datos.bin")) == testfiles::Read(p.source));
}

TEST_F(CutRecovery, MoreRecoveryThanPiecesIsRefusedAndNoneCutsAsBefore)
{
    const Paths p;
    ChooseCutFiles(p.pieceDir, p.source);
    TypeSize("100K");  // one piece
    PickRecovery(2);
    const std::string boxText = ErrorBoxText([] { driver::Click(Form1->SpeedButton3->Handle()); });
    EXPECT_NE(boxText.find("\"datos.bin\": con 1 pieza no pueden perderse 2 (en \"Recuperación\", de \"Ninguna\" a \"1 "
                           "pieza\")"),
              std::string::npos)
        << boxText;
    EXPECT_TRUE(testfiles::FolderSnapshot(p.pieceDir).empty());
    EXPECT_TRUE(Form1->SpeedButton3->Enabled());
    EXPECT_TRUE(Form1->ComboBox2->Enabled());

    // One piece of recovery for one piece is taken.
    PickRecovery(1);
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_TRUE(testfiles::Exists(JoinPath(p.pieceDir, "datos.bin.cut.vol0+1.par2")));

    // Back at none, a cut by count writes what it always wrote, and the
    // re-cut takes the earlier recovery files away.
    PickRecovery(0);
    TypeSize("");
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_EQ(Names(p.pieceDir),
              (std::vector<std::string>{"1datos.bin.cut", "2datos.bin.cut", "datos.bin.cut.sha256"}));
}

TEST_F(CutRecovery, ADamagedRecoveryFileBesideAWholeSetIsNotedAtTheRestore)
{
    const Paths p;
    ASSERT_TRUE(CutWithRecovery(p.source, p.pieceDir, 3, 1));
    testfiles::Write(JoinPath(p.pieceDir, "datos.bin.cut.par2"), testfiles::Pattern(100, 7));

    Restore(JoinPath(p.pieceDir, "1datos.bin.cut"), p.outDir);
    const std::string hintBefore = Form1->StaticText10->Hint();
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_EQ(driver::StatusText(0), "Recuperación dañada: datos.bin.cut.par2");
    const std::string note = "Datos de recuperación dañados (no se usan): datos.bin.cut.par2";
    EXPECT_EQ(Form1->StaticText10->Hint(), hintBefore.empty() ? note : hintBefore + ". " + note);
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "datos.bin")) == testfiles::Read(p.source));
}

}  // namespace
