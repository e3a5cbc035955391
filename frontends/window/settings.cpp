/*
 * Reads, checks and writes the window's settings as KEY=VALUE text. The table in setting_keys
 * drives it all: defaults, validation, error texts and the order of the written lines.
 * load_settings guards the file access and hands the text to parse_settings; save_settings does
 * the reverse through format_settings. Parsing is all or nothing, so one bad line gives the
 * defaults for every key, while keys outside the table are carried through unchecked and written
 * back.
 */
#include "frontends/window/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "frontends/common/decimal.h"
#include "frontends/common/output_file.h"
#include "frontends/window/shot_folder.h"

namespace window {

namespace {

bool one_of(std::string_view v, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (v == n) return true;
  return false;
}

bool number_in(std::string_view v, uint32_t lo, uint32_t hi) { return frontend::decimal(v, lo, hi).has_value(); }

bool yes_no(std::string_view v) { return one_of(v, {"yes", "no"}); }
bool scale_rule(std::string_view v) { return one_of(v, {"auto", "integer", "fit"}) || number_in(v, 1, 16); }
// Zero stands apart from the range: 0 and 64 pass, 40 does not.
bool window_side(std::string_view v) { return v == "0" || number_in(v, 64, 16384); }
bool percent(std::string_view v) { return number_in(v, 0, 100); }
bool phosphor(std::string_view v) { return one_of(v, {"white", "paperwhite", "amber", "green"}); }
bool aspect(std::string_view v) { return one_of(v, {"4:3", "square"}); }
bool record_format(std::string_view v) { return one_of(v, {"gif", "mp4", "mkv"}); }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Far more than every key with its longest value, and comments besides.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

}  // namespace

const std::vector<SettingKey>& setting_keys() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<SettingKey> keys = {
      {"scale", "auto", scale_rule, "auto, integer, fit or 1..16"},
      {"fullscreen", "no", yes_no, "yes or no"},
      {"width", "0", window_side, "0 (the largest whole scale that fits) or 64..16384"},
      {"height", "0", window_side, "0 or 64..16384"},
      {"volume", "50", percent, "0..100"},
      {"muted", "no", yes_no, "yes or no"},
      {"phosphor", "white", phosphor, "white, paperwhite, amber or green"},
      {"aspect", "4:3", aspect, "4:3 or square"},
      {"record", "gif", record_format, "gif, mp4 or mkv (what Shift+F12 records)"},
  };
  return keys;
}

Settings::Settings() {
  // get uses at(), which throws on a missing key; filling in every key here means table keys are
  // found even when the file leaves them out.
  for (const SettingKey& k : setting_keys()) values[k.name] = k.default_value;
}

int Settings::number(const std::string& key) const {
  // Text that is not a number in range gives 0, so a scale of "auto" or "fit" reads as 0 and "3"
  // as 3.
  return static_cast<int>(frontend::decimal(get(key), 0, 1u << 30).value_or(0));
}

std::string settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over as if unset, and HOME decides.
  if (config && *config == '/') return std::string(config) + "/ossendra/settings";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/ossendra/settings";
  return {};
}

// `error` is written only on failure and not cleared here, so the caller passes it in empty.
Settings parse_settings(std::string_view text, std::string& error) {
  Settings s;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // Only the view moves on; `line` still points into the caller's text. A last line without a
    // newline takes everything that is left.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    const std::size_t eq = line.find('=');
    const std::string where = "line " + std::to_string(line_number) + " '" + std::string(line) + "'";
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)).empty()) {
      error = where + " is not KEY=VALUE";
      // A fresh object is returned, dropping the values of the lines already read.
      return Settings{};
    }
    const std::string key(trimmed(line.substr(0, eq)));
    const std::string value(trimmed(line.substr(eq + 1)));
    for (const SettingKey& k : setting_keys()) {
      if (key != k.name) continue;
      if (!k.valid(value)) {
        error = where + ": " + k.name + " is " + k.values;
        return Settings{};
      }
    }
    // Reached by valid values and by keys the table does not know. When a key is repeated, the
    // last line wins.
    s.values[key] = value;
  }
  return s;
}

std::string format_settings(const Settings& s) {
  std::string out =
      "# ossendra's window, as it was left: KEY=VALUE a line (man ossendra tells what each means).\n"
      "# Remove the file, or run ossendra --reset-settings, for the defaults.\n";
  for (const SettingKey& k : setting_keys()) out += std::string(k.name) + "=" + s.get(k.name) + "\n";
  // Unknown keys follow in the map's alphabetical order, so settings this program does not know
  // survive a load and save. Comment lines of the old file do not.
  for (const auto& [key, value] : s.values) {
    bool known = false;
    for (const SettingKey& k : setting_keys()) known = known || key == k.name;
    if (!known) out += key + "=" + value + "\n";
  }
  return out;
}

Settings load_settings(const std::string& path, std::string& warning) {
  warning.clear();
  if (path.empty()) return Settings{};
  const std::string defaults = "; starting with the defaults";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // A missing file is the normal first run and gives no warning.
    if (errno != ENOENT)
      warning = "ossendra: cannot read the settings " + path + ": " + std::strerror(errno) + defaults;
    return Settings{};
  }
  if (S_ISDIR(st.st_mode)) {
    warning = "ossendra: cannot read the settings " + path + ": " + std::strerror(EISDIR) + defaults;
    return Settings{};
  }
  // A device or a pipe could give endless bytes, or none until it is
  // written to: only a file is read.
  if (!S_ISREG(st.st_mode)) {
    warning = "ossendra: settings " + path + " is not a regular file" + defaults;
    return Settings{};
  }
  std::ifstream in(path, std::ios::binary);
  // One byte more than the limit, so that a file of exactly 64 KiB can be told from a longer one
  // without reading the rest.
  std::string text(kMaxSettingsBytes + 1, '\0');
  if (in) in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets both eof and fail, which is the usual case; failure
  // without eof means that opening or reading went wrong.
  if (in.bad() || (!in && !in.eof())) {
    warning = "ossendra: cannot read the settings " + path + ": " + std::strerror(errno) + defaults;
    return Settings{};
  }
  // Cut to the bytes really read, or the zero bytes left in the buffer would be parsed as text.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxSettingsBytes) {
    warning = "ossendra: settings " + path + " is larger than 64 KiB" + defaults;
    return Settings{};
  }
  std::string error;
  Settings s = parse_settings(text, error);
  if (!error.empty()) warning = "ossendra: settings " + path + ", " + error + defaults;
  return s;
}

std::string save_settings(const std::string& path, const Settings& s) {
  // The folders on the way: ~/.config may itself be missing.
  if (const std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0)
    if (std::string error = make_folders(path.substr(0, slash)); !error.empty())
      return "cannot write the settings " + path + ": " + error;
  const std::string text = format_settings(s);
  return frontend::write_whole_file(path, "the settings", [&](frontend::OutputFile& f) { return f.write(text); });
}

std::string remove_settings(const std::string& path) {
  // An empty path means nothing was ever kept, and a file already gone is the result wanted, so
  // both count as success.
  if (path.empty() || std::remove(path.c_str()) == 0 || errno == ENOENT) return {};
  return "cannot remove the settings " + path + ": " + std::strerror(errno);
}

}  // namespace window
