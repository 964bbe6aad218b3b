/*
 * Checks platform::messageBox with and without a hook set through setMessageBoxHook. With no hook,
 * the title and the text go to standard error, each ended by a newline; with one, every call goes
 * to the hook and nothing to standard error. setMessageBoxHook hands back the hook it replaced, so
 * each test expects to start with no hook and leaves none behind. standardErrorOf catches standard
 * error in a temporary file by redirecting its descriptor while the action runs.
 */
#include "platform/Platform.h"
#include "FdRedirect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::string title;
    std::string text;
    platform::MessageIcon icon;
};

// Standard error written while `action` runs.
template <typename Action> std::string standardErrorOf(Action action)
{
    std::FILE* file = std::tmpfile();
    {
        // Flushing before the redirect keeps earlier buffered output out of the file, and flushing
        // inside the block puts the action's output in it before the descriptor is put back.
        std::fflush(stderr);
        FdRedirect redirect(STDERR_FILENO, fileno(file));
        action();
        std::fflush(stderr);
    }
    std::rewind(file);
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

TEST(MessageBoxTest, WithoutHookTitleAndTextGoToStandardError)
{
    std::string err = standardErrorOf(
        [] { platform::messageBox("Vestra: Fatal Error", "line one\n\nline three", platform::MessageIcon::Error); });
    // The blank line in the text is kept, and one newline follows the title and one follows the
    // text.
    EXPECT_EQ(err, "Vestra: Fatal Error\nline one\n\nline three\n");
}

TEST(MessageBoxTest, HookReplacesTheBoxUntilRestored)
{
    std::vector<Shown> shown;
    platform::MessageBoxHook capture = [&shown](const std::string& title, const std::string& text,
                                                platform::MessageIcon icon) {
        shown.push_back({title, text, icon});
    };
    platform::MessageBoxHook previous = platform::setMessageBoxHook(capture);
    EXPECT_FALSE(previous) << "a hook was left installed";

    std::string err = standardErrorOf([] {
        platform::messageBox("Error", "Could not create the context.", platform::MessageIcon::Error);
        platform::messageBox("Note", "", platform::MessageIcon::Information);
    });
    EXPECT_EQ(err, "");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "Could not create the context.");
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(shown[1].title, "Note");
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Information);

    // Putting the old hook back hands out the capturing one.
    platform::MessageBoxHook replaced = platform::setMessageBoxHook(previous);
    ASSERT_TRUE(replaced);
    replaced("direct", "call", platform::MessageIcon::Warning);
    EXPECT_EQ(shown.size(), 3u);

    err = standardErrorOf([] { platform::messageBox("Back", "to stderr", platform::MessageIcon::Warning); });
    EXPECT_EQ(err, "Back\nto stderr\n");
    // The count stays at 3: with the empty hook restored, the box goes to standard error again.
    EXPECT_EQ(shown.size(), 3u);
}

TEST(MessageBoxTest, HookMayReplaceItselfWhileRunning)
{
    int calls = 0;
    platform::setMessageBoxHook([&calls](const std::string&, const std::string&, platform::MessageIcon) {
        ++calls;
        // Clearing the hook from inside its own call must not break that call, and the next box
        // goes to standard error.
        platform::setMessageBoxHook(nullptr);
    });
    std::string err = standardErrorOf([] {
        platform::messageBox("first", "to the hook", platform::MessageIcon::Error);
        platform::messageBox("second", "to stderr", platform::MessageIcon::Error);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(err, "second\nto stderr\n");
}

}  // namespace
