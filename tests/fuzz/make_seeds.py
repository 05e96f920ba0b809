#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets, tests/fuzz/corpus/<piece>/seed-*,
in the input layouts described at the top of each *_fuzz.cpp. Run it again
only to change the seeds; inputs kept from findings (regression-*) are left
alone."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

NTP_UNIX = 2_208_988_800
FILETIME_UNIX = 116_444_736_000_000_000
S2025 = 1_757_203_200          # 2025-09-07 00:00:00 UTC
ERA1 = 2_085_978_496           # 2036-02-07 06:28:16 UTC, NTP seconds word 0


def write(piece, name, data):
    folder = os.path.join(HERE, "corpus", piece)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def utf16(text):
    """UTF-16LE units; a lone half of a surrogate pair is written as it is."""
    return text.encode("utf-16-le", "surrogatepass")


def local_time(year, month, dow, day, hour, minute, second, ms):
    return struct.pack("<8H", year, month, dow, day, hour, minute, second, ms)


# ---- clock_format: local time, then the format ---------------------------------

SEPT = local_time(2025, 9, 0, 7, 8, 5, 3, 42)
DEFAULT_FORMAT = "%Y年%m月%d日(%W) %h時%f分%s.%N秒"
for name, time, fmt in [
    ("default-format", SEPT, DEFAULT_FORMAT),
    ("padded-fields", SEPT, "%Y/%M/%D %H:%F:%S.%n %y %w"),
    ("last-millisecond", local_time(2005, 12, 6, 31, 23, 59, 59, 999), "%y %N %n %H:%F:%S"),
    ("out-of-range-fields", local_time(65535, 13, 7, 32, 24, 60, 61, 65535), "%W%w%M%m%D%d%H%h%F%f%S%s%N%n%Y%y"),
    ("percent-signs", SEPT, "%%Y %Q%Y 100% %"),
    ("surrogate-pair-and-no-codes", SEPT, "時計 \U0001F552 clock"),
    ("empty-format", SEPT, ""),
]:
    write("clock_format", name, time + utf16(fmt))


# ---- ntp_reply ---------------------------------------------------------------------

def ntp_ts(unix_seconds, microseconds):
    fraction = ((microseconds << 32) + 999_999) // 1_000_000
    return ((unix_seconds + NTP_UNIX) & 0xFFFFFFFF, fraction)


def filetime(unix_seconds, microseconds):
    return FILETIME_UNIX + unix_seconds * 10_000_000 + microseconds * 10


def packet(first_byte=0x24, stratum=2, precision=-20, root_delay=0x00010000, root_disp=0x00008000,
           ref=b"NICT", originate=(0, 0), receive=(0, 0), transmit=(0, 0), poll=6):
    data = struct.pack(">BBBb", first_byte, stratum, poll, precision)
    data += struct.pack(">II", root_delay, root_disp) + ref
    data += struct.pack(">II", 0, 0)
    for ts in (originate, receive, transmit):
        data += struct.pack(">II", *ts)
    return data


CALENDAR_REAL = b"\x00" + bytes(14)
CALENDAR_NONE = b"\x01" + bytes(14)


def calendar_raw(year, month, dow, day, hour, minute, second):
    return b"\x02" + struct.pack("<7H", year, month, dow, day, hour, minute, second)


