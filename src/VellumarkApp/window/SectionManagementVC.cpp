/*
 * Builds the sheet that lists a document's sections as an outline and lets the user rename, hide,
 * collapse, move, add and delete them. Actions start in the outline, whose model passes them on
 * through hooks, or in the buttons, and end as a document update or a section command. Neither
 * path edits the rows: the document reports the change, and its handler rebuilds the tree and
 * gives the resulting deltas to the model. Because a tree node can lag behind the document, a
 * rename, a display change and a jump to a section first look that section up again by its id.
 */
#include "VellumarkApp/window/SectionManagementVC.h"

#include "VellumarkApp/controls/MenuPopUpButton.h"
#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/sheets/HostPrompts.h"
#include "VellumarkApp/window/SectionTreeModel.h"

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/elements/DocumentChange.h>

#include <QvAppKitExtensions/declarative/ToolkitButtons.h>
#include <QvAppKitExtensions/itemviews/ItemViewEditing.h>
#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

// The section commands' host while they work for the sheet: prompts over the
// sheet, no view to scroll or zoom.
class SheetEditingHost final : public EditingHost {
public:
    explicit SheetEditingHost(QWidget* sheet)
        : m_sheet(sheet)
    {
    }
    std::optional<Rect> documentViewport() const override { return std::nullopt; }
    std::optional<DateValue> centerDate() const override { return std::nullopt; }
    double currentZoom() const override { return 1.0; }
    void zoom(double, bool) override { }
    void setTimeScale(const TimeScaleRequest&) override { }
    void scroll(const ScrollRequest&) override { }
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override
    {
        HostPrompts::showAlert(m_sheet, message, informativeText, choices, onCancel);
    }
    void promptForNewName(
        const QString&, const QString& currentName, const RenameCheck& check, const Renamer& rename) override
    {
        HostPrompts::promptRename(m_sheet, currentName, check, rename);
    }
    void focusTimelineBody() override { }
    std::optional<Point> invocationLocationInDocument() const override { return std::nullopt; }
    void invalidateRestorableState() override { }
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override
    {
        HostPrompts::chooseTemplate(m_sheet, actionTitle, completion);
    }

private:
    // Not owned. It turns null when the sheet is destroyed, so a command that still holds this
    // host then passes on null and not a dangling parent.
    QPointer<QWidget> m_sheet;
};

// The Display column's pop-ups, drawn in their rows, so that they scroll,
// expand, collapse and move with them and every row keeps one height. A
// press opens the choices as a menu under the cell; while the document
// cannot be edited the pop-ups are drawn disabled and open nothing.
class SectionStateDelegate final : public QStyledItemDelegate {
public:
    // The callback is asked again at every paint and press, so a switch of editing needs no more
    // than a repaint. The view is made the parent because setItemDelegate takes no ownership.
    SectionStateDelegate(std::function<bool()> isEditing, QAbstractItemView* view)
        : QStyledItemDelegate(view)
        , m_isEditing(std::move(isEditing))
        , m_view(view)
    {
    }

    // Gives the cells of all columns at least the height of a pop-up. The outline uses uniform row
    // heights and takes one row's height for all, so a lower hint would squeeze the pop-ups.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), popUpHeight()));
        // The empty rectangle makes popUpOption return the width that the longest choice wants,
        // not one fitted to a cell.
        if (index.column() == SectionTreeModel::stateColumn)
            size.setWidth(std::max(size.width(), popUpOption({}, index).rect.width()));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows are selected whole: a frame around the current cell alone
        // would read as a title being edited.
        QStyleOptionViewItem cell = option;
        cell.state &= ~QStyle::State_HasFocus;
        if (index.column() != SectionTreeModel::stateColumn) {
            QStyledItemDelegate::paint(painter, cell, index);
            return;
        }
        // The row's background goes first, with its text blanked, so that selection and
        // alternating colours show around the pop-up and the state is not written twice.
        initStyleOption(&cell, index);
        cell.text.clear();
        QStyle* style = m_view->style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, m_view);
        // A node without a section has no edit value here, and its cell stays plain background.
        if (!index.data(Qt::EditRole).isValid())
            return;
        const QStyleOptionComboBox box = popUpOption(option.rect, index);
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, m_view);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, m_view);
    }

    // The model marks the Display column editable, so a double-click or the edit key would ask for
    // an editor. Null prevents that, as the choice is made in the menu.
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == SectionTreeModel::stateColumn)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Opens the menu for a left press inside the pop-up's own rectangle, or for Space, Return or
    // Enter. Such an event counts as handled even when the cell cannot be changed, so a disabled
    // pop-up swallows it; other events on the cell return false and are left to the view.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override
    {
        if (index.column() != SectionTreeModel::stateColumn || !index.data(Qt::EditRole).isValid())
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        bool opens = false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            opens = press->button() == Qt::LeftButton
                && popUpOption(option.rect, index).rect.contains(press->position().toPoint());
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            opens = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
            break;
        }
        default:
            break;
        }
        if (!opens)
            return false;
        if (isChoosable(index))
            openMenu(model, index, option.rect);
        return true;
    }

