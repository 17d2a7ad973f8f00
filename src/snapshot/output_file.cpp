#include "snapshot/output_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

enum class Target { StandardOutput, Opened, File };

Target target = Target::File;
int descriptor = -1;
std::string givenPath;  // as the user wrote it, for messages
std::string filePath;   // the file that is replaced, links followed
bool unnamed = false;   // the picture is in an O_TMPFILE file
bool replacing = false;

// The named temporary file, if any. Read by the signal handler, so a plain
// buffer rather than a std::string.
char temporaryPath[PATH_MAX];

// Every signal whose default action ends the process, the real-time ones
// included, but SIGKILL, which cannot be caught, and SIGPIPE, which the tool
// ignores so that a closed pipe is a write error. (The C library keeps the
// numbers between the classic signals and SIGRTMIN for itself.)
bool EndsTheProcess(int signalNumber) {
  switch (signalNumber) {
    case SIGKILL:
    case SIGPIPE:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return signalNumber < 32 || (signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX);
  }
}

void RemoveAndDie(int signalNumber) {
  if (temporaryPath[0] != '\0') unlink(temporaryPath);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

bool watched[NSIG];
struct sigaction unwatched[NSIG];

// Signals the process was started ignoring (nohup's SIGHUP) stay ignored.
void WatchSignals() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (!EndsTheProcess(signalNumber) || watched[signalNumber]) continue;
    if (sigaction(signalNumber, nullptr, &unwatched[signalNumber]) != 0 ||
        unwatched[signalNumber].sa_handler == SIG_IGN) {
      continue;
    }
    std::signal(signalNumber, RemoveAndDie);
    watched[signalNumber] = true;
  }
}

// Back to what the signals did before.
void UnwatchSignals() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (watched[signalNumber]) sigaction(signalNumber, &unwatched[signalNumber], nullptr);
    watched[signalNumber] = false;
  }
}

// Blocks the cleanup signals while a temporary name comes and goes, so the
// handler never sees a name half made or one that is another file's.
struct QuietSignals {
  sigset_t before;
  QuietSignals() {
    sigset_t cleanup;
    sigemptyset(&cleanup);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
      if (EndsTheProcess(signalNumber)) sigaddset(&cleanup, signalNumber);
    }
    sigprocmask(SIG_BLOCK, &cleanup, &before);
  }
  ~QuietSignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

bool Refuse(int error, std::string& problem) {
  problem = "cannot write '" + givenPath + "': " + std::strerror(error);
  return false;
}

// The new file is made in the target's directory: when that fails, the
// directory is what the user has to look at (a file that may be written,
// in a directory that may not, is refused for the directory's sake).
bool RefuseIn(const std::filesystem::path& directory, int error, std::string& problem) {
  problem = "cannot write '" + givenPath + "': cannot create a file in directory '" +
            directory.string() + "': " + std::strerror(error);
  return false;
}

void ForgetTemporary() {
  QuietSignals quiet;
  if (temporaryPath[0] != '\0') unlink(temporaryPath);
  temporaryPath[0] = '\0';
  UnwatchSignals();
}

