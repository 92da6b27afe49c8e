#pragma once

#include <QDialog>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vellumark {

// The sheet that gives something a new name. It knows nothing of what is
// named: the checker judges every text the field holds and its message is
// shown under the field; the renamer runs with a name the checker accepted
// in the same moment, and the sheet closes once the renamer takes a name
// (a refusing renamer has told the user why, and the sheet stays).
class RenameItemVC final : public QDialog {
    Q_OBJECT
public:
    using Checker = std::function<std::pair<bool, QString>(const QString&)>;

    explicit RenameItemVC(QWidget* parent = nullptr);

    // Acceptable exactly when not empty (no message), else "Choose a name".
    static std::pair<bool, QString> defaultChecker(const QString& name);

    QString name;
    Checker checker = defaultChecker;
    std::function<bool(const QString&)> renamer = [](const QString&) { return true; };

    QLineEdit* newNameField = nullptr;
    QLabel* messageField = nullptr;
    QPushButton* renameButton = nullptr;

    // Puts the name into the field and runs the check (as loading the view does).
    void viewDidLoad();
    void doRename();

private:
    void checkName();

    bool m_renamed = false;
};

} // namespace vellumark
