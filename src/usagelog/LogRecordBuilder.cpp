/*
 * Builds the JSON records of the usage log. A record starts as either a Visit or an Event, and
 * AppendTail then adds the members common to both. Record is an ordered JSON type, so the order of
 * the assignments is the order of the output.
 */
#include "usagelog/LogRecordBuilder.h"

#include "platform/device/DeviceInfo.h"
#include "usagelog/LogTime.h"

namespace tobbel {

LogRecordBuilder::Record LogRecordBuilder::Visit(const DeviceInfo& device) {
  Record record = Record::object();
  record["log_type"] = "visite";
  record["channel"] = device.OperatingSystem();
  record["project"] = "morvathen";
  record["tvType"] = device.OperatingSystem();
  record["version"] = device.VersionName();
  record["deviceModle"] = device.DeviceModel();
  record["deviceName"] = device.DeviceName();
  record["deviceType"] = device.DeviceType();
  // Numbers go through to_string because each member has to be a JSON string; 4096 is written as
  // "4096".
  record["systemMemorySize"] = std::to_string(device.SystemMemoryMB());
  record["processorCount"] = std::to_string(device.ProcessorCount());
  record["processorType"] = device.ProcessorType();
  record["processorFrequency"] = std::to_string(device.ProcessorFrequencyMHz());
  record["graphicsMemorySize"] = std::to_string(device.GraphicsMemoryMB());
  record["graphicsDeviceName"] = device.GraphicsDeviceName();
  // A screen 1920 wide and 1080 high gives "1920*1080".
  record["screenWH"] =
      std::to_string(device.ScreenWidth()) + "*" + std::to_string(device.ScreenHeight());
  return record;
}

LogRecordBuilder::Record LogRecordBuilder::Event(const std::vector<LogValue>& para) {
  const auto text = [&para](std::size_t i) { return i < para.size() ? para[i].Text() : ""; };
  Record record = Record::object();
  record["log_type"] = "event";
  // Every caller passes at least the id; a record without one still goes out, with "".
  record["eventId"] = text(0);
  record["module"] = text(1);
  record["info"] = text(2);
  return record;
}

// Call this after Visit or Event has filled the record: new keys are appended, so an earlier call
// would put these members in front.
void LogRecordBuilder::AppendTail(Record& record, const std::string& mac,
                                  const std::string& timestamp, const LocalDateTime& time) {
  record["mac"] = mac;
  record["timestamp"] = timestamp;
  record["time"] = LogTime::Format(time);
  record["userId"] = "";
}

}  // namespace tobbel
