#pragma once

#include "VellumarkApp/sheets/BasicSheet.h"

#include <VellumarkCore/editing/EditingHost.h>

#include <QDialog>

#include <memory>

class QPushButton;

namespace vellumark {

// Builds a BasicSheet in code: the content, a dismiss button ("Close", or
// "Cancel" beside a primary button), an optional primary button at the right
// and secondary button at the left, 20 points from the edges. It is also the
// editing host the sheet's actions get: alerts, rename prompts and the
// template chooser go on the sheet's own window; view requests are ignored.
class BasicSheetVC final : public QDialog, public EditingHost {
    Q_OBJECT
public:
    explicit BasicSheetVC(std::unique_ptr<BasicSheet> sheet, QWidget* parent = nullptr);
    ~BasicSheetVC() override;

    BasicSheet& sheet() const { return *m_sheet; }
    template <class Sheet> Sheet* sheetAs() const { return dynamic_cast<Sheet*>(m_sheet.get()); }

    QPushButton* dismissButton() const { return m_dismissButton; }
    QPushButton* primaryButton() const { return m_primaryButton; }
    QPushButton* secondaryButton() const { return m_secondaryButton; }
    QWidget* contentView() const { return m_contentView; }

    void cancelPressed();
    void primaryActionPressed();
    void secondaryActionPressed();

    void done(int result) override;

    // EditingHost
    std::optional<Rect> documentViewport() const override { return std::nullopt; }
    std::optional<DateValue> centerDate() const override { return std::nullopt; }
    double currentZoom() const override { return 1; }
    void zoom(double, bool) override { }
    void setTimeScale(const TimeScaleRequest&) override { }
    void scroll(const ScrollRequest&) override { }
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override;
    void promptForNewName(const QString& title, const QString& currentName, const RenameCheck& check,
        const Renamer& rename) override;
    void focusTimelineBody() override { }
    std::optional<Point> invocationLocationInDocument() const override { return std::nullopt; }
    void invalidateRestorableState() override { }
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override;

private:
    void loadView();
    void closeSheet();

    std::unique_ptr<BasicSheet> m_sheet;
    QWidget* m_contentView = nullptr;
    QPushButton* m_dismissButton = nullptr;
    QPushButton* m_primaryButton = nullptr;
    QPushButton* m_secondaryButton = nullptr;
    bool m_disappeared = false;
};

} // namespace vellumark
