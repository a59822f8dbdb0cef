/*
 * Drives the settings store through its file, its backup and its delayed writes, with a clock and
 * engine timers moved by hand. A set() soon after a write stays in memory and leaves one timer on
 * the engine, and a later write carries all values gathered by then. The store, the clock and the
 * engine are global, so the fixture resets them around each case. Expected files are compared as
 * exact text, which also fixes key order and number format.
 */
#include "core/engine.hpp"
#include "core/persistent.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Corvale {
namespace {

constexpr int64_t second_ns = 1000000000;

class PersistentTest : public ::testing::Test {
 protected:
  PersistentTest() {
    Engine::destroy_instance();
    Persistent::reset_instance();
    // The clock reads now_ns_ through this fixture, so time stands still unless a test moves it.
    Persistent::set_clock([this] { return now_ns_; });
    std::filesystem::create_directories(home_.save_folder());
  }
  ~PersistentTest() override {
    Persistent::reset_instance();
    // The clock function holds a pointer to this fixture and must be gone before the fixture is.
    Persistent::set_clock(nullptr);
    Engine::destroy_instance();
  }

  std::filesystem::path store_path() const { return home_.save_folder() / "persistent.json"; }
  std::filesystem::path backup_path() const { return home_.save_folder() / "persistent.json.backup"; }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  }
  static void put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // One engine update of the timers: unscaled timers count down by the real step,
  // the others by the step times the time scale; expired ones are removed, then run.
  void update(Engine& engine, float step) {
    // Clock and timers advance by the same step, since a deferred write depends on both: the timer
    // starts it, and the clock decides whether enough time has passed.
    now_ns_ += static_cast<int64_t>(step * 1e9f);
    for (auto& timer : engine.timers) timer.remaining -= timer.unscaled ? step : step * engine.time_scale;
    std::vector<Timer> expired;
    // A timer at exactly 0 is kept; it expires once it falls below. The partition is stable, so
    // expired timers run in the order they were added.
    auto keep = std::stable_partition(engine.timers.begin(), engine.timers.end(),
                                      [](const Timer& timer) { return timer.remaining >= 0.0f; });
    std::move(keep, engine.timers.end(), std::back_inserter(expired));
    // Expired timers leave the list before their callbacks run. A callback may then add a timer
    // without disturbing a loop over the engine's list.
    engine.timers.erase(keep, engine.timers.end());
    for (auto& timer : expired) timer.callback();
  }

  // Asking for the engine also creates it, so a test about having no engine must not call this.
  // The result is an owning pointer that keeps the engine alive while held.
  std::shared_ptr<Engine> engine() { return Engine::get().lock(); }

  testing::TempHome home_;
  int64_t now_ns_ = 100 * second_ns;
};

TEST_F(PersistentTest, ThrottleDefersOneWriteThatRunsWhilePaused) {
  auto engine = this->engine();
  // Stops scaled timers altogether; the deferred write must use an unscaled one to run at all.
  engine->time_scale = 0.0f;

  Persistent::set("a", 1.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000"})");
  EXPECT_TRUE(engine->timers.empty());

  now_ns_ += second_ns;
  // Both calls come one second after the write of "a", within the waiting time. The first
  // schedules a timer and the second relies on it, hence one timer and an unchanged file.
  Persistent::set("b", 2.0f);
  Persistent::set("c", 3.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000"})");
  ASSERT_EQ(engine->timers.size(), 1u);

  // Five seconds of a paused game: nothing yet, the deferred write just before 5.01 s.
  for (int frame = 0; frame < 150; ++frame) update(*engine, 1.0f / 30.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000"})");
  // The 150 frames above make 5 s. Up to three more are allowed for the timer to fall below zero,
  // and the loop stops as soon as it has run.
  for (int frame = 0; frame < 3 && !engine->timers.empty(); ++frame) update(*engine, 1.0f / 30.0f);
  EXPECT_TRUE(engine->timers.empty());
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000","b":"2.000000","c":"3.000000"})");

  // The deferred write counts as the last write, so the next set waits again.
  now_ns_ += second_ns;
  Persistent::set("d", 4.0f);
  EXPECT_EQ(engine->timers.size(), 1u);
}

TEST_F(PersistentTest, DroppedTimersLetTheNextSetScheduleAgain) {
  auto engine = this->engine();
  Persistent::set("a", 1.0f);
  Persistent::set("b", 2.0f);
  ASSERT_EQ(engine->timers.size(), 1u);

  // The timer vanishes without running its callback. If the store only remembered that a write was
  // pending, it would wait forever; the next set has to notice and schedule anew.
  engine->timers.clear();
  Persistent::set("c", 3.0f);
  ASSERT_EQ(engine->timers.size(), 1u);

  // So does a new engine after the old one went away with its timers.
  engine.reset();
  // The test's own pointer is dropped first, as it would otherwise keep the old engine alive.
  Engine::destroy_instance();
  engine = this->engine();
  Persistent::set("d", 4.0f);
  ASSERT_EQ(engine->timers.size(), 1u);
  // 160 frames are about 5.3 s, enough for the new timer. The single write also brings "b" and
  // "c", whose timers were lost.
  for (int frame = 0; frame < 160; ++frame) update(*engine, 1.0f / 30.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000","b":"2.000000","c":"3.000000","d":"4.000000"})");
}

