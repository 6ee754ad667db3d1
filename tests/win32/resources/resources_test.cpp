// Checks the resources compiled into Talvok.exe, in both the 64-bit build that
// the tests run and the 32-bit build that ships (which this machine cannot
// execute, but can open as a data file). The templates, texts, icon, version
// information and manifest are read back byte by byte, the way Windows reads
// them.
#include <gtest/gtest.h>
#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "product/version.h"
#include "win32/res/resource.h"

namespace {

// --- Where the executables are ----------------------------------------------

// Wine maps drive Z: to the Unix root, so a Unix path becomes Z:\... .
std::wstring WindowsPath(const char* path) {
  std::wstring out;
  if (path[0] == '/') out = L"Z:";
  for (const char* p = path; *p; ++p) out += (*p == '/') ? L'\\' : static_cast<wchar_t>(*p);
  return out;
}

struct Build {
  const char* name;  // "x86_64" or "i686"
  const char* path;  // Talvok.exe of that build
  WORD machine;      // IMAGE_FILE_HEADER.Machine
  const char* manifestArchitecture;
};

// Names the build in test names and messages.
void PrintTo(const Build& build, std::ostream* out) { *out << build.name; }

const Build kBuilds[] = {
    {"x86_64", TALVOK_EXE_X86_64, IMAGE_FILE_MACHINE_AMD64, "amd64"},
    {"i686", TALVOK_EXE_I686, IMAGE_FILE_MACHINE_I386, "x86"},
};

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<BYTE> ReadWholeFile(const std::wstring& path) {
  std::vector<BYTE> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (64 << 20)) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size())
      bytes.clear();
  }
  CloseHandle(file);
  return bytes;
}

// --- The PE image -------------------------------------------------------------

// What the loader reads from the headers and the import tables of an image.
struct PeImage {
  bool valid = false;
  bool pe32Plus = false;  // 64-bit optional header
  WORD characteristics = 0;
  WORD dllCharacteristics = 0;
  DWORD relocationBytes = 0;              // size of the base relocation directory
  std::vector<std::string> imports;       // DLL names, as the import table gives them
  std::vector<std::string> delayImports;  // and the delay-load table
};

PeImage ReadPeImage(const std::vector<BYTE>& file) {
  PeImage image;
  auto fits = [&](size_t offset, size_t size) {
    return offset <= file.size() && size <= file.size() - offset;
  };
  auto word = [&](size_t offset) -> WORD {
    return fits(offset, 2) ? static_cast<WORD>(file[offset] | (file[offset + 1] << 8)) : 0;
  };
  auto dword = [&](size_t offset) -> DWORD {
    return static_cast<DWORD>(word(offset) | (static_cast<DWORD>(word(offset + 2)) << 16));
  };
  if (!fits(0, 0x40) || word(0) != IMAGE_DOS_SIGNATURE) return image;
  const size_t pe = dword(0x3C);
  if (!fits(pe, 24) || dword(pe) != IMAGE_NT_SIGNATURE) return image;
  const size_t coff = pe + 4;
  const WORD sectionCount = word(coff + 2);
  const WORD optionalSize = word(coff + 16);
  image.characteristics = word(coff + 18);
  const size_t optional = coff + 20;
  const WORD magic = word(optional);
  if (magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC && magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return image;
  image.pe32Plus = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
  image.dllCharacteristics = word(optional + 70);  // the same place in both forms
  const size_t directories = optional + (image.pe32Plus ? 112 : 96);
  const DWORD directoryCount = dword(directories - 4);
  auto directory = [&](int index, DWORD& rva, DWORD& size) {
    rva = size = 0;
    if (static_cast<DWORD>(index) >= directoryCount) return;
    rva = dword(directories + 8 * index);
    size = dword(directories + 8 * index + 4);
  };
  const size_t sections = optional + optionalSize;
  if (!fits(sections, sectionCount * size_t{40})) return image;
  // File offset of a relative virtual address; 0 when no section holds it.
  auto offsetOf = [&](DWORD rva) -> size_t {
    for (WORD i = 0; i < sectionCount; ++i) {
      const size_t header = sections + 40 * size_t{i};
      const DWORD start = dword(header + 12), rawSize = dword(header + 16),
                  raw = dword(header + 20);
      if (rva >= start && rva - start < rawSize) return raw + (rva - start);
    }
    return 0;
  };
  auto name = [&](DWORD rva) {
    std::string text;
    for (size_t at = offsetOf(rva); at != 0 && fits(at, 1) && file[at] != 0; ++at)
      text += static_cast<char>(file[at]);
    return text;
  };
  DWORD rva, size;
  directory(IMAGE_DIRECTORY_ENTRY_BASERELOC, rva, size);
  image.relocationBytes = size;
  // Import descriptors are 20 bytes with the name at 12; delay-load ones are
  // 32 bytes with the name at 4. Both tables end with an all-zero entry.
  directory(IMAGE_DIRECTORY_ENTRY_IMPORT, rva, size);
  for (size_t at = rva ? offsetOf(rva) : 0; at != 0 && fits(at, 20) && dword(at + 12) != 0;
       at += 20)
    image.imports.push_back(name(dword(at + 12)));
  directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, rva, size);
  for (size_t at = rva ? offsetOf(rva) : 0; at != 0 && fits(at, 32) && dword(at + 4) != 0; at += 32)
    image.delayImports.push_back(name(dword(at + 4)));
  image.valid = true;
  return image;
}

