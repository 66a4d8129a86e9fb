/*
 * Starts the program under test as a child with posix_spawn, in a chosen folder and with a
 * headless environment, and lets a test signal it, wait for its handler to be installed, and reap
 * it within a deadline. RunningProgram holds only the child's pid. wait() sets that pid to -1 once
 * the child is reaped, so the destructor's own wait(0) then does nothing. A child still running at
 * destruction is killed within a poll or two, because a zero timeout has already passed.
 * folderReleased watches the program's lock file from outside, and copyStudio prepares a fresh
 * studio folder for a run.
 */
#include "tests/support/quarn_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/test_support.h"

// The POSIX process environment, copied as the base of the child's environment.
extern char** environ;

namespace quarn::test {

RunningProgram::RunningProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                               const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, bool quiet) {
  // A map keeps one value per name, so later assignments override earlier ones: first the
  // inherited environment, then the forced headless drivers, then the caller's `env`, which can
  // therefore override even SDL_VIDEODRIVER.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  vars["SDL_VIDEODRIVER"] = "offscreen";
  vars["SDL_AUDIODRIVER"] = "dummy";
  vars["ALSOFT_DRIVERS"] = "null";
  for (const auto& [k, v] : env) vars[k] = v;
  // envp and argv point into these strings, so they must stay alive until posix_spawn has
  // returned.
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string programPath = program.string();
  std::vector<std::string> argStrings{programPath};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // addchdir_np is a glibc extension; the child changes into `folder` before it runs the program.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Opens /dev/null write-only as descriptor 2, replacing the inherited standard error in the
  // child only.
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // On failure pid_ stays -1, so started() is false and signal, catches and wait all do nothing.
  if (rc == 0) pid_ = pid;
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) wait(0);
}

void RunningProgram::signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

// SigCgt in /proc/<pid>/status is a hex mask of caught signals, where bit sig-1 stands for signal
// sig; SIGTERM (15) is bit 14. The file is polled every 20 ms until that bit appears or the
// timeout ends.
bool RunningProgram::catches(int sig, int timeoutMs) {
  if (pid_ <= 0) return false;
  const std::string status = "/proc/" + std::to_string(pid_) + "/status";
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::string text = readFile(status);
    size_t at = text.find("SigCgt:");
    if (at != std::string::npos) {
      unsigned long long mask = std::strtoull(text.c_str() + at + 7, nullptr, 16);
      if (mask >> (sig - 1) & 1) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// Polls every 5 ms without blocking. exitCode is set only for a normal exit, so a death by signal
// or a kill after the deadline leaves it at -1.
ProcessResult RunningProgram::wait(int timeoutMs) {
  ProcessResult result;
  if (pid_ <= 0) return result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // The blocking waitpid reaps the killed child so that no zombie stays behind.
      waitpid(pid_, &status, 0);
      result.timedOut = true;
      pid_ = -1;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// The temporary's destructor runs after wait has already cleared pid_, so it has nothing left to
// wait for.
ProcessResult runProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                         const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         int timeoutSeconds, bool quiet) {
  RunningProgram running(program, folder, args, env, quiet);
  return running.wait(timeoutSeconds * 1000);
}

// The lock is free once a non-blocking exclusive flock succeeds. This is retried every 20 ms until
// the timeout, and a lock file that cannot be opened counts as free at once.
bool folderReleased(const std::filesystem::path& folder, int timeoutMs) {
  int fd = ::open((folder / ".quarn.lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;  // no copy has ever locked it
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool free = false;
  while (!(free = flock(fd, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::close(fd);  // lets go of the lock, if it was taken here
  return free;
}

void copyStudio(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  // What a run leaves in the studio folder (the demo command's runmode.ini, the proof file,
  // the lock, the engine and editor settings) is not part of the studio and would change what
  // the copy does.
  static const char* const kRunLeftovers[] = {"runmode.ini", "temp", ".quarn.lock", "config.ini"};
  fs::create_directories(target);
  for (const fs::directory_entry& entry : fs::directory_iterator(studioDir())) {
    std::string name = entry.path().filename().string();
    if (std::find(std::begin(kRunLeftovers), std::end(kRunLeftovers), name) != std::end(kRunLeftovers))
      continue;
    // Recursive copy with overwrite, so copying into a target that is already filled replaces its
    // files instead of throwing.
    fs::copy(entry.path(), target / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  std::error_code ec;
  // The error_code form keeps an absent quarn.ini from throwing; the empty temp folder is then
  // created anew.
  fs::remove(target / "data/quarn.ini", ec);
  fs::create_directories(target / "temp");
}

}  // namespace quarn::test
