// The same cases on both stores: SQLite in a temporary folder, and a real PostgreSQL 15 the
// test starts itself.
#include <gtest/gtest.h>

#include <unistd.h>
#include <ostream>

#include <filesystem>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "Migrations.h"
#include "PostgresCluster.h"
#include "PostgresStore.h"
#include "RecordStore.h"
#include "RecordValidator.h"

namespace tobbel::server {
namespace {

namespace fs = std::filesystem;

// Every test record passes through RecordValidator, so the stores get the same kind of Record the
// validator hands out. A rejected text throws here, which ends the test at its set-up instead of
// in some later comparison.
Record MakeRecord(const std::string& json) {
  auto checked = RecordValidator::Check(json);
  if (!std::holds_alternative<Record>(checked)) throw std::runtime_error("bad test record");
  return std::get<Record>(checked);
}

// Has no eventId, so the order test below expects an empty one back for a visit. The model is sent
// under the key deviceModle, spelled like that, and comes back as the device's model.
Record Visit(const std::string& mac, const std::string& model) {
  return MakeRecord(nlohmann::ordered_json{
      {"log_type", "visite"},
      {"deviceModle", model},
      {"mac", mac},
      {"timestamp", "1"},
      {"time", "2026-12-24 10:00:00"},
      {"userId", ""}}.dump());
}

// Carries no model, which KeepTheModelWhenAnEventHasNone depends on. Its time is five seconds
// after the one in Visit, so the two can be told apart when read back.
Record Event(const std::string& mac, const std::string& id, const std::string& info = "") {
  return MakeRecord(nlohmann::json{
      {"log_type", "event"},
      {"eventId", id},
      {"module", ""},
      {"info", info},
      {"mac", mac},
      {"timestamp", "1"},
      {"time", "2026-12-24 10:00:05"},
      {"userId", ""}}.dump());
}

// Where a store lives; Open may be called again to open the same store anew.
class StoreFactory {
 public:
  // The fixture deletes factories through this base; without a virtual destructor SqliteFactory's
  // clean-up of its folder would not be reached.
  virtual ~StoreFactory() = default;
  virtual std::unique_ptr<RecordStore> Open() = 0;
};

class SqliteFactory : public StoreFactory {
 public:
  // The process id keeps test processes running side by side out of each other's folder. Two
  // factories alive in one process would share it, and the second would wipe the first one's data.
  SqliteFactory() : dir_(fs::temp_directory_path() / ("tobbel-store-" + std::to_string(getpid()))) {
    // A run that was killed may have left a folder under the same process id.
    fs::remove_all(dir_);
  }
  ~SqliteFactory() override { fs::remove_all(dir_); }
  // An empty URL makes OpenStore take the path; PostgresFactory passes the URL and leaves the path
  // empty.
  std::unique_ptr<RecordStore> Open() override { return OpenStore("", (dir_ / "data").string()); }

 private:
  fs::path dir_;
};

class PostgresFactory : public StoreFactory {
 public:
  // The database is taken once, here and not in Open, so that a second Open reaches the data
  // written through the first.
  PostgresFactory() : url_(test::PostgresCluster::Shared().FreshDatabase()) {}
  std::unique_ptr<RecordStore> Open() override { return OpenStore(url_, ""); }

 private:
  std::string url_;
};

enum class Kind { kSqlite, kPostgres };

// googletest finds this by argument-dependent lookup and prints the name in its messages instead
// of a bare enum value.
void PrintTo(Kind kind, std::ostream* os) {
  *os << (kind == Kind::kSqlite ? "SQLite" : "PostgreSQL");
}

class Stores : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::kSqlite)
      factory_ = std::make_unique<SqliteFactory>();
    else
      factory_ = std::make_unique<PostgresFactory>();
    store_ = factory_->Open();
  }
  // Declared before store_ and therefore destroyed after it: the store is closed before
  // SqliteFactory removes the folder under it.
  std::unique_ptr<StoreFactory> factory_;
  std::unique_ptr<RecordStore> store_;
};

