// The dialog's labels and buttons read the same in every view: the Windows
// dialog's template and the web page, read as files, against
// model/dialog_labels.h, which the Qt dialog shows.
#include "model/dialog_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_text.h"

namespace talvok {
namespace {

using test::U8;
// What a control is known by (its identifier, or the element's id) and its text.
using Labels = std::vector<std::pair<std::string, std::string>>;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Labels Sorted(Labels labels) {
  std::sort(labels.begin(), labels.end());
  return labels;
}

// The part of `text` from `start` to the first `end` after it; empty when
// either is missing.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = text.find(end, from + start.size());
  if (to == std::string::npos) return {};
  return text.substr(from + start.size(), to - from - start.size());
}

// The controls of a dialog template in talvok.rc: each CONTROL line's quoted
// text (empty for a control whose text is not a plain string) and identifier.
Labels RcControls(const std::string& rc, const std::string& dialog) {
  Labels controls;
  std::istringstream lines(Between(rc, "\n" + dialog + " DIALOGEX", "\nEND"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("CONTROL ");
    if (at == std::string::npos || line.compare(0, at, std::string(at, ' ')) != 0) continue;
    std::string rest = line.substr(at + 8);
    std::string text;
    if (rest.front() == '"') {
      const std::size_t close = rest.find('"', 1);
      text = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    }
    rest = rest.substr(rest.find(',') + 1);
    const std::size_t id_start = rest.find_first_not_of(' ');
    const std::string id = rest.substr(id_start, rest.find(',') - id_start);
    controls.emplace_back(id, text);
  }
  return controls;
}

// The page's controls of one kind inside `part`: each <tag> element's
// `attribute` (or the tag's name, when it has none) and text.
void AddElements(const std::string& part, const std::string& tag, const std::string& attribute,
                 Labels& out) {
  for (std::size_t at = part.find("<" + tag); at != std::string::npos;
       at = part.find("<" + tag, at + 1)) {
    const std::size_t open_end = part.find('>', at);
    const std::string open = part.substr(at, open_end - at);
    const std::string key = Between(open, attribute + "=\"", "\"");
    const std::size_t close = part.find("</" + tag + ">", open_end);
    out.emplace_back(key.empty() ? tag : key, part.substr(open_end + 1, close - open_end - 1));
  }
}

TEST(DialogLabelsTest, TheWindowsTemplateShowsThem) {
  const std::string rc = ReadFile(TALVOK_DIALOG_RC);
  const Labels main = {
      {"IDC_STATIC", U8(labels::kAmountGroup)},
      {"IDC_STATIC", U8(labels::kLowerField)},
      {"IDC_STATIC", U8(labels::kUpperField)},
      {"IDC_LOWER_EDIT", ""},
      {"IDC_UPPER_EDIT", ""},
      {"IDC_COPY_BUTTON", U8(labels::kCopy)},
      {"IDC_PASTE_COPY_BUTTON", U8(labels::kPasteAndCopy)},
      {"IDC_ABOUT_BUTTON", U8(labels::kAbout)},
      {"IDCANCEL", U8(labels::kExit)},
  };
  EXPECT_EQ(Sorted(RcControls(rc, "IDD_MAIN_DIALOG")), Sorted(main));
  const Labels about = RcControls(rc, "IDD_ABOUTBOX");
  EXPECT_NE(std::find(about.begin(), about.end(),
                      std::pair<std::string, std::string>("IDOK", U8(labels::kOk))),
            about.end());
}

TEST(DialogLabelsTest, TheWebPageShowsThem) {
  const std::string page = ReadFile(TALVOK_WEB_PAGE);
  const std::string group = Between(page, "<fieldset id=\"convert\">", "</fieldset>");
  Labels shown;
  AddElements(group, "legend", "id", shown);
  AddElements(group, "label", "for", shown);
  AddElements(group, "button", "id", shown);
  const Labels want = {
      {"legend", U8(labels::kAmountGroup)},      {"lower", U8(labels::kLowerField)},
      {"upper", U8(labels::kUpperField)},        {"copy", U8(labels::kCopy)},
      {"paste-copy", U8(labels::kPasteAndCopy)}, {"about", U8(labels::kAbout)},
  };
  EXPECT_EQ(Sorted(shown), Sorted(want));
  Labels message;
  AddElements(Between(page, "<dialog id=\"notice\"", "</dialog>"), "button", "id", message);
  EXPECT_EQ(message, (Labels{{"notice-ok", U8(labels::kOk)}}));
}

}  // namespace
}  // namespace talvok
