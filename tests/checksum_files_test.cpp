// The checksums and the files that carry them: SHA-256 and CRC-32 against
// their published test vectors, sha256sum's lists written and read (its
// escapes included), and Total Commander's ".crc" files read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outcome_words.h"
#include "sets/checksum_list.h"
#include "sets/crc_file.h"
#include "hashing/hashes.h"

namespace {

// Checks the two hashes against fixed values, then the two kinds of checksum file that carry them.
// The list tests take their digests from the same hash class, so they prove how lines are written
// and read and leave the digest itself to the fixed vectors. Both formats are written from
// structures and read back, and also read in other tools' forms and in malformed ones. A malformed
// list must name the faulty line, while a malformed .crc file need only raise its error type. The
// tests share no state, so their order does not matter.
std::string Sha256Hex(const std::string& data, std::size_t part)
{
    Sha256 hash;
    for (std::size_t at = 0; at < data.size(); at += part)
        hash.Update(data.data() + at, std::min(part, data.size() - at));
    return HexOf(hash.Finish());
}

TEST(Hashes, PublishedTestVectorsInAnyParts)
{
    // FIPS 180-2's examples; the same digest whatever the parts are.
    const std::string million(1000000, 'a');
    // SHA-256 works on 64-byte blocks, so these sizes feed it less than a block, exactly one, and
    // many at once.
    for (const std::size_t part : {1u, 7u, 64u, 10000u, 1000000u}) {
        SCOPED_TRACE(part);
        // Empty data never enters the helper's loop, so this is the digest of a hash that was
        // finished without an Update.
        EXPECT_EQ(Sha256Hex("", part), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        EXPECT_EQ(Sha256Hex("abc", part), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // These 56 bytes leave no room in their block for the padding and the 8-byte length, so
        // the digest takes a second block.
        EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", part),
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        // Keeps the long message to 100 calls of Update or one; parts of one byte would need a
        // million.
        if (part >= 10000) {
            EXPECT_EQ(Sha256Hex(million, part), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
        }
    }
    // The hash starts again after each digest.
    Sha256 hash;
    hash.Update("x", 1);
    // The digest is dropped on purpose: if "x" stayed in the state, the next one would be that of
    // "xabc".
    hash.Finish();
    hash.Update("abc", 3);
    EXPECT_EQ(HexOf(hash.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Hashes, Crc32OfTheCheckString)
{
    // The check value of CRC-32/ISO-HDLC, and the same continued in parts.
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
    // A finished CRC is passed back in as the start value, so a caller can carry one number from
    // block to block.
    EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
    // No bytes leave the start value as it was, here 0.
    EXPECT_EQ(Crc32(0, "", 0), 0u);
}

Sha256Digest DigestOf(const std::string& data)
{
    Sha256 hash;
    hash.Update(data.data(), data.size());
    return hash.Finish();
}

TEST(ChecksumList, WrittenAsSha256sumWritesItAndReadBack)
{
    const std::vector<ChecksumLine> lines = {{DigestOf("one"), "1v.bin.cut"},
                                             {DigestOf("two"), "2v.bin.cut"},
                                             {DigestOf("all"), "v.bin"},
                                             {DigestOf("odd"), "a\\b\nc\rd"}};
    // The fourth name holds a backslash, an LF and a CR, which written raw would break its line in
    // two.
    const std::string text = FormatChecksumList(lines);
    // The last line starts with a backslash before its digest, the mark that its name is escaped:
    // the backslash is doubled, and LF and CR become a backslash with n or r.
    EXPECT_EQ(text, HexOf(DigestOf("one")) + "  1v.bin.cut\n" + HexOf(DigestOf("two")) + "  2v.bin.cut\n" +
                        HexOf(DigestOf("all")) + "  v.bin\n\\" + HexOf(DigestOf("odd")) + "  a\\\\b\\nc\\rd\n");
    const std::vector<ChecksumLine> read = ParseChecksumList(text);
    // An assertion rather than an expectation, because the loop indexes both vectors by the same
    // count.
    ASSERT_EQ(read.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(read[i].name, lines[i].name);
        EXPECT_EQ(read[i].digest, lines[i].digest);
    }
}

TEST(ChecksumList, TheFormsOtherToolsWrite)
{
    const std::string hex = HexOf(DigestOf("x"));
    std::string upper = hex;
    // The cast keeps toupper within its defined range, since a plain char may be negative.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Row {
        const char* what;
        std::string text;
        std::string name;
    };
    // Every text carries one entry, with the digest of "x"; blank lines and comments must
    // therefore add none, and the star or "./" before a name must not become part of it.
    const Row rows[] = {
        {"binary mode", hex + " *v.bin\n", "v.bin"},
        {"CRLF", hex + "  v.bin\r\n", "v.bin"},
        {"no final line end", hex + "  v.bin", "v.bin"},
        {"a byte order mark and a blank line", "\xEF\xBB\xBF\n" + hex + "  v.bin\n\n", "v.bin"},
        {"tagged", "SHA256 (v.bin) = " + hex + "\n", "v.bin"},
        {"capitals", upper + "  v.bin\n", "v.bin"},
        {"a name with spaces", hex + "  mi vídeo.bin\n", "mi vídeo.bin"},
        // What sha256sum -c reads beyond what it writes (each form checked
        // with sha256sum itself in cli_sha256sum_check).
        {"one blank: BSD's reversed form", hex + " v.bin\n", "v.bin"},
        {"a tab", hex + "\tv.bin\n", "v.bin"},
        {"a tab and binary mode", hex + "\t*v.bin\n", "v.bin"},
        {"blanks before the digest", "  \t" + hex + "  v.bin\n", "v.bin"},
        {"a comment line", "# sums of v.bin\n" + hex + "  v.bin\n", "v.bin"},
        {"a comment after blanks", "   # x\n" + hex + "  v.bin\n", "v.bin"},
        {"./name", hex + "  ./v.bin\n", "v.bin"},
        {".//name", hex + "  .//v.bin\n", "v.bin"},
        {"./name, reversed", hex + " ./v.bin\n", "v.bin"},
        {"tagged, no blank before (", "SHA256(v.bin)= " + hex + "\n", "v.bin"},
        {"tagged, no blanks around =", "SHA256 (v.bin)=" + hex + "\n", "v.bin"},
        {"tagged, ./name", "SHA256 (./v.bin) = " + hex + "\n", "v.bin"},
        {"an escape mark and nothing escaped", "\\" + hex + "  v.bin\n", "v.bin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<ChecksumLine> read = ParseChecksumList(row.text);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].name, row.name);
        EXPECT_EQ(read[0].digest, DigestOf("x"));
    }
}

TEST(ChecksumList, WhatIsNoListIsRefusedNamingTheLine)
{
    const std::string hex = HexOf(DigestOf("x"));
    // The first three rows spoil the digest: 63 digits, a 65th character joined to it, and a first
    // character that is no hex digit. Later rows leave the name empty, drop the separator or the
    // parentheses, put a NUL in the name, or use the unknown escape \q.
    const std::pair<std::string, const char*> rows[] = {
        {hex.substr(1) + "  v.bin\n", "la línea 1"},
        {hex + "g  v.bin\n", "la línea 1"},
        {"z" + hex.substr(1) + "  v.bin\n", "la línea 1"},
        {hex + "  \n", "la línea 1"},
        {hex + " \n", "la línea 1"},
        {hex + "v.bin\n", "la línea 1"},
        // One way of separating the name for the whole list, as sha256sum
        // decides it on the first line.
        {hex + "  v.bin\n" + hex + " w.bin\n", "la línea 2"},
        {"SHA256 v.bin = " + hex + "\n", "la línea 1"},
        {hex + "  v.bin\nhello\n", "la línea 2"},
        {hex + "  v" + std::string(1, '\0') + ".bin\n", "la línea 1"},
        {"\\" + hex + "  a\\qb\n", "la línea 1"},
        {"SHA256 (v.bin) = 12\n", "la línea 1"},
    };
    for (const auto& [text, where] : rows) {
        SCOPED_TRACE(text);
        try {
            ParseChecksumList(text);
            // Reached just when nothing was thrown; an exception of another type leaves the
            // handler unused and fails the test as well.
            ADD_FAILURE() << "read as a list";
        } catch (const ChecksumListError& error) {
            // rfind from position 0 tests a prefix: the message must begin with the line's number,
            // and the rest of its wording is free.
            EXPECT_EQ(CheckFileFaultText(error.Problem()).rfind(where, 0), 0u) << CheckFileFaultText(error.Problem());
        }
    }
}

TEST(CrcFile, AsTotalCommanderWritesIt)
{
    const CrcFile tc = ParseCrcFile("filename=peli.mkv\r\nsize=1000000\r\ncrc32=552331A3\r\n");
    EXPECT_EQ(tc.fileName, "peli.mkv");
    EXPECT_EQ(tc.size, 1000000);
    // Stops the test here if the CRC is absent, since the next line dereferences it.
    ASSERT_TRUE(tc.crc32);
    EXPECT_EQ(*tc.crc32, 0x552331A3u);
    // The UTF-8 name where present; LF line ends; "unchecked".
    const CrcFile utf8 = ParseCrcFile("filename=v?deo.avi\nfilenameutf8=vídeo.avi\nsize=5\ncrc32=00000000\n");
    EXPECT_EQ(utf8.fileName, "vídeo.avi");
    // Eight zeros are read as no CRC at all, not as a CRC whose value is 0.
    EXPECT_FALSE(utf8.crc32);
}

TEST(CrcFile, WhatIsNoCrcFileIsRefused)
{
    // In order: no size, no crc32, seven digits, a G among eight, a negative size, a letter after
    // the size, and a line without "=". The missing filename in most rows is not the fault, as a
    // file without one is read in the last test.
    for (const char* text :
         {"filename=a\r\ncrc32=00000001\r\n", "filename=a\r\nsize=5\r\n", "size=5\r\ncrc32=1234567\r\n",
          "size=5\r\ncrc32=1234567G\r\n", "size=-5\r\ncrc32=12345678\r\n", "size=5x\r\ncrc32=12345678\r\n",
          "size=5\r\ncrc32=12345678\r\nnot a pair\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseCrcFile(text), CrcFileError);
    }
}

TEST(CrcFile, TheTimeAsOpenSalamanderWritesAndReadsIt)
{
    // year-month-day hour:minutes:seconds in UTC, month, day and hour
    // without a leading zero.
    const std::pair<std::int64_t, const char*> times[] = {
        {0, "1970-1-1 0:00:00"},          {1623053350, "2021-6-7 8:09:10"},
        {951782400, "2000-2-29 0:00:00"}, {946684798, "1999-12-31 23:59:58"},
        {-1, "1969-12-31 23:59:59"},      {-11644473600, "1601-1-1 0:00:00"},
        {4102444800, "2100-1-1 0:00:00"},
    };
    // Each pair is checked both ways. 2000-2-29 exists because 2000 divides by 400, and the
    // negative counts are times before 1970.
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(CrcTimeText(seconds), text);
        EXPECT_EQ(ParseCrcTime(text), seconds) << text;
    }
    // Leading zeros are accepted in reading, although they are not written for month, day and
    // hour.
    EXPECT_EQ(ParseCrcTime("2021-06-07 08:09:10"), 1623053350);
    // 1600-12-31 23:59:59 is one second before the earliest time accepted above, and 1900, unlike
    // 2000, had no 29 February.
    for (const char* wrong : {"", "2021-6-7", "2021-6-7 8:09", "2021-13-1 0:00:00", "2021-2-29 0:00:00",
                              "1900-2-29 0:00:00", "2021-6-7 24:00:00", "2021-6-7 8:60:00", "2021-6-7 8:-9:10",
                              "1600-12-31 23:59:59", "2021-6-7 8:09:10x", "2021/6/7 8:09:10"})
        EXPECT_EQ(ParseCrcTime(wrong), std::nullopt) << wrong;
}

TEST(CrcFile, WrittenAsTheCommandersReadIt)
{
    CrcFile file;
    file.fileName = "mi vídeo.avi";
    file.size = 2500000;
    // The leading zero has to survive the writing: with seven digits the reader would refuse the
    // file.
    file.crc32 = 0x0A07FC3Bu;
    // No time has been set yet, so no time line is written.
    EXPECT_EQ(FormatCrcFile(file), "filename=mi vídeo.avi\r\nfilenameutf8=mi vídeo.avi\r\nsize=2500000\r\n"
                                   "crc32=0A07FC3B\r\n");
    file.time = 1623053350;
    const std::string text = FormatCrcFile(file);
    EXPECT_EQ(text, "filename=mi vídeo.avi\r\nfilenameutf8=mi vídeo.avi\r\nsize=2500000\r\n"
                    "crc32=0A07FC3B\r\ntime=2021-6-7 8:09:10\r\n");
    // Reading back what was written must give the same four fields, the optional CRC and time
    // included.
    const CrcFile back = ParseCrcFile(text);
    EXPECT_EQ(back.fileName, file.fileName);
    EXPECT_EQ(back.size, file.size);
    EXPECT_EQ(back.crc32, file.crc32);
    EXPECT_EQ(back.time, file.time);
    // A time that is none leaves the file a .crc file without one.
    EXPECT_EQ(ParseCrcFile("size=1\r\ncrc32=00000001\r\ntime=ayer\r\n").time, std::nullopt);
}

}  // namespace
