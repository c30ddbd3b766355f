#include "box/box_run.h"

#include "box/box_input.h"
#include "box/box_screen.h"
#include "box/box_text.h"
#include "rezor/msgbox/grammar.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/host.h"
#include "rezor/screen/core/video.h"

namespace quintaro {
namespace {

constexpr std::uint8_t kEsc = 27;

// --directives: the toolkit's own box, its grammar and its one-word buttons
// (checked by the command line: every first letter a key of its own).
int RunToolkitBox(BoxHost& host, const BoxCommand& c, std::string& answer) {
  if (!c.title.empty())
    rezor::SetMessageTitle(rezor::MessageTop, rezor::MessageFrame, rezor::pc::Utf8ToCp437(c.title));
  std::string list;
  for (const std::string& label : c.labels) list += (list.empty() ? "" : " ") + rezor::pc::Utf8ToCp437(label);
  const std::string options = "BUTTONS=" + list;
  host.Prepend(c.default_button - 1);
  const std::uint8_t key = rezor::MessageBox(rezor::pc::Utf8ToCp437(c.message), options);
  // Esc, the time-out and a right click answer 27, which no button's key is.
  if (key != kEsc) {
    const rezor::ButtonRow row = rezor::BuildButtonRow(" " + list, 0, rezor::RaisedButtons);
    for (int k = 0; k < row.count; ++k) {
      if (static_cast<std::uint8_t>(row.entries[static_cast<std::size_t>(k)].hot_key) == key) {
        answer = c.labels[static_cast<std::size_t>(k)] + "\n";
        return k + 1;
      }
    }
  }
  return host.TimedOut() ? kExitTimeout : kExitCancel;
}

}  // namespace

int RunBoxCommand(BoxHost& host, const BoxCommand& c, std::string& answer) {
  host.SetTimeout(c.timeout);
  if (c.directives) return RunToolkitBox(host, c, answer);
  if (c.kind == BoxKind::InputBox || c.kind == BoxKind::PasswordBox) return RunInputBox(c, answer);
  if (c.kind == BoxKind::Form) return RunForm(c, answer);

  const BoxRequest request = RequestOf(c, rezor::ScreenRows());
  const BoxLayout b = LayoutBox(request);
  DrawBox(b, rezor::pc::Utf8ToCp437(c.backtitle));
  if (c.kind == BoxKind::InfoBox) {
    // Never shown on the alternate screen: written to the normal one at the end,
    // where it stays while the script goes on.
    host.KeepAfterEnd(BoxRows(b));
    return kExitYes;
  }
  const ButtonBar bar = MakeButtonBar(b, request.labels);
  const Choice choice = ChooseButton(bar, b, c.default_button, false);
  if (choice.kind != Choice::Kind::Button) {
    if (c.kind != BoxKind::Native) return kExitEsc;
    return host.TimedOut() ? kExitTimeout : kExitCancel;
  }
  if (c.kind == BoxKind::Native) answer = c.labels[static_cast<std::size_t>(choice.button - 1)] + "\n";
  return ButtonExitCode(c.kind, choice.button);
}

}  // namespace quintaro
