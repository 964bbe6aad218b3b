/*
 * Checks the launcher's plan against fixed expected values in both Windows and POSIX styles. The
 * plan works out the installation directory from the executable path, the default heap from
 * physical memory, the parsing of -mem arguments, the runtime argument vector and the echoed
 * command line. A LaunchPlan is built from a style, an installation directory, a memory size in
 * MiB and the user's arguments, and each accessor reads one result. The vector cases all run
 * against fixedHead, so they only state what follows the fixed head. The echo tests measure where
 * the first application argument's bytes start, then size that argument so the cut at
 * kEchoCapacity - 1 falls at every offset inside multi-byte characters.
 */
#include "launcher/LaunchPlan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Both directories contain a space, so the vectors and echoes show the quoting of the Windows form
// and its absence in the POSIX form.
const char* const kWinDir = "C:\\Program Files\\Vestra";
const char* const kPosixDir = "/opt/My Vestra";

std::string styleName(LaunchStyle style)
{
    return style == LaunchStyle::Windows ? "Windows" : "Posix";
}

// --- installation directory --------------------------------------------------

struct DirCase {
    LaunchStyle style;
    std::string exe;
    std::string dir;
};

TEST(LaunchPlanTest, InstallDirectoryIsExecutablePathCutAtLastSeparator)
{
    // Each case cuts at the last separator of its style. With no separator the result is "." and a
    // POSIX root gives "", so "/a/b/" yields "/a/b".
    const DirCase cases[] = {
        {LaunchStyle::Windows, "C:\\Program Files\\Vestra\\launcher.exe", "C:\\Program Files\\Vestra"},
        {LaunchStyle::Windows, "C:\\launcher.exe", "C:"},
        {LaunchStyle::Windows, "\\\\server\\share\\v\\launcher.exe", "\\\\server\\share\\v"},
        // Only backslashes count in the Windows form.
        {LaunchStyle::Windows, "C:/Vestra/launcher.exe", "."},
        {LaunchStyle::Windows, "launcher.exe", "."},
        {LaunchStyle::Windows, "", "."},
        {LaunchStyle::Posix, "/opt/My Vestra/launcher", "/opt/My Vestra"},
        {LaunchStyle::Posix, "/launcher", ""},
        {LaunchStyle::Posix, "/a/b/", "/a/b"},
        {LaunchStyle::Posix, "C:\\Vestra\\launcher", "."},
        {LaunchStyle::Posix, "launcher", "."},
        {LaunchStyle::Posix, "", "."},
    };
    for (const DirCase& c : cases)
        EXPECT_EQ(LaunchPlan::installDirectory(c.style, c.exe), c.dir) << styleName(c.style) << " " << c.exe;
}

// --- heap size -----------------------------------------------------------------

TEST(LaunchPlanTest, DefaultHeapIsTwoThirdsInSigned32BitArithmetic)
{
    const struct {
        std::uint64_t physicalMiB;
        std::int32_t heapMiB;
    } cases[] = {
        {4096, 2730},
        {3072, 2048},
        {16384, 10922},
        {0, 0},
        {1, 0},
        {2, 1},
        // 2 x 2^30 no longer fits: it wraps to INT32_MIN and divides toward zero.
        {std::uint64_t(1) << 30, -715827882},
        // Only the low 32 bits of the memory size are kept.
        {(std::uint64_t(1) << 32) + 3072, 2048},
    };
    for (const auto& c : cases) EXPECT_EQ(LaunchPlan::defaultHeapMiB(c.physicalMiB), c.heapMiB) << c.physicalMiB;
}

TEST(LaunchPlanTest, MemoryArgumentParsesLikeMemPercentD)
{
    const std::optional<std::int32_t> none;
    // The cases allow whitespace and a sign after -mem, leading zeros and trailing text. They
    // require an exact, case-sensitive prefix at position 0 and at least one digit, and reject any
    // value outside int32.
    const struct {
        std::string arg;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"-mem2048", 2048},
        {"-mem 2048", 2048},
        {"-mem\t+12", 12},
        {"-mem-5", -5},
        {"-mem0", 0},
        {"-mem2048MB", 2048},
        {"-mem007", 7},
        {"-mem2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-mem-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-mem2147483648", none},
        {"-mem-2147483649", none},
        {"-mem99999999999999999999999999", none},
        {"-mem", none},
        {"-memory", none},
        {"-mem+", none},
        {"-mem -", none},
        {"-mem+-3", none},
        {"x-mem100", none},
        {" -mem100", none},
        {"-MEM100", none},
        {"", none},
    };
    for (const auto& c : cases) EXPECT_EQ(LaunchPlan::parseMemoryArgument(c.arg), c.value) << "'" << c.arg << "'";
}

