// The hot access paths of the modelled hardware are forced inline into the
// raster routines, so that a register write or a byte access costs a few
// instructions rather than a call.
#pragma once

#if defined(__GNUC__)
#define PC_HOT inline __attribute__((always_inline))
#else
#define PC_HOT inline
#endif
