/*
 * Writes the HTML of the progress pages as strings: the device list, one device, the question
 * before deleting, and the sign-in form. Each public page function builds its body piece by piece
 * and ends in Page, which puts the shared head before it and the closing tags after it. The
 * functions keep no state and read no store; the caller passes in the devices, the progress and
 * the page numbers. Forms post to paths carrying the device id, so those paths must match the ones
 * the server answers.
 */
#include "ProgressPage.h"

#include <algorithm>

#include "HtmlText.h"
#include "SvgChart.h"

namespace tobbel::server {

namespace {

// Ends with the body element open; Page closes it. The class names used in the markup below get
// their styles here.
constexpr const char* kHead =
    "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<title>Tobbel 学习进度</title><style>"
    "body{font-family:'WenQuanYi Micro Hei',sans-serif;margin:0 auto;max-width:60em;"
    "padding:1em;color:#222;background:#fafafa}"
    "section{background:#fff;border:1px solid #ddd;border-radius:8px;padding:1em;margin:1em 0}"
    "table{border-collapse:collapse;width:100%}th,td{border-bottom:1px solid #eee;"
    "padding:.3em .5em;text-align:right}th:first-child,td:first-child{text-align:left}"
    ".chart{width:100%;max-width:640px;height:auto}.facts{color:#666}"
    "form.inline{display:inline}.wide{overflow-x:auto}th,td:first-child{white-space:nowrap}"
    "dl.columns{color:#444;font-size:.9em}dl.columns dt{font-weight:bold;float:left;"
    "clear:left;margin-right:.5em}dl.columns dd{margin:0 0 .2em 0}"
    "button.danger{color:#fff;background:#b00;border:0;border-radius:4px;padding:.4em .8em}"
    "@media (max-width:600px){body{padding:.5em}section{padding:.6em}"
    "th,td{padding:.3em .3em;font-size:.9em}}</style></head><body>";

// What each column of a device's days means, one line each, under its table.
constexpr const char* kColumns =
    "<dl class=\"columns\">"
    "<dt>日期</dt><dd>孩子玩的那一天（设备上的日期）。</dd>"
    "<dt>游戏时间</dt><dd>这一天游戏开着的时间。</dd>"
    "<dt>开始关卡</dt><dd>这一天开始玩一关的次数（同一关玩几次就算几次）。</dd>"
    "<dt>过关</dt><dd>打败最后的怪物、赢下一关的次数。</dd>"
    "<dt>失败</dt><dd>一关里的心全丢了、没有过关的次数（中途换一关或从头开始不算）。"
    "旧版游戏不报告这个，就算一关没有赢就重新开始的次数。</dd>"
    "<dt>点亮星星</dt><dd>这一天过关后在关卡地图上新点亮的星星，和孩子在地图上看到的一样。"
    "每一关要点满规定的星星才进入下一关；一次过关得到的星星比这一关还缺的多，多出来的不算。"
    "显示“—”的日子用的是旧版游戏，它不报告地图上点亮了几颗。</dd>"
    "<dt>最高关卡</dt><dd>这一天玩到的最高一关。</dd>"
    "<dt>动作次数</dt><dd>孩子在关卡里用身体做出的动作（上、下、左、右）的次数。</dd>"
    "</dl>";

std::string Page(const std::string& body) {
  return kHead + body + "</body></html>";
}

}  // namespace

// Cuts off rather than rounds, and drops the seconds from one hour on: 59 gives "59 秒", 725 gives
// "12 分 5 秒", 3725 gives "1 小时 2 分".
std::string ProgressPage::Duration(long long seconds) {
  if (seconds < 60) return std::to_string(seconds) + " 秒";
  if (seconds < 3600)
    return std::to_string(seconds / 60) + " 分 " + std::to_string(seconds % 60) + " 秒";
  return std::to_string(seconds / 3600) + " 小时 " + std::to_string(seconds % 3600 / 60) + " 分";
}

// An empty level becomes a dash, and one with any character other than a digit comes back
// unchanged, so the result may hold text from a record. Digits lose their leading zeros as text,
// without a conversion to a number, so a long one cannot overflow.
std::string ProgressPage::LevelName(const std::string& level) {
  if (level.empty()) return "—";
  const bool digits =
      std::all_of(level.begin(), level.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return level;
  // A level of zeros alone has no first other digit: npos then stands for "0", where substr would
  // throw.
  const std::size_t first = level.find_first_not_of('0');
  return "第 " + (first == std::string::npos ? std::string("0") : level.substr(first)) + " 关";
}

namespace {

std::string SignOut(bool signedIn) {
  return signedIn ? "<form method=\"post\" action=\"/logout\" class=\"inline\"><button>退出登录"
                    "</button></form>"
                  : "";
}

}  // namespace

std::string ProgressPage::ListHtml(const std::vector<Device>& devices, long long page,
                                   long long pages, long long total, bool signedIn) {
  std::string body = "<h1>Tobbel 学习进度</h1>" + SignOut(signedIn);
  // Decided by the total and not by the devices passed in, so an empty page of a list that has
  // devices does not claim there are none.
  if (total == 0) {
    body += "<p>还没有设备发来记录。孩子同意隐私条款并开始玩以后，这里会显示每台设备的进度。</p>";
    return Page(body);
  }
  body +=
      "<p class=\"facts\">共 " + std::to_string(total) + " 台设备。点设备名称看它每天的进度。</p>";
  body +=
      "<table><thead><tr><th>设备</th><th>型号</th><th>最后一次玩</th><th>记录</th></tr></thead>"
      "<tbody>";
  for (const Device& device : devices) {
    const std::string id = std::to_string(device.id);
    // The name and the model are text from outside, so they go through HtmlText before they join
    // the markup. The first ten characters of lastTime are its yyyy-MM-dd part; an empty one shows
    // a dash.
    body += "<tr><td><a href=\"/?device=" + id + "\">" + HtmlText(device.DisplayName()) +
            "</a></td><td>" + HtmlText(device.model.empty() ? "未知" : device.model) + "</td><td>" +
            HtmlText(device.lastTime.empty() ? "—" : device.lastTime.substr(0, 10)) + "</td><td>" +
            std::to_string(device.records) + "</td></tr>";
  }
  body += "</tbody></table>";
  // A single page needs no links. Otherwise the first page leaves out the link back and the last
  // page the link onward. The page number is used as passed in, so the caller must keep it between
  // 1 and pages.
  if (pages > 1) {
    body += "<p class=\"pages\">";
    if (page > 1) body += "<a href=\"/?page=" + std::to_string(page - 1) + "\">上一页</a> ";
    body += "第 " + std::to_string(page) + " 页，共 " + std::to_string(pages) + " 页";
    if (page < pages) body += " <a href=\"/?page=" + std::to_string(page + 1) + "\">下一页</a>";
    body += "</p>";
  }
  return Page(body);
}

std::string ProgressPage::DeviceHtml(const Device& device, const DeviceProgress& progress,
                                     const std::string& today, bool signedIn, bool withList) {
  std::string body = "<h1>Tobbel 学习进度</h1>" + SignOut(signedIn);
  if (withList) body += "<p><a href=\"/\">← 全部设备</a></p>";
  const std::string id = std::to_string(device.id);
  body += "<section id=\"device-" + id + "\"><h2>" + HtmlText(device.DisplayName()) + "</h2>";
  body += "<p class=\"facts\">型号：" + HtmlText(device.model.empty() ? "未知" : device.model) +
          " · 硬件地址：" + HtmlText(device.mac.empty() ? "未知" : device.mac) + " · 共 " +
          std::to_string(device.records) + " 条记录</p>";
  // The field holds givenName, not DisplayName: a device without a given name shows an empty
  // field, and saving it untouched does not turn the model and address into a given name. The
  // maxlength is a limit in the browser, so the server cannot count on it.
  body += "<form method=\"post\" action=\"/devices/" + id +
          "/name\" class=\"inline\"><label>设备名称 <input name=\"name\" maxlength=\"60\" "
          "value=\"" +
          HtmlText(device.givenName) + "\"></label> <button>保存名称</button></form>";
  const auto& days = progress.Days();
  body += "<h3>每天的进度</h3>";
  if (days.empty()) {
    body += "<p>还没有玩过的日子。</p>";
  } else {
    // Told to the reader only when days are left out: 100 days show no such line, 101 do.
    if (days.size() > kDaysShown)
      body += "<p class=\"facts\">只列出最近 " + std::to_string(kDaysShown) + " 天（共 " +
              std::to_string(days.size()) + " 天）。</p>";
    body +=
        "<div class=\"wide\"><table><thead><tr><th>日期</th><th>游戏时间</th><th>开始关卡</th>"
        "<th>过关</th><th>失败</th><th>点亮星星</th><th>最高关卡</th><th>动作次数</th></tr></thead>"
        "<tbody>";
    std::size_t shown = 0;
    // Walks from the back so that the latest day comes first, and stops at kDaysShown or at the
    // oldest day, whichever comes first.
    for (auto it = days.rbegin(); it != days.rend() && shown < kDaysShown; ++it, ++shown) {
      body += "<tr><td>" + HtmlText(it->date) + "</td><td>" + Duration(it->playSeconds) +
              "</td><td>" + std::to_string(it->levelsStarted) + "</td><td>" +
              std::to_string(it->levelsWon) + "</td><td>" + std::to_string(it->levelsFailed) +
              "</td><td>" + (it->mapStars ? std::to_string(*it->mapStars) : "—") + "</td><td>" +
              HtmlText(LevelName(it->highestLevel)) + "</td><td>" + std::to_string(it->moves) +
              "</td></tr>";
    }
    body += "</tbody></table></div>";
    body += kColumns;
  }
  // The charts are drawn even when the table has no days, and they take their figures from the
  // whole progress, not from the rows shown above.
  SvgChart won("近 30 天每天过关数", "关");
  won.Whole();
  // Leaves MM-dd of a yyyy-MM-dd date as the label. The date must have at least five characters,
  // or substr throws.
  for (const auto& [date, count] : progress.WonLast30Days(today))
    won.Add(date.substr(5), count);
  body += "<h3>近 30 天每天过关数</h3>" + won.Svg();
  SvgChart perLevel("每关平均用时（秒）", "秒");
  for (const auto& level : progress.TimePerLevel())
    perLevel.Add(LevelName(level.level), level.averageSeconds);
  body += "<h3>每关平均用时（秒）</h3>" + perLevel.Svg();
  // This form sends no confirm field. DeleteHtml posts to the same path with confirm set to yes,
  // which is how the handler can tell the first press from the confirmed one.
  body += "<h3>删除记录</h3><form method=\"post\" action=\"/devices/" + id +
          "/delete\"><button class=\"danger\">删除这台设备的记录…</button></form>";
  body += "</section>";
  return Page(body);
}

// Deletes nothing itself: the button posts the confirmation, and the link beside it goes back to
// the device's page with a plain GET.
std::string ProgressPage::DeleteHtml(const Device& device) {
  const std::string id = std::to_string(device.id);
  std::string body = "<h1>Tobbel 学习进度</h1><section><h2>删除 " + HtmlText(device.DisplayName()) +
                     " 的记录？</h2>";
  body += "<p>这台设备的全部 " + std::to_string(device.records) +
          " 条记录会从这台服务器上删除，不能恢复。设备以后再发来的记录会重新出现。</p>";
  body += "<form method=\"post\" action=\"/devices/" + id +
          "/delete\" class=\"inline\"><input type=\"hidden\" name=\"confirm\" value=\"yes\">"
          "<button class=\"danger\">确定删除</button></form> <a href=\"/?device=" +
          id + "\">不删除，返回</a></section>";
  return Page(body);
}

// Takes no text from the request, just whether the last try failed, so a mistyped password is not
// written back into the page.
std::string ProgressPage::LoginHtml(bool wrong) {
  std::string body = "<h1>Tobbel 学习进度</h1><section><p>这里是孩子的学习记录，请输入密码。</p>";
  if (wrong) body += "<p role=\"alert\" style=\"color:#b00\">密码不对，请再试一次。</p>";
  body +=
      "<form method=\"post\" action=\"/login\"><label>密码 <input type=\"password\" "
      "name=\"password\" autocomplete=\"current-password\" autofocus></label> "
      "<button>登录</button></form></section>";
  return Page(body);
}

}  // namespace tobbel::server
