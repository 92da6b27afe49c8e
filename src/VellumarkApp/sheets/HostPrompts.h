#pragma once

#include <VellumarkCore/editing/EditingHost.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace vellumark {

// What every widget that serves as an editing host shows when editing code
// asks the user: alerts with choices, rename prompts, the template chooser.
namespace HostPrompts {

// Alert buttons answer 1000, 1001, … in the order added; the first button
// is "Cancel" (or "OK"), so choice i answers 1001 + i. The index of the
// choice a response picks, or none for the cancel action.
std::optional<qsizetype> choiceForResponse(int response, qsizetype choiceCount);

// The alert as a sheet on the host's window, or application-modal (the
// answer runs before the call returns) when the host is in no shown
// window. Exactly one of the choices' actions or onCancel runs.
void showAlert(QWidget* host, const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel);

// The rename sheet; it stays open while the renamer refuses the name.
void promptRename(QWidget* host, const QString& currentName, const EditingHost::RenameCheck& checker,
    const EditingHost::Renamer& renamer);

void chooseTemplate(
    QWidget* host, const QString& actionName, const std::function<void(const DocumentTemplate&)>& callback);
// Presents the template chooser for chooseTemplate: the templates browser,
// set at start-up; nothing is shown while none is set.
using TemplateChooser = std::function<void(
    QWidget* host, const QString& actionName, const std::function<void(const DocumentTemplate&)>& callback)>;
void setTemplateChooser(TemplateChooser chooser);

} // namespace HostPrompts

} // namespace vellumark
