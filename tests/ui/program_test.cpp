// SPDX-License-Identifier: MIT
// Starts the built desktop program, as a player would, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace brennock {
namespace {

const std::filesystem::path kProgram = BRENNOCK_PROGRAM;
const std::filesystem::path kWindowProbe = BRENNOCK_WINDOW_PROBE;

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Runs the program with the window probe loaded into it; answers what the probe wrote.
std::string ProbeWindows(const std::filesystem::path& program, const testing::TempFolder& folder) {
    const auto errFile = folder.path() / "stderr.txt";
    // The sanitizer runtime of a sanitized build insists on being loaded first; the probe
    // replaces none of its functions. The program's settings go to the test's folder.
    const std::string command =
        "cd " + Quoted(folder.path()) + " && XDG_CONFIG_HOME=" + Quoted(folder.path() / "config") +
        " QT_QPA_PLATFORM=offscreen LD_PRELOAD=" + Quoted(kWindowProbe) +
        " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " +
        Quoted(program) + " 2>" + Quoted(errFile);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start " << program;
        return {};
    }
    std::string out;
    char buffer[4096];
    for (std::size_t got = 0; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing::TempFolder::Read(errFile);
    return out;
}

TEST(DesktopProgram, CarriesItsIconsAndBuiltInPictureAndStartsWithTheFocusOnTheCharacters) {
    // The program alone in a folder: no graphics folder beside it, none where an installed
    // program keeps it.
    testing::TempFolder folder;
    const auto program = folder.path() / "bin" / "brennock";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(kProgram, program);

    EXPECT_EQ(ProbeWindows(program, folder),
              "Brennock icon: 16x16 32x32 48x48\n"
              "frmAbout icon: 16x16 32x32 48x48\n"
              "frmAbout picture: 400x300\n"
              "active window: Brennock\n"
              "focus: lstCharacters\n");
}

}  // namespace
}  // namespace brennock
