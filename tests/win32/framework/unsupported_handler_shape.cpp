// Must not compile: a handler that takes an int. The test that compiles this
// file expects the message table's own explanation, not a template backtrace.
#include "win32/framework/dialog.h"

namespace talvok {

class WrongShapeDlg : public CModalDialog {
 public:
  WrongShapeDlg() : CModalDialog(100, nullptr) {}

 protected:
  MessageMap GetMessageMap() const override { return MakeMessageMap(kMap); }
  void OnTimer(int id) { static_cast<void>(id); }

 private:
  static constexpr MessageEntry kMap[] = {
      OnMessage<WM_TIMER, &WrongShapeDlg::OnTimer>(),
  };
};

}  // namespace talvok
