/*
 * Shows the icon library as a list of icon sets beside the icons themselves, with a search field
 * and commands to import, paste, install and remove. Menu commands and Delete keys end in the same
 * methods, which work through the view model and its icon collection and register an undo step for
 * edits to icons. What is enabled follows from running edits, the focused set and the keyboard
 * focus, and a signal says when that may have changed. Pictures the library had to leave out are
 * reported in an alert from the event loop.
 */
#include "VellumarkApp/icons/IconCollectionManagementVC.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/icons/IconSearchField.h"
#include "VellumarkApp/icons/IconSetSourceListVC.h"
#include "VellumarkApp/icons/PointShapesVC.h"

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/icons/LeftOutPictures.h>
#include <VellumarkCore/module/Identifiers.h>

#include <ReZerereImages/ImageCache.h>

#include <Platform/publish/Throttle.h>
#include <Platform/undo/UndoManager.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

QString iconImageFileFilter()
{
    QStringList patterns;
    for (const UniformType& type : ImageCache::readableContentTypes()) {
        for (const QString& extension : type.filenameExtensions)
            patterns.append(QStringLiteral("*.") + extension);
    }
    // Several image types may share an extension, and each pattern is wanted once. With png and
    // jpg the filter reads “Images (*.png *.jpg)”.
    patterns.removeDuplicates();
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

QString iconPackFilter()
{
    QStringList patterns;
    for (const QString& extension : Identifiers::iconPackType().filenameExtensions)
        patterns.append(QStringLiteral("*.") + extension);
    return QStringLiteral("Icon Packs (%1)").arg(patterns.join(u' '));
}

bool iconPaneHoldsFocus(const QWidget* widget)
{
    // A list's focus may sit on a widget inside it, so descendants count too. When no widget of
    // the application has the focus, the answer is false.
    const QWidget* focus = QApplication::focusWidget();
    return focus && widget && (focus == widget || widget->isAncestorOf(focus));
}

} // namespace

IconCollectionManagementVC::IconCollectionManagementVC(
    std::shared_ptr<IconCollectionViewModel> viewModel, UndoManager& undoManager, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_undoManager(undoManager)
    , m_searchField(new IconSearchField(QStringLiteral("Search Icons"), this))
    , m_iconList(new PointShapesVC(PointShapesMode::libraryManagement, m_viewModel))
    , m_sourceList(new IconSetSourceListVC(m_viewModel))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
{
    m_searchField->setObjectName(QStringLiteral("iconSearchField"));
    // The filter is set on the view model, which both lists are built on, and not on either list.
    connect(m_searchField, &IconSearchField::searchFieldChanged, this,
        [this](const QString& text) { m_viewModel->setFilterString(text); });
    m_iconList->undoManager = &m_undoManager;
    connect(m_iconList, &PointShapesVC::deleteRequested, this, [this] { removeIconOrIconPack(); });

    m_sourceList->setMinimumWidth(150);
    m_splitter->addWidget(m_sourceList);
    m_splitter->addWidget(m_iconList);
    m_splitter->setChildrenCollapsible(false);
    // Extra width goes to the icon list alone. The set list starts at about 180 and can be
    // narrowed to 150, but not collapsed.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({ 180, m_iconList->sizeHint().width() });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // The subscriptions below are not Qt connections, which would end with this widget, so their
    // callbacks test a guarded pointer before touching it.
    const QPointer<IconCollectionManagementVC> self(this);
    m_subs.push_back(
        throttleLatest(m_viewModel->objectWillChange().publisher(), std::chrono::milliseconds(0))
            .subscribe([self](const Unit&) {
                if (self)
                    Q_EMIT self->validationMayHaveChanged();
            }));
    // The remove command depends on which list has the focus, so a move of the focus alone can
    // change what is enabled.
    connect(qApp, &QApplication::focusChanged, this, [this] { Q_EMIT validationMayHaveChanged(); });
    // Reloading and installing read sets that may leave pictures out.
    m_subs.push_back(
        m_viewModel->iconCollection()->iconSetsPublisher().subscribe([self](const QList<IconSet>&) {
            if (self)
                self->reportLeftOutPicturesLater();
        }));
}

IconCollectionManagementVC::~IconCollectionManagementVC() = default;

void IconCollectionManagementVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up on pictures left out while the widget was hidden, when the queued report does
    // nothing.
    reportLeftOutPicturesLater();
}

