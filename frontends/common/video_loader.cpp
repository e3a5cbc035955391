/*
 * Chooses a container from a path's ending and makes video writers through a shared library loaded
 * at the first request. make_writer calls load once and keeps its outcome in g_module, so a failed
 * load is not tried again and later calls return the same error text.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "frontends/common/video_writer.h"

namespace video {

namespace {

// The module, once loaded (it stays for the process).
struct Module {
  MakeWriter make = nullptr;
  std::string error;
  bool tried = false;
};
Module g_module;

// The folder of the running program.
std::string program_folder() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

void load() {
  g_module.tried = true;
  const std::string here = program_folder();
  // Beside the program in a build; under the library folder once installed.
  for (const std::string& candidate : {here + "/ossendra-video.so", here + "/" OSSENDRA_VIDEO_MODULE_FROM_BIN}) {
    void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // A file that exists but does not load tells more than one that is absent, so its message
      // replaces an earlier one; a missing second candidate does not hide the first's reason.
      if (g_module.error.empty() || ::access(candidate.c_str(), F_OK) == 0) g_module.error = ::dlerror();
      continue;
    }
    g_module.make = reinterpret_cast<MakeWriter>(::dlsym(handle, kModuleEntry));
    if (g_module.make) return;
    g_module.error = candidate + " has no " + kModuleEntry;
  }
  g_module.error = "cannot load the video module: " + g_module.error;
}

}  // namespace

std::optional<Container> container_for(std::string_view path) {
  auto ends = [&](std::string_view ext) {
    if (path.size() < ext.size()) return false;
    std::string_view tail = path.substr(path.size() - ext.size());
    // Case is folded in the path alone, so `ext` must be given in lower case: "A.MP4" matches
    // ".mp4".
    return std::equal(tail.begin(), tail.end(), ext.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
  };
  if (ends(".mp4")) return Container::kMp4;
  if (ends(".mkv")) return Container::kMkv;
  return std::nullopt;
}

std::unique_ptr<VideoWriter> make_writer(Setup setup, std::string* error) {
  if (!g_module.tried) load();
  if (!g_module.make) {
    if (error) *error = g_module.error;
    return nullptr;
  }
  return std::unique_ptr<VideoWriter>(g_module.make(&setup));
}

}  // namespace video
