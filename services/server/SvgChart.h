#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tobbel::server {

// A bar chart drawn as inline SVG by the server, so the page needs no script and no network.
class SvgChart {
 public:
  struct Bar {
    std::string label;  // under the bar (thinned out when there is no room; the last is kept)
    double value = 0;
  };

  // title: the chart's accessible name; unit: written after each value in the bar's tooltip.
  SvgChart(std::string title, std::string unit)
      : title_(std::move(title)), unit_(std::move(unit)) {}
  SvgChart& Add(std::string label, double value);
  // The values are counts: the axis steps in whole numbers.
  SvgChart& Whole() {
    whole_ = true;
    return *this;
  }

  [[nodiscard]] std::string Svg() const;

 private:
  std::string title_;
  std::string unit_;
  std::vector<Bar> bars_;
  bool whole_ = false;
};

}  // namespace tobbel::server
