// Golden images: exact comparison of decoded pixels against a PNG under
// tests/golden/. On a mismatch the actual picture and a diff picture are
// written beside the golden and the test fails; a missing golden fails too.
// tools/regenerate-goldens.sh writes them anew, on purpose only.
#pragma once

#include <string>

#include "frontends/common/png_io.h"

namespace testing_support {

// Golden file path for a name (tests/golden/NAME.png).
std::string golden_path(const std::string& name);

// An empty string when `actual` matches the golden pixel for pixel,
// otherwise a description (size, differing pixel count, first difference).
std::string compare_with_golden(const std::string& name, const png_io::Image& actual);
// The same against a golden at any path (PATH.png; actual and diff beside it).
std::string compare_with_golden_file(const std::string& path, const png_io::Image& actual);

}  // namespace testing_support

#define EXPECT_MATCHES_GOLDEN(name, image)                                             \
  do {                                                                                 \
    std::string golden_failure_ = ::testing_support::compare_with_golden(name, image); \
    EXPECT_TRUE(golden_failure_.empty()) << golden_failure_;                           \
  } while (0)
