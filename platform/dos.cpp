/*
 * Forwards DOS-style runtime calls to the installed machine, so console output, heap, sound,
 * delays and exit all act on that machine.
 */
#include "platform/dos.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace pc::dos {

void putch(int c) {
  char b = static_cast<char>(c);
  machine().write_stdout(std::string_view(&b, 1));
}

// Measures the output first, then formats into a buffer of that size. Each pass consumes its
// argument list, hence the copy. Empty or failed formatting writes nothing.
int printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    // The extra byte takes the NUL, which is not written out.
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, ap);
    machine().write_stdout(std::string_view(text.data(), static_cast<std::size_t>(n)));
  }
  va_end(ap);
  return n;
}

void error_message(const char* text) {
  std::string_view t(text);
  machine().write_stderr(t);
}

int getch() { return machine().getch(); }
void* malloc(std::size_t bytes) { return machine().heap().allocate(bytes); }
void free(void* p) { machine().heap().release(p); }
void sound(unsigned hz) { machine().sound(hz); }
void nosound() { machine().nosound(); }
void delay(unsigned ms) { machine().delay_ms(ms); }
void exit(int status) { machine().exit(status); }

}  // namespace pc::dos
