#pragma once

class QObject;

namespace vellumark {

// Qt shows a plain-text tool tip on one line however long it is; a long one
// is shown as a paragraph, which wraps. Installed once on the application.
void installToolTipWrapping(QObject* application);

} // namespace vellumark
