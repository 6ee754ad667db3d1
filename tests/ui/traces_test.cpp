// The program keeps nothing: a full run writes nothing to the registry or
// beside the executable. Also leaves screenshots of both dialogs for people.
#include <gtest/gtest.h>

#include <map>

#include "tests/ui/driver.h"

namespace talvok::uitest {
namespace {

// Checks for leftovers by comparing the state before a run with the state after it. A folder
// listing is taken and two registry watches are armed before the program starts; UseEverything
// then drives it through its edits, buttons, message boxes and second dialog, and the checks run
// only once it has been told to close. The screenshot test reuses the same driver calls but
// compares nothing.
constexpr int kLower = 1000;
constexpr int kCopy = 1002;
constexpr int kPasteCopy = 1003;
constexpr int kAbout = 1005;

struct FileState {
  ULONGLONG size;
  FILETIME written;
  bool operator==(const FileState& o) const {
    return size == o.size && CompareFileTime(&written, &o.written) == 0;
  }
};

// Keyed by file name, so two listings compare equal whatever order the search returned; an added,
// removed or resized file makes them differ. A folder that cannot be searched gives an empty map.
std::map<std::wstring, FileState> FolderState(const std::wstring& folder) {
  std::map<std::wstring, FileState> files;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    files[found.cFileName] = {(ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
                              found.ftLastWriteTime};
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

// Signals when anything below a registry key changes.
class RegistryWatch {
 public:
  // Manual reset: once signalled the event stays so, and changed() can be asked repeatedly.
  RegistryWatch(HKEY root, const wchar_t* path) : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (RegOpenKeyExW(root, path, 0, KEY_NOTIFY, &key_) != ERROR_SUCCESS) key_ = nullptr;
    if (key_) {
      // The last TRUE makes the call return at once and signal event_ later; with FALSE it would
      // block here until a change came.
      RegNotifyChangeKeyValue(key_, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                              event_, TRUE);
    }
  }
  ~RegistryWatch() {
    // Closing the key signals its pending notification, so the event must still exist at this
    // point.
    if (key_) RegCloseKey(key_);
    CloseHandle(event_);
  }
  bool watching() const { return key_ != nullptr; }
  bool changed() const { return WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }

 private:
  HANDLE event_;
  HKEY key_ = nullptr;
};

void UseEverything(Talvok& app) {
  app.Type(kLower, L"1234.5");
  app.Type(kLower, L"x");
  app.Press(kCopy);
  app.Dismiss(app.WaitMessageBox());
  clip::PutUnicode(L"9,876.54\r\n");
  app.Press(kPasteCopy);
  app.Dismiss(app.WaitMessageBox());
  clip::PutUnicode(L"abc");
  app.Press(kPasteCopy);
  app.Dismiss(app.WaitMessageBox());
  app.Press(kAbout);
  app.Dismiss(app.WaitMessageBox());
  app.Key(VK_F1);
  app.Dismiss(app.WaitMessageBox());
  PostMessageW(app.dialog(), WM_SYSCOMMAND, 0x0010, 0);
  WaitFor([&] { return !app.OtherDialogs().empty(); });
  app.Key(VK_ESCAPE);
  WaitFor([&] { return app.OtherDialogs().empty(); });
  app.WaitHandled();
}

TEST(Traces, AFullRunWritesNothing) {
  const auto folder_before = FolderState(ProgramFolder());
  RegistryWatch user(HKEY_CURRENT_USER, L"Software");
  RegistryWatch machine(HKEY_LOCAL_MACHINE, L"Software");
  // A watch without a key is never signalled and would pass the checks below unseen.
  ASSERT_TRUE(user.watching() && machine.watching());
  {
    Talvok app;
    UseEverything(app);
    app.Key(VK_ESCAPE);
    // Waiting for the exit lets anything written during shutdown count too.
    EXPECT_TRUE(app.WaitExit());
  }
  EXPECT_FALSE(user.changed()) << "something under HKEY_CURRENT_USER\\Software changed";
  EXPECT_FALSE(machine.changed()) << "something under HKEY_LOCAL_MACHINE\\Software changed";
  HKEY key;
  // Unlike the watches, this also fails when the key existed before the run.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\应用程序向导生成的本地应用程序", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_TRUE(FolderState(ProgramFolder()) == folder_before)
      << "files beside the executable changed";
}

TEST(Screenshots, BothDialogs) {
  Talvok app;
  app.Type(kLower, L"1234.56");
  Sleep(500);  // let it paint
  SaveScreenshot(L"converter-dialog");
  PostMessageW(app.dialog(), WM_SYSCOMMAND, 0x0010, 0);
  ASSERT_TRUE(WaitFor([&] { return !app.OtherDialogs().empty(); }));
  Sleep(300);  // let it paint
  SaveScreenshot(L"about-dialog");
  app.Key(VK_ESCAPE);
}

}  // namespace
}  // namespace talvok::uitest
