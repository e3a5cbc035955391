/*
 * Builds an empty per-test directory, keeping concurrent test processes apart by pid.
 */
#include "tests/support/test_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

std::filesystem::path fresh_test_directory(const std::string& what) {
  namespace fs = std::filesystem;
  // current_test_info() is null outside a running test, so call this only from within one.
  fs::path dir = fs::temp_directory_path() / ("ossendra-" + what + "-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace testing_support
