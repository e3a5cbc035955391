// What the window keeps between runs (the settings file: written, read
// back, broken, unreadable) and where its screenshots go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "frontends/window/settings.h"
#include "frontends/window/shot_folder.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using window::Settings;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Sets an environment variable for the scope (unset when `value` is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WindowSettings, EveryKeyHasAValidDefaultAndOneName) {
  std::set<std::string> names;
  for (const auto& k : window::setting_keys()) {
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_TRUE(k.valid(k.default_value)) << k.name;
  }
  Settings s;
  EXPECT_EQ(s.get("scale"), "auto");
  EXPECT_EQ(s.number("volume"), 50);
  EXPECT_FALSE(s.yes("fullscreen"));
}

// Written and read back: every key as it was set, a key of another version
// kept as it was, and the comments and blank lines a person adds ignored.
TEST(WindowSettings, WrittenAndReadBack) {
  const fs::path dir = testing_support::fresh_test_directory("settings");
  const std::string path = (dir / "no" / "such" / "folder" / "settings").string();
  Settings s;
  s.set("scale", std::string("3"));
  s.set("fullscreen", true);
  s.set("width", 1200);
  s.set("height", 700);
  s.set("volume", 0);
  s.set("muted", true);
  s.set("phosphor", std::string("amber"));
  s.set("aspect", std::string("square"));
  s.set("record-format", std::string("mkv"));  // a key this version does not know
  ASSERT_EQ(window::save_settings(path, s), "");
  write(path, "\n# my own note\n   \n" + read(path) + "  \n");
  std::string warning = "stale";
  Settings back = window::load_settings(path, warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(back.values, s.values);
  // No file at all: the defaults, and nothing said.
  Settings none = window::load_settings((dir / "missing").string(), warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(none.values, Settings{}.values);
}

// A broken file: one line that names the file, the line and the reason, and
// the defaults, whatever the rest of the file held.
TEST(WindowSettings, BrokenFileGivesOneLineAndTheDefaults) {
  const fs::path dir = testing_support::fresh_test_directory("settings-broken");
  const std::string path = (dir / "settings").string();
  struct Case {
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {"volume=70\nvolume=loud\n", "line 2 'volume=loud': volume is 0..100"},
      {"scale=0\n", "line 1 'scale=0': scale is auto, integer, fit or 1..16"},
      {"scale=17\n", "line 1 'scale=17': scale is auto, integer, fit or 1..16"},
      {"fullscreen=maybe\n", "line 1 'fullscreen=maybe': fullscreen is yes or no"},
      {"width=10\n", "line 1 'width=10': width is 0 (the largest whole scale that fits) or 64..16384"},
      {"volume=-1\n", "line 1 'volume=-1': volume is 0..100"},
      {"aspect=16:9\n", "line 1 'aspect=16:9': aspect is 4:3 or square"},
      {"muted=yes\njust words\n", "line 2 'just words' is not KEY=VALUE"},
      {"=5\n", "line 1 '=5' is not KEY=VALUE"},
      {"volume=1e2\n", "line 1 'volume=1e2': volume is 0..100"},
  };
  for (const auto& c : cases) {
    write(path, c.text);
    std::string warning;
    Settings s = window::load_settings(path, warning);
    EXPECT_EQ(warning, "ossendra: settings " + path + ", " + c.reason + "; starting with the defaults") << c.text;
    EXPECT_EQ(s.values, Settings{}.values) << c.text;
  }
}

TEST(WindowSettings, UnreadableOrUnwritableFile) {
  const fs::path dir = testing_support::fresh_test_directory("settings-unreadable");
  // A folder where the file should be: it cannot be read, nor written.
  const fs::path path = dir / "settings";
  fs::create_directory(path);
  std::string warning;
  Settings s = window::load_settings(path.string(), warning);
  EXPECT_EQ(warning,
            "ossendra: cannot read the settings " + path.string() + ": Is a directory; starting with the defaults");
  EXPECT_EQ(s.values, Settings{}.values);
  EXPECT_EQ(window::save_settings(path.string(), s).rfind("cannot write the settings " + path.string() + ": ", 0), 0u);
  // A file far larger than any settings (a log written over it, say) is
  // not read whole: one line, and the defaults.
  write(dir / "large", "volume=3\n" + std::string(70000, '#') + "\n");
  s = window::load_settings((dir / "large").string(), warning);
  EXPECT_EQ(warning,
            "ossendra: settings " + (dir / "large").string() + " is larger than 64 KiB; starting with the defaults");
  EXPECT_EQ(s.values, Settings{}.values);
  // Something that is no file (a device, a pipe) is not read at all.
  s = window::load_settings("/dev/zero", warning);
  EXPECT_EQ(warning, "ossendra: settings /dev/zero is not a regular file; starting with the defaults");
  // A file where its folder should be.
  write(dir / "file", "x");
  std::string err = window::save_settings((dir / "file" / "settings").string(), s);
  EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
  // Removing what is not there is no error; removing a file removes it.
  EXPECT_EQ(window::remove_settings((dir / "missing").string()), "");
  write(dir / "kept", "volume=3\n");
  EXPECT_EQ(window::remove_settings((dir / "kept").string()), "");
  EXPECT_FALSE(fs::exists(dir / "kept"));
}

TEST(WindowSettings, PathFollowsTheConfigFolder) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    ScopedEnv home("HOME", "/home/a");
    EXPECT_EQ(window::settings_path(), "/cfg/ossendra/settings");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "relative");  // not absolute: ignored, as the desktop's rules say
    ScopedEnv home("HOME", "/home/a");
    EXPECT_EQ(window::settings_path(), "/home/a/.config/ossendra/settings");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(window::settings_path(), "");
  }
}

// Screenshots go where a person looks for pictures: the folder the desktop
// names, ~/Pictures, or the current folder, each in an ossendra folder;
// --shot-dir wins.
TEST(WindowShotFolder, PicturesFolderFirst) {
  const fs::path dir = testing_support::fresh_test_directory("shot-folder");
  const fs::path home = dir / "home", config = dir / "config";
  fs::create_directories(home);
  fs::create_directories(config);
  ScopedEnv h("HOME", home.c_str());
  ScopedEnv c("XDG_CONFIG_HOME", config.c_str());
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(window::shot_folder("/chosen"), "/chosen");
  EXPECT_EQ(window::shot_folder(""), cwd + "/ossendra");  // no pictures folder anywhere
  fs::create_directory(home / "Pictures");
  EXPECT_EQ(window::shot_folder(""), (home / "Pictures" / "ossendra").string());
  write(config / "user-dirs.dirs", "# from the desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(window::shot_folder(""), (home / "Bilder" / "ossendra").string());
  write(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/pics/\"\n");
  EXPECT_EQ(window::shot_folder(""), "/srv/pics/ossendra");
  // The home folder itself is how the desktop says there is none.
  write(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
  EXPECT_EQ(window::shot_folder(""), (home / "Pictures" / "ossendra").string());

  // A pipe in its place is not read (it would wait for a writer).
  fs::remove(config / "user-dirs.dirs");
  ASSERT_EQ(mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(window::shot_folder(""), (home / "Pictures" / "ossendra").string());

  EXPECT_EQ(window::make_folders((dir / "a" / "b" / "c").string()), "");
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  EXPECT_EQ(window::make_folders((dir / "a" / "b" / "c").string()), "");  // already there
  write(dir / "f", "x");
  EXPECT_EQ(window::make_folders((dir / "f" / "g").string()),
            "cannot make the folder " + (dir / "f" / "g").string() + ": Not a directory");
}

}  // namespace
