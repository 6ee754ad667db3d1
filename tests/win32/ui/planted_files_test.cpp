// Files that someone else put beside the program (in a downloads folder, say)
// must do nothing. Each test runs a copy of Talvok.exe in a folder of its own,
// so the program folder stays as the traces test expects it.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

// A fresh folder under the temporary folder holding a copy of Talvok.exe;
// removed with everything in it at the end.
class ProgramCopy {
 public:
  ProgramCopy() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    folder_ = std::wstring(temp) + L"talvok-planted-" + std::to_wstring(GetCurrentProcessId()) +
              L"-" + std::to_wstring(++serial);
    created_ = CreateDirectoryW(folder_.c_str(), nullptr) != FALSE;
    copied_ = created_ &&
              CopyFileW((ProgramFolder() + L"\\Talvok.exe").c_str(), exe().c_str(), TRUE) != FALSE;
  }
  ~ProgramCopy() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileW((folder_ + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder_.c_str());
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  bool ready() const { return copied_; }
  std::wstring exe() const { return folder_ + L"\\Talvok.exe"; }
  std::wstring path(const std::wstring& name) const { return folder_ + L"\\" + name; }

  bool Write(const std::wstring& name, const std::string& bytes) const {
    HANDLE file = CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
  }

 private:
  std::wstring folder_;
  bool created_ = false;
  bool copied_ = false;
};

HWND WaitAboutDialog(Talvok& app) {
  HWND about = nullptr;
  WaitFor(
      [&] {
        for (HWND window : app.OtherDialogs()) {
          if (WindowText(window) == L"关于 塔沃克") about = window;
        }
        return about != nullptr;
      },
      30s);
  return about;
}

// F1 never hands a help file beside the program to the help engine: such a
// file can only have been put there by someone else, and help files can
// carry macros that start programs. Both dialogs say help cannot start.
TEST(PlantedFiles, HelpFileBesideTheProgramIsNotOpened) {
  ProgramCopy copy;
  ASSERT_TRUE(copy.ready());
  ASSERT_TRUE(copy.Write(L"Talvok.HLP", std::string("?_\x03\x00", 4) + std::string(60, '\0')));
  Talvok app(copy.exe());

  app.Key(VK_F1);
  MessageBoxSeen box = app.WaitMessageBox(30s);
  ASSERT_TRUE(box.window) << "no message after F1: the help file was handed on";
  EXPECT_EQ(box.text, L"启动帮助失败。");
  app.Dismiss(box);

  PostMessageW(app.dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = WaitAboutDialog(app);
  ASSERT_TRUE(about);
  ASSERT_TRUE(WaitFor([&] { return app.Focus() == GetDlgItem(about, IDOK); }, 30s));
  app.Key(VK_F1);
  box = app.WaitMessageBox(30s);
  ASSERT_TRUE(box.window) << "no message after F1 in the About dialog";
  EXPECT_EQ(box.text, L"启动帮助失败。");
  app.Dismiss(box);
  EXPECT_EQ(FindWindowW(L"MS_WINHELP", nullptr), nullptr) << "a help window opened";
}

}  // namespace
}  // namespace talvok::uitest