private:
    // The model sets the editable flag only for nodes with a section. Drawing and opening both ask
    // here, so a pop-up that looks enabled is one that opens.
    bool isChoosable(const QModelIndex& index) const
    {
        return m_isEditing() && (index.flags() & Qt::ItemIsEditable);
    }

    // Measures a fixed word and not the row's own choice, so the result depends on font and style
    // alone and does not vary between rows.
    int popUpHeight() const
    {
        QStyleOptionComboBox box;
        box.initFrom(m_view);
        const QSize text = m_view->fontMetrics().size(Qt::TextSingleLine, QStringLiteral("Collapsed"));
        return m_view->style()->sizeFromContents(QStyle::CT_ComboBox, &box, text, m_view).height();
    }

    // Serves drawing, hit testing and menu placement alike, so that they agree on the rectangle.
    // With a wanted size of 120 by 24, a cell of 100 by 30 gives a box 96 wide and 24 high, 2 in
    // from the left and 3 down from the top.
    QStyleOptionComboBox popUpOption(const QRect& cell, const QModelIndex& index) const
    {
        QStyleOptionComboBox box;
        box.initFrom(m_view);
        box.editable = false;
        box.frame = true;
        box.currentText = index.data(Qt::DisplayRole).toString();
        // initFrom takes over the view's own focus and hover flags; left in, the pop-ups of all
        // rows would look focused whenever the outline is.
        box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (isChoosable(index))
            box.state |= QStyle::State_Enabled;
        else
            box.state &= ~QStyle::State_Enabled;
        // As wide as the longest choice needs, never wider than the cell.
        int widest = 0;
        for (const Section::State state :
            { Section::State::normal, Section::State::collapsed, Section::State::hidden })
            widest = std::max(widest, m_view->fontMetrics().horizontalAdvance(SectionTreeModel::stateTitle(state)));
        const QSize wanted = m_view->style()->sizeFromContents(
            QStyle::CT_ComboBox, &box, QSize(widest, m_view->fontMetrics().height()), m_view);
        const int height = std::min(wanted.height(), std::max(cell.height(), 0));
        const int width = cell.isNull() ? wanted.width() : std::min(wanted.width(), cell.width() - 4);
        box.rect = QRect(cell.left() + 2, cell.top() + (cell.height() - height) / 2, width, height);
        return box;
    }

    // popup returns at once and the menu deletes itself on closing. The tree may be rebuilt while
    // it is open, so the row is held as a persistent index and tested again before the choice is
    // written.
    void openMenu(QAbstractItemModel* model, const QModelIndex& index, const QRect& cell) const
    {
        auto* menu = new QMenu(m_view);
        menu->setObjectName(QStringLiteral("sectionStateMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QPersistentModelIndex target(index);
        const int current = index.data(Qt::EditRole).toInt();
        for (const Section::State state :
            { Section::State::normal, Section::State::collapsed, Section::State::hidden }) {
            QAction* choice = menu->addAction(SectionTreeModel::stateTitle(state));
            choice->setCheckable(true);
            choice->setChecked(int(state) == current);
            QObject::connect(choice, &QAction::triggered, menu, [model, target, state] {
                if (target.isValid())
                    model->setData(target, int(state), Qt::EditRole);
            });
        }
        // The cell's rectangle is in viewport coordinates; mapping it through the outline itself
        // would misplace the menu by the height of the header.
        menu->popup(m_view->viewport()->mapToGlobal(popUpOption(cell, index).rect.bottomLeft()));
    }

    std::function<bool()> m_isEditing;
    QAbstractItemView* m_view;
};

// Returns a button without a parent, which gets its owner from the layout it joins. The tag is
// what the shared click handler reads back to tell the buttons apart.
QToolButton* barButton(const QString& symbol, const QString& fallback, const QString& tip, int tag)
{
    auto* button = new QToolButton;
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull())
        button->setText(fallback);
    else
        button->setIcon(icon);
    button->setToolTip(localizedMainString(tip));
    button->setAccessibleName(localizedMainString(tip));
    button->setAutoRaise(true);
    button->setProperty("tag", tag);
    return button;
}

} // namespace

