// The DOS runtime services the program uses, on the installed machine.
#pragma once

#include <cstddef>

#include "platform/machine.h"

namespace pc::dos {

void putch(int c);  // one byte to standard output
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
int printf(const char* format, ...);  // formatted print to standard output, no buffering
void error_message(const char* text);  // a line to standard error
int getch();                           // one key, no echo; extended keys as 0 then scan code
void* malloc(std::size_t bytes);       // from the bounded heap; nullptr when it does not fit
void free(void* p);
void sound(unsigned hz);  // speaker on at hz
void nosound();
void delay(unsigned ms);
[[noreturn]] void exit(int status);

}  // namespace pc::dos
