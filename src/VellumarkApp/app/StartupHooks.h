#pragma once

namespace vellumark {

// Sets the hooks through which lower folders reach higher ones (the layer
// order of scripts/include-order.layers): the templates browser after a
// document was saved as a template, the template chooser of editing hosts,
// the hyperlink sheet of text views; the dialogs that ask the user, and the
// builder of every window's menu bar. Called once at start-up.
void installStartupHooks();

} // namespace vellumark
