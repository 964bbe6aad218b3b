// One call into the library at a time: refusals by thread, by re-entry and
// while another thread holds the library between its calls.
#include "bridge/CallGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Whether a call from a new thread would enter, and why not.
std::string tryFromAnotherThread()
{
    std::string outcome;
    std::thread other([&] {
        CallGuard call;
        outcome = call.entered() ? "entered" : call.refusal();
    });
    other.join();
    return outcome;
}

bool mentions(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

TEST(CallGuard, OneCallAtATimeFromAnyThread)
{
    {
        CallGuard outer;
        ASSERT_TRUE(outer.entered());
        EXPECT_EQ(outer.refusal(), nullptr);
        {
            CallGuard nested;  // a Java callback calling in again
            EXPECT_FALSE(nested.entered());
            EXPECT_TRUE(mentions(nested.refusal(), "came back in from inside a call")) << nested.refusal();
        }
        // The refused nested call did not end the outer one.
        EXPECT_TRUE(mentions(tryFromAnotherThread(), "another thread's call")) << tryFromAnotherThread();
    }
    // Calls that follow one another may come from any thread.
    EXPECT_EQ(tryFromAnotherThread(), "entered");
    CallGuard again;
    EXPECT_TRUE(again.entered());
}

TEST(CallGuard, AThreadHoldingTheLibraryBetweenCallsKeepsOthersOut)
{
    {
        CallGuard lockCall;
        ASSERT_TRUE(lockCall.entered());
        CallGuard::holdBetweenCalls();
    }
    const std::string refused = tryFromAnotherThread();
    EXPECT_TRUE(mentions(refused, "another thread holds a drawing-surface lock")) << refused;
    // Another thread cannot let go of what it does not hold.
    std::thread([] { CallGuard::releaseBetweenCalls(); }).join();
    EXPECT_NE(tryFromAnotherThread(), "entered");
    {
        CallGuard drawCall;  // the holder goes on calling
        EXPECT_TRUE(drawCall.entered());
    }
    {
        CallGuard unlockCall;
        ASSERT_TRUE(unlockCall.entered());
        CallGuard::releaseBetweenCalls();
    }
    EXPECT_EQ(tryFromAnotherThread(), "entered");
}

}  // namespace
