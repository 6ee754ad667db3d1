/*
 * Serves one text to other programs that ask for the clipboard. Own has to come before events are
 * passed to Handle, because it records time_, against which Answer judges requests. Handle passes
 * a request to Answer, which has Put write the value into a property on the requestor's window,
 * directly or pair by pair through PutMultiple, and then notifies the requestor. Whether the text
 * fits Latin-1 is settled once, in the constructor, and decides if STRING is offered and how TEXT
 * is encoded.
 */
#include "x11/x11_text_owner.h"

#include <cstdlib>
#include <memory>

#include "core/utf8.h"

namespace talvok::x11 {

// The decoder yields UTF-16 units, so a character above U+FFFF arrives as two surrogates, both
// over 0xFF, and fails like any other wide one. Malformed UTF-8 gives false even if its units are
// small.
bool IsLatin1(const std::string& utf8) {
  bool latin1 = true;
  Utf8Decoder decoder;
  decoder.Feed(utf8, [&latin1](char16_t unit) { latin1 = latin1 && unit <= 0xFF; });
  decoder.Finish();
  return decoder.valid() && latin1;
}

// The cast keeps only the low eight bits, so 0x4E00 would come out as a zero byte; call this only
// where IsLatin1 holds.
std::string ToLatin1(const std::string& utf8) {
  std::string out;
  Utf8Decoder decoder;
  decoder.Feed(utf8, [&out](char16_t unit) { out += static_cast<char>(unit); });
  return out;
}

// latin1_ is computed from the member utf8_, since the parameter has been moved from by then. This
// relies on utf8_ being declared before latin1_.
TextOwner::TextOwner(const XcbConnection& x, std::string utf8)
    : x_(x), window_(x.MakeWindow()), utf8_(std::move(utf8)), latin1_(IsLatin1(utf8_)) {
  const std::vector<xcb_atom_t> atoms =
      x.Atoms({"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "ATOM_PAIR", "UTF8_STRING",
               "text/plain;charset=utf-8", "TEXT"});
  // The indexes follow the order of the names in the list above; a name added in the middle shifts
  // those after it.
  clipboard_ = atoms[0];
  targets_ = atoms[1];
  timestamp_ = atoms[2];
  multiple_ = atoms[3];
  atom_pair_ = atoms[4];
  utf8_target_ = atoms[5];
  utf8_mime_ = atoms[6];
  text_target_ = atoms[7];
  if (latin1_) latin1_text_ = ToLatin1(utf8_);
  // The largest property one request can set; the texts are far smaller,
  // so they never go in increments.
  max_bytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(x.get())) * 4 - 64;
}

bool TextOwner::Own() {
  time_ = x_.ServerTime(window_);
  xcb_set_selection_owner(x_.get(), window_, clipboard_, time_);
  // The server ignores a claim with an outdated time without reporting an error, so only asking
  // for the owner shows whether the claim took effect.
  return x_.SelectionOwner(clipboard_) == window_;
}

bool TextOwner::Handle(const xcb_generic_event_t& event) {
  switch (KindOf(event)) {
    case XCB_SELECTION_CLEAR: {
      const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
      return !(clear.selection == clipboard_ && clear.owner == window_);
    }
    case XCB_SELECTION_REQUEST:
      Answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
      return true;
    default:
      return true;
  }
}