bool Contains(const std::vector<BYTE>& file, const std::string& bytes) {
  return std::search(file.begin(), file.end(), bytes.begin(), bytes.end()) != file.end();
}

// The fault points' environment variable, as 8-bit and as UTF-16 text.
bool HoldsFaultPoints(const std::vector<BYTE>& file) {
  const std::string name = "TALVOK_FAULTS";
  std::string wide;
  for (char c : name) wide += std::string{c, '\0'};
  return Contains(file, name) || Contains(file, wide);
}

// --- Reading resources --------------------------------------------------------

constexpr WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 0x0804
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);           // 0x0409

// VS_VERSION_INFO and CREATEPROCESS_MANIFEST_RESOURCE_ID, as numbers.
constexpr int kVersionInfoId = 1;
constexpr int kProcessManifestId = 1;

struct Blob {
  const BYTE* data = nullptr;
  size_t size = 0;
};

// The resource in exactly the given language; empty when there is none.
Blob FindBlob(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC info = FindResourceExW(module, type, name, language);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(module, info);
  if (!loaded) return {};
  return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, info)};
}

// Little-endian reader over a resource; reading past the end sets `overrun`
// and yields zeros, so one assertion at the end catches a short resource.
class Reader {
 public:
  explicit Reader(Blob blob) : blob_(blob) {}

  size_t offset() const { return offset_; }
  bool overrun() const { return overrun_; }
  size_t size() const { return blob_.size; }
  void Seek(size_t offset) { offset_ = offset; }
  void AlignDword() { offset_ = (offset_ + 3) & ~size_t{3}; }

  BYTE Byte() { return static_cast<BYTE>(Take(1)); }
  WORD Word() { return static_cast<WORD>(Take(2)); }
  DWORD Dword() { return static_cast<DWORD>(Take(4)); }
  short Short() { return static_cast<short>(Word()); }

  // A zero-terminated UTF-16 string.
  std::wstring String() {
    std::wstring text;
    for (WORD unit = Word(); unit != 0 && !overrun_; unit = Word())
      text += static_cast<wchar_t>(unit);
    return text;
  }

  // The sz_Or_Ord field of dialog templates: empty, an ordinal (written here
  // as "#number"), or a string.
  std::wstring StringOrOrdinal() {
    const WORD first = Word();
    if (first == 0x0000) return L"";
    if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
    offset_ -= 2;
    return String();
  }

