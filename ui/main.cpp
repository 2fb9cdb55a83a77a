// The program's entry: the application object, its title, Form1, a file
// named on the command line, the loop.
#include <windows.h>

#include <exception>

#include "Unit1.h"
#include "toolkit/application.h"
#include "platform/wide_names.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application.Initialize();
        Application.SetTitle("Talvador");
        TForm1 form;
        Form1 = &form;
        form.OpenCommandLine(platform::CommandLineArguments());
        Application.Run(form);
        Form1 = nullptr;
    } catch (const std::exception& error) {
        Application.ShowError(error);
        return 1;
    }
    return 0;
}
