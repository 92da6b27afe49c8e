#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace vellumark {

struct PrintInfo;

// The application's page of the print dialog: backgrounds, gridlines, page
// margins, the left panel and the time index on every page, and either a
// scaling percentage or fitting to pages wide and tall (with the option of
// shrinking the time scale). It edits the print settings it is given and
// shows their summary; every edit announces a new summary, on which the
// print job paginates again.
class PrintAccessoryVC : public QWidget {
    Q_OBJECT

public:
    // Typing waits this long after the last keystroke in a field.
    static constexpr int textChangeDebounceMilliseconds = 500;

    explicit PrintAccessoryVC(QWidget* parent = nullptr);
    ~PrintAccessoryVC() override;

    // The settings edited; null edits nothing and summarises nothing.
    PrintInfo* representedObject() const { return m_printInfo; }
    void setRepresentedObject(PrintInfo* printInfo);

    // Loads the controls from the settings (also each time the page shows).
    void loadControls();
    // The summary: name and description, eight lines.
    QList<std::pair<QString, QString>> localizedSummaryItems() const;

    QCheckBox* enableBackgroundCheckbox = nullptr;
    QCheckBox* enableGridlinesCheckbox = nullptr;
    QCheckBox* enableLeftPanelOnEachPageCheckbox = nullptr;
    QCheckBox* enableTimeIndexOnEachPageCheckbox = nullptr;
    QRadioButton* fittingCheckbox = nullptr;
    QLineEdit* fitWidthField = nullptr;
    QLineEdit* fitHeightField = nullptr;
    QCheckBox* fittingCanAdjustTimeScaleCheckbox = nullptr;
    QRadioButton* scalingCheckbox = nullptr;
    QLineEdit* scalingField = nullptr;
    QCheckBox* pageMarginsCheckbox = nullptr;

    std::optional<int> savedFitWidth = 1;
    std::optional<int> savedFitHeight = 1;
    double savedScale = 1.0;
    bool savedAutoTimeScale = false;

    // The handlers the controls call.
    void checkboxChanged(QAbstractButton* button);
    void controlTextChanged(QLineEdit* field);

Q_SIGNALS:
    void localizedSummaryItemsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateTimeScaleOption();

    PrintInfo* m_printInfo = nullptr;
    // One debounce per field, so that typing in one field never drops a
    // value just typed in another.
    QTimer* m_widthDebounce = nullptr;
    QTimer* m_heightDebounce = nullptr;
    QTimer* m_scalingDebounce = nullptr;
};

} // namespace vellumark
