// Replacing an output file through a new file beside it, or writing it in
// place where a replacement would change what the user has.
#include "common/output_file.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/open_file.h"

#ifdef _WIN32
#include <windows.h>

#include <memory>

#include "common/utf16.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace vetrasc {
namespace {

// The longest path the system takes; a temporary name that does not fit
// could not be created anyway.
#ifdef PATH_MAX
constexpr size_t kMaxPath = PATH_MAX;
#else
constexpr size_t kMaxPath = 4096;
#endif
// The temporary is the output's name followed by this and random letters.
constexpr char kTemporaryMarker[] = ".tmp";
constexpr size_t kRandomLetters = 6;
// Names tried before deciding the folder takes no temporary file.
constexpr int kTemporaryAttempts = 100;

// How an attempt to create the temporary file ended.
enum class Creation {
  Created,
  NameTaken,  // another file has the name: try another
  DiskFull,   // no room for the bytes either, in place or not
  NoRoom,     // the folder takes no new file (or the old file's mode cannot be copied)
};

// Creates or truncates the file and writes the bytes, for names that are not
// replaced.
OutputStatus WriteInPlace(const char* name, const uint8_t* bytes, size_t size) {
  FILE* file = OpenFile(name, "wb");
  if (file == nullptr) return OutputStatus::OpenFailed;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  // Closing flushes the buffered bytes, so a full disk often shows only here.
  if (std::fclose(file) != 0 || !written) return OutputStatus::WriteFailed;
  return OutputStatus::Written;
}

// The next value of a splitmix64 sequence.
uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// Writes `name`, the marker and random letters into `path`; false when the
// result does not fit.
bool MakeTemporaryName(const char* name, uint64_t& state, char (&path)[kMaxPath]) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t length = std::strlen(name);
  const size_t markerLength = sizeof kTemporaryMarker - 1;
  if (length + markerLength + kRandomLetters >= kMaxPath) return false;
  std::memcpy(path, name, length);
  std::memcpy(path + length, kTemporaryMarker, markerLength);
  char* letters = path + length + markerLength;
  uint64_t random = NextRandom(state);
  for (size_t i = 0; i < kRandomLetters; ++i, random /= sizeof kLetters - 1) {
    letters[i] = kLetters[random % (sizeof kLetters - 1)];
  }
  letters[kRandomLetters] = '\0';
  return true;
}

// A seed that differs between runs and between processes started together.
uint64_t RandomSeed(const void* local) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<uint64_t>(now) ^ reinterpret_cast<uintptr_t>(local);
}

#ifdef _WIN32

using Handle = HANDLE;

// Names reach the system as UTF-16, so that every name the programs take
// (UTF-8) means the same file here as in OpenFile. A name that does not
// convert names no file: opening it fails with ERROR_PATH_NOT_FOUND.
HANDLE CreateFileUtf8(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  const std::unique_ptr<wchar_t[]> wide = ToUtf16(name);
  if (!wide) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(wide.get(), access, share, nullptr, disposition, flags, nullptr);
}

// Windows: what the name is now.
struct OldFile {
  bool exists = false;
};