// Opening alone must bring an empty store up to date; no test calls a migration itself.
TEST_P(Stores, StartAtTheLatestSchema) {
  EXPECT_EQ(store_->SchemaVersion(), Migrations::Latest());
  EXPECT_TRUE(store_->Devices().empty());
}

TEST_P(Stores, KeepRecordsUnderTheirDeviceInOrder) {
  store_->Add(Visit("AABBCCDDEEFF", "Box X1"), "2026-12-24T10:00:00Z");
  store_->Add(Event("AABBCCDDEEFF", "LOGE_START"), "2026-12-24T10:00:01Z");
  store_->Add(Event("112233445566", "LOGE_START"), "2026-12-24T10:00:02Z");
  const auto devices = store_->Devices();
  ASSERT_EQ(devices.size(), 2U);
  // The device seen first comes first, although 112233445566 would sort before it.
  EXPECT_EQ(devices[0].mac, "AABBCCDDEEFF");
  EXPECT_EQ(devices[0].model, "Box X1");
  EXPECT_EQ(devices[0].records, 2);
  // With no given name, the display name is the model and the last four characters of the mac.
  EXPECT_EQ(devices[0].DisplayName(), "Box X1 EEFF");
  const auto records = store_->DeviceRecords(devices[0].id);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].eventId, "");
  EXPECT_EQ(records[1].eventId, "LOGE_START");
  EXPECT_EQ(records[1].time, "2026-12-24 10:00:05");
  EXPECT_EQ(records[1].runStamp, "1");
  EXPECT_LT(records[0].id, records[1].id);
  EXPECT_EQ(nlohmann::json::parse(records[1].body)["eventId"], "LOGE_START");
}

TEST_P(Stores, KeepTheModelWhenAnEventHasNone) {
  store_->Add(Visit("AABBCCDDEEFF", "Box X1"), "t");
  store_->Add(Event("AABBCCDDEEFF", "LOGE_START"), "t");
  EXPECT_EQ(store_->Devices()[0].model, "Box X1");
  store_->Add(Visit("AABBCCDDEEFF", "Box X2"), "t");
  EXPECT_EQ(store_->Devices()[0].model, "Box X2") << "a visit refreshes it";
}

TEST_P(Stores, StoreSqlLookingTextAsText) {
  // Holds a quote, a statement end, a comment start and both placeholder styles, $1 and ?. It goes
  // through each text column the test can read back: mac, event id, info and given name.
  const std::string hostile = "x'); DROP TABLE records; -- \" $1 ?";
  store_->Add(Visit(hostile, "Robert'); DROP TABLE devices;--"), "t");
  store_->Add(Event(hostile, hostile, hostile), "t");
  const auto devices = store_->Devices();
  ASSERT_EQ(devices.size(), 1U);
  EXPECT_EQ(devices[0].mac, hostile);
  EXPECT_EQ(devices[0].model, "Robert'); DROP TABLE devices;--");
  const auto records = store_->DeviceRecords(devices[0].id);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[1].eventId, hostile);
  EXPECT_EQ(records[1].info, hostile);
  EXPECT_TRUE(store_->NameDevice(devices[0].id, hostile));
  EXPECT_EQ(store_->FindDevice(devices[0].id)->givenName, hostile);
}

TEST_P(Stores, NameDevicesAndSayWhenThereIsNone) {
  store_->Add(Visit("AABBCCDDEEFF", "Box X1"), "t");
  const long long id = store_->Devices()[0].id;
  EXPECT_TRUE(store_->NameDevice(id, "客厅"));
  EXPECT_EQ(store_->FindDevice(id)->DisplayName(), "客厅");
  // The store holds a single device, so id + 100 belongs to none: naming it reports false and
  // finding it gives an empty optional.
  EXPECT_FALSE(store_->NameDevice(id + 100, "x"));
  EXPECT_FALSE(store_->FindDevice(id + 100).has_value());
}

