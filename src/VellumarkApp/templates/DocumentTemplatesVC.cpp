/*
 * Shows the template library as a grid of preview cards, either to manage the templates or to pick
 * one. Listing, renaming, deleting and importing go through queueOperation to a pool with one
 * thread. The worker's half does the file work and returns a closure, which the main thread runs
 * to merge the new list into the model, restore a selection or report an error. A generation
 * counter read by both halves tells them that the view was hidden or destroyed, so that loading
 * stops and nothing more is shown. Loading starts in showEvent, not in the constructor.
 */
#include "VellumarkApp/templates/DocumentTemplatesVC.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/desktop/RevealInFileManager.h"
#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/templates/DocumentTemplatesWindowController.h"
#include "VellumarkApp/welcome/DocumentPreviewImage.h"

#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/types/UniformTypeTable.h>
#include <ReZerere/logging/Log.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vellumark {

void DocumentTemplatesVC::presentChooser(
    QWidget* host, const QString& actionName, const std::function<void(const DocumentTemplate&)>& callback)
{
    // Made without a parent, since presentSheet attaches it to the host's window when that is
    // shown and has it delete itself on closing. The browser is a child of the sheet and goes with
    // it; dismissBrowser finds the sheet again through window().
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("TemplateChooserSheet"));
    sheet->setWindowTitle(actionName);
    auto* root = new QVBoxLayout(sheet);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new DocumentTemplatesVC(ForChoosingTemplate { actionName, callback }, sheet));
    presentSheet(sheet, host);
}


namespace {

constexpr int cardInset = 12;
// Qt::UserRole itself carries the flag for the default template in the model below, so these two
// roles start one above it.
constexpr int isDimmedRole = Qt::UserRole + 1;
constexpr int isUserTemplateRole = Qt::UserRole + 2;

bool isDefault(const DocumentTemplate& documentTemplate)
{
    // Asked of the library at each call and not stored in the entries, so a changed default needs
    // a repaint of the cards but no new load.
    return DocumentTemplateLibrary::shared().defaultTemplate() == documentTemplate;
}

// Spaces and tabs around a typed name go; line breaks stay for the library to judge.
QString trimSpacesAndTabs(const QString& text)
{
    // Two offsets close in from the ends. For a tab, a space, "Memo", a space and a line break,
    // start moves to 2, while end stays at 8 because the last character is a line break; the
    // result is "Memo", the space and the break. A text of blanks alone gives an empty string, as
    // start runs up to end.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isTemplateOrThemeFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const UniformTypeTable& types = UniformTypeTable::shared();
    // The filename suffix decides; the file is not opened here. A suffix without a known type
    // gives null and counts as no match.
    const UniformType* type = types.typeForFilenameExtension(QFileInfo(url.toLocalFile()).suffix());
    return type
        && (types.conforms(type->identifier, Identifiers::templateTypeIdentifier)
            || types.conforms(type->identifier, Identifiers::themeTypeIdentifier));
}

} // namespace

// MARK: The model

class TemplatesListModel final : public QAbstractListModel {
public:
    using Entry = DocumentTemplatesVC::TemplateWithPreview;
    std::function<void(const DocumentTemplate&, const QString&)> renameRequested;
    QList<Entry> entries;
    // Held by template and not by row, so that inserting or removing cards does not move a mark to
    // a neighbour.
    QList<DocumentTemplate> dimmed;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat. A valid parent is one of the cards, and a card has no children.
        return parent.isValid() ? 0 : int(entries.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= entries.size())
            return {};
        const Entry& entry = entries[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return entry.documentTemplate.name;
        case Qt::DecorationRole:
            return entry.preview;
        case Qt::UserRole:
            return isDefault(entry.documentTemplate);
        case isDimmedRole:
            return dimmed.contains(entry.documentTemplate);
        case isUserTemplateRole:
            return entry.documentTemplate.kind == DocumentTemplate::Kind::user;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // The view consults these flags before it opens an editor or starts a drag, so a template
        // of another kind gets neither.
        if (entries[index.row()].documentTemplate.kind == DocumentTemplate::Kind::user)
            flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // An edit becomes a request: the typed name goes through renameRequested to
        // performItemCommand and the entry stays as it is. That is why the answer is false even
        // for a name that was passed on. If the library refuses the name, the card still shows the
        // old one.
        if (role != Qt::EditRole || !index.isValid() || !renameRequested)
            return false;
        // The title changes when the list is loaded again.
        renameRequested(entries[index.row()].documentTemplate, trimSpacesAndTabs(value.toString()));
        return false;
    }

