#include "qt/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "qt/x11_selection.h"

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

PasteRead X11Clipboard::ReadText(std::u16string& text) {
  // Our own text is at hand; asking the X server for it would have this
  // very thread answer the request it waits for.
  if (!OnX11() || OwnsText()) {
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
  const x11::ClipboardBytes read = x11::ReadClipboard(3 * kMaxPastedLength, kPatience);
  if (read.read != PasteRead::kText) return read.read;
  const int size = static_cast<int>(read.bytes.size());
  return Take(read.latin1 ? QString::fromLatin1(read.bytes.data(), size)
                          : QString::fromUtf8(read.bytes.data(), size),
              text);
}

CopyOutcome X11Clipboard::WriteText(const std::u16string& text) {
  const QString copied = QString::fromStdU16String(text);
  auto* data = new QMimeData;
  data->setText(copied);
  data->setData(QString::fromLatin1(kUtf8Text), copied.toUtf8());
  clipboard_->setMimeData(data, QClipboard::Clipboard);
  // Elsewhere the clipboard is the program's own, so setting it is the copy.
  if (OnX11() && !clipboard_->ownsClipboard()) return CopyOutcome::kFailed;
  return CopyOutcome::kCopied;
}

bool X11Clipboard::OwnsText() const { return OnX11() && clipboard_->ownsClipboard(); }

QString X11Clipboard::OwnText() const { return clipboard_->text(QClipboard::Clipboard); }

}  // namespace talvok
