/*
 * Takes sizes with the guard macro defined ahead of machine.h; the #ifndef avoids redefining one
 * the build sets.
 */
#ifndef OSSENDRA_VIDEO_GUARD
#define OSSENDRA_VIDEO_GUARD
#endif
#include "platform/machine.h"
#include "tests/platform/layout/layout.h"

layout_probe::Layout layout_probe::with_video_guard() {
  return {sizeof(pc::Machine),        alignof(pc::Machine),     sizeof(pc::PlanarAdapter),
          alignof(pc::PlanarAdapter), sizeof(pc::HerculesCard), alignof(pc::HerculesCard)};
}
