#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "../shared/settings_file_keys.h"
#include "settings/settings.h"

namespace {

// A record whose every field, every byte of it (each unit of its texts and
// each part of its font included), holds the same generation number. A copy
// that mixes two writes has fields of two generations.
Settings Generation(std::uint8_t g) {
  Settings s;
  for (const FileKey& key : RecordKeys()) std::ranges::fill(FieldBytes(s, key), g);
  return s;
}

// The generation of a record written whole by Generation, or nothing when
// its fields disagree.
std::optional<std::uint8_t> GenerationOf(const Settings& s) {
  const std::uint8_t g = s.B_HOLD;
  return s == Generation(g) ? std::optional<std::uint8_t>(g) : std::nullopt;
}

// What a reader saw while another thread rewrote the record generation by
// generation: how many snapshots it took, how often the generation changed
// between two of them, and how many mixed two generations.
struct GenerationsSeen {
  int snapshots = 0;
  int changes = 0;
  int torn = 0;
};

// Takes snapshots until the writer has been seen to change the record many
// times. The deadline only bounds the loop on a machine too busy to run both
// threads; otherwise it ends within milliseconds.
template <class TakeSnapshot>
GenerationsSeen WatchGenerations(TakeSnapshot takeSnapshot) {
  constexpr int ChangesWanted = 1'000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  GenerationsSeen seen;
  std::optional<std::uint8_t> last = 1;
  while (seen.changes < ChangesWanted && std::chrono::steady_clock::now() < deadline) {
    const std::optional<std::uint8_t> g = GenerationOf(takeSnapshot());
    ++seen.snapshots;
    if (!g) {
      ++seen.torn;
    } else if (g != last) {
      ++seen.changes;
      last = g;
    }
  }
  return seen;
}

// A thread that rewrites the record generation after generation through
// write(shared, next, n) until it goes out of scope. Its stop flag is
// relaxed and orders nothing, so only the record's own lock orders the
// writes and the reads.
class GenerationWriter {
 public:
  template <class Write>
  GenerationWriter(SharedSettings& shared, Write write)
      : thread_([this, &shared, write] {
          for (unsigned n = 0; !stop_.load(std::memory_order_relaxed); ++n)
            write(shared, Generation(static_cast<std::uint8_t>(1 + n % 250)), n);
        }) {}
  ~GenerationWriter() {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
  }
  GenerationWriter(const GenerationWriter&) = delete;
  GenerationWriter& operator=(const GenerationWriter&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Every snapshot was one whole generation, and the two threads overlapped.
void ExpectOneGenerationEach(const GenerationsSeen& seen) {
  constexpr int ChangesNeeded = 100;
  EXPECT_EQ(seen.torn, 0) << "of " << seen.snapshots << " snapshots";
  EXPECT_GE(seen.changes, ChangesNeeded) << "the writer changed the record only " << seen.changes
                                         << " times in " << seen.snapshots << " snapshots";
}

// Guards the test below: a record with any one field, or any one unit of a
// text, from the next generation is told apart from a whole one.
TEST(SharedSettings, AMixOfTwoGenerationsIsToldApart) {
  const Settings whole = Generation(7);
  EXPECT_EQ(GenerationOf(whole), std::optional<std::uint8_t>(7));
  const auto mixed = [&](auto change) {
    Settings s = whole;
    change(s);
    return GenerationOf(s);
  };
  EXPECT_EQ(mixed([](Settings& s) {
              s.B_HOLD = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.B_TOPMOST = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.N_OFFSET_Y = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.TX_COLOR = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.TIME_FORMAT[TimeFormatUnits - 1] = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.SOUND_FILE[100] = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.NTP_SERVER[PathUnits - 1] = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.LOGFONT.lfPitchAndFamily = 8;
            }),
            std::nullopt);
  EXPECT_EQ(mixed([](Settings& s) {
              s.LOGFONT.lfFaceName[31] = 8;
            }),
            std::nullopt);
}

// The UI thread rewrites the record again and again, each time wholly to the
// next generation (every other time field by field, as the settings dialog
// writes on OK), while the render thread copies snapshots. Nothing but the
// record's own lock orders the two threads: the writer is stopped by a
// relaxed flag, which orders nothing. Every snapshot must be of one
// generation; a copy taken without the lock mixes two of them.
TEST(SharedSettings, SnapshotsAreNeverHalfWritten) {
  SharedSettings shared;
  shared.Replace(Generation(1));
  GenerationsSeen seen;
  {
    const GenerationWriter writer(shared, [](SharedSettings& target, const Settings& next, unsigned n) {
      if (n % 2 == 0) {
        target.Replace(next);
        return;
      }
      target.Update([&](Settings& s) {
        for (const FileKey& key : RecordKeys())
          std::ranges::copy(FieldBytes(next, key), FieldBytes(s, key).begin());
      });
    });
    seen = WatchGenerations([&] {
      Settings snapshot;
      shared.CopyTo(snapshot);
      return snapshot;
    });
  }
  ExpectOneGenerationEach(seen);
}

TEST(SharedSettings, ACopyAfterAnUpdateSeesTheNewValue) {
  SharedSettings shared;
  shared.Update([](Settings& s) {
    s.N_FRAMERATE = 30;
  });
  EXPECT_EQ(shared.Copy().N_FRAMERATE, 30);

  shared.Replace(RecordAwayFromTheDefaults());
  Settings copy;
  shared.CopyTo(copy);
  EXPECT_TRUE(copy == RecordAwayFromTheDefaults());
}

// Read hands the reader the record itself, whole: what was last written.
TEST(SharedSettings, AReadAfterAReplaceSeesTheNewRecord) {
  SharedSettings shared;
  shared.Replace(RecordAwayFromTheDefaults());
  EXPECT_TRUE(shared.Read([](const Settings& s) {
    return s == RecordAwayFromTheDefaults();
  }));
  EXPECT_EQ(shared.Read([](const Settings& s) {
    return s.LOGFONT.lfHeight;
  }),
            -20);
}

// Read takes the record's lock as CopyTo does, so any thread may read through
// it while the UI thread writes. One thread changes the record while another
// reads it through Read; only the record's lock orders the two (the writer's
// stop flag is relaxed): each read must see one generation, and
// ThreadSanitizer reports a read taken without the lock.
TEST(SharedSettings, ReadsWhileAnotherThreadUpdatesSeeOneGenerationEach) {
  SharedSettings shared;
  shared.Replace(Generation(1));
  GenerationsSeen seen;
  {
    const GenerationWriter writer(shared, [](SharedSettings& target, const Settings& next, unsigned) {
      target.Update([&](Settings& s) {
        s = next;
      });
    });
    // The record is judged outside the lock: a reader that held it for the
    // whole comparison would keep the writer out most of the time.
    seen = WatchGenerations([&] {
      return shared.Read([](const Settings& s) {
        return s;
      });
    });
  }
  ExpectOneGenerationEach(seen);
}

TEST(SharedSettings, AFrameThatStartsAfterAChangeOnAnotherThreadSeesIt) {
  SharedSettings shared;
  std::atomic<bool> applied{false};  // stands for settingsApplied
  std::thread ui([&] {
    shared.Update([](Settings& s) {
      s.TX_COLOR = 0x00123456;
      s.TIME_FORMAT[0] = u'!';
    });
    applied.store(true, std::memory_order_release);
    applied.notify_one();
  });
  // Sleeps until the store above, which the thread always makes.
  applied.wait(false, std::memory_order_acquire);
  const Settings frame = shared.Copy();
  ui.join();
  EXPECT_EQ(frame.TX_COLOR, 0x00123456u);
  EXPECT_EQ(frame.TIME_FORMAT[0], u'!');
}

}  // namespace
