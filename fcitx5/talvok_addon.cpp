// The Fcitx 5 add-on: while Quick Phrase is open, an amount typed with digits
// is offered in the financial uppercase (and a date as its cheque date), in
// whatever program has the focus and under whatever input method is active.
//
// It is a guest in the input method's daemon: it answers only for texts made
// of digits, points, '-' and '/', works on fixed buffers through the C
// library, and lets no exception out into fcitx5.
#include <fcitx-utils/handlertable.h>
#include <fcitx-utils/log.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/instance.h>

#include <cstddef>
#include <memory>
#include <string>

#include "include/talvok/talvok.h"
#include "quickphrase_public.h"

namespace {

// A text the add-on answers for: what an amount or a date is typed with.
// Anything else (letters, non-ASCII text) stays Quick Phrase's own business.
bool IsOurs(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '/')) return false;
  }
  return true;
}

// One candidate, in a buffer of fixed size: what is committed when it is chosen.
struct Candidate {
  char text[TALVOK_MAX_RESULT];
  size_t length = 0;
};

// The uppercase offered for a text IsOurs: the amount's, as talvok-cli
// writes it by default; for a text that is no amount but a date (2026-01-15,
// 2026/1/15, 2026.1.15), its cheque date. An amount always wins, so a date
// never stands in the way of one (20260115 is an amount).
bool Uppercase(const std::string& text, Candidate* out) {
  talvok_result result;
  if (talvok_convert(text.data(), text.size(), 0, out->text, sizeof out->text, &result) ==
      TALVOK_OK) {
    out->length = result.length;
    return true;
  }
  if (talvok_date_to_upper(text.data(), text.size(), out->text, sizeof out->text, &result) ==
      TALVOK_OK) {
    out->length = result.length;
    return true;
  }
  return false;
}

class TalvokAddon : public fcitx::AddonInstance {
 public:
  explicit TalvokAddon(fcitx::Instance* instance) {
    // Loaded first: the .conf names it as a dependency.
    auto* quickphrase = instance->addonManager().addon("quickphrase", true);
    if (!quickphrase) {
      FCITX_WARN() << "Talvok: Quick Phrase is not loaded; no uppercase is offered";
      return;
    }
    provider_ = quickphrase->call<fcitx::IQuickPhrase::addProvider>(
        [](fcitx::InputContext*, const std::string& text,
           const fcitx::QuickPhraseAddCandidateCallback& add) { return Offer(text, add); });
  }

 private:
  // Quick Phrase's provider: true lets the providers after this one add theirs.
  static bool Offer(const std::string& text,
                    const fcitx::QuickPhraseAddCandidateCallback& add) noexcept {
    try {
      if (!IsOurs(text)) return true;
      // First, or Quick Phrase would take the digits typed next as keys that
      // choose a candidate.
      add("", "", fcitx::QuickPhraseAction::NoneSelection);
      Candidate upper;
      if (Uppercase(text, &upper)) {
        const std::string word(upper.text, upper.length);
        add(word, word, fcitx::QuickPhraseAction::Commit);
      }
      // The text as typed, always there to choose (Enter commits it too).
      add(text, text, fcitx::QuickPhraseAction::Commit);
    } catch (...) {
      // Out of memory in the daemon: offer nothing more rather than take it down.
    }
    return true;
  }

  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::QuickPhraseProviderCallback>> provider_;
};

class TalvokAddonFactory : public fcitx::AddonFactory {
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override {
    try {
      return new TalvokAddon(manager->instance());
    } catch (...) {
      return nullptr;  // fcitx5 counts the add-on as failed to load, and goes on
    }
  }
};

}  // namespace

FCITX_ADDON_FACTORY(TalvokAddonFactory)
