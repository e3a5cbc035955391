// Integer types of the library's interface: the 16-bit words of the
// original machine, so that overflow and sign behave as they did there.
#pragma once

#include <cstdint>

using i16 = int16_t;
using u16 = uint16_t;
