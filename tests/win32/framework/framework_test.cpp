// The dialog layer in-process, on a small dialog of the test's own: data
// exchange, dropped notifications, the exception boundary, dispatch and
// placement. Each test runs its steps inside the dialog's modal loop, one
// posted message per step, and checks the results once the dialog has ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "win32/framework/application.h"
#include "win32/framework/dialog.h"

namespace talvok {
namespace {

constexpr UINT kTemplate = 100;
constexpr int kField = 1000;
constexpr int kThrowButton = 1001;
constexpr UINT kRunStep = WM_APP + 1;
constexpr UINT kNested = WM_APP + 2;

// The words a program hands the layer, as Talvok does; the boundary's tests
// check that these are what it shows.
[[maybe_unused]] const bool kTextsHandedOver =
    (SetFrameworkTexts({L"内存不足。", L"发生了意外错误。", L"启动帮助失败。"}), true);

// Closes the message boxes of this process from another thread and keeps
// their texts.
class BoxCloser {
 public:
  BoxCloser()
      : thread_([this] {
          while (!stop_) {
            HWND box = FindWindowW(L"#32770", nullptr);
            DWORD pid = 0;
            GetWindowThreadProcessId(box, &pid);
            HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
            if (text && pid == GetCurrentProcessId()) {
              wchar_t buffer[256] = {};
              SendMessageW(text, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
              if (buffer[0]) {
                {
                  std::lock_guard<std::mutex> lock(mutex_);
                  texts_.push_back(buffer);
                }
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                while (IsWindow(box)) Sleep(5);
              }
            }
            Sleep(5);
          }
        }) {}
  ~BoxCloser() {
    stop_ = true;
    thread_.join();
  }
  // The texts of the boxes closed so far, in order.
  std::vector<std::wstring> texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::wstring> texts_;  // guarded by mutex_
  std::thread thread_;               // last: starts once the rest is built
};

class TestDialog;
using Step = std::function<void(TestDialog&)>;

class TestDialog : public CModalDialog {
 public:
  explicit TestDialog(std::vector<Step> steps)
      : CModalDialog(kTemplate, nullptr), steps_(std::move(steps)) {}

  HWND Field() const { return GetDlgItem(m_hWnd, kField); }
  HWND Window() const { return m_hWnd; }

  std::wstring m_text;
  bool m_throwInExchange = false;
  int changes = 0;  // EN_CHANGE notifications the handler saw

 protected:
  BOOL OnInitDialog() override {
    CModalDialog::OnInitDialog();
    PostMessageW(m_hWnd, kRunStep, 0, 0);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (m_throwInExchange) throw std::bad_alloc();
    DDX_Text(dx, kField, m_text);
  }
  MessageMap GetMessageMap() const override;

  void OnChange() { ++changes; }
  void OnThrow() { throw std::runtime_error("not a memory failure"); }

  // Runs the next step; after the last one the dialog ends.
  void OnRunStep() {
    if (next_ < steps_.size()) {
      steps_[next_++](*this);
      PostMessageW(m_hWnd, kRunStep, 0, 0);
    } else {
      EndDialog(IDOK);
    }
  }

  // Asks for the dialog manager's handling of its own message, from inside
  // whatever handler sent it.
  void OnNested() { Default(); }

  // Sends a nested message whose handler calls Default(), then answers for
  // itself: the answer must reach the caller.
  HCURSOR OnQueryDragIcon() {
    SendMessageW(m_hWnd, kNested, 0, 0);
    return LoadCursorW(nullptr, IDC_CROSS);
  }