TEST_F(PersistentTest, WithoutAnEngineALaterWriteCarriesTheValue) {
  Persistent::set("a", 1.0f);
  now_ns_ += second_ns;
  // With no engine there is nowhere to put a timer, so "b" waits in memory. "c" comes 6 s after
  // the first write and takes "b" along.
  Persistent::set("b", 2.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000"})");
  now_ns_ += 5 * second_ns;
  Persistent::set("c", 3.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000","b":"2.000000","c":"3.000000"})");
}

TEST_F(PersistentTest, DeferredWriteTooSoonWritesNothingAndClearsPending) {
  auto engine = this->engine();
  Persistent::set("a", 1.0f);
  Persistent::set("b", 2.0f);
  ASSERT_EQ(engine->timers.size(), 1u);
  // The timer runs out while the clock says almost no time has passed.
  engine->timers.front().remaining = -1.0f;
  // A step of 0 runs the expired timer without moving the clock, so the callback meets the
  // throttle and writes nothing.
  update(*engine, 0.0f);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000"})");
  Persistent::set("c", 3.0f);
  // A refused write must also clear the pending mark, or this set would schedule nothing.
  EXPECT_EQ(engine->timers.size(), 1u);
  // A forced write ignores the waiting time: the clock has not moved since "a" was written.
  Persistent::write(true);
  EXPECT_EQ(read(store_path()), R"({"a":"1.000000","b":"2.000000","c":"3.000000"})");
}

TEST_F(PersistentTest, FileIsOneByteOrderedLineOfEscapedTexts) {
  Persistent::set("b", Vector2D{1.0f, 2.0f});
  Persistent::set("a", WindowState::windowed);
  Persistent::set("B", 0.5f);
  Persistent::set("CVAS_music", 1e-7f);
  Persistent::write(true);
  // Keys are sorted by byte value, so capitals come first: B (66), C (67), a (97), b (98). Each
  // value is JSON text inside a string, which is why inner quotes are escaped.
  EXPECT_EQ(read(store_path()),
            R"({"B":"0.500000","CVAS_music":"1e-07","a":"\"windowed\"","b":"{\"x\":1.000000,\"y\":2.000000}"})");

  // Closing the store makes the reads below come from the file, so they test the round trip and
  // not values still in memory.
  Persistent::reset_instance();
  EXPECT_EQ(Persistent::get("b", Vector2D{}), (Vector2D{1.0f, 2.0f}));
  EXPECT_EQ(Persistent::get("a", WindowState::unknown), WindowState::windowed);
  EXPECT_EQ(Persistent::get("B", 0.0f), 0.5f);
  EXPECT_EQ(Persistent::get("CVAS_music", 0.0f), 1e-7f);
}

TEST_F(PersistentTest, GetOfAMissingKeyStoresTheDefault) {
  EXPECT_FALSE(Persistent::is_open());
  // A query opens the store but adds no key.
  EXPECT_FALSE(Persistent::has("window_size"));
  EXPECT_TRUE(Persistent::is_open());
  // Unlike has(), get() stores the default it hands out, and as the first write of this store it
  // reaches the file at once.
  EXPECT_EQ(Persistent::get("window_size", Vector2D{800.0f, 600.0f}), (Vector2D{800.0f, 600.0f}));
  EXPECT_TRUE(Persistent::has("window_size"));
  EXPECT_EQ(read(store_path()), R"({"window_size":"{\"x\":800.000000,\"y\":600.000000}"})");
}

TEST_F(PersistentTest, StoredTextOfTheWrongKindGivesTheDefault) {
  put(store_path(), R"({"num":5,"state":"7","vol":"\"loud\"","bad":"{"})");
  EXPECT_EQ(Persistent::get("num", 0.25f), 0.25f);  // a number member reads as empty text
  EXPECT_EQ(Persistent::get("state", WindowState::maximized), WindowState::maximized);
  EXPECT_EQ(Persistent::get("vol", 0.75f), 0.75f);
  EXPECT_EQ(Persistent::get("bad", Vector2D{1.0f, 1.0f}), (Vector2D{1.0f, 1.0f}));
  Persistent::write(true);
  // Failed reads leave the stored texts as they were and do not put the defaults in their place.
  // The member "num" was read as empty text, so it is written back empty.
  EXPECT_EQ(read(store_path()), R"({"bad":"{","num":"","state":"7","vol":"\"loud\""})");
}

TEST_F(PersistentTest, OpeningBacksUpOnlyAStoreThatParses) {
  const std::string good = R"({"window_state":"\"fullscreen\""})";
  put(store_path(), good);
  put(backup_path(), "older");
  EXPECT_TRUE(Persistent::has("window_state"));
  // Opening a readable store replaces the earlier backup with a copy of it.
  EXPECT_EQ(read(backup_path()), good);

  // Next run: the store is damaged. It is kept aside, the good backup stays and the
  // store starts from it.
  Persistent::reset_instance();
  put(store_path(), R"({"window_state": "\"fullscreen\"",)");
  EXPECT_TRUE(Persistent::has("window_state"));
  EXPECT_EQ(read(backup_path()), good);
  Persistent::set("window_pos", Vector2D{});
  // The window state can only have come from the backup, since the store file was damaged. Writing
  // the new file does not refresh the backup; that happens on opening.
  EXPECT_EQ(read(store_path()), R"({"window_pos":"{\"x\":0.000000,\"y\":0.000000}","window_state":"\"fullscreen\""})");
  EXPECT_EQ(read(backup_path()), good);

  // A missing store backs up nothing either.
  Persistent::reset_instance();
  std::filesystem::remove(store_path());
  EXPECT_FALSE(Persistent::has("window_pos"));
  EXPECT_EQ(read(backup_path()), good);
}

}  // namespace
}  // namespace Corvale
