#pragma once

#include "VellumarkApp/welcome/PreviewCollectionItem.h"

#include <Platform/publish/Subscription.h>

#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vellumark {

class FlowLayout;

// The welcome window's main area: a grid of previews of the recent
// documents, the examples or the templates, and a bar whose two buttons act
// on the selected item.
class WelcomeViewController final : public QWidget {
    Q_OBJECT
public:
    enum class Mode { recents = 0, examples = 1, templates = 2 };
    static std::optional<Mode> modeFromRawValue(int rawValue);

    explicit WelcomeViewController(QWidget* parent = nullptr);
    ~WelcomeViewController() override;

    Mode mode() const { return m_mode; }
    // The toolbar's three exclusive mode buttons, made on first use.
    QActionGroup* modeChooser();
    // Selects the mode's button and shows the mode, as a click on it does.
    void chooseMode(Mode mode);

    const QList<PreviewCollectionItem::ThingToPreview>& items() const { return m_items; }
    const QList<PreviewCollectionItem*>& itemViews() const { return m_itemViews; }
    std::optional<int> selectedIndex() const { return m_selected; }
    void setSelectedIndex(std::optional<int> index);

    QPushButton* primaryActionButton() const { return m_primary; }
    QPushButton* secondaryActionButton() const { return m_secondary; }
    QLabel* noRecentsMessage() const { return m_noRecentsMessage; }
    const PreviewCollectionItem::PreviewGenerationContext& previewGenerationContext() const
    {
        return m_context;
    }

    void updateActionButtons();
    // A double click at a point of the grid: the item there, alone selected and opened.
    void doubleClicked(const QPoint& gridPoint);
    void openSelection();
    void performSecondaryAction();
    void modeChooserChanged();
    void reloadRecents(bool animated);
    void reloadExamples();
    void reloadTemplates(bool animated);

    // Opens web pages, false when nothing could show one (tests replace it;
    // none puts the desktop's back).
    static void setURLOpener(std::function<bool(const QUrl&)> opener);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(QList<PreviewCollectionItem::ThingToPreview> things);
    void reloadForMode();
    void itemClicked(PreviewCollectionItem* item);
    void presentOpeningError(const std::optional<Error>& error);

    Mode m_mode = Mode::recents;
    QActionGroup* m_modeChooser = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_grid = nullptr;
    FlowLayout* m_flow = nullptr;
    QWidget* m_bottomBar = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_secondary = nullptr;
    QLabel* m_noRecentsMessage = nullptr;
    QList<PreviewCollectionItem::ThingToPreview> m_items;
    QList<PreviewCollectionItem*> m_itemViews;
    std::optional<int> m_selected;
    PreviewCollectionItem::PreviewGenerationContext m_context;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
