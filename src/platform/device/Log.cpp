/*
 * Sends each line, under one mutex, to stderr, the file, the sink and the shared history in turn.
 * The setters for these outputs take the same mutex, so none of them changes halfway through a
 * line. Tracing stands apart as an atomic flag read before the lock, so a trace line costs no
 * locking while tracing is off.
 */
#include "platform/device/Log.h"

#include <atomic>

#include <cstdio>
#include <mutex>

#include "platform/device/LogHistory.h"

namespace tobbel {
namespace {

struct LogState {
  std::mutex mutex;  // the socket's worker threads may log too
  std::FILE* file = nullptr;
  bool echo = true;
  bool verbose = false;
  Log::Wording wording = nullptr;
  Log::Sink sink = nullptr;
  void* context = nullptr;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(bool isError, std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const char* tag = isError ? "E " : "D ";
  // The precision of %.*s must be an int; it bounds the read, since a string_view need not end in
  // a zero byte.
  const int len = static_cast<int>(line.size());
  if (s.echo && (s.verbose || isError)) {
    if (s.verbose || s.wording == nullptr) {
      std::fprintf(stderr, "%s%.*s\n", tag, len, line.data());
    } else {
      std::fprintf(stderr, "%s\n", s.wording(line).c_str());
    }
  }
  if (s.file != nullptr) {
    std::fprintf(s.file, "%s%.*s\n", tag, len, line.data());
    std::fflush(s.file);
  }
  // Runs with the mutex held: a sink that logs or calls a setter would lock it again, and
  // std::mutex is not recursive.
  if (s.sink != nullptr) s.sink(s.context, isError, line);
  // Under the log's lock, so the history keeps the lines in the order the file has them.
  LogHistory::Shared().Add(isError, line);
}

}  // namespace

void Log::Debug(std::string_view line) {
  Write(false, line);
}
void Log::Error(std::string_view line) {
  Write(true, line);
}

namespace {
// Atomic: the network threads ask it for every packet.
std::atomic<bool> tracing{false};
}  // namespace

void Log::Trace(std::string_view line) {
  if (Tracing()) Write(false, line);
}
bool Log::Tracing() {
  return tracing.load(std::memory_order_relaxed);
}
void Log::SetTracing(bool on) {
  tracing.store(on, std::memory_order_relaxed);
}

bool Log::SetFile(const char* path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) std::fclose(s.file);
  // Reset before the early return, so that closing the log leaves no closed handle for Write to
  // use.
  s.file = nullptr;
  if (path == nullptr || *path == '\0') return true;
  s.file = std::fopen(path, "a");
  return s.file != nullptr;
}

void Log::SetEchoToStderr(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void Log::SetVerbose(bool verbose) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.verbose = verbose;
}

void Log::SetWording(Wording wording) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.wording = wording;
}

void Log::SetSink(Sink sink, void* context) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = sink;
  s.context = context;
}

}  // namespace tobbel
