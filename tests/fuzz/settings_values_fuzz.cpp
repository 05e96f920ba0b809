// The settings as the loader reads them from a file that may hold anything,
// normalised and then used the way the program uses them.
//
// Every key is read with GetPrivateProfileStringW, so each stored text goes
// through what the profile functions make of a line before the loader sees
// it (ReadProfileValue below, as Wine 8 reads; the Win32 settings tests pin
// those cases): the line ends at CR or LF, blanks at both ends go, a zero
// unit ends the value, one pair of matching quotes around it goes, and the
// buffer takes what fits.
//
// Input, front to back (what runs out reads as zero):
//   16 bytes  the local time to format with (eight 16-bit fields)
//   8 bytes   the text's extent in pixels (width, height)
//   16 bytes  the desktop rectangle
//   4 bytes   the frame's length in performance-counter ticks
//   4 bytes   the DPI the clock window's monitor reports (any value; 0 or
//             less is none reported)
//   then for each key in the order of a saved file, RECT_WIN and then the
//   keys of the program's table (SettingsKeys), so that a key added at the
//   table's end reads as missing from the inputs kept before it:
//     a structure-form key:
//       1 byte  0, 3...: the key is missing (the default stands);
//               1: the key's stored text follows: a 2-byte count of UTF-16
//                  units, then the units, the text after "KEY=" in the file
//                  (the loader's buffer holds one unit more than the right
//                  length, so it sees at most that many);
//               2: an accepted value follows: exactly the key's bytes
//     a plain string (NTP_SERVER, SOUND_FILE):
//       1 byte  odd: a 2-byte count, then that many units, the text after
//               "KEY=" in the file, read into the loader's buffer of
//               StringKeyReadUnits, of which the field keeps 259 units;
//               even: missing
//
// Besides the ranges the program relies on and the round trip through a save,
// the target holds the results to an oracle of its own: the strings as loaded
// against what the profile model read, the margins each fit shows at the DPI
// against a scale worked out in 128-bit integers, and the corners the
// placement gives (pulled inside the desktop, centred over it) against the
// same geometry in 64-bit sums taken modulo 2^32, as the platform's
// coordinates wrap.
//
// The file's code page is left out: the units are the text as the reader
// decodes it. (A file the program writes is a UTF-16 one, or an ANSI one
// whose strings the code page holds; the Win32 settings tests cover that.)

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "../shared/struct_form_text.h"
#include "../shared/text_fields.h"
#include "frames/frame_pacer.h"
#include "frames/frame_triggers.h"
#include "frames/rate_meter.h"
#include "fuzz_input.h"
#include "render/clock_format.h"
#include "scale_oracle.h"
#include "screen/window_fit.h"
#include "screen/window_placement.h"
#include "settings/settings.h"
#include "settings/string_keys.h"
#include "settings/struct_form.h"

namespace {

std::u16string UpperCase(std::u16string text) {
  for (char16_t& unit : text)
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  return text;
}

bool IsProfileBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\v' || unit == u'\f' || unit == u'\x1A';
}

// What GetPrivateProfileStringW writes into a buffer of `units` units (at
// least 2) for a key whose line holds `stored` after "KEY=" (the file goes on
// after it with a line end); returns the length it reports. As seen under
// Wine 8: the line ends at the first CR or LF (what follows is another line
// of the file, which the other keys' inputs stand for); space, tab, VT, FF
// and Ctrl-Z at either end are dropped (other blanks such as U+3000 stay); a
// zero unit then ends the value, blanks before it staying; a value of two or
// more units that starts and ends with the same quote (' or ") loses that
// pair. At most units - 1 units are copied, with a terminator; of a quoted
// value the text from the opening quote on is copied and the last unit
// copied is then cleared, which is the closing quote, unless the text inside
// the quotes is exactly units - 1 long: then its own last unit goes instead.
// The buffer after what was written keeps what it held.
std::size_t ReadProfileValue(std::u16string_view stored, char16_t* buffer, std::size_t units) {
  std::u16string_view value = stored.substr(0, stored.find_first_of(u"\r\n"));
  while (!value.empty() && IsProfileBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsProfileBlank(value.back())) value.remove_suffix(1);
  value = value.substr(0, value.find(u'\0'));
  const bool quoted =
      value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0];
  if (quoted) value.remove_prefix(1);  // the closing quote is still there
  const std::size_t copied = std::min(value.size(), units - 1);
  std::copy_n(value.begin(), copied, buffer);
  buffer[copied] = u'\0';
  if (quoted && units >= value.size()) {
    buffer[copied - 1] = u'\0';
    return copied - 1;
  }
  return copied;
}

