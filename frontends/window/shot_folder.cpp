/*
 * Chooses the folder for saved files and creates folders on request. shot_folder only works out a
 * path: the caller's choice, then the desktop's pictures folder, then ~/Pictures if it exists,
 * then the current directory. make_folders does the creating, for any path, and settings.cpp uses
 * it too.
 */
#include "frontends/window/shot_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace window {

namespace {

bool is_folder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_PICTURES_DIR as user-dirs.dirs gives it: a line
// XDG_PICTURES_DIR="$HOME/Pictures" (a path starting with $HOME/ or /).
std::string desktop_pictures_folder(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (config && *config == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  // Only a file of a sensible size: a pipe would wait for a writer.
  struct stat st {};
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 64 * 1024) return {};
  std::ifstream in(file);
  std::string line, found;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The length check keeps the key's own opening quote from passing as the closing one when the
    // line ends right after it.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Drops the five characters of "$HOME": with home /home/u, "$HOME/Pictures" becomes
    // /home/u/Pictures.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value.front() == '/') found = value;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

}  // namespace

std::string shot_folder(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const char* h = std::getenv("HOME");
  const std::string home = h && *h == '/' ? h : "";
  if (!home.empty()) {
    const std::string desktop = desktop_pictures_folder(home);
    // user-dirs.dirs turns a folder off by pointing it at the home folder, so that value is passed
    // over.
    if (!desktop.empty() && desktop != home) return desktop + "/ossendra";
    if (is_folder(home + "/Pictures")) return home + "/Pictures/ossendra";
  }
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "ossendra" : "ossendra";
}

std::string make_folders(const std::string& folder) {
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b" when no slash
  // is left.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return "cannot make the folder " + part + ": " + std::strerror(errno);
    if (slash == std::string::npos) break;
  }
  // mkdir also reports EEXIST for a plain file of that name, so the end result is checked.
  if (!is_folder(folder)) return "cannot make the folder " + folder + ": " + std::strerror(ENOTDIR);
  return {};
}

}  // namespace window
