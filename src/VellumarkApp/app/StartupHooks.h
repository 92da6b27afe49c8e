#pragma once

namespace vellumark {

// Sets the hooks through which lower folders reach higher ones (the layer
// order of scripts/include-order.layers): the templates browser after a
// document was saved as a template, the template chooser of editing hosts,
// the hyperlink sheet of text views. Called once at start-up.
void installStartupHooks();

} // namespace vellumark