 private:
  uint32_t Take(size_t count) {
    if (offset_ + count > blob_.size) {
      overrun_ = true;
      offset_ = blob_.size;
      return 0;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= uint32_t{blob_.data[offset_ + i]} << (8 * i);
    offset_ += count;
    return value;
  }

  Blob blob_;
  size_t offset_ = 0;
  bool overrun_ = false;
};

// --- Dialog templates (DLGTEMPLATEEX / DLGITEMTEMPLATEEX) ----------------------

struct DialogItem {
  DWORD helpId, exStyle, style;
  short x, y, cx, cy;
  DWORD id;
  std::wstring windowClass, text;
  WORD extraCount;
};

struct Dialog {
  WORD version, signature;
  DWORD helpId, exStyle, style;
  short x, y, cx, cy;
  std::wstring menu, windowClass, title;
  WORD pointSize, weight;
  BYTE italic, charset;
  std::wstring typeface;
  std::vector<DialogItem> items;
  bool overrun;
  size_t unreadBytes;
};

Dialog ParseDialog(Blob blob) {
  Reader r(blob);
  Dialog d{};
  d.version = r.Word();
  d.signature = r.Word();
  d.helpId = r.Dword();
  d.exStyle = r.Dword();
  d.style = r.Dword();
  const WORD count = r.Word();
  d.x = r.Short();
  d.y = r.Short();
  d.cx = r.Short();
  d.cy = r.Short();
  d.menu = r.StringOrOrdinal();
  d.windowClass = r.StringOrOrdinal();
  d.title = r.String();
  if (d.style & (DS_SETFONT | DS_SHELLFONT)) {
    d.pointSize = r.Word();
    d.weight = r.Word();
    d.italic = r.Byte();
    d.charset = r.Byte();
    d.typeface = r.String();
  }
  for (WORD i = 0; i < count && !r.overrun(); ++i) {
    r.AlignDword();
    DialogItem item{};
    item.helpId = r.Dword();
    item.exStyle = r.Dword();
    item.style = r.Dword();
    item.x = r.Short();
    item.y = r.Short();
    item.cx = r.Short();
    item.cy = r.Short();
    item.id = r.Dword();
    item.windowClass = r.StringOrOrdinal();
    item.text = r.StringOrOrdinal();
    item.extraCount = r.Word();
    r.Seek(r.offset() + item.extraCount);
    d.items.push_back(item);
  }
  d.overrun = r.overrun();
  d.unreadBytes = r.overrun() ? 0 : r.size() - r.offset();
  return d;
}

// The predefined control classes, as dialog templates name them by ordinal.
const std::wstring kButton = L"#128";
const std::wstring kEdit = L"#129";
const std::wstring kStatic = L"#130";

constexpr DWORD kNoId = static_cast<DWORD>(IDC_STATIC);

struct ExpectedItem {
  std::wstring windowClass;
  DWORD id;
  std::wstring text;
  short x, y, cx, cy;
  DWORD style;  // beyond WS_CHILD | WS_VISIBLE
};

struct ExpectedDialog {
  int id;
  DWORD style, exStyle;
  short cx, cy;
  std::wstring title;
  std::vector<ExpectedItem> items;
};

constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;

const ExpectedDialog& MainDialog() {
  static const ExpectedDialog dialog{
      IDD_MAIN_DIALOG,
      kDialogStyle | WS_VISIBLE,
      WS_EX_APPWINDOW,
      191,
      85,
      L"岚溪塔沃克 (v1.1.2)",
      {
          {kButton, IDCANCEL, L"退出", 139, 64, 45, 14, BS_PUSHBUTTON | WS_TABSTOP},
          {kEdit, IDC_LOWER_EDIT, L"", 47, 21, 70, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {kEdit, IDC_UPPER_EDIT, L"", 47, 40, 138, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {kButton, kNoId, L"小写转大写", 7, 7, 177, 54, BS_GROUPBOX},
          {kButton, IDC_COPY_BUTTON, L"复制", 87, 64, 45, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {kStatic, kNoId, L"小写金额", 10, 25, 36, 8, SS_LEFT | WS_GROUP},
          {kStatic, kNoId, L"大写金额", 10, 42, 36, 8, SS_LEFT | WS_GROUP},
          {kButton, IDC_PASTE_COPY_BUTTON, L"粘贴复制", 132, 21, 44, 14,
           BS_PUSHBUTTON | WS_TABSTOP},
          {kButton, IDC_ABOUT_BUTTON, L"关于", 7, 64, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
      }};
  return dialog;
}

const ExpectedDialog& AboutDialog() {
  static const ExpectedDialog dialog{
      IDD_ABOUTBOX,
      kDialogStyle,
      0,
      171,
      71,
      L"关于 塔沃克",
      {
          {kStatic, kNoId, L"#" + std::to_wstring(IDR_MAINFRAME), 14, 14, 20, 20, SS_ICON},
          {kStatic, kNoId, L"塔沃克，1.0 版", 42, 14, 114, 8, SS_LEFT | SS_NOPREFIX | WS_GROUP},
          {kStatic, kNoId, TALVOK_COPYRIGHT_W, 42, 26, 114, 8, SS_LEFT | WS_GROUP},
          {kButton, IDOK, L"确定", 114, 50, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
          // One link, no href: the address itself is the link text.
          {L"SysLink", IDC_HOME_LINK, L"<a>" TALVOK_HOME_PAGE_W L"</a>", 41, 37, 86, 10,
           WS_TABSTOP},
      }};
  return dialog;
}

// Window classes are looked up without regard to case, and windres stores
// class names given as strings in capitals ("SYSLINK"); only the name counts.
bool SameWindowClass(const std::wstring& expected, const std::wstring& actual) {
  if (expected.empty() || expected[0] == L'#') return expected == actual;
  return CompareStringOrdinal(expected.c_str(), -1, actual.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// --- Version information (VS_VERSIONINFO) -------------------------------------

struct VersionNode {
  std::wstring key;
  WORD type;  // 1: text value, 0: binary
  std::vector<BYTE> value;
  std::vector<VersionNode> children;
};

// One node and its children; `end` is where the node's wLength says it stops.
bool ParseVersionNode(Reader& r, VersionNode& node) {
  r.AlignDword();
  const size_t start = r.offset();
  const WORD length = r.Word();
  const WORD valueLength = r.Word();
  node.type = r.Word();
  node.key = r.String();
  r.AlignDword();
  const size_t valueBytes = node.type == 1 ? valueLength * 2u : valueLength;
  for (size_t i = 0; i < valueBytes; ++i) node.value.push_back(r.Byte());
  const size_t end = start + length;
  if (r.overrun() || length == 0 || end > r.size()) return false;
  r.AlignDword();
  while (r.offset() < end) {
    node.children.emplace_back();
    if (!ParseVersionNode(r, node.children.back())) return false;
  }
  r.Seek(end);
  return true;
}

std::wstring TextValue(const VersionNode& node) {
  std::wstring text;
  for (size_t i = 0; i + 1 < node.value.size(); i += 2) {
    const wchar_t unit = static_cast<wchar_t>(node.value[i] | (node.value[i + 1] << 8));
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

const std::vector<std::pair<std::wstring, std::wstring>>& ExpectedVersionStrings() {
  static const std::vector<std::pair<std::wstring, std::wstring>> strings{
      {L"CompanyName", L"岚溪阁"},
      {L"FileDescription", L"财务上使用的数字金额转大写中文金额的软件，新版更正了部分BUG。"},
      {L"FileVersion", L"1.0.0.2"},
      {L"InternalName", L"Talvok.exe"},
      {L"LegalCopyright", TALVOK_COPYRIGHT_W},
      {L"OriginalFilename", L"Talvok.exe"},
      {L"ProductName", L"塔沃克"},
      {L"ProductVersion", L"1.0.0.2"},
  };
  return strings;
}

// --- Icons --------------------------------------------------------------------

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colorCount, reserved;
  WORD planes, bitCount;
  DWORD bytesInRes;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14, "GRPICONDIRENTRY is 14 bytes");

struct ExpectedIcon {
  int size;  // pixels square
  int bits;
};

const ExpectedIcon kIcons[] = {
    {48, 4}, {32, 4},   {24, 4},  {16, 4},  {48, 8},  {32, 8},  {24, 8},
    {16, 8}, {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32},
};

uint32_t BigEndian32(const BYTE* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Whether the AND-mask bit of pixel (x, y) marks it transparent; rows are
// stored bottom-up and padded to four bytes.
bool MaskedOut(const BYTE* mask, int size, int x, int y) {
  const int stride = ((size + 31) / 32) * 4;
  return (mask[(size - 1 - y) * stride + x / 8] >> (7 - x % 8)) & 1;
}

BYTE Alpha32(const BYTE* pixels, int size, int x, int y) {
  return pixels[((size - 1 - y) * size + x) * 4 + 3];
}

// --- The fixture --------------------------------------------------------------

class TalvokResources : public testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    const Build& build = GetParam();
    path_ = WindowsPath(build.path);
    if (!FileExists(path_)) {
      // The other architecture's executable comes from its own build, which
      // may not have run; this build's own Talvok.exe must be there.
      if (std::strcmp(build.name, TALVOK_BUILT_ARCH) != 0)
        GTEST_SKIP() << "no " << build.name << " build at " << build.path << " (build the mingw-"
                     << build.name << " preset to check it)";
      FAIL() << "this build's Talvok.exe is missing: " << build.path;
    }
    module_ = LoadLibraryExW(path_.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot open " << build.path << " as a data file, error "
                                << GetLastError();
  }

  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  Blob Find(LPCWSTR type, int id, WORD language = kChinesePrc) const {
    return FindBlob(module_, type, MAKEINTRESOURCEW(id), language);
  }

  void CheckDialog(const ExpectedDialog& expected) const {
    const Blob blob = Find(RT_DIALOG, expected.id);
    ASSERT_NE(blob.data, nullptr) << "no dialog " << expected.id << " in Chinese (PRC)";
    const Dialog d = ParseDialog(blob);
    ASSERT_FALSE(d.overrun) << "template runs past its resource";
    EXPECT_LT(d.unreadBytes, 4u) << "bytes after the last control";

    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.signature, 0xFFFF) << "not an extended template";
    EXPECT_EQ(d.helpId, 0u);
    EXPECT_EQ(d.style, expected.style);
    EXPECT_EQ(d.exStyle, expected.exStyle);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, expected.cx);
    EXPECT_EQ(d.cy, expected.cy);
    EXPECT_EQ(d.menu, L"");
    EXPECT_EQ(d.windowClass, L"");
    EXPECT_EQ(d.title, expected.title);
    EXPECT_EQ(d.pointSize, 9);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 1);
    EXPECT_EQ(d.typeface, L"MS Shell Dlg");

    ASSERT_EQ(d.items.size(), expected.items.size());
    for (size_t i = 0; i < d.items.size(); ++i) {
      const DialogItem& item = d.items[i];
      const ExpectedItem& want = expected.items[i];
      SCOPED_TRACE(testing::Message()
                   << "control #" << i + 1 << " (id " << static_cast<int>(want.id) << ")");
      EXPECT_PRED2(SameWindowClass, want.windowClass, item.windowClass);
      EXPECT_EQ(item.id, want.id);
      EXPECT_EQ(item.text, want.text);
      EXPECT_EQ(item.x, want.x);
      EXPECT_EQ(item.y, want.y);
      EXPECT_EQ(item.cx, want.cx);
      EXPECT_EQ(item.cy, want.cy);
      EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE | want.style)
          << std::hex << "style 0x" << item.style << ", expected 0x"
          << (WS_CHILD | WS_VISIBLE | want.style);
      EXPECT_EQ(item.exStyle, 0u);
      EXPECT_EQ(item.helpId, 0u);
      EXPECT_EQ(item.extraCount, 0);
    }
  }

  std::wstring path_;
  HMODULE module_ = nullptr;
};

// --- The tests ----------------------------------------------------------------

TEST_P(TalvokResources, IsBuiltForItsArchitecture) {
  const std::vector<BYTE> file = ReadWholeFile(path_);
  ASSERT_GT(file.size(), 0x40u);
  DWORD peOffset;
  std::memcpy(&peOffset, &file[0x3C], 4);
  ASSERT_LT(peOffset + 6u, file.size());
  ASSERT_EQ(std::memcmp(&file[peOffset], "PE\0\0", 4), 0);
  WORD machine;
  std::memcpy(&machine, &file[peOffset + 4], 2);
  EXPECT_EQ(machine, GetParam().machine) << std::hex << "machine 0x" << machine;
}

// Address-space layout randomisation and data execution prevention, which
// the linker sets by default but which nothing else would ever check.
TEST_P(TalvokResources, ExploitMitigationsAreOn) {
  const PeImage image = ReadPeImage(ReadWholeFile(path_));
  ASSERT_TRUE(image.valid) << "not a PE image";
  SCOPED_TRACE(testing::Message() << std::hex << "DllCharacteristics 0x" << image.dllCharacteristics
                                  << ", Characteristics 0x" << image.characteristics);
  EXPECT_TRUE(image.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "no ASLR";
  EXPECT_TRUE(image.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "no DEP";
  // The loader can move the image only with its relocations.
  EXPECT_FALSE(image.characteristics & IMAGE_FILE_RELOCS_STRIPPED);
  EXPECT_GT(image.relocationBytes, 0u) << "relocations stripped";
  EXPECT_EQ(image.pe32Plus, GetParam().machine == IMAGE_FILE_MACHINE_AMD64);
  if (image.pe32Plus) {
    EXPECT_TRUE(image.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA)
        << "no high-entropy ASLR";
  }
}

// The executable stands alone: it imports system DLLs only, by name, so
// nothing beside it is ever needed or picked up.
TEST_P(TalvokResources, ImportsSystemDllsOnly) {
  const PeImage image = ReadPeImage(ReadWholeFile(path_));
  ASSERT_TRUE(image.valid) << "not a PE image";
  const char* system[] = {"comctl32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"};
  EXPECT_FALSE(image.imports.empty());
  for (const std::string& dll : image.imports) {
    const bool known = std::any_of(std::begin(system), std::end(system), [&](const char* name) {
      return CompareStringOrdinal(std::wstring(dll.begin(), dll.end()).c_str(), -1,
                                  std::wstring(name, name + std::strlen(name)).c_str(), -1,
                                  TRUE) == CSTR_EQUAL;
    });
    EXPECT_TRUE(known) << "imports " << dll;
  }
  EXPECT_TRUE(image.delayImports.empty()) << "delay-loads " << image.delayImports.front();
}

// The fault points of the tests' own build never reach the shipped one.
TEST_P(TalvokResources, HoldsNoFaultPoints) {
  const std::vector<BYTE> file = ReadWholeFile(path_);
  ASSERT_FALSE(file.empty());
  EXPECT_FALSE(HoldsFaultPoints(file));
}

TEST(FaultsBuild, HoldsItsFaultPoints) {
  // The check above can see the points where they are.
  const std::vector<BYTE> file = ReadWholeFile(WindowsPath(TALVOK_FAULTS_EXE));
  ASSERT_FALSE(file.empty()) << "cannot read " << TALVOK_FAULTS_EXE;
  EXPECT_TRUE(HoldsFaultPoints(file));
}

TEST_P(TalvokResources, MainDialogTemplate) { CheckDialog(MainDialog()); }

// A Chinese Windows shows the dialog's font as SimSun, which the Wine tests
// cannot run: at the template's points a font `em` pixels high, with Chinese
// characters `em` wide and Latin ones half that, which makes the horizontal
// base unit. Where the half is not whole, the smaller width is taken: the
// labels are then at their narrowest while their text keeps its width.
// The dialog manager places a control at MulDiv(x, base, 4) and makes it
// MulDiv(cx, base, 4) wide.
TEST_P(TalvokResources, MainDialogLabelsFitTheirTextOnAChineseSystem) {
  const Blob blob = Find(RT_DIALOG, IDD_MAIN_DIALOG);
  ASSERT_NE(blob.data, nullptr);
  const Dialog d = ParseDialog(blob);
  ASSERT_FALSE(d.overrun);
  auto find = [&d](auto matches) {
    const auto found = std::find_if(d.items.begin(), d.items.end(), matches);
    return found == d.items.end() ? nullptr : &*found;
  };
  const struct {
    std::wstring text;
    DWORD field;
  } labels[] = {{L"小写金额", IDC_LOWER_EDIT}, {L"大写金额", IDC_UPPER_EDIT}};
  for (int dpi : {96, 120, 144}) {
    const int em = MulDiv(d.pointSize, dpi, 72);
    const int base = em / 2;
    for (const auto& row : labels) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI, the label of field " << row.field);
      const DialogItem* label = find([&](const DialogItem& item) { return item.text == row.text; });
      const DialogItem* field = find([&](const DialogItem& item) { return item.id == row.field; });
      ASSERT_TRUE(label && field);
      const int text_width = em * static_cast<int>(row.text.size());
      EXPECT_GE(MulDiv(label->cx, base, 4), text_width) << "the text is wider than its label";
      EXPECT_LE(MulDiv(label->x, base, 4) + MulDiv(label->cx, base, 4), MulDiv(field->x, base, 4))
          << "the label reaches into its field";
    }
  }
}

TEST_P(TalvokResources, AboutDialogTemplate) { CheckDialog(AboutDialog()); }

TEST_P(TalvokResources, AboutMenuString) {
  // Strings live in blocks of sixteen; string n is entry n % 16 of block n / 16 + 1.
  const Blob blob = Find(RT_STRING, IDS_ABOUTBOX / 16 + 1);
  ASSERT_NE(blob.data, nullptr);
  Reader r(blob);
  std::vector<std::wstring> entries;
  for (int i = 0; i < 16; ++i) {
    std::wstring entry;
    for (WORD length = r.Word(); length > 0; --length) entry += static_cast<wchar_t>(r.Word());
    entries.push_back(entry);
  }
  ASSERT_FALSE(r.overrun());
  EXPECT_EQ(entries[IDS_ABOUTBOX % 16], L"关于 Talvok(&A)...");

  // And through the call the program makes.
  wchar_t text[64] = {};
  EXPECT_EQ(LoadStringW(module_, IDS_ABOUTBOX, text, 64), 16);
  EXPECT_STREQ(text, L"关于 Talvok(&A)...");
}

TEST_P(TalvokResources, IconGroupHoldsThirteenImages) {
  const Blob group = Find(RT_GROUP_ICON, IDR_MAINFRAME);
  ASSERT_NE(group.data, nullptr);
  Reader r(group);
  EXPECT_EQ(r.Word(), 0);  // reserved
  EXPECT_EQ(r.Word(), 1);  // icons, not cursors
  const WORD count = r.Word();
  ASSERT_EQ(count, std::size(kIcons));
  ASSERT_EQ(group.size, 6 + count * sizeof(GroupIconEntry));

  for (WORD i = 0; i < count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data + 6 + i * sizeof(GroupIconEntry), sizeof entry);
    const ExpectedIcon& want = kIcons[i];
    SCOPED_TRACE(testing::Message()
                 << "image #" << i + 1 << ": " << want.size << " px, " << want.bits << " bpp");
    // A width or height of 256 is stored as 0.
    EXPECT_EQ(entry.width, want.size % 256);
    EXPECT_EQ(entry.height, want.size % 256);
    EXPECT_EQ(entry.colorCount, want.bits == 4 ? 16 : 0);
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bitCount, want.bits);

    const Blob image = Find(RT_ICON, entry.id);
    ASSERT_NE(image.data, nullptr) << "icon image " << entry.id << " missing";
    EXPECT_EQ(image.size, entry.bytesInRes);

    if (want.size == 256) {
      // Stored as PNG: signature, then IHDR with width, height, 8-bit RGBA.
      ASSERT_GE(image.size, 33u);
      EXPECT_EQ(std::memcmp(image.data, "\x89PNG\r\n\x1a\n", 8), 0) << "not a PNG";
      EXPECT_EQ(std::memcmp(image.data + 12, "IHDR", 4), 0);
      EXPECT_EQ(BigEndian32(image.data + 16), 256u);
      EXPECT_EQ(BigEndian32(image.data + 20), 256u);
      EXPECT_EQ(image.data[24], 8);  // bits per sample
      EXPECT_EQ(image.data[25], 6);  // RGBA
    } else {
      BITMAPINFOHEADER header;
      ASSERT_GE(image.size, sizeof header);
      std::memcpy(&header, image.data, sizeof header);
      EXPECT_EQ(header.biSize, sizeof header);
      EXPECT_EQ(header.biWidth, want.size);
      EXPECT_EQ(header.biHeight, 2 * want.size);  // colour image and mask
      EXPECT_EQ(header.biPlanes, 1);
      EXPECT_EQ(header.biBitCount, want.bits);
      EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
      const size_t paletteBytes = want.bits <= 8 ? (size_t{4} << want.bits) : 0;
      const size_t colourStride = ((want.size * want.bits + 31) / 32) * 4;
      const size_t maskStride = ((want.size + 31) / 32) * 4;
      ASSERT_EQ(image.size, sizeof header + paletteBytes + (colourStride + maskStride) * want.size);

      const BYTE* pixels = image.data + sizeof header + paletteBytes;
      const BYTE* mask = pixels + colourStride * want.size;
      const int mid = want.size / 2;
      // The corners are rounded off: transparent there, opaque in the middle.
      EXPECT_TRUE(MaskedOut(mask, want.size, 0, 0));
      EXPECT_FALSE(MaskedOut(mask, want.size, mid, mid));
      if (want.bits == 32) {
        EXPECT_LT(Alpha32(pixels, want.size, 0, 0), 128);
        EXPECT_EQ(Alpha32(pixels, want.size, mid, mid), 255);
      }
    }

    // Windows (here Wine) can make an icon of it.
    HICON icon =
        CreateIconFromResourceEx(const_cast<BYTE*>(image.data), static_cast<DWORD>(image.size),
                                 TRUE, 0x00030000, want.size, want.size, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << "CreateIconFromResourceEx failed, error " << GetLastError();
    if (icon) DestroyIcon(icon);
  }
}

TEST_P(TalvokResources, VersionInformation) {
  const Blob blob = Find(RT_VERSION, kVersionInfoId);
  ASSERT_NE(blob.data, nullptr);
  Reader r(blob);
  VersionNode root;
  ASSERT_TRUE(ParseVersionNode(r, root)) << "version block is malformed";

  EXPECT_EQ(root.key, L"VS_VERSION_INFO");
  ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, root.value.data(), sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.dwStrucVersion, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000002u);  // .0.2
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS, 0u);
  EXPECT_EQ(fixed.dwFileDateLS, 0u);

  // One string table for 0x0804 / code page 936 (0x03a8), strings in order.
  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& stringInfo = root.children[0];
  EXPECT_EQ(stringInfo.key, L"StringFileInfo");
  ASSERT_EQ(stringInfo.children.size(), 1u);
  const VersionNode& table = stringInfo.children[0];
  EXPECT_EQ(table.key, L"080403a8");
  const auto& expected = ExpectedVersionStrings();
  ASSERT_EQ(table.children.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "string #" << i + 1);
    EXPECT_EQ(table.children[i].key, expected[i].first);
    EXPECT_EQ(table.children[i].type, 1);
    EXPECT_EQ(TextValue(table.children[i]), expected[i].second);
  }

  const VersionNode& varInfo = root.children[1];
  EXPECT_EQ(varInfo.key, L"VarFileInfo");
  ASSERT_EQ(varInfo.children.size(), 1u);
  EXPECT_EQ(varInfo.children[0].key, L"Translation");
  EXPECT_EQ(varInfo.children[0].value, (std::vector<BYTE>{0x04, 0x08, 0xA8, 0x03}));

  // And as the version API reads it.
  std::vector<BYTE> copy(blob.data, blob.data + blob.size);
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<WORD*>(value)[0], 0x0804);
  EXPECT_EQ(static_cast<WORD*>(value)[1], 936);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "VerQueryValue of string #" << i + 1);
    const std::wstring query = L"\\StringFileInfo\\080403a8\\" + expected[i].first;
    value = nullptr;
    ASSERT_TRUE(VerQueryValueW(copy.data(), query.c_str(), &value, &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), expected[i].second);
  }
}

