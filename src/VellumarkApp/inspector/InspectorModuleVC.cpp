/*
 * Shows one inspector module as a panel: an optional header above a grid of labels and controls.
 * updateItems is the centre. It asks the column for the module's presentation and the module for
 * its items, matches these with the rows on screen, makes or removes only what differs, then
 * updates every row and lays out the grid again. The header's buttons only change the presentation
 * kept by the column, and tearDown detaches all rows.
 */
#include "VellumarkApp/inspector/InspectorModuleVC.h"

#include "VellumarkApp/controls/BorderlessButton.h"
#include "VellumarkApp/inspector/InspectorItemViews.h"
#include "VellumarkApp/inspector/InspectorVC.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <unordered_map>

namespace vellumark {

namespace {

// The gap between the label column and the control column.
constexpr int panelLabelGap = 16;
// How far a sub-item is indented.
constexpr int panelSubItemIndent = 10;
// The height of an empty panel without a header.
constexpr int panelEmptyHeight = 10;

// Wheels turned over a row's controls scroll the column: no control takes
// the keyboard from a wheel, and one that steps its value by the wheel
// (a spin field, a slider, a pop-up) takes the wheel only once focused.
class PanelRowWheelGuard final : public QObject {
public:
    using QObject::QObject;

    // Covers the row and the descendants it has at the time of the call. The one shared filter
    // belongs to qApp and so outlives the rows.
    static void guard(QWidget* row)
    {
        static PanelRowWheelGuard* const shared = new PanelRowWheelGuard(qApp);
        QList<QWidget*> widgets = row->findChildren<QWidget*>();
        widgets.prepend(row);
        for (QWidget* widget : std::as_const(widgets)) {
            // All bits of WheelFocus must be set: StrongFocus is 11 and WheelFocus 15, so a policy
            // of 11 fails the test and one of 15 becomes 11, which keeps Tab and click.
            if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractSlider*>(widget)
                || qobject_cast<QComboBox*>(widget))
                widget->installEventFilter(shared);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // An ignored wheel event goes on to the parent widget, and returning true keeps the
        // control from seeing it. Both are needed for the column to scroll instead.
        event->ignore();
        return true;
    }
};

// The type is part of the key because a view made for one kind cannot be updated as another: an
// item that keeps its ID but changes its kind gets a new view.
QString panelRowKey(const AnyInspectorItem& item)
{
    return item.id + QLatin1Char('|') + QString::fromLatin1(item.itemType().name());
}

} // namespace

// Builds an empty frame; header and rows first appear with updateItems. The ID is read from the
// member because the parameter has been moved from. The column is held by reference and has to
// outlive the panel.
InspectorModuleVC::InspectorModuleVC(
    std::shared_ptr<const InspectorModule> module, InspectorVC& column, QWidget* parent)
    : QWidget(parent)
    , m_module(std::move(module))
    , m_moduleID(m_module->id())
    , m_column(column)
{
    setObjectName(m_moduleID);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(column.minGap());
    m_body = new QWidget(this);
    m_grid = new QGridLayout(m_body);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(panelLabelGap);
    m_grid->setVerticalSpacing(column.minGap());
    m_grid->setColumnStretch(1, 1);
    layout->addWidget(m_body);
}

InspectorModuleVC::~InspectorModuleVC() = default;

// Null while there is no header: before the first updateItems, for an untitled module and in a
// pop-out window.
QWidget* InspectorModuleVC::titleField() const
{
    return m_titleField;
}

void InspectorModuleVC::buildHeader()
{
    m_header = new QWidget(this);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    m_titleField = new QLabel(m_header);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.05);
    m_titleField->setFont(bold);
    m_titleField->setTextFormat(Qt::PlainText);
    m_titleField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_titleField, 1);
    // Made in reading order, which is the order Tab follows.
    if (m_module->canPopOut()) {
        m_popoutButton = new BorderlessButton(m_header);
        m_popoutButton->setObjectName(QStringLiteral("PopoutButton"));
        m_popoutButton->setIcon(m_column.namedImage(QStringLiteral("window.popout")));
        if (m_popoutButton->icon().isNull())
            m_popoutButton->setText(QStringLiteral("⇱"));
        m_popoutButton->setToolTip(QStringLiteral("Pop out into separate window"));
        connect(m_popoutButton, &QToolButton::clicked, this,
            [this] { m_column.setPresentation(InspectorVC::ModulePresentation::poppedOut, m_moduleID); });
        row->addWidget(m_popoutButton);
    }
    m_disclosure = new BorderlessButton(m_header);
    m_disclosure->setCheckable(true);
    m_disclosure->setToolTip(QStringLiteral("Show or hide this section"));
    // A checked button means open, which the column records as no presentation at all; unchecked
    // is stored as collapsed. Arrow and rows follow when updateItems reads that back.
    connect(m_disclosure, &QToolButton::clicked, this, [this](bool on) {
        m_column.setPresentation(
            on ? std::nullopt : std::optional(InspectorVC::ModulePresentation::collapsed), m_moduleID);
    });
    row->addWidget(m_disclosure);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_header);
}

