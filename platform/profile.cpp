#include "platform/profile.h"

namespace pc {

static constexpr Profile kProfiles[] = {
    {"vga", Adapter::kVga, false, false, 0x08},
    {"vga-mono", Adapter::kVga, true, false, 0x07},
    {"ega", Adapter::kEga, false, false, 0x04},
    {"ega-mono", Adapter::kEga, true, false, 0x05},
    {"hercules", Adapter::kHercules, true, false, 0x01},
    {"none", Adapter::kCga, false, false, 0x02},
};

std::optional<Profile> profile_by_name(std::string_view name) {
  for (const Profile& p : kProfiles)
    if (p.name == name) return p;
  return std::nullopt;
}

Profile vga_profile() { return kProfiles[0]; }

Profile svga_profile() {
  Profile p = kProfiles[0];
  p.name = "svga";
  p.has_mode_29h = true;
  return p;
}

}  // namespace pc
