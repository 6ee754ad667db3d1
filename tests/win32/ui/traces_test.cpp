// The program keeps nothing: a full run writes nothing to the registry or
// beside the executable. Also leaves screenshots of both dialogs for people.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

// Compares two snapshots, one taken before the program starts and one after it has exited, so that
// writes made while closing count too. FolderState maps the names directly in one folder to their
// size and write time, and DumpKey flattens the registry into text lines; both use sorted
// containers, so the order of enumeration cannot cause a difference. Between the snapshots
// UseEverything drives the dialogs, waiting for each box or dialog before the next input. The
// screenshots test shares none of this state.
struct FileState {
  ULONGLONG size;
  FILETIME written;
  bool operator==(const FileState& o) const {
    return size == o.size && CompareFileTime(&written, &o.written) == 0;
  }
};

std::map<std::wstring, FileState> FolderState(const std::wstring& folder) {
  std::map<std::wstring, FileState> files;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined:
    // high 1 and low 5 give 4294967301.
    files[found.cFileName] = {(ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
                              found.ftLastWriteTime};
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

// Every key and value below a registry key, as "path|name|type|data" lines.
// Wine's own bookkeeping (HKCU\Software\Wine, which Wine's user32 writes on
// the first mouse input of a session) is not the program's and is left out.
void DumpKey(HKEY key, const std::wstring& path, std::set<std::wstring>& out) {
  // The match is exact, so it relies on the "HKCU" and "Software" spellings that RegistryState
  // passes in.
  if (path == L"HKCU\\Software\\Wine") return;
  // The key gets a line of its own, so that a new key without values still shows up.
  out.insert(path);
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD name_length = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &name_length, nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    // The division drops an odd byte and the extra element makes room for it: 5 bytes give 3
    // elements, which hold 6.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD data_size = size;
    // The first call replaced this with the length of the name found, without its terminator; left
    // so, the second call would find the buffer too small.
    name_length = 16384;
    RegEnumValueW(key, i, name, &name_length, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                  &data_size);
    out.insert(path + L"|" + name + L"|" + std::to_wstring(type) + L"|" + data);
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD name_length = 256;
    if (RegEnumKeyExW(key, i, name, &name_length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    HKEY child;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
      DumpKey(child, path + L"\\" + name, out);
      RegCloseKey(child);
    }
  }
}

std::set<std::wstring> RegistryState() {
  std::set<std::wstring> state;
  const struct {
    HKEY root;
    const wchar_t* name;
  } roots[] = {{HKEY_CURRENT_USER, L"HKCU"}, {HKEY_LOCAL_MACHINE, L"HKLM"}};
  for (const auto& root : roots) {
    HKEY software;
    if (RegOpenKeyExW(root.root, L"Software", 0, KEY_READ, &software) == ERROR_SUCCESS) {
      DumpKey(software, std::wstring(root.name) + L"\\Software", state);
      RegCloseKey(software);
    }
  }
  return state;
}

// Lines in one state and not the other, for the failure message.
std::string Difference(const std::set<std::wstring>& before, const std::set<std::wstring>& after) {
  std::string out;
  auto add = [&out](const char* sign, const std::wstring& line) {
    out += sign;
    // Characters outside ASCII become '?', so two lines that differ only in those look alike in
    // the message.
    for (wchar_t c : line) out += c < 128 ? static_cast<char>(c) : '?';
    out += "\n";
  };
  for (const auto& line : before)
    if (!after.count(line)) add("- ", line);
  for (const auto& line : after)
    if (!before.count(line)) add("+ ", line);
  return out;
}

// Closes the message box that the last action opened; fails if none does.
void ExpectBoxAndDismiss(Talvok& app, const char* after) {
  const MessageBoxSeen box = app.WaitMessageBox();
  EXPECT_TRUE(box.window) << "no message box after " << after;
  app.Dismiss(box);
  // The handler that showed the box must finish before the next step acts on the program.
  EXPECT_TRUE(app.WaitHandled()) << after;
}

void UseEverything(Talvok& app) {
  app.Type(kLower, L"1234.5");
  app.Type(kLower, L"x");
  app.Press(kCopy);
  ExpectBoxAndDismiss(app, "Copy");
  // Set only now, because the Copy above replaces the clipboard's contents.
  ASSERT_TRUE(clip::PutUnicode(L"9,876.54\r\n"));
  app.Press(kPasteCopy);
  ExpectBoxAndDismiss(app, "Paste-and-copy of an amount");
  ASSERT_TRUE(clip::PutUnicode(L"abc"));
  app.Press(kPasteCopy);
  ExpectBoxAndDismiss(app, "Paste-and-copy of text");
  app.Press(kAbout);
  ExpectBoxAndDismiss(app, "About");
  app.Key(VK_F1);
  ExpectBoxAndDismiss(app, "F1");
  // Posted, not sent: a sent message would not return until the modal dialog had closed.
  PostMessageW(app.dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  EXPECT_TRUE(WaitFor([&] { return !app.OtherDialogs().empty(); })) << "no About dialog";
  app.Key(VK_ESCAPE);
  // The caller's next Escape is meant for the converter dialog, so the About dialog has to be gone
  // first.
  EXPECT_TRUE(WaitFor([&] { return app.OtherDialogs().empty(); })) << "the About dialog stayed";
}

TEST(Traces, AFullRunWritesNothing) {
  const auto folder_before = FolderState(ProgramFolder());
  const auto registry_before = RegistryState();
  // Two empty snapshots would compare equal and pass without having checked anything.
  ASSERT_GT(registry_before.size(), 100u) << "the registry could not be read";
  {
    Talvok app;
    UseEverything(app);
    app.Key(VK_ESCAPE);
    EXPECT_TRUE(app.WaitExit());
  }
  const auto registry_after = RegistryState();
  EXPECT_TRUE(registry_after == registry_before) << Difference(registry_before, registry_after);
  HKEY key;
  // The comparison cannot notice a key that was there before the run, so this one is looked up by
  // name.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\应用程序向导生成的本地应用程序", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_TRUE(FolderState(ProgramFolder()) == folder_before)
      << "files beside the executable changed";
}

TEST(Screenshots, BothDialogs) {
  Talvok app;
  app.Type(kLower, L"1234.56");
  ASSERT_TRUE(app.WaitPainted());
  SaveScreenshot(L"converter-dialog");
  PostMessageW(app.dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  ASSERT_TRUE(WaitFor([&] { return !app.OtherDialogs().empty(); }));
  // The dialog exists before its contents are drawn, so the picture waits for the painting.
  ASSERT_TRUE(app.WaitPainted());
  SaveScreenshot(L"about-dialog");
  app.Key(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return app.OtherDialogs().empty(); }));
}

}  // namespace
}  // namespace talvok::uitest