bool WriteAll(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

bool InProcFileSystem(const std::filesystem::path& path) {
  struct statfs system {};
  return statfs(path.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Follows a chain of symbolic links to the name at its end, which need not
// exist yet. Sets throughDescriptor when a link on the way is an open
// descriptor's (/dev/stdout, /dev/fd/N lead to /proc/self/fd/N): its text
// is no name to replace, but the file the caller opened for us.
bool FollowLinks(const std::string& path, std::string& followed, bool& throughDescriptor,
                 std::string& problem) {
  std::filesystem::path current(path);
  throughDescriptor = false;
  for (int hop = 0; hop < 40; ++hop) {
    char text[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), text, sizeof text);
    if (length < 0 && (errno == EINVAL || errno == ENOENT)) {
      followed = current.string();
      return true;
    }
    if (length < 0) return Refuse(errno, problem);
    if (static_cast<size_t>(length) == sizeof text) return Refuse(ENAMETOOLONG, problem);
    if (InProcFileSystem(current.parent_path().empty() ? "." : current.parent_path())) {
      throughDescriptor = true;
      followed = current.string();
      return true;
    }
    current = current.parent_path() / std::filesystem::path(std::string(text, length));
  }
  return Refuse(ELOOP, problem);
}

// The number N when the followed path is this process's /proc/PID/fd/N
// (/dev/stdout, /dev/fd/N and /proc/self/fd/N all lead there), else -1.
int OwnDescriptor(const std::string& followed) {
  const std::filesystem::path path(followed);
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(path.parent_path(), error);
  if (error || folder != "/proc/" + std::to_string(getpid()) + "/fd") return -1;
  const std::string name = path.filename().string();
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return static_cast<int>(std::strtol(name.c_str(), nullptr, 10));
}

// The caller's own open file, written where it stands: at its offset, in
// its append mode, with nothing truncated, as standard output is for "-".
bool UseDescriptor(int own, std::string& problem) {
  descriptor = fcntl(own, F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) return Refuse(errno, problem);
  target = Target::Opened;
  return true;
}

bool OpenAsItIs(const std::string& path, int truncate, std::string& problem) {
  descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | truncate);
  if (descriptor < 0) return Refuse(errno, problem);
  target = Target::Opened;
  return true;
}

// The owner where this process may give it, and the mode; set-id bits only
// with the owner they belong to.
void KeepOwnerAndMode(const struct stat& existing) {
  if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid) != 0) {
    // Then the new file is the caller's, as a copy would be.
  }
  struct stat made {};
  mode_t mode = existing.st_mode & 07777;
  if (fstat(descriptor, &made) != 0 || made.st_uid != existing.st_uid ||
      made.st_gid != existing.st_gid) {
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  }
  fchmod(descriptor, mode);
}

bool OpenNamedTemporary(const std::filesystem::path& directory, std::string& problem) {
  // A short fixed name, so a file name of the longest length still has one.
  const std::string temporary = (directory / ".motefield-snapshot-XXXXXX").string();
  if (temporary.size() >= sizeof temporaryPath) return RefuseIn(directory, ENAMETOOLONG, problem);
  {
    QuietSignals quiet;
    WatchSignals();
    std::memcpy(temporaryPath, temporary.c_str(), temporary.size() + 1);
    descriptor = mkstemp(temporaryPath);
    if (descriptor < 0) temporaryPath[0] = '\0';
  }
  if (descriptor < 0) {
    const int error = errno;
    ForgetTemporary();
    return RefuseIn(directory, error, problem);
  }
  // mkstemp makes the file private; a new picture gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  return true;
}

// Whether the process may override files' owners (CAP_FOWNER), as root may.
bool OverridesOwners() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// In a sticky directory (/tmp) only the file's owner, the directory's owner
// or a process that overrides owners may rename over the file: found here,
// before the run, rather than at the rename after it.
bool MayReplaceIn(const std::filesystem::path& directory, const struct stat& existing) {
  struct stat folder {};
  if (stat(directory.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = geteuid();
  return existing.st_uid == user || folder.st_uid == user || OverridesOwners();
}

bool OpenReplacement(const std::string& file, const struct stat* existing, std::string& problem) {
  const std::filesystem::path path(file);
  if (!path.has_filename()) return Refuse(EISDIR, problem);
  const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
  if (existing != nullptr && !MayReplaceIn(directory, *existing)) {
    problem = "cannot write '" + givenPath + "': it is another user's file in sticky directory '" +
              directory.string() + "': " + std::strerror(EPERM);
    return false;
  }
  filePath = file;
  replacing = existing != nullptr;
  target = Target::File;
  // Linking an unnamed file goes through its /proc/self/fd entry.
  unnamed = false;
  if (access("/proc/self/fd", X_OK) == 0) {
    descriptor = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR) {
      return RefuseIn(directory, errno, problem);
    }
    unnamed = descriptor >= 0;
  }
  if (!unnamed && !OpenNamedTemporary(directory, problem)) return false;
  if (existing != nullptr) KeepOwnerAndMode(*existing);
  return true;
}

// Gives the finished unnamed file its name. A new path is linked directly;
// an existing file is replaced by a rename, which needs a name for a moment.
bool LinkUnnamed(std::string& problem) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  if (!replacing) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, filePath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) return Refuse(errno, problem);
  }
  const std::filesystem::path directory = std::filesystem::path(filePath).parent_path();
  WatchSignals();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        ".motefield-snapshot-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const std::string temporary = ((directory.empty() ? "." : directory) / name).string();
    if (temporary.size() >= sizeof temporaryPath) break;
    int error = 0;
    {
      QuietSignals quiet;
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        std::memcpy(temporaryPath, temporary.c_str(), temporary.size() + 1);
      } else {
        error = errno;
      }
    }
    if (error == EEXIST) continue;
    if (error != 0) {
      ForgetTemporary();
      return Refuse(error, problem);
    }
    return true;
  }
  ForgetTemporary();
  return Refuse(EEXIST, problem);
}

}  // namespace

