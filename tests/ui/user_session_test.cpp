// One session as a user works, from outside the program: a file of a few
// megabytes cut into three pieces through the real dialogs, the keyboard
// and the track bar, restored from its third piece into another folder,
// compared byte for byte, and the program closed with exit code 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "remote_window.h"
#include "test_files.h"

namespace {

TEST(UserSession, CutsRestoresFromTheThirdPieceAndCloses)
{
    const testfiles::TempDir sourceDir("src"), pieceDir("pieces"), outDir("out");
    const std::string source = sourceDir / "fuente.bin";
    {
        std::string bytes(3 * 1000 * 1000 + 17, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 997) & 0xFF);
        std::ofstream(source, std::ios::binary) << bytes;
    }

    remote::Running running;
    remote::Start(remote::gProgram, running);
    ASSERT_NE(running.window, nullptr) << "no window of " << remote::gProgram;
    const HWND w = running.window;
    const char cut[] = "Cortar archivo";
    const char restore[] = "Restaurar archivo";

    // The cut page: folder, file, three pieces (Up), blocks of 6000 (Right).
    ASSERT_TRUE(remote::ChooseFolder(running, remote::Find(w, "Button", "Directorio...").at(0),
                                     remote::ChildAt(w, cut, 128, 40), pieceDir.Dir()));
    ASSERT_TRUE(remote::ChooseFile(running, remote::Find(w, "Button", "Archivo...").at(0),
                                   remote::ChildAt(w, cut, 128, 96), source));
    const HWND spin = remote::ChildAt(w, cut, 128, 144);
    ASSERT_EQ(remote::ClassOf(spin), "Edit");
    posted::Key(spin, VK_UP);
    EXPECT_TRUE(remote::WaitFor([&] { return remote::TextOf(spin) == "3"; })) << remote::TextOf(spin);
    const HWND track = remote::Find(w, TRACKBAR_CLASSA).at(0);
    posted::Key(track, VK_RIGHT);
    EXPECT_TRUE(remote::WaitFor([&] { return SendMessageW(track, TBM_GETPOS, 0, 0) == 6000; }));
    const HWND divide = remote::Find(w, "Button", remote::kDivideCaption).at(0);
    ASSERT_TRUE(remote::WaitUntilEnabled(divide));
    posted::Click(divide);
    ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(running, 1) == "Archivo talvado con exito"; }))
        << remote::StatusText(running, 1);

    // The restore page: the third piece, another folder, restore.
    remote::ClickTab(running, 1);
    ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(running, 1).empty(); }));
    ASSERT_TRUE(remote::ChooseFile(running, remote::Find(w, "Button", "Archivo...").at(1),
                                   remote::ChildAt(w, restore, 128, 96), pieceDir / "3fuente.bin.cut"));
    ASSERT_TRUE(remote::ChooseFolder(running, remote::Find(w, "Button", "Directorio...").at(1),
                                     remote::ChildAt(w, restore, 128, 40), outDir.Dir()));
    const HWND restoreButton = remote::Find(w, "Button", remote::kRestoreCaption).at(0);
    ASSERT_TRUE(remote::WaitUntilEnabled(restoreButton));
    posted::Click(restoreButton);
    ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(running, 1) == "Restaurado con éxito"; }))
        << remote::StatusText(running, 1);
    const std::string original = testfiles::Read(source);
    const std::string restored = testfiles::Read(outDir / "fuente.bin");
    EXPECT_EQ(restored.size(), original.size());
    EXPECT_TRUE(restored == original);

    posted::Click(remote::Find(w, "Button", "Cerrar").at(1));
    EXPECT_EQ(remote::ExitCode(running), 0);
}

}  // namespace
