#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>

class QStringListModel;

namespace vellumark {

// The search field of the icon windows: its recent searches are kept in the
// user defaults under one name, so that the library window and every picker
// offer the same list.
class IconSearchField final : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString recentSearchesKey = QStringLiteral("recentPointShapeSearches");
    static constexpr qsizetype maximumRecentSearches = 10;

    explicit IconSearchField(const QString& placeholder, QWidget* parent = nullptr);

    static QStringList recentSearches();
    // Puts the text first in the shared list (once), when it is not blank.
    static void rememberSearch(const QString& text);

Q_SIGNALS:
    // Every change of the text, typed or set.
    void searchFieldChanged(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QStringListModel* m_recent;
};

} // namespace vellumark
