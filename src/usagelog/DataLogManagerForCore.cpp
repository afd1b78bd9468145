/*
 * Turns log calls into JSON posts. The public SendMsm stamps the time, then either queues the
 * record while isLock is set or passes it to the private overload, which builds, serializes and
 * posts it. Unlocking drains the queue through that same overload, so queued and immediate records
 * are built alike. The mac and timestamp members are shared between records: a visit fills them
 * and events only read them, so events sent before the first visit normally carry both as empty
 * strings.
 */
#include "usagelog/DataLogManagerForCore.h"

#include "app/Singletons.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/resource/TextExcerpt.h"
#include "platform/services/HttpClient.h"
#include "usagelog/LogRecordBuilder.h"
#include "usagelog/LogTime.h"

namespace tobbel {

DataLogManagerForCore& DataLogManagerForCore::Ins() {
  return Singletons::Of<DataLogManagerForCore>();
}

DataLogManagerForCore::DataLogManagerForCore() : DataLogManagerForCore(HttpClient::Shared()) {}

// The default member initializers run before this body, so the addresses are built from the
// default hosts and ports.
DataLogManagerForCore::DataLogManagerForCore(HttpClient& http) : http_(http) {
  UpdateAddresses();
}

void DataLogManagerForCore::SendMsm(DATALOG_MSM_FOR_CORE msm, std::vector<LogValue> para) {
  const LocalDateTime now = LogTime::Now();
  if (isLock) {
    // A player who never agrees must not make the queue grow for as long as the game runs.
    if (ListTask.size() >= kMaxQueued) {
      if (!dropping_) {
        Log::Debug("usage log: " + std::to_string(kMaxQueued) +
                   " records wait for the privacy consent; dropping the oldest from now on");
      }
      // Stays set for the life of the instance, so the message appears once. Popping one record
      // before pushing one holds the queue at kMaxQueued.
      dropping_ = true;
      ListTask.pop_front();
    }
    ListTask.push_back({msm, std::move(para), now});
    return;
  }
  SendMsm(msm, now, para);
}

void DataLogManagerForCore::IsLock(bool value) {
  isLock = value;
  if (!isLock) SentList();
}

void DataLogManagerForCore::SentList() {
  while (!ListTask.empty()) {
    // Moved out before the pop, because pop_front destroys the front element and a reference to it
    // would dangle.
    const SendTaskForCore task = std::move(ListTask.front());
    ListTask.pop_front();
    SendMsm(task.msm, task.time, task.para);
  }
}

void DataLogManagerForCore::SendMsm(DATALOG_MSM_FOR_CORE msm, const LocalDateTime& time,
                                    const std::vector<LogValue>& para) {
  LogRecordBuilder::Record record;
  switch (msm) {
    case DATALOG_MSM_FOR_CORE::APP_VISIT:
      // Read at sending, unlike the time argument: a visit logged at 10:00:00 and released at
      // 10:05:00 gets a timestamp 300 seconds later than its own time.
      timestamp = std::to_string(LogTime::SecondsSinceYearOne(LogTime::Now()));
      mac = GetMacAddress();
      record = LogRecordBuilder::Visit(device_ != nullptr ? *device_ : DeviceInfo::Shared());
      break;
    case DATALOG_MSM_FOR_CORE::EVENT:
      record = LogRecordBuilder::Event(para);
      break;
    default:
      return;
  }
  LogRecordBuilder::AppendTail(record, mac, timestamp, time);
  // UTF-8 without a byte-order mark and without spaces; a malformed byte in a device text
  // becomes U+FFFD instead of losing the record.
  const std::string json = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (isTestLocal) {
    Log::Debug("Http Post: " + json);
    return;
  }
  // No retry: a lost record costs only the log line.
  http_.Post(serverAdress_, json, {kContentType}, &DataLogManagerForCore::OnComplete,
             kPostTimeLimit);
}

void DataLogManagerForCore::OnComplete(const HttpResult& result) {
  // The error may quote the server's reply: short and escaped.
  if (!result.success) Log::Debug("End Http Post Error: " + TextExcerpt::Of(result.error, 200));
}

void DataLogManagerForCore::UpdateServerInfo() {
  http_.Post(
      serverAdressUpdate_, "", {kContentType}, [](const HttpResult&) {}, kPostTimeLimit);
}

std::string DataLogManagerForCore::GetMacAddress() const {
  for (const NetworkInterface& i : interfaces_()) {
    // List order decides. An interface with an address that comes before en0 wins, while an en0
    // without one ends the search with "" even if a later interface has an address.
    if (i.name == "en0" || !i.hardwareAddress.empty()) return i.hardwareAddress;
  }
  return "";
}

void DataLogManagerForCore::SetServerHosts(std::string server, std::string updateInfoHost) {
  server_ = std::move(server);
  updateInfoHost_ = std::move(updateInfoHost);
  UpdateAddresses();
}

void DataLogManagerForCore::SetServerPorts(int logPort, int updateInfoPort) {
  logPort_ = logPort;
  updateInfoPort_ = updateInfoPort;
  UpdateAddresses();
}

// The addresses are stored rather than built per post, so any change to a host or port must be
// followed by this call.
void DataLogManagerForCore::UpdateAddresses() {
  serverAdress_ = "http://" + server_ + ":" + std::to_string(logPort_) + "/logServer/log/ai/Tobbel";
  serverAdressUpdate_ = "http://" + updateInfoHost_ + ":" + std::to_string(updateInfoPort_) +
                        "/logServer/log/ai/UpdateInfo";
}

}  // namespace tobbel
