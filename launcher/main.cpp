// OrvoKordel: starts the Watchdog program that lies beside this executable, hands it this process's
// id and waits for it to end.
//
// Exit codes: 0 once Watchdog has run and ended (whatever its own status); 127 when Watchdog is
// missing, 126 when it cannot be executed; 1 when the launcher cannot find its own folder, enter it,
// fork or wait.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kOtherFailure = 1;
constexpr int kNotExecutable = 126;
constexpr int kMissing = 127;

// The launcher's folder, from the kernel's record of the running executable (not from argv[0], which
// the caller chooses), with its trailing "/".
bool ownFolder(std::string& folder)
{
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path)
    return false;
  folder.assign(path, static_cast<size_t>(length));
  const std::string::size_type slash = folder.rfind('/');
  if (slash == std::string::npos)
    return false;
  folder.resize(slash + 1);
  return true;
}

void writeAll(int fd, const void* data, size_t size)
{
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

// The child side: only async-signal-safe calls, everything it needs was prepared before the fork. A
// failure reaches the launcher as the errno value through the close-on-exec pipe.
[[noreturn]] void becomeWatchdog(const std::string& folder, const std::string& program, char* const arguments[],
                                 int reportFd)
{
  if (chdir(folder.c_str()) == 0)
    execv(program.c_str(), arguments);
  const int failure = errno;
  writeAll(reportFd, &failure, sizeof failure);
  _exit(kOtherFailure);
}

int exitCodeFor(int startFailure)
{
  if (startFailure == ENOENT)
    return kMissing;
  if (startFailure == EACCES || startFailure == ENOEXEC || startFailure == EPERM)
    return kNotExecutable;
  return kOtherFailure;
}

} // namespace

int main()
{
  const pid_t launcherPid = getpid();

  std::string folder;
  if (!ownFolder(folder))
    return kOtherFailure;
  const std::string program = folder + "Watchdog";
  std::string pidArgument = "--launcher-pid=" + std::to_string(launcherPid);
  char* const arguments[] = {const_cast<char*>(program.c_str()), pidArgument.data(), nullptr};

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return kOtherFailure;

  // A starter that ignores SIGCHLD passes that on: the kernel would then reap Watchdog by itself and
  // the wait below could never see it end.
  signal(SIGCHLD, SIG_DFL);
  const pid_t child = fork();
  if (child < 0)
    return kOtherFailure;
  if (child == 0) {
    close(report[0]);
    becomeWatchdog(folder, program, arguments, report[1]);
  }

  close(report[1]);
  int startFailure = 0;
  ssize_t received;
  do {
    received = read(report[0], &startFailure, sizeof startFailure);
  } while (received < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);

  if (received == static_cast<ssize_t>(sizeof startFailure))
    return exitCodeFor(startFailure);
  if (received != 0 || waited != child)
    return kOtherFailure;
  return 0;
}
