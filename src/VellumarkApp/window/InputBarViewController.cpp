#include "VellumarkApp/window/InputBarViewController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vellumark {

namespace {

// The bar's "Cancel" button sends cancelInputBar: up the widget chain.
QPushButton* makeCancelButton(QWidget* bar)
{
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    QObject::connect(cancel, &QPushButton::clicked, bar, [bar] {
        for (QWidget* w = bar->parentWidget(); w; w = w->parentWidget()) {
            if (QMetaObject::invokeMethod(w, "cancelInputBar", Qt::DirectConnection))
                return;
        }
    });
    return cancel;
}

} // namespace

FilterEventsInputBarViewController::FilterEventsInputBarViewController(QWidget* parent)
    : InputBarViewController(parent)
    , m_field(new QLineEdit(this))
    , m_hideEmpty(new QCheckBox(QStringLiteral("Hide Empty Sections"), this))
{
    m_field->setPlaceholderText(QStringLiteral("Filter events"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(m_field, 1);
    row->addWidget(m_hideEmpty);
    row->addWidget(makeCancelButton(this));
}

void FilterEventsInputBarViewController::setText(const QString& text, bool hideEmptySections)
{
    m_field->setText(text);
    m_hideEmpty->setChecked(hideEmptySections);
}

void FilterEventsInputBarViewController::focusInput()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

QuickAddInputBarViewController::QuickAddInputBarViewController(QWidget* parent)
    : InputBarViewController(parent)
    , m_field(new QLineEdit(this))
{
    m_field->setPlaceholderText(QStringLiteral("New event"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(m_field, 1);
    row->addWidget(makeCancelButton(this));
}

void QuickAddInputBarViewController::focusInput()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

} // namespace vellumark