    QStringList mimeTypes() const override { return { QStringLiteral("text/uri-list") }; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // One template of another kind cancels the whole drag, since Qt starts none when it gets
        // null here. User templates without a file URL are skipped, and if no URL is left the
        // answer is null as well. The caller takes ownership of the returned object.
        QList<QUrl> urls;
        for (const QModelIndex& index : indexes) {
            if (!index.isValid() || index.row() >= entries.size())
                return nullptr;
            const DocumentTemplate& documentTemplate = entries[index.row()].documentTemplate;
            if (documentTemplate.kind != DocumentTemplate::Kind::user)
                return nullptr;
            if (const auto url = DocumentTemplateLibrary::shared().fileURL(documentTemplate))
                urls.append(*url);
        }
        if (urls.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    void removeEntry(int offset)
    {
        // The begin call has to come before the list changes and the end call after it, so that
        // the view can shift its selection and its stored indexes along with the rows. Changing
        // entries without this pair would leave them pointing at the wrong cards. insertEntry
        // follows the same rule.
        beginRemoveRows({}, offset, offset);
        entries.removeAt(offset);
        endRemoveRows();
    }
    void insertEntry(int offset, const Entry& entry)
    {
        beginInsertRows({}, offset, offset);
        entries.insert(offset, entry);
        endInsertRows();
    }

    void notifyAllChanged()
    {
        // Sent without a list of roles, which means that all may have changed. This is needed
        // because data() works out the default and dimmed flags at each call, so they can change
        // while the entries do not. An empty list is left out, as it has no last row to name.
        if (!entries.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(entries.size()) - 1));
    }
};

// MARK: The cards

class TemplateCardDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont titleFont(bool bold)
    {
        QFont font = QApplication::font();
        font.setBold(bold);
        return font;
    }
    static QFont badgeFont()
    {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
    }
    static QSize cardSize()
    {
        const int title = QFontMetrics(titleFont(true)).height() + 8;
        const int badge = QFontMetrics(badgeFont()).height();
        return { int(DocumentTemplatesVC::previewWidth) + 2 * cardInset,
            cardInset + int(DocumentTemplatesVC::previewHeight) + 12 + title + 2 + badge + cardInset };
    }
    static QRect previewRect(const QRect& card)
    {
        return { card.left() + cardInset, card.top() + cardInset, int(DocumentTemplatesVC::previewWidth),
            int(DocumentTemplatesVC::previewHeight) };
    }
    static QRect titleRect(const QRect& card, const QString& title, bool bold)
    {
        // Used both for painting and for the double-click test, so the two agree on where the
        // title is. A title 60 wide gets a box of 72; paint takes 4 off each side, which leaves 64
        // for the text. A long title stops at the preview's width and is elided. QRect::bottom()
        // is the last row inside the rectangle, hence the extra 1 before the gap of 12.
        const QRect preview = previewRect(card);
        const QFontMetrics metrics(titleFont(bold));
        // A little slack: the painter may measure the text a pixel wider.
        const int width = std::min(metrics.horizontalAdvance(title) + 12, preview.width());
        return { preview.center().x() - width / 2, preview.bottom() + 1 + 12, width, metrics.height() + 8 };
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cardSize(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Holds until the restore at the end, so the preview, the border, the title and the badge
        // all fade together.
        if (index.data(isDimmedRole).toBool())
            painter->setOpacity(0.5);
        const bool selected = option.state & QStyle::State_Selected;
        const bool bold = index.data(Qt::UserRole).toBool();
        const QPalette& colors = option.palette;
        const QRect preview = previewRect(option.rect);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(preview), 8, 8);
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        if (!image.isNull()) {
            // The inner save limits the rounded clip to the image. Left in force, it would also
            // cut the title and the badge, which lie outside the preview. A null image leaves an
            // empty frame.
            painter->save();
            painter->setClipPath(rounded);
            painter->drawImage(QRectF(preview), image);
            painter->restore();
        }
        const double borderWidth = selected ? 3 : 1;
        painter->setPen(
            QPen(selected ? colors.color(QPalette::Highlight) : colors.color(QPalette::Mid), borderWidth));
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the rectangle shrinks by half the pen's width on each
        // side: 1.5 for the selected border of 3. The outer edge of the border then lies on the
        // preview's edge in both states.
        painter->drawRoundedRect(
            QRectF(preview).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), 8,
            8);

        const QString name = index.data(Qt::DisplayRole).toString();
        const QRect title = titleRect(option.rect, name, bold);
        const bool editing = option.state & QStyle::State_Editing;
        // While a name is being edited, the field stands in this place, and a title drawn as well
        // would show around it.
        if (!editing) {
            if (selected) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(colors.color(QPalette::Highlight));
                painter->drawRoundedRect(QRectF(title), 4, 4);
            }
            painter->setFont(titleFont(bold));
            painter->setPen(selected ? QColor(Qt::white) : colors.color(QPalette::Text));
            const QRect text = title.adjusted(4, 4, -4, -4);
            painter->drawText(text, Qt::AlignCenter,
                QFontMetrics(titleFont(bold)).elidedText(name, Qt::ElideRight, text.width()));
        }
        if (bold) {
            painter->setFont(badgeFont());
            painter->setPen(colors.color(QPalette::PlaceholderText));
            // The offset of 1 + 2 below the title matches the gap that cardSize counts. A change
            // in one has to be made in the other, or the badge leaves its card.
            painter->drawText(QRect(preview.left(), title.bottom() + 1 + 2, preview.width(),
                                  QFontMetrics(badgeFont()).height()),
                Qt::AlignCenter, QStringLiteral("Default for new documents"));
        }
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* field = new QLineEdit(parent);
        // commitRenaming finds open editors by this object name. The current title gets into the
        // field through the inherited setEditorData, which reads the model's edit role.
        field->setObjectName(QStringLiteral("titleRenamingField"));
        field->setAlignment(Qt::AlignCenter);
        return field;
    }

    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The terms 16 - 4 come to 12, the gap that titleRect uses, so the field opens at the
        // height of the title it replaces. It takes the whole width of the preview, however short
        // the name is.
        const QRect preview = previewRect(option.rect);
        editor->setGeometry(
            preview.left(), preview.bottom() + 1 + 16 - 4, preview.width(), editor->sizeHint().height());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The cast relies on createEditor, which makes a QLineEdit for every index. The model's
        // false answer is ignored, because the new title arrives with a later load.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
};

