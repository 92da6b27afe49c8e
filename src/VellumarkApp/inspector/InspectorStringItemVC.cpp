#include "VellumarkApp/inspector/InspectorStringItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>

namespace vellumark {

// The display text: wrapped over as many lines as it needs, or kept to one
// line cut at its end with "…" where the row is too narrow for it. A text on
// one line asks for no more than the label's least width, so however long it
// is it never widens the column. Wrapping cannot break a word: one wider
// than the row is cut with "…" too, rather than at the row's edge.
class InspectorStringItemVC::DisplayTextLabel final : public QLabel {
public:
    using QLabel::QLabel;

    void setWholeText(const QString& text)
    {
        m_whole = text;
        showFitting();
    }
    void setCanWrap(bool canWrap)
    {
        setWordWrap(canWrap);
        showFitting();
        updateGeometry();
    }

    QSize sizeHint() const override { return narrowedUnlessWrapping(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return narrowedUnlessWrapping(QLabel::minimumSizeHint()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        showFitting();
    }

private:
    QSize narrowedUnlessWrapping(QSize size) const
    {
        return wordWrap() ? size : QSize(minimumWidth(), size.height());
    }
    void showFitting()
    {
        const int width = contentsRect().width();
        const QString shown = !wordWrap() ? fontMetrics().elidedText(m_whole, Qt::ElideRight, width)
            : width > 0                   ? withLongWordsCut(width)
                                          : m_whole;
        if (shown != text())
            setText(shown);
    }
    QString withLongWordsCut(int width) const
    {
        static const QRegularExpression word(QStringLiteral("\\S+"));
        QString shown;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& match : word.globalMatch(m_whole)) {
            shown += QStringView(m_whole).mid(done, match.capturedStart() - done);
            shown += fontMetrics().elidedText(match.captured(), Qt::ElideRight, width);
            done = match.capturedEnd();
        }
        return shown + QStringView(m_whole).mid(done);
    }

    QString m_whole;
};

InspectorStringItemVC::InspectorStringItemVC(bool isDisplayOnly, QWidget* parent)
    : SingleEditableValueInspectorItemVC<QString>(parent)
    , m_isDisplayOnly(isDisplayOnly)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_isDisplayOnly) {
        m_label = new DisplayTextLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_label->setFocusPolicy(Qt::NoFocus);
        m_label->setForegroundRole(QPalette::PlaceholderText);
        m_label->setMinimumWidth(100);
        m_label->setCanWrap(m_canWrap);
        layout->addWidget(m_label);
    } else {
        m_field = makeInspectorTextField(std::nullopt, 100, this);
        m_commitFilter = new InspectorFieldCommitFilter(
            m_field, [this](const QString& text) { return commitText(text); }, [this] { refreshField(); });
        connect(m_field, &QLineEdit::textEdited, this, [this] { m_wasTyped = true; });
        layout->addWidget(m_field);
    }
    setEditable(true);
    refreshField();
}

QLabel* InspectorStringItemVC::label() const
{
    return m_label;
}

void InspectorStringItemVC::setCanWrap(bool canWrap)
{
    m_canWrap = canWrap;
    if (m_label)
        m_label->setCanWrap(canWrap);
}

void InspectorStringItemVC::editableDidChange()
{
    if (m_field)
        m_field->setEnabled(isEditable());
}

void InspectorStringItemVC::refreshField()
{
    m_wasTyped = false;
    const SelectionAttributeValue<QString>& shown = value();
    const QString text = shown.isCommonValue() ? *shown.value() : QString();
    if (m_label) {
        // The label is drawn in the placeholder colour already, so several
        // values read as the fields' placeholder does.
        m_label->setWholeText(shown.isMultipleValues() ? multipleValuesPlaceholder() : text);
        m_label->setEnabled(!shown.isNoSelection());
        return;
    }
    m_field->setText(text);
    // Shown from its start unless the user is at work in it.
    if (!m_field->hasFocus())
        m_field->setCursorPosition(0);
    m_field->setPlaceholderText(shown.isMultipleValues() ? multipleValuesPlaceholder() : QString());
    m_field->setEnabled(!shown.isNoSelection());
}

bool InspectorStringItemVC::commitPendingEdits()
{
    return !m_commitFilter || m_commitFilter->commitPendingEdits();
}

bool InspectorStringItemVC::commitText(const QString& text)
{
    if (value().isMultipleValues() && !m_wasTyped)
        return true;
    const SelectionAttributeValue<QString> shown = value();
    // Typed back to the value it holds: nothing to change.
    if (shown.isCommonValue() && text == *shown.value())
        return true;
    try {
        userChanged(text);
        refreshField();
    } catch (const std::exception& error) {
        // The document's value is held again; the refused text stays for
        // correction (Escape brings the value back).
        setValue(shown);
        m_field->setText(text);
        m_wasTyped = true;
        ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_field);
        return false;
    }
    return true;
}

} // namespace vellumark
