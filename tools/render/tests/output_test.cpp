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
#include <tuple>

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

// Starts the tool with args, every signal at its default action.
pid_t spawn_tool(const std::vector<std::string> &args, const fs::path &err = "/dev/null",
                 const std::vector<std::string> &env = {}) {
    std::vector<std::string> vars(env);
    for (char **e = environ; *e; ++e) vars.push_back(*e);
    std::vector<char *> envp;
    for (std::string &v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<char *> argv{const_cast<char *>(VV_RENDER_TOOL)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, VV_RENDER_TOOL, &actions, &attr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return pid;
}

TEST_F(Render, SignalsAndKillsLeaveNothingBehind) {
    // A long turntable, stopped while it draws: no file of it may be there,
    // not even for SIGKILL, which no handler sees, where the file system
    // has unnamed files (overlayfs before Linux 6.6 has none).
    const int probe = open(dir_.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (probe >= 0) close(probe);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        if (sig == SIGKILL && probe < 0) {
            std::printf("skipped SIGKILL: %s has no unnamed files\n", dir_.c_str());
            continue;
        }
        pid_t pid = spawn_tool({"--frames", "3600", "-s", "1024x768", "-o",
                                (dir_ / "spin.png").string()});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(listing(), std::vector<std::string>{});
    }
    // Without unnamed files the temporaries are named once their bytes are
    // ready, and the handler removes them.
    pid_t pid = spawn_tool({"--frames", "3600", "-s", "256x192", "-o", (dir_ / "spin.png").string()},
                           "/dev/null", {"LD_PRELOAD=" VV_FAILING_CALLS, "VV_NO_TMPFILE=1"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (listing().size() < 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(listing().size(), 10u);  // named temporaries, while it draws
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

TEST_F(Render, SigintDuringTheCommitLeavesAllOldOrAllNew) {
    constexpr int frames = 3600;
    for (int f = 0; f < frames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "spin_%04d.png", f);
        spill(file(name), "old");
    }
    const std::vector<std::string> old = listing();
    pid_t pid = spawn_tool({"--frames", std::to_string(frames), "-s", "16x16", "--aa", "1",
                            "-o", (dir_ / "spin.png").string()});
    // The commit begins when the first hidden name appears.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (listing().size() == old.size() && std::chrono::steady_clock::now() < deadline) {
    }
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(listing(), old);  // every frame, no hidden name
    int fresh = 0;
    for (const std::string &name : old) fresh += slurp(file(name)) != "old";
    EXPECT_TRUE(fresh == 0 || fresh == frames) << fresh << " of " << frames << " frames new";
}

TEST_F(Render, ARenameThatFailsMidwayPutsTheOldFilesBack) {
    // With unnamed files, and as on a file system without them.
    for (const std::string env : {"", "VV_NO_TMPFILE=1 "}) {
        SCOPED_TRACE(env);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (int f = 0; f < 10; ++f) spill(file("spin_000" + std::to_string(f) + ".png"), "old");
        spill(file("scene.vvs"), "old scene");
        const std::vector<std::string> old = listing();
        const std::string preload = env + "LD_PRELOAD='" VV_FAILING_CALLS "' VV_FAIL_RENAME_TO=";
        Outcome r = run("--frames 10 -s 32x32 -o spin.png --save scene.vvs",
                        preload + "spin_0005.png");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, tool_line("spin_0005.png: cannot write: Input/output error\n"));
        EXPECT_EQ(listing(), old);
        for (const std::string &name : old)
            EXPECT_EQ(slurp(file(name)), name == "scene.vvs" ? "old scene" : "old") << name;
        // New files where none stood are taken away again.
        fs::create_directory(file("new"));
        r = run("--frames 10 -s 32x32 -o new/spin.png", preload + "spin_0009.png");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(fs::is_empty(file("new")));
        // And without a failure, every file is new.
        r = run("--frames 10 -s 32x32 -o spin.png --save scene.vvs", preload);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(listing(), (std::vector<std::string>{
                                 "new", "scene.vvs", "spin_0000.png", "spin_0001.png",
                                 "spin_0002.png", "spin_0003.png", "spin_0004.png", "spin_0005.png",
                                 "spin_0006.png", "spin_0007.png", "spin_0008.png", "spin_0009.png"}));
        EXPECT_TRUE(is_png(slurp(file("spin_0005.png"))));
    }
}

TEST_F(Render, TheUpFrontCheckMeetsTheRulesOfTheCommit) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
    const uid_t other = unprivileged - 1;
    const std::string as_nobody = "setpriv --reuid=" + std::to_string(unprivileged) +
                                  " --regid=" + std::to_string(unprivileged) + " --clear-groups";
    auto own = [](const fs::path &p, uid_t uid, gid_t gid, mode_t mode) {
        ASSERT_EQ(chown(p.c_str(), uid, gid), 0);
        ASSERT_EQ(chmod(p.c_str(), mode), 0);
    };
    auto owner = [](const fs::path &p) {
        struct stat st;
        stat(p.c_str(), &st);
        return std::make_tuple(st.st_uid, st.st_gid, st.st_mode & 07777);
    };
    // A sticky folder: another user's file may be written but not replaced.
    fs::create_directory(file("sticky"));
    own(file("sticky"), 0, 0, 01777);
    spill(file("sticky/theirs.png"), "theirs");
    own(file("sticky/theirs.png"), other, other, 0666);
    Outcome r = run("-s 32x32 -o sticky/theirs.png", as_nobody);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tool_line("sticky/theirs.png: cannot write: the folder is sticky and the "
                               "file belongs to another user\n"));
    EXPECT_EQ(slurp(file("sticky/theirs.png")), "theirs");

    // A file of mode 0464 of another user in our group, in our folder: we
    // may write it, so it is replaced; its group and mode stay.
    fs::create_directory(file("ours"));
    own(file("ours"), unprivileged, unprivileged, 0755);
    spill(file("ours/group.png"), "group");
    own(file("ours/group.png"), other, unprivileged, 0464);
    r = run("-s 32x32 -o ours/group.png", as_nobody);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(file("ours/group.png")), "group");
    EXPECT_EQ(owner(file("ours/group.png")), std::make_tuple(unprivileged, unprivileged, 0464u));

    // Root keeps the owner too (root:staff 0664 stays so).
    spill(file("staff.png"), "staff");
    own(file("staff.png"), 0, 50, 0664);
    r = run("-s 32x32 -o staff.png", "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(owner(file("staff.png")), std::make_tuple(uid_t(0), gid_t(50), 0664u));
}

TEST_F(Render, AFifoWithoutAReaderIsWaitedForBeforeTheWork) {
    ASSERT_EQ(mkfifo(file("pipe.png").c_str(), 0644), 0);
    const fs::path err = dir_.parent_path() / "fifo.err";
    pid_t pid = spawn_tool({"-s", "64x48", "-o", (dir_ / "pipe.png").string()}, err);
    const std::string waiting =
        tool_line((dir_ / "pipe.png").string() + ": waiting for a reader of the FIFO\n");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (slurp(err) != waiting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(slurp(err), waiting);
    const std::string picture = slurp(file("pipe.png"));  // the reader comes
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(is_png(picture));
}

}  // namespace
