#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace frontend {

OutputFile::OutputFile(std::string path, std::string what) : path_(std::move(path)), what_(std::move(what)) {}

OutputFile::~OutputFile() { discard(); }

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// The descriptor a name of one of the process's own streams stands for
// ("/dev/stdout", "/dev/fd/3"), or -1.
int own_stream(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix) || path.size() == prefix.size() || path.size() > prefix.size() + 6) continue;
    int fd = 0;
    for (char c : path.substr(prefix.size())) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

// Where a path that names no file leads: the path itself, or, when it is a
// symbolic link (or a chain of them) to a file not yet there, that file,
// each relative link read from its own link's folder. (A loop of links
// never comes here: stat has refused it.)
std::string dangling_link_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::string to(4096, '\0');
    ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) == to.size()) return path;
    to.resize(static_cast<std::size_t>(n));
    if (to.front() != '/') {
      std::string::size_type slash = path.rfind('/');
      if (slash != std::string::npos) to = path.substr(0, slash + 1) + to;
    }
    path = std::move(to);
  }
  return path;
}

}  // namespace

bool OutputFile::open() {
  if (fd_ >= 0) return true;
  if (int own = own_stream(path_); own >= 0) {
    // The stream itself, sharing its place with what the program writes
    // there: reopening it would start again at the file's beginning.
    fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) failed(errno);
    return fd_ >= 0;
  }
  struct stat st {};
  bool exists = ::stat(path_.c_str(), &st) == 0;
  if (!exists && errno == ELOOP) {
    failed(ELOOP);  // a loop of links leads nowhere to write
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: written as the stream it is.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) failed(errno);
    return fd_ >= 0;
  }
  // A symbolic link keeps pointing at the file it names, which is replaced,
  // or created when the link dangles.
  target_ = dangling_link_target(path_);
  if (exists) {
    if (char* real = ::realpath(path_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  std::string::size_type slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // The new file gets the old one's permissions, or the usual ones.
  mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  std::random_device random;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = dir + "." + base + "." + std::to_string(random() % 1'000'000'000u) + ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    failed(errno);
    temp_.clear();
    return false;
  }
  if (exists) (void)::fchmod(fd_, mode);  // past the umask, as the old file had them
  buffer_.reserve(kBufferBytes);
  return true;
}

void OutputFile::failed(int error_number) {
  if (error_number_ == 0) error_number_ = error_number != 0 ? error_number : EIO;
}

bool OutputFile::write_out(std::string_view rest) {
  while (!rest.empty() && error_number_ == 0) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed(n < 0 ? errno : EIO);
    else rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return error_number_ == 0;
}

bool OutputFile::flush() {
  write_out(buffer_);
  buffer_.clear();
  return error_number_ == 0;
}

bool OutputFile::seek(long long offset) {
  if (fd_ < 0 || error_number_ != 0 || is_stream() || !flush()) return false;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    failed(errno);
    return false;
  }
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || error_number_ != 0) return false;
  // A piece as large as the buffer goes out as it is, after what is
  // buffered: copying it first would cost more than it saves.
  if (bytes.size() >= kBufferBytes) return flush() && write_out(bytes);
  buffer_.append(bytes);
  if (is_stream() || buffer_.size() >= kBufferBytes) flush();
  return error_number_ == 0;
}

bool OutputFile::write_at_start(std::string_view bytes) {
  if (fd_ < 0 || is_stream() || !flush()) return false;
  for (std::size_t done = 0; done < bytes.size() && error_number_ == 0;) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed(n < 0 ? errno : EIO);
    else done += static_cast<std::size_t>(n);
  }
  return error_number_ == 0;
}

bool OutputFile::commit() {
  if (fd_ < 0) {
    failed(EBADF);
    return false;
  }
  flush();
  if (!is_stream() && error_number_ == 0 && ::fsync(fd_) != 0) failed(errno);
  if (::close(fd_) != 0) failed(errno);
  fd_ = -1;
  if (!is_stream()) {
    if (error_number_ == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) failed(errno);
    if (error_number_ != 0) ::unlink(temp_.c_str());
    temp_.clear();
  }
  return error_number_ == 0;
}

void OutputFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
}

std::string OutputFile::error() const {
  if (error_number_ == 0) return {};
  return "cannot write " + (what_.empty() ? "" : what_ + " ") + shown_path(path_) + ": " + std::strerror(error_number_);
}

std::string shown_path(std::string_view path) {
  bool plain = true;
  for (char c : path) plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  if (plain) return std::string(path);
  std::string out = "'";
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\'' || c == '\\') (out += '\\') += c;
    else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else out += c;
  }
  return out + "'";
}

std::string write_whole_file(const std::string& path, const std::string& what,
                             const std::function<bool(OutputFile&)>& write) {
  OutputFile file(path, what);
  if (file.open()) {
    if (!write(file)) file.failed(errno);
    file.commit();
  }
  return file.error();
}

}  // namespace frontend
