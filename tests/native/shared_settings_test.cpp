#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "settings/settings.h"

namespace {

// Two complete records that differ in every field.
Settings RecordA() { return Settings(); }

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
         a.N_FRAMERATE == b.N_FRAMERATE && a.N_SOUND == b.N_SOUND &&
         a.N_OFFSET_X == b.N_OFFSET_X && a.N_OFFSET_Y == b.N_OFFSET_Y &&
         a.BG_COLOR == b.BG_COLOR && a.TX_COLOR == b.TX_COLOR &&
         SameUnits(a.TIME_FORMAT, b.TIME_FORMAT) && SameUnits(a.SOUND_FILE, b.SOUND_FILE) &&
         SameUnits(a.NTP_SERVER, b.NTP_SERVER) &&
         std::memcmp(&a.LOGFONT, &b.LOGFONT, sizeof a.LOGFONT) == 0;
}

TEST(SharedSettings, RecordsOfTheTestDifferInEveryField) {
  // Guards the test below: a torn copy must not pass for either record.
  const Settings a = RecordA();
  const Settings b = RecordB();
  EXPECT_FALSE(SameRecord(a, b));
  EXPECT_NE(a.N_FRAMERATE, b.N_FRAMERATE);
  EXPECT_NE(a.TIME_FORMAT[126], b.TIME_FORMAT[126]);
  EXPECT_NE(a.LOGFONT.lfFaceName[30], b.LOGFONT.lfFaceName[30]);
}

// The UI thread rewrites the record field by field while the render thread
// copies snapshots; every snapshot is wholly one record or the other. Under
// ThreadSanitizer this also shows that the accesses are ordered.
TEST(SharedSettings, SnapshotsAreNeverHalfWritten) {
  const Settings a = RecordA();
  const Settings b = RecordB();
  SharedSettings shared;
  shared.Replace(a);

  std::atomic<bool> readerDone{false};
  std::thread writer([&] {
    for (bool toB = true; !readerDone.load(std::memory_order_acquire); toB = !toB) {
      const Settings& next = toB ? b : a;
      // Field by field, as the settings dialog writes on OK.
      shared.Update([&](Settings& s) {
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
      // Every other write replaces the record whole.
      shared.Replace(toB ? a : b);
    }
  });

  int seenA = 0;
  int seenB = 0;
  int torn = 0;
  Settings snapshot;
  for (int copies = 0; copies < 20'000 || seenA < 100 || seenB < 100; ++copies) {
    shared.CopyTo(snapshot);
    if (SameRecord(snapshot, a)) {
      ++seenA;
    } else if (SameRecord(snapshot, b)) {
      ++seenB;
    } else {
      ++torn;
    }
  }
  readerDone.store(true, std::memory_order_release);
  writer.join();

  EXPECT_EQ(torn, 0);
  EXPECT_GE(seenA, 100);
  EXPECT_GE(seenB, 100);
}

TEST(SharedSettings, ACopyAfterAnUpdateSeesTheNewValue) {
  SharedSettings shared;
  shared.Update([](Settings& s) { s.N_FRAMERATE = 30; });
  EXPECT_EQ(shared.Copy().N_FRAMERATE, 30);

  shared.Replace(RecordB());
  Settings copy;
  shared.CopyTo(copy);
  EXPECT_TRUE(SameRecord(copy, RecordB()));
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
  });
  while (!applied.load(std::memory_order_acquire)) std::this_thread::yield();
  const Settings frame = shared.Copy();
  ui.join();
  EXPECT_EQ(frame.TX_COLOR, 0x00123456u);
  EXPECT_EQ(frame.TIME_FORMAT[0], u'!');
}

}  // namespace
