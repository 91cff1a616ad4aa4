/*
 * Runs the built program on tree-layer files, mostly with a shell script in place of the real
 * converter, and checks how it handles converter processes started in parallel. The input files
 * steer the script, so a test can choose which converter is slow, fails, is killed or hangs. The
 * tests then compare messages and scores, which must follow the order of the files and not the
 * order of finishing, and check that no temporary file or converter process is left over. The
 * signal test starts the program itself instead of using the support helpers, because it needs the
 * process id while the program is running.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "input/ldrInputParser.h"
#include "support/runTool.h"

extern char** environ;

namespace quorvan {

namespace {

// A stand-in converter for whole runs: the first line of its input file says how long to
// take and how to end ("0.1 3", "0 signal", "30 hang"); it writes the remaining lines.
const char* STAND_IN = R"(#!/bin/sh
here=$(dirname "$0")
read delay status < "$5"
echo $$ >> "$here/pids"
[ "$status" = hang ] && exec sleep "$delay"
sleep "$delay"
echo "stdout of $5"
echo "stderr of $5" >&2
tail -n +2 "$5" > "$2"
[ "$status" = signal ] && kill -KILL $$
exit "$status"
)";

class ConversionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    root = dir + "/root";
    writeProgram(root + CONVERTER_PATH, STAND_IN);
    temporaryDir = dir + "/tmp";
    std::filesystem::create_directory(temporaryDir);
  }

  void input(const std::string& name, const std::string& content) {
    writeFile(dir + "/" + name, content);
  }

  std::vector<std::string> environment() const {
    return {"LDR_ROOT=" + root, "TMPDIR=" + temporaryDir};
  }

  std::string pidsFile() const {
    return std::filesystem::path(root + CONVERTER_PATH).parent_path() / "pids";
  }

  std::vector<pid_t> converterPids() const {
    std::vector<pid_t> pids;
    for (const std::string& line : lines(readFile(pidsFile()))) {
      pids.push_back(std::stoi(line));
    }
    return pids;
  }

  std::string dir;
  std::string root;
  std::string temporaryDir;
};

TEST_F(ConversionRun, MessagesAndResultsKeepFileOrderForEveryThreadCount) {
  // Later files finish first.
  input("a.ldr", "0.25 0\nw l 1 N\n###EOF###\n");
  // One word line more than the reference, one insertion over one reference word, gives a WER of
  // 1; f.ldr gets the same score for a different word.
  input("d.ldr", "0.1 0\nw l 1 N\nv m 2 N\n###EOF###\n");
  input("f.ldr", "0 0\nv m 1 N\n###EOF###\n");
  input("r.ldr", "0 0\nw l 1 N\n###EOF###\n");
  auto ran = [](const char* file) {
    return std::string("stdout of ") + file + "\nstderr of " + file + "\n";
  };
  const std::string expected = ran("a.ldr") + ran("d.ldr") + ran("f.ldr") + ran("r.ldr");
  // The null entry stands for a run without --threads. The list type is spelled out because it
  // cannot be deduced from string literals mixed with nullptr.
  for (const char* threads : std::initializer_list<const char*>{"1", "2", "3", "8", nullptr}) {
    std::vector<std::string> args = {"-LDR",  "SStubA", "-c",    "a.ldr", "d.ldr",
                                     "f.ldr", "-r",     "r.ldr", "-w"};
    if (threads != nullptr) args.insert(args.end(), {"--threads", threads});
    ToolRun run = runTool(args, dir, environment());
    const char* label = threads ? threads : "default";
    EXPECT_EQ(run.status, 0) << label;
    EXPECT_EQ(run.err, expected) << label;
    const std::string scores = run.out.substr(run.out.find("Total score:"));
    EXPECT_EQ(scores,
              "Total score:\n\n    a:\t       WER:\t0\n    d:\t       WER:\t1\n    f:\t       "
              "WER:\t1\n\n")
        << label;
    EXPECT_TRUE(std::filesystem::is_empty(temporaryDir)) << label;
  }
}

// A tree-layer file that gives nothing ends the run after the messages of the files before
// it and its own, on every thread count: left out, it would change every score in silence.
TEST_F(ConversionRun, AFileThatGivesNothingEndsTheRun) {
  input("a.ldr", "0.25 0\nw l 1 N\n###EOF###\n");
  input("b.ldr", "0.2 3\n");
  input("c.ldr", "0.15 1\n");
  input("d.ldr", "0.1 0\nw l x N\n###EOF###\n");
  input("e.ldr", "0.05 signal\n");
  input("f.ldr", "0 0\nv m 1 N\n###EOF###\n");
  input("r.ldr", "0 0\nw l 1 N\n###EOF###\n");
  const std::string converter = root + CONVERTER_PATH;
  auto ran = [](const std::string& file) {
    return "stdout of " + file + "\nstderr of " + file + "\n";
  };
  struct Case {
    std::string file;
    std::string message;
  };
  // The ways a converter can give nothing: an exit status passed on as a failure (3), a status
  // with a meaning of its own (1, layer not supported), success with output that cannot be parsed
  // (position 'x'), and death by a signal.
  const Case cases[] = {
      {"b.ldr", "ERROR: converter '" + converter + "' failed on 'b.ldr': exit status 3\n"},
      {"c.ldr",
       "ERROR: ldr layer 'SStubA' is not supported in ldr_to_quorvan.pl script\n"
       "ERROR: Candidate translation file 'c.ldr' does not have required syntax\n"},
      {"d.ldr",
       "ERROR: Could not extract translations from SStubA\n"
       "  in file 'd.ldr': position 'x' is not a 32-bit integer\n"},
      {"e.ldr", "ERROR: converter '" + converter + "' failed on 'e.ldr': killed by signal 9\n"},
  };
  for (const Case& c : cases) {
    for (const char* threads : {"1", "3"}) {
      ToolRun run = runTool({"-LDR", "SStubA", "-c", "a.ldr", c.file, "f.ldr", "-r", "r.ldr", "-w",
                             "--threads", threads},
                            dir, environment());
      EXPECT_EQ(run.status, 1) << c.file << ' ' << threads;
      // f.ldr and r.ldr come later and must leave no trace in the messages, even if their
      // converters had already finished on three threads. a.ldr is slower than the failing file,
      // and its messages still come first.
      EXPECT_EQ(run.err, ran("a.ldr") + ran(c.file) + c.message) << c.file << ' ' << threads;
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(std::filesystem::is_empty(temporaryDir)) << c.file;
    }
  }
  // A reference that gives nothing ends the run as well: refs:1 would be a different score.
  ToolRun run =
      runTool({"-LDR", "SStubA", "-c", "a.ldr", "-r", "r.ldr", "b.ldr", "-w"}, dir, environment());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, ran("a.ldr") + ran("r.ldr") + ran("b.ldr") + cases[0].message);
}

// The first file ends the run at once, as status 2 of the converter is reported as an empty file,
// while two other converters may already be hanging.
TEST_F(ConversionRun, AnEarlyEndStopsTheConvertersStartedAhead) {
  input("empty.ldr", "0 2\n");
  input("slow1.ldr", "30 hang\n");
  input("slow2.ldr", "30 hang\n");
  auto start = std::chrono::steady_clock::now();
  ToolRun run = runTool(
      {"-LDR", "SStubA", "-c", "empty.ldr", "slow1.ldr", "-r", "slow2.ldr", "-w", "--threads", "3"},
      dir, environment());
  // The hanging converters sleep for 30 seconds, so finishing within 10 shows that they were
  // stopped and not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "stdout of empty.ldr\nstderr of empty.ldr\n"
            "ERROR: Candidate translation file 'empty.ldr' is empty/missing\n");
  EXPECT_TRUE(std::filesystem::is_empty(temporaryDir));
  // Checked without any grace period: the program must have ended its converters before it exits
  // itself.
  for (pid_t pid : converterPids()) EXPECT_TRUE(processGone(pid)) << pid;
}

// Starts the program with default signal handling, so that an ignored SIGINT of the test
// runner does not carry over.
pid_t startTool(const std::vector<std::string>& args, const std::string& directory,
                const std::vector<std::string>& environment) {
  std::vector<std::string> argvText = {QUORVAN_BINARY};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of argvText, which must not be changed or extended until
  // the spawn is done. The same holds for envText below.
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The name keeps its equals sign, so that "TMPDIR=/tmp" gives "TMPDIR=" and a variable that
    // merely begins with the same letters is not taken for it.
    std::string name = std::string(*entry).substr(0, std::string(*entry).find('=') + 1);
    bool overridden =
        std::any_of(environment.begin(), environment.end(),
                    [&name](const std::string& extra) { return extra.starts_with(name); });
    if (!overridden) envText.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The change of directory happens in the child only; the test process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so these are set back to their default action
  // explicitly.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE}) {
    sigaddset(&defaults, signal);
  }
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The mask and the defaults set above take effect only with these flags. The empty mask matters
  // as well, since a blocked signal would stay pending instead of arriving.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The caller owns the returned process and has to wait for it; -1 means that nothing was
  // started.
  return failed == 0 ? pid : -1;
}

// Gone, or a zombie that nobody has reaped yet, within a few seconds.
bool processEnds(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    if (processGone(pid)) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter follows the command name, as in "123 (sleep) Z 1". The name may itself
    // contain a parenthesis, so the last one is searched for.
    const size_t state = text.rfind(')');
    if (state != std::string::npos && text.compare(state, 3, ") Z") == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Each signal gets a run of its own, which is hit while three converters hang.
TEST_F(ConversionRun, ATerminatingSignalRemovesTheFilesAndStopsTheConverters) {
  input("slow1.ldr", "30 hang\n");
  input("slow2.ldr", "30 hang\n");
  input("slow3.ldr", "30 hang\n");
  // SIGQUIT dumps core by default; the child inherits this limit, so no core file is written.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // SIGKILL cannot be caught: its temporary files stay, but no converter outlives the run.
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, SIGKILL}) {
    // Ids of the round before would end the wait below before the new converters have started.
    std::filesystem::remove(pidsFile());
    pid_t pid = startTool({"-LDR", "SStubA", "-c", "slow1.ldr", "slow2.ldr", "-r", "slow3.ldr",
                           "-w", "--threads", "3"},
                          dir, environment());
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The signal must not be sent before all three converters run, or the test would pass without
    // having anything to stop.
    while (converterPids().size() < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(converterPids().size(), 3u) << strsignal(signal);
    // Shows that there are temporary files at this moment, which gives the check for an empty
    // directory at the end its meaning.
    EXPECT_FALSE(std::filesystem::is_empty(temporaryDir));
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program has to die of the signal itself; cleaning up and then exiting with a status of
    // its own would hide the cause from the parent.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
    // The converters are not children of the test, so it cannot wait for them and polls instead.
    for (pid_t converter : converterPids()) {
      EXPECT_TRUE(processEnds(converter)) << strsignal(signal) << ' ' << converter;
    }
    // Removes what the uncaught signal left, so that the check below holds for this round too.
    if (signal == SIGKILL) {
      for (const auto& left : std::filesystem::directory_iterator(temporaryDir)) {
        std::filesystem::remove(left.path());
      }
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporaryDir)) << strsignal(signal);
  }
}

// The program copied into a fresh prefix finds the converter beside it, and without one
// there the converter of the source tree it was built from.
TEST_F(ConversionRun, WithoutLdrRootTheConverterIsFoundBesideTheProgram) {
  // The second line has two columns where the real converter wants at least four, so it refuses
  // with status 3, the same status the script beside the program returns. The two cases thus
  // differ only in the converter's path and its own message.
  input("bad.ldr", "#layer SEnglishA\n1\tw\n");
  const std::string beside = makeTempDir();
  writeProgram(beside + CONVERTER_PATH, "#!/bin/sh\nexit 3\n");
  const std::string alone = makeTempDir();
  struct Case {
    std::string prefix;
    std::string converter;
    std::string converterMessage;
  };
  // The path is expected with "/bin/.." in it, because it is built from the program's folder and
  // printed without being shortened.
  const Case cases[] = {
      {beside, beside + "/bin/.." + CONVERTER_PATH, ""},
      {alone, std::string(QUORVAN_SOURCE_DIR) + CONVERTER_PATH,
       "ldr_to_quorvan.pl: bad.ldr line 2: a word line needs ID, FORM, LEMMA and UPOS columns\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(c.prefix + "/bin");
    std::filesystem::copy_file(QUORVAN_BINARY, c.prefix + "/bin/quorvan",
                               std::filesystem::copy_options::overwrite_existing);
    ToolRun run = runProgram(c.prefix + "/bin/quorvan",
                             {"-LDR", "SEnglishA", "-c", "bad.ldr", "-r", "bad.ldr", "-w"}, dir,
                             {"LDR_ROOT=", "TMPDIR=" + temporaryDir});
    const std::string failed =
        "ERROR: converter '" + c.converter + "' failed on 'bad.ldr': exit status 3\n";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.converterMessage + failed);
    EXPECT_TRUE(std::filesystem::is_empty(temporaryDir));
  }
}

}  // namespace

}  // namespace quorvan
