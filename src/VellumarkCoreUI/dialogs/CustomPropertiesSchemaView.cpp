/*
 * Lets the user edit the list of custom event properties in a dialog without touching the
 * document's definitions. The constructor copies them twice: into m_baseline, which stays as it
 * was, and into the Model, which takes the edits. Row widgets and buttons call the methods that
 * add, remove, move, rename and retype, and an edit ends in changed(), which compares the two
 * copies and refreshes the summary, the details and Apply. Rows are found by property ID, since
 * row numbers shift. The dialog ends through finish(), which hands the difference, or nothing on
 * cancelling, to the handler just once.
 */
#include "VellumarkCoreUI/dialogs/CustomPropertiesSchemaView.h"

#include "VellumarkCoreUI/details/DetailsText.h"
#include "VellumarkCoreUI/dialogs/CustomPropertyTypePicker.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <QvAppKitExtensions/declarative/ToolkitButtons.h>
#include <QvAppKitExtensions/itemviews/ItemViewEditing.h>
#include <QvAppKitExtensions/menus/Alerts.h>
#include <ReZerere/localization/StringsBundle.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

const QString rowMimeType = QStringLiteral("application/x-vellumark-property-row");

// The fallback is drawn as text when there is no icon. An empty fallback leaves the button blank,
// so the caller must then supply an icon itself.
QToolButton* symbolButton(const QString& symbol, const QString& title, const QString& fallback)
{
    auto* button = new QToolButton;
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull())
        button->setText(fallback);
    else
        button->setIcon(icon);
    button->setToolTip(localizedMainString(title));
    button->setAccessibleName(localizedMainString(title));
    return button;
}

QString quotedDescription(const CustomPropertyDef& definition)
{
    return QStringLiteral("“") + definition.name + QStringLiteral("” (") + displayDescription(definition.type)
        + u')';
}

} // namespace

// The working copy as a list model, so that rows keep their widgets through
// insertions, removals and moves.
class CustomPropertiesSchemaView::Model final : public QAbstractListModel {
public:
    Model(QList<CustomPropertyDef> definitions, CustomPropertiesSchemaView* view)
        : QAbstractListModel(view)
        , m_view(view)
        , definitions(std::move(definitions))
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(definitions.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= definitions.size())
            return {};
        if (role == Qt::SizeHintRole)
            return QSize(0, rowHeight);
        if (role == Qt::AccessibleTextRole)
            return definitions[index.row()].name;
        // Qt::DisplayRole gets nothing as well: text painted by the list would show through behind
        // the row's widget.
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Only the root takes drops, so a row dragged over another lands between rows rather than
        // on one.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return { rowMimeType }; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // The payload is the row numbers in decimal, joined by commas, as in "0,3"; dropMimeData()
        // splits it the same way.
        QStringList rows;
        for (const QModelIndex& index : indexes)
            rows.append(QString::number(index.row()));
        auto* data = new QMimeData;
        data->setData(rowMimeType, rows.join(u',').toLatin1());
        return data;
    }

    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) override
    {
        if (!data || action != Qt::MoveAction || !data->hasFormat(rowMimeType))
            return false;
        QList<int> sources;
        for (const QString& text :
            QString::fromLatin1(data->data(rowMimeType)).split(u',', Qt::SkipEmptyParts))
            sources.append(text.toInt());
        // row is the gap the drop points at, or -1 when it points at none; then the row under the
        // drop counts, and empty space means the end of the list.
        const int destination = row >= 0 ? row : (parent.isValid() ? parent.row() : int(definitions.size()));
        m_view->moveProperties(sources, destination);
        // The move is done: the view must not remove the dragged rows as well.
        return false;
    }

    void append(const CustomPropertyDef& definition)
    {
        beginInsertRows({}, int(definitions.size()), int(definitions.size()));
        definitions.append(definition);
        endInsertRows();
    }

    void removeID(const ID& id)
    {
        // Runs from the bottom so that a removal does not shift the rows still to be checked. An
        // unknown ID changes nothing.
        for (qsizetype row = definitions.size() - 1; row >= 0; --row) {
            if (definitions[row].id != id)
                continue;
            beginRemoveRows({}, int(row), int(row));
            definitions.removeAt(row);
            endRemoveRows();
        }
    }

    // Rearranges the rows into the given order of the same definitions, one
    // row move at a time, so that each row keeps its widget.
    void arrange(const QList<CustomPropertyDef>& target)
    {
        // Rows before i already match the target, so the search starts at i and a row only ever
        // moves up, which is why i can be passed to beginMoveRows as the destination unchanged.
        // From A B C D to B C A D, B moves from 1 to 0, then C from 2 to 1, and A and D are in
        // place.
        for (qsizetype i = 0; i < target.size(); ++i) {
            qsizetype at = i;
            while (at < definitions.size() && definitions[at].id != target[i].id)
                ++at;
            if (at == i || at == definitions.size())
                continue;
            beginMoveRows({}, int(at), int(at), {}, int(i));
            definitions.move(at, i);
            endMoveRows();
        }
    }

    // Gives -1 for an ID that is no longer listed; callers must test for it before indexing, since
    // the selection can outlive its row.
    qsizetype rowOf(const ID& id) const
    {
        for (qsizetype row = 0; row < definitions.size(); ++row) {
            if (definitions[row].id == id)
                return row;
        }
        return -1;
    }

    int rowHeight = 30;

