#include "snapshot/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Read by the signal handler, so a plain buffer rather than a std::string.
char temporaryPath[PATH_MAX];
std::string finalPath;
int descriptor = -1;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndDie(int signalNumber) {
  unlink(temporaryPath);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void WatchSignals(void (*handler)(int)) {
  for (const int signalNumber : kCleanupSignals) std::signal(signalNumber, handler);
}

std::string Describe(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

void RemoveTemporary() {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
  unlink(temporaryPath);
  WatchSignals(SIG_DFL);
  temporaryPath[0] = '\0';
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

}  // namespace

bool BeginPpmFile(const std::string& path, std::string& problem) {
  const std::filesystem::path target(path);
  std::error_code ignored;
  if (!target.has_filename() || std::filesystem::is_directory(target, ignored)) {
    problem = Describe(path, EISDIR);
    return false;
  }
  // Hidden, and in the same directory so the rename cannot cross file systems.
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  const std::string temporary = (target.parent_path() / name).string();
  if (temporary.size() >= sizeof temporaryPath) {
    problem = Describe(path, ENAMETOOLONG);
    return false;
  }
  std::memcpy(temporaryPath, temporary.c_str(), temporary.size() + 1);
  WatchSignals(RemoveAndDie);
  descriptor = mkstemp(temporaryPath);
  if (descriptor < 0) {
    const int error = errno;
    WatchSignals(SIG_DFL);
    temporaryPath[0] = '\0';
    problem = Describe(path, error);
    return false;
  }
  // mkstemp makes the file private; the picture gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  finalPath = path;
  return true;
}

bool FinishPpmFile(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                   std::string& problem) {
  const std::string header =
      "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(header.size() + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int32_t row = 0; row < height; ++row) {
    const uint32_t* line = pixels + static_cast<ptrdiff_t>(row) * (pitch / 4);
    for (int32_t column = 0; column < width; ++column) {
      const uint32_t color = line[column];
      bytes.push_back(static_cast<uint8_t>(color >> 16));
      bytes.push_back(static_cast<uint8_t>(color >> 8));
      bytes.push_back(static_cast<uint8_t>(color));
    }
  }
  if (!WriteAll(bytes.data(), bytes.size()) || fsync(descriptor) != 0) {
    problem = Describe(finalPath, errno);
    RemoveTemporary();
    return false;
  }
  const int closed = close(descriptor);
  descriptor = -1;
  if (closed != 0 || rename(temporaryPath, finalPath.c_str()) != 0) {
    problem = Describe(finalPath, errno);
    RemoveTemporary();
    return false;
  }
  WatchSignals(SIG_DFL);
  temporaryPath[0] = '\0';
  return true;
}

void AbandonPpmFile() { RemoveTemporary(); }
