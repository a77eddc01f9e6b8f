// SPDX-License-Identifier: MIT
// Where the renderer's outputs go: every kind of target as it is, all the
// outputs of a run or none of them, and nothing left behind by a signal.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "image.h"
#include "run_tool.h"

extern char **environ;

namespace {

bool is_png(const std::string &bytes) { return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

mode_t mode_of(const fs::path &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(Render, EveryKindOfTargetIsWrittenAsItIs) {
    ASSERT_EQ(run("-s 64x48 -o plain.png").status, 0);
    const std::string picture = slurp(file("plain.png"));
    ASSERT_TRUE(is_png(picture));

    // A link stays a link; the file at the end of the chain is replaced in
    // its own folder.
    fs::create_directory(file("real"));
    fs::create_symlink("real/target.png", file("link.png"));
    fs::create_symlink("link.png", file("chain.png"));
    Outcome r = run("-s 64x48 -o chain.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(mode_of(file("chain.png"))));
    EXPECT_TRUE(S_ISLNK(mode_of(file("link.png"))));
    EXPECT_EQ(slurp(file("real/target.png")), picture);

    // A replaced file keeps its mode.
    spill(file("kept.png"), "old");
    fs::permissions(file("kept.png"), fs::perms(0640));
    ASSERT_EQ(run("-s 64x48 -o kept.png").status, 0);
    EXPECT_EQ(mode_of(file("kept.png")) & 0777, 0640u);
    EXPECT_EQ(slurp(file("kept.png")), picture);

    // "-" is standard output.
    r = run("-s 64x48 -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, picture);

    // A FIFO is written into, not replaced.
    ASSERT_EQ(mkfifo(file("pipe.png").c_str(), 0644), 0);
    std::string through_pipe;
    std::thread reader([&] { through_pipe = slurp(file("pipe.png")); });
    r = run("-s 64x48 -o pipe.png");
    // Had the tool never opened the FIFO, this lets the reader go.
    if (int fd = open(file("pipe.png").c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(through_pipe, picture);
    EXPECT_TRUE(S_ISFIFO(mode_of(file("pipe.png"))));

    // A name as long as a folder takes (255 bytes) is no longer for its
    // temporary.
    const std::string longest = std::string(251, 'n') + ".png";
    r = run("-s 64x48 -o " + longest);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(file(longest)), picture);

    EXPECT_EQ(listing(), (std::vector<std::string>{"chain.png", "kept.png", "link.png", longest,
                                                   "pipe.png", "plain.png", "real"}));
}

TEST_F(Render, DevicesAreWrittenDirectlyAndNeverReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    // Nodes of this test's own, never the machine's /dev.
    ASSERT_EQ(mknod(file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod(file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);

    Outcome r = run("-s 64x48 -o null --save null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISCHR(mode_of(file("null"))));

    // A full device refuses the bytes: the run fails with the reason and
    // leaves the image it would have written beside it out too.
    r = run("-s 64x48 -o full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tool_line("full: cannot write: No space left on device\n"));
    r = run("-s 64x48 --frames 12 -o spin.png --save full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tool_line("full: cannot write: No space left on device\n"));
    EXPECT_TRUE(S_ISCHR(mode_of(file("full"))));
    EXPECT_EQ(listing(), (std::vector<std::string>{"full", "null"}));
}

TEST_F(Render, ARunWritesAllItsOutputsOrNone) {
    // Under a file size limit the frames fit and the scene does not: no
    // frame may appear then, nor any temporary.
    spill(file("spin_0003.png"), "older");
    Outcome r = run("-s 64x48 --frames 12 -o spin.png --save scene.vvs", "ulimit -f 100 &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tool_line("scene.vvs: cannot write: File too large\n"));
    EXPECT_EQ(listing(), std::vector<std::string>{"spin_0003.png"});
    EXPECT_EQ(slurp(file("spin_0003.png")), "older");

    r = run("-s 64x48 --frames 12 -o spin.png --save scene.vvs");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listing().size(), 13u);
}

TEST_F(Render, UnwritableTargetsAreRefusedAsCpRefusesThem) {
    spill(file("locked.png"), "kept");
    fs::permissions(file("locked.png"), fs::perms(0444));
    fs::create_directory(file("closed"));
    spill(file("closed/inside.png"), "kept");
    fs::permissions(file("closed"), fs::perms(0555));
    struct Case {
        const char *target, *message;
    };
    const Case cases[] = {
        {"locked.png", "locked.png: cannot write: Permission denied"},      // its mode
        {"closed/inside.png", "closed/inside.png: cannot write: Permission denied"},  // its folder
        {"closed/new.png", "closed/new.png: cannot write: Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        Outcome r = run_unprivileged(std::string("-s 64x48 -o ") + c.target);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, tool_line(c.message) + "\n");
    }
    EXPECT_EQ(slurp(file("locked.png")), "kept");
    EXPECT_EQ(mode_of(file("locked.png")) & 0777, 0444u);
    EXPECT_EQ(slurp(file("closed/inside.png")), "kept");
    EXPECT_EQ(listing(), (std::vector<std::string>{"closed", "locked.png"}));
    fs::permissions(file("closed"), fs::perms(0755));
    EXPECT_EQ(fs::directory_iterator(file("closed"))->path().filename(), "inside.png");
}

TEST_F(Render, SignalsLeaveNoTemporaryBehind) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // A long turntable: its temporaries exist from the start.
        std::string out = (dir_ / "spin.png").string();
        const char *argv[] = {VV_RENDER_TOOL, "--frames", "3600", "-s", "1024x768",
                              "-o", out.c_str(), nullptr};
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, VV_RENDER_TOOL, nullptr, &attr,
                              const_cast<char *const *>(argv), environ), 0);
        posix_spawnattr_destroy(&attr);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (listing().size() < 3600 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // frames being written
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(listing(), std::vector<std::string>{});
    }
}

}  // namespace
