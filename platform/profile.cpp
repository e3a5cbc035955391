/*
 * Serves machine profiles from one constant table: the whole list as a view, the names joined for
 * messages, a lookup by exact name that returns a copy, and two VGA profiles copied from the first
 * row.
 */
#include "platform/profile.h"

namespace pc {

static constexpr Profile kProfiles[] = {
    {"vga", "VGA", Adapter::kVga, false, false, 0x08},
    {"vga-mono", "VGA, monochrome display", Adapter::kVga, true, false, 0x07},
    {"ega", "EGA", Adapter::kEga, false, false, 0x04},
    {"ega-mono", "EGA, monochrome display", Adapter::kEga, true, false, 0x05},
    {"hercules", "Hercules", Adapter::kHercules, true, false, 0x01},
    {"none", "no graphics adapter", Adapter::kCga, false, false, 0x02},
};

std::span<const Profile> profiles() { return kProfiles; }

std::string profile_names() {
  std::string names;
  for (const Profile& p : kProfiles) names += (names.empty() ? "" : ", ") + std::string(p.name);
  return names;
}

std::optional<Profile> profile_by_name(std::string_view name) {
  for (const Profile& p : kProfiles)
    if (p.name == name) return p;
  // Reached for "svga" too, since svga_profile() builds that one outside the table.
  return std::nullopt;
}

// Taken by position, so the colour VGA row must stay first.
Profile vga_profile() { return kProfiles[0]; }

Profile svga_profile() {
  Profile p = kProfiles[0];
  p.name = "svga";
  p.title = "VGA with the 800 x 600 mode";
  p.has_mode_29h = true;
  return p;
}

}  // namespace pc
