/*
 * Builds a small dialog with two checkable style buttons and leaves the chosen style in
 * selectedStyle for the code that opened it. The constructor makes the widgets and ends with
 * viewDidLoad, which sets the starting choice. After that each click on a style passes through
 * selectLayoutType, which keeps the checked button and selectedStyle in step. OK closes with the
 * choice in place, while Cancel clears it before closing.
 */
#include "VellumarkApp/sheets/AutomaticEventLayoutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumark {

AutomaticEventLayoutDialog::AutomaticEventLayoutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Arrange Events"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    root->setSpacing(12);
    root->addWidget(new QLabel(QStringLiteral("Arrange all events into tracks:"), this));

    auto makeStyleButton = [this](const QString& title, const QString& detail, const QString& name) {
        auto* button = new QPushButton(title + QStringLiteral("\n") + detail, this);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setMinimumSize(180, 64);
        // The dialog decides the state: a click only picks.
        connect(button, &QPushButton::clicked, this, [this, button] { selectLayoutType(button); });
        return button;
    };
    waterfallLayoutTypeButton = makeStyleButton(QStringLiteral("Waterfall"),
        QStringLiteral("Each event in a row of its own"), QStringLiteral("waterfall"));
    compactLayoutTypeButton = makeStyleButton(
        QStringLiteral("Compact"), QStringLiteral("Events packed into few rows"), QStringLiteral("compact"));
    auto* styles = new QHBoxLayout;
    styles->addWidget(waterfallLayoutTypeButton);
    styles->addWidget(compactLayoutTypeButton);
    root->addLayout(styles);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAutoDefault(false);
    // Return presses OK from the start; the other buttons have autoDefault off, so focus on one of
    // them does not make it the default.
    okButton->setDefault(true);
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    root->addLayout(row);
    connect(cancelButton, &QPushButton::clicked, this, &AutomaticEventLayoutDialog::cancel);
    connect(okButton, &QPushButton::clicked, this, &AutomaticEventLayoutDialog::ok);
    // Comes last because it sets the checked state of both style buttons, which must exist by
    // then.
    viewDidLoad();
}

void AutomaticEventLayoutDialog::viewDidLoad()
{
    selectedStyle = AutomaticEventLayout::Style::waterfall;
    waterfallLayoutTypeButton->setChecked(true);
    compactLayoutTypeButton->setChecked(false);
}

void AutomaticEventLayoutDialog::selectLayoutType(QObject* sender)
{
    // Null and objects that are not buttons leave the choice as it was.
    if (!qobject_cast<QAbstractButton*>(sender))
        return;
    if (sender == waterfallLayoutTypeButton) {
        // A checkable button flips itself before clicked arrives, so a click on the style already
        // picked would uncheck it. Setting both states here restores the pair.
        waterfallLayoutTypeButton->setChecked(true);
        compactLayoutTypeButton->setChecked(false);
        selectedStyle = AutomaticEventLayout::Style::waterfall;
    } else if (sender == compactLayoutTypeButton) {
        waterfallLayoutTypeButton->setChecked(false);
        compactLayoutTypeButton->setChecked(true);
        selectedStyle = AutomaticEventLayout::Style::compact;
    }
}

void AutomaticEventLayoutDialog::ok()
{
    done(1);
}

void AutomaticEventLayoutDialog::cancel()
{
    // Cleared before done, so a handler of the finished signal already finds no style.
    selectedStyle.reset();
    done(0);
}

} // namespace vellumark