// --- the runtime argument vector -------------------------------------------------

std::vector<std::string> fixedHead(LaunchStyle style, const std::string& heapOption)
{
    // The Windows head quotes each jar and joins them with ';' and also quotes the library path.
    // POSIX joins unquoted paths with ':'. In both, the heap option is the fifth entry.
    if (style == LaunchStyle::Windows) {
        return {"java.exe",
                "-classpath",
                "\"C:\\Program Files\\Vestra\\vestra.jar\";"
                "\"C:\\Program Files\\Vestra\\vecmath.jar\";"
                "\"C:\\Program Files\\Vestra\\javolution.jar\";"
                "\"C:\\Program Files\\Vestra\\jscience.jar\";"
                "\"C:\\Program Files\\Vestra\\dxf-image.jar\";"
                "\"C:\\Program Files\\Vestra\\jeuclid-core-2.9.8.jar\";"
                "\"C:\\Program Files\\Vestra\\commons-logging-1.1.jar\"",
                "-Djava.library.path=\"C:\\Program Files\\Vestra\\lib\"",
                heapOption,
                "-Dsun.java2d.noddraw=true"};
    }
    return {"java",
            "-classpath",
            "/opt/My Vestra/vestra.jar:"
            "/opt/My Vestra/vecmath.jar:"
            "/opt/My Vestra/javolution.jar:"
            "/opt/My Vestra/jscience.jar:"
            "/opt/My Vestra/dxf-image.jar:"
            "/opt/My Vestra/jeuclid-core-2.9.8.jar:"
            "/opt/My Vestra/commons-logging-1.1.jar",
            "-Djava.library.path=/opt/My Vestra/lib",
            heapOption,
            "-Dsun.java2d.noddraw=true"};
}

LaunchPlan makePlan(LaunchStyle style, std::uint64_t physicalMiB, const Args& args)
{
    return LaunchPlan(style, style == LaunchStyle::Windows ? kWinDir : kPosixDir, physicalMiB, args);
}

TEST(LaunchPlanTest, PathsFollowTheStyle)
{
    EXPECT_EQ(makePlan(LaunchStyle::Windows, 4096, {}).runtimePath(), "C:\\Program Files\\Vestra\\jre\\bin\\java.exe");
    EXPECT_EQ(makePlan(LaunchStyle::Posix, 4096, {}).runtimePath(), "/opt/My Vestra/jre/bin/java");
    // An installation at the root of the file system.
    LaunchPlan root(LaunchStyle::Posix, "", 4096, {});
    EXPECT_EQ(root.runtimePath(), "/jre/bin/java");
    EXPECT_EQ(root.runtimeArgs()[3], "-Djava.library.path=/lib");
}

struct VectorCase {
    const char* name;
    Args args;
    std::int32_t heapMiB;  // with 4096 MiB of memory
    Args runtimeTail;      // given to the runtime after the fixed entries
    Args appArgs;          // after the main class, before quoting
    // Expected to be true when -DSafeMode appears as a substring anywhere in the final vector.
    bool safeMode;
};

const VectorCase kVectorCases[] = {
    {"no arguments", {}, 2730, {}, {}, false},
    {"model, heap, safe mode after the split",
     {"model.fds", "-mem2048", "-vmargs", "-DSafeMode"},
     2048,
     {"-DSafeMode"},
     {"model.fds"},
     true},
    {"two -mem before the split: last value wins, only the last is dropped",
     {"-mem1000", "model.fds", "-mem1500", "-vmargs"},
     1500,
     {},
     {"-mem1000", "model.fds"},
     false},
    {"-mem after the split sets the heap and reaches the runtime",
     {"model.fds", "-vmargs", "-mem512", "-Xss2m"},
     512,
     {"-mem512", "-Xss2m"},
     {"model.fds"},
     false},
    {"unparsable last -mem keeps the heap but is still dropped",
     {"-mem1000", "-memory"},
     1000,
     {},
     {"-mem1000"},
     false},
    {"-mem found by substring, unparsable, dropped", {"x-mem100", "y"}, 2730, {}, {"y"}, false},
    {"-vmargs found by substring", {"a", "--vmargs=1", "b"}, 2730, {"b"}, {"a"}, false},
    {"last -vmargs splits; earlier ones are application arguments",
     {"a", "-vmargs", "b", "-vmargs", "c"},
     2730,
     {"c"},
     {"a", "-vmargs", "b"},
     false},
    {"-vmargs last", {"a", "-vmargs"}, 2730, {}, {"a"}, false},
    {"-vmargs first", {"-vmargs", "-Xss1m", "-Dx=y"}, 2730, {"-Xss1m", "-Dx=y"}, {}, false},
    {"one argument both -mem and -vmargs", {"a", "-mem-vmargs", "b"}, 2730, {"b"}, {"a"}, false},
    {"-DSafeMode among application arguments still counts", {"-DSafeMode"}, 2730, {}, {"-DSafeMode"}, true},
    {"-DSafeMode by substring", {"-vmargs", "-DSafeModeLevel=2"}, 2730, {"-DSafeModeLevel=2"}, {}, true},
    {"empty and awkward arguments",
     {"", "two words", "say \"hi\"", "line1\nline2", "-vmargs", ""},
     2730,
     {""},
     {"", "two words", "say \"hi\"", "line1\nline2"},
     false},
    {"negative heap is passed through", {"-mem-5"}, -5, {}, {}, false},
};

