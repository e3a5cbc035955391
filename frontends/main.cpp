// ossendra: the questionnaire on a modelled PC, in a window or headless.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <string_view>
#include <vector>

#include "frontends/common/decimal.h"
#include "frontends/common/run.h"
#include "frontends/headless/headless.h"
#include "platform/profile.h"
#if OSSENDRA_HAS_WINDOW
#include "frontends/window/window.h"
#endif

#ifndef OSSENDRA_VERSION
#define OSSENDRA_VERSION "0"
#endif

namespace {

// The names --adapter accepts, taken from the profile table itself, so a profile added there is
// accepted here without a second list to keep in step.
std::vector<std::string> adapter_names() {
  std::vector<std::string> names;
  for (const pc::Profile& p : pc::profiles()) names.emplace_back(p.name);
  return names;
}

// "--adapter=" with nothing after the sign gives no value; the parser
// would take the next argument in its place. Only an empty key script
// (--keys-text=) is a value that may be empty.
std::string empty_value(int argc, char** argv) {
  // Starts at 1 to pass over the program's name. Nothing after a bare "--" is looked at, since
  // options end there.
  for (int k = 1; k < argc; ++k) {
    std::string_view a = argv[k];
    if (a == "--") break;
    // The first '=' must also be the last character: "--adapter=" is caught and returned as
    // "--adapter", while "--shot-dir=a=" has a value that merely ends in the sign and passes.
    if (a.starts_with("--") && a.ends_with("=") && a.find('=') == a.size() - 1 && a != "--keys-text=")
      return std::string(a.substr(0, a.size() - 1));
  }
  return {};
}

// The status of a run that only printed (help, version): 2 when standard
// output could not take the text.
int printed(int status) {
  // A buffered write may fail only when the buffer is emptied, so the stream's state tells nothing
  // until after this flush.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "ossendra: cannot write standard output: " << std::strerror(errno) << "\n";
    return 2;
  }
  return status;
}