// Refuses drops from inside the application and of anything but one
// template or theme file.
class TemplatesListView final : public QListView {
public:
    std::function<void(const QString&)> fileDropped;
    using QListView::QListView;

protected:
    static bool offersTemplateFile(const QDropEvent* event)
    {
        // A drag has a source widget when it began in this application, which rules out the
        // browser's own cards. One suitable file among several is enough at this stage; dropEvent
        // does the counting.
        if (event->source() || !event->mimeData()->hasUrls())
            return false;
        const QList<QUrl> urls = event->mimeData()->urls();
        return std::any_of(urls.begin(), urls.end(), isTemplateOrThemeFile);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (offersTemplateFile(event)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
    }
    void dropEvent(QDropEvent* event) override
    {
        // Files of other types are passed over and not counted. A template dropped together with a
        // picture is imported, while two templates make a list of 2 and are refused as a whole.
        QList<QUrl> urls;
        if (offersTemplateFile(event)) {
            for (const QUrl& url : event->mimeData()->urls())
                if (isTemplateOrThemeFile(url))
                    urls.append(url);
        }
        if (urls.size() != 1) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (fileDropped)
            fileDropped(urls.first().toLocalFile());
    }
    void startDrag(Qt::DropActions) override
    {
        // Only user templates leave, and only as copies.
        const QModelIndexList indexes = selectedIndexes();
        for (const QModelIndex& index : indexes)
            if (!index.data(isUserTemplateRole).toBool())
                return;
        QListView::startDrag(Qt::CopyAction);
    }
};

// MARK: The browser

DocumentTemplatesVC::Difference DocumentTemplatesVC::difference(
    const QList<DocumentTemplate>& from, const QList<DocumentTemplate>& to)
{
    // The longest common subsequence, by a table of suffix lengths.
    const qsizetype n = from.size();
    // common[i][j] is the length of the longest common subsequence of from starting at i and to
    // starting at j. The extra row and column stay 0 and stand for an empty rest, so the lookups
    // at i + 1 and j + 1 stay inside the table. It is filled from the end because each cell needs
    // those later cells.
    const qsizetype m = to.size();
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[size_t(i)][size_t(j)] = from[i] == to[j]
                ? common[size_t(i + 1)][size_t(j + 1)] + 1
                : std::max(common[size_t(i + 1)][size_t(j)], common[size_t(i)][size_t(j + 1)]);
    Difference result;
    qsizetype i = 0;
    qsizetype j = 0;
    // Walks both lists from the front and takes the step that keeps the longer common rest; on a
    // tie the insertion comes first. From A, B, C to B, D, C, dropping A keeps a rest of 2 against
    // 1, so 0 is a removal; B matches, D becomes insertion 1, and C matches. An entry that only
    // changed its place can come out as one removal and one insertion.
    while (i < n || j < m) {
        if (i < n && j < m && from[i] == to[j]) {
            ++i;
            ++j;
        } else if (j < m
            && (i == n || common[size_t(i)][size_t(j + 1)] >= common[size_t(i + 1)][size_t(j)])) {
            result.insertions.append(int(j++));
        } else {
            // Prepending puts the removals in falling order, so taking one row out does not shift
            // the offsets still to come. They count in the old list, while the insertions count in
            // the new list and rise. Callers therefore have to apply all removals before the first
            // insertion.
            result.removals.prepend(int(i++));
        }
    }
    return result;
}

DocumentTemplatesVC::DocumentTemplatesVC(Mode mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(std::move(mode))
    , m_loadQueue(std::make_unique<QThreadPool>())
{
    setObjectName(QStringLiteral("DocumentTemplatesVC"));
    // One thread keeps the operations in the order in which they were queued, so a load queued
    // after a rename lists the new name, and two changes to the library from this view do not
    // overlap.
    m_loadQueue->setMaxThreadCount(1);

    m_model = new TemplatesListModel;
    m_model->setParent(this);
    m_model->renameRequested = [this](const DocumentTemplate& documentTemplate, const QString& name) {
        performItemCommand({ ItemCommand::Kind::renameTemplate, documentTemplate, name });
    };
    auto* view = new TemplatesListView(this);
    view->fileDropped = [this](const QString& path) { importDroppedFile(path); };
    m_collectionView = view;
    m_collectionView->setObjectName(QStringLiteral("templateCollection"));
    m_collectionView->setViewMode(QListView::IconMode);
    m_collectionView->setMovement(QListView::Static);
    m_collectionView->setResizeMode(QListView::Adjust);
    m_collectionView->setUniformItemSizes(true);
    m_collectionView->setGridSize(TemplateCardDelegate::cardSize());
    m_collectionView->setSpacing(0);
    m_collectionView->setItemDelegate(new TemplateCardDelegate(m_collectionView));
    m_collectionView->setModel(m_model);
    m_collectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    // No click or key opens an editor by itself. Renaming starts in beginRenaming, which checks
    // the kind of the template first.
    m_collectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_collectionView->setDragEnabled(true);
    m_collectionView->setAcceptDrops(true);
    m_collectionView->viewport()->setAcceptDrops(true);
    m_collectionView->setDragDropMode(QAbstractItemView::DragDrop);
    m_collectionView->setDefaultDropAction(Qt::CopyAction);
    m_collectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_collectionView->setBackgroundRole(QPalette::Window);
    const QSize card = TemplateCardDelegate::cardSize();
    m_collectionView->setMinimumSize(
        3 * card.width() + 2 * cardInset + 24, int(2.5 * card.height()) + 2 * cardInset);

    // Connected after setModel, because setModel gives the view a new selection model; a
    // connection made earlier would listen to the old one.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateMakeDefaultButton();
        if (const auto row = selectedRow())
            m_collectionView->scrollTo(m_model->index(*row));
    });
    connect(m_collectionView, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        selectRow(index.row());
        if (isChoosing()) {
            chooseSelectedTemplate();
            return;
        }
        // A double click on a user template's title renames it.
        const QPoint at = m_collectionView->viewport()->mapFromGlobal(QCursor::pos());
        // The signal carries just the index, so the cursor's position has to tell whether the
        // title was hit. titleRect gets the same name and weight as in paint, and the area tested
        // is the title as drawn. A double click elsewhere on the card leaves it selected and does
        // no more.
        const QRect title = TemplateCardDelegate::titleRect(
            m_collectionView->visualRect(index), index.data().toString(), index.data(Qt::UserRole).toBool());
        if (title.contains(at))
            beginRenaming(index.row());
    });
    connect(m_collectionView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_collectionView->indexAt(at);
        if (!index.isValid())
            return;
        QMenu* menu = makeCardMenu(index.row());
        // popup returns at once, so the menu cannot be deleted here. It is made anew for each
        // request and goes when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_collectionView->viewport()->mapToGlobal(at));
    });

    m_makeDefaultButton = new QPushButton(QStringLiteral("Set as Default"), this);
    m_makeDefaultButton->setObjectName(QStringLiteral("makeDefaultButton"));
    m_makeDefaultButton->setAutoDefault(false);
    connect(m_makeDefaultButton, &QPushButton::clicked, this, [this] { makeSelectedTemplateDefault(); });

    auto* spinner = new QProgressBar(this);
    // An equal minimum and maximum of 0 turn the bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    spinner->hide();
    m_loadingProgress = spinner;

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_makeDefaultButton);
    buttons->addStretch(1);
    buttons->addWidget(spinner);
    // The mode decides the closing buttons. When choosing, the action button is the dialog's
    // default, so Return picks the selected template; otherwise a single Done button closes the
    // browser.
    if (const auto* choosing = std::get_if<ForChoosingTemplate>(&m_mode)) {
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, [this] { dismissBrowser(); });
        m_actionButton = new QPushButton(choosing->actionName, this);
        m_actionButton->setObjectName(QStringLiteral("actionButton"));
        m_actionButton->setDefault(true);
        connect(m_actionButton, &QPushButton::clicked, this, [this] { chooseSelectedTemplate(); });
        buttons->addWidget(cancel);
        buttons->addWidget(m_actionButton);
    } else {
        auto* done = new QPushButton(QStringLiteral("Done"), this);
        done->setObjectName(QStringLiteral("doneButton"));
        done->setAutoDefault(false);
        connect(done, &QPushButton::clicked, this, [this] { dismissBrowser(); });
        buttons->addWidget(done);
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(12);
    root->addWidget(m_collectionView, 1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    bar->addLayout(buttons);
    root->addLayout(bar);
    updateMakeDefaultButton();
}

DocumentTemplatesVC::~DocumentTemplatesVC()
{
    // Dropped first, so that a preference change can no longer call into a view that is being
    // destroyed.
    m_subs.clear();
    // Workers only post back: waiting for them cannot block them.
    ++*m_cancelGeneration;
    // The jobs capture this, so the pool has to be idle before the members go. Closures already
    // posted to this object are discarded by Qt when it is destroyed.
    m_loadQueue->waitForDone();
}

const QList<DocumentTemplatesVC::TemplateWithPreview>& DocumentTemplatesVC::templatesWithPreviews() const
{
    return m_model->entries;
}

std::optional<int> DocumentTemplatesVC::selectedRow() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.size() != 1 || selected.first().row() >= m_model->entries.size())
        return std::nullopt;
    return selected.first().row();
}

