// The add-on inside a real fcitx5 instance of the test's own, with fcitx5's
// test frontend (an input context fed keys) and test input method (which
// commits each key as typed, as a plain keyboard layout does): a table of
// typed keys and what each commits. The uppercase expected is what
// talvok-cli prints for the same line.
#include <fcitx-utils/eventdispatcher.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/log.h>
#include <fcitx-utils/standardpath.h>
#include <fcitx-utils/testing.h>
#include <fcitx-utils/utf8.h>
#include <fcitx/addonmanager.h>
#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/instance.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testfrontend_public.h"
#include "testim_public.h"

namespace {

// One line of the table. `keys`: characters are typed as their keys, <NAME>
// is the key of that name (<Super+grave> opens Quick Phrase). `commits`: what
// is committed, in order; "cli:LINE" stands for talvok-cli's answer to LINE,
// "date:LINE" for talvok-cli --date's.
struct Case {
  const char* name;
  std::string keys;
  std::vector<std::string> commits;
};

const std::string kTrigger = "<Super+grave>";

std::vector<Case> Table() {
  return {
      // An amount: its uppercase first, chosen with Space.
      {"amount", kTrigger + "1234.56<space>", {"cli:1234.56"}},
      {"integer with a point", kTrigger + "12.<space>", {"cli:12."}},
      {"fraction alone", kTrigger + ".5<space>", {"cli:.5"}},
      {"zero", kTrigger + "0<space>", {"cli:0"}},
      {"zeros inside", kTrigger + "100200.05<space>", {"cli:100200.05"}},
      {"largest", kTrigger + "999999999999.99<space>", {"cli:999999999999.99"}},
      {"eight digits are an amount, not a date", kTrigger + "20260115<space>", {"cli:20260115"}},
      {"corrected with BackSpace", kTrigger + "12.3<BackSpace>4<space>", {"cli:12.4"}},
      // The amount itself stays there: the next candidate, or Enter.
      {"the amount as typed, second", kTrigger + "1234.56<Tab><space>", {"1234.56"}},
      {"the amount as typed, with Enter", kTrigger + "1234.56<Return>", {"1234.56"}},
      // A cheque date, for a text that is a date and no amount.
      {"date", kTrigger + "2026-01-15<space>", {"date:2026-01-15"}},
      {"date with slashes", kTrigger + "2026/1/15<space>", {"date:2026/1/15"}},
      {"date with points", kTrigger + "2026.1.15<space>", {"date:2026.1.15"}},
      // Refused: no uppercase, the text kept as typed.
      {"second point", kTrigger + "1.2.3<space>", {"1.2.3"}},
      {"13 integer digits", kTrigger + "1234567890123<space>", {"1234567890123"}},
      {"3 fraction digits", kTrigger + "1.234<space>", {"1.234"}},
      {"minus sign", kTrigger + "-5<space>", {"-5"}},
      {"no such day", kTrigger + "2026-02-30<space>", {"2026-02-30"}},
      {"a point alone", kTrigger + ".<Return>", {"."}},
      // Hostile input: Quick Phrase keeps 30 characters; nothing breaks.
      {"long run of digits", kTrigger + std::string(40, '9') + "<space>", {std::string(30, '9')}},
      {"long run of digits and points",
       kTrigger + std::string(20, '1') + std::string(20, '.') + "<Return>",
       {std::string(20, '1') + std::string(10, '.')}},
      {"long run of signs", kTrigger + std::string(40, '/') + "<space>", {std::string(30, '/')}},
      {"trigger, nothing typed, Enter", kTrigger + "<Return>", {}},
      {"trigger, nothing typed, Escape", kTrigger + "<Escape>", {}},
      {"trigger, nothing typed, BackSpace then typing", kTrigger + "<BackSpace>7", {"7"}},
      {"trigger twice", kTrigger + kTrigger + "8<space>", {"cli:8"}},
      {"trigger, Space, Enter", kTrigger + "<space><Return>", {" "}},
      // Not an amount's characters: left to Quick Phrase, untouched.
      {"non-ASCII after digits", kTrigger + "12中<Return>", {"12中"}},
      {"full-width digits", kTrigger + "１２<Return>", {"１２"}},
      {"uppercase typed back", kTrigger + "壹元整<Return>", {"壹元整"}},
      // Without the trigger the add-on never gets in the way of digits.
      {"digits without the trigger", "12.5", {"1", "2", ".", "5"}},
      {"non-ASCII without the trigger", "中", {"中"}},
      {"digits after a commit", kTrigger + "5<space>67", {"cli:5", "6", "7"}},
      // Still answering after all of the above.
      {"amount, last", kTrigger + "0.01<space>", {"cli:0.01"}},
  };
}

std::vector<fcitx::Key> Keys(const std::string& keys) {
  std::vector<fcitx::Key> out;
  size_t i = 0;
  while (i < keys.size()) {
    if (keys[i] == '<') {
      const size_t end = keys.find('>', i);
      out.emplace_back(keys.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    const size_t next = fcitx::utf8::nextChar(keys.begin() + i) - keys.begin();
    const uint32_t c = fcitx::utf8::getChar(keys.substr(i, next - i));
    out.emplace_back(fcitx::Key::keySymFromUnicode(c));
    i = next;
  }
  return out;
}

// talvok-cli's line for one text (no trailing newline).
std::string Cli(const std::string& mode, const std::string& text) {
  const std::string command = std::string(TALVOK_CLI) + " " + mode + " -- '" + text + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += "[" + text + "]";
  return out;
}

std::string Expected(const std::string& commit) {
  if (commit.rfind("cli:", 0) == 0) return Cli("", commit.substr(4));
  if (commit.rfind("date:", 0) == 0) return Cli("--date", commit.substr(5));
  return commit;
}

TEST(Fcitx5QuickPhrase, OffersTheUppercaseAndKeepsTheTextAsTyped) {
  const std::string addonDir = fcitx::StandardPath::fcitxPath("addondir");
  const std::string dataDir = fcitx::StandardPath::fcitxPath("pkgdatadir");
  fcitx::setupTestingEnvironment(TALVOK_FCITX5_BUILD_DIR, {TALVOK_FCITX5_BUILD_DIR, addonDir},
                                 {TALVOK_FCITX5_BUILD_DIR, dataDir, dataDir + "/testing"});
  fcitx::Log::setLogRule("default=3");  // warnings and errors: each key is logged otherwise
  char arg0[] = "quickphrase_test";
  char arg1[] = "--disable=all";
  char arg2[] = "--enable=testim,testfrontend,quickphrase,talvok";
  char* argv[] = {arg0, arg1, arg2};
  fcitx::Instance instance(3, argv);
  instance.addonManager().registerDefaultLoader(nullptr);

  const std::vector<Case> table = Table();
  std::vector<std::vector<std::string>> committed(table.size());
  std::vector<std::string>* current = nullptr;
  auto watcher = instance.watchEvent(
      fcitx::EventType::InputContextCommitString, fcitx::EventWatcherPhase::PreInputMethod,
      [&current](fcitx::Event& event) {
        if (current) {
          current->push_back(static_cast<fcitx::CommitStringEvent&>(event).text());
        }
      });
  bool loaded = false;

  fcitx::EventDispatcher dispatcher;
  dispatcher.attach(&instance.eventLoop());
  dispatcher.schedule([&]() {
    auto& addons = instance.addonManager();
    loaded = addons.addon("talvok") != nullptr && addons.addon("quickphrase") != nullptr;
    // An input method that commits each printable key as typed.
    addons.addon("testim")->call<fcitx::ITestIM::setHandler>(
        [](const fcitx::InputMethodEntry&, fcitx::KeyEvent& keyEvent) {
          if (keyEvent.isRelease() || keyEvent.key().states()) return;
          const uint32_t c = fcitx::Key::keySymToUnicode(keyEvent.key().sym());
          if (c < 0x20) return;
          keyEvent.inputContext()->commitString(fcitx::utf8::UCS4ToUTF8(c));
          keyEvent.filterAndAccept();
        });
    auto* frontend = addons.addon("testfrontend");
    const auto uuid = frontend->call<fcitx::ITestFrontend::createInputContext>("talvok-test");
    auto* ic = instance.inputContextManager().findByUUID(uuid);
    for (size_t i = 0; i < table.size(); ++i) {
      current = &committed[i];
      for (const fcitx::Key& key : Keys(table[i].keys)) {
        frontend->call<fcitx::ITestFrontend::keyEvent>(uuid, key, false);
        frontend->call<fcitx::ITestFrontend::keyEvent>(uuid, key, true);
      }
      current = nullptr;
      ic->reset();  // whatever a case leaves open ends with it
    }
    frontend->call<fcitx::ITestFrontend::destroyInputContext>(uuid);
    dispatcher.schedule([&]() {
      dispatcher.detach();
      instance.exit();
    });
  });
  EXPECT_EQ(instance.exec(), 0);

  ASSERT_TRUE(loaded) << "the add-on or Quick Phrase was not loaded";
  for (size_t i = 0; i < table.size(); ++i) {
    std::vector<std::string> expected;
    for (const std::string& commit : table[i].commits) expected.push_back(Expected(commit));
    EXPECT_EQ(committed[i], expected)
        << table[i].name << ": keys " << table[i].keys << "\n  committed " << Joined(committed[i])
        << "\n  expected  " << Joined(expected);
  }
}

}  // namespace