TEST_P(TalvokResources, ManifestForItsArchitecture) {
  const Blob blob =
      FindBlob(module_, RT_MANIFEST, MAKEINTRESOURCEW(kProcessManifestId), kEnglishUs);
  ASSERT_NE(blob.data, nullptr) << "no process manifest in English (US)";
  const std::string manifest(reinterpret_cast<const char*>(blob.data), blob.size);
  const std::string expected =
      std::string(
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
          "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
          "    <security>\n"
          "      <requestedPrivileges>\n"
          "        <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\n"
          "      </requestedPrivileges>\n"
          "    </security>\n"
          "  </trustInfo>\n"
          "  <dependency>\n"
          "    <dependentAssembly>\n"
          "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
          "version=\"6.0.0.0\" processorArchitecture=\"") +
      GetParam().manifestArchitecture +
      "\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\n"
      "    </dependentAssembly>\n"
      "  </dependency>\n"
      "</assembly>\n";
  EXPECT_EQ(manifest, expected);
}

// Every resource is Chinese (PRC) but the manifest, which is English (US); each
// exists in one language only.
struct ResourceEntry {
  std::wstring type, name;
  std::vector<WORD> languages;
};

std::wstring ResourceName(LPCWSTR name) {
  return IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                              : std::wstring(name);
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<ResourceEntry*>(param)->languages.push_back(language);
  return TRUE;
}

