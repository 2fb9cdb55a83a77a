// Lists of SHA-256 checksums in the form that GNU sha256sum writes and
// checks (7-Zip and Double Commander read it too): a line per file,
// "<64 hexadecimal digits>  <name>".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sets/check_file_fault.h"
#include "hashing/hashes.h"

struct ChecksumLine {
    Sha256Digest digest;
    std::string name;  // as written, after GNU's escapes are undone
};

// The list's text: one line per entry, LF line ends, the digest in
// lowercase. A name holding "\", LF or CR is escaped as GNU does it: "\\",
// "\n", "\r", and the line begins with "\".
std::string FormatChecksumList(const std::vector<ChecksumLine>& lines);

// Why a text is no checksum list: the line that is none of its lines.
class ChecksumListError : public CheckFileError {
public:
    using CheckFileError::CheckFileError;
};

// The entries of a list, every line that sha256sum -c reads: text mode
// ("hash  name") or binary ("hash *name") after a blank or a tab, BSD's
// reversed form ("hash name", then on every line), GNU's escapes, the tagged
// form "SHA256 (name) = hash", blanks before the line, "./name" for the file
// beside the list, LF or CRLF line ends, blank lines and "#" comments
// skipped, a UTF-8 byte order mark at the start allowed.
// Raises ChecksumListError at the first line that is none of these.
std::vector<ChecksumLine> ParseChecksumList(const std::string& text);
