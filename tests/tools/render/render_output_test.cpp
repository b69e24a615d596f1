// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Where orvanta-render writes: links followed and kept, FIFOs, devices and standard output
// written straight through as a WAV stream, and names as long as the file system allows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/render/render_test_support.h"

// Sends the same short render to different kinds of destination and checks that each receives
// identical audio and remains what it was. The expected samples come from reference(), rendered
// once into a plain file, and expectReference compares against them. Most tests start the tool
// through runTool; runIntoPipe spawns it directly, passing on the environment declared here, so
// that libsndfile can read standard output while the tool is still writing. The /dev/null tests go
// through a shell in order to change user or mount a separate /dev.
extern char** environ;

namespace orvanta::test {
namespace {

// kRender copies this string when the program starts, and objects in one source file are
// initialized from top to bottom, so it has to stay above kRender.
const std::string kKorvel = ORVANTA_KORVEL_PLUGIN;
// The demo phrase, short and below full scale.
const std::vector<std::string> kRender = {kKorvel, "-q", "--tail", "0.5", "--param", "Vol=0.25"};

std::vector<std::string> renderArgs(std::vector<std::string> more) {
    std::vector<std::string> args = kRender;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The render every destination must receive, written to a plain file.
const WavData& reference() {
    // The lambda runs on the first call and its result is kept for the rest of the program, so the
    // tool renders the reference once however many tests use it. The samples are in memory by the
    // time the folder goes away.
    static const WavData wav = [] {
        TempFolder folder;
        WavData read;
        const ToolRun run = runTool(renderArgs({"--out", "reference.wav"}), folder.path());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
        // returns something cannot do.
        EXPECT_EQ(run.status, 0) << run.err;
        readWav(folder.file("reference.wav"), read);
        return read;
    }();
    return wav;
}

void expectReference(const WavData& wav) {
    const WavData& ref = reference();
    // A fatal check leaves this helper but not the test that called it. It is needed before
    // memcmp, which reads the reference's length from both buffers.
    ASSERT_EQ(wav.frames, ref.frames);
    ASSERT_EQ(wav.channels, ref.channels);
    EXPECT_EQ(wav.sampleRate, ref.sampleRate);
    EXPECT_EQ(wav.subtype, ref.subtype);
    EXPECT_EQ(std::memcmp(wav.samples.data(), ref.samples.data(), ref.samples.size() * 4), 0);
}

bool isPng(const std::string& path) {
    // Cairo reports a bad file through the surface's status, not with a null pointer. Even an
    // error surface is therefore checked first and destroyed afterwards.
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
                    cairo_image_surface_get_width(image) == 1280;
    cairo_surface_destroy(image);
    return ok;
}

std::string linkTarget(const std::string& path) {
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink does not end the text with a zero, so the length delimits it. For a path that is
    // not a link it fails, and the empty string returned here tells plain files from links.
    return length < 0 ? "" : std::string(target, std::size_t(length));
}

TEST(RenderOutputTest, LinksAreFollowedToTheirTargetAndKept) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> setUp;
        const char* target;  // the file that must receive the render
    };
    const Case cases[] = {
        {"link to a file",
         [](const TempFolder& f) {
             writeFile(f.file("target.wav"), "previous render");
             ASSERT_EQ(symlink("target.wav", f.file("out.wav").c_str()), 0);
         },
         "target.wav"},
        {"link to a new name in another folder",
         [](const TempFolder& f) {
             ASSERT_EQ(mkdir(f.file("renders").c_str(), 0755), 0);
             // The target does not exist yet, so the link dangles until the render creates new.wav
             // in the other folder.
             ASSERT_EQ(symlink("renders/new.wav", f.file("out.wav").c_str()), 0);
         },
         "renders/new.wav"},
        {"relative link to an absolute link",
         [](const TempFolder& f) {
             writeFile(f.file("final.wav"), "previous render");
             ASSERT_EQ(symlink(f.file("final.wav").c_str(), f.file("middle.wav").c_str()), 0);
             // Two steps to follow: out.wav leads to middle.wav in the link's own folder, and that
             // leads to final.wav by its full path.
             ASSERT_EQ(symlink("./middle.wav", f.file("out.wav").c_str()), 0);
         },
         "final.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.setUp(folder);
        // The picture through a link of its own.
        writeFile(folder.file("picture.png"), "previous picture");
        ASSERT_EQ(symlink("picture.png", folder.file("out.png").c_str()), 0);
        // Taken after the setup and before the run, so it describes what the tool found. A link
        // replaced by a plain file would keep its name in the list, but its recorded target would
        // turn into an empty string.
        std::vector<std::string> before = folder.entries();
        std::vector<std::string> links;
        for (const std::string& entry : before) {
            links.push_back(linkTarget(folder.file(entry)));
        }

        const ToolRun run =
            runTool(renderArgs({"--out", "out.wav", "--plot", "out.png"}), folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        WavData wav;
        ASSERT_TRUE(readWav(folder.file(c.target), wav));
        expectReference(wav);
        EXPECT_TRUE(isPng(folder.file("picture.png")));
        // Every link as it was, nothing left beside them.
        EXPECT_EQ(folder.entries(), before);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(linkTarget(folder.file(before[i])), links[i]) << before[i];
        }
    }
}

TEST(RenderOutputTest, AReplacedFileKeepsItsPermissions) {
    TempFolder folder;
    writeFile(folder.file("private.wav"), "previous render");
    // Readable and writable by the owner alone, unlike the mode that a newly created file usually
    // gets. A replacement that did not take over the old mode would show.
    ASSERT_EQ(chmod(folder.file("private.wav").c_str(), 0600), 0);
    const ToolRun run = runTool(renderArgs({"--out", "private.wav"}), folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat(folder.file("private.wav").c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds in its higher bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// orvanta-render with its standard output on a pipe, read by libsndfile as the tool writes.
struct PipedRun {
    int status = -1;
    std::string err;
    WavData wav;
    // The length that the header announces, kept apart from wav.frames, which counts the frames
    // that actually arrived.
    std::int64_t headerFrames = -1;
};

PipedRun runIntoPipe(const std::vector<std::string>& args, const std::string& workDir) {
    PipedRun result;
    int ends[2];
    // Close-on-exec keeps the child from inheriting the two original descriptors. The copy that
    // dup2 makes on its standard output does not carry the flag and stays open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return result;
    }
    std::vector<std::string> argv = {ORVANTA_RENDER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) {
        // These point into the strings of argv, so argv must not change until the tool has been
        // started.
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);
    std::string errPath = ::testing::TempDir() + "/orvanta-render-piped-stderr.XXXXXX";
    // mkstemp replaces the X characters in errPath itself and creates the file, so from here on
    // the string is its real name. Errors go to a file and not to a second pipe, which could fill
    // up while only the audio is being read.
    close(mkstemp(errPath.data()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so the error file is opened before the folder
    // changes.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The reader sees the end of the stream once every write end is closed, this process's own
    // included.
    close(ends[1]);
    // posix_spawn returns an error number. There is no child to wait for in that case, so the
    // status stays -1.
    if (spawned != 0) {
        close(ends[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    SF_INFO info{};
    // SF_TRUE hands the descriptor over: sf_close closes it, which is why the branch that reads
    // does not.
    SNDFILE* sound = sf_open_fd(ends[0], SFM_READ, &info, SF_TRUE);
    if (sound != nullptr) {
        result.headerFrames = info.frames;
        result.wav.channels = info.channels;
        result.wav.sampleRate = info.samplerate;
        result.wav.subtype = info.format & SF_FORMAT_SUBMASK;
        std::vector<float> block(4096 * std::size_t(info.channels));
        sf_count_t got = 0;
        // Counts are in frames, so each block adds got times the channel count in samples. The
        // last block is usually shorter, and 0 ends the loop.
        while ((got = sf_readf_float(sound, block.data(), 4096)) > 0) {
            result.wav.samples.insert(result.wav.samples.end(), block.begin(),
                                      block.begin() + got * info.channels);
            result.wav.frames += got;
        }
        sf_close(sound);
    } else {
        ADD_FAILURE() << "libsndfile cannot read the stream: " << sf_strerror(nullptr);
        close(ends[0]);
    }
    int status = 0;
    // Must come after the reading. The stream is about 3 MB (374850 stereo float frames), far more
    // than a pipe holds, so a tool that nobody reads from would block and never exit.
    waitpid(pid, &status, 0);
    // A tool killed by a signal gives 128 plus its number, so it cannot be taken for success:
    // SIGPIPE, 13, becomes 141.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = readFile(errPath);
    std::remove(errPath.c_str());
    return result;
}

TEST(RenderOutputTest, StandardOutputIsAWavStreamThatAReaderTakesAsItComes) {
    for (const char* out : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(out);
        for (const char* format : {"float32", "pcm16"}) {
            SCOPED_TRACE(format);
            TempFolder folder;
            // Not quiet: the summary must keep off the stream.
            std::vector<std::string> args = {kKorvel,    "--tail", "0.5",   "--param", "Vol=0.25",
                                             "--format", format,   "--out", out};
            const PipedRun run = runIntoPipe(args, folder.path());
            ASSERT_EQ(run.status, 0) << run.err;
            // Shows that neither spelling was taken as the name of a file to create.
            EXPECT_TRUE(folder.entries().empty());
            // The header states the length up front.
            EXPECT_EQ(run.headerFrames, reference().frames);
            // The reference has the tool's default format, float32, so bitwise comparison works
            // for that one alone. For pcm16 the peak is compared, with a tolerance of about three
            // 16-bit steps of 1/32768.
            if (std::string(format) == "float32") {
                expectReference(run.wav);
            } else {
                EXPECT_EQ(run.wav.frames, reference().frames);
                EXPECT_EQ(run.wav.subtype, SF_FORMAT_PCM_16);
                EXPECT_NEAR(peak(run.wav.samples), peak(reference().samples), 1e-4);
            }
            // The summary is expected on standard error, since standard output carries the audio.
            // 8.500 s is the demo phrase of 8 s and the tail of 0.5 s.
            EXPECT_NE(run.err.find(
                          "Wrote " +
                          std::string(out == std::string("-") ? "standard output" : "/dev/stdout") +
                          ": 8.500 s"),
                      std::string::npos)
                << run.err;
        }
    }
}

TEST(RenderOutputTest, AFifoIsWrittenThroughAndStaysAFifo) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.file("out.wav").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(folder.file("out.png").c_str(), 0644), 0);
    std::string wavBytes, pngBytes;
    auto drain = [](const std::string& path, std::string& bytes) {
        // Opening a FIFO for reading waits until a writer opens it, and read returns 0 once that
        // writer has closed it.
        const int fd = open(path.c_str(), O_RDONLY);
        char buffer[65536];
        ssize_t got = 0;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, std::size_t(got));
        }
        close(fd);
    };
    // The readers need threads of their own and must start before the tool, because each side of a
    // FIFO waits for the other and runTool returns only when the tool has ended. std::ref is
    // needed since std::thread copies its arguments.
    std::thread wavReader(drain, folder.file("out.wav"), std::ref(wavBytes));
    std::thread pngReader(drain, folder.file("out.png"), std::ref(pngBytes));
    const ToolRun run =
        runTool(renderArgs({"--out", "out.wav", "--plot", "out.png"}), folder.path());
    // Joined before the first ASSERT: leaving the test with a thread still joinable would
    // terminate the program. The joins also make the byte strings complete before they are used.
    wavReader.join();
    pngReader.join();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    struct stat info {};
    for (const char* name : {"out.wav", "out.png"}) {
        // lstat looks at the entry itself, so a regular file or a link put in the FIFO's place
        // would be noticed.
        ASSERT_EQ(lstat(folder.file(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << name;
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"out.png", "out.wav"}));
    // What came through a FIFO cannot be read a second time, so the bytes go to plain files that
    // the WAV and PNG readers can open.
    TempFolder copies;
    writeFile(copies.file("wav.wav"), wavBytes);
    writeFile(copies.file("png.png"), pngBytes);
    WavData wav;
    ASSERT_TRUE(readWav(copies.file("wav.wav"), wav));
    expectReference(wav);
    EXPECT_TRUE(isPng(copies.file("png.png")));
}

// Output of a shell command and its exit status.
std::string shell(const std::string& command, int& status) {
    std::string out;
    // The redirection binds to the last command of the line. With "cd / && setpriv ..." it
    // therefore covers the render, whose messages are collected with its output.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    while (pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    // pclose waits for the command, after its output has been read to the end. If popen failed, -1
    // does not count as a normal exit and status becomes -1.
    const int raw = pipe != nullptr ? pclose(pipe) : -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string renderCommand(const std::string& out) {
    // The parts are joined without quoting and may end up inside single quotes, so the paths must
    // not contain spaces, quotes or other characters special to the shell.
    return std::string(ORVANTA_RENDER_TOOL) + " " + kKorvel +
           " -q --tail 0 --param Vol=0.25 --out " + out;
}

TEST(RenderOutputTest, DevNullDiscardsTheRenderForAnOrdinaryUser) {
    // As root, the render runs as nobody, who may not create files in /dev.
    const std::string command =
        geteuid() == 0 ? "cd / && setpriv --reuid=65534 --regid=65534 --clear-groups " +
                             renderCommand("/dev/null")
                       : renderCommand("/dev/null");
    int status = -1;
    const std::string out = shell(command, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    // A tool that replaced its destination by renaming a finished file over it would leave a
    // regular file here.
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(RenderOutputTest, DevNullStaysADeviceForRoot) {
    // A /dev of its own, so that a fault could only harm that copy of /dev/null.
    int status = -1;
    // Tries the same mount first. It takes privileges that ordinary users and many containers
    // lack, and then the test is skipped. The mount disappears together with its namespace when
    // the command ends.
    const std::string probe = shell("unshare -m sh -c 'mount -t tmpfs none /dev'", status);
    if (status != 0) {
        GTEST_SKIP() << "no private mount namespace with a /dev of its own here: " << probe;
    }
    // Character device 1, 3 is the null device on Linux. The steps are chained with &&, so a
    // failure in any of them shows in the status.
    const std::string out = shell(
        "unshare -m sh -c 'mount -t tmpfs none /dev && "
        "mknod -m 666 /dev/null c 1 3 && " +
            renderCommand("/dev/null") + " && stat -c %F /dev/null && ls -A /dev'",
        status);
    EXPECT_EQ(status, 0) << out;
    // The output is exact because the render is quiet: the first line says that null is still a
    // device, the second that nothing else, such as a temporary file, is left in /dev.
    EXPECT_EQ(out, "character special file\nnull\n");
}

TEST(RenderOutputTest, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    TempFolder folder;
    // 255 bytes, the longest name: the temporary file beside it needs a shorter one.
    const std::string name = std::string(251, 'n') + ".wav";
    const ToolRun run = runTool(renderArgs({"--out", name}), folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The single entry also shows that the temporary file is gone.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
    WavData wav;
    ASSERT_TRUE(readWav(folder.file(name), wav));
    expectReference(wav);
}

}  // namespace
}  // namespace orvanta::test