// The context must not be null, as the change port is built from its document in the initialiser
// list. Widgets and first tree come before the two handlers, because both handlers use the outline
// and buttons made in buildView.
SectionManagementVC::SectionManagementVC(const std::shared_ptr<EditingContext>& ec,
    std::function<void(const SectionID&)> goToSection, QWidget* parent)
    : QDialog(parent)
    , m_ec(ec)
    , m_host(std::make_shared<SheetEditingHost>(this))
    , m_goToSection(std::move(goToSection))
    , m_changePort(QStringLiteral("section manager"), ec->doc().changeRouter())
{
    setWindowTitle(tr("Manage Sections"));
    buildView();
    reloadTree();
    m_changePort.handle<DocumentChange>([this](const DocumentChange&) { reloadTree(); });
    // Switching editing on or off alters no section, so there is no reload: the repaint makes the
    // delegate ask again whether its pop-ups are enabled.
    m_editingSubscription = m_ec->isEditingPublisher().subscribe([this](bool) {
        m_outline->viewport()->update();
        updateButtons();
    });
}

SectionManagementVC::~SectionManagementVC() = default;

// Runs before the tree's first rebuild; reloadTree fills in the rows, the info text and the
// picker's choice. Widgets created without a parent become the dialog's children when their layout
// joins its main layout.
void SectionManagementVC::buildView()
{
    const TimelineDocument& doc = m_ec->doc();
    const DateValueFormatter dvf(doc.timeContext(), Locale::current(),
        DateValueFormatSpec::Components::yearMonthDay(), false, false, false, false);
    SectionTreeModel::Hooks hooks;
    const std::shared_ptr<EditingContext> ec = m_ec;
    hooks.isEditing = [ec] { return ec->isEditing(); };
    hooks.dateRangeText
        = [dvf](const ContentSummary& summary) { return dvf.rangeString(summary.dateRange, tr("(none)")); };
    hooks.countText = [](std::int64_t count) { return QLocale().toString(qint64(count)); };
    hooks.titleEdited
        = [this](const std::shared_ptr<TreeNode>& node, const QString& text) { titleEdited(node, text); };
    hooks.stateChosen
        = [this](const std::shared_ptr<TreeNode>& node, Section::State state) { changeState(node, state); };
    // A drop in the outline ends here. The command moves the sections in the document, and the
    // rows follow through reloadTree.
    hooks.moveSections = [this](const QList<SectionID>& ids, const TreeIndexPath& path) {
        SectionManagementActions(m_ec, m_host).moveSections(ids, SectionInsertionLocation { path });
    };
    m_model = new SectionTreeModel(m_tree.root(), std::move(hooks), this);

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(0);

    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(new QLabel(tr("Headers:")));
    m_stylePicker = new MenuPopUpButton;
    m_stylePicker->setObjectName(QStringLiteral("headerPlacement"));
    m_stylePicker->addItem(
        QStringLiteral("To the left of each section"), int(ToplevelSectionHeaderStyle::headerOnLeft));
    m_stylePicker->addItem(
        QStringLiteral("Above each section"), int(ToplevelSectionHeaderStyle::headerAbove));
    // activated reports only a pick by the user, so showDocumentHeaderStyle can set the index
    // without starting a conversion.
    connect(m_stylePicker, &QComboBox::activated, this, [this] { toplevelStyleChanged(); });
    headerRow->addWidget(m_stylePicker);
    headerRow->addStretch(1);
    content->addLayout(headerRow);
    content->addSpacing(16);

    auto* outline = new NSOutlineViewWithEditing;
    m_outline = outline;
    m_outline->setObjectName(QStringLiteral("sectionOutline"));
    m_outline->setModel(m_model);
    m_outline->setItemDelegate(new SectionStateDelegate([ec] { return ec->isEditing(); }, m_outline));
    m_outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outline->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_outline->setAlternatingRowColors(true);
    m_outline->setUniformRowHeights(true);
    m_outline->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_outline->setDragEnabled(true);
    m_outline->setAcceptDrops(true);
    m_outline->setDropIndicatorShown(true);
    m_outline->setDragDropMode(QAbstractItemView::InternalMove);
    m_outline->setDefaultDropAction(Qt::MoveAction);
    m_outline->setFrameShape(QFrame::Box);
    m_outline->setMinimumSize(500, 200);
    QHeaderView* header = m_outline->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    for (const auto& [column, width] :
        { std::pair { SectionTreeModel::titleColumn, 250 }, { SectionTreeModel::eventCountColumn, 50 },
            { SectionTreeModel::dateRangeColumn, 190 }, { SectionTreeModel::stateColumn, 100 } }) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        m_outline->setColumnWidth(column, width);
    }
    content->addWidget(m_outline, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 4, 0, 0);
    m_gotoButton = new QPushButton(tr("Go to Section"));
    connect(m_gotoButton, &QPushButton::clicked, this, [this] { gotoSection(); });
    bar->addWidget(m_gotoButton);
    bar->addStretch(1);
    m_addButton = barButton(
        QStringLiteral("plus"), QStringLiteral("+"), QStringLiteral("Create section"), buttonTagForAdd);
    m_addWithinButton = barButton(QStringLiteral("plus.rectangle.on.rectangle"), QStringLiteral("+\u21B3"),
        QStringLiteral("Create subsection within the selected section"), buttonTagForAddWithin);
    m_removeButton = barButton(QStringLiteral("minus"), QStringLiteral("\u2212"),
        QStringLiteral("Delete section"), buttonTagForRemove);
    for (QToolButton* button : { m_addButton, m_addWithinButton, m_removeButton }) {
        connect(button, &QToolButton::clicked, this,
            [this, button] { addRemovePressed(button->property("tag").toInt()); });
        bar->addWidget(button);
    }
    content->addLayout(bar);
    content->addSpacing(8);

    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("info"));
    m_info->setWordWrap(true);
    content->addWidget(m_info);
    content->addSpacing(16);

    auto* closeBar = new QHBoxLayout;
    closeBar->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("close"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Close could then be
    // the one that Return presses.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { cancelOperation(); });
    closeBar->addWidget(close);
    content->addLayout(closeBar);

    // Room for every column at its width.
    resize(16 + 250 + 50 + 190 + 100 + 24 + 16, 460);

    // Must come after setModel, which installs a new selection model; another setModel later would
    // leave this connection on the old one.
    connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { updateButtons(); });
}

