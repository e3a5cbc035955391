// No build option changes the layout of a type in an installed header: a
// program compiled without the sanitized builds' video guard and a library
// built with it (or the other way round) agree on every size.
#include <gtest/gtest.h>

#include "tests/platform/layout/layout.h"

namespace {

TEST(TypeLayout, TheVideoGuardLeavesThePcModelsTypesAsTheyAre) {
  const layout_probe::Layout with = layout_probe::with_video_guard(), without = layout_probe::without_video_guard();
  EXPECT_EQ(with.machine_size, without.machine_size);
  EXPECT_EQ(with.machine_align, without.machine_align);
  EXPECT_EQ(with.planar_size, without.planar_size);
  EXPECT_EQ(with.planar_align, without.planar_align);
  EXPECT_EQ(with.hercules_size, without.hercules_size);
  EXPECT_EQ(with.hercules_align, without.hercules_align);
}

}  // namespace
