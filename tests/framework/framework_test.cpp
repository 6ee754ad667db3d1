/*
 * Runs one real modal dialog through a scripted scenario and checks what it left behind. DoModal
 * blocks the test, so the dialog drives itself: its initialisation posts a message, and the
 * handler of that message plays the steps, stores the results in public fields and ends the
 * dialog. The expectations are read once DoModal has returned. A helper thread meanwhile dismisses
 * the message boxes raised by two deliberate exceptions; without it the scenario would wait at the
 * first box.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>

#include "framework/application.h"
#include "framework/dialog.h"

namespace talvok {
namespace {

constexpr UINT kTemplate = 100;
constexpr int kField = 1000;
constexpr int kThrowButton = 1001;
constexpr UINT kRunScenario = WM_APP + 1;

// Closes the message boxes of this process from another thread and keeps
// the text of the last one.
class BoxCloser {
 public:
  BoxCloser()
      : thread_([this] {
          while (!stop_) {
            HWND box = FindWindowW(L"#32770", nullptr);
            // Stays 0 when no box is found. The class name also matches dialogs of other
            // processes, hence the comparison with our own id below.
            DWORD pid = 0;
            GetWindowThreadProcessId(box, &pid);
            HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
            if (text && pid == GetCurrentProcessId()) {
              wchar_t buffer[256] = {};
              SendMessageW(text, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
              // A box whose text is still empty is left for the next round.
              if (buffer[0]) {
                last_ = buffer;
                ++count_;
                // Posted, so this thread does not wait for the box to handle it. The wait for the
                // window to vanish keeps the next round from counting the same box twice.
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
  std::wstring last() const { return last_; }
  int count() const { return count_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  std::wstring last_;
  // Declared last: members are built in this order, and the thread uses the other three as soon as
  // it starts.
  std::thread thread_;
};

class TestDialog : public CModalDialog {
 public:
  TestDialog() : CModalDialog(kTemplate, nullptr) {}

  std::wstring m_text;
  bool m_throwInExchange = false;

  // Results, read after the dialog has ended.
  int changes_during_exchange = -1;
  int changes_from_direct_write = -1;
  DWORD selection_after_equal_load = 0;
  bool long_text_rewritten = false;
  std::size_t saved_length = 0;
  // Starts at the value the test rejects, so a scenario that never ran cannot pass.
  bool update_data_result = true;
  bool alive_after_throw = false;
  RECT placement{};

 protected:
  BOOL OnInitDialog() override {
    CModalDialog::OnInitDialog();
    // Posted rather than called, so the scenario starts from the dialog's message loop after this
    // function has returned.
    PostMessageW(m_hWnd, kRunScenario, 0, 0);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (m_throwInExchange) throw std::bad_alloc();
    DDX_Text(dx, kField, m_text);
  }
  MessageMap GetMessageMap() const override;

  void OnChange() { ++changes_; }
  void OnThrow() { throw std::bad_alloc(); }

  void RunScenario() {
    HWND field = GetDlgItem(m_hWnd, kField);
    GetWindowRect(m_hWnd, &placement);

    changes_ = 0;
    m_text = L"abc";
    UpdateData(false);
    changes_during_exchange = changes_;

    changes_ = 0;
    SetWindowTextW(field, L"xyz");
    changes_from_direct_write = changes_;

    // Equal text is left alone: the selection survives.
    SendMessageW(field, EM_SETSEL, 1, 3);
    m_text = L"xyz";
    UpdateData(false);
    selection_after_equal_load = static_cast<DWORD>(SendMessageW(field, EM_GETSEL, 0, 0));

    // Past 255 characters the text is written even when equal.
    m_text.assign(300, L'7');
    SetWindowTextW(field, m_text.c_str());
    // Setting an edit control's text clears its modify flag, so a flag raised here and found clear
    // afterwards proves the write.
    SendMessageW(field, EM_SETMODIFY, TRUE, 0);
    UpdateData(false);
    long_text_rewritten = SendMessageW(field, EM_GETMODIFY, 0, 0) == FALSE;

    // Saving takes the whole text, however long.
    SetWindowTextW(field, std::wstring(5000, L'8').c_str());
    UpdateData(true);
    saved_length = m_text.size();

    m_throwInExchange = true;
    update_data_result = UpdateData(true);
    m_throwInExchange = false;

    SendMessageW(GetDlgItem(m_hWnd, kThrowButton), BM_CLICK, 0, 0);
    alive_after_throw = IsWindow(m_hWnd) != FALSE;

    EndDialog(IDOK);
  }

 private:
  static const MessageEntry kMap[];
  int changes_ = 0;
};

const MessageEntry TestDialog::kMap[] = {
    OnCommand<EN_CHANGE, kField, &TestDialog::OnChange>(),
    OnCommand<BN_CLICKED, kThrowButton, &TestDialog::OnThrow>(),
    OnMessage<kRunScenario, &TestDialog::RunScenario>(),
};

MessageMap TestDialog::GetMessageMap() const { return MakeMessageMap(kMap); }

TEST(ModalDialog, ExchangeRulesAndExceptionBoundary) {
  BoxCloser boxes;
  TestDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);

  EXPECT_EQ(dialog.changes_during_exchange, 0) << "a notification raised by the exchange got through";
  EXPECT_EQ(dialog.changes_from_direct_write, 1);
  EXPECT_EQ(LOWORD(dialog.selection_after_equal_load), 1) << "equal text was written again";
  EXPECT_EQ(HIWORD(dialog.selection_after_equal_load), 3) << "equal text was written again";
  EXPECT_TRUE(dialog.long_text_rewritten);
  EXPECT_EQ(dialog.saved_length, 5000u);

  // A throwing exchange reports itself and fails; a throwing handler is
  // stopped at the dialog procedure and the dialog lives on.
  EXPECT_FALSE(dialog.update_data_result);
  EXPECT_TRUE(dialog.alive_after_throw);
  // One box for the exchange that threw, one for the button handler.
  EXPECT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.last(), L"内存不足。");

  // Placed at 0,0 in the template: centred in the work area.
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Two opposite edges add up to twice the centre, so a tolerance of 2 allows one pixel off
  // centre.
  EXPECT_NEAR(dialog.placement.left + dialog.placement.right, work.left + work.right, 2);
  EXPECT_NEAR(dialog.placement.top + dialog.placement.bottom, work.top + work.bottom, 2);
}

}  // namespace
}  // namespace talvok
