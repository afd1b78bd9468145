// Every test program keeps its files under a temporary folder of its own: while it runs, HOME,
// the XDG folders and TMPDIR point into it, so a browser's profile, the sound client's cookie
// and the tests' own temporary files never land in the user's folders, and the folder goes as
// the program ends. Set before main, so every test and child process sees it.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class OwnTempHome {
 public:
  OwnTempHome() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tobbel-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("no temporary folder for the test program");
      return;
    }
    dir_ = pattern;
    const fs::path home = dir_ / "home";
    Set("HOME", home);
    Set("XDG_CONFIG_HOME", home / ".config");
    Set("XDG_CACHE_HOME", home / ".cache");
    Set("XDG_DATA_HOME", home / ".local/share");
    Set("XDG_STATE_HOME", home / ".local/state");
    Set("TMPDIR", dir_ / "tmp");
    // Its owner's alone, as the sound client demands.
    Set("XDG_RUNTIME_DIR", dir_ / "runtime");
    ::chmod((dir_ / "runtime").c_str(), 0700);
  }
  ~OwnTempHome() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  OwnTempHome(const OwnTempHome&) = delete;
  OwnTempHome& operator=(const OwnTempHome&) = delete;

 private:
  static void Set(const char* name, const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    ::setenv(name, folder.c_str(), 1);
  }

  fs::path dir_;
};

const OwnTempHome ownTempHome;

}  // namespace