// A missing name, or a plain disk file with one link, is replaced; devices
// (NUL, CON), directories, links and hard-linked files are left to the
// in-place write.
bool Replaceable(const char* name, OldFile& old) {
  const HANDLE file =
      CreateFileUtf8(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  BY_HANDLE_FILE_INFORMATION info;
  const bool plain =
      GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
      info.nNumberOfLinks == 1;
  CloseHandle(file);
  old.exists = true;
  return plain;
}

// Opening for writing without truncating asks the system's own rules
// (the read-only attribute, access lists).
bool MayWrite(const char* name) {
  const HANDLE file = CreateFileUtf8(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

Creation OpenNew(const char* path, const OldFile&, Handle& handle) {
  handle = CreateFileUtf8(path, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  if (handle != INVALID_HANDLE_VALUE) return Creation::Created;
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Creation::NameTaken;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Creation::DiskFull;
    default:
      return Creation::NoRoom;
  }
}

bool WriteAndClose(Handle handle, const uint8_t* bytes, size_t size) {
  bool written = true;
  while (written && size > 0) {
    const DWORD chunk = size < MAXDWORD ? static_cast<DWORD>(size) : MAXDWORD;
    DWORD done = 0;
    written = WriteFile(handle, bytes, chunk, &done, nullptr) && done > 0;
    bytes += done;
    size -= done;
  }
  return CloseHandle(handle) && written;
}

bool RenameOver(const char* path, const char* name) {
  const std::unique_ptr<wchar_t[]> widePath = ToUtf16(path);
  const std::unique_ptr<wchar_t[]> wideName = ToUtf16(name);
  return widePath && wideName &&
         MoveFileExW(widePath.get(), wideName.get(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void Remove(const char* path) {
  const std::unique_ptr<wchar_t[]> wide = ToUtf16(path);
  if (wide) DeleteFileW(wide.get());
}

// Windows delivers Ctrl-C on a thread of its own, with nothing to hold back.
struct DeferredSignals {};

#else

using Handle = int;

// POSIX: what the name is now.
struct OldFile {
  bool exists = false;
  struct stat status = {};
};

// A plain file of this user with one link, or no file at all (not even a
// dangling link), is replaced. A link's target, the other names of a
// hard-linked file, another user's ownership and access lists, and devices
// and pipes all stay what they are by being written in place.
bool Replaceable(const char* name, OldFile& old) {
  if (lstat(name, &old.status) != 0) return errno == ENOENT && *name != '\0';
  old.exists = true;
  return S_ISREG(old.status.st_mode) && old.status.st_nlink == 1 && old.status.st_uid == geteuid();
}

// Opening for writing without truncating asks the system's own rules:
// permission bits, root's rights, access lists, read-only mounts.
bool MayWrite(const char* name) {
  const int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Gives the new file the old one's group and mode.
bool CopyOwnership(int fd, const struct stat& status) {
  return fchown(fd, static_cast<uid_t>(-1), status.st_gid) == 0 &&
         fchmod(fd, status.st_mode & 07777) == 0;
}

// A new output gets 0666 less the umask (and the folder's default access
// list) from open itself; a replacement gets the old file's group and mode.
Creation OpenNew(const char* path, const OldFile& old, Handle& handle) {
  handle = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, old.exists ? 0600 : 0666);
  if (handle < 0) {
    if (errno == EEXIST) return Creation::NameTaken;
    return errno == ENOSPC || errno == EDQUOT ? Creation::DiskFull : Creation::NoRoom;
  }
  if (old.exists && !CopyOwnership(handle, old.status)) {
    close(handle);
    unlink(path);
    return Creation::NoRoom;
  }
  return Creation::Created;
}

// Writes every byte, resuming short and interrupted writes, then closes.
bool WriteAndClose(Handle handle, const uint8_t* bytes, size_t size) {
  bool written = true;
  while (written && size > 0) {
    const ssize_t done = write(handle, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    written = done > 0;
    if (written) {
      bytes += done;
      size -= static_cast<size_t>(done);
    }
  }
  return close(handle) == 0 && written;
}

bool RenameOver(const char* path, const char* name) {
  return std::rename(path, name) == 0;
}

void Remove(const char* path) {
  unlink(path);
}

// Holds back, for its lifetime, the signals that end a program from the
// keyboard, a build tool or a file size limit. One that arrives while the
// temporary exists then takes effect once it is renamed or removed, a few
// microseconds later, instead of leaving it behind.
class DeferredSignals {
 public:
  DeferredSignals() {
    sigset_t deferred;
    sigemptyset(&deferred);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ}) {
      sigaddset(&deferred, signal);
    }
    pthread_sigmask(SIG_BLOCK, &deferred, &previous);
  }
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;
  ~DeferredSignals() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }

 private:
  sigset_t previous;
};

#endif

// The temporary file beside the output while it is being written.
struct Temporary {
  char path[kMaxPath];
  Handle handle;
};

// Creates the temporary under a fresh random name.
Creation CreateTemporary(const char* name, const OldFile& old, Temporary& temporary) {
  uint64_t state = RandomSeed(&temporary);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    if (!MakeTemporaryName(name, state, temporary.path)) return Creation::NoRoom;
    const Creation creation = OpenNew(temporary.path, old, temporary.handle);
    if (creation != Creation::NameTaken) return creation;
  }
  return Creation::NoRoom;
}

// Completes the temporary and puts it in the output's place; on any failure
// it is removed and the old output is untouched.
OutputStatus Replace(const Temporary& temporary, const char* name, const uint8_t* bytes,
                     size_t size) {
  if (WriteAndClose(temporary.handle, bytes, size) && RenameOver(temporary.path, name)) {
    return OutputStatus::Written;
  }
  Remove(temporary.path);
  return OutputStatus::WriteFailed;
}

}  // namespace

// No flush to the disk before the rename: a compiled file is rebuilt from its
// script, and the rename alone keeps the old file until the new one is whole.
OutputStatus WriteOutputFile(const char* name, const uint8_t* bytes, size_t size) {
  OldFile old;
  if (!Replaceable(name, old)) return WriteInPlace(name, bytes, size);
  if (old.exists && !MayWrite(name)) return OutputStatus::OpenFailed;
  Creation creation;
  {
    [[maybe_unused]] const DeferredSignals deferred;
    Temporary temporary;
    creation = CreateTemporary(name, old, temporary);
    if (creation == Creation::Created) return Replace(temporary, name, bytes, size);
  }
  return creation == Creation::DiskFull ? OutputStatus::WriteFailed
                                         : WriteInPlace(name, bytes, size);
}

}  // namespace vetrasc
