// What the window keeps between runs: the choices a person made (the scale
// rule, full screen, the window's size, volume, mute, phosphor, aspect, the
// format Shift+F12 records in) in
// a small text file, $XDG_CONFIG_HOME/ossendra/settings (~/.config when the
// variable is unset), one KEY=VALUE a line, '#' starting a comment line.
// Every key is a row of one table, so a new setting is one row.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace window {

struct SettingKey {
  const char* name;
  const char* default_value;
  bool (*valid)(std::string_view value);
  const char* values;  // the values it takes, for messages and the file's comments
};

// The table of keys, in the order the file lists them.
const std::vector<SettingKey>& setting_keys();

struct Settings {
  // Every key of the table with a valid value (its default when the file
  // had none); keys the table does not know are kept as they were read.
  std::map<std::string, std::string> values;

  Settings();  // every key at its default
  const std::string& get(const std::string& key) const { return values.at(key); }
  int number(const std::string& key) const;
  bool yes(const std::string& key) const { return get(key) == "yes"; }
  void set(const std::string& key, std::string value) { values[key] = std::move(value); }
  void set(const std::string& key, bool value) { values[key] = value ? "yes" : "no"; }
  void set(const std::string& key, int value) { values[key] = std::to_string(value); }
};

// $XDG_CONFIG_HOME/ossendra/settings, or $HOME/.config/ossendra/settings;
// empty when neither variable is set (nothing is kept then).
std::string settings_path();

// The settings a file's text gives. A line that is neither KEY=VALUE, a
// comment nor blank, or a value a key does not take: the defaults, and
// `error` says which line and why.
Settings parse_settings(std::string_view text, std::string& error);
std::string format_settings(const Settings& s);

// Reads the file at `path`: the defaults when there is none; when it cannot
// be read or is broken, the defaults and `warning` is one line for standard
// error. The program starts in every case.
Settings load_settings(const std::string& path, std::string& warning);
// Writes the file (its folder made when missing), complete or not at all;
// an error text, empty on success.
std::string save_settings(const std::string& path, const Settings& s);
// Removes the file; an error text, empty on success or when there was none.
std::string remove_settings(const std::string& path);

}  // namespace window
