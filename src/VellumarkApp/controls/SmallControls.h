#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <optional>

namespace vellumark {

// A view filled with one colour; without a colour it draws nothing, so the
// views behind it show through.
class ColorFilledView final : public QWidget {
public:
    explicit ColorFilledView(QWidget* parent = nullptr);
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_backgroundColor;
};

// Answers whether a double click may start editing.
class DoubleClickToEditTextFieldDelegate {
public:
    virtual ~DoubleClickToEditTextFieldDelegate() = default;
    virtual bool allowsEditing() const = 0;
};

// A label that becomes editable on double click (when its delegate allows);
// every ended edit sends the action once, also when Return ends it.
class DoubleClickToEditTextField final : public QLineEdit {
    Q_OBJECT
public:
    explicit DoubleClickToEditTextField(QWidget* parent = nullptr);

    DoubleClickToEditTextFieldDelegate* doubleClickToEditDelegate = nullptr;
    std::function<void(DoubleClickToEditTextField&)> action;

    bool isEditable() const { return !isReadOnly(); }
    virtual void beginEditing();
    virtual void endEditing();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QPalette> m_savedPalette;
};

// A table whose rows may show double-click-to-edit fields: such a field
// edits its cell itself, so the table never opens an editor of its own over
// it (whatever its edit triggers); other cells edit as usual.
class NSTableViewWithEditing final : public QTableView {
public:
    using QTableView::edit;
    using QTableView::QTableView;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

// The same for an outline.
class NSOutlineViewWithEditing final : public QTreeView {
public:
    using QTreeView::edit;
    using QTreeView::QTreeView;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

// A pop-up button in a scrolling column: a wheel turned over it scrolls the
// column and neither gives it the keyboard nor steps through the choices,
// so scrolling past a pop-up cannot change the document. Only once it has
// the focus (a click, Tab) does the wheel step its choices.
// Its face shows the chosen entry, or the placeholder while none is chosen;
// a text wider than the room is cut in the middle, with the whole text as
// its tool tip. It can be narrower than its longest entry.
class WheelPassingComboBox : public QComboBox {
public:
    explicit WheelPassingComboBox(QWidget* parent = nullptr);

    // The text the closed face shows, before it is cut to fit.
    virtual QString faceText() const;
    // The text the face shows after cutting, as last drawn.
    const QString& shownFaceText() const { return m_shownFaceText; }
    // Wide enough for the placeholder too; call updateGeometry() after
    // changing it.
    QSize sizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_shownFaceText;
    // The tool tip this face set for a cut text; one set by others stays.
    QString m_elisionToolTip;
};

// A horizontal scroll bar that takes no room and is hidden from assistive
// technology, for a view that scrolls sideways without showing a scroller.
class EternallyHiddenScroller final : public QScrollBar {
public:
    explicit EternallyHiddenScroller(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 0, 0 }; }
    QSize minimumSizeHint() const override { return { 0, 0 }; }
};

// A row of segments whose action and target depend on the selected segment.
class MultiActionSegmentedControl final : public QWidget {
    Q_OBJECT
public:
    explicit MultiActionSegmentedControl(const QStringList& labels, QWidget* parent = nullptr);

    QHash<int, std::function<void(QObject* sender)>> actionMap;
    int selectedSegment() const;
    void setSelectedSegment(int segment);
    // The selected segment's action; none when the map has no entry for it.
    std::function<void(QObject*)> action() const { return actionMap.value(selectedSegment()); }
    // Sends the selected segment's action; nothing without one.
    void dispatcher(QObject* sender);

private:
    QButtonGroup* m_group = nullptr;
};

// A field that reports gaining and losing focus before the change.
class TextFieldWhichReactsToFirstResponderChanges final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void(bool)> firstResponderCallback;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The placeholder of a field whose selection holds differing values.
QString multipleValuesPlaceholder();

} // namespace vellumark
