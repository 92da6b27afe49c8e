/*
 * A dialog that edits a locale choice held in its own view model. Clicks and row selections write
 * to the model, whose change signals, connected only between showEvent and hideEvent, queue a
 * refresh that writes the model back into the controls. m_refreshing stops that write-back from
 * being taken for user input, and m_refreshPending merges several signals into one refresh. The
 * result leaves the dialog through the callback in onOk.
 */
#include "VellumarkApp/locale/LocaleChooserVC.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumark {

namespace {

void setTextColor(QWidget* widget, bool enabled)
{
    QPalette palette = widget->palette();
    const QColor color
        = widget->palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

LocaleChooserVC::LocaleChooserVC(const QString& message, const LocaleChoice& choice, Callback callback,
    LocaleChooserViewModel::SampleTextMaker sampleTextMaker, QWidget* parent)
    : QDialog(parent)
    , m_message(message)
    , m_callback(std::move(callback))
    , m_localeData(choice, Locale::current(), std::move(sampleTextMaker))
{
    setObjectName(QStringLiteral("localeChooser"));
    auto* messageLabel = new QLabel(m_message, this);
    // The doubled ampersand shows as a single one; a lone ampersand would mark a keyboard
    // shortcut.
    m_radioSystem
        = new QRadioButton(QStringLiteral("Use the language && region set in system settings"), this);
    m_radioSpecific = new QRadioButton(QStringLiteral("Ignore system settings, and use:"), this);
    m_radioSystem->setObjectName(QStringLiteral("radioSystem"));
    m_radioSpecific->setObjectName(QStringLiteral("radioSpecific"));
    // clicked is emitted for user clicks but not for setChecked, so refresh can set the buttons
    // without calling modeSelected.
    connect(m_radioSystem, &QRadioButton::clicked, this, [this] { modeSelected(m_radioSystem); });
    connect(m_radioSpecific, &QRadioButton::clicked, this, [this] { modeSelected(m_radioSpecific); });

    // makeList also creates the title label and stores it through its last argument, so both
    // titles exist before the layout below uses them.
    m_languageTableView = makeList(QStringLiteral("Language"), 0, m_languageTitle);
    m_regionTableView = makeList(QStringLiteral("Region"), 1, m_regionTitle);
    QStringList languageTitles;
    for (const auto& language : m_localeData.languages())
        languageTitles.append(language.title);
    QStringList regionTitles;
    for (const auto& region : m_localeData.regions())
        regionTitles.append(region.title);
    fillRows(m_languageTableView, languageTitles);
    fillRows(m_regionTableView, regionTitles);

    m_exampleTextField = new QLabel(QStringLiteral("example goes here"), this);
    m_exampleTextField->setObjectName(QStringLiteral("example"));
    // Rich text is needed for the bold tags that refresh puts around the samples.
    m_exampleTextField->setTextFormat(Qt::RichText);
    m_exampleTextField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* setButton = new QPushButton(QStringLiteral("Set"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    setButton->setObjectName(QStringLiteral("set"));
    // Set is the default button, so Enter confirms; Cancel gives up autoDefault so that it does
    // not take over that role when focused.
    setButton->setDefault(true);
    setButton->setAutoDefault(true);
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(setButton, &QPushButton::clicked, this, [this] { onOk(); });

    auto* lists = new QHBoxLayout;
    for (auto [title, table] : { std::pair { m_languageTitle, m_languageTableView },
             std::pair { m_regionTitle, m_regionTableView } }) {
        auto* column = new QVBoxLayout;
        column->addWidget(title, 0, Qt::AlignLeft);
        column->addWidget(table);
        lists->addLayout(column);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(setButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // 16 between the rows, 10 after the message and 8 after the first radio button.
    layout->setSpacing(0);
    layout->addWidget(messageLabel);
    layout->addSpacing(10);
    layout->addWidget(m_radioSystem, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addWidget(m_radioSpecific, 0, Qt::AlignLeft);
    layout->addSpacing(16);
    layout->addLayout(lists, 1);
    layout->addSpacing(16);
    layout->addWidget(m_exampleTextField);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    // Replaces the placeholder text and selects the current rows even before the dialog is first
    // shown.
    refresh();
}

LocaleChooserVC::~LocaleChooserVC() = default;

// Builds an empty one-column list and its bold title. The caller places both in the layout and
// fills the rows.
QTableWidget* LocaleChooserVC::makeList(const QString& name, int tag, QLabel*& title)
{
    auto* table = new QTableWidget(0, 1, this);
    table->setObjectName(name.toLower() + QStringLiteral("Table"));
    table->setProperty("tag", tag);
    table->setHorizontalHeaderLabels({ name });
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setFrameShape(QFrame::Box);
    table->setMinimumSize(250, 200);
    // Mouse and keyboard selection both arrive here, and so do the rows that refresh selects,
    // which selectionChanged has to filter out.
    connect(table, &QTableWidget::itemSelectionChanged, this, [this, table] { selectionChanged(table); });
    title = new QLabel(name, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return table;
}

// Row n shows entry n of the model's list. selectionChanged passes the row number to the model as
// an index, so the table must not be sorted or filtered on its own.
void LocaleChooserVC::fillRows(QTableWidget* table, const QStringList& titles)
{
    table->setRowCount(int(titles.size()));
    for (int row = 0; row < titles.size(); ++row) {
        auto* item = new QTableWidgetItem(titles[row]);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, 0, item);
    }
}

void LocaleChooserVC::refresh()
{
    // Cleared first, so that a direct call also settles a queued refresh: its timer then finds the
    // flag off and does nothing.
    m_refreshPending = false;
    // selectRow emits itemSelectionChanged at once; without this flag the refresh would write its
    // own selection back into the model.
    m_refreshing = true;
    const bool specific = m_localeData.localeChoice().kind == LocaleChoice::Kind::use;
    // The two buttons exclude each other, so checking one unchecks its sibling.
    m_radioSystem->setChecked(!specific);
    m_radioSpecific->setChecked(specific);

    const auto select = [](QTableWidget* table, qsizetype row) {
        // -1 means that the model's current entry is not in the list; the table then keeps the
        // selection it has.
        if (row < 0)
            return;
        table->selectRow(int(row));
        table->scrollToItem(table->item(int(row), 0));
    };
    // Entries are matched by id, not by title. The loop runs to the end, so with equal ids in rows
    // 2 and 5, row 5 would be selected.
    qsizetype languageRow = -1;
    for (qsizetype i = 0; i < m_localeData.languages().size(); ++i)
        if (m_localeData.languages()[i].id == m_localeData.language().id)
            languageRow = i;
    qsizetype regionRow = -1;
    for (qsizetype i = 0; i < m_localeData.regions().size(); ++i)
        if (m_localeData.regions()[i].regionCode == m_localeData.region().regionCode)
            regionRow = i;
    select(m_languageTableView, languageRow);
    select(m_regionTableView, regionRow);

    // The lists still show the current language and region under the system setting, but cannot be
    // operated.
    for (QWidget* widget :
        { static_cast<QWidget*>(m_languageTableView), static_cast<QWidget*>(m_regionTableView) })
        widget->setEnabled(specific);
    setTextColor(m_languageTitle, specific);
    setTextColor(m_regionTitle, specific);

    // The sample is escaped before it is wrapped, so a < in a date format appears as text instead
    // of starting a tag.
    const auto bold = [](const QString& text) -> QString {
        return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>");
    };
    const LocaleChooserViewModel::SampleText& sample = m_localeData.sampleText();
    m_exampleTextField->setText(QStringLiteral("Short: ") + bold(sample.shortText)
        + QStringLiteral("; long: ") + bold(sample.readable) + QStringLiteral("; weekday: ")
        + bold(sample.weekday));
    m_refreshing = false;
}

// Puts the refresh off to the event loop. Of three signals in one turn, the first starts the timer
// and the other two return early, so the controls are updated once, from the final state.
void LocaleChooserVC::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh or a hide in the meantime has cleared the flag, and the queued call has
        // nothing left to do.
        if (m_refreshPending)
            refresh();
    });
}

void LocaleChooserVC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // No signals are received while hidden, so changes made to the model in that time are picked
    // up here.
    refresh();
    m_subs = {
        connect(
            &m_localeData, &LocaleChooserViewModel::localeChoiceChanged, this, [this] { scheduleRefresh(); }),
        connect(&m_localeData, &LocaleChooserViewModel::languageChanged, this, [this] { scheduleRefresh(); }),
        connect(&m_localeData, &LocaleChooserViewModel::regionChanged, this, [this] { scheduleRefresh(); }),
        connect(
            &m_localeData, &LocaleChooserViewModel::sampleTextChanged, this, [this] { scheduleRefresh(); }),
    };
    // The language list can take the focus only in this mode; otherwise refresh has just disabled
    // it.
    if (m_localeData.localeChoice().kind == LocaleChoice::Kind::use)
        m_languageTableView->setFocus();
}

void LocaleChooserVC::hideEvent(QHideEvent* event)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_subs))
        disconnect(connection);
    m_subs.clear();
    // Turns a refresh that is still queued into a no-op; the next show refreshes anyway.
    m_refreshPending = false;
    QDialog::hideEvent(event);
}

