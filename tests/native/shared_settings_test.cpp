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

#include "settings/settings.h"

namespace {

// A complete record that differs from the defaults in every field.
Settings RecordB() {
  Settings s;
  s.B_HOLD = 0;
  s.B_FRAME = 0;
  s.B_TOPMOST = 0;
  s.N_FRAMERATE = 144;
  s.N_SOUND = 0;
  s.N_OFFSET_X = -3;
  s.N_OFFSET_Y = 7;
  s.BG_COLOR = 0x00FFFFFF;
  s.TX_COLOR = 0x000000FF;
  std::fill(std::begin(s.TIME_FORMAT), std::end(s.TIME_FORMAT) - 1, u'B');
  std::fill(std::begin(s.SOUND_FILE), std::end(s.SOUND_FILE) - 1, u'b');
  std::fill(std::begin(s.NTP_SERVER), std::end(s.NTP_SERVER) - 1, u'n');
  s.LOGFONT.lfHeight = -40;
  s.LOGFONT.lfWidth = 11;
  s.LOGFONT.lfEscapement = 1;
  s.LOGFONT.lfOrientation = 2;
  s.LOGFONT.lfWeight = 700;
  s.LOGFONT.lfItalic = 1;
  s.LOGFONT.lfUnderline = 1;
  s.LOGFONT.lfStrikeOut = 1;
  s.LOGFONT.lfCharSet = 128;
  s.LOGFONT.lfOutPrecision = 3;
  s.LOGFONT.lfClipPrecision = 2;
  s.LOGFONT.lfQuality = 5;
  s.LOGFONT.lfPitchAndFamily = 49;
  std::fill(std::begin(s.LOGFONT.lfFaceName), std::end(s.LOGFONT.lfFaceName) - 1, u'f');
  return s;
}

template <std::size_t N>
bool SameUnits(const char16_t (&a)[N], const char16_t (&b)[N]) {
  return std::equal(std::begin(a), std::end(a), std::begin(b));
}

bool SameRecord(const Settings& a, const Settings& b) {
  return a.B_HOLD == b.B_HOLD && a.B_FRAME == b.B_FRAME && a.B_TOPMOST == b.B_TOPMOST &&
         a.N_FRAMERATE == b.N_FRAMERATE && a.N_SOUND == b.N_SOUND && a.N_OFFSET_X == b.N_OFFSET_X &&
         a.N_OFFSET_Y == b.N_OFFSET_Y && a.BG_COLOR == b.BG_COLOR && a.TX_COLOR == b.TX_COLOR &&
         SameUnits(a.TIME_FORMAT, b.TIME_FORMAT) && SameUnits(a.SOUND_FILE, b.SOUND_FILE) &&
         SameUnits(a.NTP_SERVER, b.NTP_SERVER) && std::memcmp(&a.LOGFONT, &b.LOGFONT, sizeof a.LOGFONT) == 0;
}

// A record whose every field, every unit of its texts and every byte-sized
// part of its font included, holds the same generation number. A copy that
// mixes two writes has fields of two generations.
Settings Generation(std::uint8_t g) {
  Settings s;
  s.B_HOLD = s.B_FRAME = s.B_TOPMOST = g;
  s.N_FRAMERATE = s.N_SOUND = s.N_OFFSET_X = s.N_OFFSET_Y = g;
  s.BG_COLOR = s.TX_COLOR = g;
  std::fill(std::begin(s.TIME_FORMAT), std::end(s.TIME_FORMAT), char16_t{g});
  std::fill(std::begin(s.SOUND_FILE), std::end(s.SOUND_FILE), char16_t{g});
  std::fill(std::begin(s.NTP_SERVER), std::end(s.NTP_SERVER), char16_t{g});
  LogFontRecord& f = s.LOGFONT;
  f.lfHeight = f.lfWidth = f.lfEscapement = f.lfOrientation = f.lfWeight = g;
  f.lfItalic = f.lfUnderline = f.lfStrikeOut = f.lfCharSet = g;
  f.lfOutPrecision = f.lfClipPrecision = f.lfQuality = f.lfPitchAndFamily = g;
  std::fill(std::begin(f.lfFaceName), std::end(f.lfFaceName), char16_t{g});
  return s;
}

// The generation of a record written whole by Generation, or nothing when
// its fields disagree.
std::optional<std::uint8_t> GenerationOf(const Settings& s) {
  const std::uint8_t g = s.B_HOLD;
  return SameRecord(s, Generation(g)) ? std::optional<std::uint8_t>(g) : std::nullopt;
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
        s.B_HOLD = next.B_HOLD;
        s.B_FRAME = next.B_FRAME;
        s.B_TOPMOST = next.B_TOPMOST;
        s.N_FRAMERATE = next.N_FRAMERATE;
        s.N_SOUND = next.N_SOUND;
        s.N_OFFSET_X = next.N_OFFSET_X;
        s.N_OFFSET_Y = next.N_OFFSET_Y;
        std::copy(std::begin(next.TIME_FORMAT), std::end(next.TIME_FORMAT), s.TIME_FORMAT);
        std::copy(std::begin(next.SOUND_FILE), std::end(next.SOUND_FILE), s.SOUND_FILE);
        std::copy(std::begin(next.NTP_SERVER), std::end(next.NTP_SERVER), s.NTP_SERVER);
        s.BG_COLOR = next.BG_COLOR;
        s.TX_COLOR = next.TX_COLOR;
        s.LOGFONT = next.LOGFONT;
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

  shared.Replace(RecordB());
  Settings copy;
  shared.CopyTo(copy);
  EXPECT_TRUE(SameRecord(copy, RecordB()));
}

// Read hands the reader the record itself, whole: what was last written.
TEST(SharedSettings, AReadAfterAReplaceSeesTheNewRecord) {
  SharedSettings shared;
  shared.Replace(RecordB());
  EXPECT_TRUE(shared.Read([](const Settings& s) {
    return SameRecord(s, RecordB());
  }));
  EXPECT_EQ(shared.Read([](const Settings& s) {
    return s.LOGFONT.lfHeight;
  }),
            -40);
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
