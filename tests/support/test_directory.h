// A directory of the running test's own, for the files a test writes.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// <temp>/ossendra-<what>-<pid>-<test name>, fresh and empty (whatever an
// earlier process of the same pid left there is removed first).
std::filesystem::path fresh_test_directory(const std::string& what);

}  // namespace testing_support
