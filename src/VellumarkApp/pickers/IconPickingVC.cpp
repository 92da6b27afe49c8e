/*
 * Stacks a warning strip, an icon grid and a search bar, with the grid and the search field
 * working on one view model. Typed text becomes the model's filter string, while picks go from the
 * grid to the picking delegate. The strip stays hidden until a showing finds that the collection
 * has left-out pictures to report. Its height depends on the widget's size, so it is fitted again
 * at each resize.
 */
#include "VellumarkApp/pickers/IconPickingVC.h"

#include "VellumarkApp/icons/IconSearchField.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/icons/IconCollectionViewModel.h>
#include <VellumarkCore/icons/LeftOutPictures.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

// Members are initialised in the order the header declares them, and this code relies on it: the
// grid needs the finished model, and the labels and scroller need the warning frame as their
// parent. Without a current icon the model starts with an empty selection.
IconPickingVC::IconPickingVC(std::shared_ptr<IconCollection> collection,
    std::shared_ptr<const TimelineDocument> document, std::optional<PointIconID> current, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(IconCollectionViewModel::make(std::move(collection), std::move(document), true,
          current ? QList<PointIconID> { *current } : QList<PointIconID> {}))
    , m_iconsVC(new PointShapesVC(PointShapesMode::shapePicking, m_viewModel, this))
    , m_searchField(new IconSearchField(QStringLiteral("Search"), this))
    , m_leftOutWarning(new QFrame(this))
    , m_leftOutMessage(new QLabel(m_leftOutWarning))
    , m_leftOutList(new QLabel(m_leftOutWarning))
    , m_leftOutScroller(new QScrollArea(m_leftOutWarning))
{
    setObjectName(QStringLiteral("iconPicker"));
    m_searchField->setObjectName(QStringLiteral("iconSearchField"));
    connect(m_searchField, &IconSearchField::searchFieldChanged, this,
        [this](const QString& text) { m_viewModel->setFilterString(text); });

    auto* searchBar = new QFrame(this);
    searchBar->setAutoFillBackground(true);
    searchBar->setBackgroundRole(QPalette::Window);
    auto* barLayout = new QVBoxLayout(searchBar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    barLayout->addWidget(m_searchField);
    // The fixed height leaves spare space to the grid, which is the stretching item in the main
    // layout.
    searchBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_leftOutWarning->setObjectName(QStringLiteral("leftOutWarning"));
    m_leftOutWarning->setAutoFillBackground(true);
    m_leftOutWarning->setBackgroundRole(QPalette::Window);
    // An explicit hide keeps the strip hidden when the picker itself is shown, and is what
    // fitLeftOutWarning tests for.
    m_leftOutWarning->hide();
    auto* sign = new QLabel(m_leftOutWarning);
    const int signSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(signSize, signSize));
    sign->setAlignment(Qt::AlignTop);
    QFont bold = m_leftOutMessage->font();
    bold.setBold(true);
    m_leftOutMessage->setFont(bold);
    m_leftOutMessage->setText(LeftOutPictures::leftOutOfTheLibrary());
    for (QLabel* label : { m_leftOutMessage, m_leftOutList }) {
        // Plain text keeps Qt from taking anything in the list for markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // The words wrap to the popover's width; a long list scrolls within the
    // strip instead of pushing the icons out of the popover.
    auto* words = new QWidget;
    auto* wordsLayout = new QVBoxLayout(words);
    wordsLayout->setContentsMargins(0, 0, 0, 0);
    wordsLayout->setSpacing(4);
    // Adding the labels to this layout moves them from the warning frame into the scrolled widget.
    wordsLayout->addWidget(m_leftOutMessage);
    wordsLayout->addWidget(m_leftOutList);
    m_leftOutScroller->setFrameShape(QFrame::NoFrame);
    m_leftOutScroller->setWidgetResizable(true);
    m_leftOutScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_leftOutScroller->viewport()->setAutoFillBackground(false);
    words->setAutoFillBackground(false);
    // The scroll area takes ownership of the words here; until now they had no parent.
    m_leftOutScroller->setWidget(words);
    auto* warningLayout = new QHBoxLayout(m_leftOutWarning);
    warningLayout->setContentsMargins(8, 8, 8, 8);
    warningLayout->setSpacing(8);
    warningLayout->addWidget(sign, 0, Qt::AlignTop);
    warningLayout->addWidget(m_leftOutScroller, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_leftOutWarning);
    layout->addWidget(m_iconsVC, 1);
    layout->addWidget(searchBar);
}

void IconPickingVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An empty list returns early and leaves a warning from an earlier showing, with its text, as
    // it was.
    const QList<LeftOutPictures> leftOut = m_viewModel->iconCollection()->takeLeftOutPictures();
    if (leftOut.isEmpty())
        return;
    m_leftOutList->setText(LeftOutPictures::describe(leftOut));
    m_leftOutWarning->show();
    // Earlier resizes skipped the hidden strip, so its height has to be worked out now.
    fitLeftOutWarning();
}

void IconPickingVC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitLeftOutWarning();
}

void IconPickingVC::fitLeftOutWarning()
{
    // isHidden reports only an explicit hide, so the fit also works while the picker is not yet on
    // screen.
    if (m_leftOutWarning->isHidden())
        return;
    // The words' height at the width they get beside the sign, up to half
    // of the popover.
    const QMargins margins = m_leftOutWarning->layout()->contentsMargins();
    const int sign = style()->pixelMetric(QStyle::PM_SmallIconSize) + m_leftOutWarning->layout()->spacing();
    // At a width of 300 with a 16 pixel sign, margins of 8 on both sides and spacing of 8 leave
    // the words 300 - 16 - 24 = 260.
    const int wordsWidth = std::max(1, width() - margins.left() - margins.right() - sign);
    const int needed = m_leftOutScroller->widget()->heightForWidth(wordsWidth);
    // In a picker 400 high the strip's text gets at most 200: words needing 60 get 60, words
    // needing 260 get 200 and scroll. Before the picker has a height the words get all they need.
    const int most = height() > 0 ? height() / 2 : needed;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a height of 1 would otherwise give 0.
    m_leftOutScroller->setFixedHeight(std::clamp(needed, 1, std::max(most, 1)));
}

QString IconPickingVC::leftOutWarningText() const
{
    return m_leftOutMessage->text() + u'\n' + m_leftOutList->text();
}

void IconPickingVC::setPickingDelegate(PointShapePickingDelegate* delegate)
{
    // The pointer kept here does not own the delegate. Changing it anywhere but here would leave
    // the grid reporting to a different one.
    m_pickingDelegate = delegate;
    m_iconsVC->pickingDelegate = delegate;
}

} // namespace vellumark
