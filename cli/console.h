// What the console front end needs of the system beyond the engine's file
// layer: its two output streams and their encoding, whether they are
// terminals, the interrupt signals, a cheap clock and the checks of paths
// given on the command line. console_posix.cpp and console_win32.cpp
// implement it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace console {

enum class Stream { Out, Err };

// A line of output made of two kinds of text: the program's own texts,
// written in UTF-8 and converted to the console's encoding, and what the
// system gave (file names, its error messages), written as given: natively
// the system's bytes, on Windows UTF-8 as the engine holds names.
class Text {
public:
    struct Part {
        std::string bytes;
        bool own;
    };

    Text& Own(const std::string& text)
    {
        parts_.push_back({text, true});
        return *this;
    }
    Text& System(const std::string& text)
    {
        parts_.push_back({text, false});
        return *this;
    }
    // An engine's failure message: its own text, the file names between its
    // double quotes, and the system's message that it ends with.
    Text& Reason(const std::string& message, const std::string& systemText);
    Text& Append(const Text& more)
    {
        parts_.insert(parts_.end(), more.parts_.begin(), more.parts_.end());
        return *this;
    }
    const std::vector<Part>& Parts() const { return parts_; }
    bool Empty() const { return parts_.empty(); }

private:
    std::vector<Part> parts_;
};

// The command line's arguments after the program's name: natively the bytes
// the system gave, on Windows the UTF-16 command line in UTF-8.
std::vector<std::string> Arguments(int argc, char* argv[]);

// Takes the user's locale (natively: the terminal's encoding, the decimal
// separator, the language of the system's messages).
void Start();

// Writes the text in one piece.
void Write(Stream stream, const Text& text);

// The system's error of the first write to stdout that failed (a full
// disk, a closed pipe), or 0: a result that did not reach stdout fails the
// run.
unsigned long OutputError();

// The stream goes to a terminal (a console on Windows), not a file or pipe.
bool IsTerminal(Stream stream);

// From now on Ctrl+C, and everything else that ends a console program from
// outside (natively SIGTERM and SIGHUP; on Windows the console window
// closed, a logoff, a shutdown), only requests the stop (StopRequested), so
// that the run stops as a Stop button stops it, removing what it made: at
// its next block, or at once where it waits on the system, whose wait is
// interrupted. The handler may run on another thread or between any two
// instructions.
void InstallStopHandlers();
bool StopSignalled();
// The run has ended and cleaned up: where the system ends the program as
// soon as its handler returns (a console window closed), it may return now.
void RunEnded();

// Milliseconds from an arbitrary start, never going back; cheap enough to
// read after every block.
std::int64_t MonotonicMilliseconds();

// The path with its directory, as the engine takes it ("x.cut" alone would
// have no directory for the rest of its set).
std::string AbsolutePath(const std::string& path);

// Other: a FIFO, a device, a socket, which no operation opens.
// Unreachable: a name that leads nowhere for another reason than absence (a
// loop of links, a name too long), the system's reason in `reason`.
enum class PathKind { Missing, Directory, File, Other, Unreachable };
PathKind KindOf(const std::string& path, std::string* reason = nullptr);
// Why no file can be made in `directory`, found by making one and deleting
// it again; empty when one can.
std::string WhyAFileCannotBeMadeIn(const std::string& directory);

// Empty when files can be created in the directory; otherwise the system's
// reason. Leaves nothing behind.
std::string WhyCannotCreateFilesIn(const std::string& directory);

}  // namespace console
