// A plot of measured time against work size, drawn with the library itself
// on a modelled VGA screen and saved as a PNG.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct PlotPoint {
  double work;   // x: keys, sessions, ... (drawn on a log scale)
  double value;  // y: time per unit of work
};

// Draws the points joined by lines, x on a log10 scale, y from 0 to a little
// above the largest value; returns an error message, empty on success.
std::string write_plot(const std::string& path, const std::string& title, const std::string& x_label,
                       const std::string& y_label, const std::vector<PlotPoint>& points);

}  // namespace bench
