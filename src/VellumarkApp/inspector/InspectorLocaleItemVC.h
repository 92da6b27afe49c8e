#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkCore/locale/LocaleChoice.h>

class QLabel;
class QToolButton;

namespace vellumark {

// The document's date locale: its name and a button that opens the locale
// chooser sheet. A refused choice shows the error and the previous name.
class InspectorLocaleItemVC final : public SingleEditableValueInspectorItemVC<LocaleChoice> {
    Q_OBJECT
public:
    explicit InspectorLocaleItemVC(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QToolButton* button() const { return m_button; }

    // Opens the chooser over this view's window; only for one common value
    // and while a change can be handed on.
    void chooseLocale();
    // The chooser's answer: shown, then handed on.
    void applyChosenLocale(const LocaleChoice& choice);

protected:
    void valueDidChange() override { refreshLabel(); }
    void editableDidChange() override { refreshLabel(); }

private:
    void refreshLabel();

    QLabel* m_label = nullptr;
    QToolButton* m_button = nullptr;
};

} // namespace vellumark
