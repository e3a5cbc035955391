// The sizes and alignments of the PC model's types as one translation unit
// sees them, for comparing builds that define different options.
#pragma once

#include <cstddef>

namespace layout_probe {

struct Layout {
  std::size_t machine_size, machine_align, planar_size, planar_align, hercules_size, hercules_align;
  bool operator==(const Layout&) const = default;
};

// Seen with OSSENDRA_VIDEO_GUARD defined, as the sanitized builds define it.
Layout with_video_guard();
// Seen without it, as a program compiled against an installed library is.
Layout without_video_guard();

}  // namespace layout_probe