// What the profile functions' writer puts after "KEY=" for a value: the
// value without the blanks at its ends (as seen under Wine 8; the Win32
// settings tests pin it).
std::u16string_view WrittenValue(std::u16string_view value) {
  while (!value.empty() && IsProfileBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsProfileBlank(value.back())) value.remove_suffix(1);
  return value;
}

// A saved string as the next start must read it: the text without its
// control characters (U+0000 to U+001F, U+007F to U+009F), nothing else
// changed.
std::u16string WithoutControls(std::u16string_view text) {
  std::u16string kept;
  for (char16_t unit : text)
    if (unit > 0x1F && (unit < 0x7F || unit > 0x9F)) kept += unit;
  return kept;
}

// One key read the way the loader reads it: its text through the profile
// functions into the loader's buffer, decoded over the field; a rejected text
// leaves the field alone.
void ReadKey(FuzzInput& input, std::span<std::uint8_t> field) {
  switch (input.Take<std::uint8_t>() % 4) {
    case 1: {
      const std::u16string stored = input.TakeUnits(input.Take<std::uint16_t>());
      std::u16string buffer(StructFormLength(field.size()) + 2, u'\0');
      const std::u16string text(buffer.data(), ReadProfileValue(stored, buffer.data(), buffer.size()));
      const std::basic_string<std::uint8_t> before(field.begin(), field.end());
      if (DecodeStructForm(text, field)) {
        // Taken only at the right length, and the text is the writer's form
        // of what was taken (up to the case of its digits).
        FUZZ_EXPECT(text.size() == StructFormLength(field.size()));
        FUZZ_EXPECT(StructFormText<char16_t>(field) == UpperCase(text));
      } else {
        FUZZ_EXPECT(std::equal(field.begin(), field.end(), before.begin()));
      }
      break;
    }
    case 2: {
      const std::span<const std::uint8_t> bytes = input.TakeBytes(field.size());
      std::copy(bytes.begin(), bytes.end(), field.begin());
      break;
    }
    default:
      break;
  }
}

// A string key's stored text as the loader reads it: through the profile
// functions into its buffer, of which the field keeps what it holds.
void LoadStringKey(std::u16string_view stored, char16_t (&field)[PathUnits]) {
  std::u16string buffer(StringKeyReadUnits, u'\0');
  const std::size_t length = ReadProfileValue(stored, buffer.data(), buffer.size());
  KeepReadString(std::u16string_view(buffer.data(), length), field);
}

// A string key: missing, the default stays; present, its stored text read
// into the field.
void ReadStringKey(FuzzInput& input, char16_t (&field)[PathUnits]) {
  if (!input.TakeFlag()) return;
  LoadStringKey(input.TakeUnits(input.Take<std::uint16_t>()), field);
}

// The length of a terminated text in a buffer of N units; N when it has no
// terminator.
template <std::size_t N>
std::size_t TextLength(const char16_t (&buffer)[N]) {
  return static_cast<std::size_t>(std::find(buffer, buffer + N, u'\0') - buffer);
}

// The text that the writer takes of a string field: up to its terminator.
template <std::size_t N>
std::u16string_view SavedText(const char16_t (&buffer)[N]) {
  return std::u16string_view(buffer, TextLength(buffer));
}

// The loader's record against the one the profile model read: the text the
// model left in the buffer, cut to the buffer's last unit at most (which the
// loader terminates), and nothing else of it changed.
template <std::size_t N>
bool KeepsTheTextRead(const char16_t (&loaded)[N], const char16_t (&read)[N]) {
  const std::size_t length = std::min(TextLength(read), N - 1);
  return TextLength(loaded) == length && std::equal(read, read + length, loaded);
}

// The line the save writes for a string key holds no line end, which would
// start a line, a key even, of its own; what the next start reads of it.
void SaveAndLoadStringKey(std::u16string_view text, char16_t (&field)[PathUnits]) {
  const std::u16string value = StringKeyValue(text);
  FUZZ_EXPECT(value.find_first_of(u"\r\n") == std::u16string::npos);
  LoadStringKey(WrittenValue(value), field);
}

bool IsStructure(const SettingsKey& key) { return FormOf(key.kind) == StoredForm::Structure; }

std::span<std::uint8_t> RectBytes(ScreenRect& rect) {
  return {reinterpret_cast<std::uint8_t*>(&rect), RectWinBytes};
}