// Server times are 32-bit and wrap around, so the difference is compared as a signed number: with
// time_ at 0xFFFFFFF0, a request at 0x10 is 32 later and in time.
void TextOwner::Answer(const xcb_selection_request_event_t& request) {
  // Obsolete clients name no property: the target's name serves.
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  // A request from before this owner took the clipboard was meant for
  // another owner.
  const bool in_time = request.time == XCB_CURRENT_TIME || time_ == XCB_CURRENT_TIME ||
                       static_cast<std::int32_t>(request.time - time_) >= 0;
  bool answered = false;
  if (request.selection == clipboard_ && request.owner == window_ && in_time) {
    if (request.target == multiple_) {
      // MULTIPLE names its pairs in the property: it needs one.
      answered = request.property != XCB_ATOM_NONE && PutMultiple(request.requestor, property);
    } else {
      answered = Put(request.requestor, request.target, property);
    }
  }
  // Sent for refusals too, with None as the property, so the requestor is not left waiting. It
  // must follow the property change, because the requestor reads the property once notified.
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = answered ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  xcb_send_event(x_.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  // xcb buffers requests; without the flush the property and the notice could stay here while the
  // caller waits for the next event.
  xcb_flush(x_.get());
}

bool TextOwner::Put(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
  if (target == targets_) {
    std::vector<xcb_atom_t> offered = {targets_,     timestamp_, multiple_,
                                       utf8_target_, utf8_mime_, text_target_};
    if (latin1_) offered.push_back(XCB_ATOM_STRING);
    Change(requestor, property, XCB_ATOM_ATOM, 32, offered.data(), offered.size());
    return true;
  }
  if (target == timestamp_) {
    Change(requestor, property, XCB_ATOM_INTEGER, 32, &time_, 1);
    return true;
  }
  // For STRING with a text beyond Latin-1 this picks the empty latin1_text_, but the test of
  // latin1_ further down refuses the request.
  const bool as_latin1 = target == XCB_ATOM_STRING || (target == text_target_ && latin1_);
  const std::string& bytes = as_latin1 ? latin1_text_ : utf8_;
  // A text over the limit is refused whole. A maximum request of 65,535 four-byte units gives a
  // limit of 262,140 - 64 = 262,076 bytes.
  if (bytes.size() > max_bytes_) return false;
  if (target == utf8_target_ || target == utf8_mime_) {
    Change(requestor, property, target, 8, bytes.data(), bytes.size());
    return true;
  }
  // TEXT lets the owner choose the encoding, which the type names: Latin-1
  // as STRING where it serves, else UTF-8.
  if (target == text_target_) {
    Change(requestor, property, as_latin1 ? static_cast<xcb_atom_t>(XCB_ATOM_STRING) : utf8_target_,
           8, bytes.data(), bytes.size());
    return true;
  }
  if (target == XCB_ATOM_STRING && latin1_) {
    Change(requestor, property, XCB_ATOM_STRING, 8, bytes.data(), bytes.size());
    return true;
  }
  return false;
}

bool TextOwner::PutMultiple(xcb_window_t requestor, xcb_atom_t property) {
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          x_.get(),
          xcb_get_property(x_.get(), 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
          nullptr),
      &std::free);
  // The list must have arrived complete, as 32-bit atoms; a longer one than was asked for leaves
  // bytes over and is refused.
  if (!reply || reply->format != 32 || reply->bytes_after != 0) return false;
  const auto* pairs = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  std::vector<xcb_atom_t> answered(pairs, pairs + xcb_get_property_value_length(reply.get()) / 4);
  if (answered.size() % 2 != 0) return false;
  bool refused = false;
  for (std::size_t i = 0; i < answered.size(); i += 2) {
    const xcb_atom_t target = answered[i];
    const xcb_atom_t into = answered[i + 1];
    // The order of the tests matters: Put runs only for a pair that names a property and is not
    // itself a MULTIPLE.
    if (into == XCB_ATOM_NONE || target == multiple_ || !Put(requestor, target, into)) {
      // A pair that was not converted has its property replaced by None.
      answered[i + 1] = XCB_ATOM_NONE;
      refused = true;
    }
  }
  // The list is written back only if a pair failed: (UTF8_STRING, A), (COMPOUND_TEXT, B) returns
  // with None in place of B. The request as a whole still counts as answered.
  if (refused) Change(requestor, property, atom_pair_, 32, answered.data(), answered.size());
  return true;
}

// `count` is in units of `format`, not bytes: seven atoms at format 32 are 7, not 28.
void TextOwner::Change(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                       std::uint8_t format, const void* data, std::size_t count) {
  xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, window, property, type, format,
                      static_cast<std::uint32_t>(count), data);
}

}  // namespace talvok::x11
