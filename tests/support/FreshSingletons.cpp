#include <gtest/gtest.h>

#include "app/Singletons.h"

namespace tobbel::test {
namespace {

// Every test of a game test program starts from fresh managers, builder and players, whatever
// the test before it left in them; and leaves none behind (a socket manager's connection among
// them) for the process's exit to tear down.
class FreshSingletons : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { Singletons::ResetForTests(); }
  void OnTestEnd(const ::testing::TestInfo&) override { Singletons::ResetForTests(); }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSingletons);
  return true;
}();

}  // namespace
}  // namespace tobbel::test
