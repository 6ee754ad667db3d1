// The Calc add-in: =TALVOK(A1) and =TALVOKDATE(A1) over the C library, with
// the Function Wizard's texts in English and Chinese. It is a guest in the
// user's spreadsheet: whatever a cell holds, a call answers with a text or
// throws IllegalArgumentException (an error value in the cell), and no C++
// exception leaves this file.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XServiceName.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/sheet/XAddIn.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/Date.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/implementationentry.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <exception>
#include <optional>
#include <org/talvok/calc/XTalvok.hpp>
#include <osl/mutex.hxx>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

#include "calc/cell_answers.h"

namespace {

namespace uno = com::sun::star::uno;
namespace lang = com::sun::star::lang;
namespace beans = com::sun::star::beans;
namespace sheet = com::sun::star::sheet;
// Not talvok::calc: inside the class, talvok names the function.
namespace cell = ::talvok::calc;
using rtl::OUString;

constexpr char kImplementationName[] = "org.talvok.calc.Functions";
// The add-in's own service name: Calc files name the functions by it.
constexpr char kServiceName[] = "org.talvok.calc.Functions";
constexpr char kAddInService[] = "com.sun.star.sheet.AddIn";

enum class Function { kAmount, kDate, kNone };

Function Named(const OUString& programmatic) {
  if (programmatic == "talvok") return Function::kAmount;
  if (programmatic == "talvokdate") return Function::kDate;
  return Function::kNone;
}

// Each text in English, then in Chinese.
struct Words {
  const char* english;
  const char* chinese;
};

constexpr Words kCategory{"Add-in", "加载项"};
constexpr Words kAmountDescription{
    "Writes an amount in the Chinese financial uppercase, as talvok-cli does: 1234.56 gives "
    "壹仟贰佰叁拾肆元伍角陆分. Takes a number cell that is a whole number of fen (1234.567 is "
    "refused, never rounded) or a text cell, tidied as a pasted amount (¥1,234.50 is taken). "
    "A negative amount, more than 12 integer digits, or text that is not an amount gives an "
    "error value (Err:502). An empty cell counts as 0, as in every Calc function.",
    "把金额写成中文大写，与 talvok-cli 相同：1234.56 写作壹仟贰佰叁拾肆元伍角陆分。"
    "可取数字单元格（须为整分，1234.567 不予四舍五入，直接拒绝）或文本单元格"
    "（按粘贴金额整理，¥1,234.50 可用）。负数、整数超过12位或不是金额的文本，"
    "单元格显示错误值（Err:502）。空单元格按 0 计，与 Calc 的其他函数相同。"};
constexpr Words kAmountArgument{"Amount", "金额"};
constexpr Words kAmountArgumentDescription{"A number cell, or a text such as 1234.56 or ¥1,234.50",
                                           "数字单元格，或 1234.56、¥1,234.50 这样的文本"};
constexpr Words kDateDescription{
    "Writes a cheque date (出票日期) in uppercase, as talvok-cli --date does: 2026-01-15 gives "
    "贰零贰陆年零壹月壹拾伍日. Takes a date cell or a text such as 2026-01-15, 2026/1/15, "
    "20260115 or 2026年1月15日. A date that does not exist, or a year of other than four "
    "digits, gives an error value (Err:502); an empty cell gives an empty text.",
    "把出票日期写成大写，与 talvok-cli --date 相同：2026-01-15 写作贰零贰陆年零壹月壹拾伍日。"
    "可取日期单元格，或 2026-01-15、2026/1/15、20260115、2026年1月15日 这样的文本。"
    "不存在的日期或年份不是四位数，单元格显示错误值（Err:502）；空单元格得到空文本。"};
constexpr Words kDateArgument{"Date", "日期"};
constexpr Words kDateArgumentDescription{"A date cell, or a text such as 2026-01-15",
                                         "日期单元格，或 2026-01-15 这样的文本"};

uno::Sequence<OUString> ServiceNames() {
  const OUString names[] = {OUString(kAddInService), OUString(kServiceName)};
  return uno::Sequence<OUString>(names, 2);
}

[[noreturn]] void Refuse(const uno::Reference<uno::XInterface>& self) {
  throw lang::IllegalArgumentException("refused", self, 1);
}

// sal_Unicode is a 16-bit integer outside LibreOffice's own build.
std::u16string_view View(const OUString& text) {
  static_assert(sizeof(sal_Unicode) == sizeof(char16_t));
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.getStr()),
                             static_cast<std::size_t>(text.getLength()));
}