void InspectorModuleVC::removeHeader()
{
    // Deleting the header deletes its children too, so every pointer into it is cleared.
    // updateItems tests m_header to decide whether to build a new one.
    delete m_header;
    m_header = nullptr;
    m_titleField = nullptr;
    m_disclosure = nullptr;
    m_popoutButton = nullptr;
}

void InspectorModuleVC::removeRow(const RealizedItem& row)
{
    // Detach comes first, because deleteLater leaves the view alive until the event loop runs, and
    // it must not write through the old item in that time. Updating m_rows is left to the caller.
    if (const InspectorItemViewBinding* binding = InspectorItemViews::bindingFor(row.item.itemType()))
        binding->detach(*row.vc, row.item);
    row.vc->hide();
    row.vc->deleteLater();
    m_grid->removeWidget(row.vc);
    if (row.label) {
        m_grid->removeWidget(row.label);
        delete row.label;
    }
}

void InspectorModuleVC::updateItems()
{
    const std::optional<InspectorVC::ModulePresentation> presentation = m_column.presentation(m_moduleID);
    const bool collapsed = presentation == InspectorVC::ModulePresentation::collapsed;
    const bool poppedOut = presentation == InspectorVC::ModulePresentation::poppedOut;

    // Header: none in a pop-out window, whose title names the module.
    if (m_module->title().isEmpty() || poppedOut) {
        removeHeader();
    } else {
        if (!m_header)
            buildHeader();
        m_titleField->setText(m_module->title());
        m_disclosure->setChecked(!collapsed);
        m_disclosure->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    }

    // The new rows: debug items first, then the module's own.
    QList<RealizedItem> wanted;
    // A collapsed module without a title still shows its rows, since it has no header with which
    // to open it again.
    if (!(collapsed && !m_module->title().isEmpty())) {
        if (Preferences::shared().enableDebugItems()) {
            for (const AnyInspectorItem& item : m_module->debugItems(m_column))
                wanted.append({ item.prefixingID(m_moduleID + QStringLiteral(".debug")), nullptr, nullptr,
                    item.displayAttributes.isSubItem, true });
        }
        for (const AnyInspectorItem& item : m_module->items(m_column))
            wanted.append({ item.prefixingID(m_moduleID), nullptr, nullptr, item.displayAttributes.isSubItem, false });
    }
    // From here on every wanted row has a binding, so the lookups below use the result without a
    // null check.
    wanted.removeIf([](const RealizedItem& row) { return !InspectorItemViews::bindingFor(row.item.itemType()); });

    // Rows whose identity stays keep their view controllers.
    std::unordered_map<std::string, qsizetype> oldByKey;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        oldByKey.emplace(panelRowKey(m_rows.at(i).item).toStdString(), i);
    QList<bool> kept(m_rows.size(), false);
    // The count catches pure removals: with three old rows and two wanted ones that both match,
    // the loop below would find nothing new.
    bool changed = wanted.size() != m_rows.size();
    for (RealizedItem& row : wanted) {
        const auto found = oldByKey.find(panelRowKey(row.item).toStdString());
        // Each old row is handed out once. If two items share a key, the first takes the old view
        // and the second gets a new one.
        if (found != oldByKey.end() && !kept[found->second]) {
            kept[found->second] = true;
            row.vc = m_rows.at(found->second).vc;
            row.label = m_rows.at(found->second).label;
        } else {
            changed = true;
        }
    }
    // This must precede the removals, as detach clears the callbacks through which a control could
    // still hand on its text when it loses the focus.
    if (changed) {
        // No field editor stays in a row that is about to go.
        QWidget* focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus))
            focus->clearFocus();
    }
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (!kept[i])
            removeRow(m_rows.at(i));
    }
    for (RealizedItem& row : wanted) {
        if (row.vc)
            continue;
        const InspectorItemViewBinding* binding = InspectorItemViews::bindingFor(row.item.itemType());
        row.vc = binding->make(row.item, m_column);
        // setParent hands ownership to the body and leaves the view hidden until relayRows shows
        // it.
        row.vc->setParent(m_body);
        PanelRowWheelGuard::guard(row.vc);
        const std::optional<QString>& tooltip = row.item.displayAttributes.tooltip;
        if (tooltip)
            row.vc->setToolTip(*tooltip);
        if (row.item.displayAttributes.isTitleVisible) {
            row.label = new QLabel(row.item.title(), m_body);
            row.label->setTextFormat(Qt::PlainText);
            row.label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            if (tooltip)
                row.label->setToolTip(*tooltip);
            if (row.isDebug) {
                QFont semibold = row.label->font();
                semibold.setWeight(QFont::DemiBold);
                row.label->setFont(semibold);
                QPalette orange = row.label->palette();
                orange.setColor(QPalette::WindowText, QColor(255, 149, 0));
                row.label->setPalette(orange);
            }
        }
    }
    m_rows = wanted;

    // Values and editability of every row.
    const bool isEditable = m_column.editingContext()->isEditing();
    for (const RealizedItem& row : m_rows) {
        InspectorItemViews::bindingFor(row.item.itemType())->update(*row.vc, row.item, isEditable, m_column);
        if (row.label && row.label->text() != row.item.title())
            row.label->setText(row.item.title());
    }
    // Comes after the updates, so that labelCenterY is asked of controls that already show their
    // new values.
    relayRows();
}

