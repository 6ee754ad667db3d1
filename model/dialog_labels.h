// The converter dialog's labels and buttons, the same in every view. The Qt
// dialog takes them from here; the Windows dialog's template (win32/res/talvok.rc)
// and the web page (web/talvok.html) write them out, and a test holds both
// to these.
#pragma once

#include <string_view>

namespace talvok::labels {

inline constexpr std::u16string_view kAmountGroup = u"小写转大写";
inline constexpr std::u16string_view kLowerField = u"小写金额";
inline constexpr std::u16string_view kUpperField = u"大写金额";
inline constexpr std::u16string_view kCopy = u"复制";
inline constexpr std::u16string_view kPasteAndCopy = u"粘贴复制";
inline constexpr std::u16string_view kAbout = u"关于";
// Not on the web page: a browser's tab is closed by the browser.
inline constexpr std::u16string_view kExit = u"退出";
// The one button of a message (and of the Windows About box).
inline constexpr std::u16string_view kOk = u"确定";

}  // namespace talvok::labels
