#pragma once

#include <QList>
#include <QWidget>

class QImage;
class QLabel;
class QLineEdit;

namespace vellumark {

class CocoaPasteboard;
class QvBox;

// Shows how black or white text is picked over each colour of the automatic
// palette, and lets the developer move the lightness bias of that choice.
class AutoColorTesterVC final : public QWidget {
    Q_OBJECT
public:
    static constexpr double initialLightnessBias = -0.22;

    explicit AutoColorTesterVC(QWidget* parent = nullptr);

    // A new window with a tester, centred and in front.
    static AutoColorTesterVC* present();

    double lightnessBias() const { return m_lightnessBias; }
    const QList<QvBox*>& boxes() const { return m_boxes; }
    const QList<QLabel*>& textses() const { return m_textses; }
    QLineEdit* biasField() const { return m_biasField; }

    // The field's number becomes the bias when it is one within the limits.
    void adjustBias();
    void updateTextColors();

private:
    double m_lightnessBias = initialLightnessBias;
    QList<QvBox*> m_boxes;
    QList<QLabel*> m_textses;
    QLineEdit* m_biasField;
};

// Shows what is read as an image from the clipboard, with its metadata.
class PasteboardImageInspectorVC final : public QWidget {
    Q_OBJECT
public:
    explicit PasteboardImageInspectorVC(QWidget* parent = nullptr);

    // A new window with an inspector, titled "Image-Pasting Tester".
    static PasteboardImageInspectorVC* present();

    // Reads the general clipboard (tests pass their own).
    void refresh();
    void refresh(const CocoaPasteboard& pasteboard);

    QLabel* imageView() const { return m_imageView; }
    QLabel* sourceURLField() const { return m_sourceURLField; }
    QLabel* altTextField() const { return m_altTextField; }
    QLabel* typeField() const { return m_typeField; }
    QLabel* hashField() const { return m_hashField; }

private:
    QLabel* m_imageView;
    QLabel* m_sourceURLField;
    QLabel* m_altTextField;
    QLabel* m_typeField;
    QLabel* m_hashField;
};

} // namespace vellumark
