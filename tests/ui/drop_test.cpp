// Files and folders dropped on the window as the shell drops them: a
// WM_DROPFILES message carrying a DROPFILES block in global memory. One
// item is chosen on the current page as its dialogs choose; several items,
// or a drop while a cut or a restore runs, change nothing.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "test_files.h"

namespace {

using namespace pages;

// Posted to the window, as the shell posts it; handled by the next pump.
HDROP PostDrop(const std::vector<std::string>& paths)
{
    // The handle is returned only so that a test can ask later whether its memory was released;
    // the window's handler is the one that frees it. Because drops are posted, several can be
    // queued and one pump handles them in the order posted.
    const HDROP drop = driver::MakeDrop(paths);
    PostMessageW(Form1->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return drop;
}

// Every field, enabled flag and the current page: what a drop could change.
struct WindowState {
    // Filled in the fixed order of ReadWindow, so equality compares position by position.
    std::vector<std::string> texts;
    std::vector<COLORREF> colours;
    std::vector<bool> enabled;
    int page = 0;
    bool operator==(const WindowState& other) const
    {
        return texts == other.texts && colours == other.colours && enabled == other.enabled && page == other.page;
    }
};

// Takes the snapshot that the refusal tests compare before and after a drop. A field or control
// missing from the two lists below could change without those tests noticing, so a new one that a
// drop can affect belongs here. The focus is not part of it.
WindowState ReadWindow()
{
    TForm1& f = *Form1;
    WindowState state;
    for (const toolkit::StaticText* field : {f.StaticText1, f.StaticText2, f.StaticText3, f.StaticText6, f.StaticText7,
                                             f.StaticText8, f.StaticText9, f.StaticText10, f.StaticText11}) {
        state.texts.push_back(field->Caption());
        state.texts.push_back(field->Hint());
        state.colours.push_back(field->Color());
    }
    // The casts give the list one element type, which the buttons and the spin edit do not share
    // by themselves.
    for (const toolkit::Control* control :
         {static_cast<toolkit::Control*>(f.SpeedButton1), static_cast<toolkit::Control*>(f.SpeedButton2),
          static_cast<toolkit::Control*>(f.SpeedButton3), static_cast<toolkit::Control*>(f.SpeedButton6),
          static_cast<toolkit::Control*>(f.SpeedButton7), static_cast<toolkit::Control*>(f.SpeedButton8),
          static_cast<toolkit::Control*>(f.SpinEdit1)})
        state.enabled.push_back(control->Enabled());
    state.page = f.PageControl1->PageIndex();
    return state;
}

// The memory of a drop goes back to the system once the drop is handled.
bool Released(HDROP drop)
{
    // GlobalSize gives 0 for a handle that is no longer valid. Ask only about a handle from
    // PostDrop, and only after the messages have been pumped; before that the block is still
    // allocated.
    return GlobalSize(drop) == 0;
}

// The item is a function because the paths exist only once the test has made its folders; the
// check is handed the very path that was dropped.
struct Chosen {
    const char* name;
    int page;
    std::function<std::string(const Paths&)> item;
    std::function<void(const Paths&, const std::string& item)> check;
};

TEST_F(PagesTest, OneItemDroppedIsChosenOnTheCurrentPage)
{
    const Paths p;
    // The first piece has 1000 bytes and the second 500, an uneven pair that the restore page is
    // expected to report by name.
    const std::string piece = WriteSource(p.pieceDir, "1datos.bin.cut", 1000);
    WriteSource(p.pieceDir, "2datos.bin.cut", 500);
    const Chosen cases[] = {
        {"a file on the cut page", 0, [](const Paths& x) { return x.source; },
         [](const Paths&, const std::string& item) {
             // The sizes follow from the 30000 bytes of the source: 30000 / 1024 = 29.2969 KB, and
             // half of that for a count of 2 is 14.6484 KB.
             EXPECT_EQ(Form1->StaticText2->Caption(), "datos.bin");
             EXPECT_EQ(Form1->StaticText2->Hint(), item);
             EXPECT_EQ(Form1->StaticText3->Caption(), "29.2969 KB");
             EXPECT_EQ(Form1->StaticText11->Caption(), "14.6484 KB");
             EXPECT_TRUE(Form1->SpinEdit1->Enabled());
             EXPECT_EQ(GetFocus(), Form1->Panel1->Handle());
         }},
        {"a folder on the cut page", 0, [](const Paths& x) { return x.pieceDir; },
         [](const Paths&, const std::string& item) {
             EXPECT_EQ(Form1->StaticText1->Caption(), item);
             EXPECT_EQ(Form1->StaticText1->Color(), RGB(255, 255, 255));
             EXPECT_EQ(GetFocus(), Form1->Panel1->Handle());
         }},
        {"a piece on the restore page", 1, [&](const Paths&) { return piece; },
         [](const Paths&, const std::string& item) {
             EXPECT_EQ(Form1->StaticText7->Caption(), "1datos.bin.cut");
             EXPECT_EQ(Form1->StaticText7->Hint(), item);
             EXPECT_EQ(Form1->StaticText9->Caption(), "datos.bin");
             // The pieces' shape no cut writes: refused before the restore.
             EXPECT_EQ(Form1->StaticText10->Caption(),
                       "No se puede restaurar: \"2datos.bin.cut\" es más corta que \"1datos.bin.cut\": el juego "
                       "está incompleto o mezcla dos cortes");
         }},
        {"a folder on the restore page", 1, [](const Paths& x) { return x.outDir; },
         [](const Paths&, const std::string& item) {
             EXPECT_EQ(Form1->StaticText6->Caption(), item);
             EXPECT_EQ(Form1->StaticText6->Color(), RGB(255, 255, 255));
         }},
    };
    // The posted messages below reach the window with or without this style, but the shell offers
    // drops only to a window that has it, so it is checked on its own.
    EXPECT_TRUE(GetWindowLongPtrW(Form1->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    for (const Chosen& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCutPage();
        driver::ClickTab(Form1->PageControl1->Handle(), c.page);
        // The focus starts on the tabs, so that finding it on Panel1 afterwards shows that the
        // drop moved it.
        SetFocus(Form1->PageControl1->Handle());
        const std::string item = c.item(p);
        const HDROP drop = PostDrop({item});
        Application.ProcessMessages();
        c.check(p, item);
        EXPECT_TRUE(Released(drop));
    }
    // Both choices made by drops: the cut runs on them.
    driver::ClickTab(Form1->PageControl1->Handle(), 0);
    // Both drops wait in the queue and one pump handles them, the folder first. The file then
    // finds a folder already chosen and leaves it alone.
    PostDrop({p.outDir});
    PostDrop({p.source});
    Application.ProcessMessages();
    ASSERT_TRUE(Form1->SpeedButton3->Enabled());
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "1datos.bin.cut")) +
                    testfiles::Read(JoinPath(p.outDir, "2datos.bin.cut")) ==
                testfiles::Read(p.source));
}

// A file dropped on a page that has no output folder yet brings its own,
// chosen as the dialog chooses one (shown, white), so that the page's
// button runs at once; a folder chosen before stays.
TEST_F(PagesTest, AFileDroppedOnAPageWithoutAFolderBringsItsFolder)
{
    // Each page is tried twice: first with no folder, where the file's own folder must appear,
    // then with another folder dropped before the file, which must stay.
    const Paths p;
    const std::string piece = WriteSource(p.pieceDir, "1datos.bin.cut", 1000);
    WriteSource(p.pieceDir, "2datos.bin.cut", 500);
    ResetCutPage();
    SetFocus(Form1->PageControl1->Handle());
    PostDrop({p.source});
    Application.ProcessMessages();
    EXPECT_EQ(Form1->StaticText1->Caption(), p.sourceDir);
    EXPECT_EQ(Form1->StaticText1->Color(), RGB(255, 255, 255));
    EXPECT_TRUE(Form1->SpeedButton3->Enabled());
    EXPECT_EQ(GetFocus(), Form1->Panel1->Handle());
    PostDrop({p.outDir});
    PostDrop({p.source});
    Application.ProcessMessages();
    EXPECT_EQ(Form1->StaticText1->Caption(), p.outDir);

    // The restore page, its folder field as at start.
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    // Form1 is shared by the tests, so an earlier one may have left a folder here. Caption, colour
    // and button are put back by hand to make the page look as if none had been chosen.
    Form1->StaticText6->SetCaption("");
    Form1->StaticText6->SetColor(GetSysColor(COLOR_BTNFACE));
    Form1->SpeedButton8->SetEnabled(false);
    PostDrop({piece});
    Application.ProcessMessages();
    EXPECT_EQ(Form1->StaticText7->Caption(), "1datos.bin.cut");
    EXPECT_EQ(Form1->StaticText6->Caption(), p.pieceDir);
    EXPECT_EQ(Form1->StaticText6->Color(), RGB(255, 255, 255));
    // The button is enabled once piece and folder are both there, even though this uneven pair is
    // one the page reports as not restorable.
    EXPECT_TRUE(Form1->SpeedButton8->Enabled());
    PostDrop({p.outDir});
    PostDrop({piece});
    Application.ProcessMessages();
    EXPECT_EQ(Form1->StaticText6->Caption(), p.outDir);
    ResetCutPage();
}

TEST_F(PagesTest, AFileDroppedThatCannotBeOpenedShowsTheErrorBoxAndChangesNothing)
{
    const Paths p;
    ResetCutPage();
    const std::string held = WriteSource(p.sourceDir, "retenido.bin", 100);
    // Holds the file open until the test ends, so the drop cannot open it. Declared after the
    // paths, it is let go before they are destroyed.
    const testfiles::Unopenable holder(held);
    ASSERT_TRUE(holder.Ok());
    const WindowState before = ReadWindow();
    HDROP drop = nullptr;
    // The pump has to run inside the callback: the error box opens while the drop is being
    // handled, and ErrorBoxText must already be waiting to read and close it.
    const std::string box = ErrorBoxText([&] {
        drop = PostDrop({held});
        Application.ProcessMessages();
    });
    EXPECT_NE(box.find(held), std::string::npos) << box;
    EXPECT_TRUE(ReadWindow() == before);
    EXPECT_TRUE(Released(drop));
}

// With duringACut set, the items are dropped from inside a running cut; otherwise they are dropped
// on an idle window.
struct Refused {
    const char* name;
    int page;
    bool duringACut;
    std::function<std::vector<std::string>(const Paths&)> items;
};

TEST_F(PagesTest, SeveralItemsOrADropDuringACutAreRefused)
{
    const Paths p;
    const Refused cases[] = {
        {"two files on the cut page", 0, false,
         [](const Paths& x) {
             return std::vector{x.source, x.source};
         }},
        {"a file and a folder on the restore page", 1, false,
         [](const Paths& x) {
             return std::vector{x.source, x.outDir};
         }},
        {"a file on the cut page during a cut", 0, true, [](const Paths& x) { return std::vector{x.source}; }},
        {"a folder on the restore page during a cut", 1, true, [](const Paths& x) { return std::vector{x.outDir}; }},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCutPage();
        ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, p.pieceDir);
        // A different file from the dropped one is chosen first, so a drop taken by mistake would
        // show in the file's field.
        const std::string other = WriteSource(p.sourceDir, "otro.bin", 3000);
        ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, other);
        driver::ClickTab(Form1->PageControl1->Handle(), c.page);
        // Read after the tab click, since the current page is part of the state.
        const WindowState before = ReadWindow();
        HDROP drop = nullptr;
        if (c.duringACut) {
            bool running = false;
            // The callback runs when the cut next pumps messages, so the drop is posted while the
            // cut is under way; the running flag proves that it was.
            AtNextPump([&] {
                running = Form1->OperationRunning();
                drop = PostDrop(c.items(p));
            });
            driver::Click(Form1->SpeedButton3->Handle());
            EXPECT_TRUE(running);
            EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
        } else {
            drop = PostDrop(c.items(p));
            Application.ProcessMessages();
        }
        // After a cut this also requires that every button and the spin edit have their enabled
        // state back. A refused drop must still give its memory back, which the next check covers.
        EXPECT_TRUE(ReadWindow() == before);
        EXPECT_TRUE(Released(drop));
    }
}

}  // namespace
