// Checks of the command line's files.
#include "input_checks.h"

#include "console.h"
#include "platform/platform.h"
#include "report.h"

bool CheckInputFile(const std::string& path)
{
    std::string reason;
    // KindOf fills the reason only for Unreachable, so that case alone quotes the system; the
    // others have fixed words of their own.
    switch (console::KindOf(path, &reason)) {
    case console::PathKind::Unreachable: ComplainAbout(path, console::Text().System(reason)); return false;
    case console::PathKind::Missing: ComplainAbout(path, console::Text().Own("no existe")); return false;
    case console::PathKind::Directory: ComplainAbout(path, console::Text().Own("es un directorio")); return false;
    case console::PathKind::File: return true;
    case console::PathKind::Other:
        ComplainAbout(path,
                      console::Text().Own("no es un archivo normal (es una tubería, un dispositivo o un socket)"));
        return false;
    }
    // Each listed kind has already returned. A value outside the enumeration ends here and is
    // refused.
    return false;
}

bool CheckOutputDirectory(const std::string& directory)
{
    std::string unreachable;
    switch (console::KindOf(directory, &unreachable)) {
    case console::PathKind::Unreachable: ComplainAbout(directory, console::Text().System(unreachable)); return false;
    case console::PathKind::Missing:
        ComplainAbout(directory, console::Text().Own("el directorio no existe"));
        return false;
    case console::PathKind::File:
    case console::PathKind::Other: ComplainAbout(directory, console::Text().Own("no es un directorio")); return false;
    // Only a directory goes on to the second test, since being one does not tell whether it takes
    // new files.
    case console::PathKind::Directory: break;
    }
    // An empty reason means yes; any other text is the cause shown to the user.
    const std::string reason = console::WhyCannotCreateFilesIn(directory);
    if (!reason.empty()) {
        ComplainAbout(directory, console::Text().Own("no se puede escribir en el directorio: ").System(reason));
        return false;
    }
    return true;
}

void ComplainOfFileError(const std::string& path, unsigned long code)
{
    // Code 0 is the system's "no error", whose text would explain nothing, so a general sentence
    // replaces it.
    if (code != 0)
        ComplainAbout(path, console::Text().System(platform::SystemErrorText(code)));
    else
        ComplainAbout(path, console::Text().Own("no se puede leer"));
}