TEST(LaunchPlanTest, RuntimeVectorHasFixedOrderInBothStyles)
{
    for (LaunchStyle style : {LaunchStyle::Posix, LaunchStyle::Windows}) {
        for (const VectorCase& c : kVectorCases) {
            SCOPED_TRACE(styleName(style) + ": " + c.name);
            LaunchPlan plan = makePlan(style, 4096, c.args);
            const std::string heapOption = "-Xmx" + std::to_string(c.heapMiB) + "m";
            EXPECT_EQ(plan.heapMiB(), c.heapMiB);
            EXPECT_EQ(plan.heapOption(), heapOption);
            EXPECT_EQ(plan.memoryLine(), "***memory = " + heapOption + "\n");

            // The expected vector is the fixed head, then what follows the last -vmargs, then the
            // main class, then the application arguments, quoted only on Windows.
            std::vector<std::string> expected = fixedHead(style, heapOption);
            expected.insert(expected.end(), c.runtimeTail.begin(), c.runtimeTail.end());
            expected.push_back("vestra.Vestra");
            for (const std::string& arg : c.appArgs)
                expected.push_back(style == LaunchStyle::Windows ? "\"" + arg + "\"" : arg);
            EXPECT_EQ(plan.runtimeArgs(), expected);
            // At most seven entries are added: six fixed entries and the main class. A -vmargs
            // split and a dropped -mem only remove entries.
            EXPECT_LE(plan.runtimeArgs().size(), c.args.size() + 7);
            EXPECT_EQ(plan.safeMode(), c.safeMode);
        }
    }
}

TEST(LaunchPlanTest, ThreeGibibytesGiveA2048MebibyteHeap)
{
    // 3072 * 2 / 3 = 2048 in both styles, with or without application arguments.
    EXPECT_EQ(makePlan(LaunchStyle::Windows, 3072, {}).heapOption(), "-Xmx2048m");
    EXPECT_EQ(makePlan(LaunchStyle::Posix, 3072, {"model.fds"}).heapOption(), "-Xmx2048m");
}

TEST(LaunchPlanTest, SafeModeInTheInstallationPathCounts)
{
    // The check runs over the whole final vector, class path included.
    LaunchPlan plan(LaunchStyle::Posix, "/opt/v-DSafeMode", 4096, {});
    EXPECT_TRUE(plan.safeMode());
}

// --- the echo of the command line -------------------------------------------------

TEST(LaunchPlanTest, EchoIsRuntimePathThenEachArgumentAfterASpace)
{
    // -DSafeMode, taken from after -vmargs, is placed before the main class. The argument with a
    // space is quoted on Windows and left bare on POSIX.
    LaunchPlan win = makePlan(LaunchStyle::Windows, 3072, {"my model.fds", "-vmargs", "-DSafeMode"});
    EXPECT_EQ(win.echoLine(),
              "C:\\Program Files\\Vestra\\jre\\bin\\java.exe java.exe -classpath "
              "\"C:\\Program Files\\Vestra\\vestra.jar\";\"C:\\Program Files\\Vestra\\vecmath.jar\";"
              "\"C:\\Program Files\\Vestra\\javolution.jar\";\"C:\\Program Files\\Vestra\\jscience.jar\";"
              "\"C:\\Program Files\\Vestra\\dxf-image.jar\";"
              "\"C:\\Program Files\\Vestra\\jeuclid-core-2.9.8.jar\";"
              "\"C:\\Program Files\\Vestra\\commons-logging-1.1.jar\" "
              "-Djava.library.path=\"C:\\Program Files\\Vestra\\lib\" -Xmx2048m -Dsun.java2d.noddraw=true "
              "-DSafeMode vestra.Vestra \"my model.fds\"");

    LaunchPlan posix = makePlan(LaunchStyle::Posix, 3072, {"my model.fds"});
    EXPECT_EQ(posix.echoLine(), "/opt/My Vestra/jre/bin/java java -classpath "
                                "/opt/My Vestra/vestra.jar:/opt/My Vestra/vecmath.jar:/opt/My Vestra/javolution.jar:"
                                "/opt/My Vestra/jscience.jar:/opt/My Vestra/dxf-image.jar:"
                                "/opt/My Vestra/jeuclid-core-2.9.8.jar:/opt/My Vestra/commons-logging-1.1.jar "
                                "-Djava.library.path=/opt/My Vestra/lib -Xmx2048m -Dsun.java2d.noddraw=true "
                                "vestra.Vestra my model.fds");
}

