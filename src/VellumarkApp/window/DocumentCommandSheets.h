#pragma once

// Sheets the document commands of the timeline area open, in their least
// form: the timeline's year bounds, the custom property schema and the
// section list.

#include <VellumarkCore/customprops/CustomPropertySchemaChange.h>
#include <VellumarkCore/time/TimeBounds.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QListWidget;
class QSpinBox;

namespace vellumark {

class EditingContext;

// The first and last year of the timeline. OK hands the new bounds to the
// completion, Cancel hands none; the completion runs once either way.
class TimeBoundsView final : public QDialog {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<TimeBounds>&)>;

    TimeBoundsView(const TimeContext& timeContext, Completion completion, QWidget* parent = nullptr);

    QSpinBox* firstYearField() const { return m_firstYear; }
    QSpinBox* lastYearField() const { return m_lastYear; }

    void done(int result) override;

private:
    TimeBounds m_bounds;
    Completion m_completion;
    QSpinBox* m_firstYear = nullptr;
    QSpinBox* m_lastYear = nullptr;
    bool m_completed = false;
};

// The document's custom property definitions: rename in place, add, remove
// and reorder. Done hands the change to the finish handler; Cancel hands none.
class CustomPropertiesSchemaView final : public QDialog {
    Q_OBJECT
public:
    using FinishHandler = std::function<void(const std::optional<CustomPropertySchemaChange>&)>;

    CustomPropertiesSchemaView(
        const std::shared_ptr<EditingContext>& ec, FinishHandler finish, QWidget* parent = nullptr);

    QListWidget* definitionList() const { return m_list; }
    // The definitions as the sheet holds them.
    QList<CustomPropertyDef> editedDefinitions() const;

    void addDefinition();
    void removeSelected();
    void moveSelected(int offset);

    void done(int result) override;

private:
    QList<CustomPropertyDef> m_original;
    QList<CustomPropertyDef> m_definitions;
    FinishHandler m_finish;
    QListWidget* m_list = nullptr;
    bool m_finished = false;
};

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
