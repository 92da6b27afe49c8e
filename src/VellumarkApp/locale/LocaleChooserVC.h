#pragma once

#include <VellumarkCore/locale/LocaleChooserViewModel.h>

#include <QDialog>

#include <functional>

class QLabel;
class QRadioButton;
class QTableWidget;

namespace vellumark {

// A small sheet in which the user decides which language and region format
// dates: the system's settings, or one language and region. "Set" hands the
// choice to the callback; "Cancel" never calls it. While shown, the sheet
// follows its model, one refresh per burst of model changes.
class LocaleChooserVC final : public QDialog {
    Q_OBJECT
public:
    using Callback = std::function<void(const LocaleChoice&)>;

    LocaleChooserVC(const QString& message, const LocaleChoice& choice, Callback callback,
        LocaleChooserViewModel::SampleTextMaker sampleTextMaker = {}, QWidget* parent = nullptr);
    ~LocaleChooserVC() override;

    LocaleChooserViewModel& localeData() { return m_localeData; }
    QRadioButton* radioSystem() const { return m_radioSystem; }
    QRadioButton* radioSpecific() const { return m_radioSpecific; }
    QTableWidget* languageTableView() const { return m_languageTableView; }
    QTableWidget* regionTableView() const { return m_regionTableView; }
    QLabel* exampleTextField() const { return m_exampleTextField; }

    void modeSelected(QObject* sender);
    void onOk();
    void cancel();
    // Brings every control up to date with the model.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTableWidget* makeList(const QString& name, int tag, QLabel*& title);
    void fillRows(QTableWidget* table, const QStringList& titles);
    void selectionChanged(QTableWidget* table);
    void scheduleRefresh();

    QString m_message;
    Callback m_callback;
    LocaleChooserViewModel m_localeData;
    QRadioButton* m_radioSystem = nullptr;
    QRadioButton* m_radioSpecific = nullptr;
    QLabel* m_languageTitle = nullptr;
    QTableWidget* m_languageTableView = nullptr;
    QLabel* m_regionTitle = nullptr;
    QTableWidget* m_regionTableView = nullptr;
    QLabel* m_exampleTextField = nullptr;
    QList<QMetaObject::Connection> m_subs;
    bool m_refreshPending = false;
    bool m_refreshing = false;
};

} // namespace vellumark
