// The Windows versions quenmo.exe can start on. Windows' loader refuses an
// exe that imports a function the system lacks ("entry point not found"), so
// the lowest version its manifest lists as supported must have every
// function in its import table. The table is read from the file; each import
// must be on the list below, which names for every function newer than
// Windows XP the version that brought it. An import that is not on the list
// fails until it is checked (in the function's documentation: "Minimum
// supported client") and added.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/win32.h"
#include "test_files.h"

namespace {

// Takes the exe apart as a file, without running it: PeFile walks the PE headers and the import
// table in a copy of the bytes, while ManifestOf gets the manifest through the resource functions.
// The ExeFile fixture loads and checks the bytes before each test body. The main test takes the
// lowest version from SupportedVersions, looks up each import in AllowedImports and compares the
// two versions. That comparison and the ordered set both rest on the order of the enumerators
// here, oldest first, so a new version must go in at its place in time.
enum class Windows { XP, XPSP2, Vista, Seven, Eight, EightOne, Ten };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a version is added.
const char* Name(Windows version) {
  switch (version) {
    case Windows::XP:
      return "Windows XP";
    case Windows::XPSP2:
      return "Windows XP SP2";
    case Windows::Vista:
      return "Windows Vista";
    case Windows::Seven:
      return "Windows 7";
    case Windows::Eight:
      return "Windows 8";
    case Windows::EightOne:
      return "Windows 8.1";
    case Windows::Ten:
      return "Windows 10";
  }
  // Reached only by a value that is none of the enumerators; the function still has to return
  // something printable.
  return "?";
}

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as the
// enum. With it, a failed comparison of versions or of sets of versions shows names such as
// "Windows 8".
void PrintTo(Windows version, std::ostream* out) { *out << Name(version); }

struct Allowed {
  const char* function;
  // A row that gives only a name, such as {"BitBlt"}, counts as present since Windows XP and so
  // passes for every lowest version. A newer function must therefore carry its version, or the
  // test accepts it without a word.
  Windows since = Windows::XP;
};

// Every function the exe imports, by DLL. The exe imports only known DLLs
// (which Windows loads from the system folder whatever lies beside the exe,
// before the program could set the search order); the others it loads itself
// (late_bound_win.h). msvcrt.dll's functions are those of the Windows XP
// msvcrt.dll, which MinGW-w64's run-time library is built against.
const std::map<std::string, std::vector<Allowed>> AllowedImports = {
    {"advapi32.dll",
     {
         {"AdjustTokenPrivileges"},
         {"LookupPrivilegeValueW"},
         {"OpenProcessToken"},
     }},
    {"gdi32.dll",
     {
         {"BitBlt"},
         {"CreateCompatibleBitmap"},
         {"CreateCompatibleDC"},
         {"CreateDIBSection"},
         {"CreateFontIndirectW"},
         {"CreateSolidBrush"},
         {"DeleteDC"},
         {"DeleteObject"},
         {"ExtTextOutW"},
         {"GdiFlush"},
         {"GetCharABCWidthsW"},
         {"GetDeviceCaps"},
         {"GetStockObject"},
         {"GetTextExtentExPointW"},
         {"GetTextExtentPoint32W"},
         {"GetTextMetricsW"},
         {"PatBlt"},
         {"SelectObject"},
         {"SetBkColor"},
         {"SetBkMode"},
         {"SetTextColor"},
         {"TextOutW"},
     }},
    {"kernel32.dll",
     {
         {"AddVectoredExceptionHandler"},
         {"CloseHandle"},
         {"CreateEventA"},
         {"CreateEventW"},
         {"CreateFileW"},
         {"CreateSemaphoreA"},
         {"CreateThread"},
         {"CreateWaitableTimerExW", Windows::Vista},
         {"DeleteCriticalSection"},
         {"DeleteFileW"},
         {"DuplicateHandle"},
         {"EnterCriticalSection"},
         {"ExitProcess"},
         {"FileTimeToLocalFileTime"},
         {"FileTimeToSystemTime"},
         {"FlushFileBuffers"},
         {"FormatMessageA"},
         {"FreeLibrary"},
         {"GetACP"},
         {"GetCurrentProcess"},
         {"GetCurrentProcessId"},
         {"GetCurrentThread"},
         {"GetCurrentThreadId"},
         {"GetFileAttributesW"},
         {"GetFileSizeEx"},
         {"GetHandleInformation"},
         {"GetLastError"},
         {"GetLocalTime"},
         {"GetModuleFileNameW"},
         {"GetModuleHandleA"},
         {"GetModuleHandleW"},
         {"GetPrivateProfileStringW"},
         {"GetProcAddress"},
         {"GetProcessAffinityMask"},
         {"GetStartupInfoW"},
         {"GetSystemTimeAsFileTime"},
         {"GetSystemTimePreciseAsFileTime", Windows::Eight},
         {"GetThreadContext"},
         {"GetThreadPriority"},
         {"GetThreadTimes"},
         // The run-time library's: winpthreads' timed waits (MinGW-w64 of
         // GCC 14); the program itself reads GetTickCount64.
         {"GetTickCount"},
         {"GetTickCount64", Windows::Vista},
         {"InitializeCriticalSection"},
         {"IsDBCSLeadByteEx"},
         {"IsDebuggerPresent"},
         {"LeaveCriticalSection"},
         {"LoadLibraryA"},
         {"LoadLibraryExW"},
         {"LoadLibraryW"},
         {"LocalFree"},
         {"MoveFileExW"},
         {"MulDiv"},
         {"MultiByteToWideChar"},
         {"OpenProcess"},
         {"OutputDebugStringA"},
         {"OutputDebugStringW"},
         {"QueryPerformanceCounter"},
         {"QueryPerformanceFrequency"},
         {"RaiseException"},
         {"ReadFile"},
         {"ReleaseSemaphore"},
         {"RemoveVectoredExceptionHandler"},
         {"ResetEvent"},
         {"ResumeThread"},
         // Windows 7 only with its 2011 loader update (KB2533623).
         {"SetDefaultDllDirectories", Windows::Eight},
         {"SetEvent"},
         {"SetLastError"},
         {"SetLocalTime"},
         {"SetProcessAffinityMask"},
         {"SetThreadContext"},
         {"SetThreadPriority"},
         {"SetUnhandledExceptionFilter"},
         {"SetWaitableTimer"},
         {"Sleep"},
         {"SuspendThread"},
         {"TlsAlloc"},
         {"TlsGetValue"},
         {"TlsSetValue"},
         {"TryEnterCriticalSection"},
         {"VirtualProtect"},
         {"VirtualQuery"},
         {"WaitForMultipleObjects"},
         {"WaitForSingleObject"},
         {"WideCharToMultiByte"},
         {"WriteFile"},
         {"WritePrivateProfileStringW"},
         {"WritePrivateProfileStructW"},
     }},
    // With GCC 14's run-time libraries also getenv and strtoul (libstdc++'s
    // exception memory pool reads its size from the environment) and
    // _vsnprintf (MinGW-w64's formatting helpers); the program calls none of
    // the three itself.
    {"msvcrt.dll",
     {
         {"__mb_cur_max"},   {"__p__commode"},   {"__p__fmode"},
         {"__p__wcmdln"},    {"__set_app_type"}, {"__setusermatherr"},
         {"__wgetmainargs"}, {"__winitenv"},     {"_amsg_exit"},
         {"_beginthreadex"}, {"_cexit"},         {"_close"},
         {"_endthreadex"},   {"_errno"},         {"_initterm"},
         {"_iob"},           {"_localtime64"},   {"_onexit"},
         {"_read"},          {"_setjmp3"},       {"_strdup"},
         {"_hypot"},         {"_ultoa"},         {"_vsnprintf"},
         {"_vsnwprintf"},    {"abort"},          {"atoi"},
         {"calloc"},         {"exit"},           {"fprintf"},
         {"fputc"},          {"fputs"},          {"free"},
         {"fwrite"},         {"getenv"},         {"localeconv"},
         {"longjmp"},        {"malloc"},         {"memchr"},
         {"memcmp"},         {"memcpy"},         {"memmove"},
         {"memset"},         {"printf"},         {"realloc"},
         {"setlocale"},      {"signal"},         {"strchr"},
         {"strcmp"},         {"strerror"},       {"strlen"},
         {"strncmp"},        {"strtoul"},        {"vfprintf"},
         {"wcscpy"},         {"wcslen"},
     }},
    {"user32.dll",
     {
         {"BeginPaint"},
         {"ChangeWindowMessageFilterEx", Windows::Seven},
         {"CheckDlgButton"},
         {"ClientToScreen"},
         {"CreateWindowExW"},
         {"DefWindowProcW"},
         {"DestroyIcon"},
         {"DestroyMenu"},
         {"DestroyWindow"},
         {"DialogBoxParamW"},
         {"DispatchMessageW"},
         {"DrawEdge"},
         {"EnableWindow"},
         {"EndDialog"},
         {"EndPaint"},
         {"EnumDisplayMonitors"},
         {"EqualRect"},
         {"FillRect"},
         {"FindWindowW"},
         {"GetAsyncKeyState"},
         {"GetClientRect"},
         {"GetCursorPos"},
         {"GetDC"},
         {"GetDesktopWindow"},
         {"GetDlgItem"},
         {"GetDlgItemTextW"},
         {"GetLastActivePopup"},
         {"GetMessageW"},
         {"GetMonitorInfoW"},
         {"GetSubMenu"},
         {"GetSysColor"},
         {"GetSystemMetrics"},
         {"GetWindow"},
         {"GetWindowLongW"},
         {"GetWindowRect"},
         {"GetWindowTextLengthW"},
         {"GetWindowTextW"},
         {"InflateRect"},
         {"IntersectRect"},
         {"InvalidateRect"},
         {"IsDlgButtonChecked"},
         {"IsIconic"},
         {"IsRectEmpty"},
         {"IsWindowVisible"},
         {"IsZoomed"},
         {"LoadAcceleratorsW"},
         {"LoadCursorW"},
         {"LoadImageW"},
         {"LoadMenuW"},
         {"MessageBoxW"},
         {"MsgWaitForMultipleObjects"},
         {"PeekMessageW"},
         {"PostMessageW"},
         {"PostQuitMessage"},
         {"RegisterClassExW"},
         {"RegisterWindowMessageW"},
         {"ReleaseCapture"},
         {"ReleaseDC"},
         {"SendDlgItemMessageW"},
         {"SendMessageW"},
         {"SetCapture"},
         {"SetCursor"},
         {"SetDlgItemInt"},
         {"SetDlgItemTextW"},
         {"SetFocus"},
         {"SetForegroundWindow"},
         {"SetWindowLongW"},
         {"SetWindowPos"},
         {"SetWindowTextW"},
         {"ShowWindow"},
         {"TrackPopupMenuEx"},
         {"TranslateAcceleratorW"},
         {"TranslateMessage"},
         {"UpdateWindow"},
         {"ValidateRect"},
         {"wsprintfW"},
     }},
    {"ws2_32.dll",
     {
         {"closesocket"},
         {"connect"},
         {"FreeAddrInfoW", Windows::XPSP2},
         {"GetAddrInfoW", Windows::XPSP2},
         {"GetNameInfoW", Windows::XPSP2},
         {"recv"},
         {"send"},
         {"setsockopt"},
         {"shutdown"},
         {"socket"},
         {"WSACleanup"},
         {"WSAGetLastError"},
         {"WSAStartup"},
     }},
};

// The manifest's supportedOS ids.
const std::map<std::wstring, Windows> SupportedOsIds = {
    {L"{e2011457-1546-43c5-a5fe-008deee3d3f0}", Windows::Vista},
    {L"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", Windows::Seven},
    {L"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", Windows::Eight},
    {L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", Windows::EightOne},
    {L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", Windows::Ten},
};

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  return text;
}

// An unset variable gives an empty path, which SetUp turns into a failure with a message instead
// of an attempt to read a file without a name.
std::wstring ExeFromEnvironment() {
  const char* linuxPath = std::getenv("QUENMO_EXE");
  return linuxPath == nullptr ? std::wstring() : WindowsPathOf(linuxPath);
}

// The exe's bytes, read as a 32-bit PE image. Each accessor answers nothing
// where the file is too short or a field points outside it.
class PeFile {
 public:
  // The object owns the whole file, and the accessors hand out copies, so nothing they return
  // points into it.
  explicit PeFile(std::string bytes) : bytes_(std::move(bytes)) {}

  // Must have answered true before Subsystem, Directory or Imports is called, because those use
  // the headers without checking that they could be read.
  bool Valid() const {
    const auto dos = At<IMAGE_DOS_HEADER>(0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const auto nt = Headers();
    // A 64-bit image has the same signature but another layout of the optional header, so only the
    // magic number tells that the 32-bit structures fit. Without this check the subsystem could
    // still look right while the data directories were read from the wrong place.
    return nt && nt->Signature == IMAGE_NT_SIGNATURE &&
           nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
  }

  WORD Subsystem() const { return Headers()->OptionalHeader.Subsystem; }
  // The index is one of the IMAGE_DIRECTORY_ENTRY constants and is not checked against the array's
  // 16 entries. A directory that the image does not have shows as address 0.
  IMAGE_DATA_DIRECTORY Directory(int index) const { return Headers()->OptionalHeader.DataDirectory[index]; }

  // DLL name (lower case) to the functions imported from it by name;
  // imports by ordinal appear as "#<ordinal>". Nothing when the table cannot
  // be read.
  std::optional<std::map<std::string, std::vector<std::string>>> Imports() const {
    // Only the directory's address is used, not its size: the walk ends at the closing descriptor.
    // In an image without an import directory the address is 0, which normally lies below the
    // first section, so the answer is nothing and not an empty map.
    const IMAGE_DATA_DIRECTORY table = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    std::map<std::string, std::vector<std::string>> imports;
    for (DWORD at = table.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto entry = AtAddress<IMAGE_IMPORT_DESCRIPTOR>(at);
      if (!entry) return std::nullopt;
      // The table closes with a zeroed descriptor, and no real one can lack a DLL name. This is
      // the one way out that returns a result; every unreadable step gives up the whole table, so
      // a caller never takes a partial list for a full one.
      if (entry->Name == 0) return imports;
      const auto dll = TextAt(entry->Name);
      if (!dll) return std::nullopt;
      // Two descriptors for the same DLL, even in different case, add to one list. The reference
      // stays valid because this pass of the loop inserts nothing else into the map.
      std::vector<std::string>& functions = imports[Lowered(*dll)];
      // The first list keeps the names even in an image bound in advance, where the second already
      // holds function addresses. Some linkers leave the first one out; then the second holds the
      // names in the file.
      const DWORD thunks = entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk;
      for (DWORD thunk = thunks;; thunk += sizeof(IMAGE_THUNK_DATA32)) {
        const auto data = AtAddress<IMAGE_THUNK_DATA32>(thunk);
        if (!data) return std::nullopt;
        // The members of the union share the same 32 bits, so this reads the whole entry whichever
        // kind it is.
        const DWORD value = data->u1.AddressOfData;
        if (value == 0) break;
        // The top bit marks an import by ordinal, whose number is in the low 16 bits: 0x80000073
        // becomes "#115". The list of allowed imports has no names of that form, so the test
        // reports such an import.
        if (value & IMAGE_ORDINAL_FLAG32) {
          functions.push_back("#" + std::to_string(value & 0xFFFF));
          continue;
        }
        // The entry points at a two-byte hint with the name right behind it, so the text starts 2
        // bytes further on.
        const auto name = TextAt(value + offsetof(IMAGE_IMPORT_BY_NAME, Name));
        if (!name) return std::nullopt;
        functions.push_back(*name);
      }
    }
  }

 private:
  // Copies the headers out anew at each call, and answers only if the full 32-bit structure lies
  // in the file. The header offset is a signed field; a negative one turns into a huge unsigned
  // number here, which At refuses.
  std::optional<IMAGE_NT_HEADERS32> Headers() const {
    const auto dos = At<IMAGE_DOS_HEADER>(0);
    if (!dos) return std::nullopt;
    return At<IMAGE_NT_HEADERS32>(static_cast<std::size_t>(dos->e_lfanew));
  }

  // Every structure is read through here, so this is where the bounds are kept. T must be a plain
  // structure that can be copied byte by byte.
  template <class T>
  std::optional<T> At(std::size_t offset) const {
    // The offset is compared first so that the unsigned subtraction cannot wrap. In a file of 100
    // bytes, a 64-byte DOS header at offset 90 is refused because only 10 bytes remain.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    // Copied instead of read through a cast pointer, since an offset in the file need not be
    // aligned for T.
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  // The file offset of a relative virtual address, through the section that holds it.
  std::optional<std::size_t> Offset(DWORD address) const {
    const auto dos = At<IMAGE_DOS_HEADER>(0);
    const auto nt = Headers();
    if (!dos || !nt) return std::nullopt;
    // The section headers follow the optional header, whose real length is the one the file header
    // states, not the size of the structure. With the NT headers at 0x80 and an optional header of
    // 0xE0 bytes they start at 0x80 + 0x18 + 0xE0 = 0x178.
    const std::size_t sections = static_cast<std::size_t>(dos->e_lfanew) +
                                 offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                 nt->FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const auto section = At<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
      if (!section) return std::nullopt;
      // The two sizes usually differ, as the size on disk is rounded up to the file alignment, so
      // the larger one decides how far the section reaches.
      const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
      // The lower bound is tested first, because the subtraction would wrap for an address below
      // the section. For a section at address 0x5000 with its data at 0x2400 in the file, address
      // 0x5010 gives offset 0x2410.
      if (address >= section->VirtualAddress && address - section->VirtualAddress < size)
        return section->PointerToRawData + (address - section->VirtualAddress);
    }
    // Address 0 and others in front of the first section end here, as the headers belong to no
    // section.
    return std::nullopt;
  }

  // Offset places only the first byte; At then checks that the rest of the structure is in the
  // file.
  template <class T>
  std::optional<T> AtAddress(DWORD address) const {
    const auto offset = Offset(address);
    if (!offset) return std::nullopt;
    return At<T>(*offset);
  }

  // The text must end in a zero byte before the file does, otherwise it counts as unreadable. An
  // empty text is an answer of its own and differs from nothing.
  std::optional<std::string> TextAt(DWORD address) const {
    const auto offset = Offset(address);
    if (!offset || *offset >= bytes_.size()) return std::nullopt;
    const std::size_t end = bytes_.find('\0', *offset);
    if (end == std::string::npos) return std::nullopt;
    return bytes_.substr(*offset, end - *offset);
  }

  std::string bytes_;
};

// The exe's manifest (resource 1 of type RT_MANIFEST) as text.
std::optional<std::string> ManifestOf(const std::wstring& exe) {
  // Mapped as data only: Windows neither runs the exe's code nor resolves its imports, so the
  // manifest can be read even where an imported function is absent.
  const HMODULE image =
      LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (image == nullptr) return std::nullopt;
  std::optional<std::string> text;
  // The resource carries no terminating zero, so its length has to come from SizeofResource.
  // LockResource points into the mapped image, which is why the text is copied into a string
  // before FreeLibrary unmaps it. If the resource is not found or not loaded, the text stays unset
  // and the image is still released.
  if (const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST))
    if (const HGLOBAL loaded = LoadResource(image, found))
      text = std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(image, found));
  FreeLibrary(image);
  return text;
}

// The versions of the manifest's supportedOS elements; an id not known here
// fails the test.
std::set<Windows> SupportedVersions(const std::string& manifest) {
  // Ordered and without duplicates, so the first element is the oldest version, whatever the order
  // in the manifest.
  std::set<Windows> versions;
  // This is a plain text search, not an XML parser: an element counts only when written exactly
  // so, with one space and double quotes.
  const std::string element = "<supportedOS Id=\"";
  for (std::size_t at = manifest.find(element); at != std::string::npos;
       at = manifest.find(element, at + 1)) {
    const std::size_t from = at + element.size();
    // The id runs up to the next double quote. If there is none, substr takes the rest of the
    // manifest, which matches no known id and is reported below.
    const std::string id = Lowered(manifest.substr(from, manifest.find('"', from) - from));
    // The ids are plain ASCII, so widening them character by character is enough to match the wide
    // keys.
    const auto known = SupportedOsIds.find(std::wstring(id.begin(), id.end()));
    // The failure does not stop the loop, so one run reports every unknown id; such an id is left
    // out of the result.
    if (known == SupportedOsIds.end())
      ADD_FAILURE() << "an unknown supportedOS id in the manifest: " << id;
    else
      versions.insert(known->second);
  }
  return versions;
}

// GoogleTest builds a new fixture for each test, so each one reads the exe again and none depends
// on another.
class ExeFile : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running. The tests can therefore use pe_ and
  // its unchecked accessors without testing them again.
  void SetUp() override {
    exe_ = ExeFromEnvironment();
    ASSERT_FALSE(exe_.empty()) << "QUENMO_EXE must name the built exe";
    pe_.emplace(ReadWholeFile(exe_));
    ASSERT_TRUE(pe_->Valid()) << "not a 32-bit PE image: " << testing::PrintToString(exe_);
  }

