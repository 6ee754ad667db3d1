// The copied text outlives the program. On X11 it lives in the program that
// copied it: when the program ends, a clipboard manager, where one runs,
// takes it over (Qt hands it over as the application ends); where none
// runs, a small keeper process of Talvok's own goes on serving it.
#pragma once

namespace talvok {

class X11Clipboard;

// Called when the dialog has closed, before the application ends: when the
// clipboard holds this program's text and no clipboard manager runs, starts
// the keeper with that text and returns once it owns the clipboard (or
// after a few seconds, if it never does). Writes nothing to disk.
void HandOverCopiedText(X11Clipboard& clipboard);

}  // namespace talvok
