/*
 * Clears any command-line guard macro before machine.h is read, then measures in Layout's
 * positional member order.
 */
#undef OSSENDRA_VIDEO_GUARD
#include "platform/machine.h"
#include "tests/platform/layout/layout.h"

layout_probe::Layout layout_probe::without_video_guard() {
  return {sizeof(pc::Machine),        alignof(pc::Machine),     sizeof(pc::PlanarAdapter),
          alignof(pc::PlanarAdapter), sizeof(pc::HerculesCard), alignof(pc::HerculesCard)};
}