TEST_P(Stores, KeepSettingsAndReplaceThem) {
  EXPECT_FALSE(store_->Setting("password").has_value());
  store_->PutSetting("password", "hash1");
  // The second value has to replace the first; a plain insert would fail or leave two rows for one
  // key.
  store_->PutSetting("password", "hash2");
  EXPECT_EQ(store_->Setting("password"), "hash2");
}

TEST_P(Stores, OpenAgainWithTheirDataAndNoSecondMigration) {
  store_->Add(Visit("AABBCCDDEEFF", "Box X1"), "t");
  store_->PutSetting("password", "hash");
  // Closed before the second Open, so what the new store returns was really kept and not held in
  // the first object.
  store_.reset();
  auto again = factory_->Open();
  EXPECT_EQ(again->SchemaVersion(), Migrations::Latest());
  ASSERT_EQ(again->Devices().size(), 1U);
  EXPECT_EQ(again->Setting("password"), "hash");
}

// Eight threads share one store and each writes 25 records under its own mac, so first inserts of
// devices race as well. Only the order within one device is checked, since the threads may
// interleave in any way.
TEST_P(Stores, TakeRecordsFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i)
        store_->Add(Event("DEV" + std::to_string(t), "LOGE_ACTION", std::to_string(i)), "t");
    });
  for (auto& thread : threads)
    thread.join();
  const auto devices = store_->Devices();
  ASSERT_EQ(devices.size(), 8U);
  for (const auto& device : devices) {
    const auto records = store_->DeviceRecords(device.id);
    ASSERT_EQ(records.size(), 25U) << device.mac;
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(records[static_cast<std::size_t>(i)].info, std::to_string(i));
  }
}

// Runs each TEST_P above once per store, with Sqlite or Postgres at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Both, Stores, ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const auto& param) {
                           return param.param == Kind::kSqlite ? "Sqlite" : "Postgres";
                         });

TEST(PostgresPool, ConnectsAgainAfterTheDatabaseRestarts) {
  // A cluster of this test's own: the shared one serves the other tests meanwhile.
  test::PostgresCluster cluster;
  auto store = OpenStore(cluster.FreshDatabase(), "");
  store->Add(Event("AA", "LOGE_START"), "t");
  cluster.Restart();
  // Each pooled connection finds itself broken once, is replaced, and the record goes again.
  for (int i = 0; i < 3 * PostgresStore::kConnections; ++i)
    EXPECT_NO_THROW(store->Add(Event("AA", "LOGE_ACTION", std::to_string(i)), "t")) << i;
  store->Add(Event("AA", "LOGE_GAME_OVER_WIN"), "t");
  const auto devices = store->Devices();
  ASSERT_EQ(devices.size(), 1U);
  // One record before the restart, 3 * kConnections after it and the closing one make 2 + 3 *
  // kConnections. A record lost on a broken connection, or stored twice by the second try, would
  // change the sum.
  EXPECT_EQ(devices[0].records, 2 + 3 * PostgresStore::kConnections);
}

TEST(OpenStore, RefusesAUrlItDoesNotKnow) {
  // The usable path beside it must not tempt OpenStore into falling back to SQLite.
  EXPECT_THROW((void)OpenStore("mysql://x", "/tmp"), std::runtime_error);
}

TEST(OpenStore, SaysWhyItCannotReachPostgres) {
  // Port 1 on a loopback address of the test's own: nothing listens there.
  try {
    (void)OpenStore("postgresql://tobbel@127.25.9.2:1/none", "");
    FAIL() << "opened a store that is not there";
  } catch (const std::runtime_error& error) {
    // Only std::runtime_error is caught; another exception type leaves the test body and
    // googletest reports that as a failure.
    EXPECT_NE(std::string(error.what()).find("postgresql"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace tobbel::server