// Runs once from the constructor and then on each document change. The expanded rows are collected
// before the rebuild, while the rows still match the nodes, and put back after the model has
// replayed the deltas. Buttons come last, since they depend on the new nodes and selection.
void SectionManagementVC::reloadTree()
{
    // Read before the rebuild changes the tree. With no rows so far there is nothing to preserve,
    // so apply is told to reset.
    const bool hadRows = !m_tree.root()->children.isEmpty();
    // A moved row is removed and inserted again; its expansion goes with it
    // unless it is put back.
    QList<std::weak_ptr<TreeNode>> expanded;
    if (hadRows) {
        // The invalid index stands for the root. Only expanded rows are followed further, so an
        // expanded row inside a collapsed one is not noted.
        QList<QModelIndex> pending { QModelIndex() };
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeLast();
            for (int row = 0; row < m_model->rowCount(parent); ++row) {
                const QModelIndex index = m_model->index(row, 0, parent);
                if (m_outline->isExpanded(index)) {
                    expanded.append(m_model->nodeAt(index));
                    pending.append(index);
                }
            }
        }
    }
    m_model->apply(m_tree.rebuild(m_ec->doc()), !hadRows);
    // The weak pointers do not keep a deleted section's node alive. If lock or indexOf finds
    // nothing, the row is passed over.
    for (const std::weak_ptr<TreeNode>& weak : expanded)
        if (const std::shared_ptr<TreeNode> node = weak.lock())
            if (const QModelIndex index = m_model->indexOf(node.get()); index.isValid())
                m_outline->setExpanded(index, true);
    m_info->setText(m_tree.root()->children.isEmpty()
            ? tr("There are no sections in this document yet. Use New Section on the Section menu, or the "
                 "Section "
                 "button on the toolbar, to add sections.")
            : tr(
                "Rearrange sections by dragging them up or down. Click on a section's Display field to hide, "
                "un-hide, expand, or collapse it. Select a section and click Go to Section to close this "
                "view and "
                "scroll your main document to that section."));
    showDocumentHeaderStyle();
    updateButtons();
}

