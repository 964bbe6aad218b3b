// Files swapped under the reader: while one thread loads (or saves) by a
// name, another keeps pointing that name now at a regular file, now at a
// FIFO that nobody opens. A reader that checks the name and then opens it
// again can open the FIFO and wait for ever; opening once and checking what
// was opened never waits.
#include "ImageFiles.h"

#include "scene3d/gl/SharedContext.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/TextRenderer.h"

#include "support/StubSurface.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// `target` in `dir`, pointed over and over at `regular` and at a FIFO, each
// time by an atomic rename of a fresh hard link.
class SwappingName {
public:
    SwappingName(const TempDir& dir, const std::string& regular, const std::string& target)
        : d_regular(regular), d_fifo(dir.file("fifo")), d_link(dir.file("link")), d_target(dir.file(target))
    {
        d_ok = ::mkfifo(d_fifo.c_str(), 0600) == 0;
        if (d_ok) d_thread = std::thread([this] { run(); });
    }
    ~SwappingName()
    {
        d_running = false;
        if (d_thread.joinable()) d_thread.join();
    }

    bool ok() const { return d_ok; }
    const std::string& target() const { return d_target; }

    // Gives a reader or writer stuck in opening the FIFO its other end until
    // `done` is ready; what was written is drained.
    void release(std::future<bool>& done) const
    {
        while (done.wait_for(0s) != std::future_status::ready) {
            const int fd = ::open(d_fifo.c_str(), O_RDWR | O_NONBLOCK);
            std::this_thread::sleep_for(20ms);
            char sink[1 << 16];
            while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
            }
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(20ms);
        }
    }

private:
    void run()
    {
        while (d_running) {
            for (const std::string& to : {d_regular, d_fifo}) {
                if (::link(to.c_str(), d_link.c_str()) == 0) ::rename(d_link.c_str(), d_target.c_str());
            }
        }
    }

    std::string d_regular, d_fifo, d_link, d_target;
    bool d_ok = false;
    std::atomic<bool> d_running{true};
    std::thread d_thread;
};

struct Outcomes {
    int done = 0;     // the operation succeeded: it met the regular file
    int refused = 0;  // it failed: the FIFO, or no file mid-swap
    int stuck = 0;    // it waited on the FIFO until released
};

// Runs `operation` (true on success) against the swapping name for about a
// second, each run watched for a wait on the FIFO.
Outcomes race(const SwappingName& name, const std::function<bool()>& operation)
{
    Outcomes outcomes;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end && outcomes.stuck == 0) {
        std::future<bool> result = std::async(std::launch::async, operation);
        if (result.wait_for(2s) != std::future_status::ready) {
            ++outcomes.stuck;
            name.release(result);
        }
        (result.get() ? outcomes.done : outcomes.refused)++;
    }
    return outcomes;
}

class FileRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d_dir.ok());
        // A writer whose FIFO reader went away gets an error, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
    }

    // Checks that the race was run both ways and never waited.
    static void expectNoWait(const Outcomes& o)
    {
        EXPECT_EQ(o.stuck, 0) << "an open of the FIFO waited for its other end";
        EXPECT_GT(o.done, 0) << "the regular file was never met";
        EXPECT_GT(o.refused, 0) << "the FIFO was never met";
    }

    TempDir d_dir;
};

TEST_F(FileRace, ImageLoadNeverWaitsOnASwappedInFifo)
{
    const std::string png = d_dir.file("picture.png");
    {
        Image source;
        ASSERT_TRUE(source.allocate(6, 4, 24));
        fillPattern(source);
        ASSERT_TRUE(source.save(png));
    }
    SwappingName name(d_dir, png, "swapped.png");
    ASSERT_TRUE(name.ok());
    Image image;
    const Outcomes o = race(name, [&] {
        const bool loaded = image.load(name.target());
        // What was read is the regular file, whole.
        if (loaded) {
            EXPECT_EQ(pixelAt(image, 5, 3), patternColour(5, 3));
        }
        return loaded;
    });
    expectNoWait(o);
}

TEST_F(FileRace, ImageSaveNeverWaitsOnASwappedInFifo)
{
    const std::string png = d_dir.file("picture.png");
    writeFile(png, "");
    SwappingName name(d_dir, png, "swapped.png");
    ASSERT_TRUE(name.ok());
    Image image;
    ASSERT_TRUE(image.allocate(6, 4, 24));
    fillPattern(image);
    expectNoWait(race(name, [&] { return image.save(name.target()); }));
    Image back;
    ASSERT_TRUE(back.load(png));  // what was written went into the regular file
    EXPECT_EQ(pixelAt(back, 5, 3), patternColour(5, 3));
}

TEST_F(FileRace, FontLoadNeverWaitsOnASwappedInFifo)
{
    if (!std::filesystem::is_regular_file(kFont)) GTEST_SKIP() << kFont << " is not installed";
    const std::string font = d_dir.file("font.ttf");
    std::filesystem::copy_file(kFont, font);
    SwappingName name(d_dir, font, "swapped.ttf");
    ASSERT_TRUE(name.ok());
    // The font is made in a group of contexts; no GL is needed to read it.
    StubSurface surface;
    SharedContext context;
    context.addSurface(&surface);
    {
        TextRenderer text;
        expectNoWait(race(name, [&] {
            text.setFontPath(name.target());  // drops the font read before
            return text.create(&context) && text.hasFont();
        }));
    }
    context.removeSurface(&surface);
}

TEST_F(FileRace, FontsAreReadFromRegularFilesOnly)
{
    if (!std::filesystem::is_regular_file(kFont)) GTEST_SKIP() << kFont << " is not installed";
    ASSERT_EQ(::mkfifo(d_dir.file("pipe.ttf").c_str(), 0600), 0);
    std::filesystem::create_directory(d_dir.file("folder.ttf"));
    writeFile(d_dir.file("empty.ttf"), "");
    writeFile(d_dir.file("garbage.ttf"), "not a font at all");
    struct Case {
        std::string path;
        bool font;
    };
    const Case cases[] = {
        {kFont, true},
        {d_dir.file("pipe.ttf"), false},
        {d_dir.file("folder.ttf"), false},
        {d_dir.file("empty.ttf"), false},
        {d_dir.file("garbage.ttf"), false},
        {d_dir.file("missing.ttf"), false},
        {"", false},
    };
    StubSurface surface;
    SharedContext context;
    context.addSurface(&surface);
    {
        TextRenderer text;
        for (const Case& c : cases) {
            text.setFontPath(c.path);
            EXPECT_TRUE(text.create(&context)) << c.path;
            EXPECT_EQ(text.hasFont(), c.font) << c.path;
        }
    }
    context.removeSurface(&surface);
}

}  // namespace
