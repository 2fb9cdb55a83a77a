// Output lines.
#include "report.h"

void Say(const console::Text& line)
{
    console::Write(console::Stream::Out, console::Text(line).Own("\n"));
}

void Complain(const console::Text& line)
{
    console::Write(console::Stream::Err, console::Text().Own(kProgramName).Own(": ").Append(line).Own("\n"));
}

void ComplainAbout(const std::string& name, const console::Text& reason)
{
    // Complain puts the program's name before this and the line end after it, so neither is added
    // here.
    Complain(console::Text().System(name).Own(": ").Append(reason));
}