QString SectionManagementVC::infoText() const
{
    return m_info->text();
}

QList<std::shared_ptr<SectionManagementVC::TreeNode>> SectionManagementVC::selectedNodes() const
{
    const QItemSelectionModel* selection = m_outline->selectionModel();
    QList<std::shared_ptr<TreeNode>> nodes;
    if (!selection->hasSelection())
        return nodes;
    // Depth first, so that the nodes come in the outline's order.
    QList<QModelIndex> pending { QModelIndex() };
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        QList<QModelIndex> children;
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            if (selection->isRowSelected(row, parent))
                nodes.append(m_model->nodeAt(index));
            children.append(index);
        }
        pending = children + pending;
    }
    return nodes;
}

std::shared_ptr<SectionManagementVC::TreeNode> SectionManagementVC::soleSelectedNode() const
{
    const QList<std::shared_ptr<TreeNode>> nodes = selectedNodes();
    return nodes.size() == 1 ? nodes.first() : nullptr;
}

void SectionManagementVC::updateButtons()
{
    const bool editing = m_ec->isEditing();
    const QList<std::shared_ptr<TreeNode>> selected = selectedNodes();
    const std::shared_ptr<TreeNode> sole = selected.size() == 1 ? selected.first() : nullptr;
    // Taken from the document, so that hidden is judged by the present state. It stays empty
    // unless exactly one row is selected and its node has a section that still exists.
    std::optional<Section> live;
    if (sole && sole->section)
        live = m_ec->doc().sections().lookup(sole->section->id);
    m_gotoButton->setEnabled(live && live->state != Section::State::hidden);
    m_addButton->setEnabled(editing);
    m_removeButton->setEnabled(editing && !selected.isEmpty());
    m_addWithinButton->setEnabled(editing && sole && !sole->children.isEmpty());
    m_stylePicker->setEnabled(editing);
}

void SectionManagementVC::showDocumentHeaderStyle()
{
    const QSignalBlocker blocker(m_stylePicker);
    m_stylePicker->setCurrentIndex(
        m_stylePicker->findData(int(m_ec->doc().theme().documentStyle.toplevelSectionHeaderStyle)));
}

void SectionManagementVC::addRemovePressed(int tag)
{
    if (!m_ec->isEditing())
        return;
    SectionManagementActions actions(m_ec, m_host);
    const QList<std::shared_ptr<TreeNode>> selected = selectedNodes();
    if (tag == buttonTagForRemove) {
        QList<SectionID> ids;
        for (const std::shared_ptr<TreeNode>& node : selected)
            if (node->section)
                ids.append(node->section->id);
        actions.removeSections(ids, false);
        return;
    }
    if (tag != buttonTagForAdd && tag != buttonTagForAddWithin)
        return;
    // The row the user last picked when it is selected, else the last selected.
    std::shared_ptr<TreeNode> node = m_model->nodeAt(m_outline->currentIndex());
    // The current row need not be selected, for example after a Ctrl-click that deselects it.
    if (!node
        || !m_outline->selectionModel()->isRowSelected(
            m_outline->currentIndex().row(), m_outline->currentIndex().parent()))
        node = selected.isEmpty() ? nullptr : selected.last();
    // The default target is the end of the top level: with three top sections, path 3. For a
    // chosen node at 1, 2 the add-within button asks for 1, 2, 0, its first child.
    TreeIndexPath path { m_tree.root()->children.size() };
    if (node && node->section)
        path = tag == buttonTagForAdd ? nextSiblingPath(node->path) : node->path.appending(0);
    if (const std::optional<SectionID> id = actions.insertNewSection(SectionInsertionLocation { path }))
        selectAndEditTitle(*id);
}

