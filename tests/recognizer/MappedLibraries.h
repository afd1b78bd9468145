/*
 * Reduces a process's memory map to a set of library file names, which can then be searched by
 * part of a name.
 */
#pragma once

#include <sys/types.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tobbel::test {

// The shared libraries a running process has mapped (their file names), from /proc/PID/maps.
inline std::set<std::string> MappedLibraries(pid_t pid) {
  std::set<std::string> names;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    // Anonymous memory and entries such as [heap] have no path.
    if (slash == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    // Looking inside the name keeps versioned ones such as libc.so.6; the set folds a library's
    // several segments into one entry.
    if (name.find(".so") != std::string::npos) names.insert(name);
  }
  return names;
}

// Also false when the maps could not be opened, so a "not mapped" result needs a library known to
// be present checked first.
inline bool AnyNamed(const std::set<std::string>& names, const std::string& part) {
  for (const std::string& n : names)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace tobbel::test
