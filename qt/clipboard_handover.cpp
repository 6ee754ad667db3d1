#include "qt/clipboard_handover.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <csignal>

#include "qt/x11_clipboard.h"
#include "qt/x11_selection.h"

extern char** environ;

namespace talvok {

namespace {

// The keeper sits where the program's own files are: beside bin/ in
// libexec/talvok/, whether installed (/usr/bin/talvok,
// /usr/libexec/talvok/talvok-clipboard) or in the build tree. Found from
// the program's own location, never through PATH or the working folder.
QString KeeperPath() {
  return QFileInfo(QCoreApplication::applicationDirPath() +
                   QStringLiteral("/../libexec/talvok/talvok-clipboard"))
      .canonicalFilePath();
}

// Starts the keeper with `text` on its standard input and its other streams
// on /dev/null: a keeper that held the program's output open would keep a
// shell's `$(talvok)` waiting for as long as it runs. Its own session, so
// that the terminal's hang-up does not reach it. 0 when it cannot start.
pid_t StartKeeper(const QByteArray& path, const QByteArray& text) {
  int feed[2];
  if (pipe2(feed, O_CLOEXEC) != 0) return 0;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, feed[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>("talvok-clipboard"), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, path.constData(), &files, &attributes, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  close(feed[0]);
  if (started) {
    // The keeper reads everything before it touches the display; one that
    // failed to start reading must not end this program with SIGPIPE.
    struct sigaction quiet {};
    struct sigaction old {};
    quiet.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &quiet, &old);
    for (qsizetype done = 0; done < text.size();) {
      const ssize_t n = write(feed[1], text.constData() + done, text.size() - done);
      if (n <= 0) break;
      done += n;
    }
    sigaction(SIGPIPE, &old, nullptr);
  }
  close(feed[1]);
  return started ? pid : 0;
}

}  // namespace

void HandOverCopiedText(X11Clipboard& clipboard) {
  if (!clipboard.OwnsText() || x11::ClipboardManagerRuns()) return;
  const QString keeper = KeeperPath();
  if (keeper.isEmpty()) return;
  const pid_t pid = StartKeeper(keeper.toLocal8Bit(), clipboard.OwnText().toUtf8());
  if (pid == 0) return;

  // The program must not end before the keeper owns the clipboard: a
  // program that pasted in between would find nothing.
  QEventLoop wait;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &wait, [&] {
    if (!clipboard.OwnsText()) wait.quit();
  });
  // A keeper that could not take the clipboard ends at once.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &wait, [&] {
    if (waitpid(pid, nullptr, WNOHANG) == pid) wait.quit();
  });
  watch.start(20);
  QTimer::singleShot(3000, &wait, &QEventLoop::quit);
  if (clipboard.OwnsText()) wait.exec();
}

}  // namespace talvok
