#pragma once

// Sheets the document commands of the timeline area open: the timeline's
// year bounds and the custom property schema (dialogs of their own), and the
// section list in its least form.

#include <VellumarkCoreUI/dialogs/CustomPropertiesSchemaView.h>
#include <VellumarkCoreUI/dialogs/TimeBoundsView.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QListWidget;

namespace vellumark {

class EditingContext;

// The document's sections as a list, indented by depth.
class SectionManagementVC final : public QDialog {
    Q_OBJECT
public:
    explicit SectionManagementVC(const std::shared_ptr<EditingContext>& ec, QWidget* parent = nullptr);

    QListWidget* sectionList() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};

} // namespace vellumark
