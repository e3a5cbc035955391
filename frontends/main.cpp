// ossendra: the questionnaire on a modelled PC.
#include <CLI/CLI.hpp>

#include <iostream>

#include "frontends/headless/headless.h"

#ifndef OSSENDRA_VERSION
#define OSSENDRA_VERSION "0"
#endif

int main(int argc, char** argv) {
  CLI::App app{"ossendra - a Korean personality questionnaire on a modelled DOS-era PC"};
  app.set_version_flag("--version", std::string("ossendra ") + OSSENDRA_VERSION);
  app.get_formatter()->column_width(34);

  bool headless_run = false;
  headless::Options o;
  app.add_flag("--headless", headless_run, "Run without a window, typing from a key script");
  app.add_option("--adapter", o.adapter, "Display adapter of the modelled PC")
      ->check(CLI::IsMember({"vga", "vga-mono", "ega", "ega-mono", "hercules", "none"}))
      ->capture_default_str();
  // CLI11 of this vintage has no std::optional: take strings and look at the counts.
  std::string keys_file, keys_text, shot_at_end, transcript;
  auto* keys = app.add_option("--keys", keys_file, "Key script file (headless)")->type_name("FILE");
  auto* text = app.add_option("--keys-text", keys_text, "Key script given inline (headless)")
                   ->type_name("SCRIPT")
                   ->expected(0, 1);  // an empty script is a script
  keys->excludes(text);
  text->excludes(keys);
  auto* shot = app.add_option("--shot-at-end", shot_at_end, "Write a PNG of the screen when the run ends")->type_name("FILE.png");
  auto* trans = app.add_option("--transcript", transcript, "Write every drawn text operation to this file")->type_name("FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "ossendra: " << e.what() << " (see --help)\n";
    return 2;
  }

  if (keys->count()) o.keys_file = keys_file;
  if (text->count()) o.keys_text = keys_text;
  if (shot->count()) o.shot_at_end = shot_at_end;
  if (trans->count()) o.transcript = transcript;

  if (!headless_run) {
    std::cerr << "ossendra: the window front end is not built yet; running headless\n";
  }
  return headless::run(o);
}