// Builds the echo with no capacity cut, which the cut echo must be a prefix of.
std::string untruncatedEcho(const LaunchPlan& plan)
{
    std::string echo = plan.runtimePath();
    for (const std::string& arg : plan.runtimeArgs()) echo += " " + arg;
    return echo;
}

// Where the first application argument's own bytes start in the echo.
std::size_t firstAppArgOffset(LaunchStyle style)
{
    // An empty argument ends the echo exactly where its bytes would start on POSIX. On Windows it
    // adds an opening and a closing quote, so the start is one byte before the end.
    std::size_t withEmptyArg = untruncatedEcho(makePlan(style, 4096, {""})).size();
    return style == LaunchStyle::Windows ? withEmptyArg - 1 : withEmptyArg;
}

TEST(LaunchPlanTest, LongEchoIsCutToTheBufferAndNeverSplitsACharacter)
{
    const std::size_t limit = LaunchPlan::kEchoCapacity - 1;
    for (LaunchStyle style : {LaunchStyle::Posix, LaunchStyle::Windows}) {
        const std::size_t start = firstAppArgOffset(style);
        // Multi-byte characters of every length, placed so each straddles the cut
        // at every offset; plus plain ASCII and an exact fit.
        for (std::string wide : {"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"}) {
            for (std::size_t shift = 0; shift < 4; ++shift) {
                // The 'a' run ends shift bytes before the limit. For a three-byte character with
                // shift 1, its bytes sit at limit-1 through limit+1 and straddle the cut.
                Args args = {std::string(limit - shift - start, 'a') + wide + std::string(50, 'z')};
                LaunchPlan plan = makePlan(style, 4096, args);
                const std::string full = untruncatedEcho(plan);
                const std::string echo = plan.echoLine();
                SCOPED_TRACE(styleName(style) + " char bytes " + std::to_string(wide.size()) + " shift " +
                             std::to_string(shift));
                ASSERT_GT(full.size(), limit);
                EXPECT_LE(echo.size(), limit);
                // Up to three bytes may be dropped, as when three bytes of a four-byte character
                // fall before the cut.
                EXPECT_GE(echo.size(), limit - 3);
                EXPECT_EQ(full.compare(0, echo.size(), echo), 0) << "echo is not a prefix";
                // The byte just after the cut must not be a UTF-8 continuation byte (10xxxxxx), so
                // the echo ends on a character boundary.
                EXPECT_NE(static_cast<unsigned char>(full[echo.size()]) & 0xC0, 0x80) << "cut inside a character";
            }
        }
    }
}

TEST(LaunchPlanTest, EchoThatFitsExactlyIsNotCut)
{
    const std::size_t limit = LaunchPlan::kEchoCapacity - 1;
    const std::size_t start = firstAppArgOffset(LaunchStyle::Posix);
    // An echo of exactly limit bytes is kept whole. With one byte more it is cut back to limit,
    // since plain ASCII needs no backing off.
    LaunchPlan fits = makePlan(LaunchStyle::Posix, 4096, {std::string(limit - start, 'a')});
    EXPECT_EQ(fits.echoLine().size(), limit);
    EXPECT_EQ(fits.echoLine(), untruncatedEcho(fits));
    LaunchPlan over = makePlan(LaunchStyle::Posix, 4096, {std::string(limit - start + 1, 'a')});
    EXPECT_EQ(over.echoLine().size(), limit);
}

TEST(LaunchPlanTest, ManyArgumentsKeepTheEchoBounded)
{
    Args args(20000, "argument");
    args.push_back("-vmargs");
    args.insert(args.end(), 20000, "-Dp=q");
    for (LaunchStyle style : {LaunchStyle::Posix, LaunchStyle::Windows}) {
        LaunchPlan plan = makePlan(style, 4096, args);
        // The result is 6 fixed entries, 20000 runtime arguments, the main class and 20000
        // application arguments, with -vmargs dropped. The echo far exceeds the capacity and is
        // all ASCII, so it is cut to exactly limit.
        EXPECT_EQ(plan.runtimeArgs().size(), 6u + 20000u + 1u + 20000u);
        EXPECT_EQ(plan.echoLine().size(), LaunchPlan::kEchoCapacity - 1);
    }
}

}  // namespace
