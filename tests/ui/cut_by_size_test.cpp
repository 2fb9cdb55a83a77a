// The cut page's cut by size: a common size picked from ComboBox1's list
// or a size typed into it, the count and size it gives shown in the
// pieces' size field, the cut through the page's dialogs and its button
// into the numbered set, the box disabled while it runs, and the page as
// before once the size is cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "test_files.h"

namespace {

using namespace pages;

// The list's entry `index` picked with the Down key, as the keyboard picks it.
void PickPreset(int index)
{
    TypeSize("");
    SendMessageW(Form1->ComboBox1->Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const HWND edit = Form1->ComboBox1->EditHandle();
    for (int n = 0; n <= index; ++n) {
        SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 1);
        SendMessageW(edit, WM_KEYUP, VK_DOWN, 0xC0000001);
    }
    Application.ProcessMessages();
}

class CutBySize : public PagesTest {
protected:
    void TearDown() override
    {
        TypeSize("");
        PagesTest::TearDown();
    }
};

TEST_F(CutBySize, TheListOffersTheCommonSizes)
{
    const HWND box = Form1->ComboBox1->Handle();
    const std::vector<std::string> expected = {"Correo: 25 MB", "CD: 700 MB", "FAT32: 4 GB - 1", "DVD: 4,7 GB"};
    ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        wchar_t text[64] = {};
        SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(toolkit::Utf8(text, wcslen(text)), expected[i]);
    }
    EXPECT_EQ(Form1->ComboBox1->Text(), "");
    EXPECT_EQ(driver::WindowText(Form1->Label13->Handle()), "Tamaño de pieza:");
}

TEST_F(CutBySize, APresetSizeShowsItsCountAndCutsIntoTheNumberedSet)
{
    const Paths p;
    ResetCutPage();
    ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, p.pieceDir);
    const std::string source = WriteSource(p.sourceDir, "correo.bin", (25 << 20) + 300000);
    ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, source);
    const std::string countShare = Form1->StaticText11->Caption();
    PickPreset(0);  // mail
    EXPECT_EQ(Form1->ComboBox1->Text(), "Correo: 25 MB");
    EXPECT_EQ(Form1->StaticText11->Caption(), "2 x 25600 KB");
    EXPECT_EQ(Form1->StaticText11->Hint(), "25.01 MB; la última, 292.969 KB");
    // A change of the count leaves the size's pieces.
    SendMessageW(Form1->SpinEdit1->Handle(), WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(Form1->StaticText11->Caption(), "2 x 25600 KB");

    Form1->TrackBar1->SetPosition(10000);
    bool boxEnabledDuring = true;
    AtNextPump([&] { boxEnabledDuring = Form1->ComboBox1->Enabled(); });
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_FALSE(boxEnabledDuring);
    EXPECT_TRUE(Form1->ComboBox1->Enabled());
    const auto files = testfiles::FolderSnapshot(p.pieceDir);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"correo.bin.001", "correo.bin.002", "correo.bin.crc", "correo.bin.sha256"}));
    EXPECT_EQ(files.at("correo.bin.001").size(), 25u << 20);
    EXPECT_EQ(files.at("correo.bin.002").size(), 300000u);
    EXPECT_TRUE(files.at("correo.bin.001") + files.at("correo.bin.002") == testfiles::Read(source));

    // Cleared, the size gives the field back to the count.
    TypeSize("");
    SendMessageW(Form1->SpinEdit1->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(Form1->StaticText11->Caption(), countShare);
}

TEST_F(CutBySize, ATypedSizeShowsItsCountAndCuts)
{
    const Paths p;  // datos.bin, 30000 bytes
    ResetCutPage();
    ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, p.pieceDir);
    TypeSize("12K");
    ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, p.source);
    EXPECT_EQ(Form1->StaticText11->Caption(), "3 x 12 KB");
    TypeSize("10000");
    EXPECT_EQ(Form1->StaticText11->Caption(), "3 x 9.76563 KB");
    TypeSize("7 kb");
    EXPECT_EQ(Form1->StaticText11->Caption(), "5 x 7 KB");
    EXPECT_EQ(Form1->StaticText11->Hint(), "0.00684 MB; la última, 1.29688 KB");
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    std::string joined;
    for (int n = 1; n <= 5; ++n) {
        const std::string piece = testfiles::Read(JoinPath(p.pieceDir, "datos.bin.00" + std::to_string(n)));
        EXPECT_EQ(piece.size(), n < 5 ? 7168u : 1328u) << n;
        joined += piece;
    }
    EXPECT_FALSE(testfiles::Exists(JoinPath(p.pieceDir, "datos.bin.006")));
    EXPECT_TRUE(joined == testfiles::Read(p.source));
    EXPECT_TRUE(testfiles::Exists(JoinPath(p.pieceDir, "datos.bin.sha256")));

    // The restore page takes the set from its last piece, checked by its list.
    ChooseRestoreFiles(p.outDir, JoinPath(p.pieceDir, "datos.bin.005"));
    EXPECT_EQ(Form1->StaticText9->Caption(), "datos.bin");
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "datos.bin")) == testfiles::Read(p.source));
}

TEST_F(CutBySize, ASizeThatIsNoneIsSaidAndCutsNothing)
{
    const Paths p;
    ChooseCutFiles(p.pieceDir, p.source);
    TypeSize("mucho");
    EXPECT_EQ(Form1->StaticText11->Caption(), "Tamaño no válido");
    TypeSize("12 Q");
    const std::string boxText = ErrorBoxText([] { driver::Click(Form1->SpeedButton3->Handle()); });
    EXPECT_NE(boxText.find("\"12 Q\" no es un tamaño de pieza"), std::string::npos) << boxText;
    EXPECT_TRUE(testfiles::FolderSnapshot(p.pieceDir).empty());
}

}  // namespace
