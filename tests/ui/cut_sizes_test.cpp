// The cut page's size texts: the file and piece sizes for a chosen file and
// after a change of the count, and the block size texts of the track bar,
// with either decimal separator.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/conversions.h"
#include "form1_driver.h"
#include "page_helpers.h"

namespace {

using namespace pages;

// A key as the keyboard sends it to the focused control.
void PressKey(HWND window, WPARAM key)
{
    // Sent straight to the control's window procedure, so neither the focus nor a message loop is
    // needed. The 1 is a repeat count of one; the release below also sets the two top bits, which
    // mark a key that was down and is now let go.
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// The count set with the spin edit's Up and Down keys.
void SetCount(int count)
{
    toolkit::SpinEdit& spin = *Form1->SpinEdit1;
    // The value is read again after each key, so the direction follows from where the control
    // really is. Ten tries bound the loop: a control that ignores the keys fails the assertion
    // below instead of hanging the test.
    for (int tries = 0; tries < 10 && spin.Value() != count; ++tries)
        PressKey(spin.Handle(), spin.Value() < count ? VK_UP : VK_DOWN);
    ASSERT_EQ(spin.Value(), count);
}

struct SizeFiles {
    std::string million, one, sparse;
};

// Makes a file of the given size without writing its contents. The file is marked sparse before
// its end is moved, so that the 1,500,000,000 bytes used here need no matching disk space on a
// file system that supports it.
std::string SparseFile(const std::string& dir, long long size)
{
    const std::string path = JoinPath(dir, "disperso.bin");
    const HANDLE file = CreateFileW(toolkit::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return path;
}

// The count is set before the file is chosen, because the two orders give different texts: a
// choice works from the file's size, a later change of count from the text already shown. While
// the spin edit is disabled the keys are left out, and the closing assertion then requires that it
// already holds the count.
void Choose(const std::string& path, int count)
{
    if (Form1->SpinEdit1->Enabled())
        SetCount(count);
    ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, path);
    ASSERT_EQ(Form1->SpinEdit1->Value(), count);
}

void ClickBox()
{
    driver::Click(Form1->CheckBox1->Handle());
}

// What one field must show after a step. The field is looked up by its name on the form, and both
// texts are written with a point whatever the separator of the pass.
struct Shown {
    const char* field;
    const char* caption;
    const char* hint;  // nullptr: not looked at
};

// Steps build on each other: each starts from the page as the one before left it, so moving or
// removing one changes what the later ones should expect.
struct SizeStep {
    const char* name;
    std::function<void(const SizeFiles&)> act;
    std::vector<Shown> shown;
    int position;  // of the track bar; 0: not looked at
};

// Written with "." and compared with the separator in use.
std::string WithSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

// Runs the whole table twice on the same files, once for each separator.
TEST_F(PagesTest, SizeTextsWithEitherDecimalSeparator)
{
    const Paths p;
    // The extremes push the texts into exponent form: one byte shows 9.542E-0007 MB, and
    // 1,500,000,000 bytes show 1.46484E6 KB.
    const SizeFiles files{WriteSource(p.sourceDir, "millon.bin", 1000000), WriteSource(p.sourceDir, "uno.bin", 1),
                          SparseFile(p.sourceDir, 1500000000LL)};
    const HWND track = Form1->TrackBar1->Handle();
    // Some figures differ by rounding on purpose. With count 3, choosing the file gives 0.9542 / 3
    // = 0.3181 MB, while changing the count gives 325.521 / 1024 = 0.3179 MB. Likewise 1.46484E6 /
    // 2 gives 732420 KB after a change, against 732422 KB from the file's size.
    const SizeStep steps[] = {
        {"1,000,000 bytes, count 2",
         [](const SizeFiles& f) { Choose(f.million, 2); },
         {{"StaticText3", "976.563 KB", "0.9542 MB"}, {"StaticText11", "488.281 KB", "0.4771 MB"}},
         0},
        {"count changed to 3",
         [](const SizeFiles&) { SetCount(3); },
         {{"StaticText3", "976.563 KB", "0.9542 MB"}, {"StaticText11", "325.521 KB", "0.3179 MB"}},
         0},
        {"the same file chosen with count 3",
         [](const SizeFiles& f) { Choose(f.million, 3); },
         {{"StaticText11", "325.521 KB", "0.3181 MB"}},
         0},
        {"1 byte, count 2",
         [](const SizeFiles& f) { Choose(f.one, 2); },
         {{"StaticText3", "0.000976563 KB", "9.542E-0007 MB"}, {"StaticText11", "0.000488281 KB", "4.771E-0007 MB"}},
         0},
        {"1,500,000,000 bytes, count 2",
         [](const SizeFiles& f) { Choose(f.sparse, 2); },
         {{"StaticText3", "1.46484E6 KB", "1431 MB"}, {"StaticText11", "732422 KB", "715.6 MB"}},
         0},
        {"count changed to 3", [](const SizeFiles&) { SetCount(3); }, {{"StaticText11", "488280 KB", "476.8 MB"}}, 0},
        {"count back to 2, from the rounded text",
         [](const SizeFiles&) { SetCount(2); },
         {{"StaticText11", "732420 KB", "715.3 MB"}},
         0},
        {"track bar at its start (Home)",
         [track](const SizeFiles&) { PressKey(track, VK_HOME); },
         {{"StaticText4", "0 KBytes", nullptr}, {"StaticText5", "1 Bytes", nullptr}},
         1},
        {"track bar at 6000",
         [track](const SizeFiles&) {
             // One Right key moves the bar by 1000, to 6000. The KBytes text drops the fraction:
             // 6000 / 1024 is 5.86 and shows as 5.
             Form1->TrackBar1->SetPosition(5000);
             PressKey(track, VK_RIGHT);
         },
         {{"StaticText4", "5 KBytes", nullptr}, {"StaticText5", "6000 Bytes", nullptr}},
         6000},
        {"back to 5000, then the box ticked",
         [track](const SizeFiles&) {
             PressKey(track, VK_LEFT);
             ClickBox();
         },
         {{"StaticText4", "4 KBytes", nullptr}, {"StaticText5", "5000 Bytes", nullptr}},
         5000},
        {"track bar at its end with the box ticked",
         [track](const SizeFiles&) { PressKey(track, VK_END); },
         {{"StaticText4", "97 KBytes", nullptr}, {"StaticText5", "100000 Bytes", nullptr}},
         100000},
        {"the box unticked at 50000",
         [](const SizeFiles&) {
             // 50000 is allowed only while the box is ticked. Unticking lowers the maximum to
             // 10000 and takes the position down with it.
             Form1->TrackBar1->SetPosition(50000);
             ClickBox();
         },
         {{"StaticText4", "9 KBytes", nullptr}, {"StaticText5", "10000 Bytes", nullptr}},
         10000},
    };
    const char separatorBefore = DecimalSeparator();
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        SetDecimalSeparator(separator);
        ResetCutPage();
        for (const SizeStep& step : steps) {
            SCOPED_TRACE(step.name);
            step.act(files);
            for (const Shown& s : step.shown) {
                const toolkit::Control* field = Form1->FindControl(s.field);
                ASSERT_NE(field, nullptr) << s.field;
                EXPECT_EQ(field->Caption(), WithSeparator(s.caption, separator)) << s.field;
                if (s.hint) {
                    EXPECT_EQ(field->Hint(), WithSeparator(s.hint, separator)) << s.field;
                }
            }
            if (step.position) {
                EXPECT_EQ(Form1->TrackBar1->Position(), step.position);
            }
        }
        // The last step must leave the box unticked and the short range in force, since the second
        // pass expects the same start as the first.
        EXPECT_FALSE(Form1->CheckBox1->Checked());
        EXPECT_EQ(Form1->TrackBar1->Max(), 10000);
    }
    SetDecimalSeparator(separatorBefore);
}

}  // namespace
