/*
 * Shows one of three lists in a scrolled grid and opens or otherwise acts on the selected entry. A
 * mode change, a show or a change notice runs the reload function of the current mode, which
 * collects the things to show and hands them to reload. That function keeps m_items and
 * m_itemViews matched index for index and carries the selection over; the actions then read
 * m_items at m_selected. All cells share one rendering pool and one preview cache, and the
 * destructor drains the pool before the members go. Change notices are subscribed to on show and
 * dropped on hide.
 */
#include "VellumarkApp/welcome/WelcomeViewController.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/files/DocumentFileIO.h"
#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/document/ExampleDocuments.h"
#include "VellumarkApp/document/TimelineDocumentController.h"

#include <QvAppKitExtensions/declarative/FlowLayout.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/notifications/NotificationCenter.h>
#include <ReZerere/logging/Log.h>

#include <QCoreApplication>
#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// The texts that differ by mode. An empty secondary text means that the mode has no second action.
struct ModeTexts {
    QString segment;
    QString primary;
    QString secondary;
};

ModeTexts textsFor(WelcomeViewController::Mode mode)
{
    switch (mode) {
    case WelcomeViewController::Mode::recents:
        return { QStringLiteral("Recents"), QStringLiteral("Open"), QString() };
    case WelcomeViewController::Mode::examples:
        return { QStringLiteral("Examples"), QStringLiteral("Open"), QStringLiteral("More Examples…") };
    case WelcomeViewController::Mode::templates:
        return { QStringLiteral("Templates"), QStringLiteral("Create"), QStringLiteral("Make Default") };
    }
    return {};
}

bool openInDesktopBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// One opener for the whole process, shared by all views. It is returned by reference so that
// setURLOpener can replace it in place.
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener = &openInDesktopBrowser;
    return opener;
}

constexpr int interItemSpacing = 2;
constexpr int sectionInset = 16;

} // namespace

// The range is checked before the cast: 2 gives a mode, while -1 and 3 give none.
std::optional<WelcomeViewController::Mode> WelcomeViewController::modeFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return Mode(rawValue);
}

// An empty function restores the desktop browser, so the stored opener can be called without a
// test.
void WelcomeViewController::setURLOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = opener ? std::move(opener) : &openInDesktopBrowser;
}

