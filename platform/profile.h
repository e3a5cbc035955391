// Machine profiles: which display adapter and monitor the modelled PC has,
// and so what its video BIOS answers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

enum class Adapter { kVga, kEga, kHercules, kCga };

struct Profile {
  std::string_view name;   // as the command line and the web page's address give it
  std::string_view title;  // for people: "EGA, monochrome display"
  Adapter adapter;
  bool mono_display;           // monochrome monitor attached
  bool has_mode_29h;           // 800 x 600 x 16 offered by the video BIOS
  unsigned char display_code;  // INT 10h 1Ah active display code (VGA only)
};

// The machines a person can choose, in the order help texts list them:
// vga, vga-mono, ega, ega-mono, hercules, none. This table is the only list.
std::span<const Profile> profiles();
// Their names for a message: "vga, vga-mono, ega, ega-mono, hercules, none".
std::string profile_names();
std::optional<Profile> profile_by_name(std::string_view name);
Profile vga_profile();
// A VGA whose BIOS also offers the 800 x 600 mode 29h (not selectable from
// the command line; used by tests of that mode).
Profile svga_profile();

}  // namespace pc
