#include "qt/clipboard_handover.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "qt/x11_clipboard.h"
#include "x11/x11_selection.h"

extern char** environ;

namespace talvok {

namespace {

// How long a clipboard manager or the keeper may take to take the text over.
constexpr int kHandOverMs = 5000;

// The keeper sits where the program's own files are: beside bin/ in
// libexec/talvok/, whether installed (/usr/bin/talvok,
// /usr/libexec/talvok/talvok-clipboard) or in the build tree. Found from
// the program's own location, never through PATH or the working folder.
QString KeeperPath() {
  return QFileInfo(QCoreApplication::applicationDirPath() +
                   QStringLiteral("/../libexec/talvok/talvok-clipboard"))
      .canonicalFilePath();
}

// Starts the keeper with 0 and 1 on `channel`, 2 as this program's, no other
// descriptor, in the root folder (it holds no folder busy), in a session of
// its own (the terminal's hang-up does not reach it), with every signal's
// default action and none blocked. fork and exec rather than posix_spawn,
// which leaves the C library's own signals ignored in the new program. 0
// when it cannot start.
pid_t StartKeeper(const QByteArray& path, int channel) {
  char* argv[] = {const_cast<char*>("talvok-clipboard"), nullptr};
  const pid_t pid = fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  // The child of a program with threads: only async-signal-safe calls.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(channel, STDIN_FILENO) < 0 || dup2(channel, STDOUT_FILENO) < 0) _exit(127);
  close_range(STDERR_FILENO + 1, ~0U, 0);
  if (chdir("/") != 0 || setsid() < 0) _exit(127);
  execve(path.constData(), argv, environ);
  _exit(127);
}

// Writes all of `bytes`; a keeper that went away gives EPIPE, not SIGPIPE.
bool SendAll(int fd, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = send(fd, bytes.constData() + done,
                           static_cast<std::size_t>(bytes.size() - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Waits, in the event loop, for the keeper's one byte: true for '1' (it
// owns the clipboard); false for '0', the end of the stream, or no answer
// within the time allowed.
bool KeeperOwns(int fd) {
  QEventLoop wait;
  bool owns = false;
  QSocketNotifier readable(fd, QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, &wait, [&] {
    char status = 0;
    ssize_t n;
    do {
      n = read(fd, &status, 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    owns = n == 1 && status == '1';
    wait.quit();
  });
  QTimer::singleShot(kHandOverMs, &wait, &QEventLoop::quit);
  wait.exec();
  return owns;
}

}  // namespace

void HandOverCopiedText(X11Clipboard& clipboard) {
  if (!clipboard.OwnsText()) return;
  if (x11::ClipboardManagerRuns()) {
    clipboard.SaveToManager(std::chrono::milliseconds(kHandOverMs));
    return;
  }
  const QString keeper = KeeperPath();
  if (keeper.isEmpty()) return;
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return;
  const pid_t pid = StartKeeper(keeper.toLocal8Bit(), channel[1]);
  close(channel[1]);
  if (pid != 0) {
    const QByteArray text = clipboard.OwnText().toUtf8();
    // The program must not end before the keeper owns the clipboard: a
    // program that pasted in between would find nothing.
    if (SendAll(channel[0], QByteArray::number(text.size()) + '\n' + text)) {
      fcntl(channel[0], F_SETFL, fcntl(channel[0], F_GETFL) | O_NONBLOCK);
      KeeperOwns(channel[0]);
    }
    // A keeper that gave up has ended: not left a zombie until we end.
    waitpid(pid, nullptr, WNOHANG);
  }
  close(channel[0]);
}

}  // namespace talvok