private:
    CustomPropertiesSchemaView* m_view;

public:
    // setName() and setType() write here directly, as the row's own widgets show those values.
    // Adding, removing and reordering must go through the methods above, whose begin and end calls
    // keep the list's widgets on their rows.
    QList<CustomPropertyDef> definitions;
};

CustomPropertiesSchemaView::CustomPropertiesSchemaView(
    const std::shared_ptr<EditingContext>& ec, FinishHandler onFinish, QWidget* parent)
    : QDialog(parent)
    , m_ec(ec)
    , m_onFinish(std::move(onFinish))
{
    setWindowTitle(localizedMainString(QStringLiteral("Custom Event Properties")));
    for (const CustomPropertyDef& definition : ec->doc().customProperties().inOrder())
        m_baseline.append(definition);

    auto* stack = new QVBoxLayout(this);
    auto* title = new QLabel(localizedMainString(QStringLiteral("Custom Event Properties")));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    stack->addWidget(title);
    stack->addWidget(new QLabel(
        localizedMainString(QStringLiteral("Added to the Inspector for each event in this timeline"))));

    m_model = new Model(m_baseline, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("customPropertyList"));
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(false);
    m_list->setMinimumSize(500, 200);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setFrameShape(QFrame::StyledPanel);
    stack->addWidget(m_list, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    m_removeButton = symbolButton(QStringLiteral("minus"), QStringLiteral("Remove"), QStringLiteral("−"));
    m_addButton = symbolButton(QStringLiteral("plus"), QStringLiteral("Add"), QStringLiteral("+"));
    for (QToolButton* button : { m_removeButton, m_addButton }) {
        button->setFixedHeight(20);
        button->setAutoRaise(true);
        bar->addWidget(button);
    }
    stack->addLayout(bar);

    auto* bottom = new QHBoxLayout;
    m_summaryLabel = new QLabel;
    m_summaryLabel->setObjectName(QStringLiteral("changeSummary"));
    m_detailsButton = symbolButton(QStringLiteral("info.circle"), QStringLiteral("Show Details"), QString());
    if (m_detailsButton->icon().isNull())
        m_detailsButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_detailsButton->setCheckable(true);
    m_detailsButton->setAutoRaise(true);
    m_cancelButton = new QPushButton(localizedMainString(QStringLiteral("Cancel")));
    m_applyButton = new QPushButton(localizedMainString(QStringLiteral("Apply")));
    // Return belongs to the name fields; Apply has no key.
    m_cancelButton->setAutoDefault(false);
    m_applyButton->setAutoDefault(false);
    bottom->addWidget(m_summaryLabel);
    bottom->addWidget(m_detailsButton);
    bottom->addStretch(1);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_applyButton);
    stack->addLayout(bottom);

    m_detailsContent = new QLabel;
    m_detailsContent->setObjectName(QStringLiteral("changeDetails"));
    m_detailsContent->setTextFormat(Qt::RichText);
    m_detailsPopover = new Popover(m_detailsButton, m_detailsPresented.binding(), m_detailsContent);

    connect(m_addButton, &QToolButton::clicked, this, &CustomPropertiesSchemaView::addProperty);
    connect(m_removeButton, &QToolButton::clicked, this, &CustomPropertiesSchemaView::removeSelectedProperty);
    connect(m_cancelButton, &QPushButton::clicked, this, &CustomPropertiesSchemaView::cancelEditing);
    connect(m_applyButton, &QPushButton::clicked, this, &CustomPropertiesSchemaView::applyChange);
    connect(m_detailsButton, &QToolButton::toggled, this, [this](bool on) { m_detailsPresented.set(on); });
    // Selection is kept in step both ways: the list's current row sets m_sel here, and the m_sel
    // handler below sets the current row. The comparison with currentIndex() there ends the round
    // trip.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) {
            // The list moving its current row off a removed one is no choice of the user's.
            if (!m_removing && current.isValid() && current.row() < m_model->definitions.size())
                m_sel.set(m_model->definitions[current.row()].id);
        });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { changed(); });
    // The signal covers the whole application, so only a name field inside this list counts, and
    // focus going anywhere else clears the value. The ID comes from the property makeRow() puts on
    // the field.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        std::optional<ID> focused;
        if (now && m_list->isAncestorOf(now) && now->objectName() == u"name")
            focused = ID(now->property("definitionID").toString());
        m_textFieldFocused.set(focused);
    });

    // Remove follows the selection even when the ID has no row; the list is moved only for an ID
    // that is present. Clearing the selection leaves the list's current row as it is.
    m_subscriptions.push_back(m_sel.onChange([this](const std::optional<ID>&, const std::optional<ID>& now) {
        m_removeButton->setEnabled(now.has_value() && m_ec->isEditing());
        if (!now)
            return;
        const qsizetype row = m_model->rowOf(*now);
        if (row < 0)
            return;
        const QModelIndex index = m_model->index(int(row));
        if (m_list->currentIndex() != index)
            m_list->setCurrentIndex(index);
        m_list->scrollTo(index);
    }));
    m_subscriptions.push_back(m_detailsPresented.onChange([this](const bool&, const bool& now) {
        // m_detailsPresented is also cleared by changed() and finish(), and the button must
        // follow. Blocking its signals keeps setChecked() from writing the value back through
        // toggled.
        const QSignalBlocker blocker(m_detailsButton);
        m_detailsButton->setChecked(now);
    }));

    // Rows are as tall as their controls, with 3 points above and below.
    {
        const std::unique_ptr<QWidget> sample(makeRow(CustomPropertyDef()));
        m_model->rowHeight = sample->sizeHint().height();
    }
    for (int row = 0; row < m_model->definitions.size(); ++row)
        installRow(row);
    m_removeButton->setEnabled(false);
    // Needs the labels, buttons and popover above to exist. With no edits yet it hides the summary
    // and disables Apply.
    changed();
    // A document being viewed shows its definitions but takes no change from here.
    m_subscriptions.push_back(m_ec->isEditingPublisher().subscribe([this](bool editing) {
        m_addButton->setEnabled(editing);
        m_removeButton->setEnabled(editing && m_sel.get().has_value());
        changed();
    }));
}

