#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkCore/styles/ColorChoice.h>

#include <QColor>
#include <QList>

#include <optional>

namespace vellumark {

class ColorPicker;
class DocumentTheme;

namespace InspectorColorDetail {
// The picker of a colour view: the theme palette, the document's colours.
ColorPicker* makePicker(QWidget* owner, std::optional<QString> nameForNoColor, bool allowsAlpha,
    const DocumentTheme& theme);
// Shows a refused change at the picker.
void showRefusal(ColorPicker* picker, const std::exception& error);
} // namespace InspectorColorDetail

// A colour or the automatic colour, through a colour picker button. The
// automatic colour is the picker's no-colour choice, offered only under the
// item's name for it; a pick is committed at once, and a refused one shows
// why and the previous colour again.
class InspectorColorItemVC final : public SingleEditableValueInspectorItemVC<ColorChoice> {
    Q_OBJECT
public:
    InspectorColorItemVC(std::optional<QString> automaticColorName, bool allowsAlpha, const DocumentTheme& theme,
        QWidget* parent = nullptr);

    const std::optional<QString>& automaticColorName() const { return m_automaticColorName; }
    ColorPicker* field() const { return m_field; }
    void setDocumentColors(QList<QColor> colors);

protected:
    void valueDidChange() override { refreshPicker(); }
    void editableDidChange() override;

private:
    void refreshPicker();
    void pickerChanged();

    const std::optional<QString> m_automaticColorName;
    ColorPicker* m_field;
};

// A colour, the automatic colour or none, through a colour picker button
// whose no-colour choice is "None". A stored automatic colour shows as
// "Automatic" and stays until the user picks.
class InspectorOptionalColorItemVC final : public SingleEditableValueInspectorItemVC<std::optional<ColorChoice>> {
    Q_OBJECT
public:
    InspectorOptionalColorItemVC(const DocumentTheme& theme, bool allowsAlpha, QWidget* parent = nullptr);

    ColorPicker* field() const { return m_field; }
    void setDocumentColors(QList<QColor> colors);
    // The colour the item offers while none is set: a palette colour first
    // chosen takes its opacity.
    void setInitialDefaultColor(const ColorChoice& color);

protected:
    void valueDidChange() override { refreshPicker(); }
    void editableDidChange() override;

private:
    void refreshPicker();
    void pickerEdited();

    ColorPicker* m_field;
};

} // namespace vellumark