bool WrittenAsItIs(const std::string& path) {
  struct stat named {};
  const bool exists = stat(path.c_str(), &named) == 0;
  if (exists && !S_ISREG(named.st_mode)) return true;
  std::string file, ignored;
  bool throughDescriptor = false;
  if (!FollowLinks(path, file, throughDescriptor, ignored)) return false;
  // A descriptor of this process that is not open (/dev/stdout with
  // standard output closed) would be written as it is: BeginOutput says so.
  return exists ? throughDescriptor : OwnDescriptor(file) >= 0;
}

bool BeginOutput(const std::string& path, std::string& problem) {
  givenPath = path;
  temporaryPath[0] = '\0';
  if (path == "-") {
    target = Target::StandardOutput;
    descriptor = STDOUT_FILENO;
    return true;
  }
  struct stat named {};
  const bool exists = stat(path.c_str(), &named) == 0;
  if (exists && S_ISDIR(named.st_mode)) return Refuse(EISDIR, problem);
  std::string file;
  bool throughDescriptor = false;
  if (!FollowLinks(path, file, throughDescriptor, problem)) return false;
  const int own = OwnDescriptor(file);
  if (throughDescriptor && exists && own >= 0) return UseDescriptor(own, problem);
  if (!exists && own >= 0) return Refuse(EBADF, problem);
  if (exists && !S_ISREG(named.st_mode)) return OpenAsItIs(path, 0, problem);
  // Another process's open file is written as a shell's > would.
  if (throughDescriptor && exists) return OpenAsItIs(path, O_TRUNC, problem);
  return OpenReplacement(file, exists ? &named : nullptr, problem);
}

bool FinishOutput(const std::vector<uint8_t>& bytes, std::string& problem) {
  if (!WriteAll(bytes.data(), bytes.size())) {
    const int error = errno;
    AbandonOutput();
    return Refuse(error, problem);
  }
  if (target == Target::StandardOutput) return true;
  if (target == Target::File && fsync(descriptor) != 0) {
    const int error = errno;
    AbandonOutput();
    return Refuse(error, problem);
  }
  if (target == Target::File && unnamed && !LinkUnnamed(problem)) {
    AbandonOutput();
    return false;
  }
  const int closed = close(descriptor);
  const int closeError = errno;
  descriptor = -1;
  if (closed != 0) {
    AbandonOutput();
    return Refuse(closeError, problem);
  }
  if (target == Target::File && temporaryPath[0] != '\0' &&
      rename(temporaryPath, filePath.c_str()) != 0) {
    const int error = errno;
    AbandonOutput();
    return Refuse(error, problem);
  }
  {
    QuietSignals quiet;
    temporaryPath[0] = '\0';
    UnwatchSignals();
  }
  return true;
}

void AbandonOutput() {
  if (descriptor >= 0 && target != Target::StandardOutput) close(descriptor);
  descriptor = -1;
  ForgetTemporary();
}