CustomPropertiesSchemaView::~CustomPropertiesSchemaView() = default;

const QList<CustomPropertyDef>& CustomPropertiesSchemaView::shadow() const
{
    return m_model->definitions;
}

// Works from the two lists alone and not from a log of edits, so the steps between them do not
// matter: a property added and removed again leaves nothing behind.
CustomPropertySchemaChange CustomPropertiesSchemaView::pendingChange() const
{
    return CustomPropertySchemaChange(m_baseline, m_model->definitions);
}

QWidget* CustomPropertiesSchemaView::rowWidget(const ID& id) const
{
    const qsizetype row = m_model->rowOf(id);
    return row < 0 ? nullptr : m_list->indexWidget(m_model->index(int(row)));
}

void CustomPropertiesSchemaView::installRow(int row)
{
    m_list->setIndexWidget(m_model->index(row), makeRow(m_model->definitions[row]));
}

QWidget* CustomPropertiesSchemaView::makeRow(const CustomPropertyDef& definition)
{
    const ID id = definition.id;
    auto* widget = new QWidget;
    widget->setObjectName(id.rawValue());
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(4, 3, 4, 3);
    auto* handle = new QLabel;
    const QIcon handleIcon = symbolIcon(QStringLiteral("line.3.horizontal"));
    if (handleIcon.isNull())
        handle->setText(QStringLiteral("≡"));
    else
        handle->setPixmap(handleIcon.pixmap(16, 16));
    QPalette palette = handle->palette();
    palette.setColor(QPalette::WindowText, secondaryLabelColor(palette));
    handle->setPalette(palette);
    handle->setAccessibleName(QString());
    auto* name = new QLineEdit(definition.name);
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholderText(localizedMainString(QStringLiteral("Name")));
    name->setAccessibleName(localizedMainString(QStringLiteral("Name")));
    // textEdited fires for typing but not for setText(), so the field update in setName() does not
    // call back into it.
    connect(name, &QLineEdit::textEdited, this, [this, id](const QString& text) { setName(id, text); });
    name->setProperty("definitionID", id.rawValue());
    // The binding looks the definition up again on each read and write, and reads a default type
    // when its ID has no row, as can happen for the sample row the constructor measures.
    auto* picker = new CustomPropertyTypePicker(Binding<CustomPropertyType>(
        [this, id] {
            const qsizetype at = m_model->rowOf(id);
            return at < 0 ? CustomPropertyType() : m_model->definitions[at].type;
        },
        [this, id](CustomPropertyType type) { setType(id, type); }));
    layout->addWidget(handle, 0, Qt::AlignVCenter);
    layout->addWidget(name, 1, Qt::AlignVCenter);
    layout->addWidget(picker, 0, Qt::AlignVCenter);
    return widget;
}