 private:
  static const MessageEntry kMap[];
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

const MessageEntry TestDialog::kMap[] = {
    OnCommand<EN_CHANGE, kField, &TestDialog::OnChange>(),
    OnCommand<BN_CLICKED, kThrowButton, &TestDialog::OnThrow>(),
    OnMessage<kRunStep, &TestDialog::OnRunStep>(),
    OnMessage<kNested, &TestDialog::OnNested>(),
    OnMessage<WM_QUERYDRAGICON, &TestDialog::OnQueryDragIcon>(),
};

MessageMap TestDialog::GetMessageMap() const { return MakeMessageMap(kMap); }

// Runs the steps inside a modal TestDialog, which must end normally.
void RunInDialog(std::vector<Step> steps) {
  TestDialog dialog(std::move(steps));
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(DataExchange, LoadDropsTheNotificationsItRaises) {
  int during_load = -1, from_direct_write = -1;
  RunInDialog({[&](TestDialog& d) {
    d.changes = 0;
    d.m_text = L"abc";
    EXPECT_TRUE(d.UpdateData(false));
    during_load = d.changes;
    // Writing the field any other way is noticed.
    d.changes = 0;
    SetWindowTextW(d.Field(), L"xyz");
    from_direct_write = d.changes;
  }});
  EXPECT_EQ(during_load, 0) << "a notification raised by the exchange got through";
  EXPECT_EQ(from_direct_write, 1);
}

TEST(DataExchange, LoadLeavesAnEqualTextAlone) {
  DWORD selection = 0;
  RunInDialog({[&](TestDialog& d) {
    SetWindowTextW(d.Field(), L"xyz");
    SendMessageW(d.Field(), EM_SETSEL, 1, 3);
    d.m_text = L"xyz";
    EXPECT_TRUE(d.UpdateData(false));
    selection = static_cast<DWORD>(SendMessageW(d.Field(), EM_GETSEL, 0, 0));
  }});
  EXPECT_EQ(LOWORD(selection), 1) << "equal text was written again";
  EXPECT_EQ(HIWORD(selection), 3) << "equal text was written again";
}

TEST(DataExchange, LoadRewritesAnEqualTextOfMoreThan255Characters) {
  bool rewritten = false;
  RunInDialog({[&](TestDialog& d) {
    d.m_text.assign(300, L'7');
    SetWindowTextW(d.Field(), d.m_text.c_str());
    SendMessageW(d.Field(), EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(d.UpdateData(false));
    rewritten = SendMessageW(d.Field(), EM_GETMODIFY, 0, 0) == FALSE;
  }});
  EXPECT_TRUE(rewritten);
}

TEST(DataExchange, SaveTakesTheWholeText) {
  std::size_t saved = 0;
  RunInDialog({[&](TestDialog& d) {
    SetWindowTextW(d.Field(), std::wstring(5000, L'8').c_str());
    EXPECT_TRUE(d.UpdateData(true));
    saved = d.m_text.size();
  }});
  EXPECT_EQ(saved, 5000u);
}

TEST(ExceptionBoundary, ThrowingExchangeIsReportedAndFails) {
  BoxCloser boxes;
  bool result = true;
  RunInDialog({[&](TestDialog& d) {
    d.m_throwInExchange = true;
    result = d.UpdateData(true);
    d.m_throwInExchange = false;
  }});
  EXPECT_FALSE(result);
  EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"内存不足。"});
}

TEST(ExceptionBoundary, ThrowingHandlerOfAnyKindStopsAtTheDialogProcedure) {
  BoxCloser boxes;
  bool alive = false;
  RunInDialog({[&](TestDialog& d) {
    SendMessageW(GetDlgItem(d.Window(), kThrowButton), BM_CLICK, 0, 0);
    alive = IsWindow(d.Window()) != FALSE;
  }});
  EXPECT_TRUE(alive);
  EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"发生了意外错误。"});
}

// An application whose help command and start-up can be made to throw.
class ThrowingApp : public CApplication {
 public:
  bool throw_at_start = false;
  std::vector<Step> steps;

  bool InitInstance() override {
    if (throw_at_start) throw std::runtime_error("start-up failed");
    RunInDialog(steps);
    return false;
  }
  void OnThrowingHelp() { throw std::runtime_error("help failed"); }

 protected:
  CommandMap GetCommandMap() const override {
    static const CommandEntry commands[] = {
        {ID_HELP, static_cast<void (CApplication::*)()>(&ThrowingApp::OnThrowingHelp)}};
    return {std::begin(commands), std::end(commands)};
  }
};

TEST(ExceptionBoundary, ThrowingHelpCommandStopsAtTheMessageFilter) {
  BoxCloser boxes;
  ThrowingApp app;
  // F1 reaches the application's help command through the dialog's loop.
  app.steps = {[](TestDialog& d) { PostMessageW(d.Field(), WM_KEYDOWN, VK_F1, 0); },
               [](TestDialog&) {}};
  EXPECT_EQ(app.Run(GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"发生了意外错误。"});
}

TEST(ExceptionBoundary, ThrowingStartUpStopsInRun) {
  BoxCloser boxes;
  ThrowingApp app;
  app.throw_at_start = true;
  EXPECT_EQ(app.Run(GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"发生了意外错误。"});
}

TEST(Dispatch, DefaultConcernsOnlyTheHandlersOwnMessage) {
  LRESULT answer = 0;
  RunInDialog({[&](TestDialog& d) { answer = SendMessageW(d.Window(), WM_QUERYDRAGICON, 0, 0); }});
  EXPECT_EQ(reinterpret_cast<HCURSOR>(answer), LoadCursorW(nullptr, IDC_CROSS))
      << "the nested handler's Default() took over the outer handler's message";
}

// A DLL in the program's folder, named like no system DLL: found there until
// the search is restricted, not after.
TEST(DllSearch, ProgramFolderIsNotSearchedOnceRestricted) {
  wchar_t exe[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::wstring folder = std::wstring(exe, n).substr(0, std::wstring(exe, n).rfind(L'\\'));
  const std::wstring marker = folder + L"\\planted_dll.dll.loaded";

  HMODULE before = LoadLibraryW(L"planted_dll.dll");
  ASSERT_NE(before, nullptr) << "planted_dll.dll is not beside the test program";
  FreeLibrary(before);
  DeleteFileW(marker.c_str());

  RestrictDllSearchToSystemFolder();
  HMODULE after = LoadLibraryW(L"planted_dll.dll");
  EXPECT_EQ(after, nullptr) << "loaded from the program's folder";
  if (after) FreeLibrary(after);
  DeleteFileW(marker.c_str());
}

TEST(Placement, TemplateAtTheOriginIsCentredInTheWorkArea) {
  RECT placement{};
  RunInDialog({[&](TestDialog& d) { GetWindowRect(d.Window(), &placement); }});
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR(placement.left + placement.right, work.left + work.right, 2);
  EXPECT_NEAR(placement.top + placement.bottom, work.top + work.bottom, 2);
}

}  // namespace
}  // namespace talvok