void InspectorModuleVC::relayRows()
{
    // All rows leave the grid before any is placed, so a kept view that moves from row 5 to row 2
    // does not stay in its old cell.
    for (const RealizedItem& row : m_rows) {
        m_grid->removeWidget(row.vc);
        if (row.label)
            m_grid->removeWidget(row.label);
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const RealizedItem& row = m_rows.at(i);
        const int indent = row.isSubItem ? panelSubItemIndent : 0;
        const std::optional<int> centre = row.vc->labelCenterY();
        if (row.label) {
            // Centred on the control's first line, or on the control.
            row.label->setContentsMargins(indent, centre ? std::max(0, *centre - row.label->sizeHint().height() / 2) : 0, 0, 0);
            m_grid->addWidget(row.label, i, 0, centre ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
            m_grid->addWidget(row.vc, i, 1);
        } else {
            // Without a label the control spans both columns and carries the sub-item indent
            // itself.
            row.vc->setContentsMargins(indent, 0, 0, 0);
            m_grid->addWidget(row.vc, i, 0, 1, 2);
        }
        row.vc->show();
        if (row.label)
            row.label->show();
    }
    m_body->setVisible(!m_rows.isEmpty());
    // An empty panel without a header keeps a thin strip; otherwise its
    // layout decides.
    setMinimumHeight(m_rows.isEmpty() && !m_header ? panelEmptyHeight : 0);
}

// Clearing the list keeps a row from being detached twice; a later updateItems would make every
// row anew.
void InspectorModuleVC::tearDown()
{
    for (const RealizedItem& row : m_rows)
        removeRow(row);
    m_rows.clear();
    m_body->setVisible(false);
}

QWidget* InspectorModuleVC::firstFocusableItemView() const
{
    for (const RealizedItem& row : m_rows) {
        // Any policy other than NoFocus counts, so a control that takes the focus only by click
        // qualifies too. The header's buttons are not considered.
        if (row.vc->focusPolicy() != Qt::NoFocus)
            return row.vc;
        for (QWidget* child : row.vc->findChildren<QWidget*>()) {
            if (child->focusPolicy() != Qt::NoFocus)
                return child;
        }
    }
    return nullptr;
}

namespace {

// The widget and its descendants that Tab can reach, each before its own
// children; controls are made in reading order, so this is that order.
void appendTabStops(QWidget* widget, QList<QWidget*>& stops)
{
    // A widget with a focus proxy passes the focus on to another one, so listing it as well could
    // name the same stop twice.
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        stops.append(widget);
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow())
            appendTabStops(childWidget, stops);
    }
}

} // namespace

QList<QWidget*> InspectorModuleVC::keyboardOrder() const
{
    QList<QWidget*> stops;
    if (m_header)
        appendTabStops(m_header, stops);
    // The order comes from m_rows and not from the body's children, because a kept view retains
    // its old place among those when rows are reordered.
    for (const RealizedItem& row : m_rows)
        appendTabStops(row.vc, stops);
    return stops;
}

} // namespace vellumark