void CustomPropertiesSchemaView::select(const std::optional<ID>& id)
{
    m_sel.set(id);
}

void CustomPropertiesSchemaView::addProperty()
{
    // Compares with the working copy, not the document, so names added or freed in this dialog
    // count. The match is exact, including case.
    const auto taken = [this](const QString& name) {
        return std::any_of(m_model->definitions.cbegin(), m_model->definitions.cend(),
            [&](const CustomPropertyDef& definition) { return definition.name == name; });
    };
    const QString base = localizedMainString(QStringLiteral("New Property"));
    QString name = base;
    // The counter is raised before use, so the first suffix is 2: with "New Property" and "New
    // Property 2" taken, the loop tries 2, then 3, and stops with "New Property 3".
    for (int counter = 1; taken(name);)
        name = base + u' ' + QString::number(++counter);
    CustomPropertyDef definition;
    // The live document's counter stays advanced even when the row goes again.
    definition.id = m_ec->doc().allocateFreshCustomPropertyID();
    definition.sequence = 0;
    definition.name = name;
    definition.type = CustomPropertyType::string();
    m_model->append(definition);
    installRow(int(m_model->definitions.size() - 1));
    changed();
    // Selecting the row sets `sel`; typing names it.
    selectAndEditName(*m_list, m_model->index(int(m_model->definitions.size() - 1)));
}

void CustomPropertiesSchemaView::removeSelectedProperty()
{
    if (!m_sel.get())
        return;
    const ID id = *m_sel.get();
    const qsizetype row = m_model->rowOf(id);
    const qsizetype holders = eventsHoldingValue(id);
    // m_sel can still name a property that was already removed, which gives row -1. That case must
    // branch off before the name is read below; removeProperty() then finds no row to take out.
    if (row < 0 || holders == 0) {
        removeProperty(id);
        return;
    }
    // Applying the removal drops the values of every event that has one.
    const QString name = QStringLiteral("“") + m_model->definitions[row].name + QStringLiteral("”");
    const QString prompt = holders == 1
        ? localizedMainFormat(
            QStringLiteral("1 event holds a value for %@. Remove the property and that value?"), { name })
        : localizedMainFormat(
            QStringLiteral("%1$@ events hold a value for %2$@. Remove the property and their values?"),
            { localizedWholeNumber(holders), name });
    // The closure keeps the ID, not the row, so the answer still meets the right property if rows
    // have shifted by then.
    confirm(prompt, localizedMainString(QStringLiteral("Remove")),
        localizedMainString(QStringLiteral("Cancel")), this, [this, id] { removeProperty(id); }, {});
}