WelcomeViewController::WelcomeViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomeViewController"));
    auto pool = std::make_shared<QThreadPool>();
    // A single thread renders the previews one after another.
    pool->setMaxThreadCount(1);
    // The context holds shared pointers, so the copy given to each item refers to the same pool
    // and the same cache.
    m_context = {
        std::move(pool),
        std::make_shared<QHash<PreviewCollectionItem::ThingToPreview, PreviewCollectionItem::PreviewInfo>>()
    };

    // Created without a parent because the scroll area takes ownership in setWidget.
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("previewGrid"));
    m_grid->installEventFilter(this);
    m_flow = new FlowLayout(interItemSpacing, false, m_grid);
    m_flow->setContentsMargins(sectionInset, 0, sectionInset, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidget(m_grid);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setFrameShape(QFrame::NoFrame);

    m_noRecentsMessage = new QLabel(QStringLiteral("No Recent Documents"), this);
    QFont bold = m_noRecentsMessage->font();
    bold.setBold(true);
    m_noRecentsMessage->setFont(bold);
    m_noRecentsMessage->setForegroundRole(QPalette::PlaceholderText);
    m_noRecentsMessage->setAlignment(Qt::AlignCenter);
    m_noRecentsMessage->hide();

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setAutoFillBackground(true);
    m_bottomBar->setBackgroundRole(QPalette::Window);
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(8, 8, 8, 8);
    // The text is a placeholder that updateActionButtons replaces at the end of the constructor.
    m_primary = new QPushButton(QStringLiteral("X"), m_bottomBar);
    m_primary->setObjectName(QStringLiteral("primaryActionButton"));
    m_secondary = new QPushButton(QStringLiteral("X"), m_bottomBar);
    m_secondary->setObjectName(QStringLiteral("secondaryActionButton"));
    for (QPushButton* button : { m_primary, m_secondary }) {
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
    }
    bar->addWidget(m_secondary);
    bar->addStretch(1);
    bar->addWidget(m_primary);
    connect(m_primary, &QPushButton::clicked, this, [this] { openSelection(); });
    connect(m_secondary, &QPushButton::clicked, this, [this] { performSecondaryAction(); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_scrollArea, 1);
    root->addWidget(m_bottomBar);

    // Three columns and most of a third row at the least.
    const int itemWidth = PreviewCollectionItem().sizeHint().width();
    // Three columns have two gaps between them and an inset on either side. With an item width of
    // 220 this gives 660 + 4 + 32 + 6 = 702, and a minimum height of 491. The scroll bar's width
    // is added on top, so its appearance does not cost a column.
    const int minimumWidth = 3 * itemWidth + 2 * interItemSpacing + 2 * sectionInset + 6;
    m_scrollArea->setMinimumSize(
        minimumWidth + m_scrollArea->verticalScrollBar()->sizeHint().width(), int(minimumWidth * 0.7));
    updateActionButtons();
}

WelcomeViewController::~WelcomeViewController()
{
    // The subscriptions go first, so that no notice starts a reload while the pool is being
    // drained.
    m_subs.clear();
    // Workers hand their results to the main thread and wait for it: let
    // them, delivering only those hand-overs. Any other posted event could
    // reach a window that is itself being destroyed around this view.
    m_context.queue->clear();
    // One unlimited wait would deadlock with a worker that waits for this thread, so short waits
    // of ten milliseconds alternate with deliveries until the pool is idle.
    while (!m_context.queue->waitForDone(10))
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The chooser is made on first use, and making it also fills the grid for the current mode. Until
// then the grid stays empty; later calls return the same group without a reload.
QActionGroup* WelcomeViewController::modeChooser()
{
    if (m_modeChooser)
        return m_modeChooser;
    m_modeChooser = new QActionGroup(this);
    m_modeChooser->setExclusive(true);
    for (Mode mode : { Mode::recents, Mode::examples, Mode::templates }) {
        QAction* action = m_modeChooser->addAction(textsFor(mode).segment);
        action->setCheckable(true);
        // The mode travels as a number in the action's data, and modeChooserChanged turns it back.
        action->setData(int(mode));
        action->setObjectName(QStringLiteral("mode-") + textsFor(mode).segment);
    }
    // Indexing by the mode's number works because the actions were added in the order of those
    // numbers. chooseMode relies on the same order.
    m_modeChooser->actions().at(int(m_mode))->setChecked(true);
    connect(m_modeChooser, &QActionGroup::triggered, this, [this] { modeChooserChanged(); });
    reloadForMode();
    updateActionButtons();
    return m_modeChooser;
}

// Checking an action in code does not emit the group's triggered signal, so the change is applied
// by an explicit call. Choosing the current mode again therefore reloads it.
void WelcomeViewController::chooseMode(Mode mode)
{
    QAction* action = modeChooser()->actions().at(int(mode));
    if (!action->isChecked())
        action->setChecked(true);
    modeChooserChanged();
}

// Without a chooser, a checked action or a valid number, the mode and the grid stay as they are.
void WelcomeViewController::modeChooserChanged()
{
    QAction* checked = m_modeChooser ? m_modeChooser->checkedAction() : nullptr;
    const std::optional<Mode> mode = checked ? modeFromRawValue(checked->data().toInt()) : std::nullopt;
    if (!mode)
        return;
    m_mode = *mode;
    reloadForMode();
    updateActionButtons();
}

void WelcomeViewController::reloadForMode()
{
    switch (m_mode) {
    case Mode::recents:
        reloadRecents(false);
        break;
    case Mode::examples:
        reloadExamples();
        break;
    case Mode::templates:
        reloadTemplates(false);
        break;
    }
}

// Fills the grid from the controller's cached list, which is fetched only when the cache holds
// nothing. Without a controller the list is empty and the message appears.
void WelcomeViewController::reloadRecents(bool)
{
    QStringList urls;
    if (TimelineDocumentController* controller = TimelineDocumentController::shared()) {
        if (!controller->recentDocumentURLsCache)
            controller->recentDocumentURLsCache = controller->recentDocumentURLs();
        urls = *controller->recentDocumentURLsCache;
    }
    QList<PreviewCollectionItem::ThingToPreview> things;
    QSet<QString> seen;
    for (const QString& url : std::as_const(urls)) {
        // The first occurrence keeps its place: a, b, a becomes a, b. Duplicates would confuse
        // reload, which finds the selected thing again by equality and would settle on the first
        // match.
        if (seen.contains(url))
            continue;
        seen.insert(url);
        things.append(PreviewCollectionItem::ThingToPreview::regularDocument(url));
    }
    m_noRecentsMessage->setVisible(things.isEmpty());
    reload(std::move(things));
}

void WelcomeViewController::reloadExamples()
{
    // The message lies over the grid outside the layout, so a mode other than recents has to hide
    // it itself.
    m_noRecentsMessage->hide();
    QList<PreviewCollectionItem::ThingToPreview> things;
    for (const ExampleDocuments::ExampleDoc& example : ExampleDocuments::shared().examples())
        things.append(PreviewCollectionItem::ThingToPreview::exampleDocument(example));
    reload(std::move(things));
}

void WelcomeViewController::reloadTemplates(bool)
{
    m_noRecentsMessage->hide();
    QList<PreviewCollectionItem::ThingToPreview> things;
    for (const DocumentTemplate& documentTemplate : DocumentTemplateLibrary::shared().allTemplates())
        things.append(PreviewCollectionItem::ThingToPreview::documentTemplate(documentTemplate));
    reload(std::move(things));
}

// Fits the existing cells to the new list: surplus cells are removed from the end, missing ones
// are added, and a cell whose thing changed is filled anew. The selection follows the thing, not
// its index.
void WelcomeViewController::reload(QList<PreviewCollectionItem::ThingToPreview> things)
{
    // A selected item that stays keeps its selection.
    std::optional<PreviewCollectionItem::ThingToPreview> selectedThing;
    if (m_selected && *m_selected < m_items.size())
        selectedThing = m_items[*m_selected];
    m_items = std::move(things);
    while (m_itemViews.size() > m_items.size()) {
        PreviewCollectionItem* extra = m_itemViews.takeLast();
        m_flow->removeWidget(extra);
        // Deletion is deferred so that an item whose own handler is still on the call stack
        // survives until that handler returns.
        extra->deleteLater();
    }
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        // Cells are added one per pass. With two cells and four things, passes 0 and 1 reuse a
        // cell and passes 2 and 3 create one.
        if (index == m_itemViews.size()) {
            auto* item = new PreviewCollectionItem(m_grid);
            // Connected only on creation; a reused cell keeps its connections, so one click is not
            // handled twice.
            connect(item, &PreviewCollectionItem::clicked, this,
                [this](PreviewCollectionItem* clicked, Qt::KeyboardModifiers) { itemClicked(clicked); });
            connect(item, &PreviewCollectionItem::doubleClicked, this,
                [this](PreviewCollectionItem* clicked) { doubleClicked(clicked->geometry().center()); });
            m_flow->addWidget(item);
            item->show();
            m_itemViews.append(item);
        }
        PreviewCollectionItem* item = m_itemViews[index];
        // Things are compared position by position, so a, b turning into b, a refills both cells.
        // The old state is cleared first, and the thing and the context must be set before the
        // rendering starts.
        if (item->thingToPreview != m_items[index]) {
            item->prepareForReuse();
            item->thingToPreview = m_items[index];
            item->generationContext = m_context;
            item->updateContents();
            item->startPreviewGeneration();
        } else {
            // The thing is the same, so its contents are refreshed without starting another
            // rendering.
            item->updateContents();
        }
    }
    // The layout is applied now because setSelectedIndex scrolls to the selected cell and needs
    // its final position.
    m_flow->activate();
    std::optional<int> selection;
    if (selectedThing) {
        // If b was selected in a, b, c and the list becomes b, a, c, the selection moves from 1 to
        // 0. If b is gone, nothing is selected.
        const qsizetype at = m_items.indexOf(*selectedThing);
        if (at >= 0)
            selection = int(at);
    }
    setSelectedIndex(selection);
}

// The single place where the selection changes, which keeps the cells, the scroll position and the
// buttons in step. An index outside the list counts as no selection.
void WelcomeViewController::setSelectedIndex(std::optional<int> index)
{
    if (index && (*index < 0 || *index >= m_items.size()))
        index.reset();
    m_selected = index;
    // Every cell is set, so the previously selected one is cleared without being remembered.
    for (qsizetype at = 0; at < m_itemViews.size(); ++at)
        m_itemViews[at]->setSelected(index && at == *index);
    if (index)
        m_scrollArea->ensureWidgetVisible(m_itemViews[*index], 0, 0);
    updateActionButtons();
}

// An item that is no longer among the cells gives index -1 and empties the selection.
void WelcomeViewController::itemClicked(PreviewCollectionItem* item)
{
    const qsizetype index = m_itemViews.indexOf(item);
    setSelectedIndex(index >= 0 ? std::optional<int>(int(index)) : std::nullopt);
}

bool WelcomeViewController::eventFilter(QObject* watched, QEvent* event)
{
    // A click between items empties the selection.
    if (watched == m_grid && event->type() == QEvent::MouseButtonPress)
        setSelectedIndex(std::nullopt);
    return QWidget::eventFilter(watched, event);
}

void WelcomeViewController::updateActionButtons()
{
    const bool one = m_selected.has_value();
    const ModeTexts texts = textsFor(m_mode);
    m_primary->setText(texts.primary);
    m_primary->setEnabled(one);
    m_secondary->setVisible(m_mode != Mode::recents);
    m_secondary->setText(texts.secondary.isEmpty() ? QStringLiteral("X") : texts.secondary);
    // The examples' second button opens a web page and needs no selection; the templates' one acts
    // on the selected template.
    m_secondary->setEnabled(m_mode == Mode::examples || one);
}

// Expects a point in the grid's coordinates, as the centre of an item's geometry is. childAt
// returns the deepest widget there, perhaps a label inside the item, so the search climbs to the
// enclosing item. A point outside the items finds none and leaves the selection alone.
void WelcomeViewController::doubleClicked(const QPoint& gridPoint)
{
    QWidget* hit = m_grid->childAt(gridPoint);
    while (hit && !qobject_cast<PreviewCollectionItem*>(hit))
        hit = hit->parentWidget();
    const qsizetype index = m_itemViews.indexOf(qobject_cast<PreviewCollectionItem*>(hit));
    if (index < 0)
        return;
    setSelectedIndex(int(index));
    openSelection();
}

void WelcomeViewController::presentOpeningError(const std::optional<Error>& error)
{
    // A cancelled password prompt is the user's choice, not a failure to show.
    if (!error || isUserCancelled(*error) || VellumarkNSErrors::encryptionParameters(*error))
        return;
    AppPrompts::current().presentError(AppPrompts::presentableError(*error), window());
}

// Opens the selected thing by its kind: a document by its path, an example through the controller,
// and a template through its file. A template without a file URL opens nothing.
void WelcomeViewController::openSelection()
{
    TimelineDocumentController* controller = TimelineDocumentController::shared();
    if (!m_selected || *m_selected >= m_items.size() || !controller)
        return;
    // Taken as a copy because opening may change the recent documents and so replace m_items while
    // the thing is still in use.
    const PreviewCollectionItem::ThingToPreview thing = m_items[*m_selected];
    // The completion may run after this view is destroyed; the guarded pointer is then null and
    // the error is not presented.
    const QPointer<WelcomeViewController> self(this);
    const auto completion
        = [self](std::shared_ptr<TimelineNSDocument>, bool, const std::optional<Error>& error) {
              if (self)
                  self->presentOpeningError(error);
          };
    if (const QString* path = thing.regularDocumentPath()) {
        controller->openDocument(*path, true, completion);
    } else if (const auto* example = thing.example()) {
        controller->openExample(*example);
    } else if (const auto url = DocumentTemplateLibrary::shared().fileURL(*thing.documentTemplate())) {
        controller->openDocument(url->toLocalFile(), true, completion);
    }
}

void WelcomeViewController::performSecondaryAction()
{
    switch (m_mode) {
    // The button is hidden in this mode, so a click cannot lead here.
    case Mode::recents:
        logSNO(QStringLiteral("I should not be here"));
        return;
    case Mode::examples:
        // The prompt appears only when the opener reports failure, and it is given the same
        // address.
        if (!urlOpener()(Identifiers::timelineGalleryURL()))
            AppPrompts::current().presentWebBrowserUnavailable(Identifiers::timelineGalleryURL(), window());
        return;
    case Mode::templates:
        // The grid is not reloaded here; any refresh comes through the subscriptions made in
        // showEvent.
        if (m_selected && *m_selected < m_items.size())
            if (const DocumentTemplate* documentTemplate = m_items[*m_selected].documentTemplate())
                DocumentTemplateLibrary::shared().setDefaultTemplate(*documentTemplate);
        return;
    }
}

void WelcomeViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. The mode, the selection and the subscriptions then stay.
    if (event->spontaneous())
        return;
    if (m_modeChooser) {
        // Each real show returns to the recents. Checking the action in code does not trigger
        // modeChooserChanged, so the mode and the grid are set by hand.
        m_modeChooser->actions().at(0)->setChecked(true);
        m_mode = Mode::recents;
        reloadRecents(false);
    }
    updateActionButtons();
    // Old subscriptions are dropped first, so that a repeated show does not handle each notice
    // twice.
    m_subs.clear();
    m_subs.push_back(NotificationCenter::defaultCenter().addObserver(
        TimelineDocumentController::recentDocumentListUpdatedNotification, [this](const Notification&) {
            // Other modes can ignore the notice because switching back to the recents reloads
            // them.
            if (m_mode != Mode::recents)
                return;
            reloadRecents(true);
            updateActionButtons();
        }));
    const auto templatesMayHaveChanged = [this] {
        // Received on the main thread, whichever thread changed the templates;
        // dropped when this view has gone by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The mode is tested when the queued call runs, not when the change is reported,
                // since the user may have switched in between.
                if (m_mode != Mode::templates)
                    return;
                reloadTemplates(true);
                updateActionButtons();
            },
            Qt::QueuedConnection);
    };
    Preferences& preferences = Preferences::instance();
    // Both the choice of the default template and the set of templates can alter this grid, so
    // either change leads to the same reload.
    m_subs.push_back(
        preferences.watch(preferences.defaultDocumentTemplatePreference())
            .subscribe([templatesMayHaveChanged](const QString&) { templatesMayHaveChanged(); }));
    m_subs.push_back(DocumentTemplateLibrary::shared().templatesChanged().subscribe(
        [templatesMayHaveChanged](Unit) { templatesMayHaveChanged(); }));
}

// The message is in no layout and is centred by hand over the whole view. In a view of 400 by 300,
// a label of 120 by 16 goes to 140, 142. It is raised to stay above its siblings.
void WelcomeViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_noRecentsMessage->adjustSize();
    QRect label = m_noRecentsMessage->rect();
    label.moveCenter(rect().center());
    m_noRecentsMessage->move(label.topLeft());
    m_noRecentsMessage->raise();
}

void WelcomeViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimizing the window hides the view spontaneously and keeps its subscriptions and previews.
    if (event->spontaneous())
        return;
    m_subs.clear();
    // Queued renderings go; running ones finish and are dropped or cached anew.
    m_context.queue->clear();
    // Emptying the cache releases its images and keeps previews made before the hide from being
    // reused for cells filled later.
    m_context.cache->clear();
}

} // namespace vellumark