// Works only once the insertion has come back through reloadTree, since the tree must know the id.
// Otherwise the null node gives an invalid index and nothing is selected.
void SectionManagementVC::selectAndEditTitle(const SectionID& id)
{
    const QModelIndex index = m_model->indexOf(m_tree.node(id).get());
    if (!index.isValid())
        return;
    selectAndEditName(*m_outline, index);
}

// Gets the typed title by way of the model's setData. The node supplies just the id: the section
// is fetched again, so that a property changed since the last rebuild is not overwritten and a
// section deleted meanwhile is not brought back.
void SectionManagementVC::titleEdited(const std::shared_ptr<TreeNode>& node, const QString& text)
{
    if (!node || !node->section || !m_ec->isEditing())
        return;
    TimelineDocument& doc = m_ec->doc();
    const std::optional<Section> live = doc.sections().lookup(node->section->id);
    if (!live)
        return;
    // The new title gets a single font: the first one the old title uses, or the default section
    // style's base font when it has none. A title in two fonts comes out wholly in the first.
    const QList<Font> fonts = live->title.fontsInUse();
    const Font font = fonts.isEmpty() ? doc.theme().defaultSectionStyle.baseFont : fonts.first();
    const Section renamed = live->withTitle(RichText::fromString(text, font));
    doc.update(QStringLiteral("Rename Section"),
        [&](const TimelineDocument::Mutation& m) { m.addOrReplace(renamed); });
}

// Applies the state to the whole selection if the clicked row belongs to it; otherwise that row
// becomes the selection and is the sole target. With A and B selected, choosing Hidden on B hides
// both, while choosing it on C hides C alone.
void SectionManagementVC::changeState(const std::shared_ptr<TreeNode>& node, Section::State state)
{
    if (!node || !m_ec->isEditing())
        return;
    const QModelIndex index = m_model->indexOf(node.get());
    if (!index.isValid())
        return;
    QList<std::shared_ptr<TreeNode>> targets;
    if (m_outline->selectionModel()->isRowSelected(index.row(), index.parent())) {
        targets = selectedNodes();
    } else {
        targets = { node };
        m_outline->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    TimelineDocument& doc = m_ec->doc();
    // One update call covers all targets. Each section is read from the document under change, and
    // one that is no longer there is skipped.
    doc.update(QStringLiteral("Change Section Display"), [&](const TimelineDocument::Mutation& m) {
        for (const std::shared_ptr<TreeNode>& target : targets)
            if (target->section)
                if (const std::optional<Section> live = m.doc().sections().lookup(target->section->id))
                    m.addOrReplace(live->withState(state));
    });
}

void SectionManagementVC::toplevelStyleChanged()
{
    const QVariant chosen = m_stylePicker->currentData();
    // While editing is off, the pick is taken back at once by showing the document's own style.
    if (!chosen.isValid() || !m_ec->isEditing()) {
        showDocumentHeaderStyle();
        return;
    }
    // A cancelled "Merge and Convert" leaves the document as it was: the
    // pop-up shows its style again.
    QPointer<SectionManagementVC> self(this);
    // The callback may run after the sheet is gone, hence the guarded pointer instead of this.
    SectionManagementActions(m_ec, m_host)
        .setHeaderPlacement(ToplevelSectionHeaderStyle(chosen.toInt()), [self] {
            if (self)
                self->showDocumentHeaderStyle();
        });
}

// Repeats the tests that enable the button, because the method is public and can be called without
// it.
void SectionManagementVC::gotoSection()
{
    const std::shared_ptr<TreeNode> node = soleSelectedNode();
    if (!node || !node->section || !m_goToSection)
        return;
    const std::optional<Section> live = m_ec->doc().sections().lookup(node->section->id);
    if (!live || live->state == Section::State::hidden)
        return;
    // Id and callback are copied to locals before reject, since closing can lead to the sheet's
    // destruction and no member may be read after that.
    const SectionID id = live->id;
    const auto goTo = m_goToSection;
    reject();
    goTo(id);
}

// Closing keeps the edits: each was written to the document when it was made, so nothing is left
// to apply or undo.
void SectionManagementVC::cancelOperation()
{
    reject();
}

} // namespace vellumark