DocumentTemplate DocumentTemplatesVC::selectedTemplate() const
{
    // With no selection the default template stands in, so revealInFinder and its menu check have
    // a template to ask about even then.
    if (const auto row = selectedRow())
        return m_model->entries[*row].documentTemplate;
    return DocumentTemplateLibrary::shared().defaultTemplate();
}

void DocumentTemplatesVC::updateMakeDefaultButton()
{
    const auto row = selectedRow();
    m_makeDefaultButton->setEnabled(row && !isDefault(m_model->entries[*row].documentTemplate));
}

void DocumentTemplatesVC::updateDefaultBadges()
{
    updateMakeDefaultButton();
    m_model->notifyAllChanged();
}

void DocumentTemplatesVC::selectRow(std::optional<int> row)
{
    QItemSelectionModel* selection = m_collectionView->selectionModel();
    // No row and a row out of range both clear the selection, so callers may pass a row that was
    // worked out before the list changed.
    if (!row || *row < 0 || *row >= m_model->entries.size()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(*row);
    selection->select(index, QItemSelectionModel::ClearAndSelect);
    // Makes the card the starting point for the arrow keys. NoUpdate leaves the selection as the
    // line above set it.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_collectionView->scrollTo(index);
}

void DocumentTemplatesVC::chooseSelectedTemplate()
{
    const auto* choosing = std::get_if<ForChoosingTemplate>(&m_mode);
    const auto row = selectedRow();
    if (!choosing || !row)
        return;
    // The sheet closes after the action has returned normally. If the action throws, the error is
    // shown and the chooser stays open, so that another template can be tried.
    try {
        if (choosing->action)
            choosing->action(m_model->entries[*row].documentTemplate);
    } catch (const std::exception& error) {
        AppPrompts::current().presentError(
            Error(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(error)), nullptr);
        return;
    }
    dismissBrowser();
}

void DocumentTemplatesVC::makeSelectedTemplateDefault()
{
    // Nothing is redrawn here. The watch set up in showEvent refreshes the button and the badges
    // when the preference changes.
    if (const auto row = selectedRow())
        DocumentTemplateLibrary::shared().setDefaultTemplate(m_model->entries[*row].documentTemplate);
}

void DocumentTemplatesVC::dismissBrowser()
{
    // The browser does not know in advance what it sits in. It closes a dialog or its own window
    // controller, and inside any other window it does nothing.
    QWidget* host = window();
    if (auto* sheet = qobject_cast<QDialog*>(host))
        sheet->reject();
    else if (qobject_cast<DocumentTemplatesWindowController*>(host))
        host->close();
}

void DocumentTemplatesVC::reportError(const Error& error)
{
    AppPrompts::current().presentError(error, window());
}

void DocumentTemplatesVC::showLoading()
{
    m_loadingProgress->show();
    // The view takes ownership of the effect and deletes it when hideLoading sets null, so each
    // loading phase needs a new one.
    auto* dimming = new QGraphicsOpacityEffect(m_collectionView);
    dimming->setOpacity(0.2);
    m_collectionView->setGraphicsEffect(dimming);
}

void DocumentTemplatesVC::hideLoading()
{
    m_loadingProgress->hide();
    m_collectionView->setGraphicsEffect(nullptr);
}

void DocumentTemplatesVC::queueOperation(
    std::function<std::function<void()>(const ViewWent&)> body, WhenViewGoes whenViewGoes)
{
    // Counts the operations that have not finished on the main thread. The first one shows the
    // indicator and the last one hides it, so overlapping operations cause no flicker. The counter
    // has no lock: it is changed here and in the posted closure, and both have to run on the main
    // thread.
    if (m_pendingOperations++ == 0)
        showLoading();
    // The number at the time of queueing marks the operation as belonging to this showing of the
    // view. If it was 3 and the view is hidden, the counter goes to 4 and viewWent answers true
    // from then on, even when the view is shown again, because the counter only rises.
    const int generation = m_cancelGeneration->load();
    m_loadQueue->start([this, body = std::move(body), whenViewGoes, generation, cancel = m_cancelGeneration] {
        const ViewWent viewWent = [generation, cancel] { return cancel->load() != generation; };
        // Operations that had not started when the view went do nothing,
        // but for the person's own changes.
        std::function<void()> then = !viewWent() || whenViewGoes == WhenViewGoes::stillChange
            ? body(viewWent)
            : std::function<void()>();
        // The main thread's half runs after the worker's, in order; a view
        // that went shows nothing more.
        QMetaObject::invokeMethod(
            this,
            [this, then = std::move(then), viewWent] {
                // Runs for a skipped operation too; without that the count would not return to 0
                // and the indicator would stay.
                if (--m_pendingOperations == 0)
                    hideLoading();
                // Asked a second time, since the view can go between the end of the worker's half
                // and this call.
                if (then && !viewWent())
                    then();
            },
            Qt::QueuedConnection);
    });
}

void DocumentTemplatesVC::reloadTemplates(std::function<void()> then)
{
    const auto load = [this, then = std::move(then)](const ViewWent& viewWent) -> std::function<void()> {
        QList<TemplateWithPreview> loaded = loadTemplatesWithPreviews(viewWent);
        // Built on the worker but run on the main thread, where the model may be changed. The
        // follow-up runs after the new list is in place, so it can select a template that was not
        // there before.
        return [this, loaded = std::move(loaded), then] {
            applyTemplates(loaded);
            if (then)
                then();
        };
    };
    queueOperation(load, WhenViewGoes::cancel);
}

QList<DocumentTemplatesVC::TemplateWithPreview> DocumentTemplatesVC::loadTemplatesWithPreviews(
    const std::function<bool()>& stop)
{
    QList<TemplateWithPreview> result;
    const DocumentTemplateLibrary& library = DocumentTemplateLibrary::shared();
    const Colors::BackgroundColorMode background = textBackgroundColorMode();
    for (const DocumentTemplate& documentTemplate : library.allTemplates()) {
        // Asked once before each template, so stopping waits for one preview at most. The list is
        // then incomplete, but queueOperation does not run the closure that would apply it,
        // because its own test of viewWent fails as well.
        if (stop && stop())
            break;
        // The try block covers a single template, so a document that cannot be loaded or drawn
        // costs its own card and not the rest of the list.
        try {
            result.append({ documentTemplate,
                renderDocumentPreview(library.loadTemplateDocument(documentTemplate),
                    Size { previewWidth, previewHeight }, 0.5, 2.0, background,
                    PreviewFraming::templateView) });
        } catch (const std::exception& error) {
            // Left out without a message to the user.
            logMessage(QStringLiteral("template left out of the browser: ") + documentTemplate.name
                + QStringLiteral(": ") + localizedDescriptionOf(error));
        }
    }
    return result;
}

void DocumentTemplatesVC::applyTemplates(QList<TemplateWithPreview> templates)
{
    QList<DocumentTemplate> before;
    for (const TemplateWithPreview& entry : std::as_const(m_model->entries))
        before.append(entry.documentTemplate);
    QList<DocumentTemplate> after;
    for (const TemplateWithPreview& entry : std::as_const(templates))
        after.append(entry.documentTemplate);
    // Applies the differences instead of resetting the model, since a reset would drop the
    // selection and move the list away from where the user had scrolled.
    const Difference changes = difference(before, after);
    for (int offset : changes.removals) {
        m_model->removeEntry(offset);
    }
    // Entries in both lists keep what their cards show.
    for (int offset : changes.insertions) {
        // The offset serves twice: it is the entry's place in the new list and, with the removals
        // done and the earlier insertions in place, also its row in the model.
        m_model->insertEntry(offset, templates[offset]);
    }
    m_model->dimmed.removeIf([&after](const DocumentTemplate& t) { return !after.contains(t); });
    updateMakeDefaultButton();
}

void DocumentTemplatesVC::selectTemplate(
    const DocumentTemplate& documentTemplate, std::function<void(int)> then)
{
    // The probe has an empty preview, so this search depends on entries being compared by their
    // template and not by their image. beginRenaming and requestDelete are reached from the card
    // menu through the same kind of lookup.
    const qsizetype row = m_model->entries.indexOf(TemplateWithPreview { documentTemplate, {} });
    if (row < 0)
        return;
    // The selection waits for the next turn of the event loop, and the row is looked up again
    // then, because the list may have changed in between. If the template has gone by that time,
    // nothing is selected and the follow-up is not called. Destroying the view cancels the timer.
    QTimer::singleShot(0, this, [this, documentTemplate, then = std::move(then)] {
        const qsizetype at = m_model->entries.indexOf(TemplateWithPreview { documentTemplate, {} });
        if (at < 0)
            return;
        selectRow(int(at));
        if (then)
            then(int(at));
    });
}

void DocumentTemplatesVC::beginRenaming(int row)
{
    // Guards against a row that is out of range and against a template of another kind, so callers
    // such as the double click need no test of their own.
    if (row < 0 || row >= m_model->entries.size()
        || m_model->entries[row].documentTemplate.kind != DocumentTemplate::Kind::user)
        return;
    m_collectionView->setFocus();
    m_collectionView->edit(m_model->index(row));
}

void DocumentTemplatesVC::commitRenaming()
{
    QAbstractItemDelegate* delegate = m_collectionView->itemDelegate();
    // Editors are direct children of the viewport. This ends a rename from code as if the field
    // had lost the focus, so a half-typed name is handed on and not lost.
    const auto fields = m_collectionView->viewport()->findChildren<QLineEdit*>(
        QStringLiteral("titleRenamingField"), Qt::FindDirectChildrenOnly);
    for (QLineEdit* field : fields) {
        // A closed editor is hidden until it is deleted.
        if (!field->isVisible())
            continue;
        // What the delegate does when its editor loses the focus.
        Q_EMIT delegate->commitData(field);
        // Comes after commitData, which makes the view read the field through setModelData;
        // closing first would release the editor before its text was taken.
        Q_EMIT delegate->closeEditor(field, QAbstractItemDelegate::NoHint);
    }
}

void DocumentTemplatesVC::requestDelete(int row)
{
    if (row < 0 || row >= m_model->entries.size())
        return;
    // A copy and not a reference, because the queued deletion outlives this call and the entries
    // may be replaced in the meantime.
    const DocumentTemplate documentTemplate = m_model->entries[row].documentTemplate;
    // A template that may not go is refused before anyone is asked to confirm.
    if (const std::optional<InputError> refusal
        = DocumentTemplateLibrary::shared().deletionRefusal(documentTemplate)) {
        if (window() && window()->isVisible())
            reportError(
                Error(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(*refusal)));
        return;
    }
    if (!m_model->dimmed.contains(documentTemplate))
        m_model->dimmed.append(documentTemplate);
    m_model->notifyAllChanged();
    performItemCommand({ ItemCommand::Kind::deleteTemplate, documentTemplate, {} });
}

void DocumentTemplatesVC::performItemCommand(const ItemCommand& command)
{
    // Without a visible window there is nothing to attach the question or an error to, so the
    // command is dropped. This holds for a rename from a closing editor as well as for the card
    // menu.
    if (!window() || !window()->isVisible())
        return;
    DocumentTemplateLibrary& library = DocumentTemplateLibrary::shared();
    const DocumentTemplate documentTemplate = command.documentTemplate;
    switch (command.kind) {
    case ItemCommand::Kind::setAsDefault:
        library.setDefaultTemplate(documentTemplate);
        return;
    case ItemCommand::Kind::deleteTemplate: {
        const int answer = AppPrompts::current().runAlert(
            { AlertRequest::Style::warning,
                QStringLiteral("Move template “") + documentTemplate.name + QStringLiteral("” to Trash?"),
                QStringLiteral("To recover the template, drag it back from your Trash into this window."),
                { QStringLiteral("Move to Trash"), QStringLiteral("Cancel") } },
            window());
        // The answer is the position of the button in the request: 0 is "Move to Trash" and 1 is
        // "Cancel". Anything but 0 leaves the template alone, as does a template that is not the
        // user's.
        if (answer != 0 || documentTemplate.kind != DocumentTemplate::Kind::user)
            return;
        // Noted before the card goes, because removing the row also removes its selection. With
        // nothing selected, the first row is used.
        const int noted = selectedRow().value_or(0);
        queueOperation([this, documentTemplate, noted](const ViewWent& viewWent) -> std::function<void()> {
            // The worker shows no alert itself. It keeps the error as a value for the closure,
            // which reports it on the main thread. The list is loaded after a failure too, so the
            // cards match what the library holds in either case.
            std::optional<Error> failure;
            try {
                DocumentTemplateLibrary::shared().deleteTemplate(documentTemplate);
            } catch (const std::exception& error) {
                failure = Error(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(error));
            }
            QList<TemplateWithPreview> loaded = loadTemplatesWithPreviews(viewWent);
            return [this, loaded = std::move(loaded), failure, documentTemplate, noted] {
                applyTemplates(loaded);
                if (failure) {
                    // After a failed deletion the template itself is selected again and the noted
                    // row is not used.
                    selectTemplate(documentTemplate, {});
                    reportError(*failure);
                    return;
                }
                const int count = int(m_model->entries.size());
                QTimer::singleShot(0, this, [this, noted, count] {
                    // Selects the card that moved into the gap, or the new last one. With five
                    // templates, deleting row 1 gives min(1, 3) = 1, and deleting row 4 gives
                    // min(4, 3) = 3. An empty list clears the selection.
                    selectRow(count == 0 ? std::nullopt : std::optional<int>(std::min(noted, count - 1)));
                });
            };
        });
        return;
    }
    case ItemCommand::Kind::renameTemplate: {
        if (documentTemplate.kind != DocumentTemplate::Kind::user)
            return;
        const QString newName = command.newName;
        queueOperation([this, documentTemplate, newName](const ViewWent& viewWent) -> std::function<void()> {
            std::optional<Error> failure;
            // Starts out as the old template, so that after a failed rename the closure selects
            // the unchanged card.
            DocumentTemplate renamed = documentTemplate;
            try {
                renamed = DocumentTemplateLibrary::shared().renameTemplate(documentTemplate, newName);
            } catch (const std::exception& error) {
                failure = Error(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(error));
            }
            // Once the view has gone, the closure below does not run and cannot report the error,
            // so the log is the one place left for it.
            if (failure && viewWent())
                logMessage(QStringLiteral("template not renamed after its browser went: ")
                    + failure->localizedDescription());
            QList<TemplateWithPreview> loaded = loadTemplatesWithPreviews(viewWent);
            return [this, loaded = std::move(loaded), failure, renamed] {
                applyTemplates(loaded);
                selectTemplate(renamed, {});
                if (failure)
                    reportError(*failure);
            };
        });
        return;
    }
    }
}

void DocumentTemplatesVC::importDroppedFile(const QString& path)
{
    queueOperation([this, path](const ViewWent& viewWent) -> std::function<void()> {
        try {
            const DocumentTemplate added
                = DocumentTemplateLibrary::shared().importTemplate(QUrl::fromLocalFile(path));
            QList<TemplateWithPreview> loaded = loadTemplatesWithPreviews(viewWent);
            return [this, loaded = std::move(loaded), added] {
                applyTemplates(loaded);
                selectTemplate(added, {});
            };
        } catch (const std::exception& error) {
            // A failed import skips the new load, so the cards and the selection stay as they were
            // and just the error is shown.
            const Error failure(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(error));
            return [this, failure] { reportError(failure); };
        }
    });
}

void DocumentTemplatesVC::deleteBackward()
{
    const auto row = selectedRow();
    // For a template of another kind the key does nothing at all, whereas requestDelete would ask
    // the library and could show a refusal.
    if (row && m_model->entries[*row].documentTemplate.kind == DocumentTemplate::Kind::user)
        requestDelete(*row);
}

void DocumentTemplatesVC::revealInFinder()
{
    // A template without a file URL has nothing to show in the file manager, and the call ends
    // silently.
    if (const auto url = DocumentTemplateLibrary::shared().fileURL(selectedTemplate()))
        RevealInFileManager::desktop().reveal({ url->toLocalFile() });
}

std::shared_ptr<SelectorTarget> DocumentTemplatesVC::commands()
{
    if (m_commands)
        return m_commands;
    m_commands = std::make_shared<SelectorTarget>();
    // The target is shared and may outlive the view. The weak pointer then turns the command into
    // nothing and disables its menu item. The item is enabled on the same condition that
    // revealInFinder tests, a file URL for the selected template.
    const QPointer<DocumentTemplatesVC> self(this);
    m_commands->add(QStringLiteral("qv_revealInFinder:"),
        { [self](QObject*) {
             if (self)
                 self->revealInFinder();
         },
            [self](ValidatedMenuItem&) {
                return self
                    && DocumentTemplateLibrary::shared().fileURL(self->selectedTemplate()).has_value();
            } });
    return m_commands;
}

QMenu* DocumentTemplatesVC::makeCardMenu(int row)
{
    auto* menu = new QMenu(this);
    if (row < 0 || row >= m_model->entries.size())
        return menu;
    // The actions capture the template and not the row, because the list can be loaded again while
    // the menu is open. Rename and Move to Trash look up the current row when triggered and do
    // nothing if the template has gone. Making it the default needs no row.
    const DocumentTemplate documentTemplate = m_model->entries[row].documentTemplate;
    const bool user = documentTemplate.kind == DocumentTemplate::Kind::user;
    QAction* makeDefault = menu->addAction(QStringLiteral("Make Default"));
    makeDefault->setEnabled(!isDefault(documentTemplate));
    connect(makeDefault, &QAction::triggered, this, [this, documentTemplate] {
        performItemCommand({ ItemCommand::Kind::setAsDefault, documentTemplate, {} });
    });
    QAction* rename = menu->addAction(QStringLiteral("Rename"));
    rename->setEnabled(user);
    connect(rename, &QAction::triggered, this, [this, documentTemplate] {
        const qsizetype at = m_model->entries.indexOf(TemplateWithPreview { documentTemplate, {} });
        if (at >= 0)
            beginRenaming(int(at));
    });
    menu->addSeparator();
    QAction* trash = menu->addAction(QStringLiteral("Move to Trash"));
    trash->setEnabled(user);
    connect(trash, &QAction::triggered, this, [this, documentTemplate] {
        const qsizetype at = m_model->entries.indexOf(TemplateWithPreview { documentTemplate, {} });
        if (at >= 0)
            requestDelete(int(at));
    });
    return menu;
}

void DocumentTemplatesVC::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismissBrowser();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteBackward();
        return;
    default:
        // The base class ignores the key, so it travels on to the parent, where a dialog can use
        // Return for its default button.
        QWidget::keyPressEvent(event);
    }
}

void DocumentTemplatesVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window
    // returns. The list is still loaded then, and a new load would lose the selection.
    if (event->spontaneous())
        return;
    m_collectionView->selectionModel()->clearSelection();
    // Choosing starts with the default template selected, so the action button has something to
    // act on. This has to wait for the load, because on the first showing the model is still
    // empty.
    reloadTemplates([this] {
        if (isChoosing())
            selectTemplate(DocumentTemplateLibrary::shared().defaultTemplate(), {});
    });
    Preferences& preferences = Preferences::instance();
    // Clearing first keeps repeated showings from piling up subscriptions, which would refresh the
    // badges several times for one change.
    m_subs.clear();
    m_subs.push_back(
        preferences.watch(preferences.defaultDocumentTemplatePreference()).subscribe([this](const QString&) {
            updateDefaultBadges();
        }));
}

void DocumentTemplatesVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window does not count as going, so a load in progress carries on.
    if (event->spontaneous())
        return;
    // Has to come before the wait: a running load sees the new number and stops early, where
    // otherwise the main thread would be held up until all previews were drawn. Closures already
    // posted still run later, but they just lower the count of pending operations.
    ++*m_cancelGeneration;
    // Nothing is left working for a view that went: a running load stops at
    // its next template, and a change the person asked for is made now.
    m_loadQueue->waitForDone();
}

} // namespace vellumark
