#pragma once

#include <VellumarkCore/editing/DocumentTemplate.h>

#include <Platform/errors/Error.h>
#include <Platform/publish/Subscription.h>

#include <QImage>
#include <QList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QThreadPool;

namespace vellumark {

class SelectorTarget;
class TemplatesListModel;

// The grid of template cards. Choosing: a sheet with an action button that
// hands the chosen template to its caller. Managing: the "Document
// Templates" window, where user templates are renamed, moved to the trash,
// dragged out and dropped in, and any template made the default.
class DocumentTemplatesVC final : public QWidget {
    Q_OBJECT
public:
    struct ForChoosingTemplate {
        QString actionName;
        // May throw: the error is shown and the browser stays.
        std::function<void(const DocumentTemplate&)> action;
    };
    struct ForEditingTemplates { };
    using Mode = std::variant<ForChoosingTemplate, ForEditingTemplates>;

    struct TemplateWithPreview {
        DocumentTemplate documentTemplate;
        QImage preview;
        // The same card: the preview takes no part.
        bool operator==(const TemplateWithPreview& other) const
        {
            return documentTemplate == other.documentTemplate;
        }
    };

    struct ItemCommand {
        enum class Kind { deleteTemplate, renameTemplate, setAsDefault };
        Kind kind;
        DocumentTemplate documentTemplate;
        QString newName;
    };

    // The offsets to remove (in the old list, highest first) and to insert
    // (in the new list, lowest first) that turn one list into the other,
    // keeping the longest common run untouched.
    struct Difference {
        QList<int> removals;
        QList<int> insertions;
        bool operator==(const Difference&) const = default;
    };
    static Difference difference(const QList<DocumentTemplate>& from, const QList<DocumentTemplate>& to);

    static constexpr double previewWidth = 250;
    static constexpr double previewHeight = 120;

    explicit DocumentTemplatesVC(Mode mode, QWidget* parent = nullptr);
    ~DocumentTemplatesVC() override;

    // The browser choosing a template, as a sheet on the host's window.
    static void presentChooser(
        QWidget* host, const QString& actionName, const std::function<void(const DocumentTemplate&)>& callback);

    bool isChoosing() const { return std::holds_alternative<ForChoosingTemplate>(m_mode); }
    const QList<TemplateWithPreview>& templatesWithPreviews() const;
    QListView* collectionView() const { return m_collectionView; }
    QPushButton* makeDefaultButton() const { return m_makeDefaultButton; }
    QPushButton* actionButton() const { return m_actionButton; }
    // True from a queued load until its result is shown.
    bool isLoading() const { return m_pendingOperations > 0; }

    // The one selected template, else the default template.
    DocumentTemplate selectedTemplate() const;
    std::optional<int> selectedRow() const;
    void updateMakeDefaultButton();
    void chooseSelectedTemplate();
    void makeSelectedTemplateDefault();
    void dismissBrowser();
    void performItemCommand(const ItemCommand& command);
    // On the next turn of the event loop, selects the template alone and
    // calls back with its row; nothing when it is not listed.
    void selectTemplate(const DocumentTemplate& documentTemplate, std::function<void(int row)> then);
    // Queues a load of every template with its preview; then shows it.
    void reloadTemplates(std::function<void()> then = {});
    void beginRenaming(int row);
    // Ends an open rename as a lost focus does: the typed name is sent.
    void commitRenaming();
    void requestDelete(int row);
    void deleteBackward();
    void revealInFinder();
    // The browser's link of its window's command chain (qv_revealInFinder:).
    std::shared_ptr<SelectorTarget> commands();
    // Adds a template or theme file dropped from outside.
    void importDroppedFile(const QString& path);
    // The card menu of a row: Make Default, Rename, Move to Trash.
    QMenu* makeCardMenu(int row);

    // Loads and renders on the calling thread; templates that fail are left out.
    // Stops between templates once `stop` answers true.
    static QList<TemplateWithPreview> loadTemplatesWithPreviews(const std::function<bool()>& stop = {});

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A body runs on loadQueue and returns what then runs on the main thread;
    // its argument tells whether the view went since it was queued. A change
    // the person asked for (rename, move to the trash, adding a file) is
    // still made when the view went before it started; a reload is not.
    using ViewWent = std::function<bool()>;
    enum class WhenViewGoes { stillChange, cancel };
    void queueOperation(std::function<std::function<void()>(const ViewWent&)> body,
        WhenViewGoes whenViewGoes = WhenViewGoes::stillChange);
    void applyTemplates(QList<TemplateWithPreview> templates);
    void reportError(const Error& error);
    void updateDefaultBadges();
    void selectRow(std::optional<int> row);
    void showLoading();
    void hideLoading();

    Mode m_mode;
    QListView* m_collectionView = nullptr;
    TemplatesListModel* m_model = nullptr;
    QWidget* m_loadingProgress = nullptr;
    QPushButton* m_makeDefaultButton = nullptr;
    QPushButton* m_actionButton = nullptr;
    std::unique_ptr<QThreadPool> m_loadQueue;
    std::vector<Subscription> m_subs;
    std::shared_ptr<SelectorTarget> m_commands;
    int m_pendingOperations = 0;
    std::shared_ptr<std::atomic<int>> m_cancelGeneration = std::make_shared<std::atomic<int>>(0);
};

} // namespace vellumark
