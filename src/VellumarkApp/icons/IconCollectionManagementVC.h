#pragma once

#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QSplitter;

namespace vellumark {

class IconSearchField;
class IconSetSourceListVC;
class PointShapesVC;
class SelectorTarget;
class UndoManager;

// The content of the icon library window: the icon set list beside the
// icon grid, sharing one view model, and the commands of the window's tool
// bar and Icons menu: importing and pasting into the user's own icons,
// installing and removing icon packs, removing icons, the download page,
// and undo of every icon edit.
class IconCollectionManagementVC final : public QWidget {
    Q_OBJECT
public:
    static inline const QString userIconSetID = QStringLiteral("<user>");

    IconCollectionManagementVC(
        std::shared_ptr<IconCollectionViewModel> viewModel, UndoManager& undoManager, QWidget* parent = nullptr);
    ~IconCollectionManagementVC() override;

    const std::shared_ptr<IconCollectionViewModel>& viewModel() const { return m_viewModel; }
    IconSetSourceListVC* sourceList() const { return m_sourceList; }
    PointShapesVC* iconList() const { return m_iconList; }
    IconSearchField* searchField() const { return m_searchField; }
    QSplitter* splitter() const { return m_splitter; }
    UndoManager& undoManager() const { return m_undoManager; }

    // The window's commands (the selectors of the menus and tool bar).
    std::shared_ptr<SelectorTarget> commands();
    // The enabling rule of the commands.
    bool validate(const QString& action) const;

    void chooseIconFilesToImport();
    void importIconFiles(const QList<QUrl>& files);
    void pasteIntoMyIcons();
    void removeIconOrIconPack();
    // Opened from the file manager or the command line: asks first.
    void confirmAndInstallIconPack(const QString& path);
    void installConfirmedIconPack(const QString& path);
    void chooseIconPacksToInstall();
    // Installs one after another; stops at the first failure.
    void installIconPacks(const QStringList& paths);
    void openIconPackDownloadPage();
    void revealSelectedIconPack();

    static QString addActionName(qsizetype count);
    static QString removeActionName(qsizetype count);
    static std::optional<QUrl> iconPackDownloadPage();

    // Replaced by tests: the open panel (caption, name filter) and the web browser.
    static inline std::function<QStringList(QWidget*, const QString&, const QString&)> chooseFiles;
    static inline std::function<void(const QUrl&)> openURL;

Q_SIGNALS:
    // Whether the commands may have changed their enabled state.
    void validationMayHaveChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool sourceListHasFocus() const;
    bool iconListHasFocus() const;
    void registerUndo(const IconCollectionViewModel::UndoToken& undo, const std::optional<QString>& actionName);
    QStringList runOpenPanel(const QString& caption, const QString& filter);
    // Says which pictures the latest reading of the sets left out and why,
    // once for each reading.
    void reportLeftOutPictures();
    void reportLeftOutPicturesLater();

    std::shared_ptr<IconCollectionViewModel> m_viewModel;
    UndoManager& m_undoManager;
    IconSearchField* m_searchField;
    PointShapesVC* m_iconList;
    IconSetSourceListVC* m_sourceList;
    QSplitter* m_splitter;
    std::shared_ptr<SelectorTarget> m_commands;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