// What the next start reads back from the file that a save of these
// settings and this rectangle writes: every structure-form key in the
// writer's form over the defaults, the strings as the loader reads the line
// "KEY=value" that the save and the profile functions' writer make of them.
Settings SavedAndLoaded(const Settings& saved, ScreenRect savedRect, ScreenRect& loadedRect) {
  auto loaded = std::make_unique<Settings>();
  Settings& record = *loaded;
  auto reload = [](std::span<const std::uint8_t> value, std::span<std::uint8_t> field) {
    FUZZ_EXPECT(DecodeStructForm(StructFormText<char16_t>(value), field));
  };
  loadedRect = DefaultWindowRect;
  reload(RectBytes(savedRect), RectBytes(loadedRect));
  for (const SettingsKey& key : SettingsKeys) {
    if (IsStructure(key))
      reload(StoredBytes(saved, key), StoredBytes(record, key));
    else
      SaveAndLoadStringKey(SavedText(StringField(saved, key)), StringField(record, key));
  }
  NormalizeLoadedSettings(record);
  return record;
}

// ---- The oracle of the geometry -------------------------------------------------
// Worked out on the raw values in 64 bits, without the program's helpers.

// The low 32 bits of a 64-bit sum, as the platform's coordinates wrap.
std::int32_t Wrapped(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// One axis of a corner pulled inside the desktop: back from the far edge by
// the window's span when it reaches past it, then up to the near edge when
// it is below it.
std::int32_t PulledInsideByOracle(std::int32_t at, std::int32_t span, std::int32_t nearEdge,
                                  std::int32_t farEdge) {
  std::int32_t placed = at;
  if (Wrapped(std::int64_t{at} + span) > farEdge) placed = Wrapped(std::int64_t{farEdge} - span);
  return placed < nearEdge ? nearEdge : placed;
}

// One axis of a window centred over another: the other's start plus half its
// span, less half the window's span, each half cut toward zero.
std::int32_t CentredByOracle(std::int32_t otherFrom, std::int32_t otherTo, std::int32_t from,
                             std::int32_t to) {
  const std::int32_t otherHalf = Wrapped(std::int64_t{otherTo} - otherFrom) / 2;
  const std::int32_t half = Wrapped(std::int64_t{to} - from) / 2;
  return Wrapped(std::int64_t{otherFrom} + otherHalf - half);
}

bool FitsInt32(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// A corner pulled inside the desktop, against the oracle; where no sum wraps
// and the window is no larger than the desktop, the window then lies within
// the desktop's edges.
void CheckPulledInside(ScreenPoint corner, std::int32_t width, std::int32_t height,
                       const ScreenRect& desktop) {
  const ScreenPoint placed = PullInside(corner, width, height, desktop);
  FUZZ_EXPECT(placed.x == PulledInsideByOracle(corner.x, width, desktop.left, desktop.right));
  FUZZ_EXPECT(placed.y == PulledInsideByOracle(corner.y, height, desktop.top, desktop.bottom));
  const auto within = [](std::int32_t at, std::int32_t span, std::int32_t nearEdge, std::int32_t farEdge,
                         std::int32_t result) {
    if (span < 0 || std::int64_t{span} > std::int64_t{farEdge} - nearEdge ||
        !FitsInt32(std::int64_t{at} + span))
      return true;
    return result >= nearEdge && std::int64_t{result} + span <= farEdge;
  };
  FUZZ_EXPECT(within(corner.x, width, desktop.left, desktop.right, placed.x));
  FUZZ_EXPECT(within(corner.y, height, desktop.top, desktop.bottom, placed.y));
}

void CheckCentred(const ScreenRect& other, const ScreenRect& window) {
  const ScreenPoint corner = CenterOver(other, window);
  FUZZ_EXPECT(corner.x == CentredByOracle(other.left, other.right, window.left, window.right));
  FUZZ_EXPECT(corner.y == CentredByOracle(other.top, other.bottom, window.top, window.bottom));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  // On the heap, so that a read past the record's end is caught.
  auto record = std::make_unique<Settings>();
  Settings& s = *record;
  LocalTime now{};
  now.year = input.Take<std::uint16_t>();
  now.month = input.Take<std::uint16_t>();
  now.dayOfWeek = input.Take<std::uint16_t>();
  now.day = input.Take<std::uint16_t>();
  now.hour = input.Take<std::uint16_t>();
  now.minute = input.Take<std::uint16_t>();
  now.second = input.Take<std::uint16_t>();
  now.milliseconds = input.Take<std::uint16_t>();
  const PixelSize extent{input.Take<std::int32_t>(), input.Take<std::int32_t>()};
  const ScreenRect desktop{input.Take<std::int32_t>(), input.Take<std::int32_t>(), input.Take<std::int32_t>(),
                           input.Take<std::int32_t>()};
  const std::int64_t frameTicks = input.Take<std::uint32_t>();
  const std::int32_t reportedDpi = input.Take<std::int32_t>();
  ScreenRect rect = DefaultWindowRect;
  ReadKey(input, RectBytes(rect));
  for (const SettingsKey& key : SettingsKeys) {
    if (IsStructure(key))
      ReadKey(input, StoredBytes(s, key));
    else
      ReadStringKey(input, StringField(s, key));
  }

  // What the profile model read (the structure-form keys decoded, their
  // bytes checked against the text above), before the loader's own step.
  const auto read = std::make_unique<Settings>(s);
  NormalizeLoadedSettings(s);

  // The loader takes each text the model read as it is, blanks and all, but
  // for the terminator it puts at the buffer's end; the frame rate is raised
  // to 1 at least; nothing else changes.
  FUZZ_EXPECT(KeepsTheTextRead(s.TIME_FORMAT, read->TIME_FORMAT));
  FUZZ_EXPECT(KeepsTheTextRead(s.SOUND_FILE, read->SOUND_FILE));
  FUZZ_EXPECT(KeepsTheTextRead(s.NTP_SERVER, read->NTP_SERVER));
  FUZZ_EXPECT(KeepsTheTextRead(s.LOGFONT.lfFaceName, read->LOGFONT.lfFaceName));
  FUZZ_EXPECT(s.N_FRAMERATE == std::max(read->N_FRAMERATE, 1));
  // With the frame rate and the last unit of each text put back as read, the
  // record is the one read, every field of it.
  auto others = std::make_unique<Settings>(s);
  others->N_FRAMERATE = read->N_FRAMERATE;
  others->TIME_FORMAT[TimeFormatUnits - 1] = read->TIME_FORMAT[TimeFormatUnits - 1];
  others->SOUND_FILE[PathUnits - 1] = read->SOUND_FILE[PathUnits - 1];
  others->NTP_SERVER[PathUnits - 1] = read->NTP_SERVER[PathUnits - 1];
  others->LOGFONT.lfFaceName[31] = read->LOGFONT.lfFaceName[31];
  FUZZ_EXPECT(*others == *read);

  // The ranges the program relies on.
  FUZZ_EXPECT(s.N_FRAMERATE >= 1);
  FUZZ_EXPECT(TextLength(s.TIME_FORMAT) < TimeFormatUnits);
  FUZZ_EXPECT(TextLength(s.SOUND_FILE) < PathUnits);
  FUZZ_EXPECT(TextLength(s.NTP_SERVER) < PathUnits);
  FUZZ_EXPECT(TextLength(s.LOGFONT.lfFaceName) <= 31);
  // Normalising twice changes nothing more.
  auto twice = std::make_unique<Settings>(s);
  NormalizeLoadedSettings(*twice);
  FUZZ_EXPECT(*twice == s);

  // Every frame: the clock text from TIME_FORMAT.
  std::u16string text;
  FormatClockText(text, s.TIME_FORMAT, now);
  FUZZ_EXPECT(2 * text.size() <= 5 * TextLength(s.TIME_FORMAT));
  // The settings dialog and the font functions take the face name and the
  // two paths as terminated texts.
  const std::u16string face(s.LOGFONT.lfFaceName);
  const std::u16string sound(s.SOUND_FILE);
  const std::u16string server(s.NTP_SERVER);
  FUZZ_EXPECT(face.size() <= 31 && sound.size() < PathUnits && server.size() < PathUnits);

  // Pacing and rate measurement at N_FRAMERATE.
  FUZZ_EXPECT(LongestFramePeriod(s.N_FRAMERATE) >= 1 &&
              LongestFramePeriod(s.N_FRAMERATE) <= PacerTicksPerSecond);
  FramePacer pacer;
  const PaceReading start{1'000'000'000, 134'000'000'000'000'000};
  pacer.EndFrame(start, s.N_FRAMERATE);
  const PaceReading frameEnd{start.counter + frameTicks, start.clock + frameTicks};
  pacer.EndFrame(frameEnd, s.N_FRAMERATE);
  if (const auto wait = pacer.TicksBeforeNextFrame(frameEnd))
    FUZZ_EXPECT(*wait <= LongestFramePeriod(s.N_FRAMERATE));
  FUZZ_EXPECT(pacer.PaceDebt(frameEnd) <= LongestPaceDebt);
  RateMeter meter;
  meter.fpsFrameCount = s.N_FRAMERATE - 1;
  FUZZ_EXPECT(meter.CountFrame(s.N_FRAMERATE));
  meter.Measure(frameEnd.counter, PacerTicksPerSecond);
  ChimeTrigger chime;
  chime.chimeDone = false;
  chime.ShouldPlay(s.N_SOUND != 0, now.minute);

  // Each fit shows the stored margins (96-DPI units) at the window's DPI,
  // held to the desktop's span less the text's extent, at least 0
  // (desktop_fit_win.h): a shown margin within that room stays and a larger
  // one becomes it. The stored margins stay as the file held them; the save
  // below writes them back.
  const PixelSize desktopSize{WrapSub(desktop.right, desktop.left), WrapSub(desktop.bottom, desktop.top)};
  const ClockMargins shown = MarginsAtDpi({s.N_OFFSET_X, s.N_OFFSET_Y}, reportedDpi);
  FUZZ_EXPECT(shown.x == ScaledByOracle(s.N_OFFSET_X, reportedDpi));
  FUZZ_EXPECT(shown.y == ScaledByOracle(s.N_OFFSET_Y, reportedDpi));
  const ClockMargins margins = LimitMargins(shown, extent, desktopSize);
  const auto held = [](std::int32_t margin, std::int32_t span, std::int32_t text) {
    return std::min<std::int64_t>(margin, std::max<std::int64_t>(std::int64_t{span} - text, 0));
  };
  FUZZ_EXPECT(margins.x == held(shown.x, desktopSize.width, extent.width));
  FUZZ_EXPECT(margins.y == held(shown.y, desktopSize.height, extent.height));

  // The window: the text's size plus the margins in effect, with nothing
  // wrapped; one that fits the desktop when the text does; the text at half
  // of them, placed at RECT_WIN (kept inside the desktop with B_HOLD, as a
  // drag step to that corner is) or centred, as the dialogs centre theirs.
  const PixelSize window = FittedWindowSize(extent, margins.x, margins.y);
  const auto sum = [](std::int32_t text, std::int32_t margin) {
    return std::clamp<std::int64_t>(std::int64_t{text} + margin, INT32_MIN, INT32_MAX);
  };
  FUZZ_EXPECT(window.width == sum(extent.width, margins.x));
  FUZZ_EXPECT(window.height == sum(extent.height, margins.y));
  if (extent.width >= 0 && extent.width <= desktopSize.width) FUZZ_EXPECT(window.width <= desktopSize.width);
  if (extent.height >= 0 && extent.height <= desktopSize.height)
    FUZZ_EXPECT(window.height <= desktopSize.height);
  const ScreenPoint origin = TextOrigin(margins.x, margins.y);
  FUZZ_EXPECT(origin.x == margins.x / 2 && origin.y == margins.y / 2);
  CheckPulledInside({rect.left, rect.top}, window.width, window.height, desktop);
  CheckCentred(desktop, ScreenRect{0, 0, window.width, window.height});
  CheckCentred(desktop, rect);

  // The next orderly close saves this record; the next start reads back the
  // same settings, TIME_FORMAT as its first 64 units, the strings as the
  // profile functions read what was saved.
  ScreenRect reloadedRect{};
  const Settings reloaded = SavedAndLoaded(s, rect, reloadedRect);
  FUZZ_EXPECT(std::memcmp(&reloadedRect, &rect, sizeof rect) == 0);
  Settings expected = s;
  const Settings defaults;
  constexpr std::size_t StoredUnits = TimeFormatStoredBytes / sizeof(char16_t);
  std::copy(defaults.TIME_FORMAT + StoredUnits, defaults.TIME_FORMAT + TimeFormatUnits,
            expected.TIME_FORMAT + StoredUnits);
  // A string comes back as it was but for its control characters: blanks at
  // its ends, quotes around it and a length of 259 units included.
  for (const SettingsKey& key : SettingsKeys) {
    if (IsStructure(key)) continue;
    const std::u16string kept = WithoutControls(SavedText(StringField(s, key)));
    FUZZ_EXPECT(SavedText(StringField(reloaded, key)) == kept);
    SetText(StringField(expected, key), kept);
  }
  NormalizeLoadedSettings(expected);
  FUZZ_EXPECT(reloaded == expected);
  return 0;
}
