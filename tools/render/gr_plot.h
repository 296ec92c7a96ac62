// The gain-reduction picture: input and output level over time in the upper
// panel, the meter's gain reduction below, as a PNG.
#pragma once

#include <string>
#include <vector>

#include "tools/render/render_stats.h"

namespace qvrender {

constexpr int kPlotWidth = 1200;
constexpr int kPlotHeight = 600;

// False (with a reason) if the file cannot be written.
bool writeGainReductionPlot(const std::string& path, const std::vector<TracePoint>& points, double durationSeconds,
                            const std::string& title, std::string& error);

}  // namespace qvrender
