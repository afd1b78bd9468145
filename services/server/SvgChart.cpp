#include "SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HtmlText.h"

namespace tobbel::server {

namespace {

std::string Number(double value) {
  char text[32];
  if (value == std::floor(value))
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

SvgChart& SvgChart::Add(std::string label, double value) {
  bars_.push_back({std::move(label), value});
  return *this;
}

std::string SvgChart::Svg() const {
  // kRight: room for the last label, which is centred under its bar.
  constexpr double kWidth = 640, kHeight = 200, kLeft = 36, kRight = 16, kBottom = 36, kTop = 12;
  const double plotHeight = kHeight - kBottom - kTop;
  double top = 1;
  for (const Bar& bar : bars_)
    top = std::max(top, bar.value);
  // A round top for the scale: 1, 2 or 5 times a power of ten.
  const double power = std::pow(10.0, std::floor(std::log10(top)));
  for (const double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= top) {
      top = step * power;
      break;
    }
  // Counts have no halves: the middle line is a whole number, or there is none.
  const bool middle = !whole_ || std::fmod(top, 2.0) == 0.0;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(kWidth) +
                    " " + Number(kHeight) + "\" role=\"img\" aria-label=\"" + HtmlText(title_) +
                    "\" class=\"chart\">";
  svg += "<title>" + HtmlText(title_) + "</title>";
  for (int i = 0; i <= 2; ++i) {
    if (i == 1 && !middle) continue;
    const double y = kTop + plotHeight * (1 - i / 2.0);
    svg += "<line x1=\"" + Number(kLeft) + "\" x2=\"" + Number(kWidth - kRight) + "\" y1=\"" +
           Number(y) + "\" y2=\"" + Number(y) + "\" stroke=\"#ddd\"/>";
    svg += "<text x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(y + 4) +
           "\" text-anchor=\"end\" font-size=\"11\" fill=\"#555\">" + Number(top * i / 2.0) +
           "</text>";
  }
  if (bars_.empty()) {
    svg += "<text x=\"" + Number(kWidth / 2) + "\" y=\"" + Number(kTop + plotHeight / 2) +
           "\" text-anchor=\"middle\" font-size=\"14\" fill=\"#888\">还没有数据</text>";
  }
  const double slot =
      (kWidth - kLeft - kRight) / static_cast<double>(std::max<std::size_t>(bars_.size(), 1));
  // Labels thin out so that they never overlap (about 40 units each).
  const std::size_t every =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(40 / slot)));
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const Bar& bar = bars_[i];
    const double h = plotHeight * bar.value / top;
    const double x = kLeft + slot * static_cast<double>(i) + slot * 0.15;
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(kTop + plotHeight - h) + "\" width=\"" +
           Number(slot * 0.7) + "\" height=\"" + Number(h) + "\" fill=\"#3b8ed0\"><title>" +
           HtmlText(bar.label) + ": " + Number(bar.value) + " " + HtmlText(unit_) +
           "</title></rect>";
    // Thinned from the end: the latest bar (today) always has its label.
    if ((bars_.size() - 1 - i) % every == 0)
      svg += "<text x=\"" + Number(x + slot * 0.35) + "\" y=\"" + Number(kHeight - kBottom + 16) +
             "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#333\">" + HtmlText(bar.label) +
             "</text>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace tobbel::server
