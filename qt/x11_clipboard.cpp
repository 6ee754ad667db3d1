#include "qt/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "x11/x11_selection.h"
#include "x11/x11_text_owner.h"
#include "x11/xcb_connection.h"

namespace talvok {

namespace {

constexpr char kUtf8Text[] = "text/plain;charset=utf-8";

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

PasteRead Take(const QString& read, std::u16string& text) {
  if (static_cast<std::size_t>(read.size()) > kMaxPastedLength) return PasteRead::kTooLong;
  text = read.toStdU16String();
  return PasteRead::kText;
}

}  // namespace

// The program's own text on the X11 clipboard: a connection and a thread of
// their own answer other programs, whatever the dialog is doing (a message
// box, Qt itself asking for the clipboard).
class X11Clipboard::Owner {
 public:
  // Takes the clipboard with `utf8`; owns() tells whether that worked.
  explicit Owner(std::string utf8) {
    if (!x_.ok()) return;
    owner_.emplace(x_, std::move(utf8));
    const std::vector<xcb_atom_t> atoms =
        x_.Atoms({"TALVOK_STOP", "CLIPBOARD_MANAGER", "SAVE_TARGETS"});
    stop_ = atoms[0];
    manager_ = atoms[1];
    save_targets_ = atoms[2];
    if (!owner_->Own()) return;
    owns_ = true;
    thread_ = std::thread([this] { Serve(); });
  }

  ~Owner() {
    if (!thread_.joinable()) return;
    // A message to its own window wakes the thread, which then ends.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = owner_->window();
    message.type = stop_;
    xcb_send_event(x_.get(), 0, owner_->window(), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x_.get());
    thread_.join();
  }

  bool owns() const { return owns_; }
  const std::string& text() const { return owner_->text(); }

  bool SaveToManager(std::chrono::milliseconds patience) {
    if (!owns_) return false;
    // The manager asks this owner for the text, then answers the request.
    xcb_convert_selection(x_.get(), owner_->window(), manager_, save_targets_, XCB_ATOM_NONE,
                          XCB_CURRENT_TIME);
    xcb_flush(x_.get());
    std::unique_lock<std::mutex> lock(mutex_);
    return saved_changed_.wait_for(lock, patience, [this] { return saved_; });
  }

 private:
  void Serve() {
    while (x11::Event event = x_.WaitForEvent()) {
      const std::uint8_t kind = x11::KindOf(*event);
      if (kind == XCB_CLIENT_MESSAGE &&
          reinterpret_cast<const xcb_client_message_event_t*>(event.get())->type == stop_) {
        return;
      }
      if (kind == XCB_SELECTION_NOTIFY &&
          reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->selection ==
              manager_) {
        const std::lock_guard<std::mutex> lock(mutex_);
        saved_ = true;
        saved_changed_.notify_all();
        continue;
      }
      if (!owner_->Handle(*event)) owns_ = false;
    }
    owns_ = false;
  }

  x11::XcbConnection x_;
  std::optional<x11::TextOwner> owner_;
  xcb_atom_t stop_ = XCB_ATOM_NONE, manager_ = XCB_ATOM_NONE, save_targets_ = XCB_ATOM_NONE;
  std::atomic<bool> owns_{false};
  std::mutex mutex_;
  std::condition_variable saved_changed_;
  bool saved_ = false;
  std::thread thread_;
};

X11Clipboard::X11Clipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

X11Clipboard::~X11Clipboard() = default;

PasteRead X11Clipboard::ReadText(std::u16string& text) {
  // Our own text is at hand.
  if (OwnsText()) return Take(OwnText(), text);
  if (!OnX11()) {
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return PasteRead::kNoText;
    QString read = data->text();
    read.truncate(static_cast<int>(
        UpToFirstNul(std::u16string_view(reinterpret_cast<const char16_t*>(read.utf16()),
                                         static_cast<std::size_t>(read.size())))
            .size()));
    return Take(read, text);
  }
  // A UTF-8 text has at least as many bytes as UTF-16 units, and at most
  // three for each: beyond that many bytes it is too long for certain.
  const x11::ClipboardBytes read =
      x11::ReadClipboard(3 * kMaxPastedLength, kPatience, kTransferLimit);
  if (read.read != PasteRead::kText) return read.read;
  return Take(QString::fromUtf8(read.utf8.data(), static_cast<int>(read.utf8.size())), text);
}

CopyOutcome X11Clipboard::WriteText(const std::u16string& text) {
  const QString copied = QString::fromStdU16String(text);
  if (OnX11()) {
    auto owner = std::make_unique<Owner>(copied.toStdString());
    if (!owner->owns()) return CopyOutcome::kFailed;
    // The previous owner has lost the clipboard to the new one; its thread ends.
    owner_ = std::move(owner);
    return CopyOutcome::kCopied;
  }
  // Elsewhere the clipboard is the program's own, so setting it is the copy.
  auto* data = new QMimeData;
  data->setText(copied);
  data->setData(QString::fromLatin1(kUtf8Text), copied.toUtf8());
  clipboard_->setMimeData(data, QClipboard::Clipboard);
  return CopyOutcome::kCopied;
}

bool X11Clipboard::OwnsText() const { return owner_ && owner_->owns(); }

QString X11Clipboard::OwnText() const {
  if (!owner_) return {};
  return QString::fromStdString(owner_->text());
}

bool X11Clipboard::SaveToManager(std::chrono::milliseconds patience) {
  return owner_ && owner_->SaveToManager(patience);
}

}  // namespace talvok
