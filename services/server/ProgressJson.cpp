/*
 * Turns devices and one device's progress into JSON for programs. Devices gives a plain array;
 * Days picks one page of days and adds the two chart series, which cover the same span whatever
 * page is asked for. Both build the device part through DeviceJson, so a device looks the same in
 * either answer. No state is kept between calls, and ordered_json writes the members in the order
 * given here.
 */
#include "ProgressJson.h"

#include <algorithm>

namespace tobbel::server {

namespace {

nlohmann::ordered_json DeviceJson(const Device& device) {
  return {{"id", device.id},
          {"name", device.DisplayName()},
          {"givenName", device.givenName},
          {"model", device.model},
          {"mac", device.mac},
          {"records", device.records},
          {"lastTime", device.lastTime}};
}

}  // namespace

nlohmann::ordered_json ProgressJson::Devices(const std::vector<Device>& devices) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Device& device : devices)
    list.push_back(DeviceJson(device));
  return list;
}

nlohmann::ordered_json ProgressJson::Days(const Device& device, const DeviceProgress& progress,
                                          const std::string& today, long long page) {
  const auto& all = progress.Days();
  // Rounds up, so 250 days make (250 + 99) / 100 = 3 pages. No days still make 1 page, which keeps
  // the clamp's bounds in order.
  const auto pages = static_cast<long long>(
      std::max<std::size_t>(1, (all.size() + kDaysPerPage - 1) / kDaysPerPage));
  page = std::clamp(page, 1LL, pages);
  // Pages count back from the latest day. With 250 days, page 1 covers indexes 150 to 249 and page
  // 3 covers 0 to 49. Both min calls stop the unsigned subtractions from wrapping below zero.
  const std::size_t end =
      all.size() - std::min(all.size(), static_cast<std::size_t>(page - 1) * kDaysPerPage);
  const std::size_t begin = end - std::min(end, kDaysPerPage);
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  for (std::size_t i = begin; i < end; ++i) {
    const auto& day = all[i];
    // A day without mapStars gets null, so a reader can tell "not reported" from 0.
    days.push_back({{"date", day.date},
                    {"playSeconds", day.playSeconds},
                    {"levelsStarted", day.levelsStarted},
                    {"levelsWon", day.levelsWon},
                    {"levelsFailed", day.levelsFailed},
                    {"mapStars", day.mapStars ? nlohmann::ordered_json(*day.mapStars)
                                              : nlohmann::ordered_json(nullptr)},
                    {"highestLevel", day.highestLevel},
                    {"moves", day.moves}});
  }
  nlohmann::ordered_json won = nlohmann::ordered_json::array();
  for (const auto& [date, count] : progress.WonLast30Days(today))
    won.push_back({{"date", date}, {"levelsWon", count}});
  nlohmann::ordered_json perLevel = nlohmann::ordered_json::array();
  for (const auto& level : progress.TimePerLevel())
    perLevel.push_back(
        {{"level", level.level}, {"averageSeconds", level.averageSeconds}, {"wins", level.wins}});
  return {{"device", DeviceJson(device)},
          {"page", page},
          {"pages", pages},
          {"days", days},
          {"wonLast30Days", won},
          {"timePerLevel", perLevel}};
}

}  // namespace tobbel::server
