// A file that is complete or absent: written to a temporary file beside its
// path and renamed over it once every byte is on disk. When anything fails
// the temporary file is removed and whatever was at the path stays as it was.
// A path that exists and is no regular file (a device such as /dev/null, a
// pipe, a terminal) is written in place, as a stream, and so is one of the
// process's own streams (/dev/stdout, /dev/fd/N), through its descriptor.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace frontend {

class OutputFile {
 public:
  // `what` names the file in messages ("screenshot"); it may be empty.
  OutputFile(std::string path, std::string what);
  ~OutputFile();  // an uncommitted temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file (or opens the stream). False, with error()
  // set, when it cannot.
  bool open();
  bool is_open() const { return fd_ >= 0; }
  bool is_stream() const { return temp_.empty(); }
  // Appends bytes; false once anything has failed (the first failure is
  // kept). A stream gets them at once; a file in large pieces.
  bool write(std::string_view bytes);
  // Moves where the next bytes go to `offset` from the start, for a writer
  // that fills in what it learns at the end (a video's index); false for a
  // stream, which cannot go back, and once anything has failed.
  bool seek(long long offset);
  // Writes bytes over the file's first bytes (a header whose sizes are
  // known only at the end), after what is buffered; not for a stream.
  bool write_at_start(std::string_view bytes);
  // Records a failure of a writer's own (the first one is kept).
  void failed(int error_number);
  // Flushes the file to disk and puts it in place. False, with error() set,
  // when this or any earlier write failed; the temporary file is then gone.
  bool commit();
  // Drops the file: the temporary file is removed, the path left alone.
  void discard();

  const std::string& path() const { return path_; }
  bool ok() const { return error_number_ == 0; }
  // "cannot write screenshot end.png: No space left on device".
  std::string error() const;

 private:
  std::string path_, what_;
  std::string target_;  // where the file goes: the path, its symbolic links followed
  std::string temp_;    // the temporary file, empty when writing in place
  int fd_ = -1;
  std::string buffer_;
  int error_number_ = 0;
  bool flush();
  bool write_out(std::string_view bytes);  // to the descriptor, all of it
};

// A path as a message shows it, on one line: as it is, or, when it holds
// a control character, in single quotes with that character written as
// \n, \t, \r or \xHH (and a quote or backslash with a backslash before it).
std::string shown_path(std::string_view path);

// Writes a whole file through `write`, which returns false when a write of
// its own failed (with errno set). Returns an error text, empty on success.
std::string write_whole_file(const std::string& path, const std::string& what,
                             const std::function<bool(OutputFile&)>& write);

}  // namespace frontend