void LocaleChooserVC::modeSelected(QObject* sender)
{
    if (sender == m_radioSystem) {
        m_localeData.setUsesSystemSettings(true);
        // Takes the focus off the child that has it, such as a list that is about to be disabled.
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    } else if (sender == m_radioSpecific) {
        m_localeData.setUsesSystemSettings(false);
        // The queued refresh enables the lists only later, and a disabled widget cannot take the
        // focus, so this list is enabled right away.
        m_languageTableView->setEnabled(true);
        m_languageTableView->setFocus();
    }
}

void LocaleChooserVC::selectionChanged(QTableWidget* table)
{
    // Passes on only the user's choices: changes made by refresh, and any made while the system
    // setting is in force, are dropped.
    if (m_refreshing || !m_radioSpecific->isChecked())
        return;
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    if (table == m_languageTableView)
        m_localeData.selectLanguage(row);
    else if (table == m_regionTableView)
        m_localeData.selectRegion(row);
}

void LocaleChooserVC::onOk()
{
    // The callback runs before accept, so the dialog is still open during it. An empty callback is
    // allowed and skipped.
    if (m_callback)
        m_callback(m_localeData.localeChoice());
    accept();
}

// Edits made so far stay in the dialog's own model and are not passed on.
void LocaleChooserVC::cancel()
{
    reject();
}

} // namespace vellumark