// One pass over the events of the document, whose values stay as they are while the working copy
// is edited.
qsizetype CustomPropertiesSchemaView::eventsHoldingValue(const ID& id) const
{
    const auto& events = m_ec->doc().events().inOrder();
    return std::count_if(events.cbegin(), events.cend(),
        [&](const Event& event) { return event.customProperties.props.contains(id); });
}

void CustomPropertiesSchemaView::removeProperty(const ID& id)
{
    // Removing the current row makes the list pick a neighbour as current. The flag has to cover
    // both calls so that m_sel does not jump to that neighbour; clearing the current index then
    // leaves no current row.
    m_removing = true;
    m_model->removeID(id);
    m_list->setCurrentIndex(QModelIndex());
    m_removing = false;
    // Unlike moves, removals are not connected to changed(), so it has to be called here.
    changed();
}

// destination is a gap between rows of the present order: 0 is before the first row, and the row
// count is after the last.
void CustomPropertiesSchemaView::moveProperties(const QList<int>& sources, int destination)
{
    const QList<CustomPropertyDef>& current = m_model->definitions;
    QList<int> rows = sources;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&](int row) { return row < 0 || row >= current.size(); });
    destination = std::clamp(destination, 0, int(current.size()));
    QList<CustomPropertyDef> moved;
    QList<CustomPropertyDef> rest;
    // Turns the gap into an index in rest by taking off the moved rows above it. Moving row 0 of A
    // B C D to gap 3 gives rest B C D and before 2, so the target is B C A D.
    int before = destination;
    for (int row = 0; row < current.size(); ++row) {
        if (rows.contains(row)) {
            moved.append(current[row]);
            if (row < destination)
                --before;
        } else {
            rest.append(current[row]);
        }
    }
    QList<CustomPropertyDef> target = rest;
    for (qsizetype i = 0; i < moved.size(); ++i)
        target.insert(before + i, moved[i]);
    // current refers to the list that arrange() reorders, so the target has to be complete by now.
    m_model->arrange(target);
    changed();
}

void CustomPropertiesSchemaView::setName(const ID& id, const QString& name)
{
    const qsizetype row = m_model->rowOf(id);
    if (row < 0 || m_model->definitions[row].name == name)
        return;
    m_model->definitions[row].name = name;
    if (QWidget* widget = rowWidget(id)) {
        auto* field = widget->findChild<QLineEdit*>(QStringLiteral("name"));
        // While the user types, the field already holds the name; setting it again would send the
        // cursor to the end.
        if (field && field->text() != name)
            field->setText(name);
    }
    changed();
}

// Does not touch the row's picker, which reads the type through its binding.
void CustomPropertiesSchemaView::setType(const ID& id, const CustomPropertyType& type)
{
    const qsizetype row = m_model->rowOf(id);
    if (row < 0 || m_model->definitions[row].type == type)
        return;
    m_model->definitions[row].type = type;
    changed();
}

// Derives the whole footer from the pending change, so it can be called as often as needed; a drop
// calls it after each row move and once more at the end.
void CustomPropertiesSchemaView::changed()
{
    const CustomPropertySchemaChange change = pendingChange();
    const bool pending = !change.isEmpty();
    m_summaryLabel->setText(changeSummary(change));
    m_summaryLabel->setVisible(pending);
    m_detailsButton->setVisible(pending);
    m_applyButton->setEnabled(pending && m_ec->isEditing());
    QStringList lines = changeDetails(change);
    // Names may hold angle brackets or ampersands, and the label reads rich text, so the lines are
    // escaped before the bold tags are put in, not after.
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    if (!lines.isEmpty())
        lines.first() = QStringLiteral("<b>") + lines.first() + QStringLiteral("</b>");
    m_detailsContent->setText(lines.join(QStringLiteral("<br>")));
    // With nothing left to show, an open popover is closed along with the hidden button; otherwise
    // an open one is refitted to its new text.
    if (!pending)
        m_detailsPresented.set(false);
    else if (m_detailsPopover && m_detailsPopover->isVisible())
        m_detailsPopover->adjustSize();
}

