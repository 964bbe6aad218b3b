// Starts the real Java runtime through the launcher: an installation directory
// with a space in its path holds the launcher, vestra.jar, lib/libVistrel and a
// jre that is the system's JDK.

#include "RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(LauncherJvmTest, StartsVestraWhichLoadsTheLibraryFromTheInstallation)
{
    const fs::path jdk = VISTREL_JDK;
    if (!fs::exists(jdk / "bin" / "java")) GTEST_SKIP() << "no JDK at " << jdk;

    const fs::path root = VISTREL_JVM_ROOT;
    fs::remove_all(root);
    const fs::path install = root / "Vestra app";
    fs::create_directories(install / "lib");
    fs::copy_file(VISTREL_LAUNCHER, install / "launcher");
    fs::copy_file(VISTREL_VESTRA_JAR, install / "vestra.jar");
    fs::copy_file(VISTREL_LIBRARY, install / "lib" / fs::path(VISTREL_LIBRARY).filename());
    fs::create_directory_symlink(jdk, install / "jre");
    const fs::path dir = fs::canonical(install);

    // Vestra loads the library first, then the model named: there is none,
    // which it says in one line and ends abnormally; the launcher reports that.
    RunResult run =
        runProgram((install / "launcher").string(), {"my model.fds", "-mem256", "-vmargs", "-Dvistrel.unused=1"}, "");
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    const std::string head = "***memory = -Xmx256m\n" + (dir / "jre" / "bin" / "java").string() + " java ";
    EXPECT_EQ(run.out.rfind(head, 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" -Djava.library.path=" + (dir / "lib").string() + " "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" vestra.Vestra my model.fds"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.rfind("vestra: my model.fds: no such file\nVestra: Fatal Error\n", 0), 0u) << run.err;
}

}  // namespace