class Functions : public cppu::WeakImplHelper4<org::talvok::calc::XTalvok, sheet::XAddIn,
                                               lang::XServiceName, lang::XServiceInfo> {
 public:
  // XTalvok
  OUString SAL_CALL talvok(const uno::Any& amount) override {
    return Answer([&]() -> std::optional<std::string> {
      if (OUString text; amount >>= text) return cell::UpperOfText(View(text));
      if (double value; amount >>= value) return cell::UpperOfNumber(value);
      return std::nullopt;  // a range (an array), or nothing
    });
  }

  OUString SAL_CALL talvokdate(const uno::Reference<beans::XPropertySet>& document,
                               const uno::Any& date) override {
    return Answer([&]() -> std::optional<std::string> {
      if (OUString text; date >>= text) return cell::UpperDateOfText(View(text));
      // Calc passes an empty cell as 0: the null date is no cheque's date.
      if (double serial; date >>= serial)
        return serial == 0 ? std::string() : cell::UpperDateOfSerial(serial, NullDate(document));
      return std::nullopt;
    });
  }

  // XAddIn
  OUString SAL_CALL getProgrammaticFuntionName(const OUString& display) override {
    if (display.equalsIgnoreAsciiCase("TALVOK")) return "talvok";
    if (display.equalsIgnoreAsciiCase("TALVOKDATE")) return "talvokdate";
    return OUString();
  }
  OUString SAL_CALL getDisplayFunctionName(const OUString& programmatic) override {
    switch (Named(programmatic)) {
      case Function::kAmount:
        return "TALVOK";
      case Function::kDate:
        return "TALVOKDATE";
      case Function::kNone:
        break;
    }
    return OUString();
  }
  OUString SAL_CALL getFunctionDescription(const OUString& programmatic) override {
    switch (Named(programmatic)) {
      case Function::kAmount:
        return Say(kAmountDescription);
      case Function::kDate:
        return Say(kDateDescription);
      case Function::kNone:
        break;
    }
    return OUString();
  }
  // Argument numbers count every parameter, the document too.
  OUString SAL_CALL getDisplayArgumentName(const OUString& programmatic,
                                           sal_Int32 argument) override {
    const Function function = Named(programmatic);
    if (function == Function::kAmount && argument == 0) return Say(kAmountArgument);
    if (function == Function::kDate && argument == 1) return Say(kDateArgument);
    return OUString();
  }
  OUString SAL_CALL getArgumentDescription(const OUString& programmatic,
                                           sal_Int32 argument) override {
    const Function function = Named(programmatic);
    if (function == Function::kAmount && argument == 0) return Say(kAmountArgumentDescription);
    if (function == Function::kDate && argument == 1) return Say(kDateArgumentDescription);
    return OUString();
  }
  OUString SAL_CALL getProgrammaticCategoryName(const OUString&) override { return "Add-In"; }
  OUString SAL_CALL getDisplayCategoryName(const OUString&) override { return Say(kCategory); }

  // XLocalizable
  void SAL_CALL setLocale(const lang::Locale& locale) override {
    osl::MutexGuard guard(mutex_);
    locale_ = locale;
  }
  lang::Locale SAL_CALL getLocale() override {
    osl::MutexGuard guard(mutex_);
    return locale_;
  }

  // XServiceName
  OUString SAL_CALL getServiceName() override { return kServiceName; }

  // XServiceInfo
  OUString SAL_CALL getImplementationName() override { return kImplementationName; }
  sal_Bool SAL_CALL supportsService(const OUString& name) override {
    return cppu::supportsService(this, name);
  }
  uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return ServiceNames(); }

 private:
  template <typename Work>
  OUString Answer(Work work) {
    std::optional<std::string> answer;
    try {
      answer = work();
    } catch (const uno::Exception&) {
      // Only NullDate's reading throws UNO exceptions: the cell is refused.
    } catch (const std::exception&) {
      // Out of memory for a huge text, say: refused too.
    } catch (...) {
      // Nothing else is thrown below; should it be, it stays here.
    }
    if (!answer) Refuse(static_cast<cppu::OWeakObject*>(this));
    return OUString(answer->data(), static_cast<sal_Int32>(answer->size()), RTL_TEXTENCODING_UTF8);
  }

  static cell::CivilDate NullDate(const uno::Reference<beans::XPropertySet>& document) {
    com::sun::star::util::Date date(30, 12, 1899);
    if (document.is()) document->getPropertyValue("NullDate") >>= date;
    return {date.Year, date.Month, date.Day};
  }

  OUString Say(const Words& words) {
    osl::MutexGuard guard(mutex_);
    const char* text = locale_.Language == "zh" ? words.chinese : words.english;
    return OUString::fromUtf8(text);
  }

  osl::Mutex mutex_;
  lang::Locale locale_;
};

uno::Reference<uno::XInterface> SAL_CALL Create(const uno::Reference<uno::XComponentContext>&) {
  return static_cast<cppu::OWeakObject*>(new Functions);
}

OUString SAL_CALL ImplementationName() { return kImplementationName; }

const cppu::ImplementationEntry kEntries[] = {
    {Create, ImplementationName, ServiceNames, cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* name,
                                                                    void* service_manager,
                                                                    void* registry) {
  return cppu::component_getFactoryHelper(name, service_manager, registry, kEntries);
}