// One added and two removed properties give the parts "1 added" and "2 removed" in English; kinds
// with a count of zero are left out.
QString CustomPropertiesSchemaView::changeSummary(const CustomPropertySchemaChange& change)
{
    if (change.isEmpty())
        return {};
    QStringList parts;
    const auto add = [&](qsizetype count, const QString& what) {
        if (count > 0)
            parts.append(localizedWholeNumber(count) + localizedMainString(what));
    };
    add(change.addedIDs.size(), QStringLiteral(" added"));
    add(change.removed.size(), QStringLiteral(" removed"));
    add(change.modified.size(), QStringLiteral(" changed"));
    add(change.rearrangedIDs.size(), QStringLiteral(" moved"));
    return localizedMainString(QStringLiteral("Changes: ")) + localizedConjunctionList(parts);
}

QStringList CustomPropertiesSchemaView::changeDetails(const CustomPropertySchemaChange& change)
{
    QStringList lines { localizedMainString(QStringLiteral("Changes to apply")) };
    for (const CustomPropertyDef& definition : change.postimage) {
        if (change.addedIDs.contains(definition.id))
            lines.append(localizedMainFormat(QStringLiteral("Add %@"), { quotedDescription(definition) }));
    }
    for (const CustomPropertyDef& definition : change.removed)
        lines.append(localizedMainFormat(QStringLiteral("Remove %@"), { quotedDescription(definition) }));
    // modified holds the definitions as they were, so the new form is looked up by ID in the
    // postimage.
    for (const CustomPropertyDef& before : change.modified) {
        const auto after = std::find_if(change.postimage.cbegin(), change.postimage.cend(),
            [&](const CustomPropertyDef& definition) { return definition.id == before.id; });
        if (after != change.postimage.cend())
            lines.append(localizedMainFormat(QStringLiteral("Change %1$@ to %2$@"),
                { quotedDescription(before), quotedDescription(*after) }));
    }
    for (const CustomPropertyDef& definition : change.postimage) {
        if (change.rearrangedIDs.contains(definition.id))
            lines.append(localizedMainFormat(
                QStringLiteral("Move %@"), { QStringLiteral("“") + definition.name + QStringLiteral("”") }));
    }
    return lines;
}

void CustomPropertiesSchemaView::applyChange()
{
    // A document being viewed takes no change: the sheet ends as Cancel ends it.
    if (!m_ec->isEditing()) {
        cancelEditing();
        return;
    }
    // With nothing changed the dialog stays open and the handler is not called; done() therefore
    // does not send an empty change here.
    const CustomPropertySchemaChange change = pendingChange();
    if (!change.isEmpty())
        finish(change);
}

void CustomPropertiesSchemaView::cancelEditing()
{
    finish(std::nullopt);
}

void CustomPropertiesSchemaView::finish(const std::optional<CustomPropertySchemaChange>& change)
{
    if (m_finished)
        return;
    // Set before the handler runs, so that a done() or a second finish() coming from inside it
    // does not report again.
    m_finished = true;
    m_detailsPresented.set(false);
    if (m_onFinish)
        m_onFinish(change);
    // The window's sheet ends with the dialog.
    if (isVisible())
        QDialog::done(change ? Accepted : Rejected);
}

void CustomPropertiesSchemaView::done(int result)
{
    // Escape and the window's close button end the sheet as Cancel does.
    if (!m_finished) {
        // Accepting with nothing pending counts as cancelling, as applyChange() would return
        // without finishing.
        if (result == Accepted && !pendingChange().isEmpty())
            applyChange();
        else
            cancelEditing();
    }
    // finish() has already hidden a visible dialog, with its own result. This closes one that is
    // still showing although it was finished earlier.
    if (isVisible())
        QDialog::done(result);
}

} // namespace vellumark