// Declares the options, parses the command line, then takes one of two ways: a headless run gets
// its options straight from the command line, a window run merges them with the kept settings
// first. The parser writes into the local variables declared along the way, so they must live
// until the parse is over. The option pointers are kept because their count() is what later tells
// a given option from a default.
int parse_and_run(int argc, char** argv) {
  CLI::App app{
      "ossendra - a Korean personality questionnaire on a modelled DOS-era PC.\n"
      "Without --headless it opens a window; F11 toggles full screen, F12 saves a screenshot,\n"
      "Shift+F12 starts and stops a recording (a GIF, or a video in the format --record names)."};
  app.set_version_flag("--version", std::string("ossendra ") + OSSENDRA_VERSION);
  app.footer(
      "In the window: Left Shift+Space (or the 한/영 key) switches Hangul/English input, Right\n"
      "Shift+Space (or the 한자 key) the 2-set/3-set layout; F11 full screen, Shift+F11 the scale rule,\n"
      "Alt+F11 the aspect, Alt+F12 the phosphor (Hercules), F12 screenshot and Shift+F12 recording\n"
      "(into ossendra in the pictures folder, or --shot-dir), Ctrl+F11/Ctrl+F12 volume down/up,\n"
      "Ctrl+Shift+F11 sound off/on. The window keeps its scale rule, full screen, size, volume, mute,\n"
      "phosphor and aspect in $XDG_CONFIG_HOME/ossendra/settings; an option given here wins for this\n"
      "run and is not kept.\n"
      "\n"
      "Key scripts (--keys, --keys-text): UTF-8 text read left to right; white space between keys is\n"
      "ignored, # starts a comment. A printable character is one keystroke of it; <Name> is a named\n"
      "key (<Enter>, <Esc>, <Space>, <Backspace>, <Tab>, arrows <Up> <Down> <Left> <Right>, <Home>,\n"
      "<End>, <PgUp>, <PgDn>, <Ins>, <Del>, <F1>...<F10>, <lt> and <hash> for < and #), with modifiers\n"
      "before it (<Alt-X>, <Ctrl-Y>, <LShift-Space>, <RShift-Space>); <shot:FILE.png> writes a\n"
      "screenshot when the program next waits for a key. Example:\n"
      "  ossendra --headless --keys-text='x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space><Space> <shot:q1.png> <Alt-X>'\n"
      "  (types the name 홍길동 on the 2-set layout, sex 남, blood type AB, saves the first question, quits)\n"
      "\n"
      "Exit status: 0 the program ended (N at the play-again prompt); 1 it ended with Alt-X, or the\n"
      "window was closed, or the process interrupted; 2 usage error, no window, no usable adapter, a\n"
      "bad key script or an output that could not be written; 3 the key script ended while the\n"
      "program was waiting for a key.\n"
      "\n"
      "An output on standard output (--record=/dev/stdout > run.gif) has it to itself: the program's\n"
      "own text, the farewell, then goes to standard error.\n"
      "\n"
      "The full manual: man ossendra.");
  app.get_formatter()->column_width(36);

  bool headless_run = false;
  std::string adapter = "vga";
  // Only sets the variable: the parse accepts window and key script options with or without it,
  // and the checks after the parse refuse the wrong combinations.
  app.add_flag("--headless", headless_run, "Run without a window, typing from a key script");
  app.add_option("--adapter", adapter, "Display adapter of the modelled PC")
      ->check(CLI::IsMember(adapter_names()))
      ->capture_default_str();
  // CLI11 of this vintage has no std::optional: take strings and look at the counts.
  std::string shot_at_end, transcript, audio_out;
  auto* shot = app.add_option("--shot-at-end", shot_at_end, "Write a PNG of the screen when the run ends")
                   ->type_name("FILE.png");
  auto* trans =
      app.add_option("--transcript", transcript, "Write every drawn text operation to this file")->type_name("FILE");
  auto* audio = app.add_option("--audio-out", audio_out, "Write every tone and bell to a WAV file (virtual time)")
                    ->type_name("FILE.wav");
  std::string record;
  auto* rec = app.add_option("--record", record,
                             "Record the run (virtual time): an animated GIF, or by the name a video with sound and "
                             "captions (.mp4, .mkv)")
                  ->type_name("FILE.gif|.mp4|.mkv");

  // The group names only sort the help text. What keeps these options out of a headless run is the
  // list checked after the parse.
  const std::string window_group = "Window (without --headless)";
  std::string scale;
  // These starting values stand when the option is absent, except that a window run replaces
  // aspect and phosphor with the kept settings. Speed has no kept setting, so it stays "normal"
  // unless given.
  std::string aspect = "4:3", phosphor = "white", speed = "normal";
  bool mute = false;
  std::string volume;
  auto* scale_opt = app.add_option("--scale", scale,
                                   "How the picture fills the window: auto (default) a whole multiple when "
                                   "that is at least 80 % of the largest size that fits, else that size; "
                                   "integer whole multiples only; fit as large as fits; N at most N times "
                                   "(the window opens at N); Shift+F11 changes it while running")
                        ->check(CLI::Validator(
                            [](std::string& v) {
                              // An empty string tells the parser that the value is accepted, any
                              // other text is the error shown. So "16" passes and "17" is refused
                              // with the message below.
                              if (v == "fit" || v == "auto" || v == "integer" || frontend::decimal(v, 1, 16))
                                return std::string();
                              return "'" + v + "' is none of auto, integer, fit, 1..16";
                            },
                            ""))
                        ->type_name("auto|integer|fit|N")
                        ->group(window_group);
  auto* aspect_opt =
      app.add_option("--aspect", aspect, "Picture shape: 4:3 as the monitors showed it, or square pixels")
          ->check(CLI::IsMember({"4:3", "square"}))
          ->capture_default_str()
          ->group(window_group);
  // Left out of the window's group because it also colours a headless recording.
  auto* phosphor_opt =
      app.add_option("--phosphor", phosphor, "Colour of lit pixels on Hercules (window and recordings)")
          ->check(CLI::IsMember({"white", "paperwhite", "amber", "green"}))
          ->capture_default_str();
  auto* speed_opt = app.add_option("--speed", speed, "normal: the pace of a PC of the time; max: draw unpaced")
                        ->check(CLI::IsMember({"normal", "max"}))
                        ->capture_default_str()
                        ->group(window_group);
  auto* mute_opt = app.add_flag("--mute", mute, "No sound (no sound device is opened)")->group(window_group);
  auto* volume_opt = app.add_option("--volume", volume,
                                    "Listening volume in percent (default 50); Ctrl+F11 and Ctrl+F12 "
                                    "turn it down and up while the window runs")
                         ->check(CLI::Validator(
                             [](std::string& v) {
                               // Tests whether a number was read, not the number itself, so a
                               // volume of 0 is accepted.
                               if (frontend::decimal(v, 0, 100)) return std::string();
                               return "'" + v + "' is not a whole number from 0 to 100";
                             },
                             ""))
                         ->type_name("0..100")
                         ->group(window_group);
  std::string shot_dir;
  auto* shot_dir_opt = app.add_option("--shot-dir", shot_dir,
                                      "Folder for F12's screenshots and Shift+F12's recordings (default: "
                                      "ossendra in the pictures folder)")
                           ->type_name("DIR")
                           ->group(window_group);
  bool reset_settings = false;
  auto* reset_opt = app.add_flag("--reset-settings", reset_settings,
                                 "Forget the kept settings (scale, full screen, window size, volume, mute, "
                                 "phosphor, aspect) and start with the defaults")
                        ->group(window_group);

  const std::string headless_group = "Headless (with --headless)";
  std::string keys_file, keys_text;
  auto* keys = app.add_option("--keys", keys_file, "Key script file")->type_name("FILE")->group(headless_group);
  auto* text = app.add_option("--keys-text", keys_text, "Key script given inline")
                   ->type_name("SCRIPT")
                   ->expected(0, 1)  // an empty script is a script
                   ->group(headless_group);
  // Giving both options is a parse error, so at most one key script reaches the headless run.
  keys->excludes(text);
  text->excludes(keys);

  // Has to run before the parse, which would already have taken the following argument as the
  // value. It therefore also wins over --help: "--help --adapter=" ends with status 2.
  if (std::string option = empty_value(argc, argv); !option.empty()) {
    std::cerr << "ossendra: " << option << " needs a value after '=' (see --help)\n";
    return 2;
  }
  try {
    // Help and version requests arrive as exceptions too. They derive from ParseError, so their
    // handlers must stand before the general one, or asking for help would end as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return printed(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return printed(app.exit(e));
  } catch (const CLI::ParseError& e) {
    std::cerr << "ossendra: " << e.what() << " (see --help)\n";
    return 2;
  }

  // Needs an entry for each name that --phosphor accepts, because the lookups below use at(),
  // which throws for a name it does not find.
  const std::map<std::string, frontend::Phosphor> phosphors = {{"white", frontend::Phosphor::kWhite},
                                                               {"paperwhite", frontend::Phosphor::kPaperWhite},
                                                               {"amber", frontend::Phosphor::kAmber},
                                                               {"green", frontend::Phosphor::kGreen}};
  if (headless_run) {
    // A window's options say nothing about a run without one: an error,
    // not silently ignored. The phosphor colours a recording too.
    for (const CLI::Option* opt :
         {scale_opt, aspect_opt, phosphor_opt, speed_opt, mute_opt, volume_opt, shot_dir_opt, reset_opt})
      if (opt->count() && !(opt == phosphor_opt && rec->count())) {
        std::cerr << "ossendra: " << opt->get_name() << " is for the window; a headless run has none (see --help)\n";
        return 2;
      }
    headless::Options o;
    o.adapter = adapter;
    // The test is on count(), not on an empty string, so "--keys-text=" is passed on as a script
    // that was given and is empty.
    if (keys->count()) o.keys_file = keys_file;
    if (text->count()) o.keys_text = keys_text;
    if (shot->count()) o.shot_at_end = shot_at_end;
    if (trans->count()) o.transcript = transcript;
    if (audio->count()) o.audio_out = audio_out;
    if (rec->count()) o.record = record;
    // Without --phosphor this is the colour of "white"; a headless run does not read the kept
    // settings.
    o.phosphor = frontend::phosphor_colour(phosphors.at(phosphor));
    return headless::run(o);
  }

  if (keys->count() || text->count()) {
    std::cerr << "ossendra: key scripts are for headless runs: add --headless (see --help)\n";
    return 2;
  }
#if OSSENDRA_HAS_WINDOW
  window::Options o;
  o.adapter = adapter;
  // The kept settings, where the command line does not choose for itself.
  o.settings_file = window::settings_path();
  // Comes before the settings are loaded, so that the load no longer finds the old ones. A removal
  // that fails is reported, but the run goes on.
  if (reset_settings)
    if (std::string err = window::remove_settings(o.settings_file); !err.empty())
      std::cerr << "ossendra: " << err << "\n";
  o.settings = window::load_settings(o.settings_file, o.settings_warning);
  // Settles one value that both sources can supply: an option on the command line keeps its value
  // and has its key noted in `given`, otherwise the kept setting overwrites the variable.
  // Everything below that reads scale, aspect, phosphor or volume depends on these calls having
  // run.
  auto setting = [&](const CLI::Option* opt, const char* key, std::string& value) {
    if (opt->count()) o.given.emplace_back(key);
    else value = o.settings.get(key);
  };
  setting(scale_opt, "scale", scale);
  setting(aspect_opt, "aspect", aspect);
  setting(phosphor_opt, "phosphor", phosphor);
  setting(volume_opt, "volume", volume);
  // A given scale also decides the size the window opens at, so the kept size and full screen
  // state are set aside with it and marked as given. With --scale=2 a kept full screen is ignored.
  if (scale_opt->count()) o.given.insert(o.given.end(), {"width", "height", "fullscreen"});
  // Two different silences: --mute opens no sound device at all, while `muted` restores the kept
  // sound-off state. With --mute given, the kept state is not consulted.
  o.muted = !mute && o.settings.yes("muted");
  o.fullscreen = !scale_opt->count() && o.settings.yes("fullscreen");
  if (!scale_opt->count()) {
    o.window_w = o.settings.number("width");
    o.window_h = o.settings.number("height");
  }
  // "fit" and "integer" choose a fill rule and "3" sets the scale to 3, while "auto" or an empty
  // value leaves both fields at their defaults. Whatever reaches the last branch must be a number
  // from 1 to 16, since the result is dereferenced directly.
  if (scale == "fit") o.fill = window::Fill::kFit;
  else if (scale == "integer") o.fill = window::Fill::kInteger;
  else if (scale != "auto" && !scale.empty()) o.scale = static_cast<int>(*frontend::decimal(scale, 1, 16));
  // The variable starts out empty and gets its number from --volume or from setting() above, so
  // this line cannot move ahead of that call.
  o.volume = static_cast<int>(*frontend::decimal(volume, 0, 100));
  o.aspect = aspect == "square" ? window::Aspect::kSquare : window::Aspect::k4x3;
  o.phosphor = phosphors.at(phosphor);
  // Taken from the command line alone, like mute below.
  o.max_speed = speed == "max";
  o.mute = mute;
  if (shot_dir_opt->count()) o.shot_dir = shot_dir;
  if (shot->count()) o.shot_at_end = shot_at_end;
  if (trans->count()) o.transcript = transcript;
  if (audio->count()) o.audio_out = audio_out;
  if (rec->count()) o.record = record;
  return window::run(o);
#else
  std::cerr << "ossendra: this build has no window front end (built without SDL2); "
            << "run with --headless\n";
  // The same status as a usage error, so a script calling the program sees a missing window as a
  // failed start.
  return 2;
#endif
}

}  // namespace

// The exit status is whatever parse_and_run() returns. Running out of memory anywhere beneath it,
// if not handled deeper down, ends here with a message and status 2 instead of terminating the
// process abnormally.
int main(int argc, char** argv) {
  // Before anything is read: a signal from now on ends the run in order.
  frontend::catch_signals();
  try {
    return parse_and_run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "ossendra: out of memory\n";
    return 2;
  }
}