BOOL CALLBACK CollectName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  auto* entries = reinterpret_cast<std::vector<ResourceEntry>*>(param);
  entries->push_back({ResourceName(type), ResourceName(name), {}});
  EnumResourceLanguagesW(module, type, name, CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&entries->back()));
  return TRUE;
}

BOOL CALLBACK CollectType(HMODULE module, LPWSTR type, LONG_PTR param) {
  EnumResourceNamesW(module, type, CollectName, param);
  return TRUE;
}

TEST_P(TalvokResources, LanguagesOfTheResources) {
  std::vector<ResourceEntry> entries;
  ASSERT_TRUE(EnumResourceTypesW(module_, CollectType, reinterpret_cast<LONG_PTR>(&entries)));

  const std::wstring manifestType = ResourceName(RT_MANIFEST);
  for (const ResourceEntry& entry : entries) {
    SCOPED_TRACE(testing::Message()
                 << "type " << std::string(entry.type.begin(), entry.type.end()) << ", name "
                 << std::string(entry.name.begin(), entry.name.end()));
    const WORD want = entry.type == manifestType ? kEnglishUs : kChinesePrc;
    EXPECT_EQ(entry.languages, std::vector<WORD>{want});
  }

  // The ones this program defines are all there.
  auto has = [&](LPCWSTR type, int id) {
    for (const ResourceEntry& entry : entries)
      if (entry.type == ResourceName(type) && entry.name == ResourceName(MAKEINTRESOURCEW(id)))
        return true;
    return false;
  };
  EXPECT_TRUE(has(RT_DIALOG, IDD_MAIN_DIALOG));
  EXPECT_TRUE(has(RT_DIALOG, IDD_ABOUTBOX));
  EXPECT_TRUE(has(RT_STRING, IDS_ABOUTBOX / 16 + 1));
  EXPECT_TRUE(has(RT_GROUP_ICON, IDR_MAINFRAME));
  EXPECT_TRUE(has(RT_VERSION, kVersionInfoId));
  EXPECT_TRUE(has(RT_MANIFEST, kProcessManifestId));
}

INSTANTIATE_TEST_SUITE_P(Builds, TalvokResources, testing::ValuesIn(kBuilds),
                         [](const testing::TestParamInfo<Build>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
