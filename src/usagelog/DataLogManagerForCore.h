#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/ClockSource.h"
#include "platform/device/NetworkInterfaces.h"
#include "usagelog/DATALOG_MSM_FOR_CORE.h"
#include "usagelog/LogValue.h"
#include "usagelog/SendTaskForCore.h"

namespace tobbel {

class DeviceInfo;
class HttpClient;
struct HttpResult;

// Posts the usage log: one visit record per run and event records at the milestones of a run,
// each a flat JSON object of strings sent by one HTTP POST whose answer is not used. Until the
// privacy gate is passed the log is locked and records wait in memory, oldest first; unlocking
// sends them all at once, each with the time it was logged. A failed upload is only written to
// the debug log and the record is dropped.
//
// Main thread only: logging, the lock, the queue and the upload completions all run there.
class DataLogManagerForCore {
 public:
  // The game's instance, made at first use and never destroyed.
  [[nodiscard]] static DataLogManagerForCore& Ins();

  // Posts through the shared HTTP client, with this machine's facts and interfaces.
  DataLogManagerForCore();
  explicit DataLogManagerForCore(HttpClient& http);
  DataLogManagerForCore(const DataLogManagerForCore&) = delete;
  DataLogManagerForCore& operator=(const DataLogManagerForCore&) = delete;

  // Logs one record now, or queues it while locked. para is ignored for APP_VISIT; for EVENT it
  // holds the event id, then optionally module and info.
  void SendMsm(DATALOG_MSM_FOR_CORE msm, std::vector<LogValue> para = {});

  [[nodiscard]] bool IsLock() const { return isLock; }
  // Unlocking sends the whole queue at once.
  void IsLock(bool value);

  // Sends every queued record in logging order and empties the queue.
  void SentList();

  // One empty POST to the update-info endpoint; its outcome is ignored. Nothing in the game
  // calls it.
  void UpdateServerInfo();

  // The text of the first interface named "en0" (even when empty) or with a hardware address;
  // "" when there is none.
  [[nodiscard]] std::string GetMacAddress() const;
  [[nodiscard]] std::string GerUserId() const { return ""; }

  // Hosts of the usage-log and update-info endpoints (main passes --server and
  // --update-info-host); both start as 127.0.0.1.
  void SetServerHosts(std::string server, std::string updateInfoHost);
  // The ports are the system's own; only tests move them, to a server of their own.
  void SetServerPorts(int logPort, int updateInfoPort);
  [[nodiscard]] const std::string& ServerAdress() const { return serverAdress_; }
  [[nodiscard]] const std::string& ServerAdressUpdate() const { return serverAdressUpdate_; }

  // Where the visit record's facts come from; nullptr (the default) is DeviceInfo::Shared().
  // The caller keeps the object alive.
  void SetDeviceInfo(const DeviceInfo* device) { device_ = device; }
  void SetInterfaceSource(NetworkInterfaces::Source source) { interfaces_ = std::move(source); }

  static constexpr int kLogPort = 25608;
  static constexpr int kUpdateInfoPort = 19032;
  static constexpr const char* kContentType = "content-type: application/json; charset=utf-8";
  // While locked, records beyond this many push the oldest out (logged once).
  static constexpr std::size_t kMaxQueued = 1000;
  // A post that has not ended by then fails: the server does not hold records in memory for ever.
  static constexpr std::chrono::milliseconds kPostTimeLimit = std::chrono::seconds(30);

  // Refreshed while a visit record is built, and carried by every record after it.
  std::string mac;
  std::string timestamp;
  // Writes records to the debug log instead of posting them; nothing in the game turns it on.
  bool isTestLocal = false;
  std::deque<SendTaskForCore> ListTask;

 private:
  void SendMsm(DATALOG_MSM_FOR_CORE msm, const LocalDateTime& time,
               const std::vector<LogValue>& para);
  // Static: a completion may arrive after a test's own instance is gone.
  static void OnComplete(const HttpResult& result);
  void UpdateAddresses();

  HttpClient& http_;
  const DeviceInfo* device_ = nullptr;
  NetworkInterfaces::Source interfaces_ = &NetworkInterfaces::List;
  bool isLock = true;
  bool dropping_ = false;  // the queue has been full once: said once
  std::string server_ = "127.0.0.1";
  std::string updateInfoHost_ = "127.0.0.1";
  int logPort_ = kLogPort;
  int updateInfoPort_ = kUpdateInfoPort;
  std::string serverAdress_;
  std::string serverAdressUpdate_;
};

}  // namespace tobbel