// After the change or the showing is done, and not from inside it: the alert
// is modal.
void IconCollectionManagementVC::reportLeftOutPicturesLater()
{
    // With this widget as the context object, Qt drops the queued call if the widget is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the call runs, not when it is queued. A hidden widget leaves the
            // collection's list untaken, for the next showing to report.
            if (isVisible())
                reportLeftOutPictures();
        },
        Qt::QueuedConnection);
}

void IconCollectionManagementVC::reportLeftOutPictures()
{
    const QList<LeftOutPictures> leftOut = m_viewModel->iconCollection()->takeLeftOutPictures();
    // Each showing and each new list of sets queues a report, so finding nothing to tell is the
    // ordinary case.
    if (leftOut.isEmpty())
        return;
    AppPrompts::current().runAlert({ AlertRequest::Style::warning, LeftOutPictures::leftOutOfTheLibrary(),
                                       LeftOutPictures::describe(leftOut), { QStringLiteral("OK") } },
        window());
}

bool IconCollectionManagementVC::sourceListHasFocus() const
{
    return iconPaneHoldsFocus(m_sourceList);
}

bool IconCollectionManagementVC::iconListHasFocus() const
{
    return iconPaneHoldsFocus(m_iconList);
}

bool IconCollectionManagementVC::validate(const QString& action) const
{
    const bool noEditRunning = !m_viewModel->anyAsyncEditJobs();
    const std::optional<QString>& focusedSet = m_viewModel->focusedIconSet();
    // No focused set counts like the user's own: icons may be added or pasted. With any other set
    // focused they may not.
    const bool userSetFocused = !focusedSet || *focusedSet == userIconSetID;
    if (action == QStringLiteral("qv_addIconFromFile:"))
        return noEditRunning && userSetFocused;
    if (action == QStringLiteral("paste:"))
        return noEditRunning && userSetFocused && PasteboardIO::canReadImages(true, CocoaPasteboard::general(), false);
    if (action == QStringLiteral("qv_installIconPack:"))
        return noEditRunning;
    if (action == QStringLiteral("qv_removeIconOrIconPack:")) {
        if (!noEditRunning)
            return false;
        // The command removes an icon pack when the focus is in the set list and icons when it is
        // in the icon list; with the focus anywhere else it is disabled. removeIconOrIconPack()
        // chooses by the same order, so change the two together.
        if (sourceListHasFocus()) {
            const std::optional<QString>& focused = m_viewModel->focusedIconSet();
            return focused && m_viewModel->isInstallableIconPackWithID(*focused);
        }
        if (iconListHasFocus()) {
            const IconCollectionViewModel::Selection selection = m_viewModel->selection();
            // all_of is true for an empty range, so emptiness is tested first. One icon from a set
            // that cannot be edited is enough to disable removal for the whole selection.
            return !selection.isEmpty()
                && std::all_of(selection.cbegin(), selection.cend(),
                    [this](const IndexPath& path) { return m_viewModel->canEditIconSet(path.section); });
        }
        return false;
    }
    if (action == QStringLiteral("qv_revealInFinder:"))
        return m_sourceList->selectedRowIsIconPack();
    // Commands without a rule above, such as onRefresh: and qv_openIconPackWebsite:, stay enabled
    // even while an edit runs.
    return true;
}

std::shared_ptr<SelectorTarget> IconCollectionManagementVC::commands()
{
    // Built on first use and then kept, so later callers share the same target and the commands
    // are added once.
    if (m_commands)
        return m_commands;
    m_commands = std::make_shared<SelectorTarget>();
    const QPointer<IconCollectionManagementVC> self(this);
    const auto add = [this, self](const QString& selector, std::function<void()> perform) {
        // Callers share ownership of the target, so it may outlive this widget. The actions
        // capture a plain `this`, which makes the guard before perform() essential; validation
        // then answers false.
        m_commands->add(selector,
            { [self, perform](QObject*) {
                 if (self)
                     perform();
             },
                [self, selector](ValidatedMenuItem&) { return self && self->validate(selector); } });
    };
    add(QStringLiteral("qv_addIconFromFile:"), [this] { chooseIconFilesToImport(); });
    add(QStringLiteral("paste:"), [this] { pasteIntoMyIcons(); });
    add(QStringLiteral("qv_installIconPack:"), [this] { chooseIconPacksToInstall(); });
    add(QStringLiteral("qv_openIconPackWebsite:"), [this] { openIconPackDownloadPage(); });
    add(QStringLiteral("qv_removeIconOrIconPack:"), [this] { removeIconOrIconPack(); });
    add(QStringLiteral("qv_revealInFinder:"), [this] { revealSelectedIconPack(); });
    add(QStringLiteral("onRefresh:"), [this] { m_viewModel->iconCollection()->reload(); });
    return m_commands;
}

