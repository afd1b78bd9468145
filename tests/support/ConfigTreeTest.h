#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Singletons.h"
#include "platform/resource/ResourceLoader.h"

namespace tobbel::test {

// Points the resource loader at one of the configuration trees of tests/fixtures/config for the
// test, with fresh singletons, so the game's tables are read from it at their first use.
class ConfigTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { oldRoot_ = ResourceLoader::Shared().Root(); }
  void TearDown() override { ResourceLoader::Shared().SetRoot(oldRoot_); }
  void UseTree(const std::string& tree) {
    ResourceLoader::Shared().SetRoot(std::string(TOBBEL_TEST_FIXTURES) + "/config/" + tree);
    Singletons::ResetForTests();
  }

 private:
  std::filesystem::path oldRoot_;
};

}  // namespace tobbel::test