  std::wstring exe_;
  // Optional because a PeFile cannot be built before the path is known; it holds a value whenever
  // a test body runs.
  std::optional<PeFile> pe_;
};

TEST_F(ExeFile, TheManifestListsWindows8To11AsSupported) {
  const std::optional<std::string> manifest = ManifestOf(exe_);
  ASSERT_TRUE(manifest.has_value()) << "no manifest resource in the exe";
  // The sets must be equal, so an extra older version fails as well as a missing one. Windows 11
  // has no id of its own and goes by that of Windows 10.
  EXPECT_EQ(SupportedVersions(*manifest),
            (std::set<Windows>{Windows::Eight, Windows::EightOne, Windows::Ten}));
}

TEST_F(ExeFile, TheLowestSupportedWindowsHasEveryFunctionItImports) {
  const std::optional<std::string> manifest = ManifestOf(exe_);
  ASSERT_TRUE(manifest.has_value()) << "no manifest resource in the exe";
  const std::set<Windows> supported = SupportedVersions(*manifest);
  ASSERT_FALSE(supported.empty()) << "the manifest lists no supported Windows";
  const Windows lowest = *supported.begin();

  const auto imports = pe_->Imports();
  ASSERT_TRUE(imports.has_value()) << "the import table cannot be read";
  ASSERT_FALSE(imports->empty()) << "no imports read";
  for (const auto& [dll, functions] : *imports) {
    const auto allowed = AllowedImports.find(dll);
    if (allowed == AllowedImports.end()) {
      ADD_FAILURE() << dll << " is imported, but is not on the list: check that it is a known DLL of "
                    << Name(lowest) << " (one loaded from the system folder only) and which of its functions "
                    << Name(lowest) << " has, and add them";
      continue;
    }
    for (const std::string& function : functions) {
      const auto entry = std::find_if(allowed->second.begin(), allowed->second.end(), [&](const Allowed& a) {
        return function == a.function;
      });
      if (entry == allowed->second.end())
        ADD_FAILURE() << dll << "!" << function
                      << " is imported, but is not on the list: check the Windows version that has it and "
                         "add it";
      else
        EXPECT_LE(entry->since, lowest) << dll << "!" << function << " needs " << Name(entry->since)
                                        << ", but the manifest lists " << Name(lowest) << " as supported";
    }
  }
}

// The exe loads nothing at its start that the import table does not show.
TEST_F(ExeFile, HasNoDelayLoadedImports) {
  EXPECT_EQ(pe_->Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).VirtualAddress, 0u);
}

// A program of the Windows subsystem: Windows gives it no console (also when
// it is started from one), so it gets no console's close or control events;
// its windows' messages are the only ways to ask it to end.
TEST_F(ExeFile, IsAGuiProgram) { EXPECT_EQ(pe_->Subsystem(), IMAGE_SUBSYSTEM_WINDOWS_GUI); }

}  // namespace
