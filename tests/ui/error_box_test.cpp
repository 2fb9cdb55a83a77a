// The error box for an error that escapes a handler: read from the real box
// while it is open, then confirmed.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "platform/conversions.h"
#include "platform/errors.h"
#include "form1_driver.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/os_error.h"

namespace {

// Clicks a real button whose handler fails in a different way on each pass, and checks the error
// box that comes up. A table pairs each failure with the text the box must show. The callback
// given to WhileModal reads the box while it is open and confirms it, and the comparisons follow
// once the click has returned. Form1 outlives the test, so the button's own handler is kept and
// put back at the end.
struct ErrorCase {
    const char* name;
    std::function<void()> fail;
    std::function<std::string()> message;
};

// A row calls this to expect whatever text the raising code gives. Only std::exception is caught;
// a thrown int would pass through.
std::string MessageOf(const std::function<void()>& fail)
{
    try {
        fail();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing raised)";
}

TEST(ErrorBox, ShowsTheTitleAndTheErrorsMessageThenTheProgramGoesOn)
{
    const std::function<void()> openMissing = [] { platform::ByteFile::OpenForReading("C:\\no existe\\ninguno.bin"); };
    // 0x2000ABCD shows in decimal, 536870912 + 43981 = 536914893, and alone, with no colon or text
    // after it.
    const ErrorCase cases[] = {
        {"an error of the program", [] { throw FileError("Fallo de prueba"); },
         [] { return std::string("Fallo de prueba"); }},
        {"a conversion error", [] { (void)StrToFloat("x"); }, [] { return MessageOf([] { (void)StrToFloat("x"); }); }},
        // The toolkit's own system errors say their number before the text.
        {"a system error", [] { throw toolkit::OsError(ERROR_ACCESS_DENIED); },
         [] { return "Error 5: " + platform::SystemErrorText(ERROR_ACCESS_DENIED); }},
        {"a system error the system has no text for", [] { throw toolkit::OsError(0x2000ABCD); },
         [] { return std::string("Error 536914893"); }},
        {"a file error", openMissing, [&] { return MessageOf(openMissing); }},
        // Errors that are not the program's own are told in Spanish too.
        {"a standard library error", [] { (void)std::vector<int>().at(3); },
         [] { return std::string("Error interno del programa."); }},
        {"a plain runtime error", [] { throw std::runtime_error("Fallo de prueba"); },
         [] { return std::string("Error interno del programa."); }},
        {"out of memory", [] { throw std::bad_alloc(); },
         [] { return std::string("No hay memoria suficiente para completar la operación."); }},
        {"no exception at all", [] { throw 42; }, [] { return std::string("Error desconocido."); }},
    };
    toolkit::FlatButton& button = *Form1->SpeedButton1;
    const toolkit::Event bound = button.onClick;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        button.onClick = [&](toolkit::Control&) { c.fail(); };
        std::string caption, text;
        LRESULT icon = 0;
        // Click sends its messages, so it returns only after the box has closed; caption, text and
        // icon are filled by then.
        driver::WhileModal([&] { driver::Click(button.Handle()); },
                           [&](HWND box) {
                               caption = driver::WindowText(box);
                               text = driver::StaticTexts(box);
                               for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                                   if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                                       icon = SendMessageW(child, STM_GETICON, 0, 0);
                               // Posted, so the box handles it in its own loop after this callback
                               // has returned.
                               PostMessageW(box, WM_COMMAND, IDOK, 0);
                           });
        EXPECT_EQ(caption, "Talvador");
        EXPECT_EQ(text, c.message());
        // With a null instance LoadIcon gives the shared system icon, so equal handles mean the
        // same icon.
        EXPECT_EQ(reinterpret_cast<HICON>(icon), LoadIcon(nullptr, IDI_ERROR));
        EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
    }
    button.onClick = bound;
}

}  // namespace