QStringList IconCollectionManagementVC::runOpenPanel(const QString& caption, const QString& filter)
{
    // chooseFiles, when set, stands in for the file dialog. From the dialog an empty list means
    // that the user cancelled.
    if (chooseFiles)
        return chooseFiles(window(), caption, filter);
    return QFileDialog::getOpenFileNames(window(), caption, QString(), filter);
}

QString IconCollectionManagementVC::addActionName(qsizetype count)
{
    // A count of 1 gives “Add Icon”, 3 gives “Add 3 Icons”.
    return count == 1 ? QStringLiteral("Add Icon") : QStringLiteral("Add %1 Icons").arg(count);
}

QString IconCollectionManagementVC::removeActionName(qsizetype count)
{
    return count == 1 ? QStringLiteral("Remove Icon") : QStringLiteral("Remove %1 Icons").arg(count);
}

void IconCollectionManagementVC::registerUndo(
    const IconCollectionViewModel::UndoToken& undo, const std::optional<QString>& actionName)
{
    // The icon list does the registering; the constructor gave it this widget's undo manager.
    m_iconList->registerUndo(undo, actionName);
}

void IconCollectionManagementVC::chooseIconFilesToImport()
{
    // The dialog opens over this window, so with the window hidden the command does nothing.
    if (!window()->isVisible())
        return;
    const QStringList paths = runOpenPanel(QStringLiteral("Import into My Icons"), iconImageFileFilter());
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    importIconFiles(urls);
}

void IconCollectionManagementVC::importIconFiles(const QList<QUrl>& files)
{
    // The name counts the files handed in: five files give “Add 5 Icons”, however the import of
    // each one ends.
    registerUndo(m_viewModel->importIcons(files), addActionName(files.size()));
}

void IconCollectionManagementVC::pasteIntoMyIcons()
{
    registerUndo(m_viewModel->pasteIcons(CocoaPasteboard::general(), std::nullopt), QStringLiteral("Paste Icons"));
}

void IconCollectionManagementVC::removeIconOrIconPack()
{
    // Delete keys come here past the enabling rule: no edit may be running.
    if (m_viewModel->anyAsyncEditJobs())
        return;
    if (sourceListHasFocus()) {
        m_sourceList->removeSelectedIconPack();
        return;
    }
    if (!iconListHasFocus())
        return;
    const IconCollectionViewModel::Selection selection = m_viewModel->selection();
    // The test validate() makes, repeated because a Delete key can arrive with it unmet. Nothing
    // is removed unless every selected icon may be; the refusal is a beep.
    if (selection.isEmpty()
        || std::any_of(selection.cbegin(), selection.cend(),
            [this](const IndexPath& path) { return !m_viewModel->canEditIconSet(path.section); })) {
        QApplication::beep();
        return;
    }
    // Both arguments read the local copy of the selection, so the number in the undo name does not
    // depend on what deleting does to the view model's own.
    registerUndo(m_viewModel->deleteIcons(QList<IndexPath>(selection.cbegin(), selection.cend())),
        removeActionName(selection.size()));
}