def ntp_input(reply, transmit, clock, sent_at, apply=False, set_results=(True, True), arrival=True, prefill=0,
              zone=9 * 3600, calendars=(CALENDAR_REAL,) * 5, host=""):
    """transmit: the request's transmit value (two words); clock: T4 and the
    reading for the corrected time; sent_at: T1, the send time kept apart.
    arrival: T4 handed to the analysis (the program's way); otherwise the
    analysis reads it from the platform's clock. host: the name in the
    connected line."""
    flags = (1 if apply else 0) | (2 if set_results[0] else 0) | (4 if set_results[1] else 0)
    flags |= 8 if arrival else 0
    data = struct.pack("<BH", flags, prefill)
    data += struct.pack("<II", *transmit)
    data += struct.pack("<QQ", *clock)
    data += struct.pack("<Q", sent_at)
    data += struct.pack("<i", zone)
    for answer in calendars:
        data += answer
    host_units = utf16(host)
    data += struct.pack("<H", len(host_units) // 2) + host_units
    return data + reply


# Random bits as the request's transmit value; read as a time, early 1984.
RANDOM_TRANSMIT = (0x9E3779B9, 0x7F4A7C15)


def exchange(now, offset_seconds=1, **kwargs):
    """The request sent at now + 0.25 s with random transmit bits, which the
    reply echoes; the server offset_seconds ahead."""
    transmit = kwargs.pop("transmit", RANDOM_TRANSMIT)
    reply_fields = dict(originate=transmit, receive=ntp_ts(now + offset_seconds, 760_000),
                        transmit=ntp_ts(now + offset_seconds, 770_000))
    reply_fields.update(kwargs.pop("reply", {}))
    clock = kwargs.pop("clock", (filetime(now, 270_000), filetime(now, 300_000)))
    sent_at = kwargs.pop("sent_at", filetime(now, 250_000))
    return ntp_input(packet(**reply_fields), transmit, clock, sent_at, **kwargs)


write("ntp_reply", "good-reply", exchange(S2025))
write("ntp_reply", "good-reply-clock-set", exchange(S2025, apply=True))
# T4 read by the analysis itself, the overload without the arrival.
write("ntp_reply", "good-reply-t4-from-the-platform", exchange(S2025, arrival=False))
write("ntp_reply", "good-reply-clock-set-t4-from-the-platform", exchange(S2025, apply=True, arrival=False))
# The local clock ahead, with an odd sum of microseconds: the half is cut toward zero.
write("ntp_reply", "local-clock-ahead-odd-microsecond",
      exchange(S2025, apply=True, reply=dict(receive=ntp_ts(S2025 - 3, 260_001), transmit=ntp_ts(S2025 - 3, 270_000))))
write("ntp_reply", "zero-offset",
      exchange(S2025, apply=True, reply=dict(receive=ntp_ts(S2025, 260_000), transmit=ntp_ts(S2025, 260_000)),
               clock=(filetime(S2025, 270_000), filetime(S2025, 300_000))))
# The receive time exactly 2^31 s after T4: of the two eras the earlier one.
write("ntp_reply", "receive-half-an-era-away",
      exchange(S2025, reply=dict(receive=(ntp_ts(S2025, 270_000)[0] ^ 0x80000000, 0))))
write("ntp_reply", "good-reply-clock-refused", exchange(S2025, apply=True, set_results=(True, False)))
write("ntp_reply", "stratum-one-gps", exchange(S2025, reply=dict(stratum=1, ref=b"GPS\x00")))
write("ntp_reply", "local-clock-two-hours-slow", exchange(S2025, offset_seconds=7200))
write("ntp_reply", "across-the-2036-wrap", exchange(ERA1 - 5, offset_seconds=10))
write("ntp_reply", "clock-past-2038", exchange(2_200_000_000))
write("ntp_reply", "no-calendar-answers", exchange(S2025, apply=True, calendars=(CALENDAR_NONE,) * 5))
write("ntp_reply", "invalid-calendar-fields",
      exchange(S2025, apply=True, calendars=(calendar_raw(65535, 13, 9, 40, 25, 61, 99),) * 5))
write("ntp_reply", "report-almost-full", exchange(S2025, prefill=4990))
write("ntp_reply", "zero-first-word", exchange(S2025, apply=True, reply=dict(first_byte=0, stratum=0, poll=0,
                                                                                 precision=0)))
write("ntp_reply", "kiss-of-death", exchange(S2025, reply=dict(first_byte=0xE4, stratum=0, ref=b"RATE")))
write("ntp_reply", "client-mode-echo", exchange(S2025, reply=dict(first_byte=0x23)))
# One seed for each further check: it alone refuses the reply.
write("ntp_reply", "leap-indicator-3", exchange(S2025, apply=True, reply=dict(first_byte=0xE4)))
write("ntp_reply", "version-0", exchange(S2025, apply=True, reply=dict(first_byte=0x04)))
write("ntp_reply", "version-5", exchange(S2025, apply=True, reply=dict(first_byte=0x2C)))
write("ntp_reply", "stratum-16", exchange(S2025, apply=True, reply=dict(stratum=16)))
write("ntp_reply", "forged-originate",
      exchange(S2025, apply=True, reply=dict(originate=(RANDOM_TRANSMIT[0], RANDOM_TRANSMIT[1] + 1))))
# A reply that echoes the local time of sending, not the random value sent.
write("ntp_reply", "originate-is-the-local-send-time",
      exchange(S2025, apply=True, reply=dict(originate=ntp_ts(S2025, 250_000))))
# The transmit value is whatever the generator gave: zero, every bit set, or
# bits that read as the time of sending; T1 comes from the kept send time.
write("ntp_reply", "transmit-value-zero", exchange(S2025, transmit=(0, 0)))
write("ntp_reply", "transmit-value-every-bit-set", exchange(S2025, apply=True, transmit=(0xFFFFFFFF, 0xFFFFFFFF)))
write("ntp_reply", "transmit-value-reads-as-the-send-time", exchange(S2025, transmit=ntp_ts(S2025, 250_000)))
# The clock stepped back between sending and the reply: T1 after T4.
write("ntp_reply", "send-time-after-arrival", exchange(S2025, sent_at=filetime(S2025 + 30, 0)))
# T1 at the ends of the platform's clock, far from T4.
write("ntp_reply", "send-time-at-1601", exchange(S2025, apply=True, sent_at=0))
write("ntp_reply", "send-time-at-the-last-file-time", exchange(S2025, apply=True, sent_at=2**63 - 1))
write("ntp_reply", "zero-receive-timestamp", exchange(S2025, apply=True, reply=dict(receive=(0, 0))))
write("ntp_reply", "zero-transmit-timestamp", exchange(S2025, apply=True, reply=dict(transmit=(0, 0))))
write("ntp_reply", "short-datagram", exchange(S2025)[:-1])
write("ntp_reply", "long-datagram", exchange(S2025) + bytes(12))
write("ntp_reply", "empty-datagram", exchange(S2025)[:-48])
# The platform's clock at its ends: 1601 and the last file time.
write("ntp_reply", "clock-at-1601", exchange(S2025, clock=(0, 0), sent_at=0))
write("ntp_reply", "clock-at-the-last-file-time",
      exchange(S2025, clock=(2**63 - 1, 2**63 - 1), sent_at=2**63 - 1))
# Host names with characters of two units; the report's end falls inside one
# of them, just after one, and inside one as the last line's end would.
REPORT_ROOM = 5000 - 1
CONNECTED = "NTPサーバーに接続しました\r\n"
EMOJI_HOST = "時計\U0001F552\U0001F553.example.jp"
write("ntp_reply", "host-name-with-surrogate-pairs", exchange(S2025, host=EMOJI_HOST))


def units_before(text):
    return len(utf16(text)) // 2


# The first half of U+1F552 is the last unit that fits.
FIRST_HALF_AT = units_before(CONNECTED + "時計") + 1
write("ntp_reply", "report-ends-inside-a-pair-of-the-host-name",
      exchange(S2025, host=EMOJI_HOST, prefill=REPORT_ROOM - FIRST_HALF_AT))
write("ntp_reply", "report-ends-after-a-pair-of-the-host-name",
      exchange(S2025, host=EMOJI_HOST, prefill=REPORT_ROOM - FIRST_HALF_AT - 1))
write("ntp_reply", "report-ends-inside-the-last-pair-of-the-host-name",
      exchange(S2025, host="ntp\U0001F552", prefill=REPORT_ROOM - units_before(CONNECTED + "ntp") - 1))
write("ntp_reply", "host-name-with-lone-halves", exchange(S2025, host="a\ud83db\udd52c\udd52\ud83d"))


# ---- settings_values ------------------------------------------------------------

def struct_form(data):
    return (data.hex().upper() + "%02X" % (sum(data) % 256)).encode("ascii")


def key_text(text_bytes):
    """Mode 1: the stored text (ASCII here) as UTF-16 units."""
    units = text_bytes.decode("latin-1").encode("utf-16-le")
    return b"\x01" + struct.pack("<H", len(units) // 2) + units


def key_raw(data):
    return b"\x02" + data


MISSING = b"\x00"


def default_logfont():
    face = "ＭＳ ゴシック".encode("utf-16-le").ljust(64, b"\x00")
    return struct.pack("<5i8B", -13, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0) + face


def default_values():
    """The structure-form keys in the target's order, which is a saved file's
    (RECT_WIN, then the program's table), with their values at the defaults;
    RECT_WIN with a place on the screen instead of none."""
    fmt = DEFAULT_FORMAT.encode("utf-16-le").ljust(128, b"\x00")
    return {"RECT_WIN": struct.pack("<4i", 100, 120, 300, 141), "B_HOLD": b"\x01", "B_FRAME": b"\x01",
            "B_TOPMOST": b"\x01", "N_FRAMERATE": struct.pack("<i", 60), "N_SOUND": struct.pack("<i", 1),
            "N_OFFSET_X": struct.pack("<i", 6), "N_OFFSET_Y": struct.pack("<i", 4),
            "BG_COLOR": struct.pack("<I", 0), "TX_COLOR": struct.pack("<I", 0x00FF00),
            "LOGFONT": default_logfont(), "TIME_FORMAT": fmt}


# The plain strings, after the structure-form keys in the target's order.
STRING_KEYS = ["NTP_SERVER", "SOUND_FILE"]


def strings(texts):
    out = b""
    for name in STRING_KEYS:
        if name not in texts:
            out += b"\x00"
        else:
            units = texts[name].encode("utf-16-le")
            out += b"\x01" + struct.pack("<H", len(units) // 2) + units
    return out


TAIL = SEPT + struct.pack("<2i", 230, 13) + struct.pack("<4i", 0, 0, 1024, 768) + struct.pack("<I", 100_000)


def settings_input(keys, sound=None, server=None, tail=TAIL, dpi=0):
    """The fixed part first (a DPI of 0 is none reported), then the keys.
    keys: the input of each structure-form key by name; a key left out is
    missing, as is a string that is None."""
    texts = {name: text for name, text in (("SOUND_FILE", sound), ("NTP_SERVER", server)) if text is not None}
    return (tail + struct.pack("<i", dpi) + b"".join(keys.get(name, MISSING) for name in default_values()) +
            strings(texts))


def each(form, values):
    return {name: form(value) for name, value in values.items()}


write("settings_values", "empty-file", settings_input({}))
write("settings_values", "saved-defaults-as-text",
      settings_input(each(lambda v: key_text(struct_form(v)), default_values()),
                     sound="C:\\WINDOWS\\MEDIA\\TADA.WAV", server="ntp.jst.mfeed.ad.jp"))
values = default_values()
values["N_FRAMERATE"] = struct.pack("<i", 0)
values["N_OFFSET_X"] = struct.pack("<i", 2**31 - 1)
values["N_OFFSET_Y"] = struct.pack("<i", -2**31)
values["TIME_FORMAT"] = "字".encode("utf-16-le") * 64
values["LOGFONT"] = default_logfont()[:28] + "字".encode("utf-16-le") * 32
values["RECT_WIN"] = struct.pack("<4i", -2**31 + 1, 2**31 - 1, -2**31, 2**31 - 1)
write("settings_values", "extreme-accepted-values", settings_input(each(key_raw, values),
                                                                   sound="a" * 260, server="b" * 260))
damaged = each(struct_form, default_values())
damaged["B_HOLD"] = b"010"                    # odd length
damaged["B_FRAME"] = b"0G0G"                  # not hex
damaged["N_FRAMERATE"] = b"1E0000001F"        # wrong checksum
damaged["N_SOUND"] = b"0000000000"            # N_SOUND stored at five bytes
damaged["N_OFFSET_X"] = damaged["N_OFFSET_X"].lower()  # lower-case digits
damaged["TIME_FORMAT"] = damaged["TIME_FORMAT"][:-4] + damaged["TIME_FORMAT"][-2:]  # one byte short
damaged["RECT_WIN"] = struct_form(struct.pack("<2i", 5, 5))  # RECT_WIN as a POINT
write("settings_values", "damaged-texts", settings_input(each(key_text, damaged)))
# Hand-edited lines, read as the profile functions read them: blanks and
# quotes around the value, a line end or a zero unit inside it.
edited = each(struct_form, default_values())
edited["N_OFFSET_X"] = b'"' + struct_form(struct.pack("<i", 10)) + b'"'          # in quotes
edited["N_OFFSET_Y"] = b" \t" + struct_form(struct.pack("<i", 8)) + b"\x1a\v "   # among blanks
edited["BG_COLOR"] = b'"' + struct_form(struct.pack("<I", 0x112233)) + b'X"'     # quoted, a unit too long
edited["TX_COLOR"] = struct_form(struct.pack("<I", 0xFFFFFF)) + b"\rB_HOLD=0000"  # then a lone CR
write("settings_values", "hand-edited-lines",
      settings_input(each(key_text, edited), sound='  "D:\\Sounds\\a bell.wav"  ',
                     server="\"' ntp.example.net '\""))
write("settings_values", "zero-unit-and-line-ends-in-strings",
      settings_input({}, sound="bell \0.wav", server="ntp.example.net\r\nB_HOLD=0000"))
write("settings_values", "quoted-path-of-259-units",
      settings_input({}, sound='"' + "a" * 259 + '"', server="'" + "b" * 300 + "'"))
write("settings_values", "no-stored-position",
      settings_input({"RECT_WIN": key_raw(struct.pack("<4i", -2**31, -2**31, 237, 17))}))
# Texts that begin with a blank: the format (a structure-form key, where a
# blank is two bytes like any other) and the two strings in quotes, inside
# which the profile functions keep it.
blanks = default_values()
blanks["TIME_FORMAT"] = " %H:%F:%S".encode("utf-16-le").ljust(128, b"\x00")
write("settings_values", "texts-with-leading-blanks",
      settings_input(each(lambda v: key_text(struct_form(v)), blanks), sound='" C:\\Sounds\\bell.wav"',
                     server="' ntp.example.net'"))
# A stored corner past the desktop's right and bottom edges: the window is
# pulled back inside.
past = default_values()
past["RECT_WIN"] = struct.pack("<4i", 1000, 760, 1237, 777)
write("settings_values", "window-past-the-right-and-bottom-edges", settings_input(each(key_raw, past)))
# Margins stored on a larger desktop, shown at 125 % and 175 %: each fit holds
# them to the room, the file keeps them.
wide = default_values()
wide["N_OFFSET_X"] = struct.pack("<i", 5000)
wide["N_OFFSET_Y"] = struct.pack("<i", 3000)
for dpi in (120, 168):
    write("settings_values", "margins-of-a-larger-desktop-at-%d-dpi" % dpi,
          settings_input(each(key_raw, wide), dpi=dpi))
centred = each(key_raw, default_values())
del centred["RECT_WIN"]
write("settings_values", "odd-window-centred-at-144-dpi", settings_input(centred, dpi=144))


# ---- dialog_fields -----------------------------------------------------------------

def field(text):
    units = utf16(text)
    return struct.pack("<B", len(units) // 2) + units


def dialog_input(dpi, text, desktop, stored, rate, margin_x, margin_y, fmt):
    return (struct.pack("<i", dpi) + struct.pack("<2i", *text) + struct.pack("<2i", *desktop) +
            struct.pack("<2i", *stored) + field(rate) + field(margin_x) + field(margin_y) + utf16(fmt))


SCREEN = (1024, 768)
DEFAULT_TEXT = (230, 13)
# 26 pixels of room each way: 21 units at 125 %, 15 at 175 %, each showing as 26.
ROOM_26 = (998, 742)
for name, args in [
    ("defaults-at-96-dpi", (96, DEFAULT_TEXT, SCREEN, (6, 4), "60", "6", "4", DEFAULT_FORMAT)),
    ("margins-typed-too-large-at-120-dpi", (120, ROOM_26, SCREEN, (6, 4), "60", "5000", "99999999999", "%H")),
    ("margins-typed-too-large-at-168-dpi", (168, ROOM_26, SCREEN, (6, 4), "60", "22", "16", "%H")),
    ("margins-typed-too-large-at-144-dpi", (144, (347, 20), SCREEN, (6, 4), "60", "2147483647", "499", "%H")),
    ("stored-margins-left-in-their-fields", (120, ROOM_26, SCREEN, (5000, -3), "60", "5000", "-3", "%H")),
    ("no-dpi-reported", (0, DEFAULT_TEXT, SCREEN, (6, 4), "60", "900", "900", "%H")),
    ("a-negative-dpi", (-144, DEFAULT_TEXT, SCREEN, (6, 4), "60", "900", "900", "%H")),
    ("dpi-below-96", (72, DEFAULT_TEXT, SCREEN, (6, 4), "60", "1100", "900", "%H")),
    ("text-larger-than-the-desktop", (192, (1100, 900), SCREEN, (6, 4), "60", "6", "4", "%H")),
    ("leading-blanks-and-signs", (96, DEFAULT_TEXT, SCREEN, (6, 4), "  12", " -3", "+7", "%H")),
    ("digits-then-letters-and-no-digits", (96, DEFAULT_TEXT, SCREEN, (6, 4), "12abc", "abc", "", "%H")),
    ("numbers-beyond-32-bits", (96, DEFAULT_TEXT, SCREEN, (6, 4), "2147483648", "99999999999999999999999",
                                "-2147483649", "%H")),
    ("format-of-65-units", (96, DEFAULT_TEXT, SCREEN, (6, 4), "60", "6", "4", "時" * 64 + "x")),
    ("format-of-127-units", (96, DEFAULT_TEXT, SCREEN, (6, 4), "60", "6", "4", "%" * 127)),
    ("format-pair-across-the-limit", (96, DEFAULT_TEXT, SCREEN, (6, 4), "60", "6", "4",
                                      "q" * 63 + "\U0001F552q")),
    ("format-half-pair-at-the-limit", (96, DEFAULT_TEXT, SCREEN, (6, 4), "60", "6", "4", "q" * 63 + "\ud83d")),
    ("format-pair-ending-at-the-limit", (96, DEFAULT_TEXT, SCREEN, (6, 4), "60", "6", "4",
                                         "q" * 62 + "\U0001F552q")),
]:
    write("dialog_fields", name, dialog_input(*args))
