#include "VellumarkApp/window/DocumentCommandSheets.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace vellumark {

// ---------------------------------------------------------------------------
// TimeBoundsView

TimeBoundsView::TimeBoundsView(const TimeContext& timeContext, Completion completion, QWidget* parent)
    : QDialog(parent)
    , m_bounds(timeContext.bounds)
    , m_completion(std::move(completion))
    , m_firstYear(new QSpinBox)
    , m_lastYear(new QSpinBox)
{
    setWindowTitle(QStringLiteral("Timeline Bounds"));
    const YearRange widest = TimeBounds::widestYearRange;
    // The range is half-open; the fields show the first and the last year in it.
    for (QSpinBox* field : { m_firstYear, m_lastYear }) {
        field->setRange(int(widest.lower), int(widest.upper - 1));
        field->setGroupSeparatorShown(false);
    }
    m_firstYear->setValue(int(m_bounds.yearRange.lower));
    m_lastYear->setValue(int(m_bounds.yearRange.upper - 1));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("First year:"), m_firstYear);
    form->addRow(QStringLiteral("Last year:"), m_lastYear);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto keepOrdered = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(m_firstYear->value() <= m_lastYear->value());
    };
    connect(m_firstYear, &QSpinBox::valueChanged, this, keepOrdered);
    connect(m_lastYear, &QSpinBox::valueChanged, this, keepOrdered);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TimeBoundsView::done(int result)
{
    if (!m_completed) {
        m_completed = true;
        std::optional<TimeBounds> bounds;
        if (result == Accepted && m_firstYear->value() <= m_lastYear->value()) {
            TimeBounds edited = m_bounds;
            if (edited.update(
                    YearRange { m_firstYear->value(), std::int64_t(m_lastYear->value()) + 1 }, std::nullopt))
                bounds = edited;
        }
        if (m_completion)
            m_completion(bounds);
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// CustomPropertiesSchemaView

CustomPropertiesSchemaView::CustomPropertiesSchemaView(
    const std::shared_ptr<EditingContext>& ec, FinishHandler finish, QWidget* parent)
    : QDialog(parent)
    , m_finish(std::move(finish))
    , m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("Custom Properties"));
    for (const CustomPropertyDef& definition : ec->doc().customProperties().inOrder())
        m_original.append(definition);
    m_definitions = m_original;
    for (const CustomPropertyDef& definition : m_definitions) {
        auto* entry = new QListWidgetItem(definition.name);
        entry->setFlags(entry->flags() | Qt::ItemIsEditable);
        m_list->addItem(entry);
    }

    auto* add = new QPushButton(QStringLiteral("Add"));
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    auto* up = new QPushButton(QStringLiteral("Move Up"));
    auto* down = new QPushButton(QStringLiteral("Move Down"));
    connect(add, &QPushButton::clicked, this, &CustomPropertiesSchemaView::addDefinition);
    connect(remove, &QPushButton::clicked, this, &CustomPropertiesSchemaView::removeSelected);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    auto* row = new QHBoxLayout;
    for (QPushButton* button : { add, remove, up, down })
        row->addWidget(button);
    row->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Done"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QList<CustomPropertyDef> CustomPropertiesSchemaView::editedDefinitions() const
{
    QList<CustomPropertyDef> definitions = m_definitions;
    for (qsizetype i = 0; i < definitions.size() && i < m_list->count(); ++i) {
        const QString name = m_list->item(int(i))->text().trimmed();
        if (!name.isEmpty())
            definitions[i].name = name;
        definitions[i].sequence = i;
    }
    return definitions;
}

void CustomPropertiesSchemaView::addDefinition()
{
    // A fresh identifier: one more than the largest "P<n>" in use.
    int next = 1;
    for (const CustomPropertyDef& definition : m_original + m_definitions) {
        const QString raw = definition.id.rawValue();
        bool numeric = false;
        const int number = raw.startsWith(u'P') ? raw.mid(1).toInt(&numeric) : 0;
        if (numeric)
            next = std::max(next, number + 1);
    }
    m_definitions = editedDefinitions();
    CustomPropertyDef definition;
    definition.id = DocumentElementID<CustomPropertyDef>(QStringLiteral("P%1").arg(next));
    definition.name = QStringLiteral("Property %1").arg(m_definitions.size() + 1);
    definition.type = CustomPropertyType::string();
    m_definitions.append(definition);
    auto* entry = new QListWidgetItem(definition.name);
    entry->setFlags(entry->flags() | Qt::ItemIsEditable);
    m_list->addItem(entry);
    m_list->setCurrentItem(entry);
}

void CustomPropertiesSchemaView::removeSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_definitions.size())
        return;
    m_definitions = editedDefinitions();
    m_definitions.removeAt(row);
    delete m_list->takeItem(row);
}

void CustomPropertiesSchemaView::moveSelected(int offset)
{
    const int row = m_list->currentRow();
    const int target = row + offset;
    if (row < 0 || target < 0 || target >= m_list->count() || row >= m_definitions.size())
        return;
    m_definitions = editedDefinitions();
    m_definitions.move(row, target);
    QListWidgetItem* entry = m_list->takeItem(row);
    m_list->insertItem(target, entry);
    m_list->setCurrentRow(target);
}

void CustomPropertiesSchemaView::done(int result)
{
    if (!m_finished) {
        m_finished = true;
        std::optional<CustomPropertySchemaChange> change;
        if (result == Accepted)
            change = CustomPropertySchemaChange(m_original, editedDefinitions());
        if (m_finish)
            m_finish(change);
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// SectionManagementVC

SectionManagementVC::SectionManagementVC(const std::shared_ptr<EditingContext>& ec, QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("Manage Sections"));
    const TimelineDocument& doc = ec->doc();
    const auto depth = [&doc](const Section& section) {
        int levels = 0;
        std::optional<DocumentElementID<Section>> parent = section.parentID;
        // Bounded, so that a damaged parent chain cannot loop.
        while (parent && levels < 64) {
            const auto found = std::find_if(doc.sections().begin(), doc.sections().end(),
                [&](const Section& candidate) { return candidate.id == *parent; });
            if (found == doc.sections().end())
                break;
            parent = found->parentID;
            ++levels;
        }
        return levels;
    };
    for (const Section& section : doc.sections().inOrder()) {
        const QString title
            = section.title.string().isEmpty() ? QStringLiteral("(Untitled)") : section.title.string();
        m_list->addItem(QString(depth(section) * 4, u' ') + title);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Done"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

} // namespace vellumark
