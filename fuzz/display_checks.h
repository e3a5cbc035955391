// The display fuzzer's checks of the shown picture and of the row table.
// They live in their own file, built without comparison tracing: their
// branches are the checks', not the library's, and traced they took about
// a twentieth of every run (see docs/performance.md).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace display_checks {

[[noreturn]] void fail(const char* what);

// Whether byte address a is part of the shown picture of the current grid.
bool shown(uint32_t a);

// The rows past the grid a call may span and still stay out of sight: on
// Hercules all of the table's (page 1 starts again at its top both ways),
// on the planar adapters those the plane holds whole one after the other
// (all but on 800 x 600; the table check covers each row on its own).
int hidden_rows_end();

// Every row of the table past the grid lies out of sight.
void check_row_table();

// A copy of the shown picture of the current grid.
class Picture {
 public:
  void take(const pc::Machine& m);
  // Whether the shown picture of the current grid is still the copy.
  bool unchanged(const pc::Machine& m) const;

 private:
  bool hercules_ = false;
  std::size_t width_ = 0, height_ = 0;
  std::vector<uint32_t> planar_;
  std::vector<uint8_t> herc_;
};

}  // namespace display_checks