void IconCollectionManagementVC::keyPressEvent(QKeyEvent* event)
{
    // Either key ends here, even when nothing gets removed. Passing it to the base class would
    // ignore the event and send it on to the parent widget.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        removeIconOrIconPack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void IconCollectionManagementVC::confirmAndInstallIconPack(const QString& path)
{
    if (!window()->isVisible())
        return;
    using Kind = IconCollection::IconPackInstallationStatus::Kind;
    // Read once before asking: the status picks the question, and after the alert it also decides
    // what the answer can lead to.
    const IconCollection::IconPackInstallationStatus status
        = m_viewModel->iconCollection()->installationStatus(QUrl::fromLocalFile(path));
    AlertRequest alert;
    alert.style = AlertRequest::Style::informational;
    switch (status.kind) {
    case Kind::notYetInstalled:
        alert.message = QStringLiteral("Install the icon pack “%1”?").arg(status.title);
        alert.buttons = { QStringLiteral("Install"), QStringLiteral("Cancel") };
        break;
    case Kind::upgradeable:
        alert.message = QStringLiteral("This is a newer version of the installed icon pack “%1”. "
                                       "Do you want to install the update?")
                            .arg(status.title);
        alert.buttons = { QStringLiteral("Update"), QStringLiteral("Cancel") };
        break;
    case Kind::alreadyInstalled:
        alert.message = QStringLiteral("The icon pack “%1” is already installed.").arg(status.title);
        alert.buttons = { QStringLiteral("Dismiss") };
        break;
    case Kind::invalidIconPack:
        alert.style = AlertRequest::Style::warning;
        alert.message = QStringLiteral("Could not open or process this icon pack; it is in an invalid format, "
                                       "damaged, or unable to be read due to permissions");
        alert.buttons = { QStringLiteral("Dismiss") };
        break;
    }
    // Answer 0 is the first button, so Install and Update must stay first in their lists. For the
    // alerts with only Dismiss the answer plays no part.
    const int answer = AppPrompts::current().runAlert(alert, window());
    // There is nothing to install here, so the set already in the library is brought into focus
    // instead. An invalid pack meets neither condition and changes nothing.
    if (status.kind == Kind::alreadyInstalled)
        m_viewModel->setFocusedIconSet(status.id);
    else if ((status.kind == Kind::notYetInstalled || status.kind == Kind::upgradeable) && answer == 0)
        installConfirmedIconPack(path);
}

namespace {

// Installs one pack file; the installed set's identifier, or none.
std::optional<QString> installIconPackFile(IconCollection& collection, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // The identifier is taken from the status before installing and then looked for among the sets
    // the collection holds afterwards. A pack that does not turn up there gives none, even though
    // nothing was thrown.
    const IconCollection::IconPackInstallationStatus status = collection.installationStatus(url);
    collection.installIconPackFromURL(url);
    const QList<IconSet> sets = collection.iconSets();
    if (std::any_of(sets.cbegin(), sets.cend(), [&](const IconSet& set) { return set.id == status.id; }))
        return status.id;
    return std::nullopt;
}

// Call it only from inside a catch block: the bare throw raises the current exception again to
// sort it by type, and with none in flight it ends the program. An exception of any other type
// passes out through the caller.
std::optional<Error> caughtIconPackError()
{
    try {
        throw;
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& error) {
        return Error(QStringLiteral("VellumarkIconPack"), 1, QString::fromUtf8(error.what()));
    }
}

} // namespace

void IconCollectionManagementVC::installConfirmedIconPack(const QString& path)
{
    // The window may have been closed while the question was up, so its visibility is checked
    // again before installing.
    if (!window()->isVisible())
        return;
    try {
        m_viewModel->setFocusedIconSet(installIconPackFile(*m_viewModel->iconCollection(), path));
    } catch (...) {
        if (const std::optional<Error> error = caughtIconPackError())
            AppPrompts::current().presentError(*error, window());
    }
}

void IconCollectionManagementVC::chooseIconPacksToInstall()
{
    if (!window()->isVisible())
        return;
    // Cancelling gives an empty list, which installIconPacks() passes over.
    installIconPacks(runOpenPanel(QStringLiteral("Add Icon Pack"), iconPackFilter()));
}

void IconCollectionManagementVC::installIconPacks(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    std::optional<QString> last;
    for (const QString& path : paths) {
        try {
            // Installs without asking, unlike confirmAndInstallIconPack(). Each pass replaces
            // `last`, so the final pack decides the focus; if it gives no identifier the focus
            // stays where it was.
            last = installIconPackFile(*m_viewModel->iconCollection(), path);
        } catch (...) {
            if (const std::optional<Error> error = caughtIconPackError())
                AppPrompts::current().presentError(*error, window());
            // The first failure ends the run: with packs A, B and C and a failure at B, A is not
            // taken back, C is not tried and the focus does not move.
            return;
        }
    }
    if (last)
        m_viewModel->setFocusedIconSet(last);
}

std::optional<QUrl> IconCollectionManagementVC::iconPackDownloadPage()
{
    std::optional<QUrl> site = Identifiers::websiteURL();
    if (!site)
        return std::nullopt;
    // The page is added below whatever path the site has: an empty path becomes “/iconpacks” and
    // “/app” becomes “/app/iconpacks”. A path already ending in a slash gets no second one.
    QString path = site->path();
    if (!path.endsWith(u'/'))
        path += u'/';
    site->setPath(path + QStringLiteral("iconpacks"));
    return site;
}

void IconCollectionManagementVC::openIconPackDownloadPage()
{
    const std::optional<QUrl> page = iconPackDownloadPage();
    if (!page)
        return;
    // openURL, when set, receives the page in place of the desktop's own handler.
    if (openURL)
        openURL(*page);
    else
        QDesktopServices::openUrl(*page);
}

void IconCollectionManagementVC::revealSelectedIconPack()
{
    m_sourceList->revealSelectedIconPack();
}

} // namespace vellumark
