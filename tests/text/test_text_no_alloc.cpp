// The text path allocates nothing: neither from the host (global operator
// new is counted in this test program) nor from the modelled DOS heap. Only
// enlarged text takes scratch bitmaps from the DOS heap, and gives them back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/text_fixture.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// The replacements pair malloc with free themselves, which GCC's pairing
// check cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class NoAllocation : public testing_support::TextTest {
 protected:
  void SetUp() override { ASSERT_EQ(INIT_MODE(0), 0); }
};

TEST_F(NoAllocation, TextPath) {
  const char* page = "가나다라 마바사 각난닫랄 맘밥삿앙 ABC ♣ 뷁쉛 ‼ 의희"_jh;
  std::size_t blocks = machine().heap().blocks(), in_use = machine().heap().in_use();
  // The counter sees allocations at all.
  counting = true;
  int* volatile probe = new int(1);
  delete probe;
  counting = false;
  ASSERT_EQ(allocations, 1);
  allocations = 0;

  counting = true;
  for (i16 y = 0; y < 58; y += 2) {
    HE_OUTS(0, y, 15, page);
    ENG_OUTS(0, y, 15, "plain English");
    ENG_OUT(70, y, 15, 'x');
    HE_OUTS_BK(40, y, 1, 14, page);
    ENG_OUTS_BK(40, y, 1, 14, "abc");
    HE_OUTS_F(0, y, 14, "%-8s%d", "이름"_jh, y);
    ENG_OUTS_F(0, y, 14, "%2s", "A");
    HE_OUTS_LEN(10, y, 14, 12, page);
    ENG_OUTS_LEN(10, y, 14, 12, "field");
    HE_OUTS_ATTR(0, y, 0x3F, 13, page);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(machine().heap().blocks(), blocks);
  EXPECT_EQ(machine().heap().in_use(), in_use);

  // Enlarged text: one scratch bitmap per glyph from the modelled heap
  // (which keeps its blocks in host memory), always released.
  EXPECT_EQ(HE_OUTS_SIZE_XY(0, 0, 2, 3, 10, "가A"_jh), 0);
  EXPECT_EQ(machine().heap().blocks(), blocks);
  EXPECT_EQ(machine().heap().in_use(), in_use);
  EXPECT_EQ(hgl::sized_text.image, nullptr);
}

}  // namespace
