// The copied text outlives the program. On X11 it lives in the program that
// copied it: when the program ends, a clipboard manager, where one runs,
// takes it over as the program ends; where none
// runs, a small keeper process of Talvok's own goes on serving it.
#pragma once

namespace talvok {

class X11Clipboard;

// Called when the dialog has closed, before the application ends: when the
// clipboard holds this program's text, asks the clipboard manager to keep
// it, or where none runs starts the keeper with it, and returns once the
// manager or the keeper has it (or after a few seconds, if it never does).
// Writes nothing to disk.
void HandOverCopiedText(X11Clipboard& clipboard);

}  // namespace talvok
